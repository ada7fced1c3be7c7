/*
 * Keeps a group on a grouped page, together with the header and footer bands, the variable whose
 * change breaks the group, and its level. SetParent accepts only a TVrnGrouppage and moves the
 * group between pages' group lists. AddBands creates each band together with its level, and
 * DeleteBands takes them apart again. Renaming the group renames its bands and tells the page. The
 * level is streamed as an extra property rather than a published one.
 */
#include "framework/classes/Filer.h"
#include "framework/rtl/SysUtils.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnParents.h"
#include "report/VrnUtil.h"

namespace ixo {

// Its bands, variable and level are guarded references, each asked about.
TVrnGroup::TVrnGroup(TComponent *owner) : TControl(owner)
{
    ListenOnlyToWatched();
}

TVrnGroup::~TVrnGroup()
{
    // Only SafeDelete sets FAllowDelete, so bands are deleted with the group only on that path.
    if (FAllowDelete) {
        try {
            DeleteBands();
        } catch (...) {
            // a destructor never throws; what could not go stays with its owner
        }
    }
    if (auto *page = Page()) page->RemoveGroup(this);
}

void TVrnGroup::Publish(TPublisher<TVrnGroup> &p)
{
    p.Prop("OnCheckBroken", &TVrnGroup::OnCheckBroken);
    p.Prop("Header", &TVrnGroup::Header, &TVrnGroup::SetHeader);
    p.Prop("Footer", &TVrnGroup::Footer, &TVrnGroup::SetFooter);
    p.Prop("Variable", &TVrnGroup::Variable, &TVrnGroup::SetVariable);
}

TVrnPage *TVrnGroup::Page() const
{
    return dynamic_cast<TVrnPage *>(Parent());
}

bool TVrnGroup::OkDelete() const
{
    // Outside the designer, during SafeDelete, while destroying or with no parent, deletion goes
    // ahead; otherwise only an inherited group may go.
    if (!Designing() || FAllowDelete || IsDestroying() || !Parent()) return true;
    return HasState(csAncestor);
}

void TVrnGroup::SafeDelete()
{
    FAllowDelete = true;
    try {
        Free();
    } catch (...) {
        // The group may be half gone: it is not touched again.
    }
}

void TVrnGroup::SetVariable(TVrnVar *value)
{
    FVariable = value;
    // Registers for a free notice so the guarded reference learns when the variable goes away.
    if (value) FreeNotification(value);
    if (auto *page = Page()) page->UpdatePageManager();
}

void TVrnGroup::SetHeader(TVrnBand *value)
{
    FHeader = value;
    if (value) FreeNotification(value);
}

void TVrnGroup::SetFooter(TVrnBand *value)
{
    FFooter = value;
    if (value) FreeNotification(value);
}

void TVrnGroup::SetGroupName(const QString &value)
{
    FGroupName = value;
}

void TVrnGroup::SetLevel(int32_t pos)
{
    FLevel = pos;
    // SetLevel(2) names the group "Group: 2".
    SetGroupName(QStringLiteral("Group: ") + QString::number(pos));
}

void TVrnGroup::SetParent(TWinControl *parent)
{
    // Re-parenting to the same page would remove the group and insert it again, so it returns
    // early.
    if (parent == Parent()) return;
    auto *page = dynamic_cast<TVrnGrouppage *>(parent);
    // Any parent other than a grouped page, except null, is refused before the lists are touched.
    if (parent && !page) VrnRefuseParent(this, parent);
    // The group leaves the old page's list before it joins the new one, so it is never in both.
    if (auto *old = Page()) old->RemoveGroup(this);
    if (page) page->InsertGroup(this);
    TControl::SetParent(parent);
}

void TVrnGroup::SetBounds(int32_t, int32_t, int32_t, int32_t)
{
    // Whatever bounds are asked for, the group keeps a zero rectangle.
    TControl::SetBounds(0, 0, 0, 0);
}

void TVrnGroup::SetName(const QString &newName)
{
    TControl::SetName(newName);
    // A group named "Group1" names its bands "Group1 Header" and "Group1 Footer".
    if (TVrnBand *header = FHeader.Get()) header->SetBandName(Name() + QStringLiteral(" Header"));
    if (TVrnBand *footer = FFooter.Get()) footer->SetBandName(Name() + QStringLiteral(" Footer"));
    if (auto *page = Page()) page->UpdatePageManager();
}

TVrnBand *TVrnGroup::MakeBand(TWinControl *bandParent, const QString &suffix, bool isHeader)
{
    // The band belongs to the group's owner, not to the group, so it appears among the owner's
    // components.
    auto *band = new TVrnBand(Owner());
    try {
        band->SetParent(bandParent);
        VrnAutoSetComponentName(band, Name() + suffix, false);
        band->SetHeight(20);
        band->SetCaption(QStringLiteral(" "));
        auto *level = new TVrnLevel(band->Owner());
        try {
            level->SetParent(bandParent);
            VrnAutoSetComponentName(level, band->Name() + QStringLiteral("Level"), false);
            level->SetIsHeader(isHeader);
        } catch (...) {
            level->Free();
            throw;
        }
        band->SetUpdatelevel(level);
    } catch (...) {
        band->Free();
        throw;
    }
    return band;
}

void TVrnGroup::AddBands(TWinControl *bandParent)
{
    SetHeader(MakeBand(bandParent, QStringLiteral("Header"), true));
    SetFooter(MakeBand(bandParent, QStringLiteral("Footer"), false));
    // Setting the same name again runs SetName's band naming and page update for the new bands.
    SetName(Name());
}

void TVrnGroup::DeleteBands()
{
    // Both slots are handled the same way; an empty slot is skipped.
    for (TComponentRef<TVrnBand> *slot : {&FHeader, &FFooter}) {
        TVrnBand *band = slot->Get();
        if (!band) continue;
        if (TVrnLevel *level = band->Updatelevel()) {
            // The level leaves its parent before it is freed, and the band follows the same order
            // below.
            level->SetParent(nullptr);
            level->Free();
        }
        band->SetParent(nullptr);
        band->SafeDelete();
        *slot = nullptr;
    }
}

void TVrnGroup::DefineProperties(TFiler *filer)
{
    TControl::DefineProperties(filer);
    // Level is written and read as an extra property named "Level".
    filer->DefineProperty(
        QStringLiteral("Level"), [this](TReader &r) { FLevel = int32_t(r.ReadInteger()); },
        [this](TWriter &w) { w.WriteInteger(FLevel); }, true);
}

} // namespace ixo
