/*
 * The dialog that asks where and how a report runs: printer or screen, all pages or a range,
 * copies and collation, with access to the printer set-up dialog. FormShow fills the controls from
 * PageSetup, which must be assigned before the dialog is shown. btnPrintClick reads and checks
 * every entry, then writes them back to the set-up and closes with mrOk. The unit's start installs
 * VrnAskDestination as the run's destination window, and its stop removes it.
 */
#include "report/VrnDest.h"

#include "framework/forms/Dialogs.h"
#include "framework/forms/StdCtrls.h"
#include "framework/messages/Application.h"
#include "framework/rtl/StrTable.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoDest.h"
#include "report/PSetup.h"
#include "report/ReportUnitOrder.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnUtil.h"

#include <memory>

namespace ixo {

namespace {

// A range edit holding only blanks counts as 0 and shows it.
int32_t RangeNumber(TEdit *edit)
{
    if (VrnEmpty(edit->Text())) edit->SetText(QStringLiteral("0"));
    // Trailing blanks are trimmed off before the number is read.
    return StrToInt(VrnRightTrim(edit->Text()));
}

// What the user chose in the printer set-up dialog comes back into the
// set-up. A paper of the report's own size stays, as the run keeps it: a
// printer that does not know the size gives one of its own.
void CopyPrinterBack(TVrnPageSetup &setup)
{
    // A named paper size comes back whole with the printer's settings, so only a custom size needs
    // its measures kept.
    if (setup.Size() != psCustom) {
        setup.CopySettings();
        return;
    }
    // CopySettings replaces the measures with the printer's own, so they are saved first and
    // restored with psCustom. A custom paper of 200 by 100 therefore stays 200 by 100.
    const double height = setup.Height();
    const double width = setup.Width();
    setup.CopySettings();
    setup.SetSize(psCustom);
    setup.SetHeight(height);
    setup.SetWidth(width);
}

// Sets the alignment and caption and returns the label, so that a control can be placed, set up
// and stored in one expression.
TLabel *RightJustified(TLabel *label, const QString &caption)
{
    label->SetAlignment(taRightJustify);
    label->SetCaption(caption);
    return label;
}

} // namespace

// Controls sit at fixed pixel bounds. The dialog starts on screen output and all pages, with both
// range edits disabled until Pages is chosen.
TVrnReportDestination::TVrnReportDestination(TComponent *AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 366, 212);
    Font().SetName(QStringLiteral("Arial"));
    Font().SetHeight(-12);
    Font().SetColor(clBlack);
    SetCaption(QStringLiteral("Report Destination"));

    destgroup = IxoPlaceControl<TGroupBox>(this, this, "destgroup", 8, 3, 143, 76);
    destgroup->SetCaption(QStringLiteral("Destination"));
    goPrinter = IxoPlaceControl<TRadioButton>(this, destgroup, "goPrinter", 13, 21, 112, 20);
    goPrinter->SetCaption(QStringLiteral("P&rinter"));
    goScreen = IxoPlaceControl<TRadioButton>(this, destgroup, "goScreen", 13, 47, 112, 20);
    goScreen->SetCaption(QStringLiteral("S&creen"));
    goScreen->SetChecked(true);

    rangegroup = IxoPlaceControl<TGroupBox>(this, this, "rangegroup", 8, 92, 185, 101);
    rangegroup->SetCaption(QStringLiteral("Range"));
    rangeAll = IxoPlaceControl<TRadioButton>(this, rangegroup, "rangeAll", 13, 22, 80, 17);
    rangeAll->SetCaption(QStringLiteral("All"));
    rangeAll->SetChecked(true);
    rangePages = IxoPlaceControl<TRadioButton>(this, rangegroup, "rangePages", 13, 45, 78, 17);
    rangePages->SetCaption(QStringLiteral("Pages"));
    lbFrom =
        RightJustified(IxoPlaceControl<TLabel>(this, rangegroup, "lbFrom", 20, 70, 28, 15), QStringLiteral("From"));
    lbTo = RightJustified(IxoPlaceControl<TLabel>(this, rangegroup, "lbTo", 117, 70, 14, 15), QStringLiteral("To"));
    StartRange = IxoPlaceControl<TEdit>(this, rangegroup, "StartRange", 54, 68, 37, 23);
    StartRange->SetEnabled(false);
    EndRange = IxoPlaceControl<TEdit>(this, rangegroup, "EndRange", 136, 68, 37, 23);
    EndRange->SetEnabled(false);

