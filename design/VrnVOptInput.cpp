// What the user's clicks, drags and popups do in the Data Control Center
// before anything changes: selecting in the form designer, the guides'
// check boxes, which drags a list takes, which popup items are enabled.
#include "design/VrnVOpt.h"

#include "framework/forms/Menus.h"
#include "output/IxoUtil.h"
#include "report/IxoPage.h"
#include "report/VrnPage.h"
#include "report/VrnVar.h"

namespace ixo {

// ---- selection -------------------------------------------------------------------------

void TVrnDSVariableOptions::DataSourceListClick(TObject *)
{
    // The guide is selected in the designer and the field lists are refilled for it. UnSelectStuff
    // is then passed the grid that was clicked.
    SelectComponent(CurrentGuide());
    UpdateCFList();
    UnSelectStuff(DataSourceList);
}

void TVrnDSVariableOptions::DataSourceListMouseUp(TObject *, TMouseButton, TShiftState, int32_t X, int32_t Y)
{
    // The square of the row under the mouse decides; where squares were
    // drawn before the grid scrolled means nothing now.
    int col = -1, row = -1;
    // Only a click on column 0 of a row that has an item is considered.
    if (!DataSourceList->MouseToCell(X, Y, col, row) || col != 0 || row < 0 || row >= int(FDsgList.size())) return;
    // The square is rebuilt from the cell's current rectangle with the same CheckSquare used for
    // drawing.
    const TRect box = CheckSquare(DataSourceList->CellRect(0, row));
    if (X < box.Left || X > box.Right || Y < box.Top || Y > box.Bottom) return;
    // FDsgGuides is indexed by grid row. Get can give null, and then the click does nothing.
    TVrnDSGuide *guide = FDsgGuides[size_t(row)].Get();
    // A guide that IxoIsAncestor reports cannot be toggled from here.
    if (!guide || IxoIsAncestor(guide)) return;
    // After the toggle, UpdateDSG makes or re-marks the guide's variables, then the field lists
    // are refreshed.
    guide->SetCreateVariables(!guide->CreateVariables());
    UpdateDSG(guide);
    UpdateCFList();
}

void TVrnDSVariableOptions::clistClick(TObject *)
{
    TVrnDSGuide *guide = CurrentGuide();
    // The variable comes from the first selected item in list order, not from ItemIndex. If that
    // field has no variable, SelectComponent gets null.
    if (clist->ItemIndex() >= 0 && guide) {
        TVrnDBVar *var = nullptr;
        for (int i = 0; i < clist->Items().Count(); ++i)
            if (clist->Selected(i)) {
                var = GetDbVar(guide, clist->Items()[i]);
                break;
            }
        SelectComponent(var);
    }
    UnSelectStuff(clist);
}

void TVrnDSVariableOptions::flistClick(TObject *)
{
    // Field-list items have no component behind them, so the designer's selection is cleared.
    SelectComponent(nullptr);
    UnSelectStuff(flist);
}

void TVrnDSVariableOptions::ExprVarListClick(TObject *)
{
    const int i = ExprVarList->ItemIndex();
    // An ItemIndex with no FExprList item selects nothing, but the other lists are still passed to
    // UnSelectStuff.
    if (i >= 0 && i < int(FExprList.size())) SelectComponent(GetVar(FExprList[size_t(i)]->ExprName));
    UnSelectStuff(ExprVarList);
}

void TVrnDSVariableOptions::TotalVarListClick(TObject *)
{
    const int i = TotalVarList->ItemIndex();
    if (i >= 0 && i < int(FTotalList.size())) SelectComponent(GetVar(FTotalList[size_t(i)]->TotalName));
    UnSelectStuff(TotalVarList);
}

void TVrnDSVariableOptions::DBVarListClick(TObject *)
{
    const int i = DBVarList->ItemIndex();
    if (i >= 0 && i < int(FDBList.size())) SelectComponent(GetVar(FDBList[size_t(i)]->DBName));
    UnSelectStuff(DBVarList);
}

// ---- dragging --------------------------------------------------------------------------

void TVrnDSVariableOptions::flistDragOver(TObject *, TObject *Source, int32_t, int32_t, TDragState, bool &Accept)
{
    // Fields of a guide that makes its variables itself would come back.
    const TVrnDSGuide *guide = CurrentGuide();
    Accept = Source == clist && guide && !guide->CreateVariables();
}

void TVrnDSVariableOptions::clistDragOver(TObject *, TObject *Source, int32_t, int32_t, TDragState, bool &Accept)
{
    // A drop from flist is handled by clistDragDrop, which defines the dropped fields.
    Accept = Source == flist;
}

void TVrnDSVariableOptions::TotalVarListDragOver(TObject *, TObject *Source, int32_t, int32_t, TDragState, bool &Accept)
{
    // Only these three lists can be dropped here; TotalVarListDragDrop makes a total for each
    // selected item.
    Accept = Source == clist || Source == ExprVarList || Source == DBVarList;
}

void TVrnDSVariableOptions::DBVarListDragOver(TObject *, TObject *Source, int32_t, int32_t, TDragState, bool &Accept)
{
    // Defined fields or raw fields become manual database variables through DBVarListDragDrop.
    Accept = Source == clist || Source == flist;
}

// ---- popup menus -----------------------------------------------------------------------

void TVrnDSVariableOptions::DSListPopupPopup(TObject *)
{
    TVrnPage *page = GetGroupPage();
    // With no page, the list is empty and the Add submenu is hidden.
    const QStringList entries = page ? page->NoDsgList() : QStringList();
    RevertDsgItem->SetVisible(true);
    DeleteDsgItem->SetEnabled(true);
    AddDsgItem->SetVisible(!entries.isEmpty());
    // The Add submenu is rebuilt on each popup, one item per NoDsgList entry. Clicking an item
    // calls AddDsgItemClick, which finds the entry by the item's caption.
    AddDsgItem->Clear();
    for (const QString &entry : entries) {
        auto *item = new TMenuItem(this);
        item->SetCaption(entry);
        item->OnClick = [this](TObject *s) { AddDsgItemClick(s); };
        AddDsgItem->Add(item);
    }
}

void TVrnDSVariableOptions::flistpopupPopup(TObject *)
{
    // Add needs at least one selected field and a guide that is not from an ancestor.
    flistAdd->SetEnabled(flist->SelCount() > 0 && !IxoIsAncestor(CurrentGuide()));
    flistSelectAll->SetEnabled(flist->Items().Count() > 0);
}

void TVrnDSVariableOptions::clistPopupPopup(TObject *)
{
    const TVrnDSGuide *guide = CurrentGuide();
    // Delete is enabled under the same conditions CListDelete checks: a guide that is not
    // inherited, does not make its variables itself, and has a selection.
    Delete1->SetEnabled(guide && !IxoIsAncestor(guide) && !guide->CreateVariables() && clist->SelCount() > 0);
    const bool any = clist->Items().Count() > 0;
    SelectAllUnused1->SetEnabled(any);
    SelectAll1->SetEnabled(any);
}

void TVrnDSVariableOptions::ExprListPopupPopup(TObject *)
{
    ExprDelete->SetEnabled(ExprVarList->SelCount() > 0);
    ExprUnused->SetEnabled(ExprVarList->Items().Count() > 0);
    ExprSelectAll->SetEnabled(ExprVarList->Items().Count() > 0);
    ExprAdd->SetEnabled(true);
}

void TVrnDSVariableOptions::TotalListPopupPopup(TObject *)
{
    TotalDelete->SetEnabled(TotalVarList->SelCount() > 0);
    TotalSelectAllUnused->SetEnabled(TotalVarList->Items().Count() > 0);
    TotalSelectAll->SetEnabled(TotalVarList->Items().Count() > 0);
}

void TVrnDSVariableOptions::DBListPopupPopup(TObject *)
{
    DBDelete->SetEnabled(DBVarList->SelCount() > 0);
    DBSelectUnused->SetEnabled(DBVarList->Items().Count() > 0);
    DBSelectAll->SetEnabled(DBVarList->Items().Count() > 0);
    Add1->SetEnabled(true);
}

void TVrnDSVariableOptions::SelectUnused(TListBox *list, bool byField)
{
    // In clist the item texts are field names, looked up through the current guide. In the other
    // lists they are variable names. Every row is set to selected exactly when its variable is not
    // used, so used rows are deselected.
    const TVrnDSGuide *guide = byField ? CurrentGuide() : nullptr;
    for (int i = 0; i < list->Items().Count(); ++i) {
        const QString text = list->Items()[i];
        const TVrnVar *var = byField ? GetDbVar(guide, text) : GetVar(text);
        list->SetSelected(i, !VarUsed(var));
    }
}

void TVrnDSVariableOptions::flistSelectAllClick(TObject *)
{
    flist->SelectAll();
}

void TVrnDSVariableOptions::SelectAllUnused1Click(TObject *)
{
    SelectUnused(clist, true);
}

void TVrnDSVariableOptions::SelectAll1Click(TObject *)
{
    clist->SelectAll();
}

void TVrnDSVariableOptions::ExprUnusedClick(TObject *)
{
    SelectUnused(ExprVarList, false);
}

void TVrnDSVariableOptions::ExprSelectAllClick(TObject *)
{
    ExprVarList->SelectAll();
}

void TVrnDSVariableOptions::TotalSelectAllUnusedClick(TObject *)
{
    SelectUnused(TotalVarList, false);
}

void TVrnDSVariableOptions::TotalSelectAllClick(TObject *)
{
    TotalVarList->SelectAll();
}

void TVrnDSVariableOptions::DBSelectUnusedClick(TObject *)
{
    SelectUnused(DBVarList, false);
}

void TVrnDSVariableOptions::DBSelectAllClick(TObject *)
{
    DBVarList->SelectAll();
}

} // namespace ixo
