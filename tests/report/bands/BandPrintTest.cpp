// One band printing itself: whether it prints, its frame and labels as a
// fixed band, stretching pieces at the top of a page and elsewhere, and pages
// outside the range.
#include "BandsFixture.h"

namespace ixo {
namespace {

using test::BandTest;

TEST_F(BandTest, PrintOkFollowsVisibilityRepeatsAndPrintWhen)
{
    enum When { Unassigned, Yes, No, Raises };
    const struct {
        bool Visible, Continued, Repeat;
        When W;
        bool Prints;
    } cases[] = {
        {true, false, false, Unassigned, true}, {false, false, false, Unassigned, false},
        {true, true, false, Unassigned, false}, {true, true, true, Unassigned, true},
        {true, false, false, Yes, true},        {true, false, false, No, false},
        {true, false, false, Raises, false},    {true, true, true, Raises, false},
    };
    int befores = 0;
    Band->OnBeforePrint = [&](TVrnBand *) { ++befores; };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Visible << c.Continued << c.Repeat << int(c.W));
        Band->SetVisible(c.Visible);
        Band->SetContinued(c.Continued);
        Band->SetNewPageRepeat(c.Repeat);
        Band->OnPrintWhen = nullptr;
        if (c.W != Unassigned)
            Band->OnPrintWhen = [w = c.W](TVrnBand *, bool &result) {
                // The answer starts false.
                EXPECT_FALSE(result);
                if (w == Raises) throw Exception(QStringLiteral("print-when failed"));
                result = w == Yes;
            };
        EXPECT_EQ(Band->PrintOk(), c.Prints);
        EXPECT_EQ(Band->PHeight(), c.Prints ? 40 : 0);
        befores = 0;
        Band->Print(Page);
        EXPECT_EQ(befores, c.Prints ? 1 : 0);
    }
    EXPECT_TRUE(Reported.isEmpty()) << "a failing print-when is not reported";
}

TEST_F(BandTest, FixedBandDrawsItsFrameThenItsLabels)
{
    EXPECT_EQ(Page->PrintLeft(), 48);
    EXPECT_EQ(Page->PageWidth(), 720);
    auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"), 10, 5);
    label->SetCaption(QStringLiteral("Text"));
    QStringList order;
    Band->OnBeforePrint = [&](TVrnBand *b) { order << (b->BandState() & bsPrinting ? "before printing" : "before"); };
    Band->OnAfterPrint = [&](TVrnBand *b) { order << (b->BandState() & bsPrinting ? "after printing" : "after"); };
    label->OnBeforePrint = [&](TVrnLabel *) { order << "label"; };

    // The band's rectangle runs from the print position (60, 100) to one
    // pixel short of the printable right edge (768); the fill starts one
    // pixel below the band's top.
    const QString black = QStringLiteral("0x00000000");
    const struct {
        TIxoShadePercent Shade;
        TColor Colour;
        TVrnBorderType Border;
        QStringList Fills;
    } cases[] = {
        {spNone, clWhite, btNone, {}},
        {spMedium, clWhite, btNone, {"61 101 766 139 pattern"}},
        {spNone, clYellow, btNone, {"60 101 767 141 0x0000FFFF"}},
        {spNone,
         clWhite,
         btSingle,
         {"60 100 768 101 " + black, "767 100 768 140 " + black, "60 100 61 140 " + black, "60 140 768 141 " + black}},
        {spDark,
         clYellow,
         btUnderLine,
         {"61 101 766 139 pattern", "60 101 767 141 0x0000FFFF", "60 140 768 141 " + black}},
    };
    Band->SetParentColor(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Shade) << " " << c.Colour << " " << int(c.Border));
        Band->SetShade(c.Shade);
        Band->SetColor(c.Colour);
        Band->SetBorderType(c.Border);
        PlaceBand(60, 100, 0);
        Dc.Clear();
        order.clear();
        Band->Print(Page);
        EXPECT_EQ(Fills(), c.Fills);
        EXPECT_EQ(Texts(), QStringList{QStringLiteral("TextOutW 72 120 \"Text\"")})
            << "the label at (60 + 10, 100 + 5)";
        EXPECT_EQ(order, QStringList({"before", "label", "after"}));
        EXPECT_EQ(Band->BandState() & bsPrinting, 0);
    }
    // The pen (black, width 1) and the brush in the band's colour are selected.
    EXPECT_EQ(Band->Pen().Color(), clBlack);
    EXPECT_EQ(Band->Pen().Width(), 1);
    EXPECT_EQ(Band->Brush().Color(), clYellow);
}

