/*
 * Builds the print-destination dialog in code, takes its captions from the string table and wires
 * the range buttons, the printer set-up button and Print. Each show reloads the captions, clears
 * the range fields and copies the copies and collation from IxoPrinterSetup. RangeClick enables
 * From and To only for the page choice and fills them from Preview. btnPrintClick reads every
 * entry and checks it with IxoPrintEntriesOk before anything is written, then sets StartPage and
 * EndPage and closes with mrOk. While the printer set-up runs, TIxoTopmostStepOut lowers the
 * stay-on-top dialog and its viewer.
 */
#include "output/IxoDest.h"

#include "framework/forms/Dialogs.h"
#include "framework/forms/StdCtrls.h"
#include "framework/rtl/StrTable.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoPrev.h"
#include "output/IxoSetup.h"

#include <QWidget>

namespace ixo {

namespace {

// An empty range field counts as 0.
int32_t RangeNumber(const TEdit *edit)
{
    const QString text = edit->Text();
    // Only an empty field counts as 0; any other text that is not an integer makes StrToInt raise.
    return StrToInt(text.isEmpty() ? QStringLiteral("0") : text);
}

// Takes a stay-on-top form out of the topmost band, or puts it back, without
// moving it. Forms of another style and forms without a window are left alone.
void SetTopmost(TForm *form, bool topmost)
{
    // Does nothing for a null form, a form that is not stay-on-top, or one whose window does not
    // exist yet.
    if (!form || form->FormStyle() != fsStayOnTop || !form->HandleAllocated()) return;
    QWidget *w = form->Handle()->window();
    // A hidden window only gets the flag; showing it here would make it appear.
    if (w->testAttribute(Qt::WA_WState_Hidden) || !w->isVisible()) {
        w->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        return;
    }
    // Changing a window flag hides a shown window; show it again where it was.
    w->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    // The window is shown again without taking focus from the dialog, and the attribute is cleared
    // afterwards so that later shows activate the window as usual.
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->show();
    w->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

} // namespace

TIxoTopmostStepOut::TIxoTopmostStepOut(TForm *owner, TForm *dialog) : FOwner(owner), FDialog(dialog)
{
    SetTopmost(FOwner, false);
    SetTopmost(FDialog, false);
}

TIxoTopmostStepOut::~TIxoTopmostStepOut()
{
    SetTopmost(FOwner, true);
    SetTopmost(FDialog, true);
}

void IxoLoadPrintDialogTexts(TForm &dialog)
{
    static const struct {
        const char *Name;
        int Id;
    } texts[] = {
        {"rangegroup", 56422}, {"rangeAll", 56426},       {"rangePages", 56427}, {"lbFrom", 56428},
        {"lbTo", 56429},       {"btnPrint", 56430},       {"btnCancel", 56431},  {"printersetup", 56432},
        {"lbCopies", 56433},   {"CollatedCopies", 56420},
    };
    // A named control that is missing, or a component that is not a control, is skipped.
    // rangeCurrent has no entry in this table: LoadTexts sets its caption.
    dialog.SetCaption(LoadStr(56421));
    for (const auto &text : texts)
        if (auto *control = dynamic_cast<TControl *>(dialog.FindComponent(QString::fromLatin1(text.Name))))
            control->SetCaption(LoadStr(text.Id));
}

bool IxoPrintEntriesOk(int32_t copies, int32_t first, int32_t last)
{
    // Copies of 0, or above IxoMaxCopies, are refused.
    if (copies < 1 || copies > IxoMaxCopies) {
        UIService().ShowMessage(QStringLiteral("The number of copies must be between 1 and %1.").arg(IxoMaxCopies));
        return false;
    }
    // A last page of 0 or less means the end of the document, so only a real one can be passed.
    if (last > 0 && first > last) {
        UIService().ShowMessage(
            QStringLiteral("The first page of the range (%1) is after its last page (%2).").arg(first).arg(last));
        return false;
    }
    return true;
}

TIxoPrintDestination::TIxoPrintDestination(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("IxoPrintDestination"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(BorderIcon(biSystemMenu));
    // Because the form stays on top, PrinterSetupClick lowers it while the set-up dialog is open.
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 330, 200);

    lbCopies = IxoPlaceControl<TLabel>(this, this, "lbCopies", 12, 16, 40, 13);
    Copies = IxoPlaceControl<TEdit>(this, this, "Copies", 60, 12, 50, 21);
    Copies->SetText(QStringLiteral("1"));
    CollatedCopies = IxoPlaceControl<TCheckBox>(this, this, "CollatedCopies", 130, 14, 90, 17);

    rangegroup = IxoPlaceControl<TGroupBox>(this, this, "rangegroup", 12, 44, 200, 110);
    rangeAll = IxoPlaceControl<TRadioButton>(this, rangegroup, "rangeAll", 10, 18, 120, 17);
    rangeCurrent = IxoPlaceControl<TRadioButton>(this, rangegroup, "rangeCurrent", 10, 40, 120, 17);
    rangePages = IxoPlaceControl<TRadioButton>(this, rangegroup, "rangePages", 10, 62, 60, 17);
    lbFrom = IxoPlaceControl<TLabel>(this, rangegroup, "lbFrom", 10, 86, 30, 13);
    StartRange = IxoPlaceControl<TEdit>(this, rangegroup, "StartRange", 42, 82, 50, 21);
    lbTo = IxoPlaceControl<TLabel>(this, rangegroup, "lbTo", 100, 86, 20, 13);
    EndRange = IxoPlaceControl<TEdit>(this, rangegroup, "EndRange", 124, 82, 50, 21);
    // The form starts on all pages with From and To disabled, the same state RangeClick's else
    // branch gives.
    rangeAll->SetChecked(true);
    StartRange->SetEnabled(false);
    EndRange->SetEnabled(false);

    btnPrint = IxoPlaceControl<TButton>(this, this, "btnPrint", 226, 50, 90, 25);
    btnPrint->SetDefault(true);
    btnCancel = IxoPlaceControl<TButton>(this, this, "btnCancel", 226, 84, 90, 25);
    btnCancel->SetCancel(true);
    // Cancel closes through its ModalResult. Print has none: btnPrintClick sets the result itself.
    btnCancel->SetModalResult(mrCancel);
    printersetup = IxoPlaceControl<TButton>(this, this, "printersetup", 226, 118, 90, 25);

    Printsetup = new TPrinterSetupDialog(this);
    Printsetup->SetName(QStringLiteral("Printsetup"));

    LoadTexts();

    OnShow = [this](TObject *s) { FormShow(s); };
    rangeAll->OnClick = [this](TObject *s) { RangeClick(s); };
    rangeCurrent->OnClick = [this](TObject *s) { RangeClick(s); };
    rangePages->OnClick = [this](TObject *s) { RangeClick(s); };
    printersetup->OnClick = [this](TObject *s) { PrinterSetupClick(s); };
    btnPrint->OnClick = [this](TObject *s) { btnPrintClick(s); };
}

void TIxoPrintDestination::LoadTexts()
{
    IxoLoadPrintDialogTexts(*this);
    rangeCurrent->SetCaption(LoadStr(56440));
}

void TIxoPrintDestination::FormShow(TObject *)
{
    // Resetting StartPage and EndPage means a dialog that is cancelled still reports 0 and 0.
    LoadTexts();
    StartRange->Clear();
    EndRange->Clear();
    // Without a set-up, Copies keeps its previous text, which is "1" at first.
    if (IxoPrinterSetup) {
        Copies->SetText(IntToStr(IxoPrinterSetup->Copies()));
        CollatedCopies->SetChecked(IxoPrinterSetup->CollatedCopies());
    }
    StartPage = 0;
    EndPage = 0;
}

void TIxoPrintDestination::RangeClick(TObject *Sender)
{
    if (Sender == rangePages) {
        TIxoPreview *pv = Preview;
        // Without a preview the fields stay empty, and RangeNumber reads an empty field as 0. With
        // a preview of 12 pages they get "1" and "12".
        StartRange->SetText(pv ? QStringLiteral("1") : QString());
        EndRange->SetText(pv ? IntToStr(pv->PageCount()) : QString());
        StartRange->SetEnabled(true);
        EndRange->SetEnabled(true);
    } else {
        StartRange->Clear();
        EndRange->Clear();
        StartRange->SetEnabled(false);
        EndRange->SetEnabled(false);
    }
}

void TIxoPrintDestination::PrinterSetupClick(TObject *)
{
    // Viewer may be null; SetTopmost skips a null form.
    TIxoTopmostStepOut lowered(Viewer, this);
    Printsetup->Execute();
}

void TIxoPrintDestination::btnPrintClick(TObject *)
{
    // Everything is read and checked before the set-up or the printer is
    // touched, so a refused entry leaves both as they were.
    const int32_t copies = StrToInt(TrimRight(Copies->Text()));
    int32_t first = 0;
    int32_t last = 0;
    if (rangeCurrent->Checked()) {
        TIxoPreview *pv = Preview;
        // The current page gives a one-page range, for example 4 to 4. Without a preview both
        // values are 0, which means all pages.
        first = last = pv ? pv->Page() : 0;
    } else if (rangePages->Checked()) {
        first = RangeNumber(StartRange);
        last = RangeNumber(EndRange);
    }
    if (!IxoPrintEntriesOk(copies, first, last)) {
        // mrNone keeps the modal dialog open so the user can correct the entry.
        SetModalResult(mrNone);
        return;
    }
    if (IxoPrinterSetup) {
        // The set-up is refreshed with GetData before the two values change, and SetData writes it
        // back afterwards.
        IxoPrinterSetup->GetData();
        IxoPrinterSetup->SetCollatedCopies(CollatedCopies->Checked());
        IxoPrinterSetup->SetCopies(copies);
        IxoPrinterSetup->SetData();
    }
    // The range is stored only after every check has passed.
    StartPage = first;
    EndPage = last;
    SetModalResult(mrOk);
}

} // namespace ixo
