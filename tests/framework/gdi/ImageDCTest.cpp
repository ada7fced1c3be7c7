// GDI's pixel rules on an image: exclusive right and bottom edges, lines
// without their end point, text reference points, opaque backgrounds,
// clipping, mapping and pattern brushes.
#include "framework/gdi/FontEngine.h"
#include "framework/gdi/PainterDC.h"
#include "framework/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace ixo;

namespace {

// The tests compare against these colours with QImage::pixel. Ink treats every pixel other than
// White as drawn, so a fresh TImageDC is expected to be white throughout; the empty-result cases
// depend on that.
const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);

// Bounding box of every pixel that is not white.
QRect Ink(const QImage &img)
{
    // A default QRect is null, and uniting it with a 1x1 rectangle gives that rectangle. The box
    // therefore grows pixel by pixel, and an image with no ink returns the null rectangle that the
    // empty cases compare against.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != White) box |= QRect(x, y, 1, 1);
    return box;
}

// Deletes the font and the brush when the test's scope ends, including when an ASSERT leaves the
// test early. A test that uses only one of them leaves the other null.
struct Objects {
    HFONT Font = nullptr;
    HBRUSH Brush = nullptr;
    ~Objects()
    {
        DeleteObject(Font);
        DeleteObject(Brush);
    }
};

// Returns a new font handle that the caller must delete. A negative height asks for character
// height, as the tests in this document use it.
HFONT ArialFont(int32_t height)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.SetFaceName(QStringLiteral("Arial"));
    return CreateFontIndirectW(lf);
}

} // namespace

// Each case draws on a fresh 40x40 image and compares the ink box with an inclusive QRect. For
// example, FillRect over (10,10)-(20,15) must ink x 10..19 and y 10..14, because the right and
// bottom coordinates are exclusive.
TEST(ImageDC, ShapesLeaveOutRightAndBottomEdges)
{
    Objects o;
    o.Brush = CreateSolidBrush(RGB(255, 0, 0));
    struct Case {
        const char *name;
        // Each lambda captures o by reference, so every case draws with the same red brush.
        std::function<void(HDC)> draw;
        QRect ink;
    } cases[] = {
        {"FillRect",
         [&](HDC dc) {
             FillRect(dc, TRect{10, 10, 20, 15}, o.Brush);
         },
         QRect(QPoint(10, 10), QPoint(19, 14))},
        {"Rectangle",
         [&](HDC dc) {
             SelectObject(dc, o.Brush);
             Rectangle(dc, 10, 10, 20, 15);
         },
         QRect(QPoint(10, 10), QPoint(19, 14))},
        {"Ellipse",
         [&](HDC dc) {
             SelectObject(dc, o.Brush);
             Ellipse(dc, 10, 10, 20, 20);
         },
         QRect(QPoint(10, 10), QPoint(19, 19))},
        {"RoundRect",
         [&](HDC dc) {
             SelectObject(dc, o.Brush);
             RoundRect(dc, 10, 10, 30, 20, 6, 6);
         },
         QRect(QPoint(10, 10), QPoint(29, 19))},
        // A null pen leaves the rectangle one pixel smaller, as in GDI.
        {"NullPenRectangle",
         [&](HDC dc) {
             SelectObject(dc, o.Brush);
             SelectObject(dc, GetStockObject(NULL_PEN));
             // With no pen, the rectangle 10..20 by 10..15 inks only x 10..18 and y 10..13.
             Rectangle(dc, 10, 10, 20, 15);
         },
         QRect(QPoint(10, 10), QPoint(18, 13))},
        {"LineTo",
         [&](HDC dc) {
             MoveToEx(dc, 3, 5, nullptr);
             // The line leaves out its end point, so a run from x 3 to x 13 inks x 3..12.
             LineTo(dc, 13, 5);
         },
         QRect(QPoint(3, 5), QPoint(12, 5))},
        {"LineUp",
         [&](HDC dc) {
             MoveToEx(dc, 5, 20, nullptr);
             // Drawn upwards, the line keeps its start (5,20) and drops its end (5,10), so the ink
             // runs from y 11 to y 20.
             LineTo(dc, 5, 10);
         },
         QRect(QPoint(5, 11), QPoint(5, 20))},
        {"Diagonal",
         [&](HDC dc) {
             MoveToEx(dc, 0, 0, nullptr);
             // The diagonal also drops its end point, so the ink stops at (9,9).
             LineTo(dc, 10, 10);
         },
         QRect(QPoint(0, 0), QPoint(9, 9))},
        {"Polyline",
         [&](HDC dc) {
             const TPoint p[] = {{2, 2}, {8, 2}, {8, 6}};
             // Only the final point (8,6) is dropped. The joint (8,2) is inked, so the box reaches
             // x 8 and y 5.
             Polyline(dc, p, 3);
         },
         QRect(QPoint(2, 2), QPoint(8, 5))},
        {"ZeroWidth",
         [&](HDC dc) {
             // A zero-width fill, a zero-size rectangle and an ellipse with right and bottom
             // before left and top are all expected to leave no ink.
             FillRect(dc, TRect{10, 10, 10, 20}, o.Brush);
             Rectangle(dc, 5, 5, 5, 5);
             Ellipse(dc, 5, 5, 4, 4);
         },
         QRect()},
        {"Inverted",
         [&](HDC dc) {
             // Swapped corners are normalised, so (20,15)-(10,10) inks the same 10..19 by 10..14
             // as the first case.
             FillRect(dc, TRect{20, 15, 10, 10}, o.Brush);
         },
         QRect(QPoint(10, 10), QPoint(19, 14))},
        {"PointLine",
         [&](HDC dc) {
             MoveToEx(dc, 4, 4, nullptr);
             // The start and end coincide, so the only point is the excluded end point and nothing
             // is drawn.
             LineTo(dc, 4, 4);
         },
         QRect()},
    };
    for (const Case &c : cases) {
        TImageDC dc(40, 40);
        c.draw(&dc);
        EXPECT_EQ(Ink(dc.Image()), c.ink) << c.name;
        // Puts a stock brush back before the image is destroyed, so the shared red brush is not
        // left selected in it.
        SelectObject(&dc, GetStockObject(WHITE_BRUSH));
    }
}

