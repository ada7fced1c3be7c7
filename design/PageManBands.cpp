/*
 * Drives the band manager's popup menus, adds sub, data, header, footer and overlay bands to the
 * page of the selected group, moves a band among its siblings, and reattaches bands by drag and
 * drop in the band list. Each adding method creates the band with the page's owner, parents it to
 * the page and names it. On an exception it frees the band, and any level it made, before
 * rethrowing. On success ShowNewBand reorders, rebuilds the outline and selects the new row. The
 * data band submenu records each item with its guide in FGuideItems, which subdataaddClick checks
 * before using the guide.
 */
#include "design/PageMan.h"

#include "design/BandMove.h"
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

// ---- the popup menus ---------------------------------------------------------------------------

void TVrnPageManager::GroupListPopupPopup(TObject *)
{
    const int index = GroupIndex(), count = grouplist->Items().Count();
    GroupAdd->SetEnabled(true);
    GroupDelete->SetEnabled(index >= 0 && count > 0);
    MoveUp->SetEnabled(index > 0 && count >= 2);
    // MoveDown needs a row below the selection: with 3 groups and index 2 it is off, since 2 is
    // not below 3 - 1.
    MoveDown->SetEnabled(index >= 0 && count >= 2 && index < count - 1);
}

void TVrnPageManager::BandListPopupPopup(TObject *)
{
    TVrnPage *page = GroupPage();
    // Without a page, band is null, so none of the kind tests below match and only AddOverlay1
    // stays enabled.
    TVrnBand *band = page ? SelectedBand() : nullptr;
    TVrnBand *pageFoot = page ? page->PageFoot() : nullptr;
    bool move = false, sub = false, data = false, headFoot = false, del = false;
    if (IsKind(band, bkSubData)) {
        move = sub = data = headFoot = del = true;
        bool hasHeader = false, hasFooter = false;
        // Counts the data headers and footers already attached to this band; anything that is not
        // a TVrnDataFootBand counts as a header, so each can be added only once.
        for (TVrnBand *b : ListCopy(page->DataHFBands())) {
            if (b->Band() != band) continue;
            if (dynamic_cast<TVrnDataFootBand *>(b))
                hasFooter = true;
            else
                hasHeader = true;
        }
        DataHeader1->SetEnabled(!hasHeader);
        DataFooter1->SetEnabled(!hasFooter);
    } else if (IsKind(band, bkSub)) {
        move = del = true;
        // A sub band attached to the page footer gets no data band.
        data = band->Band() != pageFoot;
    } else if (IsDataHeadOrFoot(band)) {
        sub = data = del = true;
    } else if (IsKind(band, bkOverlay)) {
        move = del = true;
    } else if (IsKind(band, bkMain)) {
        sub = true;
        // The page footer itself gets no data band either.
        data = band != pageFoot;
    }
    MoveUp1->SetEnabled(move);
    MoveDown1->SetEnabled(move);
    AddSubBand1->SetEnabled(sub);
    AddDataBand1->SetEnabled(data);
    AddHeadFoot1->SetEnabled(headFoot);
    AddOverlay1->SetEnabled(true);
    Delete1->SetEnabled(del);

    // The submenu is made afresh: one item per guide as the page has them now.
    AddDataBand1->Clear();
    FGuideItems.clear();
    // Returning after the clear leaves a disabled submenu empty, so no stale guide items remain
    // from an earlier popup.
    if (!data || !page) return;
    auto add = [this](const QString &caption, intptr_t tag, TVrnDSGuide *guide) {
        auto *item = new TMenuItem(this);
        item->SetCaption(caption);
        item->SetTag(tag);
        item->OnClick = [this](TObject *sender) { subdataaddClick(sender); };
        AddDataBand1->Add(item);
        FGuideItems.push_back({TComponentRef<TMenuItem>(item), TComponentRef<TVrnDSGuide>(guide)});
    };
    // Tag 0 adds a data band with no guide.
    add(QStringLiteral("No DataSource"), 0, nullptr);
    const std::vector<TVrnDSGuide *> guides = ListCopy(page->DataSourceList());
    for (size_t i = 0; i < guides.size(); ++i) {
        TDataSource *source = guides[i]->DataSource();
        // The tag is the guide's position plus one, so the third guide gets tag 3. A guide without
        // a data source gets an empty caption.
        add(source ? source->Name() : QString(), intptr_t(i) + 1, guides[i]);
    }
}

