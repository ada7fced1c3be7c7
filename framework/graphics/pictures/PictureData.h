#pragma once
// Internal helpers of the picture classes: bounded little-endian reading of
// untrusted bytes and the device-independent-bitmap decoder that bitmaps,
// icons and metafile records share.
#include "framework/IxoCoreExport.h"
#include "framework/graphics/pictures/Graphic.h"

#include <QByteArray>
#include <QImage>

#include <functional>

namespace ixo::pictures {

// Raises EInvalidGraphic with "<what>: <why>".
[[noreturn]] IXO_CORE_AUTOTEST_EXPORT void Fail(const char *what, const QString &why);

// Reads little-endian values inside [data, data + size); any read past the
// end raises EInvalidGraphic.
class IXO_CORE_AUTOTEST_EXPORT TByteView {
public:
    TByteView(const uint8_t *data, size_t size, const char *what) : FData(data), FSize(size), FWhat(what) {}
    size_t Size() const { return FSize; }
    const uint8_t *Data() const { return FData; }
    bool Has(size_t offset, size_t count) const { return offset <= FSize && count <= FSize - offset; }
    void Need(size_t offset, size_t count) const;
    uint8_t U8(size_t o) const
    {
        Need(o, 1);
        return FData[o];
    }
    uint16_t U16(size_t o) const
    {
        Need(o, 2);
        return uint16_t(FData[o] | (FData[o + 1] << 8));
    }
    int16_t I16(size_t o) const { return int16_t(U16(o)); }
    uint32_t U32(size_t o) const
    {
        Need(o, 4);
        return uint32_t(FData[o]) | (uint32_t(FData[o + 1]) << 8) | (uint32_t(FData[o + 2]) << 16) |
               (uint32_t(FData[o + 3]) << 24);
    }
    int32_t I32(size_t o) const { return int32_t(U32(o)); }
    uint16_t U16BE(size_t o) const
    {
        Need(o, 2);
        return uint16_t((FData[o] << 8) | FData[o + 1]);
    }
    uint32_t U32BE(size_t o) const { return (uint32_t(U16BE(o)) << 16) | U16BE(o + 2); }
    TByteView Sub(size_t offset, size_t count) const
    {
        Need(offset, count);
        return TByteView(FData + offset, count, FWhat);
    }
    const char *What() const { return FWhat; }

private:
    const uint8_t *FData;
    size_t FSize;
    const char *FWhat;
};

// Reads the rest of the stream, at most MaxGraphicBytes of it, without moving it.
IXO_CORE_AUTOTEST_EXPORT QByteArray PeekRest(TStream &stream, const char *what);

// Checks a decoded size against the caps every decoder keeps.
IXO_CORE_AUTOTEST_EXPORT void CheckDimensions(int64_t width, int64_t height, const char *what);

// Decodes a device-independent bitmap: info holds the header (12, 40, 108 or
// 124 bytes) followed by its colour table, bits the pixel rows. 1, 4, 8, 16,
// 24 and 32 bits per pixel, BI_RGB and BI_BITFIELDS, bottom-up and top-down.
// Raises on anything it cannot read safely. An icon's image (icon) has a
// header height that counts the colour rows and the 1-bit mask rows after
// them, and 32-bit pixels with alpha. bitsUsed receives the bytes of the
// colour rows.
IXO_CORE_AUTOTEST_EXPORT QImage DecodeDib(const TByteView &info, const TByteView &bits, bool icon = false,
                                          size_t *bitsUsed = nullptr);
// The bytes of the header and colour table of a packed DIB (the pixel rows follow them).
IXO_CORE_AUTOTEST_EXPORT size_t DibHeaderAndColorsSize(const TByteView &info);

// The length of the PNG, GIF or JPEG file at the start of the bytes, found
// by walking its chunks, blocks or segments to its end; raises when the file
// ends early or its structure is broken (PNG: also a chunk's CRC or a header
// size above the caps).
IXO_CORE_AUTOTEST_EXPORT size_t PngLength(const TByteView &v);
IXO_CORE_AUTOTEST_EXPORT size_t GifLength(const TByteView &v);
IXO_CORE_AUTOTEST_EXPORT size_t JpegLength(const TByteView &v);

// Decodes with one of Qt's image readers, the format forced and the image
// size checked before the pixels are read. ownSize receives the image's size
// as the file gives it. When drawSize is given and the format can scale while
// it decodes (JPEG), the image is decoded at no more than the size drawSize
// answers for the image's own size, so a large photograph drawn small never
// costs its full pixels; other formats decode at their own size.
IXO_CORE_AUTOTEST_EXPORT QImage DecodeWithQt(const QByteArray &bytes, const char *format, const char *what,
                                             QSize *ownSize = nullptr,
                                             const std::function<QSize(QSize)> &drawSize = {});

} // namespace ixo::pictures
