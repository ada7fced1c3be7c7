// What the user's clicks do in the Data Control Center: selecting in the
// form designer, the guides' check boxes, which drags the lists take, which
// popup items are enabled, and the selection items of the popups.
#include "DataControlFixture.h"

#include "framework/forms/Menus.h"
#include "framework/forms/StdCtrls.h"
#include "framework/gdi/RecordingDC.h"

using namespace ixo;
using namespace ixo::test;

namespace {

// A left click in the middle of the item.
void ClickItem(TListBox *list, int index)
{
    const TRect r = list->ItemRect(index);
    const int32_t x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    list->DoMouseDown(mbLeft, ssLeft, x, y);
    // The press of a list that drags starts a drag; it ends where it began.
    if (DragControl()) CancelDrag();
    list->DoMouseUp(mbLeft, ssLeft, x, y);
}

void ClickAt(TControl *control, int32_t x, int32_t y)
{
    control->DoMouseDown(mbLeft, ssLeft, x, y);
    control->DoMouseUp(mbLeft, ssLeft, x, y);
}

} // namespace

TEST_F(DataControl, ClicksSelectTheComponentInTheDesigner)
{
    Refresh();
    ClickAt(window->DataSourceList, 100, 5);
    EXPECT_EQ(Selection(), QStringList({"Guide1"}));

    // The automatic variable of the first selected field.
    ClickItem(window->clist, 1);
    EXPECT_EQ(Selection(), QStringList({"ordersCustomerVar"}));
    window->clist->SetSelected(0, true);
    window->clistClick(window->clist);
    EXPECT_EQ(Selection(), QStringList({"ordersAmountVar"}));
    window->clist->ClearSelection();
    window->clistClick(window->clist);
    EXPECT_EQ(Selection(), QStringList({"Page1"}));

    window->clist->SetSelected(0, true);
    ClickItem(window->ExprVarList, 2);
    EXPECT_EQ(Selection(), QStringList({"Rate"}));
    // A click in one list clears the others' selections.
    EXPECT_TRUE(SelectedTexts(window->clist).isEmpty());
    ClickItem(window->TotalVarList, 0);
    EXPECT_EQ(Selection(), QStringList({"TaxTotal"}));
    EXPECT_TRUE(SelectedTexts(window->ExprVarList).isEmpty());
    ClickItem(window->DBVarList, 1);
    EXPECT_EQ(Selection(), QStringList({"DB"}));

    // An available field has no variable to select: the page.
    customerVar->Free();
    Refresh();
    ASSERT_EQ(window->flist->Items().ToQStringList(), QStringList({"Customer"}));
    ClickItem(window->DBVarList, 0);
    EXPECT_EQ(Selection(), QStringList({"DBCustomer"}));
    ClickItem(window->flist, 0);
    EXPECT_EQ(Selection(), QStringList({"Page1"}));
}

