#include "design/PageMan.h"

#include "design/PageManShared.h"
#include "design/VrnDataLists.h"
#include "design/VrnVOpt.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Menus.h"
#include "framework/graphics/Canvas.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoUtil.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnUtil.h"
#include <algorithm>

namespace ixo {

using namespace pageman;

// ---- deleting bands ----------------------------------------------------------------------------

namespace {

// What goes with a band that is deleted, besides the band itself.
enum : unsigned {
    bpLevel = 1,     // its own level
    bpSubBands = 2,  // the sub bands on it
    bpDataBands = 4, // the data bands on it
    bpHeadFoot = 8,  // the data headers and footers on it
};
// A data band takes everything; a sub band its data bands (its level is its
// band's); a data header or footer its level, sub and data bands; an
// overlay its level.
constexpr unsigned kDataParts = bpLevel | bpSubBands | bpDataBands | bpHeadFoot;
constexpr unsigned kSubParts = bpDataBands;
constexpr unsigned kHeadFootParts = bpLevel | bpSubBands | bpDataBands;
constexpr unsigned kOverlayParts = bpLevel;

// The bands of the list hanging on bd.
std::vector<TVrnBand *> Hanging(const TVrnList<TVrnBand> &list, const TVrnBand *bd)
{
    std::vector<TVrnBand *> found;
    for (TVrnBand *b : ListCopy(list))
        if (b->Band() == bd) found.push_back(b);
    return found;
}

// What deleting a band frees, gathered the way the deletions walk, to tell
// beforehand whether any of it is inherited.
class TCascade {
public:
    explicit TCascade(TVrnPage *page) : FPage(page) {}
    void Band(TVrnBand *band, unsigned parts)
    {
        // A chain of attached bands that comes back on itself is walked once.
        if (!band || Has(band)) return;
        FItems.push_back(band);
        if (parts & bpLevel) Add(band->Updatelevel());
        if (parts & bpSubBands)
            for (TVrnBand *b : Hanging(FPage->SubBands(), band))
                Band(b, kSubParts);
        if (parts & bpDataBands)
            for (TVrnBand *b : Hanging(FPage->SubDataBands(), band))
                Band(b, kDataParts);
        if (parts & bpHeadFoot)
            for (TVrnBand *b : Hanging(FPage->DataHFBands(), band))
                Band(b, kHeadFootParts);
    }
    void Add(TComponent *c)
    {
        if (c && !Has(c)) FItems.push_back(c);
    }
    bool AnyInherited() const
    {
        return std::any_of(FItems.begin(), FItems.end(), [](const TComponent *c) { return IxoIsAncestor(c); });
    }

private:
    bool Has(const TComponent *c) const { return std::find(FItems.begin(), FItems.end(), c) != FItems.end(); }
    TVrnPage *FPage;
    std::vector<TComponent *> FItems;
};

// The bands being deleted, up the recursion of the cascades: one found again
// (a chain that comes back on itself) is not walked a second time.
std::vector<const TVrnBand *> gDeleting;

class TDeleting {
public:
    explicit TDeleting(const TVrnBand *band) { gDeleting.push_back(band); }
    ~TDeleting() { gDeleting.pop_back(); }
    TDeleting(const TDeleting &) = delete;
    TDeleting &operator=(const TDeleting &) = delete;
    static bool Busy(const TVrnBand *band)
    {
        return std::find(gDeleting.begin(), gDeleting.end(), band) != gDeleting.end();
    }
};

// The first band of the list hanging on bd that is not being deleted already.
TVrnBand *NextHanging(const TVrnList<TVrnBand> &list, const TVrnBand *bd)
{
    if (list)
        for (TVrnBand *b : *list)
            if (b->Band() == bd && !TDeleting::Busy(b)) return b;
    return nullptr;
}

} // namespace

bool TVrnPageManager::RefuseInherited(TVrnBand *band, TVrnGroup *group)
{
    TVrnPage *page = GroupPage();
    if (!page) return false;
    TCascade cascade(page);
    if (group) {
        cascade.Add(group);
        cascade.Band(group->Header(), kHeadFootParts);
        cascade.Band(group->Footer(), kHeadFootParts);
    } else if (IsKind(band, bkSubData)) {
        cascade.Band(band, kDataParts);
    } else if (IsKind(band, bkSub)) {
        cascade.Band(band, kSubParts);
    } else if (IsDataHeadOrFoot(band)) {
        cascade.Band(band, kHeadFootParts);
    } else if (IsKind(band, bkOverlay)) {
        cascade.Band(band, kOverlayParts);
    } else {
        cascade.Add(band);
    }
    if (!cascade.AnyInherited()) return false;
    ShowMessage(QString::fromLatin1(kAncestorRefusal));
    return true;
}

void TVrnPageManager::btnDeleteClick(TObject *)
{
    TVrnBand *band = SelectedBand();
    if (!band || RefuseInherited(band, nullptr)) return;
    bool children = ListCount(band->Labels()) > 0;
    for (int r = 0; r < int(FRows.size()) && !children; ++r)
        if (TVrnBand *b = RowBand(r); b && b->Band() == band) children = true;
    if (children && Application->MessageBox(QStringLiteral("This band contains labels or child bands.  Delete Anyway?"),
                                            QStringLiteral("Confirm Delete"), MB_YESNO) != IDYES)
        return;
    if (IsKind(band, bkSubData))
        SubdataDelete(band);
    else if (IsKind(band, bkSub))
        SubbandDelete(band);
    else if (IsDataHeadOrFoot(band))
        DataHFDelete(band);
    else if (IsKind(band, bkOverlay))
        OverlayDelete(band);
}

void TVrnPageManager::SubdataDelete(TVrnBand *bd)
{
    DeleteBand(bd, kDataParts);
}

void TVrnPageManager::SubbandDelete(TVrnBand *bd)
{
    DeleteBand(bd, kSubParts);
}

void TVrnPageManager::DataHFDelete(TVrnBand *bd)
{
    DeleteBand(bd, kHeadFootParts);
}

void TVrnPageManager::OverlayDelete(TVrnBand *bd)
{
    DeleteBand(bd, kOverlayParts);
}

void TVrnPageManager::DeleteBand(TVrnBand *bd, unsigned parts)
{
    TVrnPage *page = GroupPage();
    if (!bd || !page) return;
    ComponentSelect(FPageDesigner, page);
    Cascade(bd, parts);
    Modified();
    OrderAndArrange();
    UpdateOutline();
}

void TVrnPageManager::Cascade(TVrnBand *band, unsigned parts)
{
    TComponentRef<TVrnBand> ref(band);
    TDeleting deleting(band);
    if (parts & bpLevel) FreeLevelOf(band);
    if (parts & bpSubBands) DeleteSubBandsOf(band);
    if (parts & bpDataBands) DeleteSubDataBandsOf(band);
    if (parts & bpHeadFoot) DeleteHFBandsOf(band);
    if (ref) DropBand(band);
}

// Each cascade looks for the next band from the start of its list after
// every deletion: a deletion changes the list, and the page frees a list
// that becomes empty.
void TVrnPageManager::DeleteSubBandsOf(TVrnBand *bd)
{
    if (TVrnPage *page = GroupPage(); page && bd)
        while (TVrnBand *sub = NextHanging(page->SubBands(), bd))
            Cascade(sub, kSubParts);
}

void TVrnPageManager::DeleteSubDataBandsOf(TVrnBand *bd)
{
    if (TVrnPage *page = GroupPage(); page && bd)
        while (TVrnBand *data = NextHanging(page->SubDataBands(), bd))
            Cascade(data, kDataParts);
}

void TVrnPageManager::DeleteHFBandsOf(TVrnBand *bd)
{
    if (TVrnPage *page = GroupPage(); page && bd)
        while (TVrnBand *hf = NextHanging(page->DataHFBands(), bd))
            Cascade(hf, kHeadFootParts);
}

} // namespace ixo
