// The label base: defaults, text placement, background, clipping, borders,
// the print-when test and the events.
#include "LabelFixture.h"

#include "framework/classes/Filer.h"
#include "framework/messages/Application.h"

namespace ixo {
namespace {

using test::LabelTest;

// "FillRect l t r b <brush colour>" for every filled strip, and the outline's
// moves and lines, in drawing order.
QStringList Strokes(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        // Splits on single spaces; a FillRect line is read as its name, four coordinates, "brush",
        // a style and the colour in token 7, so it must have at least eight tokens.
        const QStringList t = line.split(QLatin1Char(' '));
        if (t[0] == QLatin1String("FillRect"))
            out << QStringLiteral("Fill %1 %2 %3 %4 %5").arg(t[1], t[2], t[3], t[4], t[7]);
        else if (t[0] == QLatin1String("MoveToEx") || t[0] == QLatin1String("LineTo"))
            out << line;
    }
    return out;
}

// A bare TVrnLabel with no band and a text label added through the fixture must share every base
// default.
TEST_F(LabelTest, NewLabelDefaults)
{
    auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"));
    // Made without a parent, the base label still starts at 65 x 17.
    auto *fresh = new TVrnLabel(Form);
    EXPECT_EQ(fresh->Width(), 65);
    EXPECT_EQ(fresh->Height(), 17);
    for (TVrnLabel *l : {fresh, static_cast<TVrnLabel *>(label)}) {
        EXPECT_TRUE(l->Transparent());
        EXPECT_EQ(l->AlignVertical(), laBottom);
        EXPECT_EQ(l->AlignHorizontal(), laLeft);
        EXPECT_EQ(l->BorderMargin(), 2);
        EXPECT_EQ(l->BorderType(), btNone);
        EXPECT_EQ(l->ClipType(), ctDefault);
        EXPECT_TRUE(l->RtfPrint());
        EXPECT_EQ(l->Row(), 0);
        EXPECT_TRUE(l->IsVisible());
        EXPECT_EQ(l->Shade(), spNone);
        EXPECT_EQ(l->RotateFont(), 0);
        EXPECT_FALSE(l->WrapText());
        EXPECT_FALSE(l->Stretch());
        EXPECT_FALSE(l->AutoSize());
        EXPECT_TRUE(l->Caption().isEmpty());
        EXPECT_EQ(l->Brush().Color(), clWhite);
        EXPECT_EQ(l->Brush().Style(), bsSolid);
        EXPECT_EQ(l->Pen().Color(), clBlack);
        EXPECT_EQ(l->Pen().Width(), 1);
    }
    // WrapHeightPercent belongs to the text label only, so it is checked outside the loop.
    EXPECT_EQ(label->WrapHeightPercent(), 100);
    // A new label writes nothing beyond its bounds.
    const QString text = ComponentToText(Form);
    // Exact text, indentation included, so any extra property line fails it.
    EXPECT_TRUE(text.contains(QStringLiteral("        object T1: TVrnTextLabel\n"
                                             "          Left = 10\n"
                                             "          Top = 5\n"
                                             "          Width = 65\n"
                                             "          Height = 17\n"
                                             "        end\n")))
        << text.toStdString();
}

// One alignment pair, with the flags AlignFlags must return and the positions expected on paper
// and as the label's anchor.
struct AlignCase {
    TVrnVerticalAlign V;
    TVrnHorizontalAlign H;
    int Flags;
    int X, Y;       // where the text is drawn
    int XPos, YPos; // the label's own anchor on the band
};

TEST_F(LabelTest, TextPositionAndAlignmentFlags)
{
    // Label at (10, 5), 65 x 17, margin 2, on a band at (100, 200); a font
    // 15 pixels high is 20 with the 4/3 rule, so laCenterVert starts 1 above.
    const AlignCase cases[] = {
        {laTop, laLeft, 0, 112, 207, 11, 6},           {laTop, laCenter, 6, 142, 207, 42, 6},
        {laTop, laRight, 2, 173, 207, 74, 6},          {laMiddle, laLeft, 24, 112, 213, 11, 13},
        {laMiddle, laCenter, 30, 142, 213, 42, 13},    {laMiddle, laRight, 26, 173, 213, 74, 13},
        {laBottom, laLeft, 8, 112, 220, 11, 21},       {laBottom, laCenter, 14, 142, 220, 42, 21},
        {laBottom, laRight, 10, 173, 220, 74, 21},     {laCenterVert, laLeft, 0, 112, 204, 11, 13},
        {laCenterVert, laCenter, 6, 142, 204, 42, 13}, {laCenterVert, laRight, 2, 173, 204, 74, 13},
    };
    auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"));
    label->SetCaption(QStringLiteral("Text"));
    // The label's own font, not the parent's, so the height set next is the one measured.
    label->SetParentFont(false);
    label->Font().SetHeight(-15);
    PlaceBand(100, 200, 0);
    // Across, the text starts at 110 + 2 = 112, ends at 175 - 2 = 173, or centres at 110 + 65 / 2
    // = 142; down, the top is 205 + 2 = 207, the bottom 222 - 2 = 220, the middle 205 + 17 / 2 =
    // 213, and laCenterVert 205 + (17 - 20) / 2 = 204.
    for (const AlignCase &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.V) << "/" << int(c.H));
        label->SetAlignVertical(c.V);
        label->SetAlignHorizontal(c.H);
        EXPECT_EQ(label->AlignFlags(), c.Flags);
        EXPECT_EQ(label->XPos(), c.XPos);
        EXPECT_EQ(label->YPos(), c.YPos);
        Dc.Clear();
        label->Print(Page, 100);
        // SetTextAlign must carry the same flags that AlignFlags reports.
        EXPECT_EQ(Drawn({QStringLiteral("SetTextAlign")}), QStringList{QStringLiteral("SetTextAlign %1").arg(c.Flags)});
        EXPECT_EQ(Texts(), QStringList{QStringLiteral("TextOutW %1 %2 \"Text\"").arg(c.X).arg(c.Y)});
    }
}