    btnPrint = IxoPlaceControl<TButton>(this, this, "btnPrint", 238, 13, 115, 33);
    btnPrint->SetCaption(QStringLiteral("&Print"));
    btnPrint->SetDefault(true);
    btnCancel = IxoPlaceControl<TButton>(this, this, "btnCancel", 238, 58, 115, 32);
    btnCancel->SetCaption(QStringLiteral("&Cancel"));
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    printersetup = IxoPlaceControl<TButton>(this, this, "printersetup", 238, 102, 115, 33);
    printersetup->SetCaption(QStringLiteral("Printer &Setup"));
    lbCopies =
        RightJustified(IxoPlaceControl<TLabel>(this, this, "lbCopies", 241, 148, 40, 15), QStringLiteral("Copies"));
    Copies = IxoPlaceControl<TEdit>(this, this, "Copies", 288, 146, 37, 23);
    CollatedCopies = IxoPlaceControl<TCheckBox>(this, this, "CollatedCopies", 248, 176, 113, 17);
    CollatedCopies->SetCaption(QStringLiteral("Collate"));

    Printsetup = new TPrinterSetupDialog(this);
    Printsetup->SetName(QStringLiteral("Printsetup"));

    // The handlers are wired only after every control they touch exists.
    OnShow = [this](TObject *s) { FormShow(s); };
    rangeAll->OnClick = [this](TObject *s) { rangeAllClick(s); };
    rangePages->OnClick = [this](TObject *s) { rangePagesClick(s); };
    btnPrint->OnClick = [this](TObject *s) { btnPrintClick(s); };
    printersetup->OnClick = [this](TObject *s) { printersetupClick(s); };
}

void TVrnReportDestination::FormShow(TObject *)
{
    // At each show, captions from the string table replace the literal captions set in the
    // constructor.
    IxoLoadPrintDialogTexts(*this);
    goPrinter->SetCaption(LoadStr(56424));
    goScreen->SetCaption(LoadStr(56425));
    destgroup->SetCaption(LoadStr(56423));
    // With no set-up, the dialog keeps the defaults from its constructor.
    if (!PageSetup) return;
    FSetupPage = PageSetup->Page();
    // This records whether the set-up had a page at all, so that LiveSetup can tell a set-up
    // without a page from one whose page has since gone.
    FSetupOfPage = FSetupPage != nullptr;

    const bool printers = PageSetup->AnyPrinters();
    goPrinter->SetEnabled(printers);
    printersetup->SetEnabled(printers);
    // A file destination is offered as the screen: the dialog has no file choice.
    if (PageSetup->Destination() == destPrinter)
        goPrinter->SetChecked(true);
    else
        goScreen->SetChecked(true);

    StartRange->Clear();
    EndRange->Clear();
    // A bound of 0 or less leaves its edit empty; either bound above 0 selects Pages.
    if (PageSetup->RangeStart() > 0) StartRange->SetText(IntToStr(PageSetup->RangeStart()));
    if (PageSetup->RangeEnd() > 0) EndRange->SetText(IntToStr(PageSetup->RangeEnd()));
    if (PageSetup->RangeStart() > 0 || PageSetup->RangeEnd() > 0) rangePages->SetChecked(true);

    Copies->SetText(IntToStr(PageSetup->Copies()));
    CollatedCopies->SetChecked(PageSetup->CollatedCopies());
    // Printer settings are loaded only when a printer exists.
    if (printers) PageSetup->LoadSettings();
}

