/*
 * The report component: a scroll box that is never shown and holds the report's pages, keeping the
 * newest one as its current page. In the designer a design object, made through VrnDesignCreate,
 * places buttons and rulers, and minimizing shrinks the report to a fixed 82 by 44 while it
 * remembers its normal bounds (S fields) and minimized position (M fields). Those fields, the
 * resolution, the saved alignment and the version are stored through DefineProperties. Posted
 * messages put off work until the current one is over: the first page of a dropped report, an
 * AutoRun, and the check that refuses a copied report.
 */
#include "report/VrnRep.h"

#include "framework/classes/Filer.h"
#include "framework/forms/Clipbrd.h"
#include "framework/graphics/Screen.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoOut.h"
#include "report/VrnUtil.h"

namespace ixo {

// Empty unless set; the constructor calls it only while designing.
TVrnDesignCreate VrnDesignCreate;

namespace {
// A name's position is the TAlign value it reads as, so the order must follow the enumeration.
const char *const kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
const char *const kVersionName = "vIxo1_0";
// Posted by Loaded to a report with AutoRun; outside the designer's range.
constexpr uint32_t WM_VRN_AUTORUN = WM_USER + 0x100;
} // namespace

TVrnReport::TVrnReport(TComponent *owner) : TScrollBox(owner)
{
    // Goes through this class's SetBounds, which stores the bounds as the S fields; the lines
    // below then set the saved normal size to 800 by 400, while the report itself stays 400 by
    // 200.
    SetBounds(Left(), Top(), 400, 200);
    if (Designing()) {
        HorzScrollBar().SetVisible(false);
        VertScrollBar().SetVisible(false);
        if (VrnDesignCreate) VrnDesignCreate(this);
    }
    FMinimized = false;
    FPrompt = true;
    FAutoRun = false;
    FSuppressStatus = false;
    // At run time Loaded compares the stored resolution with the font's; in the designer Loaded
    // replaces it with the screen's.
    FPixelsPerInch = Screen().PixelsPerInch();
    FSTop = FSLeft = 0;
    FSWidth = 800;
    FSHeight = 400;
    FMTop = FMLeft = 0;
    FSAlign = alNone;
    SetVisible(false);
}

TVrnReport::~TVrnReport()
{
    // Stops PositionButtons and RemovePage from placing controls while the report is being torn
    // down.
    FDestroying = true;
    // The design object takes its buttons, label and rulers off the report
    // itself, so it goes while they are still here.
    FRepDesign = nullptr;
    FOwnedRepDesign.reset();
    // Freed while its run lets the message loop run: the run is abandoned
    // here, and Run, seeing the report gone, returns without touching it.
    if (FPrinting) AbortRunOnDestroy();
    Destroying();
    // The children are freed only after Destroying, which marks the teardown.
    detail::FreeChildControls(this);
}

void TVrnReport::Publish(TPublisher<TVrnReport> &p)
{
    // Color and Font are stored only when they are not taken from the parent.
    p.Prop("Color", &TControl::Color, &TControl::SetColor).Stored(&TVrnReport::IsColorStored).Type("TColor");
    p.Prop("Font", &TVrnReport::FontObject).Stored(&TVrnReport::IsFontStored);
    p.Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
    p.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    p.Prop("Minimized", &TVrnReport::Minimized, &TVrnReport::SetMinimized);
    p.Prop("Prompt", &TVrnReport::Prompt, &TVrnReport::SetPrompt);
    p.Prop("AutoRun", &TVrnReport::AutoRun, &TVrnReport::SetAutoRun);
    p.Prop("OnPromptPrint", &TVrnReport::OnPromptPrint);
    p.Prop("OnBeforePrint", &TVrnReport::OnBeforePrint);
    p.Prop("OnAfterPrint", &TVrnReport::OnAfterPrint);
    p.Prop("SuppressStatus", &TVrnReport::SuppressStatus, &TVrnReport::SetSuppressStatus);
    p.Message(WM_VRN_CREATEPAGE, &TVrnReport::VrnCreatePage);
    p.Message(WM_VRN_NOCOPYREPORT, &TVrnReport::NoCopyReport);
    p.Message(WM_VRN_AUTORUN, &TVrnReport::AutoRunMessage);
}

void TVrnReport::DefineProperties(TFiler *filer)
{
    TScrollBox::DefineProperties(filer);
    // Each of the seven integers is read into and written from its own member, captured by
    // reference.
    auto integer = [filer](const char *name, int32_t &field) {
        filer->DefineProperty(
            QString::fromLatin1(name), [&field](TReader &r) { field = int32_t(r.ReadInteger()); },
            [&field](TWriter &w) { w.WriteInteger(field); }, true);
    };
    integer("PixelsPerInch", FPixelsPerInch);
    integer("STop", FSTop);
    integer("SLeft", FSLeft);
    integer("SWidth", FSWidth);
    integer("SHeight", FSHeight);
    integer("MTop", FMTop);
    integer("MLeft", FMLeft);
    filer->DefineProperty(
        QStringLiteral("SAlign"),
        [this](TReader &r) {
            // An identifier that names none of the six alignments keeps the alignment.
            const QString ident = r.ReadIdent();
            // No break: at most one name matches, and an unknown identifier changes nothing.
            for (int i = 0; i < int(std::size(kAlignNames)); ++i)
                if (SameText(ident, QString::fromLatin1(kAlignNames[i]))) FSAlign = TAlign(i);
        },
        [this](TWriter &w) {
            const int i = int(FSAlign);
            // A value beyond the table is written as an empty identifier.
            w.WriteIdent(i < int(std::size(kAlignNames)) ? QString::fromLatin1(kAlignNames[i]) : QString());
        },
        true);
    filer->DefineProperty(
        QStringLiteral("Version"),
        [this](TReader &r) {
            // Any other identifier leaves FVersion as it stands.
            if (SameText(r.ReadIdent(), QString::fromLatin1(kVersionName))) FVersion = vIXO1_0;
        },
        [](TWriter &w) { w.WriteIdent(QString::fromLatin1(kVersionName)); }, true);
}

void TVrnReport::AdoptRepDesign(std::unique_ptr<TVrnRptDsgn> design)
{
    // The raw pointer is taken before the move empties `design`; assigning the owner frees the one
    // handed over before.
    FRepDesign = design.get();
    FOwnedRepDesign = std::move(design);
}

// ---- pages ----------------------------------------------------------------------------------

void TVrnReport::InsertPage(TVrnPage *page)
{
    // The inserted page becomes the current page, even when others are already listed.
    AddToList(FPages, page);
    // Its removal is all the report hears of its fellows.
    FreeNotification(page);
    page->SetReport(this);
    FPage = page;
}

void TVrnReport::RemovePage(TVrnPage *page)
{
    RemoveFromList(FPages, page);
    FPage = nullptr;
    // The design surface's rulers and buttons follow a page deleted in the designer.
    if (Designing() && !FDestroying && !IsDestroying()) PositionButtons();
}

void TVrnReport::ToolAddPage(TObject *)
{
    // Owned by the report's owner but parented to the report; if any step fails the page is freed
    // and the failure passes on, so no half-made page stays.
    auto *page = new TVrnGrouppage(Owner());
    try {
        page->SetParent(this);
        VrnAutoSetComponentName(page, QStringLiteral("ReportPage"), false);
        page->SetCaption(QStringLiteral(" "));
        // The page's order is the number of pages listed at this point.
        page->SetOrder(ListCount(FPages));
    } catch (...) {
        page->Free();
        throw;
    }
}

void TVrnReport::Notification(TComponent *component, TOperation operation)
{
    TScrollBox::Notification(component, operation);
    // A page that goes is half destroyed by now: matched by address only.
    if (operation == opRemove && component && FPages &&
        std::find(FPages->begin(), FPages->end(), static_cast<void *>(component)) != FPages->end())
        RemovePage(static_cast<TVrnPage *>(static_cast<void *>(component)));
}

void TVrnReport::VrnCreatePage(TMessage &)
{
    // Only when there is no current page, so a report that has one gets no second page.
    if (!Page()) ToolAddPage(this);
}

void TVrnReport::SetParent(TWinControl *parent)
{
    TScrollBox::SetParent(parent);
    // A report dropped in the designer gets its first page once the drop is over.
    if (parent && Designing()) PostMessage(this, WM_VRN_CREATEPAGE);
}

// ---- geometry and design display ---------------------------------------------------------------

void TVrnReport::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // While a definition is read the bounds are taken as they are: the S and M fields come from
    // the definition itself.
    if (HasState(csReading | csLoading)) {
        TScrollBox::SetBounds(left, top, width, height);
        return;
    }
    // Minimized, only the position is kept: a report dropped at 10,20 gets MLeft 10 and MTop 20,
    // and its size stays 82 by 44 whatever was asked.
    if (FMinimized) {
        TScrollBox::SetBounds(left, top, 82, 44);
        FMLeft = Left();
        FMTop = Top();
    } else {
        TScrollBox::SetBounds(left, top, width, height);
        FSLeft = Left();
        FSTop = Top();
        FSWidth = Width();
        FSHeight = Height();
    }
    PositionButtons();
}

