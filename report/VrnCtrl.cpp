// The label base: construction, properties, its place on a band, positions
// inside the label, the print-when test and the events, loading and sizing.
#include "report/VrnCtrl.h"

#include "framework/classes/Filer.h"
#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Screen.h"
#include "framework/messages/Application.h"
#include "framework/rtl/SysUtils.h"
#include "report/ReportUnitOrder.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnParents.h"
#include "report/VrnRep.h"
#include "report/VrnRtf.h"

#include <cstdlib>
#include <unordered_map>

namespace ixo {

// ---- tickets of labels written in the designer ------------------------------------------

namespace {
// Next only grows, so no ticket is issued twice; Pending holds each ticket not yet taken back,
// keyed to a reference that reads null once its label is freed.
struct TLabelTickets {
    intptr_t Next = 1;
    std::unordered_map<intptr_t, TComponentRef<TVrnLabel>> Pending;
};

TLabelTickets &Tickets()
{
    // A function-local static, built on first use, shared by every label and band.
    static TLabelTickets tickets;
    return tickets;
}
} // namespace

intptr_t VrnLabelTicket(TVrnLabel *Label)
{
    TLabelTickets &t = Tickets();
    // Tickets whose message was dropped (their label went first) go here, so
    // the table holds no more than the labels still waiting.
    std::erase_if(t.Pending, [](const auto &entry) { return !entry.second; });
    // Post-increment, so the first ticket issued is 1.
    const intptr_t ticket = t.Next++;
    t.Pending.emplace(ticket, TComponentRef<TVrnLabel>(Label));
    return ticket;
}

TVrnLabel *VrnTakeLabelTicket(intptr_t Ticket)
{
    TLabelTickets &t = Tickets();
    // An unknown ticket, or one already taken, finds nothing and answers null.
    auto it = t.Pending.find(Ticket);
    if (it == t.Pending.end()) return nullptr;
    // The entry is erased even when the reference reads null, so each ticket is taken at most
    // once.
    TVrnLabel *label = it->second.Get();
    t.Pending.erase(it);
    return label;
}

int32_t VrnPixelsToTwips(int32_t Pixels, int32_t PixelsPerInch)
{
    // A resolution of zero or less answers 0 instead of dividing by it.
    if (PixelsPerInch <= 0) return 0;
    // Exact: a floating quotient could land beside a half and round the wrong way.
    const int64_t num = int64_t(Pixels) * 1440;
    int64_t q = num / PixelsPerInch;
    const int64_t r = num % PixelsPerInch;
    const int64_t twice = 2 * (r < 0 ? -r : r);
    // More than half a unit rounds away from zero and exactly half rounds to the even quotient; in
    // the example, twice 192 equals 192 and q 37 is odd, so the result is 38.
    if (twice > PixelsPerInch || (twice == PixelsPerInch && (q % 2) != 0)) q += num < 0 ? -1 : 1;
    return int32_t(q);
}

// ---- TVrnLabel ------------------------------------------------------------------------------

TVrnLabel::TVrnLabel(TComponent *owner)
    : TGraphicControl(owner), FBrush(std::make_unique<TBrush>()), FBrushSet(std::make_unique<TBrush>()),
      FPen(std::make_unique<TPen>()), FPenSet(std::make_unique<TPen>()), FBorderPen(std::make_unique<TPen>())
{
    // A label forgets only its own variable or level, each asked about.
    ListenOnlyToWatched();
    // A new label takes its parent's colour until a colour of its own is set.
    SetParentColor(true);
    SetBounds(Left(), Top(), 65, 17);
    // One handler repaints on any change to the brush, pen or border pen; the working FBrushSet
    // and FPenSet get none.
    auto changed = [this](TObject *sender) { LabelChanged(sender); };
    FBrush->OnChange = changed;
    FPen->OnChange = changed;
    FBorderPen->OnChange = changed;
}

TVrnLabel::~TVrnLabel()
{
    // Only a band keeps lists of its labels, so any other parent needs no clean-up.
    if (auto *band = dynamic_cast<TVrnBand *>(Parent())) band->RemoveLabel(this);
}

void TVrnLabel::Publish(TPublisher<TVrnLabel> &p)
{
    p.Message(CM_DESIGNHITTEST, &TVrnLabel::CMDesignHitTest);
    p.Prop("LabelPrintWhen", &TVrnLabel::LabelPrintWhen);
    p.Prop("OnBeforePrint", &TVrnLabel::OnBeforePrint);
    p.Prop("OnAfterPrint", &TVrnLabel::OnAfterPrint);
    p.Prop("Row", &TVrnLabel::Row, &TVrnLabel::SetRow).Default(0);
    p.Prop("RtfPrint", &TVrnLabel::RtfPrint, &TVrnLabel::SetRtfPrint).Default(true);
}

void TVrnLabel::SetParent(TWinControl *parent)
{
    // Keeps the band from removing and reinserting a label that stays where it is.
    if (parent == Parent()) return;
    auto *band = dynamic_cast<TVrnBand *>(parent);
    // A null parent passes, so a label can leave its band without joining another.
    if (parent && !band) VrnRefuseParent(this, parent);
    // The old band drops the label and the new one takes it before the control's own parent
    // changes, so Parent() still names the old band here.
    if (auto *old = dynamic_cast<TVrnBand *>(Parent())) old->RemoveLabel(this);
    if (band) band->InsertLabel(this);
    TGraphicControl::SetParent(parent);
}

TVrnPage *TVrnLabel::Page() const
{
    // A band first: nearly every label sits on one, and a cast that fails
    // costs a walk over the class's ancestors, read once per label printed.
    if (auto *band = dynamic_cast<TVrnBand *>(Parent())) return band->Page();
    // Answers a page only when the parent is one itself; otherwise the cast yields null.
    return dynamic_cast<TVrnPage *>(Parent());
}

TVrnBand *TVrnLabel::Band() const
{
    return dynamic_cast<TVrnBand *>(Parent());
}

bool TVrnLabel::UsesVariable(const TVrnVar *) const
{
    return false;
}

// ---- appearance

void TVrnLabel::SetTransparent(bool value)
{
    if (value == FTransparent) return;
    FTransparent = value;
    Invalidate();
}

bool TVrnLabel::ClipRect() const
{
    // Only ctDefault falls through; it clips when the label's page has ClipLabels set, and never
    // without a page.
    switch (FClipType) {
    case ctClip:
        return true;
    case ctNoClip:
        return false;
    case ctDefault:
        break;
    }
    TVrnPage *page = Page();
    return page && page->ClipLabels();
}

void TVrnLabel::SetAlignVertical(TVrnVerticalAlign value)
{
    if (value == FVerticalAlign) return;
    FVerticalAlign = value;
    Invalidate();
}

void TVrnLabel::SetAlignHorizontal(TVrnHorizontalAlign value)
{
    if (value == FHorizontalAlign) return;
    FHorizontalAlign = value;
    Invalidate();
}

uint16_t TVrnLabel::AlignFlags() const
{
    // TA_LEFT and TA_TOP are zero, so laLeft adds no flag. laMiddle maps to the baseline, and
    // laCenterVert keeps TA_TOP because GetYSpot already places the text's top.
    uint32_t flags = TA_TOP;
    if (FVerticalAlign == laMiddle) flags = TA_BASELINE;
    if (FVerticalAlign == laBottom) flags = TA_BOTTOM;
    if (FHorizontalAlign == laCenter) flags |= TA_CENTER;
    if (FHorizontalAlign == laRight) flags |= TA_RIGHT;
    return uint16_t(flags);
}

void TVrnLabel::SetBorderType(TVrnBorderType value)
{
    if (value == FBorderType) return;
    FBorderType = value;
    Invalidate();
}

void TVrnLabel::SetBrush(const TBrush &value)
{
    FBrush->Assign(&value);
}

void TVrnLabel::SetPen(const TPen &value)
{
    FPen->Assign(&value);
}

void TVrnLabel::SetWrapText(bool value)
{
    if (value == FWrapText) return;
    FWrapText = value;
    // Not while streaming, so a loaded report keeps the Stretch value it stored.
    if (value && !HasState(csLoading | csReading)) FStretch = true;
    Invalidate();
}

void TVrnLabel::SetStretch(bool value)
{
    if (value == FStretch) return;
    FStretch = value;
    Invalidate();
}

void TVrnLabel::SetRotateFont(TVrnRotateFont value)
{
    // Values over 360 are clamped before the comparison, so setting 400 on a label at 360 does
    // nothing.
    if (value > 360) value = 360;
    if (value == FRotateFont) return;
    FRotateFont = value;
    Invalidate();
}

void TVrnLabel::SetShade(TIxoShadePercent value)
{
    if (value == FShade) return;
    FShade = value;
    // Removing the shade later leaves the label opaque; transparency is not restored.
    if (value != spNone) FTransparent = false;
    Invalidate();
}

void TVrnLabel::SetBorderMargin(int32_t value)
{
    if (value == FBorderMargin) return;
    FBorderMargin = value;
    // With AutoSize, AdjustBounds resizes the label, which repaints it; it does so only in the
    // designer.
    if (FAutoSize)
        AdjustBounds();
    else
        Invalidate();
}

void TVrnLabel::SetAutoSize(bool value)
{
    if (value == FAutoSize) return;
    FAutoSize = value;
    // AdjustBounds returns at once when AutoSize is off, so turning it off keeps the current size.
    AdjustBounds();
}

void TVrnLabel::LabelChanged(TObject *)
{
    Invalidate();
}

// ---- positions

// The spots are computed in 64 bits: a definition may place or size a
// label, or give it a margin or font, near either end of the 32-bit range.
int32_t TVrnLabel::GetXSpot(int32_t x) const
{
    switch (FHorizontalAlign) {
    case laCenter:
        // For example, x 10 and width 65 give 10 + 32 = 42; the integer halving drops the odd
        // pixel.
        return ClampCoord(int64_t(x) + Width() / 2);
    case laRight:
        // The margin is measured in from the right edge: x 10, width 65 and margin 2 give 73.
        return ClampCoord(int64_t(x) + Width() - FBorderMargin);
    case laLeft:
        break;
    }
    return ClampCoord(int64_t(x) + FBorderMargin);
}

int32_t TVrnLabel::GetYSpot(int32_t y) const
{
    switch (FVerticalAlign) {
    case laTop:
        return ClampCoord(int64_t(y) + FBorderMargin);
    case laMiddle:
        return ClampCoord(int64_t(y) + Height() / 2);
    case laCenterVert:
        // The text's top, with the line taken as 4/3 of the font's height.
        return ClampCoord(int64_t(y) + (Height() - (std::abs(int64_t(Font().Height())) * 4) / 3) / 2);
    case laBottom:
        break;
    }
    return ClampCoord(int64_t(y) + Height() - FBorderMargin);
}

int32_t TVrnLabel::XPos() const
{
    switch (FHorizontalAlign) {
    case laCenter:
        return ClampCoord(int64_t(Left()) + Width() / 2);
    case laRight:
        // The anchor sits one pixel inside the label's right edge, as the left case sits one
        // inside its left.
        return ClampCoord(int64_t(Left()) + Width() - 1);
    case laLeft:
        break;
    }
    return ClampCoord(int64_t(Left()) + 1);
}

int32_t TVrnLabel::YPos() const
{
    switch (FVerticalAlign) {
    case laTop:
        return ClampCoord(int64_t(Top()) + 1);
    case laMiddle:
    case laCenterVert:
        // Unlike GetYSpot, both middle alignments anchor at the label's vertical middle here.
        return ClampCoord(int64_t(Top()) + Height() / 2);
    case laBottom:
        break;
    }
    return ClampCoord(int64_t(Top()) + Height() - 1);
}

int32_t TVrnLabel::PixelsPerInch() const
{
    // Without a band, the screen's resolution is used, as in the designer's palette.
    if (TVrnBand *band = Band()) return band->PixelsPerInch();
    return Screen().PixelsPerInch();
}

// ---- print-when and events

bool TVrnLabel::PrintOk() const
{
    // A hidden or finished label never calls the predicate.
    if (!FIsVisible || FEndPrint) return false;
    if (!LabelPrintWhen) return true;
    // Starts false, so a predicate that never sets its result suppresses the label.
    bool result = false;
    try {
        // The event type takes a non-const label, hence the cast in a const method.
        LabelPrintWhen(const_cast<TVrnLabel *>(this), result);
    } catch (...) {
        return false; // a failing predicate suppresses the label, silently
    }
    return result;
}

namespace {
// A label event: an exception goes to the application's handler, and
// printing goes on.
void CallGuarded(const TVrnLabelPrintEvent &event, TVrnLabel *label)
{
    // An unassigned event does nothing.
    if (!event) return;
    try {
        event(label);
    } catch (...) {
        // The label is passed as the sender; the exception stops here, so the caller's print pass
        // continues.
        Application->HandleException(label);
    }
}
} // namespace

void TVrnLabel::BeforePrint()
{
    CallGuarded(OnBeforePrint, this);
}

void TVrnLabel::AfterPrint()
{
    CallGuarded(OnAfterPrint, this);
}

QString TVrnLabel::GetDataNow() const
{
    // By default the printed text is the display text, which is the caption.
    return GetDisplayText();
}

QString TVrnLabel::GetDisplayText() const
{
    return Caption();
}

// ---- loading and sizing

void TVrnLabel::Loaded()
{
    // Base loading runs first, so the streamed font and ParentFont are in place before they are
    // adapted below.
    TGraphicControl::Loaded();
    // A report designed at one resolution keeps its fonts' pixel heights at
    // the report's resolution wherever it runs.
    if (!Designing() && detail::AdoptFontResolution(Font(), ParentFont(), PixelsPerInch())) FontChanged();
}

void TVrnLabel::SetText(const QString &value)
{
    // An unchanged text neither resets the control nor resizes it.
    if (value == Text()) return;
    TGraphicControl::SetText(value);
    // This resizes only in the designer with AutoSize on; see AdjustBounds.
    AdjustBounds();
}

void TVrnLabel::FontChanged()
{
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TVrnLabel::AdjustBounds()
{
    // Skipped while streaming, without AutoSize and outside the designer, so printing never
    // resizes a label.
    if (HasState(csLoading | csReading) || !FAutoSize || !Designing()) return;
    TVrnPage *page = Page();
    // A label off any page, or on one that is printing, keeps its size.
    if (!page || page->Printing()) return;
    // Measured against a TNullDC, not against the screen's device context.
    TNullDC dc;
    TCanvas canvas(&dc);
    canvas.SetFont(Font());
    TEXTMETRICW tm{};
    // This must precede GetTextMetricsW, which otherwise reads whatever font the context holds.
    canvas.TextExtent(QString()); // selects the font
    dc.GetTextMetricsW(tm);
    const int32_t w = canvas.TextWidth(Caption());
    // The widest character adds slack to the width; e.g. a caption 40 wide with margin 2 and max
    // char width 10 gives 54, and tmHeight 16 gives 20.
    SetBounds(Left(), Top(), w + 2 * FBorderMargin + tm.tmMaxCharWidth, std::abs(tm.tmHeight) + 2 * FBorderMargin);
}

void TVrnLabel::DropStoredAutoSize(TFiler *filer)
{
    // Has a reader but no writer, and false for has-data, so the value is consumed on load and
    // never written back.
    filer->DefineProperty(
        QStringLiteral("AutoSize"), [](TReader &r) { r.ReadBoolean(); }, nullptr, false);
}

void TVrnLabel::CMDesignHitTest(TMessage &message)
{
    // The hit test always answers 0; the message serves only to track the mouse.
    message.Result = 0;
    TVrnPage *page = Page();
    TVrnReport *report = page ? page->Report() : nullptr;
    TVrnRptDsgn *design = report ? report->RepDesign() : nullptr;
    // Outside the report designer there are no rulers to move.
    if (!design) return;
    // Low and high words of LParam are the label-relative mouse position; the int16_t casts keep
    // negative values.
    const auto x = int16_t(message.LParam & 0xFFFF);
    const auto y = int16_t((message.LParam >> 16) & 0xFFFF);
    const int32_t bandTop = Band() ? Band()->Top() : 0;
    // The rulers get the spot in band terms: the label's offset plus, vertically, the band's own
    // top.
    design->RulerXY(Left() + x, bandTop + Top() + y);
}

void TVrnLabel::DragOver(TObject *source, int32_t x, int32_t y, TDragState state, bool &accept)
{
    // Coordinates are shifted by the label's Left and Top into the band's space; at run time the
    // control handles the drag itself.
    if (TVrnBand *band = Band(); band && Designing())
        band->DragOver(source, Left() + x, Top() + y, state, accept);
    else
        TGraphicControl::DragOver(source, x, y, state, accept);
}

void TVrnLabel::DragDrop(TObject *source, int32_t x, int32_t y)
{
    if (TVrnBand *band = Band(); band && Designing())
        band->DragDrop(source, Left() + x, Top() + y);
    else
        TGraphicControl::DragDrop(source, x, y);
}

// ---- the unit ---------------------------------------------------------------------------------

namespace {
void RegisterLabelClasses()
{
    // Registers every item kind in the class registry.
    RegisterClasses<TVrnvarlabel, TVrnTextLabel, TVrnCheckLabel, TVrnTotalvarLabel, TVrnLine, TVrnShape, TVrnImageLabel,
                    TVrnVerticalDivider, TVrnBarCodeLabel, TVrnCustomLabel>();
}
} // namespace

IXO_UNIT(uoLabels, "VrnCtrl", RegisterLabelClasses, nullptr);

} // namespace ixo
