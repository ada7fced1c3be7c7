/*
 * Recognises picture formats by peeking at a stream's head and loads the first one that parses,
 * and draws device-independent bitmaps scaled to a device context. IxoGetGraphic first lets
 * IxoIsBlob step over a blob head, then tries the framework's picture classes in a fixed order;
 * each check reads without moving the stream. TIxoBitmap copies a bitmap file into its own memory
 * stream, checks and indexes its header, colour table and pixels (InitBitmap, CreateBitmapInfo),
 * and draws through StretchDIBits. Its palette is built lazily on the first draw from the device
 * context given; Clear resets everything and runs before every load.
 */
#include "output/IxoImg.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Screen.h"
#include "framework/graphics/pictures/Bitmap.h"
#include "framework/graphics/pictures/Icon.h"
#include "framework/graphics/pictures/Metafile.h"
#include "framework/graphics/pictures/PictureData.h"
#include "framework/graphics/pictures/RasterImages.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoUtil.h"

#include <cstring>

namespace ixo {

using pictures::TByteView;

namespace {

// Reads count bytes at the stream's position into buffer and puts the position
// back. False when fewer than `need` bytes are left or the read comes up short.
bool PeekHead(TStream *stream, void *buffer, int64_t count, int64_t need)
{
    // Once the size check passes, the position is restored even after a short read, so the check
    // never moves the stream.
    if (!stream) return false;
    const int64_t pos = stream->Position();
    if (stream->Size() - pos < need) return false;
    const int64_t got = stream->Read(buffer, count);
    stream->SetPosition(pos);
    return got == count;
}

uint16_t WordAt(const uint8_t *p, size_t offset)
{
    // Little-endian: bytes 34 12 give 0x1234.
    return uint16_t(p[offset] | (p[offset + 1] << 8));
}

uint32_t DWordAt(const uint8_t *p, size_t offset)
{
    // Two little-endian words, low word first.
    return uint32_t(WordAt(p, offset)) | (uint32_t(WordAt(p, offset + 2)) << 16);
}

} // namespace

// ---- recognising pictures ------------------------------------------------------

bool IxoIsBlob(TStream *Stream)
{
    if (!Stream) return false;
    // Always rewinds, because the head is sought at the start of the stream rather than at the
    // current position.
    Stream->SetPosition(0);
    uint8_t head[8];
    const int64_t size = Stream->Size();
    if (size < 8) return false;
    // The 8-byte head is the words 1 and 256 and a length equal to the bytes after it; for a
    // 1008-byte stream the length must be 1000. On a match the position stays at 8, just past the
    // head.
    if (Stream->Read(head, 8) == 8 && WordAt(head, 0) == 1 && WordAt(head, 2) == 256 &&
        int64_t(DWordAt(head, 4)) == size - 8)
        return true;
    Stream->SetPosition(0);
    return false;
}

bool IxoIsBitmap(TStream *Stream)
{
    uint8_t head[14];
    // The first word must be the same one TIxoBitmap::LoadFromStream requires.
    return PeekHead(Stream, head, 14, 14) && WordAt(head, 0) == 0x4D42;
}

bool IxoIsEMF(TStream *Stream)
{
    uint8_t head[108];
    return PeekHead(Stream, head, 108, 109) && DWordAt(head, 0) == 1 && DWordAt(head, 40) == 0x464D4520;
}

bool IxoIsPlaceWMF(TStream *Stream)
{
    uint8_t head[22];
    if (!PeekHead(Stream, head, 22, 23) || int32_t(DWordAt(head, 0)) != IxoPlaceHeadKey) return false;
    // The check word at offset 20 must equal the XOR of the ten words before it.
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= WordAt(head, i);
    return sum == WordAt(head, 20);
}

bool IxoIsIcon(TStream *Stream)
{
    uint8_t head[6];
    // Only the word at offset 2 is tested, for 0 or 1.
    return PeekHead(Stream, head, 6, 6) && WordAt(head, 2) < 2;
}

std::unique_ptr<TGraphic> IxoGetGraphic(TStream *Stream, const std::function<QSize(QSize)> &DrawSize)
{
    if (!Stream) return nullptr;
    // Called for its effect: a blob head is stepped over, so start is 8 for a blob and 0
    // otherwise.
    IxoIsBlob(Stream);
    const int64_t start = Stream->Position();
    std::unique_ptr<TGraphic> graphic;
    // Each class reads from the start and raises on what it cannot read; the
    // order of the attempts decides the format.
    const auto attempt = [&](std::unique_ptr<TGraphic> candidate) {
        // Once a class has loaded, later attempts do nothing, which lets the tries below be
        // chained.
        if (graphic) return;
        // The caller's size callback is handed only to raster images.
        if (DrawSize)
            if (auto *raster = dynamic_cast<TRasterImage *>(candidate.get())) raster->SetDrawSize(DrawSize);
        try {
            candidate->LoadFromStream(*Stream);
            graphic = std::move(candidate);
        } catch (const std::exception &) {
            // A failed load rewinds to start so that the next class reads the same bytes; only
            // std::exception is caught.
            Stream->SetPosition(start);
        }
    };
    if (IxoIsBitmap(Stream)) attempt(std::make_unique<TBitmap>());
    if (!graphic && (IxoIsEMF(Stream) || IxoIsPlaceWMF(Stream))) attempt(std::make_unique<TMetafile>());
    if (!graphic && IxoIsIcon(Stream)) attempt(std::make_unique<TIcon>());
    // PNG, GIF and JPEG have no head check here: each is simply tried, in that order, and nullptr
    // comes back when all fail.
    if (!graphic) attempt(std::make_unique<TPngImage>());
    if (!graphic) attempt(std::make_unique<TGIFImage>());
    if (!graphic) attempt(std::make_unique<TJPEGImage>());
    return graphic;
}

// ---- TIxoBitmap ------------------------------------------------------------------

namespace {

constexpr char BitmapWhat[] = "Bitmap image";

// Colours in a colour table of this many bits per pixel; 0 means none.
uint32_t ColorCount(uint16_t bitCount)
{
    // Only the paletted depths have a table: 1, 4 and 8 bits give 2, 16 and 256 colours.
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// Our device contexts draw in true colour. A device that reports a palette has
// the standard static colours at its two ends, as a palette display has them:
// the eight dark colours first, the eight bright ones last.
PALETTEENTRY SystemPaletteEntry(int32_t index, int32_t sizePalette)
{
    static constexpr uint8_t First[8][3] = {{0, 0, 0},   {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                            {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192}};
    static constexpr uint8_t Last[8][3] = {{128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                           {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    // Indexes below 8 take the dark colours, and higher ones count from the palette's end; with a
    // 256-entry palette, index 249 maps to Last[1].
    const uint8_t *c = index < 8 ? First[index] : Last[index - (sizePalette - 8)];
    return PALETTEENTRY{c[0], c[1], c[2], 0};
}

// The pixel bytes the header describes: the padded rows of an uncompressed
// image, the stated image size of a compressed one.
uint64_t PixelBytes(int64_t width, int64_t height, uint16_t bitCount, uint32_t compression, uint32_t sizeImage)
{
    // A compressed image is measured only by the header's stated size, so a zero size is refused.
    if (compression != BI_RGB && compression != BI_BITFIELDS) {
        if (sizeImage == 0) pictures::Fail(BitmapWhat, QStringLiteral("a compressed image without its size"));
        return sizeImage;
    }
    // Each row is padded to four bytes: 10 pixels at 24 bits make (240+31)/32 = 8 dwords, or 32
    // bytes, so 5 rows need 160 bytes.
    return uint64_t((width * bitCount + 31) / 32) * 4 * uint64_t(height);
}

// Runs a drawing with the device context's state saved and put back.
class TSavedDC {
public:
    // The level SaveDC returns is the one RestoreDC puts back when the object leaves scope, also
    // when the drawing raises.
    explicit TSavedDC(HDC dc) : FDC(dc), FLevel(SaveDC(dc)) {}
    ~TSavedDC() { RestoreDC(FDC, FLevel); }
    TSavedDC(const TSavedDC &) = delete;
    TSavedDC &operator=(const TSavedDC &) = delete;

private:
    HDC FDC;
    int32_t FLevel;
};

bool FitsInt32(int64_t v)
{
    // Guards the int32_t casts of sizes and coordinates that were summed in 64 bits.
    return v >= INT32_MIN && v <= INT32_MAX;
}

} // namespace

// FPixelsPerInch is the screen's resolution at construction, the fallback for headers that carry
// none.
TIxoBitmap::TIxoBitmap() : FBitmapStream(std::make_unique<TMemoryStream>()), FPixelsPerInch(Screen().PixelsPerInch()) {}

TIxoBitmap::~TIxoBitmap() = default;

void TIxoBitmap::Clear()
{
    FBitmapStream->Clear();
    // FDIBBits points into FBitmapStream's bytes, so it is dropped together with them.
    FDIBBits = nullptr;
    FBitmapInfo.clear();
    FBitmapCoreInfo.clear();
    FPalette.reset();
    // Resetting FDC and the palette makes the next draw build the palette anew for the newly
    // loaded bitmap.
    FDC = nullptr;
    FBitmapType = abtNone;
    FMonochrome = false;
    FColorSize = 0;
    FBitmapFileHeader = BITMAPFILEHEADER();
    FCoreHeader = BITMAPCOREHEADER();
    FInfoHeader = BITMAPINFOHEADER();
    FWidth = 0;
    FHeight = 0;
}

void TIxoBitmap::LoadFromStream(TStream *Stream)
{
    Clear();
    if (!Stream) return;
    const int64_t size = Stream->Size();
    // A stream too short for the file header leaves the bitmap empty instead of raising.
    if (size - Stream->Position() < int64_t(sizeof FBitmapFileHeader)) return;
    Stream->ReadBuffer(&FBitmapFileHeader, sizeof FBitmapFileHeader);
    if (FBitmapFileHeader.bfType != 0x4D42) {
        Clear();
        return;
    }
    // The file fills the stream from position 0, so everything after the file
    // header is the bitmap. No more than a picture's cap is ever copied.
    const int64_t count = size - int64_t(sizeof FBitmapFileHeader);
    if (count <= 0 || count > MaxGraphicBytes) {
        Clear();
        return;
    }
    // Raises when the position after the header lies past sizeof the header, that is, when the
    // file was not read from the stream's start.
    if (size - Stream->Position() < count) throw EReadError(QStringLiteral("Stream read error"));
    FBitmapStream->CopyFrom(*Stream, count);
    // InitBitmap parses the copy, and a bad header there clears the bitmap rather than raising out
    // of this call.
    InitBitmap();
}

void TIxoBitmap::InitBitmap()
{
    const QByteArray &bytes = FBitmapStream->Data();
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    // Every read goes through the view, which is given the copy's size to check offsets against.
    const TByteView v(data, size_t(bytes.size()), BitmapWhat);
    try {
        const uint32_t headerSize = v.U32(0);
        int64_t width = 0, height = 0;
        uint16_t bitCount = 0;
        uint32_t compression = BI_RGB, sizeImage = 0;
        // The header's own size at offset 0 tells the OS/2 core header from the Windows info
        // header.
        if (headerSize == sizeof(BITMAPCOREHEADER)) {
            v.Need(0, headerSize);
            std::memcpy(&FCoreHeader, data, sizeof FCoreHeader);
            FMonochrome = FCoreHeader.bcPlanes == 1 && FCoreHeader.bcBitCount == 1;
            FBitmapType = abtPresMan;
            // Core colour tables hold three bytes per colour; info tables hold four.
            FColorSize = ColorCount(FCoreHeader.bcBitCount) * 3;
            width = FCoreHeader.bcWidth;
            height = FCoreHeader.bcHeight;
            bitCount = FCoreHeader.bcBitCount;
        } else if (headerSize == sizeof(BITMAPINFOHEADER)) {
            v.Need(0, headerSize);
            std::memcpy(&FInfoHeader, data, sizeof FInfoHeader);
            FMonochrome = FInfoHeader.biPlanes == 1 && FInfoHeader.biBitCount == 1;
            FBitmapType = abtWindows;
            // A zero colour count means the full table for the depth: 8 bits with biClrUsed 0 give
            // 256 colours, or 1024 bytes, so the pixels start at 40 + 1024 = 1064.
            if (FInfoHeader.biClrUsed == 0) FInfoHeader.biClrUsed = ColorCount(FInfoHeader.biBitCount);
            // The table is counted in 16 bits; a count beyond them would
            // describe a table that the bytes after the header do not hold.
            if (FInfoHeader.biClrUsed > 0xFFFF)
                pictures::Fail(BitmapWhat, QStringLiteral("%1 colours").arg(FInfoHeader.biClrUsed));
            FColorSize = (FInfoHeader.biClrUsed & 0xFFFF) * 4;
            // With bit fields, the three 4-byte masks sit before any colour table and add 12
            // bytes.
            if ((FInfoHeader.biBitCount == 16 || FInfoHeader.biBitCount == 32) &&
                FInfoHeader.biCompression == BI_BITFIELDS)
                FColorSize += 12;
            width = FInfoHeader.biWidth;
            // A top-down image stores its height negative.
            height = FInfoHeader.biHeight < 0 ? -int64_t(FInfoHeader.biHeight) : FInfoHeader.biHeight;
            bitCount = FInfoHeader.biBitCount;
            compression = FInfoHeader.biCompression;
            sizeImage = FInfoHeader.biSizeImage;
        } else {
            // Also the longer version 4 and 5 headers.
            Clear();
            return;
        }
        // The accepted depths are 1, 4, 8, 16, 24 and 32 bits.
        if (ColorCount(bitCount) == 0 && bitCount != 16 && bitCount != 24 && bitCount != 32)
            pictures::Fail(BitmapWhat, QStringLiteral("%1 bits per pixel").arg(bitCount));
        pictures::CheckDimensions(width, height, BitmapWhat);
        const size_t pixelOffset = size_t(headerSize) + FColorSize;
        // The header and colour table must both lie within the copy before the pixels are located
        // after them.
        v.Need(0, pixelOffset);
        const uint64_t pixelBytes = PixelBytes(width, height, bitCount, compression, sizeImage);
        // Written as a subtraction from the size, so a huge pixel count cannot overflow a sum.
        if (pixelBytes > v.Size() - pixelOffset) pictures::Fail(BitmapWhat, QStringLiteral("the pixels end early"));
        // The pixels are not copied: FDIBBits stays valid only while FBitmapStream keeps its
        // bytes.
        FDIBBits = data + pixelOffset;
        FWidth = int32_t(width);
        FHeight = int32_t(height);
        CreateBitmapInfo();
        FBitmapStream->SetPosition(0);
    } catch (const EInvalidGraphic &) {
        // Any check that raises EInvalidGraphic leaves an empty bitmap instead of propagating.
        Clear();
    }
}

void TIxoBitmap::CreateBitmapInfo()
{
    // Copies the header as read (with biClrUsed filled in) followed by the colour table from the
    // raw bytes. FBitmapInfo is passed to StretchDIBits as it is, while FBitmapCoreInfo is
    // converted in StretchDraw.
    const char *table = FBitmapStream->Memory();
    if (FBitmapType == abtWindows) {
        FBitmapInfo.resize(qsizetype(sizeof FInfoHeader + FColorSize));
        std::memcpy(FBitmapInfo.data(), &FInfoHeader, sizeof FInfoHeader);
        std::memcpy(FBitmapInfo.data() + sizeof FInfoHeader, table + sizeof FInfoHeader, FColorSize);
    } else {
        FBitmapCoreInfo.resize(qsizetype(sizeof FCoreHeader + FColorSize));
        std::memcpy(FBitmapCoreInfo.data(), &FCoreHeader, sizeof FCoreHeader);
        std::memcpy(FBitmapCoreInfo.data() + sizeof FCoreHeader, table + sizeof FCoreHeader, FColorSize);
    }
}

void TIxoBitmap::MakePalette()
{
    // The palette is made once per loaded bitmap and needs the device context that StretchDraw
    // stores, for that device's palette size.
    if (FPalette || !FDC) return;
    if (FBitmapType == abtWindows)
        CreateWinPalette();
    else if (FBitmapType == abtPresMan)
        CreatePMPalette();
}

void TIxoBitmap::CreateWinPalette()
{
    const uint32_t count = FInfoHeader.biClrUsed;
    // Tables of two or fewer colours get no palette.
    if (count <= 2) return;
    auto palette = std::make_unique<TIxoLogPalette>();
    palette->palPalEntry.resize(count);
    const int32_t sizePalette = GetDeviceCaps(FDC, SIZEPALETTE);
    // On a palette device, a 16-colour table is replaced by the device's static colours: entries 0
    // to 7 come from the start, and 8 to 15 from the last eight slots.
    if (count == 16 && sizePalette >= 16) {
        for (int32_t i = 0; i < 16; ++i)
            palette->palPalEntry[size_t(i)] = SystemPaletteEntry(i < 8 ? i : sizePalette - 16 + i, sizePalette);
    } else {
        // The colour table follows the bit-field masks where there are any.
        const auto *table =
            reinterpret_cast<const uint8_t *>(FBitmapInfo.constData()) + sizeof FInfoHeader + (FColorSize - count * 4);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t *quad = table + 4 * i;
            // Table entries are stored blue, green, red, reserved, while the palette wants red,
            // green, blue.
            palette->palPalEntry[i] = PALETTEENTRY{quad[2], quad[1], quad[0], 0};
        }
    }
    FPalette = std::move(palette);
}

void TIxoBitmap::CreatePMPalette()
{
    // Core headers carry no colour count, so the depth alone decides it; the triples are reordered
    // the same way as quads.
    const uint32_t count = ColorCount(FCoreHeader.bcBitCount);
    if (count == 0) return;
    auto palette = std::make_unique<TIxoLogPalette>();
    palette->palPalEntry.resize(count);
    const auto *table = reinterpret_cast<const uint8_t *>(FBitmapCoreInfo.constData()) + sizeof FCoreHeader;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *triple = table + 3 * i;
        palette->palPalEntry[i] = PALETTEENTRY{triple[2], triple[1], triple[0], 0};
    }
    FPalette = std::move(palette);
}

void TIxoBitmap::StretchDraw(HDC hnd, const TRect &Rect)
{
    // Nothing is drawn without a device context or a loaded bitmap.
    if (!hnd || FBitmapType == abtNone) return;
    // Rect is inclusive: Left 0 and Right 99 give a width of 100.
    const int64_t width = int64_t(Rect.Right) - Rect.Left + 1, height = int64_t(Rect.Bottom) - Rect.Top + 1;
    if (!FitsInt32(width) || !FitsInt32(height)) return;
    TSavedDC saved(hnd);
    // Kept for MakePalette, which reads this device's palette size.
    FDC = hnd;
    MakePalette();
    // Our device contexts draw in true colour: the palette needs no selecting
    // and realising, and stretching copies colours as COLORONCOLOR does.
    const BITMAPINFO *info = reinterpret_cast<const BITMAPINFO *>(FBitmapInfo.constData());
    QByteArray coreAsInfo;
    if (FBitmapType == abtPresMan) {
        // The platform's StretchDIBits reads the Windows header: the OS/2
        // header and its colour triples are handed over in that form.
        const uint32_t colors = FColorSize / 3;
        BITMAPINFOHEADER header;
        header.biWidth = FCoreHeader.bcWidth;
        header.biHeight = FCoreHeader.bcHeight;
        header.biPlanes = FCoreHeader.bcPlanes;
        header.biBitCount = FCoreHeader.bcBitCount;
        header.biClrUsed = colors;
        coreAsInfo.resize(qsizetype(sizeof header + colors * 4));
        std::memcpy(coreAsInfo.data(), &header, sizeof header);
        const char *triples = FBitmapCoreInfo.constData() + sizeof FCoreHeader;
        char *quads = coreAsInfo.data() + sizeof header;
        for (uint32_t i = 0; i < colors; ++i) {
            // Triples and quads both hold blue, green and red first, so three bytes copy over and
            // the fourth is zeroed.
            std::memcpy(quads + 4 * i, triples + 3 * i, 3);
            quads[4 * i + 3] = 0;
        }
        info = reinterpret_cast<const BITMAPINFO *>(coreAsInfo.constData());
    }
    // The whole source image, FWidth by FHeight from its origin, is stretched into the rectangle.
    StretchDIBits(hnd, Rect.Left, Rect.Top, int32_t(width), int32_t(height), 0, 0, FWidth, FHeight, FDIBBits, info,
                  DIB_RGB_COLORS, SRCCOPY);
}

void TIxoBitmap::Draw(HDC hnd, int32_t x, int32_t y)
{
    if (!hnd || FBitmapType == abtNone) return;
    // The drawn size is the bitmap's size scaled to the device's resolution by GetWidth and
    // GetHeight.
    const int64_t right = int64_t(x) + GetWidth(hnd), bottom = int64_t(y) + GetHeight(hnd);
    if (!FitsInt32(right) || !FitsInt32(bottom)) return;
    StretchDraw(hnd, TRect{x, y, int32_t(right), int32_t(bottom)});
}

int32_t TIxoBitmap::Resolution(int32_t PelsPerMeter) const
{
    // A header without a resolution (or with a meaningless negative one)
    // leaves it to the caller's.
    const int32_t r = FBitmapType == abtWindows ? MulDiv(PelsPerMeter, 254, 10000) : 0;
    return r > 0 ? r : FPixelsPerInch;
}

int32_t TIxoBitmap::GetWidth(HDC DC) const
{
    if (FBitmapType == abtNone) return 0;
    // Scales from the bitmap's resolution to the device's: 3780 pixels per metre gives 96 per
    // inch, so 100 pixels on a 600 dpi device span 625.
    return MulDiv(FWidth, GetDeviceCaps(DC, LOGPIXELSX), Resolution(FInfoHeader.biXPelsPerMeter));
}

int32_t TIxoBitmap::GetHeight(HDC DC) const
{
    if (FBitmapType == abtNone) return 0;
    // Resolution ignores the header field for core bitmaps, whose size always scales from
    // FPixelsPerInch.
    return MulDiv(FHeight, GetDeviceCaps(DC, LOGPIXELSY), Resolution(FInfoHeader.biYPelsPerMeter));
}

} // namespace ixo