void TVrnReport::SetMinimized(bool value)
{
    FMinimized = value;
    // While reading, only the flag is kept; no geometry changes.
    if (HasState(csReading | csLoading)) return;
    if (FRepDesign) FRepDesign->SetMinMax();
    if (value) {
        FSLeft = Left();
        FSTop = Top();
        FSWidth = Width();
        FSHeight = Height();
        // The alignment is saved and cleared, since an aligned control's bounds are set by its
        // parent and would override the small size.
        FSAlign = Align();
        SetAlign(alNone);
        TScrollBox::SetBounds(FMLeft, FMTop, 82, 44);
        HorzScrollBar().SetVisible(false);
        VertScrollBar().SetVisible(false);
        PositionButtons();
    } else {
        // The normal bounds go back before the alignment, which may then resize the report again.
        TScrollBox::SetBounds(FSLeft, FSTop, FSWidth, FSHeight);
        SetAlign(FSAlign);
        HorzScrollBar().SetVisible(false);
        VertScrollBar().SetVisible(false);
    }
    if (TVrnPage *page = Page()) page->DesignerModified();
    PositionButtons();
}

void TVrnReport::PositionButtons()
{
    if (FDestroying) return;
    // The current page is read only through a check: after a page removal it
    // is null and there is nothing to place.
    if (TVrnPage *page = Page()) page->SetBounds(page->Left(), page->Top(), page->Width(), page->Height());
    if (Designing()) {
        if (FRepDesign) FRepDesign->RepositionButtons();
        HorzScrollBar().SetVisible(false);
        VertScrollBar().SetVisible(false);
    }
}