// Answers PageSetup, or null when the set-up had a page and FSetupPage is now null.
TVrnPageSetup *TVrnReportDestination::LiveSetup() const
{
    return FSetupOfPage && !FSetupPage ? nullptr : PageSetup;
}

void TVrnReportDestination::btnPrintClick(TObject *)
{
    if (!PageSetup) return;
    if (!LiveSetup()) {
        // The page went while the dialog was open: there is nothing to print.
        PageSetup = nullptr;
        SetModalResult(mrCancel);
        return;
    }
    // Everything is read and checked before the set-up changes, so that a
    // refused entry leaves it as it was.
    int32_t first = 0;
    int32_t last = 0;
    // With All checked, the range stays 0 to 0.
    if (!rangeAll->Checked()) {
        first = RangeNumber(StartRange);
        last = RangeNumber(EndRange);
    }
    const int32_t copies = StrToInt(Copies->Text());
    if (first < 0 || last < 0) {
        UIService().ShowMessage(QStringLiteral("The pages of the range cannot be negative."));
        return;
    }
    // When IxoPrintEntriesOk refuses the entries, the dialog stays open and the set-up is left
    // untouched.
    if (!IxoPrintEntriesOk(copies, first, last)) return;

    const bool printers = PageSetup->AnyPrinters();
    PageSetup->SetDestination(goPrinter->Checked() ? destPrinter : destScreen);
    PageSetup->SetRangeStart(first);
    PageSetup->SetRangeEnd(last);
    if (printers) CopyPrinterBack(*PageSetup);
    // Copies and collation are written after CopyPrinterBack, so the dialog's entries stand over
    // whatever the copied printer settings hold.
    PageSetup->SetCopies(copies);
    PageSetup->SetCollatedCopies(CollatedCopies->Checked());
    if (printers) PageSetup->LoadSettings();
    SetModalResult(mrOk);
}

void TVrnReportDestination::printersetupClick(TObject *)
{
    // The form stays on top; the guard lives until Execute has returned, spanning the whole
    // printer dialog.
    TIxoTopmostStepOut lowered(nullptr, this);
    Printsetup->Execute();
}

void TVrnReportDestination::rangeAllClick(TObject *)
{
    // Clearing the edits here means a later Pages click starts them again at 1 and 0.
    StartRange->Clear();
    EndRange->Clear();
    StartRange->SetEnabled(false);
    EndRange->SetEnabled(false);
}

void TVrnReportDestination::rangePagesClick(TObject *)
{
    StartRange->SetEnabled(true);
    EndRange->SetEnabled(true);
    // Only empty edits are filled, so a range typed earlier is kept.
    if (StartRange->Text().isEmpty()) StartRange->SetText(QStringLiteral("1"));
    if (EndRange->Text().isEmpty()) EndRange->SetText(QStringLiteral("0"));
}

bool VrnAskDestination(TVrnPage *page)
{
    if (!page) return false;
    // The unique_ptr frees the dialog on return. The answer is false with no page, or for any
    // result but mrOk, including a cancel after the page went away.
    std::unique_ptr<TVrnReportDestination> dialog(CreateForm<TVrnReportDestination>(Application));
    dialog->PageSetup = page->PageSetup();
    return dialog->ShowModal() == mrOk;
}

namespace {
void StartDestinationUnit()
{
    // Once installed, each run that asks for a destination window opens this dialog.
    VrnRunWindows.Destination = VrnAskDestination;
}
void StopDestinationUnit()
{
    // Cleared on stop, so that nothing calls into the unit after it has stopped.
    VrnRunWindows.Destination = nullptr;
}
} // namespace

// The unit is registered in the uoRunWindows order with its start and stop functions.
IXO_UNIT(uoRunWindows, "VrnDest", StartDestinationUnit, StopDestinationUnit);

} // namespace ixo
