#include "design/VrnPropEdit.h"

#include "design/VrnDataLists.h"
#include "framework/rtl/SysUtils.h"
#include "framework/ui/UIService.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnVar.h"

#include <vector>

namespace ixo {

namespace {

[[noreturn]] void NoPage()
{
    throw Exception(QStringLiteral("variable property editor can not find page"));
}

[[noreturn]] void InvalidProperty()
{
    throw EPropertyError(QStringLiteral("Invalid Property"));
}

// The Name of the component the property refers to; empty for nil.
QString ReferencedName(const TPropertyEditor &editor)
{
    auto *component = dynamic_cast<TComponent *>(editor.GetObjValue());
    return component ? component->Name() : QString();
}

// Whether `component` is named `upperText` (a typed text in upper case).
bool Named(const TComponent *component, const QString &upperText)
{
    return UpperCase(component->Name()) == upperText;
}

// The parent of a variable or a guide as its page: a variable may sit on
// any control, and one that sits on no page has none to offer from.
TVrnPage *ParentAsPage(const TControl *control)
{
    if (auto *page = dynamic_cast<TVrnPage *>(control->Parent())) return page;
    NoPage();
}

// The page of the variable editors.
TVrnPage *VariablePage(TPersistent *component)
{
    if (auto *group = dynamic_cast<TVrnGroup *>(component)) return group->Page();
    if (auto *label = dynamic_cast<TVrnLabel *>(component)) return label->Page();
    if (auto *var = dynamic_cast<TVrnVar *>(component)) return ParentAsPage(var);
    NoPage();
}

// The page of the level editors.
TVrnPage *LevelPage(TPersistent *component)
{
    if (auto *band = dynamic_cast<TVrnBand *>(component)) return band->Page();
    if (auto *label = dynamic_cast<TVrnLabel *>(component)) return label->Page();
    if (auto *var = dynamic_cast<TVrnVar *>(component)) return ParentAsPage(var);
    if (auto *guide = dynamic_cast<TVrnDSGuide *>(component)) return ParentAsPage(guide);
    NoPage();
}

// The page of a reserve space: the parent of its band. A band may have no
// parent yet; any parent it has is a page.
TVrnPage *ReservePage(TPersistent *component)
{
    auto *space = dynamic_cast<TVrnReserveSpace *>(component);
    TVrnBand *band = space ? space->Owner() : nullptr;
    TWinControl *parent = band ? band->Parent() : nullptr;
    if (!parent) return nullptr;
    auto *page = dynamic_cast<TVrnPage *>(parent);
    if (!page) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return page;
}

// The components of class T of the designed root that `take` accepts, in the root's order.
template <class T, class F> std::vector<T *> RootComponents(IDesigner *designer, F take)
{
    std::vector<T *> found;
    TComponent *root = designer ? designer->GetRoot() : nullptr;
    if (!root) return found;
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (auto *c = dynamic_cast<T *>(root->Components(i)); c && take(c)) found.push_back(c);
    return found;
}

// The levels on the page (none without a page), header levels only `withHeaders`.
std::vector<TVrnLevel *> PageLevels(IDesigner *designer, TVrnPage *page, bool withHeaders)
{
    if (!page) return {};
    return RootComponents<TVrnLevel>(
        designer, [&](TVrnLevel *level) { return level->Page() == page && (withHeaders || !level->IsHeader()); });
}

// The bands whose parent is the page (none without a page).
std::vector<TVrnBand *> PageBands(IDesigner *designer, TVrnPage *page)
{
    if (!page) return {};
    return RootComponents<TVrnBand>(designer, [&](TVrnBand *band) { return band->Parent() == page; });
}

template <class T> void OfferNamed(const std::vector<T *> &candidates, const TGetStrProc &proc)
{
    for (T *c : candidates)
        if (!c->Name().isEmpty()) proc(c->Name());
}

// Sets the candidate the text names; "Invalid Property" when none does.
template <class T> void SetNamed(TPropertyEditor &editor, const std::vector<T *> &candidates, const QString &value)
{
    const QString upper = UpperCase(value);
    for (T *c : candidates)
        if (Named(c, upper)) {
            editor.SetObjValue(c);
            return;
        }
    InvalidProperty();
}

// The variable the text names, of the kind the property takes.
void SetVariable(TPropertyEditor &editor, TVrnPage *page, const QString &value, bool total)
{
    const QString upper = UpperCase(value);
    for (TVrnVar *var : page ? ListCopy(page->VarList()) : std::vector<TVrnVar *>()) {
        if (!Named(var, upper)) continue;
        const bool isTotal = dynamic_cast<TVrnTotalvar *>(var) != nullptr;
        if (isTotal && !total)
            throw Exception(QStringLiteral("You cannot assign a Total Variable to a Variable Property"));
        if (!isTotal && total) throw Exception(QStringLiteral("You must assign a Total Variable."));
        editor.SetObjValue(var);
        return;
    }
    InvalidProperty();
}

void OfferVariables(TVrnPage *page, bool totals, const TGetStrProc &proc)
{
    for (TVrnVar *var : ListCopy(page->VarList()))
        if ((dynamic_cast<TVrnTotalvar *>(var) != nullptr) == totals) proc(var->Name());
}

void SetLevel(TPropertyEditor &editor, const QString &value, bool withHeaders)
{
    TVrnPage *page = LevelPage(editor.GetComponent(0));
    if (value.isEmpty()) {
        editor.SetObjValue(nullptr);
        return;
    }
    SetNamed(editor, PageLevels(editor.Designer(), page, withHeaders), value);
}

} // namespace

// ---- variables -----------------------------------------------------------------------------

QString TVrnVarProperty::GetValue()
{
    return ReferencedName(*this);
}

TVrnPage *TVrnVarProperty::GetPage()
{
    return VariablePage(GetComponent(0));
}

void TVrnVarProperty::SetDataLists()
{
    TVrnPage *page = GetPage();
    if (page && Designer()) VrnSetDataLists(*page, *Designer());
}

void TVrnVarProperty::AddDataLists(const QString &S)
{
    TVrnPage *page = GetPage();
    if (page && Designer()) VrnAddDataList(*page, *Designer(), S);
}

void TVrnVarProperty::GetValues(const TGetStrProc &proc)
{
    TVrnPage *page = GetPage();
    if (!page) return;
    {
        // Opening the list changes nothing the user made.
        TDesignUpkeepScope upkeep(FindDesigner(page));
        SetDataLists();
        // The lists just filled stay while the variable list is brought up
        // to date; the page refreshes them again afterwards, whatever happens.
        struct Refreshing {
            TVrnPage *Page;
            explicit Refreshing(TVrnPage *page) : Page(page) { Page->SetLetUpdateDataList(false); }
            ~Refreshing() { Page->SetLetUpdateDataList(true); }
        } refreshing(page);
        page->UpdateVarList();
    }
    OfferVariables(page, false, proc);
}

void TVrnVarProperty::SetValue(const QString &value)
{
    if (value.isEmpty()) {
        SetObjValue(nullptr);
        return;
    }
    SetVariable(*this, GetPage(), value, false);
}

QString TVrnTotalVarProperty::GetValue()
{
    return ReferencedName(*this);
}

void TVrnTotalVarProperty::GetValues(const TGetStrProc &proc)
{
    TVrnPage *page = VariablePage(GetComponent(0));
    if (!page) return;
    {
        // Opening the list changes nothing the user made: the automatic
        // variables the update keeps in step with the data are not a change.
        TDesignUpkeepScope upkeep(FindDesigner(page));
        page->UpdateVarList();
    }
    OfferVariables(page, true, proc);
}

void TVrnTotalVarProperty::SetValue(const QString &value)
{
    if (value.isEmpty()) {
        SetObjValue(nullptr);
        return;
    }
    SetVariable(*this, VariablePage(GetComponent(0)), value, true);
}

// ---- levels --------------------------------------------------------------------------------

QString TVrnLevelProperty::GetValue()
{
    return ReferencedName(*this);
}

void TVrnLevelProperty::GetValues(const TGetStrProc &proc)
{
    OfferNamed(PageLevels(Designer(), LevelPage(GetComponent(0)), true), proc);
}

void TVrnLevelProperty::SetValue(const QString &value)
{
    SetLevel(*this, value, true);
}

QString TVrnTotalLevelProperty::GetValue()
{
    return ReferencedName(*this);
}

void TVrnTotalLevelProperty::GetValues(const TGetStrProc &proc)
{
    OfferNamed(PageLevels(Designer(), LevelPage(GetComponent(0)), false), proc);
}

void TVrnTotalLevelProperty::SetValue(const QString &value)
{
    SetLevel(*this, value, false);
}

// ---- objects shown beneath their row ---------------------------------------------------------

TPropertyAttributes TVrnReadOnlySubProperty::GetAttributes()
{
    return paSubProperties | paReadOnly;
}

TPropertyAttributes TVrnDataSourceDSGProperty::GetAttributes()
{
    return paSubProperties | paReadOnly;
}

QString TVrnDataSourceDSGProperty::GetValue()
{
    return TClassProperty::GetValue();
}

// ---- data sets -----------------------------------------------------------------------------

QString TVrnDataSetProperty::GetValue()
{
    return ReferencedName(*this);
}

void TVrnDataSetProperty::GetValues(const TGetStrProc &)
{
    ShowMessage(QStringLiteral("Dataset is no longer being supported, use the DataSource property instead"));
}

void TVrnDataSetProperty::SetValue(const QString &value)
{
    if (value.isEmpty()) SetObjValue(nullptr);
}

// ---- reserve space -------------------------------------------------------------------------

QString TVrnReserveBandProperty::GetValue()
{
    return ReferencedName(*this);
}

void TVrnReserveBandProperty::GetValues(const TGetStrProc &proc)
{
    OfferNamed(PageBands(Designer(), ReservePage(GetComponent(0))), proc);
}

void TVrnReserveBandProperty::SetValue(const QString &value)
{
    TVrnPage *page = ReservePage(GetComponent(0));
    if (value.isEmpty()) {
        SetObjValue(nullptr);
        return;
    }
    SetNamed(*this, PageBands(Designer(), page), value);
}

} // namespace ixo
