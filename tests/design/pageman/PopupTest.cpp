// Which items the two popup menus offer for what is selected, and the Add
// Data Band submenu made afresh each time the band popup opens.
#include "BandManagerFixture.h"

using namespace ixo;
using namespace ixo::test;

namespace {

// The item captions in menu order; a menu with no items gives an empty list.
QStringList Captions(const TMenuItem *menu)
{
    QStringList captions;
    for (int i = 0; i < menu->Count(); ++i)
        captions << menu->Items(i)->Caption();
    return captions;
}

} // namespace

TEST_F(BandManager, TheBandPopupOffersWhatFitsTheSelectedBand)
{
    TVrnBand *detail = page->Detail(), *pageFoot = page->PageFoot();
    auto *withHeader = AddBand<TVrnSubDataBand>("WithHeader", detail);
    AddBand<TVrnDataHeadBand>("Head", withHeader);
    auto *withFooter = AddBand<TVrnSubDataBand>("WithFooter", detail);
    AddBand<TVrnDataFootBand>("Foot", withFooter);
    auto *plainData = AddBand<TVrnSubDataBand>("PlainData", detail);
    auto *sub = AddBand<TVrnSubBand>("Sub", detail);
    auto *footSub = AddBand<TVrnSubBand>("FootSub", pageFoot);
    auto *overlay = AddBand<TVrnOverlayBand>("Overlay");
    Rebuild();

    // One expected enabled state per popup item; `header` and `footer` are 1 for enabled, 0 for
    // disabled, and -1 where the test does not check them.
    struct Case {
        const char *what;
        TVrnBand *band;
        bool move, addSub, addData, headFoot, del;
        int header, footer; // -1: not looked at
    };
    // A data band's header item is offered only while the band has no header, and likewise its
    // footer item: `WithHeader` gives header 0 and footer 1, while `PlainData` gives 1 and 1.
    const Case cases[] = {
        {"none", nullptr, false, false, false, false, false, -1, -1},
        {"data band with a header", withHeader, true, true, true, true, true, 0, 1},
        {"data band with a footer", withFooter, true, true, true, true, true, 1, 0},
        {"data band alone", plainData, true, true, true, true, true, 1, 1},
        {"sub band", sub, true, false, true, false, true, -1, -1},
        {"sub band of the page footer", footSub, true, false, false, false, true, -1, -1},
        {"data header", page->DataHFBands()->front(), false, true, true, false, true, -1, -1},
        {"overlay", overlay, true, false, false, false, true, -1, -1},
        {"plain band", detail, false, true, true, false, false, -1, -1},
        {"page footer", pageFoot, false, true, false, false, false, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // With no band the row index is -1, so the popup opens with nothing selected.
        manager->BandList->SetItemIndex(c.band ? Row(c.band) : -1);
        // The states are read only after `Popup`, because opening the menu is what sets them for
        // the current row.
        manager->BandListPopup->Popup(0, 0);
        EXPECT_EQ(manager->MoveUp1->Enabled(), c.move);
        EXPECT_EQ(manager->MoveDown1->Enabled(), c.move);
        EXPECT_EQ(manager->AddSubBand1->Enabled(), c.addSub);
        EXPECT_EQ(manager->AddDataBand1->Enabled(), c.addData);
        EXPECT_EQ(manager->AddHeadFoot1->Enabled(), c.headFoot);
        // Add Overlay stays enabled in every case, even with nothing selected.
        EXPECT_TRUE(manager->AddOverlay1->Enabled());
        EXPECT_EQ(manager->Delete1->Enabled(), c.del);
        if (c.header >= 0) {
            EXPECT_EQ(manager->DataHeader1->Enabled(), c.header == 1);
        }
        if (c.footer >= 0) {
            EXPECT_EQ(manager->DataFooter1->Enabled(), c.footer == 1);
        }
        // The submenu is there exactly while Add Data Band is offered.
        EXPECT_EQ(manager->AddDataBand1->Count() > 0, c.addData);
    }
}

TEST_F(BandManager, AddDataBandListsNoDataSourceAndEveryGuide)
{
    // Each opening replaces the items: none piles up, and the designed form
    // neither gains components nor counts as modified.
    RunPosted();
    manager->BandList->SetItemIndex(Row(page->Detail()));
    const int owned = manager->ComponentCount(), formComponents = form->ComponentCount(), marks = modified.Count;
    for (int i = 0; i < 3; ++i)
        manager->BandListPopup->Popup(0, 0);
    EXPECT_EQ(Captions(manager->AddDataBand1), QStringList({"No DataSource"}));
    // After the posted work the manager owns exactly one component more than before the three
    // openings, so the items replaced by each opening do not pile up.
    RunPosted();
    EXPECT_EQ(manager->ComponentCount(), owned + 1);
    EXPECT_EQ(form->ComponentCount(), formComponents);
    EXPECT_EQ(modified.Count, marks);

    // One item per guide, named by its data source, Tag its index + 1.
    AddGuide("OrdersGuide", AddSource("Orders"), page->Detail()->Updatelevel());
    // A guide with no data source still gets an item, and its caption is empty.
    AddGuide("EmptyGuide", nullptr, page->Detail()->Updatelevel());
    Rebuild();
    // `Rebuild` may change the rows, so the detail band is selected again by looking up its row
    // afresh.
    manager->BandList->SetItemIndex(Row(page->Detail()));
    manager->BandListPopup->Popup(0, 0);
    EXPECT_EQ(Captions(manager->AddDataBand1), QStringList({"No DataSource", "Orders", ""}));
    // The tag equals the item's position: "No DataSource" 0, `Orders` 1 and the empty one 2, that
    // is, each guide's index plus one.
    for (int i = 0; i < manager->AddDataBand1->Count(); ++i)
        EXPECT_EQ(manager->AddDataBand1->Items(i)->Tag(), i);
}

TEST_F(BandManager, TheGroupPopupFollowsTheSelectedGroup)
{
    AddGroup("Outer", 0);
    AddGroup("Middle", 1);
    AddGroup("Inner", 2);
    Rebuild();
    struct Case {
        int index;
        bool del, up, down;
    };
    // With nothing selected, only Add is enabled; the first group cannot move up and the last
    // cannot move down.
    for (const Case &c : {Case{-1, false, false, false}, Case{0, true, false, true}, Case{1, true, true, true},
                          Case{2, true, true, false}}) {
        SCOPED_TRACE(c.index);
        manager->grouplist->SetItemIndex(c.index);
        manager->GroupListPopup->Popup(0, 0);
        EXPECT_TRUE(manager->GroupAdd->Enabled());
        EXPECT_EQ(manager->GroupDelete->Enabled(), c.del);
        EXPECT_EQ(manager->MoveUp->Enabled(), c.up);
        EXPECT_EQ(manager->MoveDown->Enabled(), c.down);
    }
    // A single group moves nowhere.
    manager->grouplist->Items().Delete(2);
    manager->grouplist->Items().Delete(1);
    manager->grouplist->SetItemIndex(0);
    manager->GroupListPopup->Popup(0, 0);
    EXPECT_TRUE(manager->GroupDelete->Enabled());
    EXPECT_FALSE(manager->MoveUp->Enabled());
    EXPECT_FALSE(manager->MoveDown->Enabled());
}
