// Colours, fonts, pens and brushes: values, logical records and round trips,
// change notification only on a real change.
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Screen.h"
#include "framework/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace ixo;

// System colours resolve through a fixed table, not the live desktop, so clBtnFace is always
// 212,208,200. TColor keeps red in the low byte, as a COLORREF does.
TEST(Color, SystemColoursComeFromTheFixedTable)
{
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
    EXPECT_EQ(ColorToRGB(clBtnFace), int32_t(RGB(212, 208, 200)));
    EXPECT_EQ(ColorToRGB(clWindow), int32_t(RGB(255, 255, 255)));
    EXPECT_EQ(ColorToRGB(clWindowText), 0);
    EXPECT_EQ(ColorToRGB(clSystemColor | 0xC8), 0); // no entry: black
    EXPECT_EQ(ColorToColorRef(clNone), 0xFFFFFFu);
    EXPECT_EQ(clMoneyGreen, 0xC0DCC0);
    EXPECT_EQ(clSilver, 0xC0C0C0);
}

// Named colours round-trip through their identifiers. A colour without a name is written as $
// followed by all eight hex digits, including the high byte.
TEST(Color, NamesBothWays)
{
    struct Case {
        TColor color;
        const char *text;
    } cases[] = {
        {clBlack, "clBlack"},           {clWhite, "clWhite"},
        {clMoneyGreen, "clMoneyGreen"}, {clBtnFace, "clBtnFace"},
        {clWindowText, "clWindowText"}, {clNone, "clNone"},
        {0x123456, "$00123456"},        {TColor(0xFF0000C8), "$FF0000C8"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ColorToString(c.color), QString::fromLatin1(c.text));
        EXPECT_EQ(StringToColor(QString::fromLatin1(c.text)), c.color) << c.text;
    }
    // clLtGray has the same value as clSilver, so writing it gives the name listed first.
    EXPECT_EQ(ColorToString(clLtGray), QStringLiteral("clSilver"));
    EXPECT_EQ(StringToColor(QStringLiteral("CLBTNFACE")), clBtnFace);
    EXPECT_EQ(StringToColor(QStringLiteral("clLtGray")), clSilver);
    // Parsing ignores case and accepts decimal and 0x hex. 255 is 0x0000FF, which is clRed, and
    // 0xFF0000 is blue because the low byte is red.
    EXPECT_EQ(StringToColor(QStringLiteral("255")), clRed);
    EXPECT_EQ(StringToColor(QStringLiteral("0xFF0000")), clBlue);
    EXPECT_THROW(StringToColor(QStringLiteral("clPink")), EConvertError);
    EXPECT_THROW(StringToColor(QString()), EConvertError);
}

