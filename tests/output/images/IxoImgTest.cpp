// Recognising pictures in streams, and the BMP holder that draws through
// StretchDIBits, checked on the recording device context's log.
#include "output/IxoImg.h"

#include "framework/gdi/PainterDC.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/pictures/Graphic.h"
#include "framework/rtl/Streams.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstring>

using namespace ixo;
using ixo::test::Hex;

namespace {

// Reads a fixture from the pictures data directory. A missing file records a failure but still
// returns what readAll gives on an unopened file, an empty array, so the case runs on with no
// bytes instead of stopping.
QByteArray Picture(const char *name)
{
    QFile f(ixo::test::DataDir() + QStringLiteral("/pictures/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << name;
    return f.readAll();
}

// Builds four fixed bytes, then the payload length as a 32-bit value in host byte order, then the
// payload, giving an 8-byte header; the positions of 8 in the tests below come from this. A
// lengthDelta of 1 on a 100-byte payload writes 101, a length that no longer matches the stream.
QByteArray WithBlobHeader(const QByteArray &bytes, int32_t lengthDelta = 0)
{
    QByteArray b = Hex("01 00 00 01");
    const uint32_t length = uint32_t(bytes.size() + lengthDelta);
    b.append(reinterpret_cast<const char *>(&length), 4);
    return b + bytes;
}

// Copies the object's raw representation, all sizeof bytes in host order, which is how the header
// structs become file bytes.
template <typename T> QByteArray Bytes(const T &value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// A Windows BMP file: file header, info header, colour table, pixels.
QByteArray WinBmp(const BITMAPINFOHEADER &h, const QByteArray &table, const QByteArray &pixels)
{
    // Only the signature, the pixel offset and the file size are set here; the readers in these
    // tests are expected to judge the file by those and by the info header.
    BITMAPFILEHEADER f;
    f.bfType = 0x4D42;
    // Pixels start after the 14-byte file header, the 40-byte info header and the colour table;
    // Bmp4's 16 entries of 4 bytes give 14 + 40 + 64 = 118.
    f.bfOffBits = uint32_t(14 + 40 + table.size());
    f.bfSize = uint32_t(f.bfOffBits + pixels.size());
    return Bytes(f) + Bytes(h) + table + pixels;
}

// Sets only the size and depth, so each test adds the fields its case needs, such as resolution,
// compression or colour count.
BITMAPINFOHEADER Info(int32_t width, int32_t height, uint16_t bitCount)
{
    BITMAPINFOHEADER h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = bitCount;
    return h;
}

// Colour-table bytes (blue, green, red, 0 per entry) of the colours given as 0xRRGGBB.
QByteArray Quads(std::initializer_list<uint32_t> colors)
{
    QByteArray b;
    // Each colour gives four bytes, lowest first; for example, 0x102030 becomes 30 20 10 00.
    for (uint32_t c : colors)
        b.append(char(c & 0xFF)).append(char((c >> 8) & 0xFF)).append(char(c >> 16)).append('\0');
    return b;
}

// A 4-bit, 16-colour image of w x h pixels, every colour (i * 16, i * 8, 255 - i * 16).
QByteArray Bmp4(int32_t w = 2, int32_t h = 2)
{
    QByteArray table;
    // Entry i has red i * 16, green i * 8 and blue 255 - i * 16, so entry 15 is (240, 120, 15),
    // which the palette test checks.
    for (uint32_t i = 0; i < 16; ++i)
        table += Quads({(i * 16) << 16 | (i * 8) << 8 | (255 - i * 16)});
    // Rows are padded to whole 32-bit words, (w * 4 + 31) / 32 * 4 bytes. A width of 2 or 3 gives
    // 4 bytes per row, so 8 bytes for two rows. Every byte 0x12 holds the indices 1 and 2.
    return WinBmp(Info(w, h, 4), table, QByteArray(((w * 4 + 31) / 32) * 4 * h, '\x12'));
}

// 2 x 2 pixels, OS/2 header, 1 bit per pixel, black and white: the top row
// white-black, the bottom row black-white.
const char *const Core2x2 = "42 4D 28 00 00 00 00 00 00 00 20 00 00 00" // file header
                            "0C 00 00 00 02 00 02 00 01 00 01 00"       // core header
                            "00 00 00 FF FF FF"                         // black, white
                            "40 00 00 00 80 00 00 00";                  // bottom row first

// 10 x 10 pixels, 24 bits, at 11811 pixels per metre (300 per inch).
QByteArray Bmp24At300()
{
    BITMAPINFOHEADER h = Info(10, 10, 24);
    // 11811 pixels per metre times 0.0254 is 299.99, so the resolution reads as 300 per inch.
    h.biXPelsPerMeter = h.biYPelsPerMeter = 11811;
    // Ten 3-byte pixels make 30 bytes, padded to 32 per row, for 10 rows.
    return WinBmp(h, {}, QByteArray(32 * 10, '\x7F'));
}

// Loads from a stream at position 0, the only start the loader accepts, as
// LoadsFromPositionZeroOnly shows.
std::unique_ptr<TIxoBitmap> Loaded(const QByteArray &bytes)
{
    auto bitmap = std::make_unique<TIxoBitmap>();
    TMemoryStream stream(bytes);
    bitmap->LoadFromStream(&stream);
    return bitmap;
}

TDeviceCaps PaletteDisplay(int32_t sizePalette)
{
    // An 8-bit display with a palette of the given size is the device on which palette rules
    // apply.
    TDeviceCaps caps = TDeviceCaps::Display(800, 800);
    caps.BitsPixel = 8;
    caps.SizePalette = sizePalette;
    return caps;
}

std::vector<PALETTEENTRY> Entries(const TIxoBitmap &bitmap)
{
    // Yields an empty vector when there is no palette, so a comparison fails instead of
    // dereferencing null.
    return bitmap.Palette() ? bitmap.Palette()->palPalEntry : std::vector<PALETTEENTRY>{};
}

// ---- format tests ------------------------------------------------------------------

TEST(IxoImgFormatTests, EachTestOnTheBytesAtThePositionWhichIsPutBack)
{
    struct Case {
        const char *file;
        bool bitmap, emf, wmf, icon;
    } cases[] = {
        {"bmp24.bmp", true, false, false, false},
        {"drawing.emf", false, true, false, true}, // the header record's type word 1 reads as icon type 0
        {"drawing.wmf", false, false, true, false},
        {"icon.ico", false, false, false, true},
        {"cursor.cur", false, false, false, false},
        {"image.png", false, false, false, false},
        {"image.gif", false, false, false, false},
        {"image.jpg", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Behind three bytes of something else: the tests read at the position.
        TMemoryStream stream(QByteArray("xyz") + Picture(c.file));
        stream.SetPosition(3);
        EXPECT_EQ(IxoIsBitmap(&stream), c.bitmap);
        EXPECT_EQ(IxoIsEMF(&stream), c.emf);
        EXPECT_EQ(IxoIsPlaceWMF(&stream), c.wmf);
        EXPECT_EQ(IxoIsIcon(&stream), c.icon);
        EXPECT_EQ(stream.Position(), 3);
    }
    // A null stream is simply not recognised by any test.
    EXPECT_FALSE(IxoIsBitmap(nullptr));
    EXPECT_FALSE(IxoIsEMF(nullptr));
    EXPECT_FALSE(IxoIsPlaceWMF(nullptr));
    EXPECT_FALSE(IxoIsIcon(nullptr));
    EXPECT_FALSE(IxoIsBlob(nullptr));
}

TEST(IxoImgFormatTests, EachTestNeedsItsWholeHeader)
{
    const QByteArray emf = Picture("drawing.emf"), wmf = Picture("drawing.wmf");
    struct Case {
        QByteArray bytes;
        bool (*test)(TStream *);
        bool expected;
    } cases[] = {
        {Hex("42 4D 00 00 00 00 00 00 00 00 00 00 00"), IxoIsBitmap, false}, // 13 bytes
        {Hex("42 4D 00 00 00 00 00 00 00 00 00 00 00 00"), IxoIsBitmap, true},
        {Hex("00 00 01 00 01"), IxoIsIcon, false},
        {Hex("00 00 01 00 01 00"), IxoIsIcon, true},
        {emf.left(108), IxoIsEMF, false}, // only more than 108 bytes count
        {emf.left(109), IxoIsEMF, true},
        {wmf.left(22), IxoIsPlaceWMF, false}, // only more than 22 bytes count
        {wmf.left(23), IxoIsPlaceWMF, true},
    };
    // The cases mark each header's least length: 14 bytes for a bitmap, 6 for an icon, more than
    // 108 for EMF and more than 22 for a placeable WMF. One byte fewer fails, and the position
    // stays at 0 either way.
    for (const Case &c : cases) {
        SCOPED_TRACE(ixo::test::ToHex(c.bytes.left(16)).toStdString());
        TMemoryStream stream(c.bytes);
        EXPECT_EQ(c.test(&stream), c.expected);
        EXPECT_EQ(stream.Position(), 0);
    }
    // A placeable header whose checksum does not match.
    QByteArray badSum = wmf;
    // Flipping one bit of byte 20 keeps the header long enough but breaks its checksum, so the WMF
    // test must refuse it on the checksum alone.
    badSum[20] = char(badSum[20] ^ 1);
    TMemoryStream stream(badSum);
    EXPECT_FALSE(IxoIsPlaceWMF(&stream));
}

TEST(IxoImgFormatTests, BlobHeaderOnlyWithTheStreamsOwnLength)
{
    const QByteArray png = Picture("image.png");
    TMemoryStream blob(WithBlobHeader(png));
    // The blob test reads the header from the start whatever the position. On success it leaves
    // the stream at 8, where the payload begins.
    blob.SetPosition(20);
    EXPECT_TRUE(IxoIsBlob(&blob));
    EXPECT_EQ(blob.Position(), 8);

    // A length one short or one long of the real payload is refused, and the stream goes back to
    // 0.
    for (int32_t delta : {-1, 1}) {
        TMemoryStream wrong(WithBlobHeader(png, delta));
        wrong.SetPosition(20);
        EXPECT_FALSE(IxoIsBlob(&wrong));
        EXPECT_EQ(wrong.Position(), 0);
    }
    // An empty payload with length 0 still matches the stream's own length, so it counts as a
    // blob.
    TMemoryStream empty(WithBlobHeader({}));
    EXPECT_TRUE(IxoIsBlob(&empty));
    // Seven bytes cannot hold the 8-byte header.
    TMemoryStream shortOne(Hex("01 00 00 01 00 00 00"));
    EXPECT_FALSE(IxoIsBlob(&shortOne));
    EXPECT_EQ(shortOne.Position(), 0);
}

// ---- IxoGetGraphic ---------------------------------------------------------------

TEST(IxoGetGraphic, EachFormatWithAndWithoutTheBlobHeader)
{
    struct Case {
        const char *file;
        const char *className;
    } cases[] = {
        {"bmp24.bmp", "TBitmap"},     {"bmp_core8.bmp", "TBitmap"}, {"drawing.emf", "TMetafile"},
        {"drawing.wmf", "TMetafile"}, {"icon.ico", "TIcon"},        {"icon_png.ico", "TIcon"},
        {"image.png", "TPngImage"},   {"image.gif", "TGIFImage"},   {"image.jpg", "TJPEGImage"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes = Picture(c.file);
        // The same picture read plain and behind a blob header must give the same class, size and
        // saved bytes.
        TMemoryStream plain(bytes), blob(WithBlobHeader(bytes));
        // Position 5 is ignored: plain data is read from 0.
        plain.SetPosition(5); // read from the start whatever the position
        const auto a = IxoGetGraphic(&plain);
        const auto b = IxoGetGraphic(&blob);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->ClassName(), QLatin1String(c.className));
        EXPECT_EQ(b->ClassName(), QLatin1String(c.className));
        EXPECT_FALSE(a->Empty());
        EXPECT_EQ(a->Width(), b->Width());
        EXPECT_EQ(a->Height(), b->Height());
        EXPECT_EQ(a->SaveToBytes(), b->SaveToBytes());
    }
}

TEST(IxoGetGraphic, UnreadablePicturesGiveNothingWithTheStreamAtTheirStart)
{
    const QByteArray png = Picture("image.png");
    QByteArray brokenBmp = Picture("bmp24.bmp");
    // Byte 14 is the start of the info header's size field; a size of 99 matches no header the
    // reader knows.
    brokenBmp[14] = 99; // a header size no one reads; then no untested format reads "BM"
    QByteArray brokenIcon = Picture("icon.ico");
    brokenIcon.truncate(30);
    struct Case {
        const char *name;
        QByteArray bytes;
        // start is where a failed read must leave the stream: 0 for plain bytes, 8 after a valid
        // blob header whose payload cannot be read.
        int64_t start;
    } cases[] = {
        {"cursor", Picture("cursor.cur"), 0}, // not an icon; no later format reads it either
        {"cursor behind a blob header", WithBlobHeader(Picture("cursor.cur")), 8},
        {"wrong blob length: read from 0", WithBlobHeader(png, 1), 0},
        {"broken bitmap", brokenBmp, 0},
        {"broken icon", brokenIcon, 0},
        {"truncated PNG", WithBlobHeader(png.left(png.size() - 1)), 8},
        {"text", QByteArray("hello, world"), 0},
        {"nothing", QByteArray(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream(c.bytes);
        EXPECT_EQ(IxoGetGraphic(&stream), nullptr);
        EXPECT_EQ(stream.Position(), c.start);
    }
    EXPECT_EQ(IxoGetGraphic(nullptr), nullptr);
}

TEST(IxoGetGraphic, StreamStaysWhereTheGraphicLeftIt)
{
    const QByteArray png = Picture("image.png");
    TMemoryStream stream(WithBlobHeader(png + QByteArray("trailing")));
    const auto g = IxoGetGraphic(&stream);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ClassName(), QLatin1String("TPngImage"));
    // The stream rests right after the PNG data, so the trailing bytes stay unread for whatever
    // follows.
    EXPECT_EQ(stream.Position(), 8 + png.size());
}

// ---- TIxoBitmap ------------------------------------------------------------------

TEST(IxoBitmap, DrawsAtItsResolutionOnTheDevicesCoveringOneMorePixel)
{
    // 300 pixels per inch on a 600-dpi device: 10 pixels become 20, drawn
    // inclusively over 21.
    auto bitmap = Loaded(Bmp24At300());
    ASSERT_EQ(bitmap->BitmapType(), abtWindows);
    TRecordingDC dc(TDeviceCaps::Printer(600, 5100, 6600));
    bitmap->Draw(&dc, 5, 7);
    // Draw wraps StretchDIBits in SaveDC and RestoreDC. The raster code 0x00CC0020 is the Windows
    // SRCCOPY operation.
    EXPECT_EQ(dc.Lines(),
              QStringList({"SaveDC", "StretchDIBits 5 7 21 21 0 0 10 10 24 10 10 0x00CC0020", "RestoreDC 1"}));
}

TEST(IxoBitmap, ResolutionFromTheHeaderOrTheFallback)
{
    struct Case {
        const char *name;
        // expected is the drawn width: pixels scaled to the 600-dpi device, plus one for the
        // inclusive end. Fallback 150 gives 40 + 1 = 41, and 200 gives 30 + 1 = 31.
        int32_t pelsPerMeter, fallback, expected;
    } cases[] = {
        {"300 per inch in the header", 11811, 96, 21},
        {"none in the header: the fallback", 0, 150, 41}, // 10 * 600 / 150 = 40
        {"a negative one is none", -11811, 200, 31},
        {"72 per inch, rounded from 71.98", 2834, 96, 84}, // 600 * 10 / 72
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFOHEADER h = Info(10, 10, 24);
        h.biXPelsPerMeter = h.biYPelsPerMeter = c.pelsPerMeter;
        auto bitmap = Loaded(WinBmp(h, {}, QByteArray(320, '\0')));
        bitmap->SetPixelsPerInch(c.fallback);
        TRecordingDC dc(TDeviceCaps::Printer(600, 5100, 6600));
        bitmap->Draw(&dc, 0, 0);
        EXPECT_EQ(dc.Lines().value(1),
                  QStringLiteral("StretchDIBits 0 0 %1 %1 0 0 10 10 24 10 10 0x00CC0020").arg(c.expected));
    }
    // An OS/2 header has no resolution: always the fallback.
    auto core = Loaded(Hex(Core2x2));
    core->SetPixelsPerInch(300);
    TRecordingDC dc(TDeviceCaps::Printer(600, 5100, 6600));
    core->Draw(&dc, 0, 0);
    // 2 pixels at the 300 fallback on 600 dpi become 4, drawn over 5.
    EXPECT_EQ(dc.Lines().value(1), QStringLiteral("StretchDIBits 0 0 5 5 0 0 2 2 1 2 2 0x00CC0020"));
}

TEST(IxoBitmap, StretchDrawCountsTheRectangleInclusively)
{
    auto bitmap = Loaded(Bmp24At300());
    TRecordingDC dc;
    // A save of the test's own before the draw makes the draw's RestoreDC use level 2, showing it
    // restores just the state it saved.
    SaveDC(&dc);
    // Clearing the log leaves only what StretchDraw records.
    dc.Clear();
    // An inclusive rectangle: 109 - 10 + 1 = 100 wide and 69 - 20 + 1 = 50 high.
    bitmap->StretchDraw(&dc, TRect{10, 20, 109, 69});
    EXPECT_EQ(dc.Lines(),
              QStringList({"SaveDC", "StretchDIBits 10 20 100 50 0 0 10 10 24 10 10 0x00CC0020", "RestoreDC 2"}));
}

TEST(IxoBitmap, TopDownImageHasAPositiveSize)
{
    auto bitmap = Loaded(WinBmp(Info(3, -2, 24), {}, QByteArray(24, '\0')));
    ASSERT_EQ(bitmap->BitmapType(), abtWindows);
    EXPECT_EQ(bitmap->Width(), 3);
    EXPECT_EQ(bitmap->Height(), 2);
    TRecordingDC dc;
    // The inclusive rectangle 0..29 by 0..19 is 30 by 20.
    bitmap->StretchDraw(&dc, TRect{0, 0, 29, 19});
    // The whole image as source; the header handed over keeps its top-down sign.
    EXPECT_EQ(dc.Lines().value(1), QStringLiteral("StretchDIBits 0 0 30 20 0 0 3 2 24 3 -2 0x00CC0020"));
}

TEST(IxoBitmap, PixelsReachTheDeviceInTheirColours)
{
    // The OS/2 header and colour triples are handed over in Windows form.
    auto core = Loaded(Hex(Core2x2));
    ASSERT_EQ(core->BitmapType(), abtPresMan);
    EXPECT_TRUE(core->Monochrome());
    TImageDC dc(2, 2);
    // The inclusive rectangle 0..1 covers the device's 2 x 2 pixels one to one.
    core->StretchDraw(&dc, TRect{0, 0, 1, 1});
    EXPECT_EQ(dc.Image().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(dc.Image().pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(dc.Image().pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(dc.Image().pixel(1, 1), qRgb(255, 255, 255));

    // A top-down image keeps its rows in order.
    auto topDown = Loaded(WinBmp(Info(1, -2, 24), {}, Hex("00 00 FF 00 FF 00 00 00"))); // red, blue
    TImageDC dc2(1, 2);
    // The rectangle 0..0 by 0..1 is 1 x 2 device pixels.
    topDown->StretchDraw(&dc2, TRect{0, 0, 0, 1});
    EXPECT_EQ(dc2.Image().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(dc2.Image().pixel(0, 1), qRgb(0, 0, 255));
}

TEST(IxoBitmap, PaletteRules)
{
    // The expected entries hold red, green, blue and flags in that order.
    const std::vector<PALETTEENTRY> system16 = {
        {0, 0, 0, 0},     {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},  {0, 0, 128, 0}, {128, 0, 128, 0},
        {0, 128, 128, 0}, {192, 192, 192, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},    {0, 255, 0, 0}, {255, 255, 0, 0},
        {0, 0, 255, 0},   {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};
    {
        SCOPED_TRACE("16 colours on a palette device: the system palette's ends");
        auto b = Loaded(Bmp4());
        TRecordingDC dc(PaletteDisplay(256));
        EXPECT_EQ(b->Palette(), nullptr); // built by drawing, for its device
        b->StretchDraw(&dc, TRect{0, 0, 9, 9});
        EXPECT_EQ(Entries(*b), system16);
        ASSERT_TRUE(b->Palette());
        // 0x300 is the palette version number that Windows logical palettes carry.
        EXPECT_EQ(b->Palette()->palVersion, 0x300);
    }
    {
        SCOPED_TRACE("16 colours without a device palette: the colour table");
        auto b = Loaded(Bmp4());
        TRecordingDC dc;
        b->StretchDraw(&dc, TRect{0, 0, 9, 9});
        const auto entries = Entries(*b);
        ASSERT_EQ(entries.size(), 16u);
        // Bmp4's entry 0 is red 0, green 0, blue 255, and entry 15 is (240, 120, 15).
        EXPECT_EQ(entries[0], (PALETTEENTRY{0, 0, 255, 0}));
        EXPECT_EQ(entries[15], (PALETTEENTRY{240, 120, 15, 0}));
        // The palette stays for the next drawing, on whatever device.
        TRecordingDC other(PaletteDisplay(256));
        b->StretchDraw(&other, TRect{0, 0, 9, 9});
        EXPECT_EQ(Entries(*b), entries);
        // A new load starts without one.
        TMemoryStream again(Bmp4());
        b->LoadFromStream(&again);
        EXPECT_EQ(b->Palette(), nullptr);
    }
    {
        SCOPED_TRACE("8 bits with 3 colours used: 3 entries");
        BITMAPINFOHEADER h = Info(2, 1, 8);
        h.biClrUsed = 3;
        // Two 8-bit pixel indices padded to 4 bytes. biClrUsed of 3 limits the palette to the
        // table's 3 colours.
        auto b = Loaded(WinBmp(h, Quads({0x102030, 0x405060, 0x708090}), Hex("00 02 00 00")));
        TRecordingDC dc(PaletteDisplay(256));
        b->StretchDraw(&dc, TRect{0, 0, 9, 9});
        EXPECT_EQ(Entries(*b),
                  (std::vector<PALETTEENTRY>{{0x10, 0x20, 0x30, 0}, {0x40, 0x50, 0x60, 0}, {0x70, 0x80, 0x90, 0}}));
    }
    {
        SCOPED_TRACE("2 colours, Windows header: none");
        // The one pixel byte 0x80 sets the single 1-bit pixel to colour 1.
        auto b = Loaded(WinBmp(Info(1, 1, 1), Quads({0, 0xFFFFFF}), Hex("80 00 00 00")));
        ASSERT_EQ(b->BitmapType(), abtWindows);
        EXPECT_TRUE(b->Monochrome());
        TRecordingDC dc(PaletteDisplay(256));
        b->StretchDraw(&dc, TRect{0, 0, 9, 9});
        EXPECT_EQ(b->Palette(), nullptr);
    }
    {
        SCOPED_TRACE("2 colours, OS/2 header: one");
        auto b = Loaded(Hex(Core2x2));
        TRecordingDC dc;
        b->StretchDraw(&dc, TRect{0, 0, 9, 9});
        EXPECT_EQ(Entries(*b), (std::vector<PALETTEENTRY>{{0, 0, 0, 0}, {255, 255, 255, 0}}));
    }
    {
        SCOPED_TRACE("24 bits: none");
        auto b = Loaded(Bmp24At300());
        TRecordingDC dc(PaletteDisplay(256));
        b->StretchDraw(&dc, TRect{0, 0, 9, 9});
        EXPECT_EQ(b->Palette(), nullptr);
    }
}

TEST(IxoBitmap, LoadsFromPositionZeroOnly)
{
    // The file fills the stream: a stream standing past 0 lacks the bytes
    // after the header that its size promises.
    TMemoryStream stream(QByteArray("..") + Hex(Core2x2));
    // The two leading bytes shift the file, so the reader runs out of bytes the header promised.
    // It throws EReadError and is left empty.
    stream.SetPosition(2);
    TIxoBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromStream(&stream), EReadError);
    EXPECT_EQ(bitmap.BitmapType(), abtNone);

    // Nothing for a null stream or one at its end.
    bitmap.LoadFromStream(nullptr);
    EXPECT_EQ(bitmap.BitmapType(), abtNone);
    // At its end the stream has nothing to read, so nothing is loaded.
    TMemoryStream atEnd(Hex(Core2x2));
    atEnd.Seek(0, TSeekOrigin::soEnd);
    bitmap.LoadFromStream(&atEnd);
    EXPECT_EQ(bitmap.BitmapType(), abtNone);
}

// A stream that claims far more bytes than a picture may have.
class THugeStream : public TStream {
public:
    // Serves a fixed 14-byte file header and zeros after it, and counts every byte handed out in
    // Done.
    int64_t Read(void *buffer, int64_t count) override
    {
        const QByteArray head = Hex("42 4D 00 00 00 00 00 00 00 00 36 00 00 00");
        int64_t n = 0;
        for (; n < count; ++n, ++FPos)
            static_cast<char *>(buffer)[n] = FPos < head.size() ? head.at(qsizetype(FPos)) : '\0';
        Done += n;
        return n;
    }
    int64_t Write(const void *, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        // Seeking from the end measures from 2^40, so the stream's size comes out at about a
        // terabyte.
        FPos = origin == TSeekOrigin::soBeginning ? offset
               : origin == TSeekOrigin::soCurrent ? FPos + offset
                                                  : (int64_t(1) << 40) + offset;
        return FPos;
    }
    int64_t Done = 0;

private:
    int64_t FPos = 0;
};

TEST(IxoBitmap, BrokenFilesLeaveItEmpty)
{
    const QByteArray good4 = Bmp4(3, 2);
    // Overwrites value.size() bytes at offset in a copy, making a damaged file from the good 3 x 2
    // one.
    const auto patched = [](QByteArray b, int offset, const QByteArray &value) {
        b.replace(offset, value.size(), value);
        return b;
    };
    // Offsets in the file: info header at 14, biWidth 18, biHeight 22,
    // biBitCount 28, biCompression 30, biSizeImage 34, biClrUsed 46.
    BITMAPINFOHEADER rle = Info(4, 4, 8);
    // With biSizeImage at 100 but only 4 pixel bytes present, the compressed data falls short of
    // its stated size.
    rle.biCompression = 1; // run-length encoded, 100 bytes said, 4 there
    rle.biSizeImage = 100;
    rle.biClrUsed = 2;
    BITMAPINFOHEADER v4 = Info(1, 1, 24);
    // A 108-byte header size, with 68 bytes of filler after the 40, is one the loader refuses. The
    // 124 case patches the same layout's size byte.
    v4.biSize = 108;
    BITMAPINFOHEADER fields = Info(1, 1, 32);
    fields.biCompression = BI_BITFIELDS; // the three masks missing
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"file header cut short", Hex("42 4D 00 00 00 00 00 00 00 00 00 00 00")},
        {"file header only", Hex("42 4D 0E 00 00 00 00 00 00 00 0E 00 00 00")},
        {"not BM", patched(good4, 0, QByteArray("MB"))},
        {"header size cut short", good4.left(16)},
        {"info header cut short", good4.left(40)},
        {"header size 108", WinBmp(v4, QByteArray(68, '\0'), QByteArray(4, '\0'))},
        {"header size 124", patched(WinBmp(v4, QByteArray(84, '\0'), QByteArray(4, '\0')), 14, Hex("7C"))},
        {"header size 0", patched(good4, 14, Hex("00"))},
        {"core header cut short", Hex(Core2x2).left(20)},
        {"core colour table cut short", Hex(Core2x2).left(30)},
        {"colour table cut short", good4.left(14 + 40 + 60)},
        {"more colours than the bytes hold", patched(good4, 46, Hex("FF 00 00 00"))},
        {"a colour count beyond 16 bits", patched(good4, 46, Hex("00 00 01 00"))},
        {"a colour count of 2^32 - 1", patched(good4, 46, Hex("FF FF FF FF"))},
        {"bit-field masks missing", WinBmp(fields, {}, QByteArray(4, '\0'))},
        {"pixels one byte short", good4.left(good4.size() - 1)},
        {"width 0", patched(good4, 18, Hex("00 00 00 00"))},
        {"negative width", patched(good4, 18, Hex("FD FF FF FF"))},
        {"height 0", patched(good4, 22, Hex("00 00 00 00"))},
        {"height -2^31", patched(good4, 22, Hex("00 00 00 80"))},
        {"width above the cap", patched(good4, 18, Hex("01 40 00 00"))},           // 16385
        {"a wide header over few pixels", patched(good4, 18, Hex("00 40 00 00"))}, // 16384 x 2
        {"0 bits per pixel", patched(good4, 28, Hex("00 00"))},
        {"7 bits per pixel", patched(good4, 28, Hex("07 00"))},
        {"compressed pixels cut short", WinBmp(rle, Quads({0, 0xFFFFFF}), QByteArray(4, '\0'))},
        {"compressed without a size",
         patched(WinBmp(rle, Quads({0, 0xFFFFFF}), QByteArray(4, '\0')), 34, Hex("00 00 00 00"))},
    };
    // One object is reloaded for every case, so a bad load must also clear what the previous good
    // load left.
    TIxoBitmap reused;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same object after a good load: a bad one empties it.
        TMemoryStream good(good4);
        reused.LoadFromStream(&good);
        ASSERT_EQ(reused.BitmapType(), abtWindows);
        TMemoryStream stream(c.bytes);
        reused.LoadFromStream(&stream);
        EXPECT_EQ(reused.BitmapType(), abtNone);
        EXPECT_EQ(reused.Width(), 0);
        EXPECT_EQ(reused.Height(), 0);
        TRecordingDC dc;
        // An empty bitmap draws nothing, not even the SaveDC pair.
        reused.Draw(&dc, 0, 0);
        reused.StretchDraw(&dc, TRect{0, 0, 9, 9});
        EXPECT_TRUE(dc.Lines().isEmpty()) << dc.Text().toStdString();
        EXPECT_EQ(reused.Palette(), nullptr);
    }

    THugeStream huge;
    TIxoBitmap bitmap;
    bitmap.LoadFromStream(&huge);
    EXPECT_EQ(bitmap.BitmapType(), abtNone);
    EXPECT_EQ(huge.Done, 14); // the size was judged before anything past the file header was read
}

TEST(IxoBitmap, LimitsThatStillLoad)
{
    // Exactly as many bytes as the header needs, a colour table with more
    // colours than the bits can index, a gap-free compressed image.
    BITMAPINFOHEADER many = Info(1, 1, 1);
    // Three table entries for a depth that can index only two still load.
    many.biClrUsed = 3;
    BITMAPINFOHEADER rle = Info(4, 4, 8);
    rle.biCompression = 1;
    // A size that matches the 4 pixel bytes present lets the compressed image load.
    rle.biSizeImage = 4;
    rle.biClrUsed = 2;
    BITMAPINFOHEADER masks = Info(1, 1, 32);
    masks.biCompression = BI_BITFIELDS;
    struct Case {
        const char *name;
        QByteArray bytes;
        int32_t width, height;
    } cases[] = {
        {"4 bits", Bmp4(3, 2), 3, 2},
        {"three colours for one bit", WinBmp(many, Quads({0, 1, 2}), QByteArray(4, '\0')), 1, 1},
        {"compressed with its size", WinBmp(rle, Quads({0, 0xFFFFFF}), QByteArray(4, '\0')), 4, 4},
        {"bit-field masks", WinBmp(masks, Quads({0xFF0000, 0xFF00, 0xFF}), QByteArray(4, '\0')), 1, 1},
        {"16384 x 1", WinBmp(Info(16384, 1, 1), Quads({0, 0xFFFFFF}), QByteArray(2048, '\0')), 16384, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto b = Loaded(c.bytes);
        EXPECT_EQ(b->BitmapType(), abtWindows);
        EXPECT_EQ(b->Width(), c.width);
        EXPECT_EQ(b->Height(), c.height);
    }
}

} // namespace
