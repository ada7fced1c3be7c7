// The picture classes against the hand-made fixtures of tests/data/pictures
// (make_fixtures.py there documents their bytes).
#include "framework/gdi/PainterDC.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/pictures/Bitmap.h"
#include "framework/graphics/pictures/Icon.h"
#include "framework/graphics/pictures/Metafile.h"
#include "framework/graphics/pictures/Picture.h"
#include "framework/graphics/pictures/RasterImages.h"
#include "framework/rtl/Streams.h"
#include "tests/common/TestUtil.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <typeinfo>

using namespace ixo;
using ixo::test::DataDir;

namespace {

// Reads a fixture whole. A file that won't open records a test failure, and the function still
// returns whatever readAll gives, so the calling test goes on.
QByteArray Fixture(const char *name)
{
    QFile f(DataDir() + QStringLiteral("/pictures/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << name;
    return f.readAll();
}

using TFactory = std::function<std::unique_ptr<TGraphic>()>;
// Wraps a graphic class as a factory, so each case and each retry gets a fresh, empty graphic.
template <class T> TFactory Make()
{
    return [] { return std::make_unique<T>(); };
}

struct TPixel {
    int X, Y;
    QRgb Rgb;
};

// One fixture: its file, a factory for the class expected to read it, the size it must report, and
// pixels that ToImage must show.
struct TFixtureCase {
    const char *File;
    TFactory New;
    int32_t Width, Height;
    std::vector<TPixel> Pixels; // checked on ToImage, each channel within 8
};

const QRgb Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255), White = qRgb(255, 255, 255),
           Black = qRgb(0, 0, 0), Grey = qRgb(128, 128, 128);
// The 3 x 2 layout most fixtures share: red, green and blue across the top row, and white, black
// and grey below.
const std::vector<TPixel> Standard = {{0, 0, Red},   {1, 0, Green}, {2, 0, Blue},
                                      {0, 1, White}, {1, 1, Black}, {2, 1, Grey}};

// The 1-bit bitmap lists only black and white pixels, the GIF four of the six, and the JPEG two
// grey corners. The metafiles list no pixels, so only their size, bytes and drawing are checked.
// FactoryFor and the truncation test also read this list.
std::vector<TFixtureCase> Fixtures()
{
    return {
        {"bmp1.bmp", Make<TBitmap>(), 3, 2, {{0, 0, Black}, {1, 0, White}, {2, 0, Black}, {0, 1, White}}},
        {"bmp4.bmp", Make<TBitmap>(), 3, 2, Standard},
        {"bmp8_topdown.bmp", Make<TBitmap>(), 3, 2, Standard},
        {"bmp16.bmp", Make<TBitmap>(), 3, 2, Standard},
        {"bmp16_565.bmp", Make<TBitmap>(), 3, 2, Standard},
        {"bmp24.bmp", Make<TBitmap>(), 3, 2, Standard},
        {"bmp32.bmp", Make<TBitmap>(), 3, 2, Standard},
        {"bmp_core8.bmp", Make<TBitmap>(), 3, 2, Standard},
        {"bmp_v4_24.bmp", Make<TBitmap>(), 3, 2, Standard},
        {"bmp_v5_32_topdown.bmp", Make<TBitmap>(), 3, 2, Standard},
        {"icon.ico", Make<TIcon>(), 3, 2, Standard},
        {"icon_png.ico", Make<TIcon>(), 3, 2, Standard},
        {"image.png", Make<TPngImage>(), 3, 2, Standard},
        {"image.gif", Make<TGIFImage>(), 3, 2, {{0, 0, Red}, {1, 0, Green}, {2, 0, Blue}, {2, 1, White}}},
        {"image.jpg", Make<TJPEGImage>(), 8, 8, {{0, 0, Grey}, {7, 7, Grey}}},
        {"drawing.emf", Make<TMetafile>(), 76, 38, {}},
        {"drawing.wmf", Make<TMetafile>(), 96, 48, {}},
    };
}

// Compares red, green and blue, each within 8, and ignores alpha. This leaves room for lossy
// formats and for scaling.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

} // namespace

TEST(Pictures, EveryFixtureLoadsWithItsSizeAndPixelsAndSavesItsBytesBack)
{
    for (const TFixtureCase &c : Fixtures()) {
        SCOPED_TRACE(c.File);
        const QByteArray bytes = Fixture(c.File);
        // Behind other data and followed by more: read from the position, left after the picture.
        TMemoryStream stream(QByteArray("xyz") + bytes + QByteArray("trailing"));
        stream.SetPosition(3);
        std::unique_ptr<TGraphic> g = c.New();
        // A failed load is reported and that fixture is skipped, so one bad format doesn't hide
        // the results for the others.
        try {
            g->LoadFromStream(stream);
        } catch (const Exception &e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_FALSE(g->Empty());
        EXPECT_EQ(g->Width(), c.Width);
        EXPECT_EQ(g->Height(), c.Height);
        EXPECT_EQ(stream.Position(), 3 + bytes.size());
        // Saving must give back exactly the loaded bytes, not a re-encoding.
        EXPECT_EQ(g->SaveToBytes(), bytes);
        const QImage img = g->ToImage();
        ASSERT_FALSE(img.isNull());
        for (const TPixel &p : c.Pixels)
            EXPECT_TRUE(Near(img.pixel(p.X, p.Y), p.Rgb))
                << "pixel " << p.X << "," << p.Y << " is " << std::hex << img.pixel(p.X, p.Y);
        // Drawn stretched on the recording device context and on an image.
        const bool metafile = dynamic_cast<TMetafile *>(g.get()) != nullptr;
        // A raster graphic must reach the recording device context as a single DrawImage of the
        // target rectangle plus its own width and height. Metafiles play their records instead, so
        // that line isn't checked for them.
        TRecordingDC rec;
        g->Draw(&rec, Rect(10, 10, 70, 50));
        if (!metafile) {
            EXPECT_EQ(rec.Lines(),
                      QStringList(QStringLiteral("DrawImage 10 10 70 50 %1 %2").arg(c.Width).arg(c.Height)));
        }
        // On an 80 x 60 image the target starts at 10,10, so pixel 11,11 shows the picture's
        // top-left pixel; this is checked only when the first listed pixel is 0,0. Pixel 5,5 lies
        // outside the target and must stay white.
        TImageDC onImage(80, 60);
        g->Draw(&onImage, Rect(10, 10, 70, 50));
        if (!c.Pixels.empty() && c.Pixels[0].X == 0 && c.Pixels[0].Y == 0) {
            EXPECT_TRUE(Near(onImage.Image().pixel(11, 11), c.Pixels[0].Rgb));
        }
        EXPECT_TRUE(Near(onImage.Image().pixel(5, 5), White));
        // What a graphic saves, a graphic of its class reads back.
        std::unique_ptr<TGraphic> again = c.New();
        // Bytes saved by one graphic and loaded by another of the same class must save back
        // unchanged.
        TMemoryStream saved(g->SaveToBytes());
        again->LoadFromStream(saved);
        EXPECT_EQ(again->SaveToBytes(), bytes);
        // A picture recognises it by its content.
        TPicture picture;
        // TPicture gets no hint of the class. From the bytes alone it must pick the same dynamic
        // type as the fixture's factory, and it must save the bytes back unchanged.
        TMemoryStream plain(bytes);
        picture.LoadFromStream(plain);
        ASSERT_NE(picture.Graphic(), nullptr);
        EXPECT_EQ(typeid(*picture.Graphic()), typeid(*g));
        TMemoryStream out;
        picture.SaveToStream(out);
        EXPECT_EQ(out.Data(), bytes);
    }
}

// The icon fixture holds two images. ToImage shows one of them with per-pixel alpha: 255 at 0,0,
// 128 at 1,1 and 0 at 2,1.
TEST(Pictures, IconShowsItsLargestImageWithTransparency)
{
    TIcon icon;
    TMemoryStream s(Fixture("icon.ico"));
    icon.LoadFromStream(s);
    EXPECT_EQ(icon.ImageCount(), 2);
    const QImage img = icon.ToImage();
    EXPECT_EQ(qAlpha(img.pixel(1, 1)), 128);
    EXPECT_EQ(qAlpha(img.pixel(2, 1)), 0);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 255);
}

// A cursor file makes TIcon raise EInvalidGraphic and stay empty. TPicture refuses it with its
// message for unknown formats and keeps no graphic.
TEST(Pictures, CursorIsNotAnIcon)
{
    const QByteArray cursor = Fixture("cursor.cur");
    TIcon icon;
    TMemoryStream s(cursor);
    EXPECT_THROW(icon.LoadFromStream(s), EInvalidGraphic);
    EXPECT_TRUE(icon.Empty());
    TPicture picture;
    TMemoryStream s2(cursor);
    try {
        picture.LoadFromStream(s2);
        ADD_FAILURE() << "a cursor loaded";
    } catch (const EInvalidGraphic &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown picture format"));
    }
    EXPECT_EQ(picture.Graphic(), nullptr);
}

// MMWidth and MMHeight are in hundredths of a millimetre. The WMF's 1000 units at 1000 per inch
// make one inch, which is 25.4 mm and gives 2540; a height of half an inch gives 1270.
TEST(Pictures, MetafileSizes)
{
    TMetafile emf, wmf;
    emf.LoadFromFile(DataDir() + QStringLiteral("/pictures/drawing.emf"));
    wmf.LoadFromFile(DataDir() + QStringLiteral("/pictures/drawing.wmf"));
    EXPECT_TRUE(emf.Enhanced());
    EXPECT_EQ(emf.MMWidth(), 2000);
    EXPECT_EQ(emf.MMHeight(), 1000);
    EXPECT_FALSE(wmf.Enhanced());
    EXPECT_EQ(wmf.MMWidth(), 2540); // 1000 units at 1000 per inch
    EXPECT_EQ(wmf.MMHeight(), 1270);
}

// Both fixtures draw the same picture: a 100 x 50 window shown in a 400 x 200 rectangle.
TEST(Pictures, EnhancedMetafilePlaysOnTheRecordingDeviceContext)
{
    // The recorded lines map the 100 x 50 window onto 400 x 200, a factor of 4. Playback is
    // wrapped in SaveDC and RestoreDC 1, and a record it doesn't play is counted rather than
    // recorded.
    TMetafile emf;
    emf.LoadFromFile(DataDir() + QStringLiteral("/pictures/drawing.emf"));
    TRecordingDC dc;
    emf.Draw(&dc, Rect(0, 0, 400, 200));
    EXPECT_EQ(dc.Text().toStdString(),
              std::string("SaveDC\n"
                          "SelectObject stock 7\n"
                          "SelectObject stock 0\n"
                          "SelectObject stock 13\n"
                          "SetTextColor 0x00000000\n"
                          "SetBkColor 0x00FFFFFF\n"
                          "SetBkMode 2\n"
                          "SetTextAlign 0\n"
                          "SetROP2 13\n"
                          "SelectObject pen 0 8 0x000000FF\n"
                          "SelectObject brush 0 0x0000FF00 0\n"
                          "Rectangle 20 20 180 100\n"
                          "Ellipse 200 20 380 180\n"
                          "MoveToEx 0 0\n"
                          "LineTo 400 200\n"
                          "Polyline 3 0 196 200 0 396 196\n"
                          "SelectObject font -40 0 0 0 400 0 0 0 0 0 0 0 0 \"Arial\"\n"
                          "ExtTextOutW 40 120 0 none \"Hi\" dx 20 20\n"
                          "DrawImage 240 120 320 160 2 1\n"
                          "Polyline 17 0 0 4 18 17 33 37 46 62 56 93 64 127 70 163 74 200 75 237 74 "
                          "273 70 307 64 338 56 363 46 383 33 396 18 400 0\n"
                          "RestoreDC 1\n"));
    EXPECT_EQ(emf.SkippedRecords(), 1); // the path
}

TEST(Pictures, PlaceableWindowsMetafilePlaysOnTheRecordingDeviceContext)
{
    // The placeable WMF first clips to the target rectangle and then draws the same shapes as the
    // EMF, with its own text records.
    TMetafile wmf;
    wmf.LoadFromFile(DataDir() + QStringLiteral("/pictures/drawing.wmf"));
    TRecordingDC dc;
    wmf.Draw(&dc, Rect(0, 0, 400, 200));
    EXPECT_EQ(dc.Text().toStdString(), std::string("SaveDC\n"
                                                   "IntersectClipRect 0 0 400 200\n"
                                                   "SelectObject pen 0 8 0x000000FF\n"
                                                   "SelectObject brush 0 0x0000FF00 0\n"
                                                   "Rectangle 20 20 180 100\n"
                                                   "Ellipse 200 20 380 180\n"
                                                   "MoveToEx 0 0\n"
                                                   "LineTo 400 200\n"
                                                   "Polygon 3 0 196 200 0 396 196\n"
                                                   "SelectObject font -40 0 0 0 400 0 0 0 0 0 0 0 0 \"Arial\"\n"
                                                   "TextOutW 40 120 \"Hi\"\n"
                                                   "ExtTextOutW 40 160 0 none \"abc\" dx 16 16 16\n"
                                                   "DrawImage 240 120 320 160 2 1\n"
                                                   "RestoreDC 1\n"));
    EXPECT_EQ(wmf.SkippedRecords(), 1); // SETRELABS
}

TEST(Pictures, DrawOnAnImage)
{
    // The EMF's embedded 2 x 1 bitmap is stretched over 240 to 320 across and 120 to 160 down. So
    // 250,140 falls in its left pixel and 300,140 in its right one.
    TImageDC dc(400, 200);
    TMetafile emf;
    emf.LoadFromFile(DataDir() + QStringLiteral("/pictures/drawing.emf"));
    emf.Draw(&dc, Rect(0, 0, 400, 200));
    const QImage &img = dc.Image();
    EXPECT_TRUE(Near(img.pixel(100, 80), Green)); // inside the rectangle
    EXPECT_TRUE(Near(img.pixel(250, 140), Blue)); // the stretched bitmap's left pixel
    EXPECT_TRUE(Near(img.pixel(300, 140), Red));
    EXPECT_TRUE(Near(img.pixel(390, 10), White));

    TImageDC small(30, 20);
    TBitmap bmp;
    bmp.LoadFromFile(DataDir() + QStringLiteral("/pictures/bmp24.bmp"));
    // Stretching the 3 x 2 bitmap to 30 x 20 gives each source pixel a 10 x 10 block. Pixel 5,5
    // lies in source pixel 0,0, 15,5 in 1,0, and 25,15 in 2,1.
    bmp.Draw(&small, Rect(0, 0, 30, 20));
    EXPECT_TRUE(Near(small.Image().pixel(5, 5), Red));
    EXPECT_TRUE(Near(small.Image().pixel(15, 5), Green));
    EXPECT_TRUE(Near(small.Image().pixel(25, 15), Grey));
}

TEST(Pictures, CanvasDrawsAGraphicThroughItsDeviceContext)
{
    TBitmap bmp;
    bmp.LoadFromFile(DataDir() + QStringLiteral("/pictures/bmp24.bmp"));
    TRecordingDC dc;
    TCanvas canvas(&dc);
    // Draw at 10,20 uses the graphic's own 3 x 2 size, giving 10 20 13 22, while StretchDraw uses
    // the rectangle given. The empty bitmap draws nothing, so only two DrawImage lines appear.
    canvas.Draw(10, 20, &bmp);
    canvas.StretchDraw(Rect(0, 0, 30, 40), &bmp);
    TBitmap empty;
    canvas.Draw(0, 0, &empty);
    EXPECT_EQ(dc.Lines().filter(QStringLiteral("DrawImage")),
              QStringList({QStringLiteral("DrawImage 10 20 13 22 3 2"), QStringLiteral("DrawImage 0 0 30 40 3 2")}));
}

TEST(Pictures, AssignCopiesTheSavedBytes)
{
    TBitmap a, b;
    a.LoadFromFile(DataDir() + QStringLiteral("/pictures/bmp4.bmp"));
    b.Assign(&a);
    EXPECT_EQ(b.SaveToBytes(), a.SaveToBytes());
    TPngImage png;
    // Assign between different graphic classes raises EConvertError instead of converting.
    // Assign(nullptr) empties the graphic.
    EXPECT_THROW(png.Assign(&a), EConvertError);
    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());