// ---- adding bands ------------------------------------------------------------------------------

void TVrnPageManager::ShowNewBand(TVrnBand *band)
{
    // The band is read back through the reference after the rearranging. If the reference no
    // longer holds it, RowOf gets null and the row index becomes -1.
    TComponentRef<TVrnBand> ref(band);
    OrderAndArrange();
    UpdateOutline();
    // BandListClick selects the band in the page designer and clears the group selection.
    BandList->SetItemIndex(RowOf(ref.Get()));
    BandListClick(BandList);
}

void TVrnPageManager::addbandClick(TObject *Sender)
{
    TVrnPage *page = GroupPage();
    TVrnBand *selected = SelectedBand();
    // A sub band hangs on the selected band, so both the page and the selection are needed.
    if (!page || !selected) return;
    auto *band = new TVrnSubBand(page->Owner());
    try {
        band->SetParent(page);
        // The name is built from the selected band, so "Detail" gives "DetailSub". A failure
        // throws into the handler below so the band is freed.
        if (!NameNew(band, selected->Name() + QStringLiteral("Sub")))
            throw Exception(QStringLiteral("Could not create band."));
        band->SetBand(selected);
        SizeNewBand(band);
        // The sub band shares the selected band's update level instead of getting a level of its
        // own.
        band->SetUpdatelevel(selected->Updatelevel());
        band->SetAbove(Sender == Above1);
        // A high order, set directly, so the new band comes after its existing siblings.
        band->SetOrderDirect(999);
        band->SetBandName(band->Name());
    } catch (...) {
        band->Free();
        throw;
    }
    ShowNewBand(band);
}

void TVrnPageManager::subdataaddClick(TObject *Sender)
{
    TVrnPage *page = GroupPage();
    TVrnBand *selected = SelectedBand();
    if (!page || !selected) return;
    // The guide the item stood for, as long as it is still at the item's place.
    TVrnDSGuide *guide = nullptr;
    auto *item = dynamic_cast<TMenuItem *>(Sender);
    if (item && item->Tag() > 0) {
        const std::vector<TVrnDSGuide *> guides = ListCopy(page->DataSourceList());
        // A tag above 0 keeps the index non-negative, so tag 2 means index 1 of the current guide
        // list.
        const size_t index = size_t(item->Tag() - 1);
        auto it = std::find_if(FGuideItems.begin(), FGuideItems.end(),
                               [item](const TGuideItem &g) { return g.Item.Get() == item; });
        // The guide is used only if this item is recorded in FGuideItems and its recorded guide is
        // still at that index. If the guides were reordered since the popup, the band gets no data
        // source.
        if (index < guides.size() && it != FGuideItems.end() && it->Guide.Get() == guides[index]) guide = guides[index];
    }
    auto *band = new TVrnSubDataBand(page->Owner());
    // The level is held by reference so that the handler frees it only if NewLevel was reached and
    // the level still exists.
    TComponentRef<TVrnLevel> level;
    try {
        band->SetParent(page);
        if (!NameNew(band, QStringLiteral("Data"))) throw Exception(QStringLiteral("Could not create band."));
        band->SetBand(selected);
        SizeNewBand(band);
        level = NewLevel(page, band, false);
        band->SetOrderDirect(999);
        band->SetBandName(band->Name());
        if (guide) {
            // The guide takes the band's new level, so IsSameLevel later finds the data source and
            // the band on the same update level.
            guide->SetUpdateLevel(level);
            band->SetDataSource(guide->DataSource());
        }
    } catch (...) {
        if (TVrnLevel *l = level.Get()) l->Free();
        band->Free();
        throw;
    }
    ShowNewBand(band);
    Modified();
}

