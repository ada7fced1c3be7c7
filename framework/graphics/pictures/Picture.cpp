#include "framework/graphics/pictures/Picture.h"

#include "framework/graphics/pictures/Bitmap.h"
#include "framework/graphics/pictures/Icon.h"
#include "framework/graphics/pictures/Metafile.h"
#include "framework/graphics/pictures/MetafilePlayer.h"
#include "framework/graphics/pictures/RasterImages.h"
#include "framework/rtl/Streams.h"

#include <typeinfo>

namespace ixo {

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

std::unique_ptr<TGraphic> TPicture::GraphicClassFor(const QByteArray &head)
{
    const auto u16 = [&](int at) {
        return head.size() >= at + 2 ? uint16_t(uint8_t(head[at]) | (uint8_t(head[at + 1]) << 8)) : uint16_t(0xFFFF);
    };
    const auto u32 = [&](int at) {
        return head.size() >= at + 4 ? uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16) : 0u;
    };
    if (head.startsWith("BM")) return std::make_unique<TBitmap>();
    if ((u32(0) == pictures::EmfHeaderRecord && u32(40) == pictures::EmfSignature) || u32(0) == PlaceableMetafileKey)
        return std::make_unique<TMetafile>();
    if (u16(0) == 0 && u16(2) == 1) return std::make_unique<TIcon>();
    if (head.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8))) return std::make_unique<TPngImage>();
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return std::make_unique<TGIFImage>();
    if (head.startsWith(QByteArray("\xFF\xD8\xFF", 3))) return std::make_unique<TJPEGImage>();
    return nullptr;
}

std::unique_ptr<TGraphic> TPicture::NewGraphicLike(const TGraphic &graphic)
{
    const std::type_info &t = typeid(graphic);
    if (t == typeid(TBitmap)) return std::make_unique<TBitmap>();
    if (t == typeid(TIcon)) return std::make_unique<TIcon>();
    if (t == typeid(TMetafile)) return std::make_unique<TMetafile>();
    if (t == typeid(TPngImage)) return std::make_unique<TPngImage>();
    if (t == typeid(TGIFImage)) return std::make_unique<TGIFImage>();
    if (t == typeid(TJPEGImage)) return std::make_unique<TJPEGImage>();
    return nullptr;
}

void TPicture::SetGraphic(const TGraphic *graphic)
{
    if (graphic == FGraphic.get()) return;
    if (!graphic) {
        FGraphic.reset();
        return;
    }
    std::unique_ptr<TGraphic> copy = NewGraphicLike(*graphic);
    if (!copy) throw EConvertError(QStringLiteral("Cannot assign a %1 to a TPicture").arg(graphic->ClassName()));
    copy->Assign(graphic);
    FGraphic = std::move(copy);
}

void TPicture::LoadFromStream(TStream &stream)
{
    FGraphic.reset();
    const int64_t pos = stream.Position();
    QByteArray head(64, Qt::Uninitialized);
    head.resize(qsizetype(std::max<int64_t>(0, stream.Read(head.data(), head.size()))));
    stream.SetPosition(pos);
    std::unique_ptr<TGraphic> graphic = GraphicClassFor(head);
    if (!graphic)
        throw EInvalidGraphic(head.isEmpty() ? QStringLiteral("The picture stream holds no data")
                                             : QStringLiteral("Unknown picture format"));
    graphic->LoadFromStream(stream);
    FGraphic = std::move(graphic);
}

void TPicture::SaveToStream(TStream &stream) const
{
    if (FGraphic) FGraphic->SaveToStream(stream);
}

void TPicture::LoadFromFile(const QString &fileName)
{
    TFileStream stream(fileName, fmOpenRead);
    LoadFromStream(stream);
}

void TPicture::SaveToFile(const QString &fileName) const
{
    SaveFileReplacing(fileName, [this](TStream &stream) { SaveToStream(stream); });
}

void TPicture::Assign(const TPersistent *source)
{
    if (!source) {
        FGraphic.reset();
    } else if (const auto *picture = dynamic_cast<const TPicture *>(source)) {
        SetGraphic(picture->Graphic());
    } else if (const auto *graphic = dynamic_cast<const TGraphic *>(source)) {
        SetGraphic(graphic);
    } else {
        TPersistent::Assign(source);
    }
}

} // namespace ixo
