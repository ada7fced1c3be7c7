#pragma once
// TPngImage, TGIFImage and TJPEGImage: pictures decoded by Qt's image readers
// with the format forced (never guessed from the content). Each takes the
// rest of the stream as its file, checks the format's signature and the
// image size before decoding, and keeps the bytes to save them unchanged.
#include "framework/graphics/Graphic.h"

#include <QByteArray>
#include <QImage>

namespace ixo {

class TRasterImage : public TGraphic {
public:
    bool Empty() const override { return FImage.isNull(); }
    int32_t Width() const override { return FImage.width(); }
    int32_t Height() const override { return FImage.height(); }
    void Clear() override;
    void LoadFromStream(TStream &stream) override;
    void SaveToStream(TStream &stream) const override;
    void DrawDC(TDeviceContext *dc, const TRect &rect) const override;
    QImage ToImage() const override { return FImage; }

protected:
    TRasterImage(const char *format, const char *what, QByteArray signature1, QByteArray signature2 = {});

private:
    const char *FFormat;
    const char *FWhat;
    QByteArray FSignature1, FSignature2;
    QImage FImage;
    QByteArray FBytes;
};

class TPngImage : public TRasterImage {
public:
    TPngImage();
};

// The first frame of a GIF file.
class TGIFImage : public TRasterImage {
public:
    TGIFImage();
};

class TJPEGImage : public TRasterImage {
public:
    TJPEGImage();
};

} // namespace ixo