void TVrnReport::Redraw()
{
    if (Designing()) Invalidate();
}

void TVrnReport::SetPixelsPerInch(int32_t value)
{
    // Same value: nothing is repainted.
    if (value == FPixelsPerInch) return;
    FPixelsPerInch = value;
    Invalidate();
    if (TVrnPage *page = Page()) page->Redraw();
    Redraw();
}

void TVrnReport::SetVisible(bool)
{
    // The argument is ignored.
    TScrollBox::SetVisible(false);
}

void TVrnReport::AbortReport()
{
    // Only while printing, and only the first page is told.
    if (FPrinting && FPages && !FPages->empty()) FPages->front()->SetAbortPrinting(true);
}

bool TVrnReport::OkDelete() const
{
    // In the designer deletion is allowed only while the report goes or when it has no parent.
    return !Designing() || FDestroying || IsDestroying() || !Parent();
}

void TVrnReport::Loaded()
{
    TScrollBox::Loaded();
    if (Designing()) {
        // In the designer the screen's resolution replaces the stored one.
        SetPixelsPerInch(Screen().PixelsPerInch());
        if (FRepDesign) FRepDesign->SetMinMax();
        Invalidate();
        return;
    }
    // FontChanged runs only when the font was adapted to the stored resolution.
    if (detail::AdoptFontResolution(Font(), ParentFont(), FPixelsPerInch)) FontChanged();
    // Not here: the reader is still at work on the rest of the definition,
    // and a run lets the message loop run.
    if (FAutoRun) PostMessage(this, WM_VRN_AUTORUN);
}

void TVrnReport::AutoRunMessage(TMessage &)
{
    Run();
}

void TVrnReport::NoCopyReport(TMessage &)
{
    QStringList lines;
    ReadClipboardText(lines);
    for (const QString &line : lines) {
        // "object VrnReport1: TVrnReport" matches; "object B: TVrnReportButton" also has ":
        // TVrnReport" and "object", so the third test excludes it.
        if (line.contains(QStringLiteral(": TVrnReport")) && line.contains(QStringLiteral("object")) &&
            !line.contains(QStringLiteral(": TVrnReportButton"))) {
            // Clearing the clipboard takes the copied report away before the refusal is raised.
            Clipboard().Clear();
            throw Exception(QStringLiteral("You cannot copy a report."));
        }
    }
}

// ---- routines -------------------------------------------------------------------------------

void ReadClipboardText(QStringList &lines)
{
    // Cleared first: an empty clipboard gives no lines.
    lines.clear();
    QString text = Clipboard().AsText();
    if (text.isEmpty()) return;
    // CRLF first, so it becomes one break: "a\r\nb\r" becomes "a\nb\n", splits to a, b and an
    // empty entry, and the trailing empty entry is dropped.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
}

bool IsQueryDataSet(const TObject *dataSet)
{
    return dataSet && dataSet->InheritsFrom(QStringLiteral("TQUERY"));
}

int DataSetRecordCount(TObject *dataSet)
{
    auto *ds = dynamic_cast<TDataSet *>(dataSet);
    if (!ds) return 0;
    // A closed query gives 0 rather than being opened; any other data set is asked for its count
    // whatever its state.
    if (IsQueryDataSet(ds) && !ds->Active()) return 0;
    return ds->RecordCount();
}

} // namespace ixo
