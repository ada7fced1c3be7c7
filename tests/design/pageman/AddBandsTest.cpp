// Adding bands from the band popup: sub bands above and below, data bands
// from the guides, data headers and footers, overlays; names, levels and
// places, and what happens when no name can be given or the page's guides
// changed while the popup was open.
#include "BandManagerFixture.h"

#include <functional>
#include <typeinfo>

using namespace ixo;
using namespace ixo::test;

namespace {

// FindComponent searches among the components that root owns, and the cast gives null when the
// name exists but the class differs.
template <class T> T *Find(TComponent *root, const char *name)
{
    return dynamic_cast<T *>(root->FindComponent(QString::fromLatin1(name)));
}

} // namespace

TEST_F(BandManager, SubBandsShareTheirBandsLevelAboveOrBelowIt)
{
    TVrnBand *detail = page->Detail();
    RunPosted();
    // The count is taken after the posted messages have run, so only the insertion below can raise
    // it.
    const int marks = modified.Count;
    ClickBand(detail);
    manager->addbandClick(manager->Below1);
    // The designer counts every insertion as a change to save.
    RunPosted();
    EXPECT_GT(modified.Count, marks);
    ClickBand(detail);
    manager->addbandClick(manager->Below1);
    ClickBand(detail);
    manager->addbandClick(manager->Above1);
    // Names are the band's name plus "Sub", and a number is added once the name is taken:
    // DetailBandSub, DetailBandSub1, then DetailBandSub2.
    auto *first = Find<TVrnSubBand>(form, "DetailBandSub");
    auto *second = Find<TVrnSubBand>(form, "DetailBandSub1");
    auto *above = Find<TVrnSubBand>(form, "DetailBandSub2");
    ASSERT_TRUE(first && second && above);
    for (TVrnSubBand *sub : {first, second, above}) {
        EXPECT_EQ(sub->Band(), detail);
        EXPECT_EQ(sub->Updatelevel(), detail->Updatelevel());
        EXPECT_EQ(sub->BandName(), sub->Name());
        EXPECT_EQ(sub->Height(), 20);
        EXPECT_EQ(sub->Owner(), form);
        EXPECT_EQ(sub->Parent(), page);
    }
    EXPECT_FALSE(first->Above());
    EXPECT_TRUE(above->Above());
    const int at = Row(detail);
    // The band added above sits just before Detail, and the ones added below follow Detail in the
    // order they were added.
    EXPECT_EQ(Rows().mid(at - 1, 4), QStringList({"DetailBandSub2", "Detail", "DetailBandSub", "DetailBandSub1"}));
    // The new band is the selected row and the designer's selection.
    EXPECT_EQ(manager->BandList->ItemIndex(), Row(above));
    EXPECT_EQ(Selection(), above);
}

TEST_F(BandManager, ADataBandFromAGuideTakesItsDataSourceAndGivesItsLevel)
{
    TVrnBand *detail = page->Detail();
    TDataSource *orders = AddSource("Orders");
    TVrnDataSourceGuide *guide = AddGuide("OrdersGuide", orders, detail->Updatelevel());
    Rebuild();
    RunPosted();
    const int marks = modified.Count;
    ClickBand(detail);
    // Opening the popup fills AddDataBand1 with "No DataSource" at 0 and one item for each guide
    // after it, so item 1 is OrdersGuide.
    manager->BandListPopup->Popup(0, 0);
    manager->AddDataBand1->Items(1)->Click();
    auto *data = Find<TVrnSubDataBand>(form, "Data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Band(), detail);
    EXPECT_EQ(data->DataSource(), orders);
    ASSERT_NE(data->Updatelevel(), nullptr);
    EXPECT_EQ(data->Updatelevel()->Name(), QStringLiteral("DataLevel"));
    EXPECT_FALSE(data->Updatelevel()->IsHeader());
    // The guide is moved onto the new band's level, "DataLevel", which is the band's name plus
    // "Level".
    EXPECT_EQ(guide->UpdateLevel(), data->Updatelevel());
    EXPECT_EQ(Selection(), data);
    EXPECT_GT(modified.Count, marks);

    // "No DataSource": the next one has neither, and no guide changes.
    ClickBand(detail);
    manager->BandListPopup->Popup(0, 0);
    manager->AddDataBand1->Items(0)->Click();
    auto *plain = Find<TVrnSubDataBand>(form, "Data1");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->DataSource(), nullptr);
    // The plain band still gets a level of its own, distinct from the guide's level.
    EXPECT_NE(plain->Updatelevel(), data->Updatelevel());
    EXPECT_EQ(guide->UpdateLevel(), data->Updatelevel());
    // New data bands go last among those of their band.
    EXPECT_EQ(Row(plain), Row(data) + 1);
}