void TVrnPageManager::addheadfootbandClick(TObject *Sender)
{
    TVrnPage *page = GroupPage();
    TVrnBand *selected = SelectedBand();
    if (!page || !selected) return;
    // DataHeader1 makes a header; any other sender makes a footer.
    const bool header = Sender == DataHeader1;
    TVrnBand *band = header ? new TVrnDataHeadBand(page->Owner()) : new TVrnDataFootBand(page->Owner());
    TComponentRef<TVrnLevel> level;
    try {
        band->SetParent(page);
        // The name is built from the selected band, so "Detail" gives "DetailHeader" or
        // "DetailFooter".
        if (!NameNew(band, selected->Name() + (header ? QStringLiteral("Header") : QStringLiteral("Footer"))))
            throw Exception(QStringLiteral("Invalid band name"));
        band->SetBand(selected);
        SizeNewBand(band);
        level = NewLevel(page, band, header);
        band->SetBandName(band->Name());
    } catch (...) {
        if (TVrnLevel *l = level.Get()) l->Free();
        band->Free();
        throw;
    }
    ShowNewBand(band);
}

void TVrnPageManager::AddOverLayClick(TObject *Sender)
{
    TVrnPage *page = GroupPage();
    if (!page) return;
    auto *band = new TVrnOverlayBand(page->Owner());
    TComponentRef<TVrnLevel> level;
    try {
        band->SetParent(page);
        // Here a naming failure frees the band and returns quietly instead of throwing.
        if (!NameNew(band, QStringLiteral("OverlayBand"))) {
            band->Free();
            return;
        }
        // A fixed height of 20 is used, not SizeNewBand.
        band->SetHeight(20);
        level = NewLevel(page, band, false);
        // PrintFirst1 makes a band printed first; any other sender makes one printed last, as the
        // band list labels it.
        band->SetFirst(Sender == PrintFirst1);
        band->SetOrderDirect(999);
        band->SetBandName(band->Name());
    } catch (...) {
        if (TVrnLevel *l = level.Get()) l->Free();
        band->Free();
        throw;
    }
    ShowNewBand(band);
}

// ---- moving bands ------------------------------------------------------------------------------

void TVrnPageManager::MoveUp1Click(TObject *Sender)
{
    TVrnBand *band = SelectedBand();
    if (!band) return;
    auto *component = dynamic_cast<TComponent *>(Sender);
    // One handler serves both directions: a sender with Tag 1 moves down, anything else moves up.
    const bool down = component && component->Tag() == 1;
    const int32_t o = band->Order();
    auto *sub = dynamic_cast<TVrnSubBand *>(band);
    auto *overlay = dynamic_cast<TVrnOverlayBand *>(band);
    const bool data = IsKind(band, bkSubData);
    // Only sub bands, overlays and sub data bands move; every other kind returns here.
    if (!sub && !overlay && !data) return;

    // The flag is Above for a sub band and First for an overlay. Data bands have no flag, so they
    // always read false.
    auto flagOf = [](TVrnBand *b) {
        if (auto *s = dynamic_cast<TVrnSubBand *>(b)) return s->Above();
        if (auto *v = dynamic_cast<TVrnOverlayBand *>(b)) return v->First();
        return false;
    };
    auto setFlag = [&](bool value) {
        if (sub)
            sub->SetAbove(value);
        else
            overlay->SetFirst(value);
    };
    const bool flag = flagOf(band);
    std::vector<TComponentRef<TVrnBand>> siblings;
    // Siblings are the other rows on the same band and of the same kind. For sub bands and
    // overlays they must also share the flag, so with two sub bands above Detail and one below,
    // moving an above band sees one sibling.
    for (int r = 0; r < int(FRows.size()); ++r) {
        TVrnBand *b = RowBand(r);
        if (!b || b == band || b->Band() != band->Band()) continue;
        const bool sameKind = b->Kind() == band->Kind();
        if (sameKind && (data || flagOf(b) == flag)) siblings.emplace_back(b);
    }

    // MoveInGroup works out the target order and flag from the current order, the direction, the
    // flag, whether the flag may change (never for data bands), and the sibling count.
    const TBandMove to = MoveInGroup(o, down, flag, !data, int32_t(siblings.size()));
    const int32_t order = to.Order;
    // The band first steps by one order. The sibling already holding the target order then takes
    // the old one: moving down from order 2, the band gets 3 and the sibling at 3 gets 2.
    band->SetOrderDirect(down ? o + 1 : o - 1);
    if (to.Flag != flag) {
        // The flag's setter may renumber the group: the new place goes last.
        setFlag(to.Flag);
        band->SetOrderDirect(order);
    }
    for (const auto &ref : siblings)
        if (TVrnBand *b = ref.Get(); b && b->Order() == order) b->SetOrderDirect(o);
    OrderAndArrange();
    UpdateLists();
    Modified();
}