    TPicture picture;
    picture.Assign(&a);
    EXPECT_EQ(picture.Graphic()->SaveToBytes(), a.SaveToBytes());
    TPicture other;
    other.Assign(&picture);
    EXPECT_EQ(other.Width(), 3);
    TBitmap empty;
    // SetGraphic with an empty bitmap still leaves a graphic in the picture, and the picture then
    // reports itself empty.
    other.SetGraphic(&empty);
    ASSERT_NE(other.Graphic(), nullptr);
    EXPECT_TRUE(other.Empty());
}

TEST(Pictures, BitmapFromAnImageSavesA24BitFile)
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, Red);
    img.setPixel(2, 1, Blue);
    TBitmap bmp;
    bmp.SetImage(img);
    const QByteArray saved = bmp.SaveToBytes();
    // A 24-bit file: 54 header bytes, then each row of 3 pixels takes 9 bytes padded to 12, for 2
    // rows.
    EXPECT_EQ(saved.size(), 54 + 2 * 12);
    TBitmap again;
    TMemoryStream s(saved);
    again.LoadFromStream(s);
    EXPECT_EQ(again.ToImage().pixel(0, 0), Red);
    EXPECT_EQ(again.ToImage().pixel(2, 1), Blue);
}

// --- bad pictures ------------------------------------------------------------