TEST_F(BandTest, PagesOutsideTheRangeLayOutAndDrawNothing)
{
    auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"), 10, 5);
    label->SetCaption(QStringLiteral("Text"));
    int labelPrints = 0;
    label->OnBeforePrint = [&](TVrnLabel *) { ++labelPrints; };
    Band->SetStretch(true);
    Band->SetBorderType(btSingle);
    Page->PageSetup()->SetRangeStart(2);
    Page->SetPgNum(1);
    PlaceBand(48, 100, 100);

    // A fixed band on such a page does nothing at all.
    Band->Print(Page);
    EXPECT_EQ(labelPrints, 0);

    // A stretching band measures and lays out its labels with the job
    // pointing nowhere, and the job's destination comes back afterwards.
    Band->StartPrint();
    EXPECT_EQ(Band->SpendHeight(Page, 500), 22);
    EXPECT_EQ(Band->PrintHeight(Page, 500), 40);
    EXPECT_TRUE(Band->EndPrint());
    EXPECT_TRUE(label->EndPrint());
    EXPECT_EQ(labelPrints, 1);
    EXPECT_EQ(Output.Destination(), adPrinter);
    EXPECT_TRUE(Dc.Lines().isEmpty()) << Dc.Text().toStdString();

    // Inside the range the same piece draws.
    Page->SetPgNum(2);
    Band->StartPrint();
    EXPECT_EQ(Band->PrintHeight(Page, 500), 40);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("TextOutW 60 120 \"Text\"")});
    EXPECT_EQ(Fills().size(), 4) << "the border";

    // A label that fails on such a page leaves the job pointing where it did.
    struct FailingLabel : TVrnTextLabel {
        using TVrnTextLabel::TVrnTextLabel;
        int32_t PrintHeight(TVrnPage *, int32_t, int32_t) override { throw Exception(QStringLiteral("label failed")); }
    };
    auto *failing = new FailingLabel(Form);
    failing->SetParent(Band);
    Page->SetPgNum(1);
    Band->StartPrint();
    EXPECT_THROW(Band->PrintHeight(Page, 500), Exception);
    EXPECT_EQ(Output.Destination(), adPrinter);

    // Past the range's end the page is out of it; asking stops nothing (the
    // engine stops the run when it steps onto that page).
    Page->PageSetup()->SetRangeEnd(2);
    Page->SetPgNum(3);
    EXPECT_FALSE(Page->PrintOk());
    EXPECT_FALSE(Page->AbortPrinting());
}

TEST_F(BandTest, StretchingBandAtThePageTopPrintsElsewhereItTakesTheRoom)
{
    auto *label = Add<TVrnTextLabel>(QStringLiteral("T1"), 10, 5);
    label->SetCaption(QStringLiteral("Text"));
    Band->SetStretch(true);
    int afters = 0;
    Band->OnAfterPrint = [&](TVrnBand *) { ++afters; };

    // Right below the page header a piece prints even when the room (30) is
    // below the band's height (40); the first piece is at least that height.
    PlaceBand(48, 100, 100);
    Band->StartPrint();
    EXPECT_EQ(Band->SpendHeight(Page, 30), 22);
    EXPECT_EQ(Band->PrintHeight(Page, 30), 40);
    EXPECT_TRUE(Band->EndPrint());
    EXPECT_EQ(afters, 1);
    EXPECT_EQ(Texts().size(), 1);
    Band->FinishedPrint();
    EXPECT_EQ(Band->BandState() & bsPrinting, 0);

    // Lower on the page the band does not fit: it takes the whole room, so
    // the engine's next room test breaks the page, and nothing prints yet.
    PlaceBand(48, 300, 100);
    Dc.Clear();
    Band->StartPrint();
    EXPECT_EQ(Band->SpendHeight(Page, 30), 0);
    EXPECT_EQ(Band->PrintHeight(Page, 30), 30);
    EXPECT_FALSE(Band->EndPrint());
    EXPECT_FALSE(label->EndPrint());
    EXPECT_TRUE(Dc.Lines().isEmpty());
    // On the next page it prints.
    PlaceBand(48, 100, 100);
    EXPECT_GT(Band->PrintHeight(Page, 500), 0);
    EXPECT_TRUE(Band->EndPrint());
    EXPECT_EQ(Texts().size(), 1);
    EXPECT_EQ(afters, 2);

    // A band without labels ends at once; no limit (-1) always fits.
    label->Free();
    PlaceBand(48, 300, 100);
    Band->StartPrint();
    EXPECT_EQ(Band->SpendHeight(Page, -1), 0);
    EXPECT_EQ(Band->PrintHeight(Page, -1), 40);
    EXPECT_TRUE(Band->EndPrint());

    // A fixed band needs its height when it fits, else nothing.
    Band->SetStretch(false);
    EXPECT_EQ(Band->SpendHeight(Page, 40), 40);
    EXPECT_EQ(Band->SpendHeight(Page, 39), 0);
}

} // namespace
} // namespace ixo