// Height is minus the point size times the pixels per inch over 72, rounded. 8 at 96 gives 10.67,
// so -11; 10 gives 13.33, so -13.
TEST(Font, DefaultsAndSizeHeightAtItsResolution)
{
    TFont f;
    EXPECT_EQ(f.Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(f.PixelsPerInch(), 96);
    EXPECT_EQ(f.Size(), 8);
    EXPECT_EQ(f.Height(), -11);
    EXPECT_EQ(f.Color(), clWindowText);
    f.SetSize(10);
    EXPECT_EQ(f.Height(), -13);
    // A new resolution keeps the height and recomputes the size. 13 × 72 / 600 = 1.56 rounds to 2,
    // and 10 × 600 / 72 = 83.3 gives -83.
    f.SetPixelsPerInch(600);
    EXPECT_EQ(f.Height(), -13); // the height stays, the size follows
    EXPECT_EQ(f.Size(), 2);
    f.SetSize(10);
    EXPECT_EQ(f.Height(), -83);
    f.SetPixelsPerInch(0); // ignored: never divides by zero
    EXPECT_EQ(f.PixelsPerInch(), 600);
    // 20 × 72 / 600 = 2.4 rounds to 2, negated because a positive height is a cell height.
    f.SetHeight(20); // a cell height gives a negative size
    EXPECT_EQ(f.Size(), -2);
}

// Each step resets the counter, so each expected count belongs to that step alone. Setting a value
// equal to the current one, including the default pitch and charset, does not notify.
TEST(Font, OnChangeOnlyOnARealChange)
{
    TFont f;
    int changes = 0;
    f.OnChange = [&](TObject *sender) {
        EXPECT_EQ(sender, &f);
        ++changes;
    };
    struct Step {
        std::function<void()> act;
        int expected;
    } steps[] = {
        {[&] { f.SetName(QStringLiteral("MS Sans Serif")); }, 0},
        {[&] { f.SetName(QStringLiteral("Arial")); }, 1},
        {[&] { f.SetName(QString()); }, 0},
        {[&] { f.SetSize(8); }, 0},
        {[&] { f.SetSize(12); }, 1},
        {[&] { f.SetColor(clWindowText); }, 0},
        {[&] { f.SetColor(clRed); }, 1},
        {[&] { f.SetStyle({fsBold}); }, 1},
        {[&] { f.SetStyle({fsBold}); }, 0},
        {[&] { f.SetPitch(fpDefault); }, 0},
        {[&] { f.SetCharset(DEFAULT_CHARSET); }, 0},
        {[&] { f.SetCharset(SYMBOL_CHARSET); }, 1},
        {[&] { f.SetPixelsPerInch(300); }, 0},
        {[&] { f.SetLogFont(f.LogFont()); }, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        changes = 0;
        steps[i].act();
        EXPECT_EQ(changes, steps[i].expected) << "step " << i;
    }
    // Assign: one notification for many changed values, none for equal ones.
    TFont other;
    // Both fonts are at 300 pixels per inch, so f takes other's values unchanged.
    other.SetPixelsPerInch(300);
    other.Assign(&f);
    changes = 0;
    f.Assign(&other);
    EXPECT_EQ(changes, 0);
    other.SetName(QStringLiteral("Courier New"));
    other.SetStyle({fsItalic, fsUnderline});
    other.SetColor(clBlue);
    // Three values differ, yet Assign raises one notification.
    f.Assign(&other);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.Name(), QStringLiteral("Courier New"));
    EXPECT_TRUE(f.Style() == TFontStyles({fsItalic, fsUnderline}));
}

// Assign carries the point size, not the height. The printer's -83 at 600 becomes size 10, which
// the screen font turns into -13 at its own 96.
TEST(Font, AssignBetweenResolutionsKeepsThePointSize)
{
    TFont screen;
    TFont printer;
    printer.SetPixelsPerInch(600);
    printer.SetSize(10);
    screen.Assign(&printer);
    EXPECT_EQ(screen.PixelsPerInch(), 96);
    EXPECT_EQ(screen.Size(), 10);
    EXPECT_EQ(screen.Height(), -13);
}

TEST(Font, LogicalRecordAndRoundTrip)
{
    TFont f;
    f.SetName(QStringLiteral("Courier New"));
    f.SetHeight(-16);
    f.SetStyle({fsBold, fsStrikeOut});
    f.SetPitch(fpFixed);
    f.SetFamily(FF_MODERN);
    f.SetCharset(EASTEUROPE_CHARSET);
    // Bold sets the weight to 700 and a plain font gives 400. Strikeout becomes 1,
    // EASTEUROPE_CHARSET is 238, and pitch and family share one byte.
    const LOGFONTW lf = f.LogFont();
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfEscapement, 0);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfCharSet, 238);
    EXPECT_EQ(lf.lfOutPrecision, OUT_DEFAULT_PRECIS);
    EXPECT_EQ(lf.lfClipPrecision, CLIP_DEFAULT_PRECIS);
    EXPECT_EQ(lf.lfQuality, DEFAULT_QUALITY);
    EXPECT_EQ(lf.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
    EXPECT_EQ(lf.FaceName(), QStringLiteral("Courier New"));
    EXPECT_EQ(TFont().LogFont().lfWeight, 400);
    EXPECT_EQ(TFont().LogFont().lfCharSet, DEFAULT_CHARSET);

    TFont g;
    g.SetLogFont(lf);
    EXPECT_EQ(g.LogFont(), lf);
    // The handle carries the same record.
    LOGFONTW fromHandle;
    // GetObjectW must fill the whole record, and the record it returns must equal the one the font
    // built.
    ASSERT_EQ(GetObjectW(g.Handle(), sizeof fromHandle, &fromHandle), int32_t(sizeof fromHandle));
    EXPECT_EQ(fromHandle, lf);
    // A weight of 600 is not bold; an unknown pitch value gives the default pitch.
    LOGFONTW semi = lf;
    semi.lfWeight = 600;
    // The low bits hold the pitch and the rest hold the family. A pitch of 3 is unknown and falls
    // back to fpDefault, while FF_ROMAN is still read.
    semi.lfPitchAndFamily = 3 | FF_ROMAN;
    g.SetLogFont(semi);
    EXPECT_FALSE(g.Style().Contains(fsBold));
    EXPECT_EQ(g.Pitch(), fpDefault);
    EXPECT_EQ(g.Family(), FF_ROMAN);
}