namespace {

// The bitwise CRC-32 that PNG chunks carry. It is used to reseal a patched chunk, so that only the
// intended fault is seen.
uint32_t Crc32(const QByteArray &b)
{
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : b) {
        c ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// Writes the low size bytes of v, little-endian, starting at at. The array must already be long
// enough, because operator[] does not grow it.
void PutLE(QByteArray &b, int at, uint32_t v, int size)
{
    for (int i = 0; i < size; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
// Writes 4 bytes big-endian, the byte order of PNG fields.
void PutBE(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * (3 - i))) & 0xFF);
}
// The placeable WMF checksum is the XOR of the first ten little-endian 16-bit words, stored in the
// word at offset 20. If a field before it is patched without recomputing this, the checksum check
// fires instead of the one under test.
void FixPlaceableChecksum(QByteArray &b)
{
    uint16_t sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= uint16_t(uint8_t(b[i]) | (uint8_t(b[i + 1]) << 8));
    PutLE(b, 20, sum, 2);
}

// One fault: why it should be refused, the fixture it starts from, and the edit that breaks it.
struct TBadCase {
    const char *Why;
    const char *File;
    std::function<void(QByteArray &)> Corrupt;
};

std::vector<TBadCase> BadCases()
{
    // le(at, v, size) makes an edit that writes v little-endian at at, using 4 bytes unless size
    // is given.
    const auto le = [](int at, uint32_t v, int size = 4) { return [=](QByteArray &b) { PutLE(b, at, v, size); }; };
    // An edit that changes a checked field also redoes that field's checksum. For example, the PNG
    // width is resealed with a CRC over bytes 12 to 28 (the chunk type and its 13 data bytes),
    // written at 29. That way the named check is the one that fails.
    return {
        {"bitmap wider than the cap", "bmp24.bmp", le(18, 100000)},
        {"bitmap of 16384 x 16384 pixels", "bmp24.bmp",
         [](QByteArray &b) { PutLE(b, 18, 16384, 4), PutLE(b, 22, 16384, 4); }},
        {"bitmap height 0", "bmp24.bmp", le(22, 0)},
        {"bitmap height INT_MIN", "bmp24.bmp", le(22, 0x80000000u)},
        {"bitmap 7 bits per pixel", "bmp24.bmp", le(28, 7, 2)},
        {"bitmap with 2 planes", "bmp24.bmp", le(26, 2, 2)},
        {"bitmap run-length compressed", "bmp8_topdown.bmp", le(30, 1)},
        {"bitmap header of 64 bytes", "bmp24.bmp", le(14, 64)},
        {"bitmap pixel offset past the end", "bmp24.bmp", le(10, 1000)},
        {"bitmap pixel offset inside the header", "bmp24.bmp", le(10, 20)},
        {"bitmap with 1000 colours", "bmp8_topdown.bmp", le(46, 1000)},
        {"bitmap bit fields with 24 bits", "bmp24.bmp", le(30, 3)},
        {"bitmap without BM", "bmp24.bmp", le(0, 0x4D43, 2)},
        {"icon without images", "icon.ico", le(4, 0, 2)},
        {"icon with 300 images", "icon.ico", le(4, 300, 2)},
        {"icon image past the end", "icon.ico", le(6 + 16 + 12, 10000)},
        {"icon image inside the directory", "icon.ico", le(6 + 12, 4)},
        {"icon image of 0 bytes", "icon.ico", le(6 + 8, 0)},
        {"icon directory type 3", "icon.ico", le(2, 3, 2)},
        {"icon image with a bad header", "icon.ico", le(38 + 40 * 0 + 62 + 0, 7)},
        {"emf longer than its stream", "drawing.emf", le(48, 100000)},
        {"emf shorter than its header", "drawing.emf", le(48, 40)},
        {"emf header of 20 bytes", "drawing.emf", le(4, 20)},
        {"emf record of 0 bytes", "drawing.emf", le(112, 0)},
        {"emf record of 6 bytes", "drawing.emf", le(112, 6)},
        {"emf record past the end", "drawing.emf", le(112, 0x7FFFFFF0)},
        {"emf without an object table", "drawing.emf", le(56, 0, 2)},
        {"emf with an empty frame", "drawing.emf", le(32, 0)},
        {"emf without its end record", "drawing.emf", [](QByteArray &b) { PutLE(b, b.size() - 20, 70, 4); }},
        {"wmf with a wrong checksum", "drawing.wmf", le(20, 0, 2)},
        {"wmf with 0 units per inch", "drawing.wmf",
         [](QByteArray &b) { PutLE(b, 14, 0, 2), FixPlaceableChecksum(b); }},
        {"wmf with an empty box", "drawing.wmf", [](QByteArray &b) { PutLE(b, 10, 0, 2), FixPlaceableChecksum(b); }},
        {"wmf header of 10 words", "drawing.wmf", le(24, 10, 2)},
        {"wmf type 3", "drawing.wmf", le(22, 3, 2)},
        {"wmf longer than its stream", "drawing.wmf", le(28, 100000)},
        {"wmf record of 0 words", "drawing.wmf", le(40, 0)},
        {"wmf record past the end", "drawing.wmf", le(40, 0x7FFFFFFF)},
        {"wmf without its end record", "drawing.wmf", [](QByteArray &b) { PutLE(b, b.size() - 2, 0x0105, 2); }},
        {"png chunk with a wrong CRC", "image.png", [](QByteArray &b) { b[40] = char(b[40] ^ 0x55); }},
        {"png wider than the cap", "image.png",
         [](QByteArray &b) { PutBE(b, 16, 100000), PutBE(b, 29, Crc32(b.mid(12, 17))); }},
        {"png without its header chunk", "image.png", [](QByteArray &b) { b[12] = 'J'; }},
        {"png with broken pixel data", "image.png",
         [](QByteArray &b) {
             // Offset 33 is the end of the 8-byte signature and the 25-byte header chunk. Eight
             // more bytes skip the next chunk's length and type, landing on its first data byte.
             const int at = 33 + 8;
             b[at] = char(b[at] ^ 0xFF);
             // That chunk's CRC is redone over its type and data, from 37 up to the CRC before the
             // closing 12 bytes. The damage is then found only when the data is decoded.
             PutBE(b, b.size() - 12 - 4, Crc32(b.mid(37, b.size() - 12 - 4 - 37)));
         }},
        {"gif of 0 x 0 pixels", "image.gif", [](QByteArray &b) { PutLE(b, 6, 0, 2), PutLE(b, 8, 0, 2); }},
        {"gif image wider than the cap", "image.gif", le(13 + 12 + 5, 20000, 2)},
        {"gif with an unknown block", "image.gif", [](QByteArray &b) { b[25] = 'X'; }},
        {"gif without images", "image.gif", [](QByteArray &b) { b = b.left(25) + ";"; }},
        {"jpeg of height 0", "image.jpg", [](QByteArray &b) { b[2 + 69 + 5] = 0, b[2 + 69 + 6] = 0; }},
        {"jpeg segment of length 1", "image.jpg", [](QByteArray &b) { b[4] = 0, b[5] = 1; }},
        {"jpeg without a frame", "image.jpg", [](QByteArray &b) { b[2 + 69 + 1] = char(0xE1); }},
        {"jpeg with a broken Huffman table", "image.jpg", [](QByteArray &b) { b[2 + 69 + 13 + 5] = char(0xFF); }},
    };
}

// Finds the class that reads a fixture; a file not listed in Fixtures falls back to TBitmap.
TFactory FactoryFor(const char *file)
{
    for (const TFixtureCase &c : Fixtures())
        if (qstrcmp(c.File, file) == 0) return c.New;
    return Make<TBitmap>();
}

// A refused load must raise EInvalidGraphic and leave the stream at 0. The graphic must be left
// empty, with nothing to save. TPicture, which chooses the class itself, must raise too and keep
// no graphic.
void ExpectRaisesAndEmpty(const TFactory &make, const QByteArray &bytes)
{
    std::unique_ptr<TGraphic> g = make();
    TMemoryStream s(bytes);
    EXPECT_THROW(g->LoadFromStream(s), EInvalidGraphic);
    EXPECT_EQ(s.Position(), 0); // the next reader starts where this one did
    EXPECT_TRUE(g->Empty());
    EXPECT_TRUE(g->SaveToBytes().isEmpty());
    TPicture picture;
    TMemoryStream s2(bytes);
    EXPECT_THROW(picture.LoadFromStream(s2), EInvalidGraphic);
    EXPECT_EQ(picture.Graphic(), nullptr);
}

} // namespace

