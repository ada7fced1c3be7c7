// The drawing, measuring and mapping routines, checked on the recording
// device context's log.
#include "output/IxoUtil.h"

#include "framework/classes/Component.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/ui/ScriptedUI.h"
#include "tests/output/util/PrintQt.h"

#include <gtest/gtest.h>

using namespace ixo;

namespace {

// A monospaced font, so that every character advances by the same width and
// the expected positions can be written down.
class Recording : public ::testing::Test {
protected:
    void SetUp() override
    {
        LOGFONTW lf;
        lf.lfHeight = -20;
        lf.lfWeight = FW_NORMAL;
        lf.SetFaceName(QStringLiteral("Courier New"));
        FFont = CreateFontIndirectW(lf);
        SelectObject(&FDC, FFont);
        TSize one, two;
        GetTextExtentPoint32W(&FDC, QStringLiteral("i"), one);
        GetTextExtentPoint32W(&FDC, QStringLiteral("W "), two);
        ASSERT_GT(one.cx, 0);
        ASSERT_EQ(two.cx, 2 * one.cx) << "not a monospaced face";
        CW = one.cx;
        FDC.Clear();
    }
    void TearDown() override
    {
        SelectObject(&FDC, GetStockObject(SYSTEM_FONT));
        DeleteObject(FFont);
    }
    // The x of every TextOutW and MoveToEx, with its text ("a@10", "move@34").
    QStringList Path() const
    {
        QStringList out;
        for (const QString &l : FDC.Lines()) {
            const QStringList f = l.split(QLatin1Char(' '));
            if (f[0] == QLatin1String("TextOutW"))
                out << l.section(QLatin1Char('"'), 1, 1) + QLatin1Char('@') + f[1];
            else if (f[0] == QLatin1String("MoveToEx"))
                out << QStringLiteral("move@") + f[1];
        }
        return out;
    }
    QString At(const char *text, int x) const { return QLatin1String(text) + QLatin1Char('@') + QString::number(x); }

    TRecordingDC FDC;
    HFONT FFont = nullptr;
    int32_t CW = 0;
};

} // namespace

TEST_F(Recording, JustifiedTextLeftAligned)
{
    const TRect rect{0, 0, 100, 20}, full{0, 0, 200, 20};
    // The end of a paragraph is drawn at its natural width from X.
    IxoTextJustify(&FDC, rect, 10, 5, QStringLiteral("a b   "), true, full);
    EXPECT_EQ(Path(), QStringList({At("move", 10), At("a", 10), At(" ", 10 + CW), At("move", 10 + 2 * CW),
                                   At("b", 10 + 2 * CW)}));
    EXPECT_EQ(FDC.Lines().first(), QStringLiteral("SetTextAlign 1"));
    EXPECT_EQ(FDC.Lines().last(), QStringLiteral("SetTextAlign 0")); // the alignment as it was
    EXPECT_EQ(GetTextAlign(&FDC), TA_LEFT);

    // Otherwise the line is spread from X to the rectangle's right: the last
    // character ends at 100.
    FDC.Clear();
    IxoTextJustify(&FDC, rect, 10, 5, QStringLiteral("a b"), false, full);
    const int gap = 90 - 3 * CW;
    EXPECT_EQ(Path(), QStringList({At("move", 10), At("a", 10), At(" ", 10 + CW), At("move", 10 + 2 * CW + gap),
                                   At("b", 10 + 2 * CW + gap)}));

    // Without inner blanks a line is never spread.
    FDC.Clear();
    IxoTextJustify(&FDC, rect, 10, 5, QStringLiteral("  ab"), false, full);
    EXPECT_EQ(Path(),
              QStringList({At("move", 10), At(" ", 10), At(" ", 10 + CW), At("a", 10 + 2 * CW), At("b", 10 + 3 * CW)}));
}

TEST_F(Recording, JustifiedTextSpreadsTheRemainderToLaterGaps)
{
    // 9 free pixels over two gaps: the first gets 9 div 2 = 4, the second the other 5.
    IxoSetTextJustify(&FDC, 0, 0, QStringLiteral("a b c"), 5 * CW + 10);
    EXPECT_EQ(Path(), QStringList({At("move", 0), At("a", 0), At(" ", CW), At("move", 2 * CW + 4), At("b", 2 * CW + 4),
                                   At(" ", 3 * CW + 4), At("move", 4 * CW + 9), At("c", 4 * CW + 9)}));
    // Leading blanks count among the first n blanks met: " a b" has one inner blank.
    FDC.Clear();
    IxoSetTextJustify(&FDC, 0, 0, QStringLiteral(" a b"), 4 * CW + 11);
    EXPECT_EQ(Path(), QStringList({At("move", 0), At(" ", 0), At("move", CW + 10), At("a", CW + 10),
                                   At(" ", 2 * CW + 10), At("b", 3 * CW + 10)}));
}

