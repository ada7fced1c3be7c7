#pragma once
// TPngImage, TGIFImage and TJPEGImage: pictures decoded by Qt's image readers
// with the format forced (never guessed from the content). Each walks its
// file's structure to the file's end first (PNG chunks with their CRCs, GIF
// blocks, JPEG segments), so that a truncated or broken file raises instead
// of decoding to a partial image, checks the image size against the caps,
// keeps the file's bytes to save them unchanged and leaves the stream after
// the file.
#include "framework/IxoCoreExport.h"
#include "framework/graphics/pictures/Graphic.h"

#include <QByteArray>
#include <QImage>

#include <functional>

namespace ixo {

class IXO_CORE_EXPORT TRasterImage : public TGraphic {
public:
    bool Empty() const override { return FImage.isNull(); }
    // The image's own size, also when it was decoded smaller.
    int32_t Width() const override { return FSize.width(); }
    int32_t Height() const override { return FSize.height(); }
    // For the next load: the size the image will be drawn at, from its own
    // size. Formats that can scale while decoding then decode at most at that
    // size (see DecodeWithQt); ToImage gives the pixels decoded.
    void SetDrawSize(std::function<QSize(QSize)> drawSize) { FDrawSize = std::move(drawSize); }
    // The pixels the last load decoded.
    QSize DecodedSize() const { return FImage.size(); }
    void Clear() override;
    void LoadFromStream(TStream &stream) override;
    void SaveToStream(TStream &stream) const override;
    void Draw(TDeviceContext *dc, const TRect &rect) const override;
    QImage ToImage() const override { return FImage; }

protected:
    TRasterImage(const char *format, const char *what, size_t (*length)(const void *view), QByteArray signature1,
                 QByteArray signature2 = {});

private:
    size_t (*FLength)(const void *view);
    const char *FFormat;
    const char *FWhat;
    QByteArray FSignature1, FSignature2;
    QImage FImage;
    QSize FSize;
    QByteArray FBytes;
    std::function<QSize(QSize)> FDrawSize;
};

class IXO_CORE_EXPORT TPngImage : public TRasterImage {
public:
    TPngImage();
    QString ClassName() const override { return QStringLiteral("TPngImage"); }
};

// The first frame of a GIF file.
class IXO_CORE_EXPORT TGIFImage : public TRasterImage {
public:
    TGIFImage();
    QString ClassName() const override { return QStringLiteral("TGIFImage"); }
};

class IXO_CORE_EXPORT TJPEGImage : public TRasterImage {
public:
    TJPEGImage();
    QString ClassName() const override { return QStringLiteral("TJPEGImage"); }
};

} // namespace ixo
