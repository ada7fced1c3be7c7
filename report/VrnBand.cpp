/*
 * Implements a report band, a panel that sits on a report page, and the reserve-space helper it
 * owns. A band joins its page through SetParent and leaves it through LeavePage, and the page then
 * keeps its band lists, label index and page manager in step. The setters store a changed value
 * and, in design, mirror it to the band's head check boxes or name label, or ask the page to
 * reorder and arrange its bands. Labels are kept in a list guarded by free notifications, and the
 * print hooks contain any exception a user handler raises.
 */
#include "report/VrnBand.h"

#include "framework/classes/Filer.h"
#include "framework/graphics/Screen.h"
#include "framework/messages/Application.h"
#include "framework/rtl/SysUtils.h"
#include "framework/ui/UIService.h"
#include "report/VrnBandHead.h"
#include "report/VrnPage.h"
#include "report/VrnParents.h"
#include "report/VrnRep.h"

#include <algorithm>

namespace ixo {

namespace detail {
// Frees children from the last one down. The loop ends only because each pass takes a child out of
// the list, either by RemoveControl or through its freeing.
void FreeChildControls(TWinControl *control)
{
    while (control->ControlCount() > 0) {
        TControl *c = control->Controls(control->ControlCount() - 1);
        if (c->IsDestroying())
            control->RemoveControl(c); // its owner is freeing it already
        else
            c->Free();
    }
}

// True only when the band has its own font and that font's resolution had to change, so the caller
// raises FontChanged only on a real change.
bool AdoptFontResolution(TFont &font, bool parentFont, int32_t ppi)
{
    if (parentFont || font.PixelsPerInch() == ppi) return false;
    font.SetPixelsPerInch(ppi);
    return true;
}
} // namespace detail

// ---- TVrnReserveSpace -----------------------------------------------------------------

void TVrnReserveSpace::Publish(TPublisher<TVrnReserveSpace> &p)
{
    // BandCount defaults to 1 and Space to 0, so a plain reserve is one band's height.
    p.Prop("Band", &TVrnReserveSpace::Band, &TVrnReserveSpace::SetBand);
    p.Prop("BandCount", &TVrnReserveSpace::BandCount, &TVrnReserveSpace::SetBandCount).Default(1);
    p.Prop("Space", &TVrnReserveSpace::Space, &TVrnReserveSpace::SetSpace).Default(0);
}

void TVrnReserveSpace::Assign(const TPersistent *source)
{
    if (auto *s = dynamic_cast<const TVrnReserveSpace *>(source)) {
        // Goes through SetBand rather than copying the field, so that the owner registers a free
        // notification for the new band.
        SetBand(s->Band());
        FBandCount = s->FBandCount;
        FSpace = s->FSpace;
        return;
    }
    TPersistent::Assign(source);
}

void TVrnReserveSpace::SetBand(TPanel *value)
{
    FBand = value;
    // Bands of another owner must still be forgotten when they go.
    if (value && FOwner) FOwner->FreeNotification(value);
}

int64_t TVrnReserveSpace::Reserve() const
{
    // Band height times count plus Space, computed in 64 bits so a large count cannot overflow.
    // Example: height 40, count 2, Space 10 gives 90. Without a band, only Space is reserved.
    if (TPanel *band = FBand.Get()) return int64_t(band->Height()) * FBandCount + FSpace;
    return FSpace;
}

TPersistent *TVrnReserveSpace::GetOwner() const
{
    return FOwner;
}

// ---- TVrnBand -------------------------------------------------------------------------

TVrnBand::TVrnBand(TComponent *owner)
    : TPanel(owner), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()),
      FReserveSpace(std::make_unique<TVrnReserveSpace>(this))
{
    // A band forgets only its labels and the components it refers to, each asked about.
    ListenOnlyToWatched();
    SetParentColor(true);
    SetParentFont(true);
    SetCaption(QStringLiteral(" "));
    // Drags come and go through the band's own handlers (DragOver, DragDrop).
    if (Designing()) SetDragMode(dmAutomatic);
}

TVrnBand::~TVrnBand()
{
    // Children go first, and then LeavePage takes the band out of all of its page's lists while
    // the page reference is still held.
    detail::FreeChildControls(this);
    LeavePage();
}

