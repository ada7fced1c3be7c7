// Where the labels of a drop go: rows and columns, without captions, with
// captions on another band, above or to the left on the drop band; the
// dividers between the pairs of a row; what is selected; the bands growing.
#include "FastLabelsFixture.h"

#include "framework/forms/Buttons.h"

#include <functional>

namespace ixo::test {
namespace {

// Two totals with no variable behind them, listed under choice 2, are both picked before each
// test.
class Layouts : public FastLabels {
protected:
    void SetUp() override
    {
        FastLabels::SetUp();
        // Stops here if the base setup failed.
        if (HasFatalFailure()) return;
        Total("First", nullptr);
        Total("Second", nullptr);
        Offer(2);
        Pick({0, 1});
    }
};

TEST_F(Layouts, EightLayoutsPlaceThePairsAndTheirDividers)
{
    struct Case {
        const char *What;
        bool Row;
        int Captions; // 0 none, 1 on the page header, 2 above, 3 to the left
        // Checks the pairs (V0, T0), (V1, T1) placed from the drop point (40, 4).
        std::function<void(TVrnLabel *v0, TVrnLabel *t0, TVrnLabel *v1, TVrnLabel *t1)> Check;
    };
    // A value label is 96 wide and pairs are spaced 10 apart. For example, in a row the second
    // value sits at 40 + 96 + 10 = 146.
    const Case cases[] = {
        {"row", true, 0,
         [](TVrnLabel *v0, TVrnLabel *, TVrnLabel *v1, TVrnLabel *) {
             EXPECT_EQ(TPoint(v0->Left(), v0->Top()), TPoint(40, 4));
             EXPECT_EQ(TPoint(v1->Left(), v1->Top()), TPoint(40 + 96 + 10, 4));
         }},
        {"row, captions elsewhere", true, 1,
         [](TVrnLabel *v0, TVrnLabel *t0, TVrnLabel *v1, TVrnLabel *t1) {
             EXPECT_EQ(TPoint(v0->Left(), v0->Top()), TPoint(40, 4));
             EXPECT_EQ(TPoint(t0->Left(), t0->Top()), TPoint(40, 4));
             // A pair takes the width of whichever is wider, the 96-wide value or its caption.
             EXPECT_EQ(v1->Left(), 40 + std::max(96, t0->Width()) + 10);
             EXPECT_EQ(TPoint(t1->Left(), t1->Top()), TPoint(v1->Left(), 4));
         }},
        {"row, captions above", true, 2,
         [](TVrnLabel *v0, TVrnLabel *t0, TVrnLabel *v1, TVrnLabel *t1) {
             EXPECT_EQ(TPoint(t0->Left(), t0->Top()), TPoint(40, 4));
             // A caption placed above pushes its value down by the caption's height plus 2.
             EXPECT_EQ(TPoint(v0->Left(), v0->Top()), TPoint(40, 4 + t0->Height() + 2));
             EXPECT_EQ(TPoint(t1->Left(), t1->Top()), TPoint(40 + std::max(96, t0->Width()) + 10, 4));
             EXPECT_EQ(TPoint(v1->Left(), v1->Top()), TPoint(t1->Left(), v0->Top()));
         }},
        {"row, captions left", true, 3,
         [](TVrnLabel *v0, TVrnLabel *t0, TVrnLabel *v1, TVrnLabel *t1) {
             EXPECT_EQ(TPoint(t0->Left(), t0->Top()), TPoint(40, 4));
             // A caption to the left comes first and is right-aligned. Its value starts 2 past the
             // caption's right edge.
             EXPECT_EQ(TPoint(v0->Left(), v0->Top()), TPoint(40 + t0->Width() + 2, 4));
             EXPECT_EQ(TPoint(t1->Left(), t1->Top()), TPoint(v0->Left() + 96 + 10, 4));
             EXPECT_EQ(TPoint(v1->Left(), v1->Top()), TPoint(t1->Left() + t1->Width() + 2, 4));
             EXPECT_EQ(t0->AlignHorizontal(), laRight);
             EXPECT_EQ(v0->AlignHorizontal(), laLeft);
         }},
        {"column", false, 0,
         [](TVrnLabel *v0, TVrnLabel *, TVrnLabel *v1, TVrnLabel *) {
             EXPECT_EQ(TPoint(v0->Left(), v0->Top()), TPoint(40, 4));
             // In a column, the next value starts 5 below the bottom of the one before.
             EXPECT_EQ(TPoint(v1->Left(), v1->Top()), TPoint(40, 4 + v0->Height() + 5));
         }},
        {"column, captions elsewhere", false, 1,
         [](TVrnLabel *v0, TVrnLabel *t0, TVrnLabel *v1, TVrnLabel *t1) {
             EXPECT_EQ(TPoint(t0->Left(), t0->Top()), TPoint(40, 4));
             EXPECT_EQ(TPoint(v1->Left(), v1->Top()), TPoint(40, 4 + v0->Height() + 5));
             EXPECT_EQ(TPoint(t1->Left(), t1->Top()), TPoint(40, v1->Top()));
         }},
        {"column, captions above", false, 2,
         [](TVrnLabel *v0, TVrnLabel *t0, TVrnLabel *v1, TVrnLabel *t1) {
             EXPECT_EQ(TPoint(t0->Left(), t0->Top()), TPoint(40, 4));
             EXPECT_EQ(TPoint(v0->Left(), v0->Top()), TPoint(40, 4 + t0->Height() + 2));
             EXPECT_EQ(TPoint(t1->Left(), t1->Top()), TPoint(40, v0->Top() + v0->Height() + 5));
             EXPECT_EQ(TPoint(v1->Left(), v1->Top()), TPoint(40, t1->Top() + t1->Height() + 2));
         }},
        {"column, captions left", false, 3,
         [](TVrnLabel *v0, TVrnLabel *t0, TVrnLabel *v1, TVrnLabel *t1) {
             EXPECT_EQ(TPoint(v0->Left(), v0->Top()), TPoint(40, 4));
             // In a column, a caption to the left goes left of the drop point: 40 minus its width
             // minus 3.
             EXPECT_EQ(TPoint(t0->Left(), t0->Top()), TPoint(40 - t0->Width() - 3, 4));
             EXPECT_EQ(TPoint(v1->Left(), v1->Top()), TPoint(40, 4 + v0->Height() + 5));
             EXPECT_EQ(TPoint(t1->Left(), t1->Top()), TPoint(40 - t1->Width() - 3, v1->Top()));
             EXPECT_EQ(t1->AlignHorizontal(), laRight);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // Rows always with dividers, to see where they go.
        TSpeedButton *captions = c.Captions == 3 ? window->sbLeft : window->sbTop;
        // No captions leaves the band null, captions elsewhere go on the page header, and captions
        // above or left go on the drop band.
        TVrnBand *captionBand = c.Captions == 0 ? nullptr : c.Captions == 1 ? pageHead : detail;
        Layout(c.Row ? window->sbHorizdiv : window->sbVert, captions, captionBand);
        Drop(detail, 40, 4);
        const std::vector<TVrnLabel *> vars = window->VarLabels(), texts = window->TextLabels();
        ASSERT_EQ(vars.size(), 2u);
        ASSERT_EQ(texts.size(), c.Captions ? 2u : 0u);
        for (TVrnLabel *v : vars)
            EXPECT_EQ(v->Parent(), detail);
        for (TVrnLabel *t : texts)
            EXPECT_EQ(t->Parent(), captionBand);
        // Null captions are passed when the case has none.
        c.Check(vars[0], c.Captions ? texts[0] : nullptr, vars[1], c.Captions ? texts[1] : nullptr);

        // One divider on the drop band before the second pair, and one on a
        // caption band elsewhere; only what lies on the drop band is selected.
        std::vector<TPersistent *> selected(vars.begin(), vars.end());
        const std::vector<TVrnLabel *> divs = window->VarDividers(), textDivs = window->TextDividers();
        if (c.Row) {
            ASSERT_EQ(divs.size(), 1u);
            EXPECT_EQ(divs[0]->ClassName(), QStringLiteral("TVrnVerticalDivider"));
            EXPECT_EQ(divs[0]->Parent(), detail);
            // The divider sits 4 left of the second pair's leftmost label. That is the caption
            // when captions share the drop band, and the value otherwise.
            const int32_t pairLeft = c.Captions >= 2 ? texts[1]->Left() : vars[1]->Left();
            EXPECT_EQ(divs[0]->Left(), pairLeft - 4);
            selected.push_back(divs[0]);
        } else {
            EXPECT_TRUE(divs.empty());
        }
        if (c.Row && c.Captions == 1) {
            ASSERT_EQ(textDivs.size(), 1u);
            EXPECT_EQ(textDivs[0]->Parent(), pageHead);
            // The header's divider lines up with the second value, 4 to its left.
            EXPECT_EQ(textDivs[0]->Left(), vars[1]->Left() - 4);
        } else {
            EXPECT_TRUE(textDivs.empty());
        }
        // Captions on the drop band are selected too. Captions on the page header are not.
        if (c.Captions >= 2) selected.insert(selected.end(), texts.begin(), texts.end());
        EXPECT_EQ(Selection(), selected);
        // After this click the page has no labels, so each case starts from an empty page.
        window->SpeedButton1Click(nullptr);
        EXPECT_EQ(ListCount(page->Labels()), 0);
    }
}

TEST_F(Layouts, BandsGrowToTheirNewLabelsAndNeverShrink)
{
    // A column with captions on the header. The footer is made 300 tall, and the labels dropped at
    // 50 fit inside it.
    Layout(window->sbVert, window->sbTop, pageHead);
    pageFoot->SetHeight(300);
    Drop(pageFoot, 0, 50);
    EXPECT_EQ(pageFoot->Height(), 300);
    // The captions land on the header, which grows to take them.
    const std::vector<TVrnLabel *> texts = window->TextLabels();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(pageHead->Height(), texts[1]->Top() + texts[1]->Height());

    // This time no captions button is pressed and the first caption band entry is chosen.
    Layout(window->sbVert);
    Drop(detail, 0, 10);
    const std::vector<TVrnLabel *> vars = window->VarLabels();
    ASSERT_EQ(vars.size(), 2u);
    // The detail band grows to exactly the bottom of its last value.
    EXPECT_EQ(detail->Height(), vars[1]->Top() + vars[1]->Height());
}

} // namespace
} // namespace ixo::test
