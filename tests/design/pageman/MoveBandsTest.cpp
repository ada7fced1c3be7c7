// Moving bands among their siblings with Move Up and Move Down, and
// re-parenting them by dragging one row of the outline onto another.
#include "BandManagerFixture.h"

using namespace ixo;
using namespace ixo::test;

namespace {

// On the detail band: sub band A1 above it, B1 and B2 below it, data bands
// D1 and D2 (D1 with a sub band, a data header and a nested data band);
// a sub band on the page footer; overlays O1, O2 (first) and O3 (last).
class Moves : public BandManager {
protected:
    void SetUp() override
    {
        BandManager::SetUp();
        detail = page->Detail();
        a1 = AddBand<TVrnSubBand>("A1", detail);
        a1->SetAbove(true);
        b1 = AddBand<TVrnSubBand>("B1", detail);
        b2 = AddBand<TVrnSubBand>("B2", detail);
        b2->SetOrderDirect(1);
        d1 = AddBand<TVrnSubDataBand>("D1", detail);
        AddLevel(d1, "D1Level");
        d2 = AddBand<TVrnSubDataBand>("D2", detail);
        AddLevel(d2, "D2Level");
        d2->SetOrderDirect(1);
        d1Sub = AddBand<TVrnSubBand>("D1Sub", d1);
        d1Head = AddBand<TVrnDataHeadBand>("D1Head", d1);
        nested = AddBand<TVrnSubDataBand>("Nested", d1);
        footSub = AddBand<TVrnSubBand>("FootSub", page->PageFoot());
        o1 = AddBand<TVrnOverlayBand>("O1");
        o2 = AddBand<TVrnOverlayBand>("O2");
        o2->SetOrderDirect(1);
        o3 = AddBand<TVrnOverlayBand>("O3");
        o3->SetFirst(false);
        Rebuild();
    }
    // Selects the band's row and runs Move Up or Move Down on it.
    void Move(TVrnBand *band, bool down)
    {
        ClickBand(band);
        manager->MoveUp1Click(down ? manager->MoveDown1 : manager->MoveUp1);
    }
    // The rows from the first of `from` to the last of `to`.
    QStringList Span(const TVrnBand *from, const TVrnBand *to) const
    {
        return Rows().mid(Row(from), Row(to) - Row(from) + 1);
    }

    TVrnBand *detail = nullptr;
    TVrnSubBand *a1 = nullptr, *b1 = nullptr, *b2 = nullptr, *d1Sub = nullptr, *footSub = nullptr;
    TVrnSubDataBand *d1 = nullptr, *d2 = nullptr, *nested = nullptr;
    TVrnDataHeadBand *d1Head = nullptr;
    TVrnOverlayBand *o1 = nullptr, *o2 = nullptr, *o3 = nullptr;
};

} // namespace

TEST_F(Moves, ASubBandCrossesItsBandAtEitherEnd)
{
    EXPECT_EQ(Span(a1, b2), QStringList({"A1", "Detail", "D1Head", "D1", "Nested", "D1Sub", "D2", "B1", "B2"}));
    RunPosted();
    const int marks = modified.Count;
    // The first of those below moves up to the end of those above.
    Move(b1, false);
    EXPECT_TRUE(b1->Above());
    EXPECT_EQ(Span(a1, detail), QStringList({"A1", "B1", "Detail"}));
    EXPECT_GT(modified.Count, marks);
    // Up again it trades places with A1.
    Move(b1, false);
    EXPECT_EQ(Span(b1, detail), QStringList({"B1", "A1", "Detail"}));
    // The last of those above moves down to the start of those below.
    Move(a1, true);
    EXPECT_FALSE(a1->Above());
    EXPECT_EQ(Span(b1, b2), QStringList({"B1", "Detail", "D1Head", "D1", "Nested", "D1Sub", "D2", "A1", "B2"}));
    // Among those below, B2 trades places with A1.
    Move(b2, false);
    EXPECT_EQ(Span(b2, a1), QStringList({"B2", "A1"}));
}

TEST_F(Moves, DataBandsAndOverlaysMoveAmongTheirOwn)
{
    Move(d2, false);
    EXPECT_EQ(Row(d2), Row(detail) + 1);
    EXPECT_EQ(Row(d1Head), Row(d2) + 1);
    // An overlay leaving the end of the first ones starts the last ones.
    Move(o2, true);
    EXPECT_FALSE(o2->First());
    EXPECT_EQ(Rows().mid(Rows().size() - 3), QStringList({"O1", "O2", "O3"}));
    Move(o2, false);
    EXPECT_TRUE(o2->First());
    EXPECT_EQ(Rows().mid(Rows().size() - 3), QStringList({"O1", "O2", "O3"}));
    // A plain band does not move.
    const QStringList rows = Rows();
    Move(detail, false);
    EXPECT_EQ(Rows(), rows);
}

TEST_F(Moves, DragsThatWouldBreakTheOutlineAreRefused)
{
    TListBox *list = manager->BandList;
    struct Case {
        const char *what;
        TVrnBand *moved, *target;
        bool accepted;
    };
    const Case cases[] = {
        {"data band onto the page footer", d2, page->PageFoot(), false},
        {"sub band onto a sub band", b1, d1Sub, false},
        {"onto an overlay", d2, o1, false},
        {"onto its own descendant", d1, nested, false},
        {"onto itself", d2, d2, false},
        {"a plain band", detail, d2, false},
        {"an overlay", o1, detail, false},
        {"a data header", d1Head, d2, false},
        {"sub band onto the page footer", b1, page->PageFoot(), true},
        {"data band onto a data band", d2, d1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TRect from = list->ItemRect(Row(c.moved)), to = list->ItemRect(Row(c.target));
        list->DoMouseDown(mbLeft, ssLeft, 5, from.Top + 2);
        ASSERT_EQ(DragControl(), list);
        EXPECT_EQ(DragMoveTo(list, {5, to.Top + 2}), c.accepted);
        CancelDrag();
    }
    // Only drags of the outline's own rows are taken.
    bool accept = true;
    manager->BandListDragOver(list, manager->grouplist, 5, 2, dsDragMove, accept);
    EXPECT_FALSE(accept);
}

TEST_F(Moves, ADroppedBandHangsOnItsTargetFirstOfItsKind)
{
    TListBox *list = manager->BandList;
    auto drag = [&](TVrnBand *moved, TVrnBand *target) {
        list->DoMouseDown(mbLeft, ssLeft, 5, list->ItemRect(Row(moved)).Top + 2);
        ASSERT_TRUE(DragMoveTo(list, {5, list->ItemRect(Row(target)).Top + 2}));
        EndDragging(true);
    };
    RunPosted();
    const int marks = modified.Count;
    drag(d2, d1);
    EXPECT_EQ(d2->Band(), d1);
    EXPECT_EQ(Span(d1, d1Sub), QStringList({"D1", "D2", "Nested", "D1Sub"}));
    EXPECT_GT(modified.Count, marks);
    // A sub band also takes its new band's level.
    drag(b2, d2);
    EXPECT_EQ(b2->Band(), d2);
    EXPECT_EQ(b2->Updatelevel(), d2->Updatelevel());
    EXPECT_EQ(Row(b2), Row(d2) + 1);
}