void TVrnBand::Publish(TPublisher<TVrnBand> &p)
{
    p.Prop("Color", &TControl::Color, &TControl::SetColor)
        .Default(clBtnFace)
        .Stored(&TVrnBand::IsColorStored)
        .Type("TColor");
    p.Prop("Font", &TVrnBand::FontObject).Stored(&TVrnBand::IsFontStored);
    p.Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
    p.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    p.Prop("BandName", &TVrnBand::BandName, &TVrnBand::SetBandName);
    p.Prop("OnPrintWhen", &TVrnBand::OnPrintWhen);
    p.Prop("Updatelevel", &TVrnBand::Updatelevel, &TVrnBand::SetUpdatelevel);
    p.Prop("Visible", &TVrnBand::Visible, &TVrnBand::SetVisible).Default(true);
    p.Prop("Stretch", &TVrnBand::Stretch, &TVrnBand::SetStretch).Default(false);
    p.Prop("NewPage", &TVrnBand::NewPage, &TVrnBand::SetNewPage).Default(false);
    p.Prop("NewPageRepeat", &TVrnBand::NewPageRepeat, &TVrnBand::SetNewPageRepeat).Default(false);
    p.Enum("BorderType", &TVrnBand::BorderType, &TVrnBand::SetBorderType,
           {"btNone", "btSingle", "btUnderLine", "btSmall"})
        .Default(btNone);
    p.Prop("ReserveSpace", &TVrnBand::ReserveSpace);
    p.Prop("KeepTogether", &TVrnBand::KeepTogether, &TVrnBand::SetKeepTogether).Default(false);
    p.Prop("OnBeforePrint", &TVrnBand::OnBeforePrint);
    p.Prop("OnAfterPrint", &TVrnBand::OnAfterPrint);
    p.Enum("Shade", &TVrnBand::Shade, &TVrnBand::SetShade,
           {"spNone", "spVeryDark", "spDark", "spMedDark", "spMedium", "spMedLight", "spLight"})
        .Default(spNone);
    p.Message(WM_SIZE, &TVrnBand::WMSize);
    p.Message(WM_MOVE, &TVrnBand::WMMove);
    p.Message(WM_VRN_MODIFYLABEL, &TVrnBand::ModifyLabel);
    p.Message(CM_DESIGNHITTEST, &TVrnBand::MouseMovement);
}

TVrnPage *TVrnBand::Page() const
{
    return FPage.Get();
}

TVrnReport *TVrnBand::Report() const
{
    TVrnPage *page = FPage.Get();
    return page ? dynamic_cast<TVrnReport *>(page->Parent()) : nullptr;
}

int32_t TVrnBand::PixelsPerInch() const
{
    if (TVrnPage *page = FPage.Get()) return page->PixelsPerInch();
    return Screen().PixelsPerInch();
}

bool TVrnBand::OkDelete() const
{
    // Deletion is allowed outside design, after SafeDelete, during destruction, or when the band
    // has no parent. In all other cases only a band inherited from an ancestor form says yes.
    if (!Designing() || FAllowDelete || IsDestroying() || !Parent()) return true;
    return HasState(csAncestor);
}

void TVrnBand::SafeDelete()
{
    // Sets the flag so that OkDelete lets this deletion through.
    FAllowDelete = true;
    try {
        Free();
    } catch (...) {
        // The band may be half gone: it is not touched again.
    }
}

void TVrnBand::SetBandName(const QString &value)
{
    if (value == FBandName) return;
    FBandName = value;
    TVrnPage *page = FPage.Get();
    if (!page) return;
    // The page manager lists bands by name, so it must hear of each rename.
    page->UpdatePageManager();
    if (Designing())
        if (TVrnBandHead *head = page->BandHeadOf(this)) head->NameLabel()->SetCaption(FBandName);
}

void TVrnBand::SetUpdatelevel(TVrnLevel *value)
{
    if (value == FUpdatelevel.Get()) return;
    FUpdatelevel = value;
    // A level of another owner must still be forgotten when it goes.
    if (value) FreeNotification(value);
}

void TVrnBand::SetVisible(bool value)
{
    if (value == FVisible) return;
    FVisible = value;
    SyncHeadCheck(&TVrnBandHead::VisibleCheck, FVisible);
}

void TVrnBand::SetStretch(bool value)
{
    if (value == FStretch) return;
    FStretch = value;
    SyncHeadCheck(&TVrnBandHead::StretchCheck, FStretch);
}

void TVrnBand::SetNewPage(bool value)
{
    if (value == FNewPage) return;
    FNewPage = value;
    SyncHeadCheck(&TVrnBandHead::NewPagecheck, FNewPage);
}

void TVrnBand::SetNewPageRepeat(bool value)
{
    if (value == FNewPageRepeat) return;
    // In design, outside loading, a subdata band refuses repeat with a message. Clearing the flag,
    // or setting it while loading, always passes.
    if (value && Designing() && !HasState(csLoading | csReading) && dynamic_cast<TVrnSubDataBand *>(this))
        ShowMessage(QStringLiteral("Look in the help on how to set repeat on a subdata band."));
    else
        FNewPageRepeat = value;
    // Runs even after a refusal, so the head's check box falls back to the value actually kept.
    SyncHeadCheck(&TVrnBandHead::NewPageRepeatcheck, FNewPageRepeat);
}

void TVrnBand::SetBorderType(TVrnBorderType value)
{
    if (value == FBorderType) return;
    FBorderType = value;
    Invalidate();
}

void TVrnBand::SetShade(TIxoShadePercent value)
{
    if (value == FShade) return;
    FShade = value;
    Invalidate();
}

