// Groups from the group popup: adding one with its header and footer as the
// innermost, deleting one with what hangs on its bands and renumbering the
// others, and moving one past its neighbour.
#include "BandManagerFixture.h"

using namespace ixo;
using namespace ixo::test;

namespace {

// Returns the group list's captions in row order. Adds, deletes and moves are all checked against
// this.
QStringList GroupRows(const TVrnPageManager *manager)
{
    return manager->grouplist->Items().ToQStringList();
}

} // namespace

TEST_F(BandManager, AnAddedGroupIsTheInnermost)
{
    // Flushing posted messages first means the later comparison with marks counts only the
    // modifications made by the two add clicks.
    RunPosted();
    const int marks = modified.Count;
    manager->GroupAddClick(manager->GroupAdd);
    // The second click takes the next free name, Group1, at level 1. Its header and footer
    // therefore sit inside those of Group.
    manager->GroupAddClick(manager->GroupAdd);
    EXPECT_EQ(GroupRows(manager), QStringList({"Group", "Group1"}));
    auto *outer = dynamic_cast<TVrnGroup *>(form->FindComponent(QStringLiteral("Group")));
    auto *inner = dynamic_cast<TVrnGroup *>(form->FindComponent(QStringLiteral("Group1")));
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(outer->Level(), 0);
    EXPECT_EQ(inner->Level(), 1);
    EXPECT_EQ(inner->Parent(), page);
    ASSERT_NE(inner->Header(), nullptr);
    EXPECT_TRUE(inner->Header()->Updatelevel()->IsHeader());
    // There is one position entry for each of the two groups.
    EXPECT_EQ(manager->GroupPosList().size(), 2u);
    EXPECT_EQ(Rows(), QStringList({"Report Header", "Page Header", "Group Header", "Group1 Header", "Detail",
                                   "Group1 Footer", "Group Footer", "Page Footer", "Report Footer"}));
    EXPECT_GT(modified.Count, marks);
}

TEST_F(BandManager, DeletingTheMiddleGroupRenumbersTheOthersWithoutAsking)
{
    TVrnGroup *outer = AddGroup("Outer", 0);
    TVrnGroup *middle = AddGroup("Middle", 1);
    TVrnGroup *inner = AddGroup("Inner", 2);
    // The sub band hangs on Middle's header and the data band hangs on its footer. Both must go
    // with the group.
    auto *sub = AddBand<TVrnSubBand>("MiddleSub", middle->Header());
    auto *data = AddBand<TVrnSubDataBand>("MiddleData", middle->Footer());
    const std::vector<TComponentRef<TComponent>> doomed = {
        middle, middle->Header(), middle->Footer(), middle->Header()->Updatelevel(), sub, data};
    Rebuild();
    ClickGroup(1);
    // Clearing this first means front() holds the first numbering made during this delete and not
    // an earlier one.
    page->LevelsSeen.clear();
    manager->GroupDeleteClick(manager->GroupDelete);
    for (const auto &c : doomed)
        EXPECT_FALSE(c);
    EXPECT_TRUE(ui->Requests().empty());
    // The others were numbered from 1 before the page numbered them from 0.
    ASSERT_FALSE(page->LevelsSeen.empty());
    EXPECT_EQ(page->LevelsSeen.front(), std::vector<int32_t>({1, 2}));
    EXPECT_EQ(outer->Level(), 0);
    EXPECT_EQ(inner->Level(), 1);
    EXPECT_EQ(GroupRows(manager), QStringList({"Outer", "Inner"}));
    // Skipping Report Header and Page Header leaves exactly the five rows the three groups frame,
    // with Middle's header and footer gone.
    EXPECT_EQ(Rows().mid(2, 5),
              QStringList({"Outer Header", "Inner Header", "Detail", "Inner Footer", "Outer Footer"}));
    // The page is the designer's selection: no group is highlighted.
    EXPECT_EQ(Selection(), page);
    EXPECT_EQ(manager->grouplist->ItemIndex(), -1);
}

TEST_F(BandManager, AMovedGroupTradesPlacesWithItsNeighbour)
{
    AddGroup("Outer", 0);
    AddGroup("Middle", 1);
    AddGroup("Inner", 2);
    Rebuild();
    // Row 2 is Inner. Moving it up swaps it with Middle, and then row 0 (Outer) moving down swaps
    // it with Inner.
    manager->grouplist->SetItemIndex(2);
    manager->MoveUpClick(manager->MoveUp);
    EXPECT_EQ(GroupRows(manager), QStringList({"Outer", "Inner", "Middle"}));
    manager->grouplist->SetItemIndex(0);
    manager->MoveDownClick(manager->MoveDown);
    EXPECT_EQ(GroupRows(manager), QStringList({"Inner", "Outer", "Middle"}));
    // After both swaps, each group's Level matches its row in the list: Inner 0, Outer 1, Middle
    // 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(manager->RowGroup(i)->Level(), i);
    // Nothing selected: nothing moves.
    manager->MoveDownClick(manager->MoveDown);
    EXPECT_EQ(GroupRows(manager), QStringList({"Inner", "Outer", "Middle"}));
}