TEST(Pictures, CorruptedFilesRaiseAndLeaveTheGraphicEmpty)
{
    for (const TBadCase &c : BadCases()) {
        SCOPED_TRACE(c.Why);
        QByteArray bytes = Fixture(c.File);
        c.Corrupt(bytes);
        // Each case patches a fresh copy of its fixture, so edits never pile up.
        ExpectRaisesAndEmpty(FactoryFor(c.File), bytes);
    }
}

TEST(Pictures, EveryTruncationRaisesAndLeavesTheGraphicEmpty)
{
    for (const TFixtureCase &c : Fixtures()) {
        const QByteArray bytes = Fixture(c.File);
        // Every prefix must be refused, from the empty one up to one byte short. n starts at 0 and
        // stops before the full size, which the first test loads.
        for (int n = 0; n < bytes.size(); ++n) {
            SCOPED_TRACE(QStringLiteral("%1 cut to %2 bytes").arg(QLatin1String(c.File)).arg(n).toStdString());
            ExpectRaisesAndEmpty(c.New, bytes.left(n));
        }
    }
}

TEST(Pictures, ALoadThatFailsEmptiesAGraphicLoadedBefore)
{
    TBitmap bmp;
    bmp.LoadFromFile(DataDir() + QStringLiteral("/pictures/bmp24.bmp"));
    // Two bytes are a bitmap's start but no header. The bitmap loaded earlier must not survive the
    // failed load.
    TMemoryStream bad(QByteArray("BM"));
    EXPECT_THROW(bmp.LoadFromStream(bad), EInvalidGraphic);
    EXPECT_TRUE(bmp.Empty());
}

