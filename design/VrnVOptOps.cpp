// What the Data Control Center does to a page's variables and guides: the
// automatic database variables every guide keeps in step with its data
// set's fields, defining and undefining fields, expression, total and
// manual database variables, deleting variables and guides, bringing a
// guide back, and Optimize.
//
// Field names are matched without regard to letter case everywhere: a data
// set may report "Amount" where a variable was made for "amount", and one
// field must never get two variables.
#include "design/VrnVOpt.h"

#include "design/PageMan.h"
#include "framework/forms/Menus.h"
#include "framework/forms/StdCtrls.h"
#include "framework/messages/Application.h"
#include "framework/rtl/Lists.h"
#include "framework/rtl/SysUtils.h"
#include "framework/ui/UIService.h"
#include "output/IxoUtil.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnUtil.h"
#include "report/VrnVar.h"

#include <algorithm>

namespace ixo {

namespace {

// More variables than this to make at once, and the designer makes them himself.
constexpr int kMaxAutoVars = 99;

// Shared by every delete that meets an inherited guide or variable.
const QString kAncestorDelete =
    QStringLiteral("Selection contains a component introduced in an ancestor form which cannot be deleted");

// A linear, case-insensitive scan of the field list.
bool ListsField(const TStringList &fields, const QString &field)
{
    for (int i = 0; i < fields.Count(); ++i)
        if (SameText(fields[i], field)) return true;
    return false;
}

// The texts of the list's selected items, in list order.
QStringList SelectedItems(TListBox *list)
{
    QStringList out;
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Selected(i)) out << list->Items()[i];
    return out;
}

// Builds a fresh field list on each call. UpdateVars calls this per guide, and again when
// switching guides off.
int FieldCount(const TVrnDSGuide *guide)
{
    TStringList fields;
    FillDsgFieldList(guide, fields);
    return fields.Count();
}

int AutoVarCount(const TVrnDSGuide *guide)
{
    std::vector<TVrnDBVar *> vars;
    FillDsgVarList(guide, vars);
    return int(vars.size());
}

// The update level of the page's detail band, or null when the page has none.
TVrnLevel *DetailLevel(const TVrnPage *page)
{
    return page->Detail() ? page->Detail()->Updatelevel() : nullptr;
}

} // namespace

// ---- helpers ---------------------------------------------------------------------------

void TVrnDSVariableOptions::MarkModified()
{
    // Does nothing when there is no PageManager or no page designer.
    if (IDesigner *designer = PageManager ? PageManager->PageDesigner() : nullptr) designer->Modified();
}

// The variable is owned by the page's owner, named from `base`, and parented to the page. If
// naming or parenting throws, it is freed before rethrowing, so no unparented variable is left.
// Without a page, null is returned.
template <class T> T *TVrnDSVariableOptions::NewVar(const QString &base)
{
    TVrnPage *page = GetGroupPage();
    if (!page) return nullptr;
    auto *var = new T(page->Owner());
    try {
        VrnAutoSetComponentName(var, base, false);
        var->SetParent(page);
    } catch (...) {
        var->Free();
        throw;
    }
    return var;
}

// Null is ignored. The parent is cleared before Free.
void TVrnDSVariableOptions::DeleteVar(TVrnVar *var)
{
    if (!var) return;
    var->SetParent(nullptr);
    var->Free();
}

// ---- automatic database variables -------------------------------------------------------