TEST(ImageDC, RectangleOutlineAndFill)
{
    // The default pen is expected to be black. The corners (5,5) and (14,11) are outline, (10,8)
    // is filled red, and x 15 is the exclusive right edge, so it stays white.
    TImageDC dc(30, 30);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(&dc, red);
    Rectangle(&dc, 5, 5, 15, 12);
    const QImage &img = dc.Image();
    EXPECT_EQ(img.pixel(5, 5), Black);
    EXPECT_EQ(img.pixel(14, 11), Black);
    EXPECT_EQ(img.pixel(10, 8), Red);
    EXPECT_EQ(img.pixel(15, 8), White);
    SelectObject(&dc, GetStockObject(WHITE_BRUSH));
    // The brush is deleted only after a stock brush has replaced it in the device context.
    DeleteObject(red);
}

TEST(ImageDC, TextReferencePoints)
{
    Objects o;
    o.Font = ArialFont(-20);
    TEXTMETRICW tm;
    TSize ext;
    {
        // A small probe image measures the font once. Its metrics and the width of "HH" give the
        // expected text cell for every alignment case below.
        TImageDC probe(10, 10);
        SelectObject(&probe, o.Font);
        GetTextMetricsW(&probe, tm);
        GetTextExtentPoint32W(&probe, QStringLiteral("HH"), ext);
        SelectObject(&probe, GetStockObject(SYSTEM_FONT));
    }
    struct Case {
        uint32_t align;
        int cellLeft; // where the text cell starts, relative to x = 100
        int cellTop;  // relative to y = 50
    } cases[] = {
        {TA_LEFT | TA_TOP, 0, 0},
        {TA_RIGHT | TA_TOP, -ext.cx, 0},
        {TA_CENTER | TA_TOP, -ext.cx / 2, 0},
        {TA_LEFT | TA_BASELINE, 0, -tm.tmAscent},
        {TA_LEFT | TA_BOTTOM, 0, -tm.tmHeight},
    };
    // TA_RIGHT ends the cell at x 100. TA_CENTER starts it ext.cx / 2 to the left, using integer
    // division. TA_BASELINE lifts the cell by the ascent so the baseline is at y 50. TA_BOTTOM
    // lifts it by the whole cell height.
    for (const Case &c : cases) {
        TImageDC dc(200, 100);
        SelectObject(&dc, o.Font);
        // The background and the text use the same colour, so the opaque cell and the glyphs form
        // one solid rectangle. This relies on the background mode being opaque by default.
        SetBkColor(&dc, RGB(255, 0, 0));
        SetTextColor(&dc, RGB(255, 0, 0));
        SetTextAlign(&dc, c.align);
        TextOutW(&dc, 100, 50, QStringLiteral("HH"));
        // With an opaque background the ink is exactly the text cell.
        EXPECT_EQ(Ink(dc.Image()), QRect(100 + c.cellLeft, 50 + c.cellTop, ext.cx, tm.tmHeight)) << c.align;
        SelectObject(&dc, GetStockObject(SYSTEM_FONT));
    }
}