TEST(Pictures, BadRecordContentsAreSkippedWhenPlaying)
{
    // A polyline whose point count runs past its record, a selection of an
    // object that does not exist and a restore without a save.
    QByteArray emf = Fixture("drawing.emf");
    const int polyline = emf.indexOf(QByteArray("\x57\x00\x00\x00", 4));
    ASSERT_GT(polyline, 0);
    // Sets the polyline's point count far beyond its record. The file still loads, and only
    // playing it reaches the bad count.
    PutLE(emf, polyline + 24, 0x7FFFFFFF, 4);
    TMetafile mf;
    TMemoryStream s(emf);
    mf.LoadFromStream(s);
    TRecordingDC dc;
    mf.Draw(&dc, Rect(0, 0, 400, 200));
    // Two records are skipped: the path, which is skipped in the unpatched file too, and the
    // polyline. Playing goes on past it and still ends with the restore.
    EXPECT_EQ(mf.SkippedRecords(), 2);
    EXPECT_TRUE(dc.Lines().filter(QStringLiteral("Polyline 3 ")).isEmpty());
    EXPECT_EQ(dc.Lines().last(), QStringLiteral("RestoreDC 1"));
}

TEST(Pictures, ExtremeRecordValuesAreBoundedBeforeTheDeviceContext)
{
    QByteArray emf = Fixture("drawing.emf");
    // Each search finds a record by its first eight bytes, type then size, and the writes below
    // put 32-bit extremes into its fields.
    const int font = emf.indexOf(QByteArray("\x52\x00\x00\x00\x4C\x01\x00\x00", 8));
    const int pen = emf.indexOf(QByteArray("\x26\x00\x00\x00\x1C\x00\x00\x00", 8));
    const int rect = emf.indexOf(QByteArray("\x2B\x00\x00\x00\x18\x00\x00\x00", 8));
    ASSERT_TRUE(font > 0 && pen > 0 && rect > 0);
    PutLE(emf, font + 12, 0x80000000u, 4); // height
    PutLE(emf, font + 20, 0x80000000u, 4); // escapement
    PutLE(emf, font + 28, 5000, 4);        // weight
    PutLE(emf, pen + 16, 0x7FFFFFFF, 4);   // width
    PutLE(emf, rect + 8, 0x80000000u, 4);  // left
    PutLE(emf, rect + 16, 0x7FFFFFFF, 4);  // right
    TMetafile mf;
    TMemoryStream s(emf);
    mf.LoadFromStream(s);
    TRecordingDC rec;
    mf.Draw(&rec, Rect(0, 0, 400, 200));
    // The values reach the device context clamped: pen width 32767, rectangle edges at plus and
    // minus 134217728, font height at MaxFontPixels, and weight 1000.
    EXPECT_TRUE(rec.Lines().contains(QStringLiteral("SelectObject pen 0 32767 0x000000FF")));
    EXPECT_TRUE(rec.Lines().contains(QStringLiteral("Rectangle -134217728 20 134217728 100")));
    EXPECT_TRUE(rec.Lines().contains(
        QStringLiteral("SelectObject font -%1 0 -848 0 1000 0 0 0 0 0 0 0 0 \"Arial\"").arg(MaxFontPixels)));
    TImageDC image(400, 200);
    // No expectation follows. The same clamped records are played on an image device context, and
    // the test passes if drawing returns.
    mf.Draw(&image, Rect(0, 0, 400, 200));
}