bool TVrnDSVariableOptions::UpdateVars()
{
    // A call made while an update is already running returns true at once. The `updating` scope
    // holds dsoUpdatingVars for this call.
    if (FDSOptionsState & dsoUpdatingVars) return true;
    TVrnStateScope updating(FDSOptionsState, dsoUpdatingVars);
    TVrnPage *page = GetGroupPage();
    if (!page) return true;
    // The loops below work on a copy of the page's guide list.
    const std::vector<TVrnDSGuide *> guides = ListCopy(page->DataSourceList());
    if (guides.empty()) return true;

    // A guide with more variables than fields (some kept from an ancestor,
    // or of fields its data set cannot list now) lowers the count.
    int wanted = 0;
    for (const TVrnDSGuide *guide : guides)
        if (guide->CreateVariables()) wanted += FieldCount(guide) - AutoVarCount(guide);

    // For example, two guides missing 60 and 50 variables give 110, which is over 99. The update
    // is refused, and those guides stop making variables.
    if (wanted > kMaxAutoVars) {
        ShowMessage(QStringLiteral("There is ") + QString::number(wanted) +
                    QStringLiteral(" fields.  You must manually create the db Variables when > 99."));
        bool switched = false;
        // Only guides whose variable count differs from their field count are switched off. Guides
        // already in step keep making variables.
        for (TVrnDSGuide *guide : guides)
            if (guide->CreateVariables() && FieldCount(guide) != AutoVarCount(guide)) {
                guide->SetCreateVariables(false);
                switched = true;
            }
        // The switches are part of the form: they are saved with it.
        if (switched) MarkModified();
        // The band manager may show the window already; only a hidden one
        // can become modal. The page's update that asked waits meanwhile.
        if (Visible()) Hide();
        if (!Modal()) ShowModal();
        // false tells the caller that no guide was updated.
        return false;
    }
    for (TVrnDSGuide *guide : guides)
        UpdateDSG(guide);
    return true;
}

void TVrnDSVariableOptions::UpdateDSG(TVrnDSGuide *guide)
{
    if (!guide) return;
    std::vector<TVrnDBVar *> vars;
    FillDsgVarList(guide, vars);
    TStringList fields;
    FillDsgFieldList(guide, fields);

    // A data set that lists no fields (closed without definitions, or
    // failing) says nothing about which fields went.
    if (fields.Count() > 0)
        for (TVrnDBVar *var : vars)
            if (!ListsField(fields, var->DataField()) && !IxoIsAncestor(var)) DeleteVar(var);

    // Every field without a variable gets one; counting variables instead
    // would let an inherited variable of a field gone hide a new field.
    if (guide->CreateVariables())
        for (int i = 0; i < fields.Count(); ++i)
            AddDbVar(guide, fields[i]);

    // The list is refilled after the deletions and additions. Every remaining variable then takes
    // the guide's switch as its auto flag and the guide's update level, so switching a guide off
    // turns its variables into non-auto ones.
    FillDsgVarList(guide, vars);
    for (TVrnDBVar *var : vars) {
        var->SetAutoVar(guide->CreateVariables());
        var->SetUpdateLevel(guide->UpdateLevel());
    }
    MarkModified();
}

// Returns the first of the guide's variables whose data field matches, ignoring case. It returns
// null when there is no guide or no page.
TVrnDBVar *TVrnDSVariableOptions::GetDbVar(const TVrnDSGuide *guide, const QString &field) const
{
    if (!guide || !GetGroupPage()) return nullptr;
    std::vector<TVrnDBVar *> vars;
    FillDsgVarList(guide, vars);
    for (TVrnDBVar *var : vars)
        if (SameText(var->DataField(), field)) return var;
    return nullptr;
}

void TVrnDSVariableOptions::AddDbVar(TVrnDSGuide *guide, const QString &field)
{
    // A field that already has a variable (matched ignoring case) is skipped, so repeated calls
    // make no duplicates.
    if (!guide || GetDbVar(guide, field)) return;
    TDataSource *source = guide->DataSource();
    const TDataSet *dataSet = source ? source->DataSet() : nullptr;
    // The base name is the lower-cased data set name, then the field, then "Var". For example,
    // data set "Orders" and field "Amount" give "ordersAmountVar", which goes to
    // VrnAutoSetComponentName.
    const QString base = (dataSet ? dataSet->Name().toLower() : QString()) + field + QStringLiteral("Var");
    TVrnDBVar *var = NewVar<TVrnDBVar>(base);
    if (!var) return;
    var->SetId(vidAutoDataVar);
    var->SetAutoVar(guide->CreateVariables());
    var->SetDataSource(source);
    var->SetDataField(field);
    var->SetUpdateLevel(guide->UpdateLevel());
}

// ---- defining and undefining fields ------------------------------------------------------