TEST_F(Recording, JustifiedTextRightAlignedAndCentred)
{
    const TRect rect{0, 0, 100, 20}, full{0, 0, 200, 20};
    SetTextAlign(&FDC, TA_RIGHT);
    FDC.Clear();
    // Right-aligned, spread: drawn from the last character leftwards from X.
    IxoSetTextJustify(&FDC, 100, 0, QStringLiteral("a b"), 3 * CW + 7);
    EXPECT_EQ(Path(), QStringList({At("move", 100), At("b", 100), At(" ", 100 - CW), At("move", 100 - 2 * CW - 6),
                                   At("a", 100 - 2 * CW - 6)}));
    EXPECT_EQ(FDC.Lines().first(), QStringLiteral("SetTextAlign 3"));
    EXPECT_EQ(GetTextAlign(&FDC), TA_RIGHT);

    // Centred and not spread: drawn left-aligned from the centred left edge,
    // and the device context stays left-aligned.
    SetTextAlign(&FDC, TA_CENTER | TA_BASELINE);
    FDC.Clear();
    IxoTextJustify(&FDC, rect, 50, 0, QStringLiteral("abc"), true, full);
    const int left = 50 - 3 * CW / 2;
    EXPECT_EQ(Path(), QStringList({At("move", left), At("a", left), At("b", left + CW), At("c", left + 2 * CW)}));
    EXPECT_EQ(GetTextAlign(&FDC), TA_BASELINE);

    // Centred text wider than the full rectangle starts at its left.
    SetTextAlign(&FDC, TA_CENTER);
    FDC.Clear();
    IxoTextJustify(&FDC, rect, 5, 0, QStringLiteral("abc"), true, TRect{2, 0, 40, 20});
    EXPECT_EQ(Path().first(), At("move", 2));
}

TEST_F(Recording, CheckBoxes)
{
    struct Case {
        TRect R;
        TIxoCheckStyle Style;
        QStringList Lines;
    };
    const Case cases[] = {
        // 10 x 10 (inclusive 11 x 11): every margin is the minimum 2.
        {{0, 0, 10, 10}, acsCross, {"MoveToEx 2 2", "LineTo 9 9", "MoveToEx 9 2", "LineTo 2 9"}},
        // 100 x 50 (inclusive 101 x 51): mx 10, my 5, m2 20.
        {{10, 20, 110, 70}, acsCheck, {"MoveToEx 91 25", "LineTo 60 66", "LineTo 40 45"}},
        {{10, 20, 110, 70}, acsCross, {"MoveToEx 20 25", "LineTo 101 66", "MoveToEx 101 25", "LineTo 20 66"}},
        {{0, 0, 10, 10}, TIxoCheckStyle(5), {}},
    };
    for (const Case &c : cases) {
        FDC.Clear();
        IxoDrawCheckBox(&FDC, c.R, c.Style, clRed, 3);
        QStringList expect = {"SelectObject pen 0 3 0x000000FF", "SetROP2 13"};
        expect << c.Lines << qPrintable(FDC.Lines().last());
        EXPECT_EQ(FDC.Lines(), expect);
        EXPECT_TRUE(FDC.Lines().last().startsWith(QLatin1String("SelectObject stock")))
            << qPrintable(FDC.Lines().last());
    }
}

TEST_F(Recording, ShadingShapesAndPolygons)
{
    IxoShadeRect(&FDC, TRect{0, 0, 50, 40}, spNone);
    EXPECT_TRUE(FDC.Lines().isEmpty());
    IxoShadeRect(&FDC, TRect{0, 0, 50, 40}, spVeryDark);
    IxoShadeRect(&FDC, TRect{1, 2, 3, 4}, TIxoShadePercent(9)); // unknown: medium
    EXPECT_EQ(FDC.Lines(), QStringList({"SetBkMode 1", "FillRect 0 0 50 40 brush pattern 8 8 55 AA 55 AA 55 AA 55 AA",
                                        "SetBkMode 1", "FillRect 1 2 3 4 brush pattern 8 8 FB F7 BE DF FB 7D EF BF"}));

    FDC.Clear();
    IxoDrawShapeType(&FDC, dtArc, 0, 1, 2, 3, 4, 5, 6, 7);
    IxoDrawShapeType(&FDC, dtChord, 0, 1, 2, 3, 4, 5, 6, 7);
    IxoDrawShapeType(&FDC, dtPie, 0, 1, 2, 3, 4, 5, 6, 7);
    IxoDrawShapeType(&FDC, TIxoDrawType(3), 0, 1, 2, 3, 4, 5, 6, 7);
    const TPoint pts[] = {{0, 0}, {5, 0}, {5, 5}};
    IxoPolyDrawType(&FDC, ptPolygon, pts, 3);
    IxoPolyDrawType(&FDC, ptPolyLine, pts, 2);
    IxoPolyDrawType(&FDC, TIxoPolyType(2), pts, 3);
    EXPECT_EQ(FDC.Lines(), QStringList({"Arc 0 1 2 3 4 5 6 7", "Chord 0 1 2 3 4 5 6 7", "Pie 0 1 2 3 4 5 6 7",
                                        "Polygon 3 0 0 5 0 5 5", "Polyline 2 0 0 5 0"}));
}

