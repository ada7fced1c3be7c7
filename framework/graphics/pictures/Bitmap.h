#pragma once
// TBitmap: a BMP file image (12-, 40-, 108- and 124-byte headers, bottom-up
// and top-down rows, 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or
// with bit-field masks). Run-length-compressed files raise.
#include "framework/IxoCoreExport.h"
#include "framework/graphics/pictures/Graphic.h"

#include <QByteArray>
#include <QImage>

namespace ixo {

class IXO_CORE_EXPORT TBitmap : public TGraphic {
public:
    QString ClassName() const override { return QStringLiteral("TBitmap"); }
    bool Empty() const override { return FImage.isNull(); }
    int32_t Width() const override { return FImage.width(); }
    int32_t Height() const override { return FImage.height(); }
    void Clear() override;
    // Reads one BMP file at the stream's position and leaves the stream after
    // it (after the larger of its declared size and its pixel data).
    void LoadFromStream(TStream &stream) override;
    // The bytes loaded, or for an image set by SetImage a 24-bit BMP file.
    void SaveToStream(TStream &stream) const override;
    void Draw(TDeviceContext *dc, const TRect &rect) const override;
    QImage ToImage() const override { return FImage; }

    const QImage &Image() const { return FImage; }
    // Takes the pixels of an image (alpha is dropped); a null image clears.
    void SetImage(const QImage &image);

private:
    QImage FImage;
    QByteArray FBytes;
};

} // namespace ixo
