// A band while it is designed: its strip kept in step, its design view, the
// mouse and drags handed to the report's design object, the page laid out
// again after it moved or changed size, and the retyping of its text labels
// copied to the clipboard.
#include "framework/forms/Clipbrd.h"
#include "framework/graphics/Canvas.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoOut.h"
#include "output/IxoUtil.h"
#include "report/VrnBand.h"
#include "report/VrnBandHead.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"

namespace ixo {

TVrnRptDsgn *TVrnBand::DesignObject() const
{
    if (!Designing()) return nullptr;
    TVrnReport *report = Report();
    return report ? report->RepDesign() : nullptr;
}

void TVrnBand::SyncHeadCheck(TCheckBox *(TVrnBandHead::*box)() const, bool value)
{
    if (!Designing() || HasState(csLoading | csReading)) return;
    TVrnPage *page = FPage.Get();
    TVrnBandHead *head = page ? page->BandHeadOf(this) : nullptr;
    if (!head) return;
    // The box's click runs the page's flip handler, which finds the band
    // matching already and changes nothing.
    TCheckBox *check = (head->*box)();
    if (check->Checked() != value) check->SetChecked(value);
}

// ---- the mouse and drags ----------------------------------------------------------------

void TVrnBand::MouseMovement(TMessage &message)
{
    message.Result = 0;
    if (TVrnRptDsgn *design = DesignObject()) {
        const TPoint p = LParamToPoint(message.LParam);
        design->RulerXY(p.X, Top() + p.Y);
    }
}

void TVrnBand::DragOver(TObject *source, int32_t x, int32_t y, TDragState state, bool &accept)
{
    if (Designing())
        BandDragOver(this, source, x, y, state, accept);
    else
        TPanel::DragOver(source, x, y, state, accept);
}

void TVrnBand::DragDrop(TObject *source, int32_t x, int32_t y)
{
    if (Designing())
        BandDragDrop(this, source, x, y);
    else
        TPanel::DragDrop(source, x, y);
}

void TVrnBand::BandDragOver(TObject *, TObject *Source, int32_t X, int32_t Y, TDragState, bool &Accept)
{
    Accept = false;
    TVrnRptDsgn *design = DesignObject();
    if (!design || !design->VrnDropOK(Source)) return;
    Accept = true;
    design->RulerXY(X, Top() + Y);
}

void TVrnBand::BandDragDrop(TObject *Sender, TObject *Source, int32_t X, int32_t Y)
{
    if (TVrnRptDsgn *design = DesignObject()) design->VrnDroplabels(Source, Sender, X, Y);
}

// ---- moved and resized ------------------------------------------------------------------------

void TVrnBand::WMSize(TMessage &message)
{
    // The framework's handling resizes the band's vertical dividers too (Resize).
    TPanel::DefaultHandler(message);
    TVrnPage *page = FPage.Get();
    if (!page || !Parent()) return;
    page->ArrangeBands();
    // Run-time bands keep their page where it is.
    if (Designing())
        if (TVrnReport *report = Report()) report->PositionButtons();
}

void TVrnBand::WMMove(TMessage &message)
{
    TPanel::DefaultHandler(message);
    if (!Designing() || !Parent()) return;
    if (TVrnReport *report = Report()) report->PositionButtons();
}

// ---- the design view ----------------------------------------------------------------------------

void TVrnBand::Paint()
{
    TPanel::Paint();
    TCanvas &cv = Canvas();
    HDC dc = cv.Handle();
    if (FShade != spNone) IxoShadeRect(dc, ClientRect(), FShade);
    if (TVrnPage *page = FPage.Get()) {
        const TVrnPageSetup *setup = page->PageSetup();
        const double inches = setup->UM()->ToIn(setup->PrintWidth(), setup->Units());
        const auto x = int32_t(Round(inches * PixelsPerInch()));
        cv.Pen().SetColor(clBlack);
        cv.Pen().SetWidth(1);
        cv.Pen().SetStyle(psDot);
        cv.Pen().SetMode(pmCopy);
        cv.MoveTo(x, 0);
        cv.LineTo(x, ClientHeight());
    }
    TIxoCanvas border;
    border.SetHandle(dc);
    VrnDrawBorder(border, Rect(0, 0, Width(), Height()), FBorderType, true);
}

// ---- copied text labels -----------------------------------------------------------------------

void TVrnBand::ModifyLabel(TMessage &message)
{
    auto *label = dynamic_cast<TVrnTextLabel *>(VrnTakeLabelTicket(message.LParam));
    if (!label || label->Name().isEmpty()) return;
    // Only the label's own object line: "object XLabel1: ..." is not Label1's.
    const QString line = QStringLiteral("object ") + label->Name();
    const QString written = line + QStringLiteral(": TVrnTextLabel");
    QStringList lines;
    ReadClipboardText(lines);
    bool changed = false;
    for (QString &text : lines)
        if (text.trimmed() == written) {
            text = line + QStringLiteral(": TVrnvarlabel");
            changed = true;
        }
    if (changed) Clipboard().SetAsText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

} // namespace ixo