TEST_F(BandManager, AGuideListChangedSinceThePopupOpenedChangesNoGuide)
{
    TVrnBand *detail = page->Detail();
    TVrnLevel *level = detail->Updatelevel();
    TVrnDataSourceGuide *orders = AddGuide("OrdersGuide", AddSource("Orders"), level);
    TVrnDataSourceGuide *items = AddGuide("ItemsGuide", AddSource("Items"), level);
    Rebuild();
    ClickBand(detail);
    manager->BandListPopup->Popup(0, 0);
    // The menu items are captured while the popup is open; freeing the orders guide then shifts
    // the guide list under them.
    TComponentRef<TMenuItem> ordersItem(manager->AddDataBand1->Items(1)), itemsItem(manager->AddDataBand1->Items(2));
    orders->Free();
    // "Orders" would now pick the items guide, and "Items" points past the end.
    for (TMenuItem *item : {ordersItem.Get(), itemsItem.Get()}) {
        ClickBand(detail);
        // A stale item must make a band with no data source and leave the items guide on its
        // original level, rather than act on whatever guide now has that index.
        item->Click();
        auto *band = dynamic_cast<TVrnSubDataBand *>(manager->RowBand(manager->BandList->ItemIndex()));
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->DataSource(), nullptr);
        EXPECT_EQ(items->UpdateLevel(), level);
    }
    // Opened again, the popup offers the guides as they are now.
    manager->BandListPopup->Popup(0, 0);
    // Rebuilt after the guide was freed, item 1 is now ItemsGuide, and the item then works like
    // any other.
    manager->AddDataBand1->Items(1)->Click();
    auto *band = dynamic_cast<TVrnSubDataBand *>(manager->RowBand(manager->BandList->ItemIndex()));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->DataSource(), items->DataSource());
    EXPECT_EQ(items->UpdateLevel(), band->Updatelevel());
}