TEST_F(LabelTest, BackgroundTransparentShadedOrFilled)
{
    auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"));
    label->SetCaption(QStringLiteral("Text"));
    // A colour of the label's own, so the fill can be checked for red.
    label->SetParentColor(false);
    label->SetColor(clRed);
    PlaceBand(100, 200, 0);

    // Transparent: the colour is not drawn.
    label->Print(Page, 100);
    EXPECT_TRUE(Drawn({QStringLiteral("FillRect")}).isEmpty());

    // Opaque: filled in Color, the text then drawn without a background.
    label->SetTransparent(false);
    Dc.Clear();
    label->Print(Page, 100);
    EXPECT_EQ(Drawn({QStringLiteral("FillRect")}),
              QStringList{QStringLiteral("FillRect 110 205 175 222 brush 0 0x000000FF 0")});
    EXPECT_TRUE(Dc.Text().contains(QStringLiteral("SelectObject brush 1 ")));

    // A shade makes a transparent label opaque and shades in place of the colour.
    label->SetTransparent(true);
    label->SetShade(spMedium);
    // SetShade clears Transparent itself, undoing the SetTransparent(true) just before it.
    EXPECT_FALSE(label->Transparent());
    Dc.Clear();
    label->Print(Page, 100);
    const QStringList fills = Drawn({QStringLiteral("FillRect")});
    // Exactly one fill: the pattern replaces the colour fill rather than being drawn over it.
    ASSERT_EQ(fills.size(), 1);
    EXPECT_TRUE(fills[0].startsWith(QStringLiteral("FillRect 110 205 175 222 brush pattern")))
        << fills[0].toStdString();
}

TEST_F(LabelTest, ClippingFollowsClipTypeAndThePage)
{
    struct {
        TVrnClipTypes Type;
        bool PageClips;
        bool Clipped;
    } cases[] = {{ctDefault, true, true}, {ctDefault, false, false}, {ctNoClip, true, false}, {ctClip, false, true}};
    auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"));
    label->SetCaption(QStringLiteral("A rather long text"));
    PlaceBand(100, 200, 0);
    // ctDefault follows the page's ClipLabels, while ctNoClip and ctClip decide either way
    // whatever the page says.
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Type));
        label->SetClipType(c.Type);
        Page->SetClipLabels(c.PageClips);
        EXPECT_EQ(label->ClipRect(), c.Clipped);
        Dc.Clear();
        label->Print(Page, 100);
        const QStringList texts = Texts();
        ASSERT_EQ(texts.size(), 1);
        // Clipped text goes out through ExtTextOutW bounded by the label's rectangle 110, 205,
        // 175, 222; unclipped text uses TextOutW at the anchor 112, 220.
        if (c.Clipped)
            EXPECT_TRUE(texts[0].startsWith(QStringLiteral("ExtTextOutW 112 220 4 110 205 175 222 ")))
                << texts[0].toStdString();
        else
            EXPECT_EQ(texts[0], QStringLiteral("TextOutW 112 220 \"A rather long text\""));
    }
}