void TVrnDSVariableOptions::FListDefine()
{
    TVrnDSGuide *guide = CurrentGuide();
    if (!guide) return;
    // Inherited guides are refused with a message before any field is defined.
    if (IxoIsAncestor(guide)) {
        ShowMessage(
            QStringLiteral("Selection contains a component introduced in an ancestor form.  Define fields there."));
        return;
    }
    for (const QString &field : SelectedItems(flist))
        AddDbVar(guide, field);
    RefreshLists();
    MarkModified();
}

void TVrnDSVariableOptions::CListDelete()
{
    TVrnDSGuide *guide = CurrentGuide();
    if (!guide) return;
    if (IxoIsAncestor(guide)) {
        ShowMessage(kAncestorDelete);
        return;
    }
    // The guide would make them again at its next update.
    if (guide->CreateVariables()) return;
    const QStringList fields = SelectedItems(clist);
    // The designer's selection is cleared before any variable is freed.
    SelectComponent(nullptr);
    for (const QString &field : fields)
        DeleteVar(GetDbVar(guide, field));
    RefreshLists();
    MarkModified();
}

void TVrnDSVariableOptions::flistAddClick(TObject *)
{
    FListDefine();
}

void TVrnDSVariableOptions::Delete1Click(TObject *)
{
    SelectComponent(nullptr);
    CListDelete();
}

void TVrnDSVariableOptions::clistDragDrop(TObject *, TObject *Source, int32_t, int32_t)
{
    // Called after clistDragOver accepted a drop from flist.
    if (Source == flist) FListDefine();
}

void TVrnDSVariableOptions::flistDragDrop(TObject *, TObject *Source, int32_t, int32_t)
{
    if (Source == clist) CListDelete();
}

// ---- expression, total and manual database variables ----------------------------------

void TVrnDSVariableOptions::ExprAddClick(TObject *Sender)
{
    TVrnPage *page = GetGroupPage();
    const auto *item = dynamic_cast<const TComponent *>(Sender);
    // The items are tagged with the ordinal of the type they make, String to Currency.
    const intptr_t type = item ? item->Tag() : 0;
    if (!page || type < int(dtypeString) || type > int(dtypeCurrency)) return;
    auto *var = NewVar<TVrnExprVar>(QStringLiteral("ExprVar"));
    var->SetId(vidExprVar);
    var->SetUpdateLevel(DetailLevel(page));
    var->SetDataType(TVrnDataTypes(type));
    MarkModified();
    RefreshLists();
    // The list's last row is selected and clicked, so the designer selects that variable. Nothing
    // happens when the list is empty.
    const int last = ExprVarList->Items().Count() - 1;
    if (last < 0) return;
    ExprVarList->SetItemIndex(last);
    ExprVarListClick(ExprVarList);
}

// `first` is the row count from before the additions. Rows from there to the end are selected, the
// last becomes ItemIndex, and the list's click handler runs. When nothing was added, nothing
// changes.
void TVrnDSVariableOptions::SelectNewRows(TListBox *list, int first, void (TVrnDSVariableOptions::*click)(TObject *))
{
    const int count = list->Items().Count();
    if (first >= count) return;
    for (int i = first; i < count; ++i)
        list->SetSelected(i, true);
    list->SetItemIndex(count - 1);
    (this->*click)(list);
}

void TVrnDSVariableOptions::AddTotal(TListBox *source)
{
    const QStringList items = SelectedItems(source);
    if (items.isEmpty() || !GetGroupPage()) return;
    const int first = TotalVarList->Items().Count();
    // Items from clist are field names, resolved through the current guide. Items from the other
    // lists are variable names. A name that resolves to nothing is skipped.
    TVrnDSGuide *guide = source == clist ? CurrentGuide() : nullptr;
    for (const QString &item : items) {
        TVrnVar *base = source == clist ? GetDbVar(guide, item) : GetVar(item);
        if (!base) continue;
        const auto *db = dynamic_cast<const TVrnDBVar *>(base);
        // The name is "TotalOf" plus the data field for a database variable, or plus the
        // variable's name otherwise. The total takes its base's update level.
        auto *total = NewVar<TVrnTotalvar>(QStringLiteral("TotalOf") + (db ? db->DataField() : base->Name()));
        total->SetUpdateLevel(base->UpdateLevel());
        total->SetVariable(base);
    }
    MarkModified();
    RefreshLists();
    SelectNewRows(TotalVarList, first, &TVrnDSVariableOptions::TotalVarListClick);
}

