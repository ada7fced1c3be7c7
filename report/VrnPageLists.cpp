// The page's registration lists, what it hears of components that go, the
// queries over its lists, and the main bands it builds.
#include "framework/rtl/SysUtils.h"
#include "report/VrnPage.h"
#include "report/VrnUtil.h"
#include "report/engine/Engine.h"

namespace ixo {

namespace {
// Removes the item from the list; true when it was listed.
template <class T> bool Drop(TVrnList<T> &list, const void *item)
{
    const int before = ListCount(list);
    RemoveFromList(list, item);
    return ListCount(list) != before;
}
} // namespace

// A label, variable, level, group or guide that goes leaves the page from
// its own destructor, before the page hears of its removal and could tell
// it from the lists: the band manager is told of it here. The page asks
// about each member's removal (WatchMember): outside design it hears of no other
// component of the form, so that a form of many pages reads and goes in
// linear time.

void TVrnPage::WatchMember(TComponent *member)
{
    FreeNotification(member);
}

void TVrnPage::InsertLabel(TVrnLabel *label)
{
    AddToList(FLabels, label);
    WatchMember(label);
}

void TVrnPage::RemoveLabel(TVrnLabel *label)
{
    if (Drop(FLabels, label) && label->IsDestroying()) UpdatePageManager();
}

void TVrnPage::InsertVar(TVrnVar *var)
{
    AddToList(FVarList, var);
    WatchMember(var);
    if (auto *total = dynamic_cast<TVrnTotalvar *>(var)) AddToList(FTotalVars, total);
}

void TVrnPage::RemoveVar(TVrnVar *var)
{
    // By address: a variable that goes is no longer of its own class.
    const bool listed = Drop(FVarList, var);
    RemoveFromList(FTotalVars, var);
    if (listed && var->IsDestroying()) UpdatePageManager();
}

void TVrnPage::InsertLevel(TVrnLevel *level)
{
    AddToList(FLevels, level);
    WatchMember(level);
}

void TVrnPage::RemoveLevel(TVrnLevel *level)
{
    if (Drop(FLevels, level) && level->IsDestroying()) UpdatePageManager();
}

void TVrnPage::InsertBand(TVrnBand *band)
{
    if (FPageState & psInsertBand) return;
    // Also holds off the band ordering while the band joins.
    TVrnStateScope inserting(FPageState, psInsertBand);
    const bool listed = FBands && FBands->Has(band);
    AddToList(FBands, band);
    WatchMember(band);
    if (!listed && Designing()) AddBandHead(band);
}

void TVrnPage::RemoveBand(TVrnBand *band)
{
    const int bands = ListCount(FBands);
    RemoveFromList(FBands, band);
    DropBandHead(band);
    if (ListCount(FBands) != bands) BandLeft();
}

void TVrnPage::BandLeft()
{
    // A band deleted in the designer leaves a gap and a ruler of its own:
    // both go once the deletion is over.
    if (Designing() && !IsDestroying() && !HasState(csLoading | csReading) && !FBandGonePosted)
        FBandGonePosted = PostMessage(this, WM_VRN_BANDGONE);
}

void TVrnPage::InsertSubBand(TVrnBand *band)
{
    AddToList(FSubBands, band);
    WatchMember(band);
    band->SetCaption(QStringLiteral(" "));
}

void TVrnPage::RemoveSubBand(TVrnBand *band)
{
    RemoveFromList(FSubBands, band);
}

void TVrnPage::InsertOverLayBand(TVrnBand *band)
{
    AddToList(FOverLayBands, band);
    WatchMember(band);
    band->SetCaption(QStringLiteral(" "));
}

void TVrnPage::RemoveOverLayBand(TVrnBand *band)
{
    RemoveFromList(FOverLayBands, band);
}

void TVrnPage::InsertSubDataBand(TVrnBand *band)
{
    AddToList(FSubDataBands, band);
    WatchMember(band);
    band->SetCaption(QStringLiteral(" "));
}

void TVrnPage::RemoveSubDataBand(TVrnBand *band)
{
    RemoveFromList(FSubDataBands, band);
}

void TVrnPage::InsertDataHFBand(TVrnBand *band)
{
    AddToList(FDataHFBands, band);
    WatchMember(band);
    band->SetCaption(QStringLiteral(" "));
}

void TVrnPage::RemoveDataHFBand(TVrnBand *band)
{
    RemoveFromList(FDataHFBands, band);
}

void TVrnPage::InsertGroup(TVrnGroup *group)
{
    AddToList(FGroups, group);
    WatchMember(group);
}

void TVrnPage::RemoveGroup(TVrnGroup *group)
{
    if (Drop(FGroups, group) && group->IsDestroying()) UpdatePageManager();
}

void TVrnPage::InsertDataSourceGuide(TVrnDSGuide *guide)
{
    AddToList(FDataSourceList, guide);
    WatchMember(guide);
}

void TVrnPage::RemoveDataSourceGuide(TVrnDSGuide *guide)
{
    if (Drop(FDataSourceList, guide) && guide->IsDestroying()) UpdatePageManager();
}

void TVrnPage::RemoveBandEverywhere(const void *band)
{
    RemoveFromList(FSubBands, band);
    RemoveFromList(FOverLayBands, band);
    RemoveFromList(FSubDataBands, band);
    RemoveFromList(FDataHFBands, band);
    const int bands = ListCount(FBands);
    RemoveFromList(FBands, band);
    DropBandHead(band);
    if (ListCount(FBands) != bands) BandLeft();
}

void TVrnPage::Notification(TComponent *component, TOperation operation)
{
    TScrollBox::Notification(component, operation);
    if (!component) return;
    if (operation == opInsert) {
        // Only the band manager and the variable list care, both of the
        // designer; what the component is shows once it is complete.
        if (Designing()) NoteInserted(component);
        return;
    }
    // A component that goes is half destroyed by now: it is matched by
    // address, never by its class.
    const int was = Unwatch(component);
    bool tellManager = was == 1;
    if (was == 2 && Designing()) PostUpdateVarlist();
    if (static_cast<const void *>(component) == FDataSourceId) {
        FDataLink->SetDataSource(nullptr);
        FDataSourceId = nullptr;
        FDataSet = nullptr;
        tellManager = true;
    }
    const int before =
        ListCount(FLabels) + ListCount(FVarList) + ListCount(FLevels) + ListCount(FDataSourceList) + ListCount(FGroups);
    RemoveFromList(FLabels, component);
    RemoveFromList(FVarList, component);
    RemoveFromList(FTotalVars, component);
    RemoveFromList(FLevels, component);
    RemoveFromList(FDataSourceList, component);
    RemoveFromList(FGroups, component);
    RemoveBandEverywhere(component);
    // A level that goes during a run leaves the engine's update list.
    if (FEngine) FEngine->ForgetLevel(component);
    const int after =
        ListCount(FLabels) + ListCount(FVarList) + ListCount(FLevels) + ListCount(FDataSourceList) + ListCount(FGroups);
    if (after != before) tellManager = true;
    if (tellManager) UpdatePageManager();
}

TVrnDSGuide *TVrnPage::GetDataSourceGuide(const QString &fullDSName) const
{
    const QString wanted = UpperCase(fullDSName);
    for (qsizetype i = 0; i < FFullDSNames.size(); ++i) {
        if (UpperCase(FFullDSNames[i]) != wanted || i >= qsizetype(FFullDSList.size())) continue;
        TDataSource *source = FFullDSList[size_t(i)].Get();
        for (TVrnDSGuide *guide : ListCopy(FDataSourceList))
            if (guide->DataSource() == source) return guide;
    }
    return nullptr;
}

bool TVrnPage::VarUsed(const TVrnVar *var) const
{
    if (!var) return false;
    for (TVrnLabel *label : ListCopy(FLabels))
        if (label->UsesVariable(var)) return true;
    for (TVrnVar *other : ListCopy(FVarList))
        if (other != var && other->RefersTo(var)) return true;
    for (TVrnGroup *group : ListCopy(FGroups))
        if (group->Variable() == var) return true;
    return false;
}

TVrnBand *TVrnPage::MakeMainBand(const QString &bandName, const QString &base, int32_t height, int32_t top,
                                 bool isHeader, bool visible)
{
    auto *band = new TVrnBand(Owner());
    try {
        band->SetParent(this);
        VrnAutoSetComponentName(band, base, false);
        band->SetBandName(bandName);
        band->SetBounds(0, top, Width() - 3, height);
        band->SetCaption(QStringLiteral(" "));
        auto *level = new TVrnLevel(band->Owner());
        try {
            level->SetParent(this);
            VrnAutoSetComponentName(level, band->Name() + QStringLiteral("level"), false);
            level->SetIsHeader(isHeader);
        } catch (...) {
            level->Free();
            throw;
        }
        band->SetUpdatelevel(level);
        band->SetVisible(visible);
    } catch (...) {
        band->Free();
        throw;
    }
    return band;
}

void TVrnPage::AddMainBands()
{
    struct Spec {
        const char *bandName;
        const char *base;
        int32_t height;
        bool isHeader;
        bool visible;
        void (TVrnPage::*set)(TVrnBand *);
    };
    static const Spec specs[] = {
        {"Report Header", "ReportHeaderBand", 5, true, false, &TVrnPage::SetHead},
        {"Page Header", "PageHeaderBand", 20, true, true, &TVrnPage::SetPageHead},
        {"Detail", "DetailBand", 20, false, true, &TVrnPage::SetDetail},
        {"Page Footer", "PageFooterBand", 20, false, true, &TVrnPage::SetPageFoot},
        {"Report Footer", "ReportFooterBand", 20, false, true, &TVrnPage::SetFoot},
    };
    int32_t top = 20;
    for (const Spec &s : specs) {
        TVrnBand *band = MakeMainBand(QString::fromLatin1(s.bandName), QString::fromLatin1(s.base), s.height, top,
                                      s.isHeader, s.visible);
        (this->*s.set)(band);
        top = band->Top() + band->Height() + 15;
    }
    if (Designing()) RefreshBandHeads();
}

} // namespace ixo