// Objects of a Windows metafile take the lowest free number of the table its
// header declares, whatever its size: a header that declares the largest
// table draws the same as one that declares just enough.
TEST(Pictures, WindowsMetafileObjectsTakeTheLowestFreeNumber)
{
    // A placeable WMF built by hand: a 22-byte header with its key, a 1000 x 500 box at 1000 units
    // per inch, and a checksum over it.
    QByteArray wmf(22, '\0');
    PutLE(wmf, 0, 0x9AC6CDD7u, 4);
    PutLE(wmf, 10, 1000, 2), PutLE(wmf, 12, 500, 2), PutLE(wmf, 14, 1000, 2);
    FixPlaceableChecksum(wmf);
    // Appends one record: its size in 16-bit words (3 for the size and function, plus one per
    // parameter), then the function, then the parameters.
    const auto record = [&wmf](uint16_t function, std::initializer_list<uint16_t> words) {
        const int at = wmf.size();
        wmf.resize(at + 6 + 2 * int(words.size()));
        PutLE(wmf, at, uint32_t(3 + words.size()), 4);
        PutLE(wmf, at + 4, function, 2);
        int i = at + 6;
        for (uint16_t w : words)
            PutLE(wmf, i, w, 2), i += 2;
    };
    const auto pen = [&](uint16_t width) { record(0x02FA, {0, width, 0, 0xFF, 0}); };
    // The 18-byte standard header follows. Its object count at header + 10 is the largest
    // possible, 0xFFFF. Its size in words is filled in once all records are added.
    const int header = wmf.size();
    wmf.resize(header + 18);
    PutLE(wmf, header, 1, 2), PutLE(wmf, header + 2, 9, 2), PutLE(wmf, header + 4, 0x300, 2);
    PutLE(wmf, header + 10, 0xFFFF, 2); // objects
    pen(1), pen(2), pen(3);             // 0, 1, 2
    record(0x01F0, {1});
    record(0x02FC, {0, 0xFF00, 0, 0}); // a brush takes 1
    record(0x01F0, {0});
    pen(4); // takes 0
    // Selects numbers 0, 1, 2, 3 and 60000. The first three give pen 4, the brush and pen 3; the
    // last two name nothing and are skipped.
    for (uint16_t i : {0, 1, 2, 3, 60000})
        record(0x012D, {i});
    // A three-word record with function 0 ends the metafile.
    record(0, {});
    // The size of everything from the standard header on, in words. It is written last because it
    // depends on every record.
    PutLE(wmf, header + 6, uint32_t(wmf.size() - header) / 2, 4);

    TMetafile mf;
    TMemoryStream s(wmf);
    mf.LoadFromStream(s);
    TRecordingDC dc;
    mf.Draw(&dc, Rect(0, 0, 1000, 500));
    EXPECT_EQ(dc.Lines().filter(QStringLiteral("SelectObject")),
              QStringList({QStringLiteral("SelectObject pen 0 4 0x000000FF"),
                           QStringLiteral("SelectObject brush 0 0x0000FF00 0"),
                           QStringLiteral("SelectObject pen 0 3 0x000000FF")}));
    EXPECT_EQ(mf.SkippedRecords(), 2); // numbers 3 and 60000 name nothing
}

