#pragma once
// TIxoPrintDestination: the viewer's print dialog. It edits the copies and
// collation of a printer set-up it is given (not owned) and hands back the
// page range chosen; StartPage and EndPage 0 and 0 mean all pages.
#include "framework/IxoCoreExport.h"
#include "framework/forms/Forms.h"
#include "output/IxoPSet.h"

namespace ixo {

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;
class TPrinterSetupDialog;
class TIxoPreview;
class TIxoPrinterSetup;

class IXO_CORE_EXPORT TIxoPrintDestination : public TForm {
    IXO_CLASS(TIxoPrintDestination, TForm)
public:
    explicit TIxoPrintDestination(TComponent *AOwner);

    // The viewer that opened the dialog (may be none) and the preview printed from.
    TComponentRef<TForm> Viewer;
    TComponentRef<TIxoPreview> Preview;
    // The set-up the dialog edits; the caller keeps it alive while the dialog runs.
    TIxoPrinterSetup *IxoPrinterSetup = nullptr;
    // The range chosen: 0 and 0 for all pages.
    int32_t StartPage = 0;
    int32_t EndPage = 0;

    TLabel *lbCopies = nullptr;
    TEdit *Copies = nullptr;
    TCheckBox *CollatedCopies = nullptr;
    TGroupBox *rangegroup = nullptr;
    TRadioButton *rangeAll = nullptr;
    TRadioButton *rangeCurrent = nullptr;
    TRadioButton *rangePages = nullptr;
    TLabel *lbFrom = nullptr;
    TLabel *lbTo = nullptr;
    TEdit *StartRange = nullptr;
    TEdit *EndRange = nullptr;
    TButton *btnPrint = nullptr;
    TButton *btnCancel = nullptr;
    TButton *printersetup = nullptr;
    TPrinterSetupDialog *Printsetup = nullptr;

    // Copies outside 1 .. MaxCopies are refused with a message.
    static constexpr int32_t MaxCopies = IxoMaxCopies;

    void FormShow(TObject *Sender);
    // The three range buttons' OnClick.
    void RangeClick(TObject *Sender);
    void PrinterSetupClick(TObject *Sender);
    // Checks the entries, writes copies and collation into the set-up and the
    // printer, and closes with mrOk. A number that is not an integer raises
    // EConvertError; copies out of range or a From above To are told to the
    // user. Either way the dialog stays open and nothing is changed.
    void btnPrintClick(TObject *Sender);

private:
    void LoadTexts();
};

// A control of a dialog built in code: named, placed and put on its parent.
template <class C>
C *IxoPlaceControl(TComponent *owner, TWinControl *parent, const char *name, int32_t l, int32_t t, int32_t w, int32_t h)
{
    auto *c = new C(owner);
    c->SetName(QString::fromLatin1(name));
    c->SetBounds(l, t, w, h);
    c->SetParent(parent);
    return c;
}

// Takes a stay-on-top form, and its owner window when it has one, out of
// the topmost band for as long as it lives, so that a dialog it opens (the
// printer set-up) is not hidden behind them; puts them back after. Forms of
// another style are left alone.
class IXO_CORE_EXPORT TIxoTopmostStepOut {
public:
    TIxoTopmostStepOut(TForm *owner, TForm *dialog);
    ~TIxoTopmostStepOut();
    TIxoTopmostStepOut(const TIxoTopmostStepOut &) = delete;
    TIxoTopmostStepOut &operator=(const TIxoTopmostStepOut &) = delete;

private:
    TComponentRef<TForm> FOwner;
    TComponentRef<TForm> FDialog;
};

// The texts the print dialogs share, from the string table: the window's
// caption and those of the range choice, the buttons and the copies, each
// control found by its name among the dialog's components.
IXO_CORE_EXPORT void IxoLoadPrintDialogTexts(TForm &dialog);

// The checks a print dialog makes before it applies anything: copies from 1
// to IxoMaxCopies, and a range whose last page, when one is given (above 0),
// does not come before its first. A refused entry is told to the user and
// the answer is false.
IXO_CORE_EXPORT bool IxoPrintEntriesOk(int32_t copies, int32_t first, int32_t last);

} // namespace ixo
