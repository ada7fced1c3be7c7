/*
 * TPicture owns at most one TGraphic and picks the graphic's class in one of three ways. When it
 * loads a stream it looks at the first bytes (GraphicClassFor). When it copies a graphic it
 * matches the C++ class (NewGraphicLike). When a form stores it, it uses the class name written in
 * the "Data" property (ReadData/WriteData). Every load resets the held graphic first and keeps the
 * new one only after that graphic's own LoadFromStream returns, so a raise leaves the picture
 * empty.
 */
#include "framework/graphics/pictures/Picture.h"

#include "framework/classes/Filer.h"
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
    // Both readers are little-endian. A head too short for the read gives 0xFFFF (u16) or 0 (u32),
    // so it cannot pass a signature test by accident; for example, a 3-byte head makes u16(2)
    // 0xFFFF and fails the icon test.
    const auto u16 = [&](int at) {
        return head.size() >= at + 2 ? uint16_t(uint8_t(head[at]) | (uint8_t(head[at + 1]) << 8)) : uint16_t(0xFFFF);
    };
    const auto u32 = [&](int at) {
        return head.size() >= at + 4 ? uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16) : 0u;
    };
    // The tests run in this order and the first match wins.
    if (head.startsWith("BM")) return std::make_unique<TBitmap>();
    // An enhanced metafile starts with a header record of type 1 and carries its signature at byte
    // 40; a placeable metafile starts with its key.
    if ((u32(0) == pictures::EmfHeaderRecord && u32(40) == pictures::EmfSignature) || u32(0) == PlaceableMetafileKey)
        return std::make_unique<TMetafile>();
    if (u16(0) == 0 && u16(2) == 1) return std::make_unique<TIcon>();
    if (head.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8))) return std::make_unique<TPngImage>();
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return std::make_unique<TGIFImage>();
    if (head.startsWith(QByteArray("\xFF\xD8\xFF", 3))) return std::make_unique<TJPEGImage>();
    return nullptr;
}

namespace {
// The picture classes a picture can hold, by C++ class and by streamed name.
struct TGraphicClass {
    const std::type_info &Type;
    const char *Name;
    std::unique_ptr<TGraphic> (*Make)();
};

template <class T> std::unique_ptr<TGraphic> MakeGraphic()
{
    return std::make_unique<T>();
}

// NewGraphicLike and NewGraphicNamed both read this one table, so each streamed name stays paired
// with its class; a class missing here can be neither copied into a picture nor read back from
// form data.
const TGraphicClass GraphicClasses[] = {
    {typeid(TBitmap), "TBitmap", MakeGraphic<TBitmap>},
    {typeid(TIcon), "TIcon", MakeGraphic<TIcon>},
    {typeid(TMetafile), "TMetafile", MakeGraphic<TMetafile>},
    {typeid(TPngImage), "TPngImage", MakeGraphic<TPngImage>},
    {typeid(TGIFImage), "TGIFImage", MakeGraphic<TGIFImage>},
    {typeid(TJPEGImage), "TJPEGImage", MakeGraphic<TJPEGImage>},
};
} // namespace

std::unique_ptr<TGraphic> TPicture::NewGraphicLike(const TGraphic &graphic)
{
    for (const TGraphicClass &c : GraphicClasses)
        if (typeid(graphic) == c.Type) return c.Make();
    return nullptr;
}

std::unique_ptr<TGraphic> TPicture::NewGraphicNamed(const QString &className)
{
    for (const TGraphicClass &c : GraphicClasses)
        if (className.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) return c.Make();
    return nullptr;
}

void TPicture::DefineProperties(TFiler *filer)
{
    TPersistent::DefineProperties(filer);
    // The last argument is !Empty(), so that is what is passed for whether the property has data
    // to write.
    filer->DefineBinaryProperty(
        QStringLiteral("Data"), [this](TStream &stream) { ReadData(stream); },
        [this](TStream &stream) { WriteData(stream); }, !Empty());
}

void TPicture::ReadData(TStream &stream)
{
    // Reset first so that any raise below leaves the picture without a graphic.
    FGraphic.reset();
    uint8_t length = 0;
    // The name is one length byte followed by that many Latin-1 letters; for "TBitmap" that is 7
    // followed by 7 bytes. A stream with fewer bytes left than the length byte claims raises
    // before the buffer is read.
    if (stream.Read(&length, 1) != 1 || stream.Size() - stream.Position() < length)
        throw EInvalidGraphic(QStringLiteral("The picture data holds no class name"));
    QByteArray name(length, Qt::Uninitialized);
    stream.ReadBuffer(name.data(), length);
    std::unique_ptr<TGraphic> graphic = NewGraphicNamed(QString::fromLatin1(name));
    if (!graphic) throw EInvalidGraphic(QStringLiteral("Unknown picture class %1").arg(QString::fromLatin1(name)));
    graphic->LoadFromStream(stream);
    // Stored only after the graphic's reader has returned without raising.
    FGraphic = std::move(graphic);
}

void TPicture::WriteData(TStream &stream) const
{
    // Writes the same layout that ReadData reads back: a length byte, the name's letters, then the
    // graphic's own bytes.
    const QByteArray name = FGraphic->ClassName().toLatin1();
    const auto length = uint8_t(name.size());
    stream.WriteBuffer(&length, 1);
    stream.WriteBuffer(name.constData(), length);
    FGraphic->SaveToStream(stream);
}

void TPicture::SetGraphic(const TGraphic *graphic)
{
    // Assigning the graphic already held would otherwise copy from an object that is about to be
    // replaced.
    if (graphic == FGraphic.get()) return;
    if (!graphic) {
        FGraphic.reset();
        return;
    }
    std::unique_ptr<TGraphic> copy = NewGraphicLike(*graphic);
    if (!copy) throw EConvertError(QStringLiteral("Cannot assign a %1 to a TPicture").arg(graphic->ClassName()));
    copy->Assign(graphic);
    // The copy replaces the held graphic only after Assign succeeds, so a failing Assign keeps the
    // old graphic.
    FGraphic = std::move(copy);
}

void TPicture::LoadFromStream(TStream &stream)
{
    FGraphic.reset();
    const int64_t pos = stream.Position();
    QByteArray head(64, Qt::Uninitialized);
    // Read may return fewer than 64 bytes, or a negative count, which is clamped to an empty head;
    // an empty head picks the "no data" message.
    head.resize(qsizetype(std::max<int64_t>(0, stream.Read(head.data(), head.size()))));
    // Rewinds so the chosen graphic reads its format from its first byte.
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
        // A source picture without a graphic passes nullptr, which clears this one.
        SetGraphic(picture->Graphic());
    } else if (const auto *graphic = dynamic_cast<const TGraphic *>(source)) {
        SetGraphic(graphic);
    } else {
        TPersistent::Assign(source);
    }
}

} // namespace ixo
