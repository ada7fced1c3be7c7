// The framework canvas over a device context: what it selects and when.
#include "framework/graphics/Canvas.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace ixo;

// The recording DC logs each GDI call as one line. The expected list shows the font and brush
// being selected at the first TextOut, the pen only at LineTo, and nothing selected again until a
// property changes.
TEST(Canvas, SelectsObjectsOnceAfterEachChange)
{
    TRecordingDC dc;
    TCanvas canvas(&dc);
    canvas.Font().SetName(QStringLiteral("Arial"));
    canvas.Font().SetColor(clRed);
    canvas.Brush().SetColor(clYellow);
    canvas.TextOut(10, 20, QStringLiteral("Hi"));
    canvas.TextOut(10, 40, QStringLiteral("Hi"));
    // TextWidth adds no line to the log. Its width is the pen advance after each TextOut, which
    // appears as 10 + w in the MoveToEx lines.
    const int32_t w = canvas.TextWidth(QStringLiteral("Hi"));
    canvas.Brush().SetStyle(bsClear);
    canvas.TextRect(TRect{0, 0, 50, 10}, 1, 2, QStringLiteral("Hi"));
    canvas.Pen().SetMode(pmXor);
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 5);

    // SetBkMode 2 is OPAQUE while the brush is solid, and 1 is TRANSPARENT after bsClear.
    // ExtTextOutW option 4 is ETO_CLIPPED, and SetROP2 7 is R2_XORPEN from pmXor. No MoveToEx
    // follows TextRect, so it leaves the pen position alone.
    const QStringList expected = {
        QStringLiteral("SelectObject font -11 0 0 0 400 0 0 0 1 0 0 0 0 \"Arial\""),
        QStringLiteral("SetTextColor 0x000000FF"),
        QStringLiteral("SelectObject brush 0 0x0000FFFF 0"),
        QStringLiteral("SetBkColor 0x0000FFFF"),
        QStringLiteral("SetBkMode 2"),
        QStringLiteral("ExtTextOutW 10 20 0 none \"Hi\""),
        QStringLiteral("MoveToEx %1 20").arg(10 + w),
        QStringLiteral("ExtTextOutW 10 40 0 none \"Hi\""),
        QStringLiteral("MoveToEx %1 40").arg(10 + w),
        QStringLiteral("SelectObject brush 1 0x0000FFFF 0"),
        QStringLiteral("SetBkColor 0x00FF0000"),
        QStringLiteral("SetBkMode 1"),
        QStringLiteral("ExtTextOutW 1 2 4 0 0 50 10 \"Hi\""),
        QStringLiteral("MoveToEx 0 0"),
        QStringLiteral("SelectObject pen 0 1 0x00000000"),
        QStringLiteral("SetROP2 7"),
        QStringLiteral("LineTo 5 5"),
    };
    EXPECT_EQ(dc.Lines(), expected);
    // LineTo moves the pen position to its end point.
    EXPECT_EQ(canvas.PenPos(), (TPoint{5, 5}));
    canvas.SetHandle(nullptr);
}

TEST(Canvas, TextRectIsOpaqueUnlessTheBrushIsClear)
{
    TRecordingDC dc;
    TCanvas canvas(&dc);
    canvas.TextRect(TRect{0, 0, 20, 10}, 0, 0, QStringLiteral("x"));
    // Option 6 is ETO_CLIPPED together with ETO_OPAQUE, because a fresh canvas has a solid brush.
    EXPECT_TRUE(dc.Lines().last().startsWith(QStringLiteral("ExtTextOutW 0 0 6 0 0 20 10")));
}

TEST(Canvas, WithoutAHandleDrawingRaises)
{
    TCanvas canvas;
    // Each call that needs the device context raises EInvalidOperation while no handle is set.
    EXPECT_THROW(canvas.TextOut(0, 0, QStringLiteral("x")), EInvalidOperation);
    EXPECT_THROW(canvas.FillRect(TRect{0, 0, 1, 1}), EInvalidOperation);
    EXPECT_THROW(canvas.TextWidth(QStringLiteral("x")), EInvalidOperation);
    canvas.Draw(0, 0, nullptr); // nothing to draw: no error
}

TEST(Canvas, ObjectsLeaveTheDeviceContextWithTheCanvas)
{
    TRecordingDC dc;
    HFONT font;
    {
        TCanvas canvas(&dc);
        // Destroying the canvas deletes the font it created and puts the stock system font back
        // into the DC, so the DC does not keep a deleted object.
        canvas.TextOut(0, 0, QStringLiteral("x"));
        font = static_cast<HFONT>(dc.GetCurrentObject(OBJ_FONT));
        EXPECT_TRUE(IsLiveGdiObject(font));
    }
    EXPECT_FALSE(IsLiveGdiObject(font));
    EXPECT_EQ(dc.GetCurrentObject(OBJ_FONT), GetStockObject(SYSTEM_FONT));
}
