// The page while it is designed: the strips under its bands and their check
// boxes, the layout of its bands, its main bands when it is placed, and the
// upkeep of its system variables and data-source guides with the band
// manager of the design-time package.
#include "framework/classes/DesignerHook.h"
#include "framework/db/Fields.h"
#include "framework/graphics/Canvas.h"
#include "framework/messages/Messages.h"
#include "output/IxoUtil.h"
#include "report/IxoPage.h"
#include "report/VrnBandHead.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnUtil.h"

#include <algorithm>

namespace ixo {

namespace {
// Sets the flag for the scope's lifetime and clears it on exit, even when an exception leaves the
// scope. It resets to false rather than to the earlier value, so it suits only a flag that was
// checked to be false before entry, as UpdateDataLists does. Copying is deleted so only one object
// resets the flag.
struct TBoolScope {
    bool &Flag;
    explicit TBoolScope(bool &flag) : Flag(flag) { Flag = true; }
    ~TBoolScope() { Flag = false; }
    TBoolScope(const TBoolScope &) = delete;
    TBoolScope &operator=(const TBoolScope &) = delete;
};

using TCheckOf = TCheckBox *(TVrnBandHead::*)() const;
} // namespace

// ---- the strips ----------------------------------------------------------------------------

TVrnBandHead *TVrnPage::BandHeadOf(const TVrnBand *band) const
{
    // A null band has no strip.
    if (!band) return nullptr;
    // Linear search; a reference whose strip has already been freed yields null and is skipped.
    for (const auto &ref : FBandHeads)
        if (TVrnBandHead *head = ref.Get(); head && head->IsHeadOf(band)) return head;
    return nullptr;
}

// At most one strip per band: a band that already has one returns at once.
void TVrnPage::AddBandHead(TVrnBand *band)
{
    if (BandHeadOf(band)) return;
    // No owner: the strip is no part of the designed form.
    auto *head = new TVrnBandHead(nullptr);
    // Until the strip is appended at the end, the page does not own it, so any failure here frees
    // it before the exception goes on.
    try {
        head->SetBand(band);
        // Each handler routes the click to the page, whose Flip methods find the band by comparing
        // the sender with each strip's box.
        head->Arrow()->OnPaint = [this](TObject *sender) { PaintArrow(sender); };
        head->VisibleCheck()->OnClick = [this](TObject *sender) { FlipVisible(sender); };
        head->NewPagecheck()->OnClick = [this](TObject *sender) { FlipNewPage(sender); };
        head->NewPageRepeatcheck()->OnClick = [this](TObject *sender) { FlipNewPageRepeat(sender); };
        head->StretchCheck()->OnClick = [this](TObject *sender) { FlipStretch(sender); };
        head->SetParent(this);
        // The strip sits directly below its band, with its top at the band's top plus the band's
        // height, and takes the band's width.
        head->SetBounds(band->Left(), band->Top() + band->Height(), band->Width(), head->Height());
        SetBandLabels(band, head);
        // The handlers are already attached, so setting the boxes runs them. The strip is not yet
        // in FBandHeads, though, so Flip finds no match and the designer is not marked modified.
        SetHeadChecks(head);
    } catch (...) {
        head->Free();
        throw;
    }
    // Listed only after every step above has succeeded.
    FBandHeads.emplace_back(head);
}

// Takes a bare address and compares addresses only, so it can be called while the band is being
// torn down.
void TVrnPage::DropBandHead(const void *band)
{
    if (!Designing() || IsDestroying() || !band) return;
    // The band's own strip, found by address: the band may be half gone, and
    // it may have left Bands long before (a band no group reaches).
    auto it = std::find_if(FBandHeads.begin(), FBandHeads.end(),
                           [band](const TComponentRef<TVrnBandHead> &ref) { return ref && ref->IsHeadOf(band); });
    // A band without a strip leaves nothing to drop.
    if (it == FBandHeads.end()) return;
    TVrnBandHead *head = it->Get();
    // The strip leaves the list before it is freed, so no later walk of FBandHeads meets a
    // dangling strip.
    FBandHeads.erase(it);
    head->SetParent(nullptr);
    head->Free();
}

void TVrnPage::SetBandLabels(TVrnBand *band, TVrnBandHead *head)
{
    if (!band || !head) return;
    // An overlay band is treated like the page footer below.
    const bool overlay = dynamic_cast<TVrnOverlayBand *>(band) != nullptr;
    const bool subData = dynamic_cast<TVrnSubDataBand *>(band) != nullptr;
    const bool pageHead = band == PageHead(), reportHead = band == Head(), pageFoot = band == PageFoot() || overlay;
    // For example, the report header hides NewPage but keeps NewPageRepeat, a sub-data band shows
    // NewPage but hides NewPageRepeat, and the page footer or an overlay hides all three boxes.
    head->NewPagecheck()->SetVisible(!pageHead && !reportHead && !pageFoot);
    head->NewPageRepeatcheck()->SetVisible(!pageHead && !pageFoot && !subData);
    head->StretchCheck()->SetVisible(!pageFoot);
}

void TVrnPage::SetHeadChecks(TVrnBandHead *head)
{
    // Without a strip, or a band under it, there is nothing to set.
    TVrnBand *band = head ? head->Band() : nullptr;
    if (!band) return;
    // Each box runs its flip handler, which finds the band matching already.
    head->VisibleCheck()->SetChecked(band->Visible());
    head->NewPagecheck()->SetChecked(band->NewPage());
    head->NewPageRepeatcheck()->SetChecked(band->NewPageRepeat());
    head->StretchCheck()->SetChecked(band->Stretch());
}

void TVrnPage::RefreshBandHeads()
{
    // Walks a copy, so changes to FBands made while captions and boxes are updated do not disturb
    // the loop.
    for (TVrnBand *band : ListCopy(FBands))
        if (TVrnBandHead *head = BandHeadOf(band)) {
            head->NameLabel()->SetCaption(band->BandName());
            SetBandLabels(band, head);
            SetHeadChecks(head);
        }
}

namespace {
// The check box `box` of one of the strips was clicked: the band under that
// strip takes the box's state when it differs. True when it changed.
template <class Get, class Set>
bool Flip(const std::vector<TComponentRef<TVrnBandHead>> &heads, TObject *box, TCheckOf which, Get get, Set set)
{
    // The first strip whose box of kind `which` is the sender decides; strips that have been freed
    // are skipped.
    for (const auto &ref : heads) {
        TVrnBandHead *head = ref.Get();
        if (!head || (head->*which)() != box) continue;
        TVrnBand *band = head->Band();
        const bool checked = (head->*which)()->Checked();
        // When the band already matches, nothing is set and false keeps the designer unmodified.
        // This is the case when SetHeadChecks copies the band's state into the box.
        if (!band || (band->*get)() == checked) return false;
        (band->*set)(checked);
        return true;
    }
    return false;
}
} // namespace

// The form is marked modified only when the band actually changed.
void TVrnPage::FlipVisible(TObject *sender)
{
    if (Flip(FBandHeads, sender, &TVrnBandHead::VisibleCheck, &TVrnBand::Visible, &TVrnBand::SetVisible))
        DesignerModified();
}

void TVrnPage::FlipNewPage(TObject *sender)
{
    if (Flip(FBandHeads, sender, &TVrnBandHead::NewPagecheck, &TVrnBand::NewPage, &TVrnBand::SetNewPage))
        DesignerModified();
}

void TVrnPage::FlipNewPageRepeat(TObject *sender)
{
    if (Flip(FBandHeads, sender, &TVrnBandHead::NewPageRepeatcheck, &TVrnBand::NewPageRepeat,
             &TVrnBand::SetNewPageRepeat))
        DesignerModified();
}

void TVrnPage::FlipStretch(TObject *sender)
{
    if (Flip(FBandHeads, sender, &TVrnBandHead::StretchCheck, &TVrnBand::Stretch, &TVrnBand::SetStretch))
        DesignerModified();
}

// Fills a black triangle pointing up. For a 16×8 box, the corners are (1,7), (8,1) and (15,7).
void TVrnPage::PaintArrow(TObject *sender)
{
    auto *box = dynamic_cast<TPaintBox *>(sender);
    if (!box) return;
    TCanvas &cv = box->Canvas();
    cv.Pen().SetColor(clBlack);
    cv.Pen().SetStyle(psSolid);
    cv.Brush().SetColor(clBlack);
    cv.Brush().SetStyle(bsSolid);
    const int32_t w = box->Width(), h = box->Height();
    const TPoint points[] = {{1, h - 1}, {w / 2, 1}, {w - 1, h - 1}};
    cv.Polygon(points, 3);
}

void TVrnPage::DesignerModified()
{
    // Up the owner chain: a page on a frame reaches the form's designer.
    if (IDesignerHook *designer = FindRootDesigner(this)) designer->Modified();
}

// ---- layout --------------------------------------------------------------------------------

void TVrnPage::Redraw()
{
    // Only meaningful at design time.
    if (!Designing()) return;
    Invalidate();
    for (TVrnBand *band : ListCopy(FBands))
        band->Invalidate();
}

// Stacks the bands from the top, each followed by its strip, then orders FBandHeads to match.
void TVrnPage::ArrangeBands()
{
    // Returns during re-entry, during a band insert, and while loading or reading.
    if (!Designing() || (FPageState & (psArrangeBands | psInsertBand)) || HasState(csLoading | csReading)) return;
    if (ListCount(FBands) < 5) return;
    // The flag holds for the whole layout, so resize messages caused by SetBounds return at the
    // check above.
    TVrnStateScope arranging(FPageState, psArrangeBands);
    const int32_t h = HorzScrollBar().Position();
    // Starting at minus the scroll position shifts the whole stack up by the amount scrolled.
    int32_t y = -VertScrollBar().Position();
    // The width is the larger of the page width and the visible extent, plus 50. With PageWidth
    // 800, h 100 and Width 600: 800 < 700 is false, so the width is 850. With PageWidth 600 it is
    // 700 + 50 = 750.
    const int32_t width = PageWidth() < h + Width() ? h + Width() + 50 : PageWidth() + 50;
    // The strips follow their bands' order; those of bands no longer
    // listed (none of the page's groups reaches them) are hidden after them.
    std::vector<TComponentRef<TVrnBandHead>> ordered;
    TVrnBandHead *last = nullptr;
    for (TVrnBand *band : ListCopy(FBands)) {
        // For example, a band of height 40 at y 0 puts its strip at y 40; a strip of height 20
        // then brings y to 60 for the next band.
        band->SetBounds(-h, y, width, band->Height());
        y += band->Height();
        TVrnBandHead *head = BandHeadOf(band);
        if (!head) continue;
        head->NameLabel()->SetCaption(band->BandName());
        head->SetBounds(-h, y, band->Width(), head->Height());
        head->Show();
        y += head->Height();
        ordered.emplace_back(head);
        last = head;
    }
    // Strips not matched to a listed band go hidden after the ordered ones, in their previous
    // order.
    for (const auto &ref : FBandHeads)
        if (TVrnBandHead *head = ref.Get();
            head && std::none_of(ordered.begin(), ordered.end(), [head](const auto &o) { return o.Get() == head; })) {
            head->Hide();
            ordered.push_back(ref);
        }
    FBandHeads = std::move(ordered);
    // Grows the page so that at least 10 pixels remain below the last visible strip.
    if (last && Height() - 10 < last->Top() + last->Height()) SetHeight(last->Top() + last->Height() + 10);
}

void TVrnPage::WMSize(TMessage &message)
{
    // The default handling runs first, so ArrangeBands reads the new size and scroll positions.
    TScrollBox::DefaultHandler(message);
    ArrangeBands();
}

void TVrnPage::WMHScroll(TMessage &message)
{
    TScrollBox::DefaultHandler(message);
    ArrangeBands();
    if (TVrnReport *report = FReport.Get())
        if (TVrnRptDsgn *design = report->RepDesign()) design->RulerUpdate();
}

void TVrnPage::WMVScroll(TMessage &message)
{
    TScrollBox::DefaultHandler(message);
    ArrangeBands();
    if (TVrnReport *report = FReport.Get())
        if (TVrnRptDsgn *design = report->RepDesign()) design->RulerUpdate();
}

// Buttons are positioned first, then bands are laid out and repainted, then the rulers are
// invalidated.
void TVrnPage::PageSetupChanged()
{
    if (TVrnReport *report = FReport.Get()) report->PositionButtons();
    ArrangeBands();
    Redraw();
    if (TVrnReport *report = FReport.Get(); report && report->RepDesign()) report->RepDesign()->RulerInvalid();
}

// ---- the main bands of a placed page ---------------------------------------------------------

bool TVrnPage::WantsMainBands() const
{
    // Main bands are wanted only at design time, outside loading and destruction, while FBands is
    // still unset.
    return Designing() && !HasState(csLoading | csReading) && !IsDestroying() && !FBands;
}

void TVrnPage::VRNAddBands(TMessage &)
{
    // The placing (a drop, a paste, a new report's first page) finishes
    // first; a page freed in between drops the second step.
    if (WantsMainBands()) PostMessage(this, WM_VRN_ADDBANDSNOW);
}

// The state is checked again, because the page may have been loaded, given bands or started
// destruction since the message was posted.
void TVrnPage::VRNAddBandsNow(TMessage &)
{
    if (WantsMainBands()) AddMainBands();
}

void TVrnPage::VRNBandGone(TMessage &)
{
    // Cleared before any early return, so a later band removal can post again.
    FBandGonePosted = false;
    if (!Designing() || IsDestroying() || HasState(csLoading | csReading)) return;
    ArrangeBands();
    if (TVrnReport *report = FReport.Get())
        if (TVrnRptDsgn *design = report->RepDesign()) design->RulerUpdate();
}

// ---- system variables, guides and the band manager ----------------------------------------------

void TVrnPage::UpdateVarList()
{
    // Guards against re-entry from itself and from UpdateDataLists, which the messages below may
    // trigger.
    if ((FPageState & psUpdateVarList) || FInUpdateDataLists) return;
    TVrnStateScope updating(FPageState, psUpdateVarList);
    const std::vector<TVrnVar *> vars = ListCopy(FVarList);
    auto hasVar = [&vars](TVrnVarId id) {
        return std::any_of(vars.begin(), vars.end(), [id](const TVrnVar *var) { return var->Id() == id; });
    };
    // Names the variable, parents it to the page and marks it automatic. On any failure the
    // variable is freed and the exception rethrown.
    auto systemVar = [this](TVrnVar *var, const char *base) {
        try {
            VrnAutoSetComponentName(var, QString::fromLatin1(base), false);
            var->SetParent(this);
            var->SetAutoVar(true);
        } catch (...) {
            var->Free();
            throw;
        }
        return var;
    };
    // Each takes the level that reading the form back would give it, so a
    // saved form reads and saves again to the same text.
    if (!hasVar(vidDateTimeVar)) {
        TVrnVar *var = systemVar(new TVrnDateTimeVar(Owner()), "svarDateTime");
        // The update level comes from the report header, or is null when there is none.
        var->SetUpdateLevel(Head() ? Head()->Updatelevel() : nullptr);
    }
    if (!hasVar(vidPageVar)) {
        TVrnVar *var = systemVar(new TVrnPageVar(Owner()), "svarPage");
        var->SetUpdateLevel(PageHead() ? PageHead()->Updatelevel() : nullptr);
    }

    // Refreshes FFullDSList and FFullDSNames before guides are matched against them.
    UpdateDataLists();

    // Copies: each freed item leaves the list being walked.
    for (TVrnDSGuide *guide : ListCopy(FDataSourceList))
        if (!guide->DataSource() && !IxoIsAncestor(guide)) {
            // A guide without a data source is removed unless it is inherited.
            guide->SetParent(nullptr);
            guide->Free();
        }
    // Adds a guide for each listed source that has none, unless the source's name is in
    // FNoDsgList, compared case-insensitively. Names are paired with sources by index.
    for (size_t i = 0; i < FFullDSList.size(); ++i) {
        TDataSource *source = FFullDSList[i].Get();
        if (!source) continue;
        const std::vector<TVrnDSGuide *> guides = ListCopy(FDataSourceList);
        if (std::any_of(guides.begin(), guides.end(), [source](TVrnDSGuide *g) { return g->DataSource() == source; }))
            continue;
        const QString fullName = qsizetype(i) < FFullDSNames.size() ? FFullDSNames[qsizetype(i)] : QString();
        if (FNoDsgList.contains(fullName, Qt::CaseInsensitive)) continue;
        AddDataSource(source);
    }
    // Automatic data variables are removed once their source, or the source's dataset, is gone,
    // unless they are inherited.
    for (TVrnVar *var : ListCopy(FVarList)) {
        auto *field = dynamic_cast<TVrnDBVar *>(var);
        if (!field || field->Id() != vidAutoDataVar || IxoIsAncestor(field)) continue;
        if (field->DataSource() && field->DataSource()->DataSet()) continue;
        field->SetParent(nullptr);
        field->Free();
    }

    // Sent, not posted, so the manager sees the new variables before this returns.
    if (TWinControl *manager = FPageManager.Get()) SendMessage(manager, WM_VRN_DATAUPDATEVARS);
}

void TVrnPage::UpdateDataLists()
{
    // Does nothing while the lists are already being updated or while updating is switched off.
    if (FInUpdateDataLists || !FLetUpdateDataList) return;
    TBoolScope updating(FInUpdateDataLists);
    FFullDSList.clear();
    FFullDSNames.clear();
    // Both lists are cleared, then the page manager is created if the design has one and asked to
    // set them. WatchDataLists then watches whatever the lists now hold.
    if (TVrnReport *report = FReport.Get(); report && report->RepDesign()) report->RepDesign()->CreatePageManager();
    if (TWinControl *manager = FPageManager.Get()) SendMessage(manager, WM_VRN_SETDATALISTS);
    WatchDataLists();
}

void TVrnPage::AddDataSource(TDataSource *ds)
{
    // Ignored outside design time, while loading, or for a null source.
    if (!Designing() || HasState(csLoading) || !ds) return;
    auto *guide = new TVrnDataSourceGuide(Owner());
    try {
        guide->SetParent(this);
        VrnAutoSetComponentName(guide, guide->ClassName(), true);
        guide->SetDataSource(ds);
        guide->SetUpdateLevel(Detail() ? Detail()->Updatelevel() : nullptr);
    } catch (...) {
        guide->Free();
        throw;
    }
    UpdatePageManager();
}

void TVrnPage::UpdatePageManager()
{
    if (!Designing() || HasState(csLoading) || IsDestroying()) return;
    // Queued, so the manager updates after the current processing ends.
    if (TWinControl *manager = FPageManager.Get()) PostMessage(manager, WM_VRN_UPDATEFORM);
}

void TVrnPage::VarChanged()
{
    if (IsDestroying()) return;
    if (TWinControl *manager = FPageManager.Get()) SendMessage(manager, WM_VRN_VARCHANGED);
}

void TVrnPage::PostUpdateVarlist()
{
    if (Designing() && !HasState(csLoading)) PostMessage(this, WM_VRN_UPDATEVARLIST);
}

void TVrnPage::GPUpdateVarList(TMessage &)
{
    if (Designing() && !HasState(csLoading) && !IsDestroying()) UpdateVarList();
}

// ---- what the page hears of data sources and fields ---------------------------------------------

void TVrnPage::NoteInserted(TComponent *component)
{
    // Only the first entry of a batch posts the message, and it is dropped if posting fails. Later
    // entries join the pending batch. Tell records whether the component arrived outside loading.
    if (FInserted.empty() && !PostMessage(this, WM_VRN_INSERTED)) return;
    FInserted.push_back({TComponentRef<TComponent>(component), !HasState(csLoading)});
}

void TVrnPage::VRNInserted(TMessage &)
{
    // The batch is moved out and the list emptied, so components inserted while this runs start a
    // new batch and post again.
    const std::vector<TInserted> inserted = std::move(FInserted);
    FInserted.clear();
    bool source = false, field = false;
    for (const TInserted &entry : inserted) {
        TComponent *component = entry.Ref.Get();
        if (!component) continue;
        const bool isSource = dynamic_cast<TDataSource *>(component) != nullptr;
        // Fields are recognised by class name.
        const bool isField = component->InheritsFrom(QStringLiteral("TField"));
        if (!isSource && !isField) continue;
        Watch(component, isField);
        source = source || (isSource && entry.Tell);
        field = field || (isField && entry.Tell);
    }
    // Components that arrived during loading are watched but trigger no update.
    if (source) UpdatePageManager();
    if (field) PostUpdateVarlist();
}

void TVrnPage::Watch(TComponent *component, bool field)
{
    // The same address is never watched twice.
    for (const TWatched &w : FWatched)
        if (w.Id == component) return;
    FWatched.push_back({component, TComponentRef<TComponent>(component), field});
}

int TVrnPage::Unwatch(const void *component)
{
    // Returns 1 for a data source and 2 for a field; 0 when no matching entry has lost its
    // component.
    for (auto it = FWatched.begin(); it != FWatched.end(); ++it)
        // A live component at a reused address is another one.
        if (it->Id == component && !it->Ref) {
            const int was = it->Field ? 2 : 1;
            FWatched.erase(it);
            return was;
        }
    return 0;
}

void TVrnPage::WatchDataLists()
{
    // Entries whose component went without a word (another owner's) go first.
    std::erase_if(FWatched, [](const TWatched &w) { return !w.Ref; });
    // Watches each listed source and every field of its dataset, as fields (true).
    for (const auto &ref : FFullDSList) {
        TDataSource *source = ref.Get();
        if (!source) continue;
        Watch(source, false);
        if (TDataSet *set = source->DataSet())
            for (int i = 0; i < set->FieldCount(); ++i)
                Watch(set->Fields(i), true);
    }
}

} // namespace ixo
