#pragma once
// TIxoPrintDestination: the viewer's print dialog. It edits the copies and
// collation of a printer set-up it is given (not owned) and hands back the
// page range chosen; StartPage and EndPage 0 and 0 mean all pages.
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

class TIxoPrintDestination : public TForm {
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

} // namespace ixo
