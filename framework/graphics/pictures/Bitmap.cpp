/*
 * Loads, saves and draws three kinds of picture: BMP files, icon files, and PNG, GIF and JPEG
 * images decoded through Qt. Each LoadFromStream clears first and reads the rest of the stream as
 * a byte view. It then checks the format's fixed fields, decodes pixels into FImage, keeps only
 * the bytes of that one file in FBytes and moves the stream to the file's end. SaveToStream writes
 * FBytes back unchanged, and Draw hands FImage to the device context. TBitmap::SetImage is the one
 * path that builds the bytes itself, as a 24-bit uncompressed BMP.
 */
#include "framework/graphics/pictures/Bitmap.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/pictures/Icon.h"
#include "framework/graphics/pictures/PictureData.h"
#include "framework/graphics/pictures/RasterImages.h"
#include "framework/rtl/Streams.h"

namespace ixo {

using namespace pictures;

namespace {

// Nothing is drawn for a null dc, a null image or a rectangle with zero width or height; a
// rectangle whose corners are swapped still reaches DrawImage.
void DrawImageInto(TDeviceContext *dc, const TRect &rect, const QImage &image)
{
    if (dc && !image.isNull() && rect.Right != rect.Left && rect.Bottom != rect.Top) dc->DrawImage(rect, image);
}

// Little-endian, as BMP header fields are stored: 0x1234 appends 0x34 then 0x12. PutU32 writes its
// low half first, so 0x00010036 becomes 36 00 01 00.
void PutU16(QByteArray &b, uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void PutU32(QByteArray &b, uint32_t v)
{
    PutU16(b, uint16_t(v & 0xFFFF));
    PutU16(b, uint16_t(v >> 16));
}

} // namespace

// --- TBitmap -----------------------------------------------------------------

void TBitmap::Clear()
{
    FImage = QImage();
    FBytes.clear();
}

void TBitmap::LoadFromStream(TStream &stream)
{
    // Clearing first leaves the bitmap empty if any check below raises; the stream's position is
    // only set after every check has passed.
    Clear();
    static const char what[] = "Bitmap image";
    const int64_t start = stream.Position();
    const QByteArray bytes = PeekRest(stream, what);
    const TByteView v(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()), what);
    // 0x4D42 read little-endian is the two bytes 'B', 'M'.
    if (v.U16(0) != 0x4D42) Fail(what, QStringLiteral("it does not begin with \"BM\""));
    const uint32_t fileSize = v.U32(2);
    // The info header starts after the 14-byte file header; its first 32-bit word is its own size.
    const TByteView info = v.Sub(14, v.Size() - 14);
    const size_t headerAndColors = DibHeaderAndColorsSize(info);
    size_t offBits = v.U32(10);
    // A zero pixel offset means the pixels follow the header and colour table directly.
    if (offBits == 0) offBits = 14 + headerAndColors;
    // The pixels may not start inside the file or info header, nor past the bytes present.
    if (offBits < 14 + info.U32(0) || offBits > v.Size())
        Fail(what, QStringLiteral("the pixel offset %1 is out of range").arg(offBits));
    size_t used = 0;
    // used receives how many pixel bytes the decoder consumed; the pixel view passed in may run to
    // the end of the stream, beyond this file.
    QImage image = DecodeDib(info, v.Sub(offBits, v.Size() - offBits), false, &used);
    size_t length = offBits + used;
    // The declared file size counts only when it covers more than header plus pixels and lies
    // within the bytes present. Example: offset 54, 1200 pixel bytes used, declared 1256, 2000
    // bytes present: 1256 bytes are kept and the stream is left at start + 1256.
    if (fileSize > length && fileSize <= v.Size()) length = fileSize;
    FImage = std::move(image);
    FBytes = bytes.left(qsizetype(length));
    stream.SetPosition(start + int64_t(length));
}

void TBitmap::SaveToStream(TStream &stream) const
{
    if (!FBytes.isEmpty()) stream.WriteBuffer(FBytes.constData(), FBytes.size());
}

void TBitmap::Draw(TDeviceContext *dc, const TRect &rect) const
{
    DrawImageInto(dc, rect, FImage);
}

// Any format is converted to 32-bit RGB, whose alpha is ignored, and stored as a bottom-up 24-bit
// BI_RGB file with a 14-byte file header and a 40-byte info header, so the pixel data starts at
// 54.
void TBitmap::SetImage(const QImage &image)
{
    Clear();
    if (image.isNull()) return;
    CheckDimensions(image.width(), image.height(), "Bitmap image");
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Each row of three bytes per pixel is rounded up to a multiple of four: width 5 gives 15
    // bytes, and (15 + 3) & ~3 = 16.
    const uint32_t stride = (uint32_t(rgb.width()) * 3 + 3) & ~3u;
    const uint32_t pixels = stride * uint32_t(rgb.height());
    QByteArray b;
    b.reserve(int(54 + pixels));
    b.append("BM", 2);
    PutU32(b, 54 + pixels);
    // The two reserved words of the file header.
    PutU32(b, 0);
    // The pixels start right after both headers (14 + 40 bytes); the next field is the info
    // header's own size, 40.
    PutU32(b, 54);
    PutU32(b, 40);
    PutU32(b, uint32_t(rgb.width()));
    // A positive height marks bottom-up rows, which is why the loop below starts at the last scan
    // line.
    PutU32(b, uint32_t(rgb.height()));
    PutU16(b, 1);
    PutU16(b, 24);
    PutU32(b, BI_RGB);
    PutU32(b, pixels);
    PutU32(b, 3780); // 96 pixels per inch
    PutU32(b, 3780);
    // Colours used and colours important are 0, as a 24-bit file has no colour table.
    PutU32(b, 0);
    PutU32(b, 0);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Each pixel is written blue, green, red.
            b.append(char(qBlue(row[x])));
            b.append(char(qGreen(row[x])));
            b.append(char(qRed(row[x])));
        }
        // Pads each row with zeros up to the stride; width 5 adds one zero byte.
        for (uint32_t pad = uint32_t(rgb.width()) * 3; pad < stride; ++pad)
            b.append('\0');
    }
    // FImage keeps the converted RGB32 image, so ToImage after SetImage gives opaque pixels.
    FImage = rgb;
    FBytes = b;
}

