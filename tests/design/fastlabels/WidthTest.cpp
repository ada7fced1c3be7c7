// A row of dropped labels that passes the page's printable width: the
// question and its answers (wrap, shrink, delete, ignore, cancel or close).
#include "FastLabelsFixture.h"

#include "framework/forms/Buttons.h"
#include "framework/graphics/Screen.h"

namespace ixo::test {
namespace {

// Five totals, whose labels are an inch (here 100 pixels) wide, dropped in
// a row with dividers from x 20, their captions on the page header.
class WideRow : public FastLabels {
protected:
    void SetUp() override
    {
        FastLabels::SetUp();
        if (HasFatalFailure()) return;
        for (const char *name : {"S1", "S2", "S3", "S4", "S5"})
            Total(name, nullptr);
        Offer(2);
        Layout(window->sbHorizdiv, window->sbTop, pageHead);
        Pick({0, 1, 2, 3, 4});
    }
    std::vector<int32_t> Lefts() const
    {
        std::vector<int32_t> lefts;
        for (TVrnLabel *l : window->VarLabels())
            lefts.push_back(l->Left());
        return lefts;
    }
    std::vector<int32_t> Widths() const
    {
        std::vector<int32_t> widths;
        for (TVrnLabel *l : window->VarLabels())
            widths.push_back(l->Width());
        return widths;
    }
    int Asked() const
    {
        int n = 0;
        for (const auto &r : ui->Requests())
            if (r.Text == QStringLiteral("TIxoFastAskForm")) ++n;
        return n;
    }
    TScreenPixelsPerInchScope ppi{100};
};

TEST_F(WideRow, WrapBreaksTheRowBeforeTheLabelThatPassesTheEdge)
{
    SetPrintWidth(400);
    Answer(&TIxoFastAskForm::Wrap);
    Drop(detail, 20, 2);
    EXPECT_EQ(Asked(), 1);
    const std::vector<TVrnLabel *> v = window->VarLabels();
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(Lefts(), std::vector<int32_t>({20, 130, 240, 20, 130}));
    const int32_t second = 2 + v[0]->Height() + 5;
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(v[i]->Top(), i < 3 ? 2 : second);
    // Captions follow their labels; a wrapped drop gets no dividers.
    EXPECT_EQ(window->TextLabels()[3]->Left(), 20);
    EXPECT_TRUE(window->VarDividers().empty());
    EXPECT_TRUE(window->TextDividers().empty());
    EXPECT_EQ(detail->Height(), second + v[4]->Height());
}

TEST_F(WideRow, ShrinkNarrowsTheRowByOneSinglePrecisionFactor)
{
    struct Case {
        int32_t PrintWidth;
        std::vector<int32_t> Lefts, Widths;
    } cases[] = {
        // Sum 500, Over 100: 0.8.
        {460, {20, 110, 200, 290, 380}, {80, 80, 80, 80, 80}},
        // Over 150: 0.7 as a single, just below 0.7.
        {410, {20, 99, 178, 257, 336}, {69, 69, 69, 69, 69}},
        // Over 400: 0.2 is below a quarter and counts as 0: half an inch each.
        {160, {20, 80, 140, 200, 260}, {50, 50, 50, 50, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.PrintWidth);
        SetPrintWidth(c.PrintWidth);
        Answer(&TIxoFastAskForm::Shrink);
        Drop(detail, 20, 2);
        EXPECT_EQ(Lefts(), c.Lefts);
        EXPECT_EQ(Widths(), c.Widths);
        const std::vector<TVrnLabel *> texts = window->TextLabels(), divs = window->VarDividers();
        ASSERT_EQ(texts.size(), 5u);
        ASSERT_EQ(divs.size(), 4u);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(texts[i]->Left(), c.Lefts[i]);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(divs[i]->Left(), c.Lefts[i + 1] - 4);
        window->SpeedButton1Click(nullptr);
    }
}

TEST_F(WideRow, ShrinkRaisesNarrowLabelsToHalfAnInchAndTakesItFromTheNext)
{
    Expr("Flag", dtypeBoolean);
    Offer(0);
    Layout(window->sbHoriz);
    Pick({7, 2, 3, 4, 5});
    // Check box 12 at 20, then totals at 42, 152, 262, 372: right edge 472;
    // the totals sum to 400, so Over 80 gives 0.8.
    SetPrintWidth(392);
    Answer(&TIxoFastAskForm::Shrink);
    Drop(detail, 20, 2);
    // 12 x 0.8 = 9, raised to 50: the next takes 41 less (39, raised to 50),
    // the next 11 less.
    EXPECT_EQ(Widths(), std::vector<int32_t>({50, 50, 69, 80, 80}));
    EXPECT_EQ(Lefts(), std::vector<int32_t>({20, 80, 140, 219, 309}));
}

TEST_F(WideRow, DeleteKeepsTheLabelsUpToTheLastThatFits)
{
    SetPrintWidth(400);
    Answer(&TIxoFastAskForm::Delete);
    Drop(detail, 20, 2);
    EXPECT_EQ(Lefts(), std::vector<int32_t>({20, 130, 240}));
    ASSERT_EQ(window->TextLabels().size(), 3u);
    EXPECT_EQ(window->VarDividers().size(), 2u);
    EXPECT_EQ(CountOf(TVrnTotalvarLabel::StaticClass()), 3);
    EXPECT_EQ(CountOf(TVrnvarlabel::StaticClass()), 3);

    // None fits: all go.
    SetPrintWidth(100);
    Answer(&TIxoFastAskForm::Delete);
    Drop(detail, 20, 2);
    EXPECT_TRUE(window->VarLabels().empty());
    EXPECT_EQ(CountOf(TVrnTotalvarLabel::StaticClass()), 3);
}

TEST_F(WideRow, IgnoreLeavesTheRowAndCancelOrClosingRemovesIt)
{
    SetPrintWidth(400);
    Answer(&TIxoFastAskForm::Ignore);
    Drop(detail, 20, 2);
    EXPECT_EQ(Lefts(), std::vector<int32_t>({20, 130, 240, 350, 460}));
    EXPECT_EQ(window->VarDividers().size(), 4u);
    const int labels = ListCount(page->Labels());
    const int32_t height = detail->Height();

    for (bool viaCancel : {true, false}) {
        SCOPED_TRACE(viaCancel);
        if (viaCancel)
            ui->AnswerWith(QStringLiteral("TIxoFastAskForm"), [](TObject *object, TDialogValues &) {
                auto *ask = dynamic_cast<TIxoFastAskForm *>(object);
                if (ask) ask->CancelBtn->Click();
                return int(mrNone);
            });
        else
            Answer(nullptr); // the window closed without Ok
        Drop(pageFoot, 20, 2);
        EXPECT_TRUE(window->VarLabels().empty());
        EXPECT_TRUE(window->TextLabels().empty());
        EXPECT_EQ(ListCount(page->Labels()), labels);
        EXPECT_TRUE(Selection().empty());
        // Undo has nothing left to free, and the first drop stays.
        window->SpeedButton1Click(nullptr);
        EXPECT_EQ(ListCount(page->Labels()), labels);
        EXPECT_EQ(detail->Height(), height);
    }
    EXPECT_EQ(Asked(), 3);
}

TEST_F(WideRow, ARowThatFitsOrASingleLabelIsNotQuestioned)
{
    SetPrintWidth(560);
    Drop(detail, 20, 2);
    EXPECT_EQ(window->VarLabels().size(), 5u);
    Pick({1, 2, 3, 4});
    ASSERT_EQ(window->SelectedList(), QStringList({"0"}));
    SetPrintWidth(50);
    Drop(detail, 20, 40);
    EXPECT_EQ(window->VarLabels().size(), 1u);
    EXPECT_EQ(Asked(), 0);
}

} // namespace
} // namespace ixo::test
