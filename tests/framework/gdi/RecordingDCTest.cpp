// The recording device context's log and the state every device context keeps
// (current position, alignment, mapping, save stack, objects).
#include "framework/gdi/RecordingDC.h"
#include "framework/gdi/FontEngine.h"
#include "framework/gdi/PainterDC.h"

#include <gtest/gtest.h>

using namespace ixo;

namespace {

// Returns only the logical record. Callers create and delete the font.
LOGFONTW Arial(int32_t height, int32_t weight = FW_NORMAL)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.SetFaceName(QStringLiteral("Arial"));
    return lf;
}

} // namespace

TEST(RecordingDC, LogsEveryCallWithItsExactArguments)
{
    // Each call is appended as one text line in call order, and dc.Lines() returns them all.
    TRecordingDC dc;
    HFONT font = CreateFontIndirectW(Arial(-13, FW_BOLD));
    HPEN pen = CreatePen(PS_DASH, 2, RGB(255, 0, 0));
    HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
    SelectObject(&dc, font);
    SelectObject(&dc, pen);
    SelectObject(&dc, brush);
    // Selecting a stock object logs "stock" and its index instead of the object's contents.
    SelectObject(&dc, GetStockObject(NULL_BRUSH));
    SetTextColor(&dc, RGB(1, 2, 3));
    SetBkMode(&dc, TRANSPARENT);
    SetTextAlign(&dc, TA_BASELINE | TA_CENTER);
    MoveToEx(&dc, 1, 2, nullptr);
    LineTo(&dc, -3, 4);
    Rectangle(&dc, 0, 0, 10, 20);
    RoundRect(&dc, 0, 0, 10, 20, 4, 5);
    Ellipse(&dc, 1, 1, 9, 9);
    Pie(&dc, 0, 0, 100, 100, 100, 50, 50, 0);
    const TPoint pts[] = {{0, 0}, {5, 0}, {5, 5}};
    Polygon(&dc, pts, 3);
    TextOutW(&dc, 5, 6, QStringLiteral("a\"b\\c\n"));
    const TRect r{0, 0, 50, 10};
    const char16_t txt[] = u"xy";
    const int32_t dx[] = {7, 8};
    // With a rectangle and an advance array, the line gives the options, the rectangle, the text,
    // then "dx" and each advance.
    ExtTextOutW(&dc, 1, 2, ETO_OPAQUE | ETO_CLIPPED, &r, txt, 2, dx);
    // With a null rectangle the line shows "none", and with no advance array the dx part is left
    // out.
    ExtTextOutW(&dc, 1, 2, 0, nullptr, txt, 2, nullptr);
    FillRect(&dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetMapMode(&dc, MM_ANISOTROPIC);
    SetWindowExtEx(&dc, 96, 96, nullptr);
    SetViewportExtEx(&dc, 600, 600, nullptr);
    SetViewportOrgEx(&dc, -10, 20, nullptr);
    SaveDC(&dc);
    IntersectClipRect(&dc, 0, 0, 100, 100);
    RestoreDC(&dc, -1);
    // Putting stock objects back is logged like any other selection.
    SelectObject(&dc, GetStockObject(SYSTEM_FONT));
    SelectObject(&dc, GetStockObject(BLACK_PEN));

    const QStringList expected = {
        QStringLiteral("SelectObject font -13 0 0 0 700 0 0 0 1 0 0 0 0 \"Arial\""),
        QStringLiteral("SelectObject pen 1 2 0x000000FF"),
        QStringLiteral("SelectObject brush 2 0x00FF0000 4"),
        QStringLiteral("SelectObject stock 5"),
        QStringLiteral("SetTextColor 0x00030201"),
        QStringLiteral("SetBkMode 1"),
        QStringLiteral("SetTextAlign 30"),
        QStringLiteral("MoveToEx 1 2"),
        QStringLiteral("LineTo -3 4"),
        QStringLiteral("Rectangle 0 0 10 20"),
        QStringLiteral("RoundRect 0 0 10 20 4 5"),
        QStringLiteral("Ellipse 1 1 9 9"),
        QStringLiteral("Pie 0 0 100 100 100 50 50 0"),
        QStringLiteral("Polygon 3 0 0 5 0 5 5"),
        QStringLiteral("TextOutW 5 6 \"a\\\"b\\\\c\\u000a\""),
        QStringLiteral("ExtTextOutW 1 2 6 0 0 50 10 \"xy\" dx 7 8"),
        QStringLiteral("ExtTextOutW 1 2 0 none \"xy\""),
        QStringLiteral("FillRect 0 0 50 10 stock 4"),
        QStringLiteral("SetMapMode 8"),
        QStringLiteral("SetWindowExtEx 96 96"),
        QStringLiteral("SetViewportExtEx 600 600"),
        QStringLiteral("SetViewportOrgEx -10 20"),
        QStringLiteral("SaveDC"),
        QStringLiteral("IntersectClipRect 0 0 100 100"),
        QStringLiteral("RestoreDC -1"),
        QStringLiteral("SelectObject stock 13"),
        QStringLiteral("SelectObject stock 7"),
    };
    EXPECT_EQ(dc.Lines(), expected);
    // Each created object is no longer selected: the brush was replaced by NULL_BRUSH, and the
    // font and pen by the last two selections. Each delete therefore succeeds.
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(RecordingDC, ReportsConfiguredCapabilities)
{
    // The arguments are resolution, physical width and height, then the x and y offsets. HORZRES
    // is 5100 - 2 x 75 = 4950 and VERTRES is 6600 - 2 x 100 = 6400, so an offset is removed on
    // both sides.
    TRecordingDC printer(TDeviceCaps::Printer(600, 5100, 6600, 75, 100));
    EXPECT_EQ(GetDeviceCaps(&printer, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(&printer, LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(&printer, PHYSICALWIDTH), 5100);
    EXPECT_EQ(GetDeviceCaps(&printer, PHYSICALHEIGHT), 6600);
    EXPECT_EQ(GetDeviceCaps(&printer, PHYSICALOFFSETX), 75);
    EXPECT_EQ(GetDeviceCaps(&printer, PHYSICALOFFSETY), 100);
    EXPECT_EQ(GetDeviceCaps(&printer, HORZRES), 4950);
    EXPECT_EQ(GetDeviceCaps(&printer, VERTRES), 6400);
    EXPECT_EQ(GetDeviceCaps(&printer, TECHNOLOGY), DT_RASPRINTER);
    TRecordingDC screen;
    // Only the lowest bit of the default device's TECHNOLOGY value is checked.
    EXPECT_EQ(GetDeviceCaps(&screen, TECHNOLOGY) & 1, 1);
    EXPECT_EQ(GetDeviceCaps(&screen, LOGPIXELSY), 96);
    // A null device context yields 0.
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
    // Capability queries leave no log lines.
    EXPECT_TRUE(printer.Lines().isEmpty());
}

TEST(RecordingDC, MeasuresLikeAnImageOfTheSameResolution)
{
    for (int ppi : {96, 300}) {
        TRecordingDC rec(TDeviceCaps::Display(100, 100, ppi));
        TImageDC img(100, 100, ppi);
        for (int32_t h : {-20, -13, 24}) {
            HFONT f = CreateFontIndirectW(Arial(h));
            SelectObject(&rec, f);
            SelectObject(&img, f);
            TEXTMETRICW a, b;
            ASSERT_TRUE(GetTextMetricsW(&rec, a));
            ASSERT_TRUE(GetTextMetricsW(&img, b));
            EXPECT_EQ(a.tmHeight, b.tmHeight);
            EXPECT_EQ(a.tmAscent, b.tmAscent);
            EXPECT_EQ(a.tmHeight, a.tmAscent + a.tmDescent);
            // A negative height fixes the character height, so the cell height minus the internal
            // leading equals -h. A positive height is a cell height the font must not exceed.
            if (h < 0)
                EXPECT_EQ(a.tmHeight - a.tmInternalLeading, -h) << h;
            else
                EXPECT_LE(a.tmHeight, h);
            TSize sa, sb;
            GetTextExtentPoint32W(&rec, QStringLiteral("AVAV Wij"), sa);
            GetTextExtentPoint32W(&img, QStringLiteral("AVAV Wij"), sb);
            EXPECT_EQ(sa, sb);
            // The extent's height is the font's cell height.
            EXPECT_EQ(sa.cy, a.tmHeight);
            SelectObject(&rec, GetStockObject(SYSTEM_FONT));
            SelectObject(&img, GetStockObject(SYSTEM_FONT));
            DeleteObject(f);
        }
    }
}

TEST(RecordingDC, RunWidthIsTheSumOfCharacterAdvances)
{
    TRecordingDC dc;
    HFONT f = CreateFontIndirectW(Arial(-20));
    SelectObject(&dc, f);
    int32_t sum = 0;
    for (QChar c : QStringLiteral("AVAV")) {
        TSize one;
        GetTextExtentPoint32W(&dc, QString(c), one);
        sum += one.cx;
    }
    TSize run;
    GetTextExtentPoint32W(&dc, QStringLiteral("AVAV"), run);
    EXPECT_EQ(run.cx, sum); // no kerning
    TSize empty;
    // An empty string succeeds and measures 0 wide.
    EXPECT_TRUE(GetTextExtentPoint32W(&dc, QString(), empty));
    EXPECT_EQ(empty.cx, 0);
    SelectObject(&dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(RecordingDC, UpdateCurrentPositionFollowsAlignment)
{
    TRecordingDC dc;
    HFONT f = CreateFontIndirectW(Arial(-20));
    SelectObject(&dc, f);
    TSize w;
    GetTextExtentPoint32W(&dc, QStringLiteral("Hello"), w);
    struct Case {
        uint32_t align;
        int32_t expectedX;
    } cases[] = {
        {TA_UPDATECP | TA_LEFT, 100 + w.cx}, {TA_UPDATECP | TA_RIGHT, 100 - w.cx}, {TA_UPDATECP | TA_CENTER, 100}};
    // With TA_UPDATECP the text starts at the current position (100,7). Afterwards x moves forward
    // by the width for TA_LEFT, back by it for TA_RIGHT, and not at all for TA_CENTER; y stays 7.
    for (const Case &c : cases) {
        SetTextAlign(&dc, c.align);
        MoveToEx(&dc, 100, 7, nullptr);
        TextOutW(&dc, 5000, 5000, QStringLiteral("Hello")); // x, y ignored with TA_UPDATECP
        TPoint cp;
        dc.GetCurrentPositionEx(cp);
        EXPECT_EQ(cp, (TPoint{c.expectedX, 7})) << c.align;
    }
    // Without TA_UPDATECP, TextOutW leaves the current position set by MoveToEx unchanged.
    SetTextAlign(&dc, TA_LEFT);
    MoveToEx(&dc, 3, 4, nullptr);
    TextOutW(&dc, 50, 50, QStringLiteral("Hello"));
    TPoint cp;
    dc.GetCurrentPositionEx(cp);
    EXPECT_EQ(cp, (TPoint{3, 4}));
    SelectObject(&dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(RecordingDC, MappingModesAndRefusedExtents)
{
    TRecordingDC dc;
    SetWindowExtEx(&dc, 10, 10, nullptr); // ignored in MM_TEXT
    // MM_TEXT maps one to one, plus the viewport origin.
    EXPECT_EQ(dc.LPtoDP({5, 5}), (TPoint{5, 5}));
    SetViewportOrgEx(&dc, 100, 200, nullptr);
    EXPECT_EQ(dc.LPtoDP({5, 5}), (TPoint{105, 205}));
    EXPECT_EQ(SetMapMode(&dc, MM_ANISOTROPIC), MM_TEXT);
    EXPECT_TRUE(SetWindowExtEx(&dc, 96, 96, nullptr));
    EXPECT_TRUE(SetViewportExtEx(&dc, 600, 300, nullptr));
    // x becomes 96 x 600/96 + 100 = 700 and y becomes 48 x 300/96 + 200 = 350. DPtoLP reverses the
    // same mapping.
    EXPECT_EQ(dc.LPtoDP({96, 48}), (TPoint{700, 350}));
    EXPECT_EQ(dc.DPtoLP({700, 350}), (TPoint{96, 48}));
    // A zero extent is refused and never divides.
    EXPECT_FALSE(SetWindowExtEx(&dc, 0, 5, nullptr));
    EXPECT_FALSE(SetViewportExtEx(&dc, 5, 0, nullptr));
    // The refused extents left the mapping as it was.
    EXPECT_EQ(dc.LPtoDP({96, 48}), (TPoint{700, 350}));
    // Unsupported modes change nothing.
    EXPECT_EQ(SetMapMode(&dc, 42), 0);
    EXPECT_EQ(GetMapMode(&dc), MM_ANISOTROPIC);
    // Back to MM_TEXT resets the extents, keeps the origins.
    SetMapMode(&dc, MM_TEXT);
    // The extents are one to one again, so the result is 96 + 100 = 196 and 48 + 200 = 248.
    EXPECT_EQ(dc.LPtoDP({96, 48}), (TPoint{196, 248}));
}

TEST(RecordingDC, TextMetricsScaleWithTheMapping)
{
    // At 600 ppi, a one-to-one anisotropic mapping must measure exactly as MM_TEXT does.
    TRecordingDC dc(TDeviceCaps::Display(100, 100, 600));
    HFONT f = CreateFontIndirectW(Arial(-20));
    SelectObject(&dc, f);
    TSize direct;
    GetTextExtentPoint32W(&dc, QStringLiteral("Total"), direct);
    SetMapMode(&dc, MM_ANISOTROPIC);
    SetWindowExtEx(&dc, 1, 1, nullptr);
    SetViewportExtEx(&dc, 1, 1, nullptr);
    TSize same;
    GetTextExtentPoint32W(&dc, QStringLiteral("Total"), same);
    EXPECT_EQ(same, direct);
    SelectObject(&dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST(RecordingDC, SaveAndRestoreState)
{
    TRecordingDC dc;
    SetTextColor(&dc, RGB(1, 1, 1));
    SetTextAlign(&dc, TA_RIGHT);
    // SaveDC returns the depth of the new level: 1, then 2.
    EXPECT_EQ(SaveDC(&dc), 1);
    SetTextColor(&dc, RGB(2, 2, 2));
    IntersectClipRect(&dc, 0, 0, 10, 10);
    EXPECT_EQ(SaveDC(&dc), 2);
    SetTextAlign(&dc, TA_CENTER);
    EXPECT_TRUE(RestoreDC(&dc, 1)); // drops level 2 too
    EXPECT_EQ(GetTextColor(&dc), RGB(1, 1, 1));
    EXPECT_EQ(GetTextAlign(&dc), TA_RIGHT);
    TRect box;
    GetClipBox(&dc, box);
    // The intersection made after level 1 is undone, so the clip box is the whole default 800 x
    // 800 device again.
    EXPECT_EQ(box, (TRect{0, 0, 800, 800}));
    // Once the stack is empty, relative, zero and out-of-range levels are all refused.
    EXPECT_FALSE(RestoreDC(&dc, -1));
    EXPECT_FALSE(RestoreDC(&dc, 0));
    EXPECT_FALSE(RestoreDC(&dc, 5));
}

TEST(GdiObjects, LogicalRecordsRoundTripAndStaleHandlesAreRefused)
{
    LOGFONTW lf = Arial(-27, FW_BOLD);
    lf.lfItalic = 1;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lf.SetFaceName(QStringLiteral("A face name longer than thirty-one characters"));
    // Face names are cut to 31 characters.
    EXPECT_EQ(lf.FaceName().size(), 31);
    HFONT f = CreateFontIndirectW(lf);
    LOGFONTW back;
    // GetObjectW returns the number of bytes copied, and the record compares equal to the one the
    // font was created from.
    EXPECT_EQ(GetObjectW(f, sizeof back, &back), int32_t(sizeof back));
    EXPECT_EQ(back, lf);
    EXPECT_EQ(GetObjectW(f, 4, &back), 0); // buffer too small
    // A null buffer asks only for the size needed.
    EXPECT_EQ(GetObjectW(f, 0, nullptr), int32_t(sizeof(LOGFONTW)));

    LOGPEN lp{PS_DOT, {3, 0}, RGB(9, 8, 7)};
    HPEN p = CreatePenIndirect(lp);
    LOGPEN lpBack;
    GetObjectW(p, sizeof lpBack, &lpBack);
    EXPECT_EQ(lpBack, lp);

    // Deleting a selected object waits until the device context lets go.
    {
        TRecordingDC dc;
        SelectObject(&dc, p);
        EXPECT_TRUE(DeleteObject(p));
        EXPECT_TRUE(IsLiveGdiObject(p));
        EXPECT_EQ(GetObjectType(p), OBJ_PEN);
    }
    // Destroying the scoped device context released the pen, which completed the delayed delete.
    EXPECT_FALSE(IsLiveGdiObject(p));
    EXPECT_FALSE(DeleteObject(p));
    TRecordingDC dc;
    // A stale handle cannot be selected and cannot be read back.
    EXPECT_EQ(SelectObject(&dc, p), nullptr);
    EXPECT_EQ(GetObjectW(p, sizeof lpBack, &lpBack), 0);
    // Stock objects refuse deletion.
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
    // Indices 9 and 1000 have no stock object and yield null.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(1000), nullptr);
    // Bitmaps with zero or negative dimensions are not created.
    EXPECT_EQ(CreateBitmap(0, 8, 1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(8, -1, 1, 1, nullptr), nullptr);
    DeleteObject(f);
}

TEST(RecordingDC, PatternBrushLogsItsRows)
{
    const uint16_t rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP bmp = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(bmp);
    DeleteObject(bmp); // the brush keeps its own copy
    TRecordingDC dc;
    FillRect(&dc, TRect{0, 0, 8, 8}, brush);
    // A pattern brush logs its size and then each row in hexadecimal.
    EXPECT_EQ(dc.Lines().value(0), QStringLiteral("FillRect 0 0 8 8 brush pattern 8 8 55 AA 55 AA 55 AA 55 AA"));
    DeleteObject(brush);
}

TEST(RecordingDC, ForwardsToAnotherDeviceContext)
{
    TImageDC img(20, 20);
    // The second argument forwards every call to the image while the call is still logged.
    TRecordingDC dc(TDeviceCaps::Display(20, 20), &img);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(&dc, TRect{2, 2, 5, 5}, red);
    EXPECT_EQ(img.Image().pixel(3, 3), qRgb(255, 0, 0));
    // Forwarding adds no log lines: the single FillRect gives exactly one.
    EXPECT_EQ(dc.Lines().size(), 1);
    DeleteObject(red);
}

TEST(FontEngine, WindowsSansSerifFacesMeasureLikeArial)
{
    TRecordingDC dc;
    auto width = [&](const char *face) {
        LOGFONTW lf = Arial(-20);
        lf.SetFaceName(QString::fromLatin1(face));
        HFONT f = CreateFontIndirectW(lf);
        SelectObject(&dc, f);
        TSize size;
        GetTextExtentPoint32W(&dc, QStringLiteral("Quarterly Totals 1234"), size);
        SelectObject(&dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
        return size.cx;
    };
    // The sample is measured through the recording device context with each face name, and the
    // font is deleted after each measurement.
    const int32_t arial = width("Arial");
    // "MS Sans Serif" and "System" must measure exactly like Arial, while "Courier New" must
    // differ.
    EXPECT_EQ(width("MS Sans Serif"), arial);
    EXPECT_EQ(width("System"), arial);
    EXPECT_NE(width("Courier New"), arial);
}