// --- TIcon -------------------------------------------------------------------

void TIcon::Clear()
{
    FImage = QImage();
    FBytes.clear();
    FImageCount = 0;
}

// Reads the 6-byte directory header (reserved 0, type 1, image count) and its 16-byte entries,
// picks one image to decode, and keeps the bytes up to the furthest image end so that SaveToStream
// writes every image back.
void TIcon::LoadFromStream(TStream &stream)
{
    Clear();
    static const char what[] = "Icon image";
    const int64_t start = stream.Position();
    const QByteArray bytes = PeekRest(stream, what);
    const TByteView v(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()), what);
    if (v.U16(0) != 0) Fail(what, QStringLiteral("its directory's reserved word is not 0"));
    if (v.U16(2) == 2) Fail(what, QStringLiteral("it is a cursor"));
    if (v.U16(2) != 1) Fail(what, QStringLiteral("its directory type is %1").arg(v.U16(2)));
    const uint32_t count = v.U16(4);
    // The count comes from a 16-bit field; none at all or more than MaxIconImages is refused.
    if (count == 0 || count > uint32_t(MaxIconImages)) Fail(what, QStringLiteral("it holds %1 images").arg(count));
    // Three entries end the directory at 6 + 3 * 16 = 54; Need refuses a file shorter than that
    // before any entry is read.
    const size_t dirEnd = 6 + size_t(count) * 16;
    v.Need(0, dirEnd);
    size_t end = dirEnd;
    uint32_t best = 0;
    int64_t bestArea = -1;
    int bestBits = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t e = 6 + size_t(i) * 16;
        const uint32_t size = v.U32(e + 8), offset = v.U32(e + 12);
        // Each image's bytes must lie after the directory, within the bytes present, and be
        // non-empty.
        if (offset < dirEnd || !v.Has(offset, size) || size == 0)
            Fail(what, QStringLiteral("image %1 lies outside the file").arg(i));
        // end becomes the furthest image end over all entries, whatever order the images lie in.
        end = std::max(end, size_t(offset) + size);
        // A width or height byte of 0 stands for 256.
        const int64_t w = v.U8(e) ? v.U8(e) : 256, h = v.U8(e + 1) ? v.U8(e + 1) : 256;
        const int bits = v.U16(e + 6);
        // The larger area wins; equal area goes to more bits per pixel; on a full tie the first
        // entry stays. Example: 32x32 at 32 bits (area 1024) against 48x48 at 8 bits (area 2304)
        // picks the 48x48.
        if (w * h > bestArea || (w * h == bestArea && bits > bestBits)) {
            best = i;
            bestArea = w * h;
            bestBits = bits;
        }
    }
    const size_t e = 6 + size_t(best) * 16;
    const TByteView entry = v.Sub(v.U32(e + 12), v.U32(e + 8));
    QImage image;
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // An entry that starts with the 8-byte PNG signature is decoded by Qt as PNG; any other is
    // read as a DIB.
    if (entry.Size() >= 8 && std::equal(png, png + 8, entry.Data())) {
        image = DecodeWithQt(QByteArray(reinterpret_cast<const char *>(entry.Data()), qsizetype(entry.Size())), "png",
                             what);
    } else {
        const size_t headerAndColors = DibHeaderAndColorsSize(entry);
        // The 12-byte core header is refused for icon images.
        if (entry.U32(0) == 12) Fail(what, QStringLiteral("its image has a 12-byte header"));
        image = DecodeDib(entry, entry.Sub(headerAndColors, entry.Size() - headerAndColors), true);
    }
    FImage = std::move(image);
    FImageCount = int32_t(count);
    FBytes = bytes.left(qsizetype(end));
    stream.SetPosition(start + int64_t(end));
}