// A border type, whether it is painted in the designer or printed, and the strokes Strokes must
// return.
struct BorderCase {
    TVrnBorderType Type;
    bool Design;
    QStringList Expected;
};

TEST_F(LabelTest, BorderKindsOnPaperAndInTheDesigner)
{
    const QString black = QStringLiteral("0x00000000"), silver = QStringLiteral("0x00C0C0C0");
    auto fill = [](int l, int t, int r, int b, const QString &c) {
        return QStringLiteral("Fill %1 %2 %3 %4 %5").arg(l).arg(t).arg(r).arg(b).arg(c);
    };
    // On paper the rectangle is (110, 205, 175, 222); in the designer (0, 0, 64, 16).
    const QStringList outline = {QStringLiteral("MoveToEx 0 0"), QStringLiteral("LineTo 64 0"),
                                 QStringLiteral("LineTo 64 16"), QStringLiteral("LineTo 0 16"),
                                 QStringLiteral("LineTo 0 0")};
    // btSmall is silver and stays inside the rectangle, while btSingle's strips reach one pixel
    // past its right and bottom edges.
    const QStringList smallDesign = {fill(0, 0, 64, 1, silver), fill(63, 0, 64, 16, silver),
                                     fill(0, 16, 64, 17, silver), fill(0, 0, 1, 16, silver)};
    // In the designer btNone and btUnderLine also get the outline, and btSmall's four strips are
    // expected twice.
    const BorderCase cases[] = {
        {btNone, false, {}},
        {btSingle,
         false,
         {fill(110, 205, 176, 206, black), fill(175, 205, 176, 222, black), fill(110, 205, 111, 222, black),
          fill(110, 222, 176, 223, black)}},
        {btUnderLine, false, {fill(110, 222, 176, 223, black)}},
        {btSmall,
         false,
         {fill(110, 205, 175, 206, silver), fill(174, 205, 175, 222, silver), fill(110, 222, 175, 223, silver),
          fill(110, 205, 111, 222, silver)}},
        {btNone, true, outline},
        {btSingle,
         true,
         {fill(0, 0, 65, 1, black), fill(64, 0, 65, 16, black), fill(0, 0, 1, 16, black), fill(0, 16, 65, 17, black)}},
        {btUnderLine, true, outline + QStringList{fill(0, 16, 65, 17, black)}},
        {btSmall, true, smallDesign + smallDesign},
    };
    auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"));
    PlaceBand(100, 200, 0);
    for (const BorderCase &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Type) << (c.Design ? " design" : " paper"));
        label->SetBorderType(c.Type);
        Dc.Clear();
        // PaintTo draws at the designer's origin with no band offset, while Print goes through the
        // page.
        if (c.Design)
            label->PaintTo(&Dc, 0, 0);
        else
            label->Print(Page, 100);
        EXPECT_EQ(Strokes(Dc.Lines()), c.Expected);
        // The designer's outline is dotted.
        if (c.Design && c.Type == btNone) {
            EXPECT_TRUE(Dc.Text().contains(QStringLiteral("SelectObject pen 2 1 ")));
        }
    }
}