// psValues and rops are indexed by the enum ordinal, so their order must follow TPenStyle and
// TPenMode from psSolid and pmBlack. clBtnShadow resolves to 128,128,128.
TEST(Pen, LogicalRecordsOfEveryStyleAndMode)
{
    const uint32_t psValues[] = {PS_SOLID, PS_DASH,        PS_DOT,       PS_DASHDOT,  PS_DASHDOTDOT,
                                 PS_NULL,  PS_INSIDEFRAME, PS_USERSTYLE, PS_ALTERNATE};
    for (int s = psSolid; s <= psAlternate; ++s) {
        TPen p;
        p.SetStyle(TPenStyle(s));
        p.SetWidth(3);
        p.SetColor(clBtnShadow);
        const LOGPEN lp = p.LogPen();
        EXPECT_EQ(lp.lopnStyle, psValues[s]);
        EXPECT_EQ(lp.lopnWidth.X, 3);
        EXPECT_EQ(lp.lopnColor, RGB(128, 128, 128));
        TPen q;
        // Reading the record back must give the same style and width.
        q.SetLogPen(lp);
        EXPECT_EQ(q.Style(), s);
        EXPECT_EQ(q.Width(), 3);
    }
    const int32_t rops[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,        R2_COPYPEN,  R2_NOTCOPYPEN,
                            R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                            R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
    for (int m = pmBlack; m <= pmNotXor; ++m)
        EXPECT_EQ(PenModeToRop2(TPenMode(m)), rops[m]) << m;
    // Ordinals from a file outside the type.
    EXPECT_EQ(PenStyleFromOrdinal(9), psSolid);
    EXPECT_EQ(PenStyleFromOrdinal(-1), psSolid);
    EXPECT_EQ(PenModeFromOrdinal(16), pmCopy);
    EXPECT_EQ(PenModeToRop2(TPenMode(200)), R2_COPYPEN);
    TPen p;
    // An out-of-range style is stored as psSolid.
    p.SetStyle(TPenStyle(77));
    EXPECT_EQ(p.Style(), psSolid);
}

TEST(Pen, OnChangeOnlyOnARealChange)
{
    TPen p;
    int changes = 0;
    p.OnChange = [&](TObject *) { ++changes; };
    // Each of these sets the current default value, so none notifies.
    p.SetColor(clBlack);
    p.SetWidth(1);
    p.SetStyle(psSolid);
    p.SetMode(pmCopy);
    // A negative width leaves the pen as it was.
    p.SetWidth(-4);
    EXPECT_EQ(changes, 0);
    p.SetWidth(2);
    p.SetMode(pmXor);
    EXPECT_EQ(changes, 2);
    TPen q;
    q.Assign(&p);
    changes = 0;
    p.Assign(&q);
    EXPECT_EQ(changes, 0);
    q.SetColor(clRed);
    q.SetStyle(psDot);
    // Two differing values still raise one notification from Assign.
    p.Assign(&q);
    EXPECT_EQ(changes, 1);
}

// Every brush style keeps the brush colour in the record. Only the hatched styles carry a hatch
// index.
TEST(Brush, LogicalRecordsOfEveryStyle)
{
    struct Case {
        TBrushStyle style;
        uint32_t lbStyle;
        uintptr_t hatch;
    } cases[] = {
        {bsSolid, BS_SOLID, 0},
        {bsClear, BS_NULL, 0},
        {bsHorizontal, BS_HATCHED, HS_HORIZONTAL},
        {bsVertical, BS_HATCHED, HS_VERTICAL},
        {bsFDiagonal, BS_HATCHED, HS_FDIAGONAL},
        {bsBDiagonal, BS_HATCHED, HS_BDIAGONAL},
        {bsCross, BS_HATCHED, HS_CROSS},
        {bsDiagCross, BS_HATCHED, HS_DIAGCROSS},
    };
    for (const Case &c : cases) {
        TBrush b;
        b.SetColor(clBtnFace);
        b.SetStyle(c.style);
        const LOGBRUSH lb = b.LogBrush();
        EXPECT_EQ(lb.lbStyle, c.lbStyle) << int(c.style);
        EXPECT_EQ(lb.lbHatch, c.hatch) << int(c.style);
        EXPECT_EQ(lb.lbColor, RGB(212, 208, 200));
        TBrush r;
        int changes = 0;
        r.OnChange = [&](TObject *) { ++changes; };
        r.SetLogBrush(lb);
        EXPECT_EQ(r.Style(), c.style);
        // At most one notification is allowed, because the default bsSolid case may change
        // nothing.
        EXPECT_LE(changes, 1);
    }
    EXPECT_EQ(BrushStyleFromOrdinal(8), bsSolid);
    // Hatch index 42 is not a known hatch, so the style falls back to bsSolid.
    LOGBRUSH odd{BS_HATCHED, 0, 42};
    TBrush b;
    b.SetLogBrush(odd);
    EXPECT_EQ(b.Style(), bsSolid);
    int changes = 0;
    b.OnChange = [&](TObject *) { ++changes; };
    b.SetColor(b.Color());
    b.SetStyle(b.Style());
    EXPECT_EQ(changes, 0);
    // Assign accepts only another brush. A null source or a pen raises EConvertError.
    EXPECT_THROW(b.Assign(nullptr), EConvertError);
    TPen pen;
    EXPECT_THROW(b.Assign(&pen), EConvertError);
}

// Without a display, the screen reports 96 pixels per inch, a positive size and a non-empty font
// list.
TEST(Screen, HeadlessValues)
{
    EXPECT_EQ(Screen().PixelsPerInch(), 96);
    EXPECT_GT(Screen().Width(), 0);
    EXPECT_GT(Screen().Height(), 0);
    EXPECT_FALSE(Screen().Fonts().isEmpty());
}

TEST(Screen, ATestResolutionHoldsForItsScopeAndNewFontsFollowIt)
{
    {
        // A new font takes the screen's resolution when it is constructed. 10 × 120 / 72 = 16.67
        // rounds to 17.
        TScreenPixelsPerInchScope at120(120);
        EXPECT_EQ(Screen().PixelsPerInch(), 120);
        TFont f;
        f.SetSize(10);
        EXPECT_EQ(f.PixelsPerInch(), 120);
        EXPECT_EQ(f.Height(), -17); // 10 points at 120 pixels per inch
        {
            // A scope with 0 returns to the default 96 until it ends, and the outer 120 then comes
            // back.
            TScreenPixelsPerInchScope back(0);
            EXPECT_EQ(Screen().PixelsPerInch(), 96);
        }
        EXPECT_EQ(Screen().PixelsPerInch(), 120);
    }
    EXPECT_EQ(Screen().PixelsPerInch(), 96);
}

TEST(GraphicsObjects, HandlesOfStockObjectsGiveTheirValues)
{
    TFont f;
    f.SetColor(clRed);
    // Values are read from the stock object's record. A font record has no colour, so clRed stays,
    // while the pen's record overwrites its colour with black.
    f.SetHandle(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    EXPECT_EQ(f.Name(), QStringLiteral("System"));
    EXPECT_TRUE(f.Style().Contains(fsBold));
    EXPECT_EQ(f.Color(), clRed);
    TPen p;
    p.SetColor(clRed);
    p.SetHandle(static_cast<HPEN>(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(p.Color(), clBlack);
    EXPECT_EQ(p.Width(), 1);
    EXPECT_EQ(p.Style(), psSolid);
    TBrush b;
    b.SetHandle(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(b.Style(), bsClear);
    int changes = 0;
    b.OnChange = [&](TObject *) { ++changes; };
    // Clearing the handle raises no change notification.
    b.SetHandle(nullptr);
    EXPECT_EQ(changes, 0);
}

TEST(GraphicsObjects, PublishedProperties)
{
    // FindProperty ignores case, as the lookup of "size" shows.
    const TPropInfo *height = TFont::StaticClass().FindProperty(QStringLiteral("Height"));
    ASSERT_NE(height, nullptr);
    const TPropInfo *size = TFont::StaticClass().FindProperty(QStringLiteral("size"));
    ASSERT_NE(size, nullptr);
    const TPropInfo *style = TFont::StaticClass().FindProperty(QStringLiteral("Style"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Kind, TPropKind::pkSet);
    // The set property lists its element names by ordinal, with fsStrikeOut fourth.
    EXPECT_EQ(style->Names.value(3), QStringLiteral("fsStrikeOut"));
    const TPropInfo *penStyle = TPen::StaticClass().FindProperty(QStringLiteral("Style"));
    ASSERT_NE(penStyle, nullptr);
    EXPECT_EQ(penStyle->Names.value(psInsideFrame), QStringLiteral("psInsideFrame"));
    TPen pen;
    // IsDefaultValue holds for a new pen and fails once the style differs from psSolid.
    EXPECT_TRUE(penStyle->IsDefaultValue(&pen));
    pen.SetStyle(psDot);
    EXPECT_FALSE(penStyle->IsDefaultValue(&pen));
    EXPECT_EQ(TBrush().ClassName(), QStringLiteral("TBrush"));
    EXPECT_TRUE(TFont().InheritsFrom(QStringLiteral("TPersistent")));
}

TEST(GraphicsObjects, CharsetIdentifiers)
{
    QString ident;
    EXPECT_TRUE(CharsetToIdent(DEFAULT_CHARSET, ident));
    EXPECT_EQ(ident, QStringLiteral("DEFAULT_CHARSET"));
    EXPECT_TRUE(CharsetToIdent(238, ident));
    EXPECT_EQ(ident, QStringLiteral("EASTEUROPE_CHARSET"));
    // 3 is not a known charset, so no identifier is given and false is returned.
    EXPECT_FALSE(CharsetToIdent(3, ident));
    int32_t cs = -1;
    // Identifiers are matched without regard to case. OEM_CHARSET is 255.
    EXPECT_TRUE(IdentToCharset(QStringLiteral("oem_charset"), cs));
    EXPECT_EQ(cs, 255);
    EXPECT_FALSE(IdentToCharset(QStringLiteral("LATIN_CHARSET"), cs));
}