TEST_F(BandManager, DataHeadersFootersAndOverlaysGetLevelsOfTheirOwn)
{
    auto *lines = AddBand<TVrnSubDataBand>("Lines", page->Detail());
    Rebuild();
    ClickBand(lines);
    manager->addheadfootbandClick(manager->DataHeader1);
    ClickBand(lines);
    manager->addheadfootbandClick(manager->DataFooter1);
    auto *header = Find<TVrnDataHeadBand>(form, "LinesHeader");
    auto *footer = Find<TVrnDataFootBand>(form, "LinesFooter");
    ASSERT_TRUE(header && footer);
    EXPECT_EQ(header->ClassType(), &TVrnDataHeadBand::StaticClass());
    EXPECT_EQ(header->Band(), lines);
    EXPECT_TRUE(header->Updatelevel()->IsHeader());
    EXPECT_FALSE(footer->Updatelevel()->IsHeader());
    // The footer's level is named the footer's name plus "Level": "LinesFooter" gives
    // "LinesFooterLevel".
    EXPECT_EQ(footer->Updatelevel()->Name(), QStringLiteral("LinesFooterLevel"));
    const int at = Row(lines);
    EXPECT_EQ(Rows().mid(at - 1, 3), QStringList({"LinesHeader", "Lines", "LinesFooter"}));
    // Both are there now: the popup offers neither again.
    ClickBand(lines);
    manager->BandListPopup->Popup(0, 0);
    // Both items are disabled once the data band has its header and footer.
    EXPECT_FALSE(manager->DataHeader1->Enabled());
    EXPECT_FALSE(manager->DataFooter1->Enabled());

    // Overlays need no selected band.
    manager->BandList->SetItemIndex(-1);
    manager->AddOverLayClick(manager->PrintLast1);
    manager->AddOverLayClick(manager->PrintFirst1);
    auto *last = Find<TVrnOverlayBand>(form, "OverlayBand");
    auto *first = Find<TVrnOverlayBand>(form, "OverlayBand1");
    ASSERT_TRUE(last && first);
    EXPECT_FALSE(last->First());
    EXPECT_TRUE(first->First());
    EXPECT_EQ(last->Band(), nullptr);
    EXPECT_NE(last->Updatelevel(), nullptr);
    // The PrintFirst overlay is listed before the PrintLast one, even though it was added after
    // it.
    EXPECT_EQ(Rows().mid(Rows().size() - 2), QStringList({"OverlayBand1", "OverlayBand"}));
}

TEST_F(BandManager, ABandThatCannotBeNamedIsNotAdded)
{
    auto *lines = AddBand<TVrnSubDataBand>("Lines", page->Detail());
    Rebuild();
    struct Case {
        const char *refused;
        std::function<void()> add;
        const char *error; // null: nothing is said
    };
    const Case cases[] = {
        {"DetailBandSub",
         [&] {
             ClickBand(page->Detail());
             manager->addbandClick(manager->Below1);
         },
         "Could not create band."},
        {"Data",
         [&] {
             ClickBand(page->Detail());
             manager->subdataaddClick(nullptr);
         },
         "Could not create band."},
        {"LinesFooter",
         [&] {
             ClickBand(lines);
             manager->addheadfootbandClick(manager->DataFooter1);
         },
         "Invalid band name"},
        {"OverlayBand", [&] { manager->AddOverLayClick(manager->PrintFirst1); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refused);
        // A refused prefix makes the form's ValidateRename throw when the new band is named.
        TStrictForm::Refused = {QString::fromLatin1(c.refused)};
        const int components = form->ComponentCount();
        const QStringList rows = Rows();
        if (c.error) {
            try {
                c.add();
                ADD_FAILURE() << "no exception";
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message(), QString::fromLatin1(c.error));
                // The typeid check requires exactly Exception and not a subclass, so the rename
                // error must not leak through. The overlay case reports nothing at all.
                EXPECT_EQ(typeid(e), typeid(Exception));
            }
        } else {
            EXPECT_NO_THROW(c.add());
        }
        // The failed add must leave no component behind, no row in the outline, and no message box
        // request.
        EXPECT_EQ(form->ComponentCount(), components);
        manager->UpdateLists();
        EXPECT_EQ(Rows(), rows);
        EXPECT_TRUE(ui->Requests().empty());
    }
}

TEST_F(BandManager, AFailureAfterTheLevelWasMadeTakesTheLevelAlong)
{
    Rebuild();
    const int components = form->ComponentCount();
    // Setting PrintLast reorders the page's bands, which fails here.
    page->FailOrder = true;
    // The overlay's level is made before PrintLast reorders the bands, so it must be freed along
    // with the band when the reorder throws.
    EXPECT_THROW(manager->AddOverLayClick(manager->PrintLast1), Exception);
    page->FailOrder = false;
    EXPECT_EQ(form->ComponentCount(), components);
    EXPECT_EQ(form->FindComponent(QStringLiteral("OverlayBandLevel")), nullptr);
    EXPECT_EQ(form->FindComponent(QStringLiteral("OverlayBand")), nullptr);
}