void TVrnDSVariableOptions::AddManualDBVar(TListBox *source)
{
    const QStringList items = SelectedItems(source);
    if (items.isEmpty() || !GetGroupPage()) return;
    const int first = DBVarList->Items().Count();
    const TVrnDSGuide *guide = CurrentGuide();
    for (const QString &field : items) {
        // Empty item texts make no variable.
        if (field.isEmpty()) continue;
        auto *var = NewVar<TVrnDBVar>(QStringLiteral("DB") + field);
        // The data source and level come from the current guide for both source lists. Without a
        // guide, both are null.
        var->SetDataSource(guide ? guide->DataSource() : nullptr);
        var->SetUpdateLevel(guide ? guide->UpdateLevel() : nullptr);
        var->SetDataField(field);
    }
    MarkModified();
    RefreshLists();
    SelectNewRows(DBVarList, first, &TVrnDSVariableOptions::DBVarListClick);
}

void TVrnDSVariableOptions::TotalVarListDragDrop(TObject *, TObject *Source, int32_t, int32_t)
{
    for (TListBox *list : {clist, ExprVarList, DBVarList})
        if (Source == list) AddTotal(list);
}

void TVrnDSVariableOptions::DBVarListDragDrop(TObject *, TObject *Source, int32_t, int32_t)
{
    for (TListBox *list : {clist, flist})
        if (Source == list) AddManualDBVar(list);
}

void TVrnDSVariableOptions::Add1Click(TObject *)
{
    TVrnPage *page = GetGroupPage();
    if (!page) return;
    // Its data source and field are the designer's to fill in.
    auto *var = NewVar<TVrnDBVar>(QStringLiteral("DB"));
    var->SetUpdateLevel(DetailLevel(page));
    MarkModified();
    RefreshLists();
}

void TVrnDSVariableOptions::DeleteETList(TListBox *list)
{
    SelectComponent(nullptr);
    // Inherited variables are kept. One message is shown after all the others are deleted, rather
    // than one per variable.
    bool skipped = false;
    for (const QString &name : SelectedItems(list)) {
        TVrnVar *var = GetVar(name);
        if (!var) continue;
        if (IxoIsAncestor(var))
            skipped = true;
        else
            DeleteVar(var);
    }
    RefreshLists();
    MarkModified();
    if (skipped) ShowMessage(kAncestorDelete);
}

void TVrnDSVariableOptions::ExprDeleteClick(TObject *)
{
    DeleteETList(ExprVarList);
}

void TVrnDSVariableOptions::TotalDeleteClick(TObject *)
{
    DeleteETList(TotalVarList);
}

void TVrnDSVariableOptions::DBDeleteClick(TObject *)
{
    DeleteETList(DBVarList);
}

// ---- guides ------------------------------------------------------------------------------

void TVrnDSVariableOptions::DeleteGuide(TVrnDSGuide *guide)
{
    TVrnPage *page = GetGroupPage();
    // Before freeing the guide, its data set's name is added to the page's NoDsgList so the Add
    // submenu offers it. The name is found by the data source's position in FullDSList, read from
    // the same position in FullDSNames.
    const TDataSource *source = guide->DataSource();
    if (page && source) {
        const auto &sources = page->FullDSList();
        const QStringList &names = page->FullDSNames();
        const auto at = std::find(sources.begin(), sources.end(), source);
        const qsizetype i = at - sources.begin();
        // Listed once, so that one "Add" brings the guide back.
        if (at != sources.end() && i < names.size() && !page->NoDsgList().contains(names[i], Qt::CaseInsensitive))
            page->NoDsgList() << names[i];
    }
    guide->SetParent(nullptr);
    guide->Free();
}

void TVrnDSVariableOptions::GuidesChanged()
{
    // Order: mark the form modified, let the page rebuild its variable list, update the automatic
    // variables, then refill the lists.
    MarkModified();
    if (TVrnPage *page = GetGroupPage()) page->UpdateVarList();
    UpdateVars();
    RefreshLists();
}