void TVrnBand::SetOrder(int32_t value)
{
    if (value == FOrder) return;
    FOrder = value;
    Reorder();
}

void TVrnBand::Reorder()
{
    TVrnPage *page = FPage.Get();
    // Skipped while the band is being read, and outside design. Ordering must come before
    // arranging, because the page lays bands out in their order.
    if (page && Designing() && !HasState(csReading)) {
        page->OrderBands();
        page->ArrangeBands();
    }
}

void TVrnBand::SetBand(TVrnBand *value)
{
    if (value == FBand.Get()) return;
    FBand = value;
    if (value) FreeNotification(value);
}

TVrnBand *TVrnBand::GetMainBand()
{
    // Walks the chain of attached bands iteratively: a chain that comes back
    // on itself (possible in a hand-edited definition) answers null.
    std::vector<const TVrnBand *> seen;
    TVrnBand *band = this;
    while (band) {
        // The main band is the first band in the chain that is not attached. Reaching a null band
        // before that also answers null.
        if (!band->IsAttached()) return band;
        // Example: A attached to B, and B attached to A. After A and then B are recorded, the walk
        // returns to A and answers null.
        if (std::find(seen.begin(), seen.end(), band) != seen.end()) return nullptr;
        seen.push_back(band);
        band = band->Band();
    }
    return nullptr;
}

void TVrnBand::InsertLabel(TVrnLabel *label)
{
    AddToList(FLabels, label);
    // The notification makes Notification drop the label from FLabels when the label is freed
    // elsewhere.
    FreeNotification(label);
    if (TVrnPage *page = FPage.Get()) page->InsertLabel(label);
}

void TVrnBand::RemoveLabel(TVrnLabel *label)
{
    RemoveFromList(FLabels, label);
    if (TVrnPage *page = FPage.Get()) page->RemoveLabel(label);
}

bool TVrnBand::AcceptsPage(TVrnPage *) const
{
    return true;
}

void TVrnBand::SetParent(TWinControl *parent)
{
    if (parent == Parent()) return;
    auto *page = dynamic_cast<TVrnPage *>(parent);
    // Any parent that is not a page, or a page that AcceptsPage turns down, goes to
    // VrnRefuseParent before any list is touched.
    if (parent && (!page || !AcceptsPage(page))) VrnRefuseParent(this, parent);
    // The old page is left before the new one is joined, so the band is never in two pages' lists.
    // A null parent only leaves the page.
    LeavePage();
    if (page) {
        // The kind list is joined and FPage is set before InsertBand, and TPanel's parent is set
        // last.
        JoinKindList(page);
        FPage = page;
        page->InsertBand(this);
    }
    TPanel::SetParent(parent);
}

void TVrnBand::LeavePage()
{
    TVrnPage *page = FPage.Get();
    if (!page) return;
    // Every kind list is left by address: this also runs from the destructor,
    // when the band's own kind is no longer known.
    page->RemoveBandEverywhere(this);
    FPage = nullptr;
}

void TVrnBand::SetName(const QString &newName)
{
    TPanel::SetName(newName);
    if (TVrnPage *page = FPage.Get()) page->UpdatePageManager();
}

void TVrnBand::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    TPanel::SetBounds(left, top, width, height);
    // The guard keeps the page from re-entering ArrangeBands while it is itself placing bands
    // through this method.
    if (TVrnPage *page = FPage.Get(); page && !page->ArrangingBands()) page->ArrangeBands();
}

void TVrnBand::Resize()
{
    TPanel::Resize();
    // A divider places itself from its band's height whenever it is placed.
    for (TVrnLabel *label : ListCopy(FLabels))
        if (auto *divider = dynamic_cast<TVrnVerticalDivider *>(label))
            divider->SetBounds(divider->Left(), divider->Top(), divider->Width(), divider->Height());
}

void TVrnBand::Loaded()
{
    TPanel::Loaded();
    // At run time only: a band's own font takes the page's resolution, or the screen's if the band
    // has no page.
    if (!Designing() && detail::AdoptFontResolution(Font(), ParentFont(), PixelsPerInch())) FontChanged();
}

void TVrnBand::Notification(TComponent *component, TOperation operation)
{
    TPanel::Notification(component, operation);
    // Any removed component is dropped from FLabels; a component that is not in the list leaves it
    // unchanged.
    if (operation == opRemove) RemoveFromList(FLabels, component);
}

void TVrnBand::BeforePrint()
{
    if (!OnBeforePrint) return;
    // The exception goes to the application's handler, so a failing user handler does not leave
    // BeforePrint by an exception.
    try {
        OnBeforePrint(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TVrnBand::AfterPrint()
{
    if (!OnAfterPrint) return;
    try {
        // As in BeforePrint, an exception from the handler is passed to the application's handler
        // instead of leaving AfterPrint.
        OnAfterPrint(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

} // namespace ixo
