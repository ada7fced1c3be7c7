#pragma once
// TVrnReportDestination: the dialog a run asks before it starts. The user
// picks printer or screen, the page range, copies and collation of the
// page set-up it is given, and may open the printer set-up dialog.
#include "framework/IxoCoreExport.h"
#include "framework/forms/Forms.h"

namespace ixo {

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPrinterSetupDialog;
class TRadioButton;
class TVrnPage;
class TVrnPageSetup;

class IXO_CORE_EXPORT TVrnReportDestination : public TForm {
    IXO_CLASS(TVrnReportDestination, TForm)
public:
    explicit TVrnReportDestination(TComponent *AOwner);

    // The set-up the dialog edits: not owned; set before the dialog is shown.
    TVrnPageSetup *PageSetup = nullptr;
    TPrinterSetupDialog *PrintDialog() const { return Printsetup; }

    TGroupBox *destgroup = nullptr;
    TRadioButton *goPrinter = nullptr;
    TRadioButton *goScreen = nullptr;
    TGroupBox *rangegroup = nullptr;
    TRadioButton *rangeAll = nullptr;
    TRadioButton *rangePages = nullptr;
    TLabel *lbFrom = nullptr;
    TLabel *lbTo = nullptr;
    TEdit *StartRange = nullptr;
    TEdit *EndRange = nullptr;
    TButton *btnPrint = nullptr;
    TButton *btnCancel = nullptr;
    TButton *printersetup = nullptr;
    TLabel *lbCopies = nullptr;
    TEdit *Copies = nullptr;
    TCheckBox *CollatedCopies = nullptr;
    TPrinterSetupDialog *Printsetup = nullptr;

    // Shows the set-up's destination, range, copies and collation, and puts
    // the set-up on the printer when there is one.
    void FormShow(TObject *Sender);
    // Checks every entry, then writes them into the set-up and closes with
    // mrOk. A number that is not an integer raises EConvertError; copies
    // outside 1 to 9999, a negative page or an end before the start are
    // told to the user. Either way the dialog stays open and the set-up is
    // as it was.
    void btnPrintClick(TObject *Sender);
    void printersetupClick(TObject *Sender);
    void rangeAllClick(TObject *Sender);
    void rangePagesClick(TObject *Sender);

private:
    // The page whose set-up is shown, watched while the dialog is open: its
    // set-up goes with it.
    TComponentRef<TComponent> FSetupPage;
    bool FSetupOfPage = false;
    // PageSetup, or null once its page is gone.
    TVrnPageSetup *LiveSetup() const;
};

// Asks for the destination of a run of the page: the dialog on the page's
// set-up, modal, owned by the application while it is open. True on Print.
IXO_CORE_EXPORT bool VrnAskDestination(TVrnPage *page);

} // namespace ixo