void TIcon::SaveToStream(TStream &stream) const
{
    if (!FBytes.isEmpty()) stream.WriteBuffer(FBytes.constData(), FBytes.size());
}

void TIcon::Draw(TDeviceContext *dc, const TRect &rect) const
{
    DrawImageInto(dc, rect, FImage);
}

// --- PNG, GIF, JPEG ----------------------------------------------------------

TRasterImage::TRasterImage(const char *format, const char *what, size_t (*length)(const void *view),
                           QByteArray signature1, QByteArray signature2)
    : FLength(length), FFormat(format), FWhat(what), FSignature1(std::move(signature1)),
      FSignature2(std::move(signature2))
{
}

void TRasterImage::Clear()
{
    FImage = QImage();
    FSize = QSize();
    FBytes.clear();
}

// Either signature is accepted; an empty FSignature2 means only FSignature1 counts. FLength
// measures the encoded image inside the view, and the bytes are cut to that length before Qt
// decodes them, so data after the image stays in the stream and is not saved.
void TRasterImage::LoadFromStream(TStream &stream)
{
    Clear();
    const int64_t start = stream.Position();
    QByteArray bytes = PeekRest(stream, FWhat);
    if (!bytes.startsWith(FSignature1) && (FSignature2.isEmpty() || !bytes.startsWith(FSignature2)))
        Fail(FWhat, QStringLiteral("its signature is missing"));
    const TByteView v(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()), FWhat);
    bytes.truncate(qsizetype(FLength(&v)));
    FImage = DecodeWithQt(bytes, FFormat, FWhat, &FSize, FDrawSize);
    FBytes = std::move(bytes);
    // The stream is left right after the measured image.
    stream.SetPosition(start + FBytes.size());
}

void TRasterImage::SaveToStream(TStream &stream) const
{
    if (!FBytes.isEmpty()) stream.WriteBuffer(FBytes.constData(), FBytes.size());
}

void TRasterImage::Draw(TDeviceContext *dc, const TRect &rect) const
{
    DrawImageInto(dc, rect, FImage);
}

namespace {
// Each adapter casts the untyped pointer back to the TByteView that LoadFromStream passes through
// FLength.
size_t PngLengthOf(const void *v)
{
    return PngLength(*static_cast<const TByteView *>(v));
}
size_t GifLengthOf(const void *v)
{
    return GifLength(*static_cast<const TByteView *>(v));
}
size_t JpegLengthOf(const void *v)
{
    return JpegLength(*static_cast<const TByteView *>(v));
}
} // namespace

// Each constructor gives the Qt format name, the name used in error messages, the length function
// and the signature; GIF accepts both the 87a and the 89a header.
TPngImage::TPngImage() : TRasterImage("png", "PNG image", PngLengthOf, QByteArray("\x89PNG\r\n\x1A\n", 8)) {}
TGIFImage::TGIFImage() : TRasterImage("gif", "GIF image", GifLengthOf, QByteArray("GIF87a"), QByteArray("GIF89a")) {}
TJPEGImage::TJPEGImage() : TRasterImage("jpeg", "JPEG image", JpegLengthOf, QByteArray("\xFF\xD8\xFF", 3)) {}

} // namespace ixo