TEST(Pictures, WorldTransformsThatScaleAndTranslateAreFollowed)
{
    QByteArray emf = Fixture("drawing.emf");
    const int xform = emf.indexOf(QByteArray("\x23\x00\x00\x00\x20\x00\x00\x00", 8));
    ASSERT_GT(xform, 0);
    // The transform record was found by type and size; its matrix floats start 8 bytes in.
    const auto putFloat = [&](int at, float v) { PutLE(emf, at, std::bit_cast<uint32_t>(v), 4); };
    putFloat(xform + 8, 0.5f);  // eM11
    putFloat(xform + 20, 0.5f); // eM22
    putFloat(xform + 24, 10.f); // eDx
    TMetafile mf;
    TMemoryStream s(emf);
    mf.LoadFromStream(s);
    TRecordingDC dc;
    mf.Draw(&dc, Rect(0, 0, 400, 200));
    // At a factor of 4, the unchanged rectangle 20 20 180 100 is logical 5,5 to 45,25. Halved and
    // moved 10 right, these become 12.5,2.5 and 32.5,12.5, and times 4 they give 50 10 130 50.
    EXPECT_TRUE(dc.Lines().contains(QStringLiteral("Rectangle 50 10 130 50")));

    putFloat(xform + 12, 0.5f); // eM12: a rotation or shear is not followed
    TMemoryStream s2(emf);
    // Loading into the same metafile replaces what it held. With eM12 set, the transform record is
    // skipped (2 skipped, counting the path) and the rectangle is drawn untransformed.
    mf.LoadFromStream(s2);
    dc.Clear();
    mf.Draw(&dc, Rect(0, 0, 400, 200));
    EXPECT_TRUE(dc.Lines().contains(QStringLiteral("Rectangle 20 20 180 100")));
    EXPECT_EQ(mf.SkippedRecords(), 2);
}