// ---- drag and drop -----------------------------------------------------------------------------

bool TVrnPageManager::ValidMove(TVrnBand *moved, TVrnBand *target) const
{
    if (!moved || !target) return false;
    // Main bands, overlays and data headers or footers are never moved by dragging.
    if (IsKind(moved, bkMain) || IsKind(moved, bkOverlay) || IsDataHeadOrFoot(moved)) return false;
    if (IsKind(target, bkOverlay)) return false;
    if (IsKind(moved, bkSub) && IsKind(target, bkSub)) return false;
    TVrnPage *page = GroupPage();
    // Only a band of exactly the class TVrnSubBand, not a derived class, may be dropped onto the
    // page footer.
    if (page && target == page->PageFoot() && moved->ClassType() != &TVrnSubBand::StaticClass()) return false;
    if (target == moved) return false;
    std::vector<const TVrnBand *> seen;
    // Walks up from the target. Finding the moved band means the drop would make the band hang on
    // itself. The seen list stops the walk on a chain that already loops.
    for (const TVrnBand *b = target->Band(); b; b = b->Band()) {
        if (b == moved) return false;
        if (std::find(seen.begin(), seen.end(), b) != seen.end()) break;
        seen.push_back(b);
    }
    return true;
}

void TVrnPageManager::BandListDragOver(TObject *, TObject *Source, int32_t X, int32_t Y, TDragState, bool &Accept)
{
    Accept = Source == static_cast<TObject *>(BandList);
    if (!Accept) return;
    TVrnBand *moved = SelectedBand();
    const int row = BandList->ItemAtPos({X, Y}, true);
    // A point below the last row (row -1) leaves Accept true.
    if (moved && row >= 0) Accept = ValidMove(moved, RowBand(row));
}

void TVrnPageManager::BandListDragDrop(TObject *, TObject *, int32_t X, int32_t Y)
{
    TVrnBand *moved = SelectedBand();
    TVrnBand *target = RowBand(BandList->ItemAtPos({X, Y}, true));
    if (!moved || !target || !ValidMove(moved, target)) return;
    TComponentRef<TVrnBand> ref(moved);
    moved->SetBand(target);
    // The order is reset through the setter rather than directly.
    moved->SetOrder(-1);
    // The reference checks that the band survived the reattaching. A sub band takes its new band's
    // update level, as when it is added.
    if (ref && IsKind(moved, bkSub)) moved->SetUpdatelevel(target->Updatelevel());
    OrderAndArrange();
    UpdateLists();
    Modified();
}

} // namespace ixo