void TVrnDSVariableOptions::DeleteDsgItemClick(TObject *)
{
    TVrnPage *page = GetGroupPage();
    TVrnDSGuide *guide = CurrentGuide();
    if (!page || !guide) return;
    if (IxoIsAncestor(guide)) {
        ShowMessage(kAncestorDelete);
        return;
    }
    SelectComponent(nullptr);
    std::vector<TVrnDBVar *> vars;
    FillDsgVarList(guide, vars);
    // Confirmation is asked only when some variable of the guide is used. Answering No returns
    // before anything is deleted.
    if (std::any_of(vars.begin(), vars.end(), [this](const TVrnDBVar *var) { return VarUsed(var); }) &&
        Application->MessageBox(QStringLiteral("There are variables that are being used from this DataSource."),
                                QStringLiteral("Confirm Delete?"), MB_YESNO) != IDYES)
        return;
    // Inherited variables survive even though their guide is deleted.
    for (TVrnDBVar *var : vars)
        if (!IxoIsAncestor(var)) DeleteVar(var);
    DeleteGuide(guide);
    GuidesChanged();
}

void TVrnDSVariableOptions::AddDsgItemClick(TObject *Sender)
{
    TVrnPage *page = GetGroupPage();
    const auto *item = dynamic_cast<const TMenuItem *>(Sender);
    if (!page || !item) return;
    // The caption without its hotkey marker is matched ignoring case. Only the first matching
    // entry is removed, then the same refresh as after a delete runs.
    const QString name = StripHotkey(item->Caption());
    QStringList &forgotten = page->NoDsgList();
    const auto at = std::find_if(forgotten.begin(), forgotten.end(),
                                 [&name](const QString &entry) { return SameText(entry, name); });
    if (at != forgotten.end()) forgotten.erase(at);
    GuidesChanged();
}

void TVrnDSVariableOptions::RevertDsgItemClick(TObject *)
{
    TVrnDSGuide *guide = CurrentGuide();
    if (!guide || !PageManager) return;
    IDesigner *designer = PageManager->PageDesigner();
    // The guide, then each of its variables, is reverted to its ancestor. The lists are not
    // refreshed here.
    IxoRevertToAncestor(guide, designer);
    std::vector<TVrnDBVar *> vars;
    FillDsgVarList(guide, vars);
    for (TVrnDBVar *var : vars)
        IxoRevertToAncestor(var, designer);
}

// ---- Optimize ----------------------------------------------------------------------------

void TVrnDSVariableOptions::Button3Click(TObject *)
{
    Optimize();
}

void TVrnDSVariableOptions::Optimize()
{
    TVrnPage *page = GetGroupPage();
    if (!page) return;
    if (Application->MessageBox(QStringLiteral("This will delete any unused auto dbvars.  If you use any variables in "
                                               "code, I cannot detect that.  Optimize?"),
                                QStringLiteral("Confirm Optimize?"), MB_YESNO) != IDYES)
        return;
    SelectComponent(nullptr);
    // Guides are held through TComponentRef, and Get is checked for null before each guide is used
    // in the second pass.
    std::vector<TComponentRef<TVrnDSGuide>> own;
    for (TVrnDSGuide *guide : ListCopy(page->DataSourceList())) {
        if (IxoIsAncestor(guide)) continue;
        own.emplace_back(guide);
        // Switched off before deleting, so the UpdateVars run from GuidesChanged does not make the
        // deleted variables again.
        guide->SetCreateVariables(false);
        std::vector<TVrnDBVar *> vars;
        FillDsgVarList(guide, vars);
        for (TVrnDBVar *var : vars)
            if (!VarUsed(var) && !IxoIsAncestor(var)) DeleteVar(var);
    }
    for (const TComponentRef<TVrnDSGuide> &ref : own) {
        TVrnDSGuide *guide = ref.Get();
        // Only after all deletions, each non-inherited guide left with no variables is deleted,
        // which also lists it in NoDsgList.
        if (guide && AutoVarCount(guide) == 0) DeleteGuide(guide);
    }
    GuidesChanged();
}

} // namespace ixo
