#pragma once
// TIcon: a Windows icon file (.ico). A cursor file is not an icon and raises.
// The largest image of the file is the one shown; its entries may hold a
// device-independent bitmap with its mask or a PNG image.
#include "framework/IxoCoreExport.h"
#include "framework/graphics/pictures/Graphic.h"

#include <QByteArray>
#include <QImage>

namespace ixo {

// Icon directories hold at most this many images.
inline constexpr int32_t MaxIconImages = 256;

class IXO_CORE_EXPORT TIcon : public TGraphic {
public:
    QString ClassName() const override { return QStringLiteral("TIcon"); }
    bool Empty() const override { return FImage.isNull(); }
    int32_t Width() const override { return FImage.width(); }
    int32_t Height() const override { return FImage.height(); }
    void Clear() override;
    // Reads one icon file; the stream is left after its last image.
    void LoadFromStream(TStream &stream) override;
    void SaveToStream(TStream &stream) const override;
    void Draw(TDeviceContext *dc, const TRect &rect) const override;
    QImage ToImage() const override { return FImage; }

    // The number of images in the file.
    int32_t ImageCount() const { return FImageCount; }

private:
    QImage FImage;
    QByteArray FBytes;
    int32_t FImageCount = 0;
};

} // namespace ixo