// The source rectangle of a stretched bitmap comes from the file: values at
// the ends of the 32-bit range are cut to the bitmap before anything adds
// them up, and a rectangle that misses the bitmap draws nothing.
TEST(Pictures, StretchedBitmapSourcesAtTheEndsOfTheRangeAreCutToTheBitmap)
{
    const QByteArray emf = Fixture("drawing.emf");
    int at = 0;
    // Walks the records, using each one's size at offset 4 to reach the next, until it finds the
    // type 81 record. The loop below patches that record's source X, Y, width and height at
    // offsets 32 to 44.
    while (at + 8 <= emf.size() && qFromLittleEndian<uint32_t>(emf.constData() + at) != 81)
        at += int(qFromLittleEndian<uint32_t>(emf.constData() + at + 4));
    ASSERT_LT(at + 48, emf.size());
    struct Case {
        int32_t X, Y, W, H;
        bool Drawn;
    } cases[] = {
        {INT32_MAX - 1, 0, INT32_MAX, 1, false},
        {0, INT32_MIN, 2, INT32_MAX, false},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, false},
        {1, 0, INT32_MAX, INT32_MAX, true}, // the right pixel, stretched over the whole target
        {0, 0, 2, 1, true},
    };
    // The embedded bitmap is 2 x 1. The first three sources miss it entirely, so the record is
    // skipped along with the path. X 1 with the largest width is cut to the right pixel alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << " " << c.Y << " " << c.W << " " << c.H);
        QByteArray bytes = emf;
        PutLE(bytes, at + 32, uint32_t(c.X), 4);
        PutLE(bytes, at + 36, uint32_t(c.Y), 4);
        PutLE(bytes, at + 40, uint32_t(c.W), 4);
        PutLE(bytes, at + 44, uint32_t(c.H), 4);
        TMetafile m;
        TMemoryStream s(bytes);
        m.LoadFromStream(s);
        TRecordingDC dc;
        m.Draw(&dc, Rect(0, 0, 400, 200));
        EXPECT_EQ(dc.Text().contains(QStringLiteral("DrawImage 240 120 320 160")), c.Drawn) << dc.Text().toStdString();
        EXPECT_EQ(m.SkippedRecords(), c.Drawn ? 1 : 2);
    }
}

// A JPEG told the size it will be drawn at decodes no more pixels than that,
// and still tells its own size; PNG cannot scale while decoding.
TEST(Pictures, JpegDecodesAtTheSizeItIsDrawn)
{
    // A 2000 x 1000 image is saved as JPEG and as PNG. The draw-size callback receives the
    // graphic's own size and returns the size to decode at.
    QImage img(2000, 1000, QImage::Format_RGB32);
    img.fill(Qt::red);
    for (const char *format : {"JPG", "PNG"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(img.save(&buf, format));
        std::unique_ptr<TRasterImage> g;
        if (qstrcmp(format, "JPG") == 0)
            g = std::make_unique<TJPEGImage>();
        else
            g = std::make_unique<TPngImage>();
        QSize asked;
        g->SetDrawSize([&](QSize own) {
            asked = own;
            return QSize(100, 40);
        });
        TMemoryStream s(bytes);
        g->LoadFromStream(s);
        // Only the JPEG calls the callback. For PNG, asked stays a null QSize and the image
        // decodes at full size.
        EXPECT_EQ(asked, qstrcmp(format, "JPG") == 0 ? QSize(2000, 1000) : QSize());
        EXPECT_EQ(g->Width(), 2000);
        EXPECT_EQ(g->Height(), 1000);
        // Width and Height keep the file's size, while DecodedSize follows the request, 100 x 40,
        // even though that changes the aspect ratio.
        EXPECT_EQ(g->DecodedSize(), qstrcmp(format, "JPG") == 0 ? QSize(100, 40) : QSize(2000, 1000));
        // Never decoded larger than its own size.
        g->SetDrawSize([](QSize) { return QSize(100000, 100000); });
        TMemoryStream s2(bytes);
        g->LoadFromStream(s2);
        // A request larger than the picture is capped at its own size, and saving still returns
        // the original bytes.
        EXPECT_EQ(g->DecodedSize(), QSize(2000, 1000));
        EXPECT_EQ(g->SaveToBytes(), bytes);
    }
}