TEST_F(DataControl, TheCheckBoxOfTheRowUnderTheMouseSwitchesItsGuide)
{
    // Enough guides for the grid to scroll.
    std::vector<TVrnDataSourceGuide *> guides{guide1};
    for (int i = 0; i < 14; ++i) {
        const QByteArray name = QByteArray("Source") + QByteArray::number(i);
        auto *data = new TMemDataSet(form);
        guides.push_back(MakeGuide(("Guide" + QByteArray::number(i + 10)).constData(),
                                   MakeSource(name.constData(), data, {"F"}, true)));
    }
    Refresh();
    ASSERT_EQ(window->DsgList().size(), guides.size());
    TRecordingDC dc;
    window->DataSourceList->PaintTo(&dc, 0, 0);
    // Scrolled down five rows: row 5 now stands where row 0's square was drawn.
    window->DataSourceList->SetTopRow(5);
    const TRect square = window->DsgList()[0]->CheckRect;
    ClickAt(window->DataSourceList, square.Left + 1, square.Top + 1);
    EXPECT_FALSE(guides[5]->CreateVariables());
    EXPECT_TRUE(guides[0]->CreateVariables());
    // Its edges count; next to the square nothing happens.
    const TRect cell = window->DataSourceList->CellRect(0, 6);
    ClickAt(window->DataSourceList, cell.Left + 17, cell.Top + 15);
    EXPECT_FALSE(guides[6]->CreateVariables());
    ClickAt(window->DataSourceList, cell.Left + 18, cell.Top + 8);
    ClickAt(window->DataSourceList, cell.Left + 30, cell.Top + 8);
    EXPECT_FALSE(guides[6]->CreateVariables());
    ClickAt(window->DataSourceList, cell.Left + 5, cell.Top + 3);
    EXPECT_TRUE(guides[6]->CreateVariables());

    // A guide from an ancestor form keeps its switch.
    guides[7]->SetAncestor(true);
    const TRect inherited = window->DataSourceList->CellRect(0, 7);
    ClickAt(window->DataSourceList, inherited.Left + 8, inherited.Top + 8);
    EXPECT_TRUE(guides[7]->CreateVariables());
}

TEST_F(DataControl, EachListTakesTheDragsItsDropsUse)
{
    Refresh();
    struct Case {
        TControl *Target, *Source;
        bool Accept;
    };
    TVrnDSVariableOptions &w = *window;
    auto check = [](const std::vector<Case> &cases) {
        for (const Case &c : cases) {
            bool accept = false;
            c.Target->DragOver(c.Source, 0, 0, dsDragMove, accept);
            EXPECT_EQ(accept, c.Accept) << c.Target->Name().toStdString() << " from " << c.Source->Name().toStdString();
        }
    };
    check({
        // Undefining fields a guide would make again at once is not offered.
        {w.flist, w.clist, false},
        {w.flist, w.flist, false},
        {w.clist, w.flist, true},
        {w.clist, w.ExprVarList, false},
        {w.TotalVarList, w.clist, true},
        {w.TotalVarList, w.ExprVarList, true},
        {w.TotalVarList, w.DBVarList, true},
        {w.TotalVarList, w.flist, false},
        {w.DBVarList, w.clist, true},
        {w.DBVarList, w.flist, true},
        {w.DBVarList, w.TotalVarList, false},
        {w.ExprVarList, w.clist, false},
        {w.TotalVarList, w.DBLabel, false},
        {w.DBVarList, w.DBLabel, false},
    });
    guide1->SetCreateVariables(false);
    check({{w.flist, w.clist, true}});
}