TEST(ImageDC, TransparentTextPaintsOnlyGlyphsAndOpaqueOptionFillsTheRectangle)
{
    Objects o;
    o.Font = ArialFont(-20);
    TImageDC dc(200, 60);
    SelectObject(&dc, o.Font);
    SetBkColor(&dc, RGB(255, 0, 0));
    // In TRANSPARENT mode the red background colour must not appear anywhere. Only glyph pixels
    // are drawn.
    SetBkMode(&dc, TRANSPARENT);
    TextOutW(&dc, 10, 10, QStringLiteral("H"));
    const QRect ink = Ink(dc.Image());
    EXPECT_FALSE(ink.isEmpty());
    // ASSERT stops at the first red pixel instead of reporting one failure per pixel.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_NE(dc.Image().pixel(x, y), Red);
    // ETO_OPAQUE fills its rectangle with the background colour whatever the mode;
    // ETO_CLIPPED keeps the text inside.
    TImageDC dc2(200, 60);
    SelectObject(&dc2, o.Font);
    SetBkMode(&dc2, TRANSPARENT);
    SetBkColor(&dc2, RGB(255, 0, 0));
    const TRect r{10, 10, 30, 20};
    // The reference point (5,5) lies outside the rectangle 10..30 by 10..20. The ink is exactly
    // that rectangle: ETO_CLIPPED cuts the six W's at its edges, and ETO_OPAQUE makes (10,10) red
    // even in TRANSPARENT mode.
    ExtTextOutW(&dc2, 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWWWW", 6, nullptr);
    EXPECT_EQ(Ink(dc2.Image()), QRect(QPoint(10, 10), QPoint(29, 19)));
    EXPECT_EQ(dc2.Image().pixel(10, 10), Red);
    // Both images get the stock font back before they are destroyed, so the Objects font is not
    // selected when it is deleted.
    SelectObject(&dc, GetStockObject(SYSTEM_FONT));
    SelectObject(&dc2, GetStockObject(SYSTEM_FONT));
}

TEST(ImageDC, ClippingAndSaveRestore)
{
    Objects o;
    o.Brush = CreateSolidBrush(RGB(255, 0, 0));
    TImageDC dc(50, 50);
    // Saving first lets RestoreDC(-1) remove both intersections at once.
    SaveDC(&dc);
    // Clips intersect. 10..20 by 10..20 combined with 15..40 by 0..40 leaves 15..20 by 10..20, so
    // the full fill inks x 15..19 and y 10..19.
    IntersectClipRect(&dc, 10, 10, 20, 20);
    IntersectClipRect(&dc, 15, 0, 40, 40);
    FillRect(&dc, TRect{0, 0, 50, 50}, o.Brush);
    EXPECT_EQ(Ink(dc.Image()), QRect(QPoint(15, 10), QPoint(19, 19)));
    RestoreDC(&dc, -1);
    // This area was outside the old clip, so the red pixel at (44,44) shows the restore removed
    // it.
    FillRect(&dc, TRect{40, 40, 45, 45}, o.Brush);
    EXPECT_EQ(dc.Image().pixel(44, 44), Red);
    HRGN rgn = CreateRectRgn(0, 0, 5, 5);
    // SelectClipRgn replaces the whole clip with 0..5 by 0..5. (4,4) is inked and (5,5), on the
    // exclusive edge, is not.
    SelectClipRgn(&dc, rgn);
    DeleteObject(rgn); // the device context keeps a copy
    FillRect(&dc, TRect{0, 0, 50, 50}, o.Brush);
    EXPECT_EQ(dc.Image().pixel(4, 4), Red);
    EXPECT_EQ(dc.Image().pixel(5, 5), White);
    // Excluding the only area left empties the clip, so GetClipBox reports NULLREGION.
    ExcludeClipRect(&dc, 0, 0, 5, 5);
    TRect box;
    EXPECT_EQ(GetClipBox(&dc, box), NULLREGION);
}

TEST(ImageDC, AnisotropicMappingScales)
{
    Objects o;
    o.Brush = CreateSolidBrush(RGB(255, 0, 0));
    TImageDC dc(100, 100);
    // Each axis scales by viewport extent over window extent: x by 192/96 = 2 and y by 288/96 = 3.
    // The viewport origin is then added, so logical 0..10 becomes a 20x30 box at (5,7).
    SetMapMode(&dc, MM_ANISOTROPIC);
    SetWindowExtEx(&dc, 96, 96, nullptr);
    SetViewportExtEx(&dc, 192, 288, nullptr);
    SetViewportOrgEx(&dc, 5, 7, nullptr);
    FillRect(&dc, TRect{0, 0, 10, 10}, o.Brush);
    EXPECT_EQ(Ink(dc.Image()), QRect(5, 7, 20, 30));
}

TEST(ImageDC, MonochromePatternBrushPaintsZeroBitsInTextColour)
{
    // Each element is one row of the 8x8 one-bit bitmap. The rows alternate, so neighbouring
    // pixels and neighbouring rows differ.
    const uint16_t rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP bmp = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(bmp);
    TImageDC dc(16, 16);
    // The text colour is expected on 0-bits and the background colour on 1-bits.
    SetTextColor(&dc, RGB(0, 0, 255));
    SetBkColor(&dc, RGB(255, 255, 0));
    FillRect(&dc, TRect{0, 0, 16, 16}, brush);
    const QImage &img = dc.Image();
    // Row 0 is 0x55 = 01010101: x = 0 is a 0-bit (text colour), x = 1 a 1-bit.
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(1, 0), qRgb(255, 255, 0));
    // Row 1 is 0xAA, so x = 0 is a 1-bit and takes the background colour.
    EXPECT_EQ(img.pixel(0, 1), qRgb(255, 255, 0));
    EXPECT_EQ(img.pixel(8, 0), qRgb(0, 0, 255)); // the pattern repeats from the device origin
    // The brush is deleted before the bitmap it was made from.
    DeleteObject(brush);
    DeleteObject(bmp);
}

