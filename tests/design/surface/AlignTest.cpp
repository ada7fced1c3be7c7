// Lining up the selected labels: the rule as a table, then the four buttons
// on a designed report, where only the labels on the bands of the report's
// page count and the form is marked modified once per click.
#include "SurfaceFixture.h"

#include "design/IxoAlign.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"

using namespace ixo;
using namespace ixo::test;

namespace {

// Items are {left, width}. Centres: 10 + 11 div 2 = 15, so the width-20 item starts at 5. Right
// edges: first right is 40, giving 20 and -5. Odd block: 5..27, centre 16, page centre 101 div 2 =
// 50, shift 34 → 39 and 54. From -12345: the block -12345..10 has half-width 12355 div 2 = 6177,
// centre -6168, page centre 0 → -6177 and 6168. An unknown mode (7) falls back to left edges, and
// an empty selection gives an empty result.
TEST(AlignRule, EdgesCentresAndThePageCentre)
{
    const struct {
        const char *Name;
        std::vector<TIxoAlignItem> Items;
        int32_t Mode;
        int32_t PageWidth;
        std::vector<int32_t> Lefts;
    } cases[] = {
        {"left edges: the first stays", {{40, 30}, {10, 5}, {70, 90}}, amLeft, 800, {40, 40, 40}},
        {"centres: 10 + 11 div 2 is 15", {{10, 11}, {100, 20}}, amCenter, 800, {10, 5}},
        {"right edges", {{10, 30}, {100, 20}, {0, 45}}, amRight, 800, {10, 20, -5}},
        {"page centre: 100..300 on 800 moves by 200",
         {{100, 50}, {250, 50}, {180, 10}},
         amPageCenter,
         800,
         {300, 450, 380}},
        {"page centre of an odd block", {{5, 10}, {20, 7}}, amPageCenter, 101, {39, 54}},
        {"page centre left of zero", {{-30, 10}}, amPageCenter, 100, {45}},
        // A label standing where the old marker value was is a label like any other.
        {"page centre from -12345", {{-12345, 10}, {0, 10}}, amPageCenter, 0, {-6177, 6168}},
        {"another mode lines up left edges", {{40, 30}, {10, 5}}, 7, 800, {40, 40}},
        {"nothing selected", {}, amPageCenter, 800, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(AlignedLefts(c.Items, c.Mode, c.PageWidth), c.Lefts);
    }
}

class Align : public PlacedReport {
protected:
    void SetUp() override
    {
        PlacedReport::SetUp();
        // A fatal failure in the base set-up leaves no page to build on, so the rest is skipped.
        if (HasFatalFailure()) return;
        band = Make<TVrnBand>("AlignBand", page);
        TVrnReport *other = NewReport();
        otherBand = Make<TVrnBand>("OtherBand", other->Page());
        // A, B and C sit on this page's band. Foreign sits on another report's band, and Loose has
        // no parent; neither may move.
        a = Label("A", band, 40, 30);
        b = Label("B", band, 10, 11);
        c = Label("C", band, 70, 20);
        foreign = Label("Foreign", otherBand, 5, 10);
        loose = Label("Loose", nullptr, 3, 10);
        RunPosted();
    }
    template <class T> T *Make(const char *name, TWinControl *parent)
    {
        // Components are owned by the module's root, so they belong to the designed form the
        // designer works on.
        auto *c = new T(module->GetRoot());
        c->SetName(QString::fromLatin1(name));
        if (parent) c->SetParent(parent);
        return c;
    }
    TVrnTextLabel *Label(const char *name, TVrnBand *on, int32_t left, int32_t width)
    {
        auto *l = Make<TVrnTextLabel>(name, on);
        l->SetBounds(left, 4, width, 12);
        return l;
    }
    void Select(std::initializer_list<TPersistent *> items)
    {
        // The module's selection is replaced in the given order, and that order picks the
        // reference label.
        auto list = CreateSelectionList();
        for (TPersistent *item : items)
            list->Add(item);
        module->SetSelections(*list);
    }
    // The left edges of A, B, C, Foreign and Loose.
    std::vector<int32_t> Lefts() const { return {a->Left(), b->Left(), c->Left(), foreign->Left(), loose->Left()}; }
    // A click of the align button with the tag; the times the form was marked modified.
    int AlignWith(int tag)
    {
        const int before = modified.Count;
        for (TVrnNoScaleBtn *button : Buttons(report))
            if (button->Glyph() && button->Tag() == tag && button->Height() == 17) Click(button);
        return modified.Count - before;
    }

    TVrnBand *band = nullptr, *otherBand = nullptr;
    TVrnTextLabel *a = nullptr, *b = nullptr, *c = nullptr, *foreign = nullptr, *loose = nullptr;
};

// Only C, A and B count, and C (70, width 20) leads. Right: C ends at 90, so A (30) → 60 and B
// (11) → 79. Centre: C's is 80, so A → 65 and B → 75. Page centre: the block spans 65..95 with
// centre 80, so all shift by w/2 − 80.
TEST_F(Align, OnlyTheLabelsOfThePageMoveInSelectionOrder)
{
    // Selection order decides: C first.
    Select({c, foreign, band, a, loose, b});
    EXPECT_EQ(AlignWith(amLeft), 1);
    EXPECT_EQ(Lefts(), (std::vector<int32_t>{70, 70, 70, 5, 3}));
    EXPECT_EQ(AlignWith(amRight), 1);
    EXPECT_EQ(Lefts(), (std::vector<int32_t>{60, 79, 70, 5, 3}));
    EXPECT_EQ(AlignWith(amCenter), 1);
    EXPECT_EQ(Lefts(), (std::vector<int32_t>{65, 75, 70, 5, 3}));

    // The page centre takes the page's printable width.
    const int32_t w = page->PageWidth();
    ASSERT_GT(w, 200);
    const int32_t shift = w / 2 - ((95 - 65) / 2 + 65);
    EXPECT_EQ(AlignWith(amPageCenter), 1);
    EXPECT_EQ(Lefts(), (std::vector<int32_t>{65 + shift, 75 + shift, 70 + shift, 5, 3}));
}

TEST_F(Align, ASelectionWithoutLabelsOfThePageStillMarksTheFormModified)
{
    // The first selection holds nothing on the page, the second is empty. Each click still marks
    // the form modified once while no label moves.
    for (auto items : {std::initializer_list<TPersistent *>{foreign, loose, band}, {}}) {
        Select(items);
        for (int tag = 0; tag < 4; ++tag)
            EXPECT_EQ(AlignWith(tag), 1) << tag;
        EXPECT_EQ(Lefts(), (std::vector<int32_t>{40, 10, 70, 5, 3}));
    }
}

TEST_F(Align, WithoutADesignerNothingMoves)
{
    // A report on a form outside the design module has no designer. Aligning its page, or a null
    // page, must neither move the label nor mark anything modified.
    TForm outside(nullptr);
    outside.SetDesigning(true);
    auto *r = new TVrnReport(&outside);
    r->SetParent(&outside);
    RunPosted();
    ASSERT_NE(r->Page(), nullptr);
    auto *onBand = new TVrnBand(&outside);
    onBand->SetParent(r->Page());
    auto *label = new TVrnTextLabel(&outside);
    label->SetParent(onBand);
    label->SetBounds(33, 0, 10, 10);
    const int before = modified.Count;
    IxoAlignLabel(r->Page(), amPageCenter);
    IxoAlignLabel(nullptr, amLeft);
    EXPECT_EQ(label->Left(), 33);
    EXPECT_EQ(modified.Count, before);
}

} // namespace