TEST_F(DataControl, PopupItemsAreEnabledByWhatTheirListHolds)
{
    Refresh();
    TVrnDSVariableOptions &w = *window;
    auto enabled = [](std::initializer_list<TMenuItem *> items) {
        QString s;
        for (TMenuItem *i : items)
            s += i->Enabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };

    // Nothing selected: no Delete, no Define, no UnDefine.
    w.ExprListPopup->OnPopup(w.ExprListPopup);
    EXPECT_EQ(enabled({w.ExprDelete, w.ExprUnused, w.ExprSelectAll, w.ExprAdd}), QStringLiteral("0111"));
    w.TotalListPopup->OnPopup(w.TotalListPopup);
    EXPECT_EQ(enabled({w.TotalDelete, w.TotalSelectAllUnused, w.TotalSelectAll}), QStringLiteral("011"));
    w.DBListPopup->OnPopup(w.DBListPopup);
    EXPECT_EQ(enabled({w.DBDelete, w.DBSelectUnused, w.DBSelectAll, w.Add1}), QStringLiteral("0111"));
    w.clistPopup->OnPopup(w.clistPopup);
    EXPECT_EQ(enabled({w.Delete1, w.SelectAllUnused1, w.SelectAll1}), QStringLiteral("011"));
    w.flistpopup->OnPopup(w.flistpopup);
    EXPECT_EQ(enabled({w.flistAdd, w.flistSelectAll}), QStringLiteral("00"));

    w.ExprVarList->SetSelected(3, true);
    w.TotalVarList->SetSelected(0, true);
    w.DBVarList->SetSelected(1, true);
    w.clist->SetSelected(1, true);
    for (TPopupMenu *m : {w.ExprListPopup, w.TotalListPopup, w.DBListPopup, w.clistPopup})
        m->OnPopup(m);
    EXPECT_EQ(enabled({w.ExprDelete, w.TotalDelete, w.DBDelete}), QStringLiteral("111"));
    // The guide makes its variables itself: nothing to undefine.
    EXPECT_FALSE(w.Delete1->Enabled());
    guide1->SetCreateVariables(false);
    w.clistPopup->OnPopup(w.clistPopup);
    EXPECT_TRUE(w.Delete1->Enabled());
    guide1->SetAncestor(true);
    w.clistPopup->OnPopup(w.clistPopup);
    EXPECT_FALSE(w.Delete1->Enabled());

    // Define wants a selected field of a guide not inherited.
    guide1->SetAncestor(false);
    customerVar->Free();
    Refresh();
    w.flist->SetSelected(0, true);
    w.flistpopup->OnPopup(w.flistpopup);
    EXPECT_EQ(enabled({w.flistAdd, w.flistSelectAll}), QStringLiteral("11"));
    guide1->SetAncestor(true);
    w.flistpopup->OnPopup(w.flistpopup);
    EXPECT_EQ(enabled({w.flistAdd, w.flistSelectAll}), QStringLiteral("01"));

    // The guides' Add offers the data sources whose guide was deleted, afresh each time.
    w.DSListPopup->OnPopup(w.DSListPopup);
    EXPECT_FALSE(w.AddDsgItem->Visible());
    EXPECT_TRUE(w.RevertDsgItem->Visible());
    EXPECT_TRUE(w.DeleteDsgItem->Enabled());
    page->NoDsgList() << QStringLiteral("Module2.Source") << QStringLiteral("Other");
    w.DSListPopup->OnPopup(w.DSListPopup);
    w.DSListPopup->OnPopup(w.DSListPopup);
    EXPECT_TRUE(w.AddDsgItem->Visible());
    ASSERT_EQ(w.AddDsgItem->Count(), 2);
    EXPECT_EQ(w.AddDsgItem->Items(1)->Caption(), QStringLiteral("Other"));
    EXPECT_TRUE(bool(w.AddDsgItem->Items(0)->OnClick));
    EXPECT_EQ(w.AddDsgItem->Items(0)->Owner(), window.get());
}

TEST_F(DataControl, SelectAllUnusedSelectsExactlyTheUnusedVariables)
{
    Refresh();
    TVrnDSVariableOptions &w = *window;
    w.ExprVarList->SetSelected(0, true);
    w.ExprUnused->Click();
    EXPECT_EQ(SelectedTexts(w.ExprVarList), QStringList({"Spare"}));
    w.TotalSelectAllUnused->Click();
    EXPECT_EQ(SelectedTexts(w.TotalVarList), QStringList({"NoteTotal", "EmptyTotal"}));
    w.DBSelectUnused->Click();
    EXPECT_EQ(SelectedTexts(w.DBVarList), QStringList({"DB"}));
    // The fields by their automatic variables.
    w.SelectAllUnused1->Click();
    EXPECT_EQ(SelectedTexts(w.clist), QStringList({"Customer"}));

    w.SelectAll1->Click();
    w.ExprSelectAll->Click();
    w.TotalSelectAll->Click();
    w.DBSelectAll->Click();
    EXPECT_EQ(w.clist->SelCount(), 2);
    EXPECT_EQ(w.ExprVarList->SelCount(), 4);
    EXPECT_EQ(w.TotalVarList->SelCount(), 3);
    EXPECT_EQ(w.DBVarList->SelCount(), 2);
}