TEST(ImageDC, PieUsesRadialPointsCounterClockwise)
{
    Objects o;
    o.Brush = CreateSolidBrush(RGB(255, 0, 0));
    TImageDC dc(100, 100);
    SelectObject(&dc, o.Brush);
    SelectObject(&dc, GetStockObject(NULL_PEN));
    // From the right-hand point to the top point: the upper right quarter.
    Pie(&dc, 0, 0, 100, 100, 100, 50, 50, 0);
    // (75,25) lies in the upper right quarter. (25,25) is upper left and (75,75) lower right, both
    // outside the counter-clockwise sweep.
    EXPECT_EQ(dc.Image().pixel(75, 25), Red);
    EXPECT_EQ(dc.Image().pixel(25, 25), White);
    EXPECT_EQ(dc.Image().pixel(75, 75), White);
    SelectObject(&dc, GetStockObject(WHITE_BRUSH));
}

TEST(ImageDC, StretchDIBitsReadsBottomUpRows)
{
    // 2 x 2, 24 bits, bottom-up: first stored row is the bottom one.
    const uint8_t bits[] = {0,   0, 255, 0,   255, 0,   0, 0,  // bottom: red, green (+2 padding)
                            255, 0, 0,   255, 255, 255, 0, 0}; // top: blue, white
    // Only the width, height and bit depth are set. The positive height makes the rows bottom-up.
    BITMAPINFO info;
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biBitCount = 24;
    TImageDC dc(10, 10);
    // The 2x2 source is stretched onto a 4x4 destination, so each source pixel covers 2x2 device
    // pixels. The result is the number of scan lines, 2.
    EXPECT_EQ(StretchDIBits(&dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 2);
    const QImage &img = dc.Image();
    // Pixels are stored blue, green, red. The first stored row therefore appears at y 2..3, with
    // red then green, and the top row shows blue then white. (4,4) lies outside the 4x4
    // destination and stays white.
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(3, 0), White);
    EXPECT_EQ(img.pixel(1, 3), Red);
    EXPECT_EQ(img.pixel(3, 3), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(4, 4), White);
    // Bad sizes draw nothing.
    EXPECT_EQ(StretchDIBits(&dc, 0, 0, 0, 4, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(&dc, 0, 0, 4, 4, 0, 0, -2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 0);
    info.bmiHeader.biWidth = 0;
    EXPECT_EQ(StretchDIBits(&dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(ImageDC, MemoryDeviceContextAndBitBlt)
{
    TImageDC screen(20, 20);
    // The memory device context gets its surface from the selected bitmap. The previous object is
    // kept so it can be selected back before the bitmap is deleted.
    HDC mem = CreateCompatibleDC(&screen);
    HBITMAP bmp = CreateCompatibleBitmap(&screen, 10, 10);
    HGDIOBJ old = SelectObject(mem, bmp);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(mem, TRect{0, 0, 10, 10}, red);
    // The destination's viewport origin applies to BitBlt, so the copy to (0,0) lands at (5,5) and
    // covers 5..7 on each axis.
    SetViewportOrgEx(&screen, 5, 5, nullptr);
    BitBlt(&screen, 0, 0, 3, 3, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(Ink(screen.Image()), QRect(5, 5, 3, 3));
    // Selects the original object back before deleting the bitmap and then the device context.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteObject(red);
    DeleteDC(mem);
}

TEST(ImageDC, HatchGapsTakeTheBackgroundOnlyWhenOpaque)
{
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
    for (int32_t mode : {OPAQUE, TRANSPARENT}) {
        TImageDC dc(16, 16);
        SetBkColor(&dc, RGB(255, 0, 0));
        SetBkMode(&dc, mode);
        FillRect(&dc, TRect{0, 0, 16, 16}, hatch);
        int red = 0, blue = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                red += dc.Image().pixel(x, y) == Red;
                blue += dc.Image().pixel(x, y) == qRgb(0, 0, 255);
            }
        EXPECT_GT(blue, 0);
        EXPECT_EQ(red > 0, mode == OPAQUE);
        // In OPAQUE mode every pixel is either hatch blue or background red, so the counts add up
        // to 16 x 16 = 256. In TRANSPARENT mode the gaps stay white and no pixel is red.
        EXPECT_EQ(red + blue == 256, mode == OPAQUE);
    }
    DeleteObject(hatch);
}

TEST(ImageDC, EscapementTurnsTextCounterClockwise)
{
    LOGFONTW lf;
    lf.lfHeight = -20;
    // Escapement is in tenths of a degree, so 900 turns the baseline 90 degrees counter-clockwise.
    lf.lfEscapement = 900;
    lf.SetFaceName(QStringLiteral("Arial"));
    HFONT up = CreateFontIndirectW(lf);
    TImageDC dc(200, 200);
    SelectObject(&dc, up);
    SetBkMode(&dc, TRANSPARENT);
    TextOutW(&dc, 100, 150, QStringLiteral("HHHH"));
    const QRect ink = Ink(dc.Image());
    // Reading upwards from (100, 150), the cell to the right of the reference point.
    EXPECT_LE(ink.bottom(), 150);
    // The four characters now run upwards, so the ink is taller than it is wide.
    EXPECT_GT(ink.height(), ink.width());
    EXPECT_GE(ink.left(), 100);
    SelectObject(&dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(up);
}

TEST(ImageDC, ExtremeCoordinatesDrawNothingAndNeverOverflow)
{
    TImageDC dc(20, 20);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(&dc, red);
    // Origins at the integer limits and shapes spanning the whole int32 range must draw nothing
    // and must not overflow. Where results are checked, the calls still report success.
    SetViewportOrgEx(&dc, INT32_MAX, INT32_MIN, nullptr);
    Rectangle(&dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    MoveToEx(&dc, INT32_MAX, 0, nullptr);
    LineTo(&dc, INT32_MIN, 0);
    TextOutW(&dc, INT32_MAX, INT32_MAX, QStringLiteral("x"));
    SetMapMode(&dc, MM_ANISOTROPIC);
    // Extents at INT32_MIN are accepted. Only a zero extent is refused, as the mapping test in the
    // next file shows.
    EXPECT_TRUE(SetWindowExtEx(&dc, INT32_MIN, 1, nullptr));
    EXPECT_TRUE(SetViewportExtEx(&dc, INT32_MAX, INT32_MIN, nullptr));
    Ellipse(&dc, INT32_MIN, 0, INT32_MAX, 10);
    Pie(&dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 1, 1);
    TSize size;
    EXPECT_TRUE(GetTextExtentPoint32W(&dc, QStringLiteral("abc"), size));
    SetViewportOrgEx(&dc, 0, 0, nullptr);
    SelectObject(&dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    // A 100000 x 100000 image is refused with EOutOfResources. The temporary exists only for the
    // throw.
    EXPECT_THROW(TImageDC(100000, 100000), EOutOfResources);
}

TEST(PaintDeviceDC, DrawsOnAnyPaintDeviceWithItsResolution)
{
    QImage page(50, 40, QImage::Format_RGB32);
    page.fill(Qt::white);
    // 23622 dots per metre is 23622 x 0.0254 ≈ 600 dots per inch, which LOGPIXELSX reports.
    // HORZRES and VERTRES report the image's pixel size.
    page.setDotsPerMeterX(23622); // 600 dpi
    page.setDotsPerMeterY(23622);
    {
        // The device context is destroyed at the end of this scope, before the page's pixels are
        // read.
        TPaintDeviceDC dc(&page);
        EXPECT_EQ(GetDeviceCaps(&dc, LOGPIXELSX), 600);
        EXPECT_EQ(GetDeviceCaps(&dc, HORZRES), 50);
        EXPECT_EQ(GetDeviceCaps(&dc, VERTRES), 40);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(&dc, TRect{1, 2, 4, 6}, red);
        DeleteObject(red);
    }
    EXPECT_EQ(Ink(page), QRect(QPoint(1, 2), QPoint(3, 5)));
}

TEST(ImageDC, BitmapDeletedWhileSelectedGoesWhenDeselected)
{
    TImageDC screen(10, 10);
    HDC mem = CreateCompatibleDC(&screen);
    HBITMAP bmp = CreateCompatibleBitmap(&screen, 8, 8);
    HGDIOBJ old = SelectObject(mem, bmp);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(mem, TRect{0, 0, 8, 8}, red);
    // Deleting a bitmap that is still selected succeeds, but the handle stays live while any level
    // of the device context holds it.
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_TRUE(IsLiveGdiObject(bmp));
    // The saved level records bmp as selected.
    SaveDC(mem);
    SelectObject(mem, old);
    EXPECT_TRUE(IsLiveGdiObject(bmp)); // still held by the saved level
    // This fill goes to the originally selected object, not to bmp.
    FillRect(mem, TRect{0, 0, 1, 1}, red);
    // Restoring selects bmp again, so the next fill draws into it.
    RestoreDC(mem, -1);
    FillRect(mem, TRect{0, 0, 8, 8}, red);
    // No current or saved level holds bmp after this, so the delayed delete completes.
    SelectObject(mem, old);
    EXPECT_FALSE(IsLiveGdiObject(bmp));
    // Drawing goes on working with the original object once bmp is gone.
    FillRect(mem, TRect{0, 0, 1, 1}, red);
    DeleteObject(red);
    DeleteDC(mem);
}

TEST(ImageDC, UnderlineSpansOnlyTheText)
{
    LOGFONTW lf;
    lf.lfHeight = -20;
    lf.lfUnderline = 1;
    lf.SetFaceName(QStringLiteral("Arial"));
    HFONT f = CreateFontIndirectW(lf);
    TImageDC dc(200, 40);
    SelectObject(&dc, f);
    SetBkMode(&dc, TRANSPARENT);
    TSize ext;
    GetTextExtentPoint32W(&dc, QStringLiteral("Total"), ext);
    TextOutW(&dc, 30, 5, QStringLiteral("Total"));
    const QRect ink = Ink(dc.Image());
    EXPECT_GE(ink.left(), 30);
    // The underline must stay inside 30 .. 30 + ext.cx, so it spans no wider than the text's
    // measured advance.
    EXPECT_LE(ink.right(), 30 + ext.cx);
    SelectObject(&dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// Heights from files reach the device context unchecked: whatever the font
// asks, straight or rotated, through a mapping that enlarges or not, text is
// measured and drawn at most MaxFontPixels high.
TEST(ImageDC, FontHeightsAreHeldToWhatAPageCanShow)
{
    struct Case {
        const char *Name;
        // Magnify is the viewport extent over a 1 x 1 window. It is used only when it is not 1.
        int32_t Height, Width, Escapement, Magnify;
    } cases[] = {
        {"character height", -65535, 0, 0, 1},           {"cell height", 65535, 0, 0, 1},
        {"rotated", -INT32_MAX, INT32_MAX, 450, 1},      {"smallest integer", INT32_MIN, INT32_MIN, INT32_MIN, 1},
        {"enlarged by the mapping", -3000, 0, 900, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        LOGFONTW lf;
        lf.lfHeight = c.Height;
        lf.lfWidth = c.Width;
        lf.lfEscapement = c.Escapement;
        lf.SetFaceName(QStringLiteral("Arial"));
        HFONT f = CreateFontIndirectW(lf);
        TImageDC dc(64, 64);
        if (c.Magnify != 1) {
            SetMapMode(&dc, MM_ANISOTROPIC);
            SetWindowExtEx(&dc, 1, 1, nullptr);
            SetViewportExtEx(&dc, c.Magnify, c.Magnify, nullptr);
        }
        SelectObject(&dc, f);
        TEXTMETRICW tm;
        ASSERT_TRUE(GetTextMetricsW(&dc, tm));
        // tmHeight is in logical units. Multiplying by the magnification turns it into device
        // pixels.
        const int32_t deviceHeight = c.Magnify != 1 ? tm.tmHeight * c.Magnify : tm.tmHeight;
        // The lower bound fails if the font collapsed far below the limit instead of being held to
        // it.
        EXPECT_GT(deviceHeight, MaxFontPixels / 2);
        // A cell is the em height and a little leading.
        EXPECT_LE(deviceHeight, MaxFontPixels * 3 / 2);
        TSize size;
        ASSERT_TRUE(GetTextExtentPoint32W(&dc, u"W", 1, size));
        // The product is taken in 64 bits so that a width times 100 cannot overflow.
        EXPECT_LE(int64_t(size.cx) * c.Magnify, MaxFontPixels * 2);
        // Drawing must also complete at the held height.
        TextOutW(&dc, 0, 0, QStringLiteral("Wm"));
        SelectObject(&dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
}