TEST(IxoDevice, MeasurementsAndMapping)
{
    TRecordingDC printer(TDeviceCaps::Printer(600, 5100, 6600, 75, 100, 4950, 6400));
    EXPECT_EQ(IxoGetResolution(&printer), (TPoint{600, 600}));
    EXPECT_EQ(IxoGetPhysicalSize(&printer), (TPoint{5100, 6600}));
    EXPECT_EQ(IxoGetPhysicalOffset(&printer), (TPoint{75, 100}));
    EXPECT_EQ(IxoGetPrintableSize(&printer), (TPoint{4950, 6400}));
    EXPECT_EQ(IxoGetPrintableArea(&printer), (TRect{75, 100, 5025, 6500}));
    EXPECT_FALSE(IxoIsScreen(&printer));
    for (int32_t tech : {DT_RASDISPLAY, DT_RASCAMERA, DT_METAFILE}) {
        TDeviceCaps caps = TDeviceCaps::Display(100, 100);
        caps.Technology = tech;
        TRecordingDC dc(caps);
        EXPECT_TRUE(IxoIsScreen(&dc)) << tech;
    }

    IxoScale(&printer, 96, 96, 600, 300, 150, 101);
    IxoScale(&printer, 96, 96, 96, 96, 100, 100); // only the mapping mode
    IxoScale(&printer, 10, 10, 5, 3, 50, 50);     // 2.5 -> 2, 1.5 -> 2
    IxoSetOrigin(&printer, 96, 96, -10, 20);      // -62.5 -> -63 (away from zero), 125
    EXPECT_EQ(printer.Lines(), QStringList({"SetMapMode 8", "SetWindowExtEx 96 96", "SetViewportExtEx 900 303",
                                            "SetMapMode 8", "SetMapMode 8", "SetWindowExtEx 10 10",
                                            "SetViewportExtEx 2 2", "SetViewportOrgEx -63 125"}));

    // 96 dpi at 50 %: ppx 300, ppy 300.
    EXPECT_EQ(IxoScaleRect(&printer, 96, 96, TRect{10, 20, 105, 60}, 50, 50),
              (TRect{31, 63, 31 + 300 - 1, 63 + 128 - 1}));
    EXPECT_EQ(IxoScaleRect(&printer, 0, 96, TRect{10, 20, 105, 60}, 100, 100).Left, -1); // MulDiv by zero
}

// The graphic itself is drawn by the picture classes; here only the frame
// around it: a temporary canvas, and the device context's state put back.
TEST(IxoDevice, GraphicsThroughATemporaryCanvas)
{
    TRecordingDC dc;
    SetBkMode(&dc, TRANSPARENT);
    HPEN pen = CreatePen(PS_SOLID, 2, 0);
    SelectObject(&dc, pen);
    dc.Clear();
    IxoDrawBitMap(&dc, 5, 6, nullptr);
    IxoStretchDrawBitMap(&dc, TRect{1, 2, 3, 4}, nullptr);
    ASSERT_GE(dc.Lines().size(), 4);
    EXPECT_EQ(dc.Lines().first(), QStringLiteral("SaveDC"));
    EXPECT_EQ(dc.Lines().last(), QStringLiteral("RestoreDC 1"));
    EXPECT_EQ(dc.Lines().count(QStringLiteral("SaveDC")), 2);
    EXPECT_EQ(GetBkMode(&dc), TRANSPARENT);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), pen);
    dc.Clear();
    IxoDrawMetaFile(&dc, TRect{0, 0, 5, 5}, nullptr);
    EXPECT_TRUE(dc.Lines().isEmpty());
    SelectObject(&dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(IxoUtilUI, AskAbortAndAncestors)
{
    auto ui = std::make_unique<TScriptedUI>();
    TScriptedUI *script = ui.get();
    script->Answer(IDYES).Answer(IDNO).Answer(IDCANCEL).Answer(0);
    TUIServiceScope scope(std::move(ui));
    EXPECT_EQ(IxoAskAbort(), IDYES);
    EXPECT_EQ(IxoAskAbort(), IDNO);
    EXPECT_EQ(IxoAskAbort(), IDCANCEL);
    EXPECT_EQ(IxoAskAbort(), IDCANCEL); // closed without a button
    ASSERT_EQ(script->Requests().size(), 4u);
    const auto &r = script->Requests()[0];
    EXPECT_EQ(r.What, TScriptedUI::Kind::MessageBox);
    EXPECT_EQ(r.Text, QStringLiteral("Yes      - Discard Report\rNo       - Retain partial report\r"
                                     "Cancel - Continue generating report"));
    EXPECT_EQ(r.Caption, QStringLiteral("Abort Report?"));
    EXPECT_EQ(r.Flags, uint32_t(MB_YESNOCANCEL));

    TComponent c(nullptr);
    EXPECT_FALSE(IxoIsAncestor(&c));
    c.SetAncestor(true);
    EXPECT_TRUE(IxoIsAncestor(&c));
    EXPECT_FALSE(IxoIsAncestor(nullptr));
}