// Each case sets visibility and the LabelPrintWhen predicate afresh, then checks the text,
// OnBeforePrint, the pass flags and the spent height.
TEST_F(LabelTest, PrintWhenAndVisibilityDecidePrinting)
{
    enum Kind { Unassigned, True, False, Raises, Invisible };
    const struct {
        Kind K;
        bool Prints;
    } cases[] = {{Unassigned, true}, {True, true}, {False, false}, {Raises, false}, {Invisible, false}};
    auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"));
    label->SetCaption(QStringLiteral("Text"));
    int befores = 0, reported = 0;
    label->OnBeforePrint = [&](TVrnLabel *) { ++befores; };
    Application->OnException = [&](TObject *, const Exception &) { ++reported; };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.K));
        label->SetIsVisible(c.K != Invisible);
        label->LabelPrintWhen = nullptr;
        // The answer is captured by value, so each lambda keeps its own case.
        if (c.K == True || c.K == False) label->LabelPrintWhen = [v = c.K == True](TVrnLabel *, bool &r) { r = v; };
        // Setting r to true before throwing shows that a throw means no printing, whatever r
        // holds.
        if (c.K == Raises)
            label->LabelPrintWhen = [](TVrnLabel *, bool &r) {
                r = true;
                throw Exception(QStringLiteral("no"));
            };
        befores = 0;
        Dc.Clear();
        label->Print(Page, 100);
        EXPECT_EQ(Texts().size(), c.Prints ? 1 : 0);
        EXPECT_EQ(befores, c.Prints ? 1 : 0);
        // After Print, EndPrint is true whether or not the label printed.
        EXPECT_TRUE(label->EndPrint());
        label->StartPrint();
        EXPECT_EQ(label->EndPrint(), !c.Prints);
        // A printing label spends Top 5 plus Height 17 = 22; one that does not print spends
        // nothing.
        EXPECT_EQ(label->SpendHeight(Page, 100), c.Prints ? 22 : 0);
    }
    EXPECT_EQ(reported, 0); // a failing predicate is silent
    Application->OnException = nullptr;
}

// Exceptions from OnBeforePrint and OnAfterPrint reach Application->OnException in that order, and
// neither stops the text or the after event.
TEST_F(LabelTest, FailingEventsAreReportedAndPrintingGoesOn)
{
    auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"));
    label->SetCaption(QStringLiteral("Text"));
    QStringList reported;
    int afters = 0;
    Application->OnException = [&](TObject *, const Exception &e) { reported << e.Message(); };
    label->OnBeforePrint = [](TVrnLabel *) { throw Exception(QStringLiteral("before")); };
    label->OnAfterPrint = [&](TVrnLabel *) {
        ++afters;
        throw Exception(QStringLiteral("after"));
    };
    label->Print(Page, 100);
    // Removing the handler here keeps it from outliving the locals it captures.
    Application->OnException = nullptr;
    EXPECT_EQ(reported, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
    EXPECT_EQ(Texts().size(), 1);
    EXPECT_EQ(afters, 1);
}

TEST_F(LabelTest, BaseLabelPrintsAgainInTheNextBandPass)
{
    // StartPrint opens a new pass: the last pass's EndPrint must not keep
    // the label from printing.
    auto *label = Add<TVrnLabel>(QStringLiteral("L1"));
    label->SetCaption(QStringLiteral("Text"));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // StartPrint resets EndPrint to false each pass; PrintHeight then prints once and sets it
        // again, 22 being Top 5 plus Height 17.
        label->StartPrint();
        EXPECT_FALSE(label->EndPrint());
        EXPECT_EQ(label->SpendHeight(Page, 100), 22);
        Dc.Clear();
        EXPECT_EQ(label->PrintHeight(Page, 100, 0), 22);
        EXPECT_EQ(Texts().size(), 1);
        EXPECT_TRUE(label->EndPrint());
    }
}

TEST_F(LabelTest, ResolutionComesFromTheReportOrTheScreen)
{
    auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"));
    // A label on the page answers the report's PixelsPerInch.
    Report->SetPixelsPerInch(120);
    EXPECT_EQ(label->PixelsPerInch(), 120);
    // A band that has no page yet answers the screen's resolution.
    auto *loose = new TVrnBand(Form);
    auto *other = new TVrnTextLabel(Form);
    other->SetParent(loose);
    EXPECT_EQ(other->PixelsPerInch(), 96);
    other->SetParent(nullptr);
    EXPECT_EQ(other->PixelsPerInch(), 96);

    // At run time a font of its own takes the report's resolution and keeps its pixel height.
    label->SetParentFont(false);
    label->Font().SetPixelsPerInch(96);
    label->Font().SetHeight(-13);
    // Loaded moves the font to the report's 120 while Height stays -13, so its size in pixels does
    // not change.
    label->Loaded();
    EXPECT_EQ(label->Font().PixelsPerInch(), 120);
    EXPECT_EQ(label->Font().Height(), -13);
}

TEST_F(LabelTest, ParentMustBeABand)
{
    auto *label = new TVrnTextLabel(Form);
    // SetParent with anything but a band throws EAbort and leaves the parent unset.
    EXPECT_THROW(label->SetParent(Page), EAbort);
    EXPECT_EQ(label->Parent(), nullptr);
    label->SetParent(Band);
    // The label's Page is reached through its band.
    EXPECT_EQ(label->Page(), Page);
}

} // namespace
} // namespace ixo
