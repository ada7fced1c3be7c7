#pragma once
// TFormPrintStatus: the modeless window of a pass of a report run. It shows
// what the pass is doing, the page it is at and how far it has come, and
// lets the user stop the run; it frees itself when the pass ends.
#include "framework/IxoCoreExport.h"
#include "framework/forms/Forms.h"
#include "report/VrnPage.h"

#include <memory>

class QTimer;

namespace ixo {

class TButton;
class TLabel;
class TPanel;
class TIxoMeter;
class TVrnReport;

class IXO_CORE_EXPORT TFormPrintStatus : public TForm {
    IXO_CLASS(TFormPrintStatus, TForm)
public:
    explicit TFormPrintStatus(TComponent *AOwner);
    // A window freed before its pass ended gives the page its handler back.
    ~TFormPrintStatus() override;

    // The report whose pass the window shows: not owned.
    TComponentRef<TVrnReport> Report;

    TPanel *Panel1 = nullptr;
    TLabel *lbWait = nullptr;
    TLabel *lbPage = nullptr;
    TPanel *pagenumber = nullptr;
    TButton *abortbutton = nullptr;
    TIxoMeter *LoadMeter = nullptr;

    // Makes UpdateStatus the page's OnUpdateStatus; the handler it had comes
    // back when the pass ends or the window goes.
    void Attach(TVrnPage *page);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    // What the pass does, its page and progress; at ssEnd the window closes.
    void UpdateStatus(TVrnPage *Page, TVrnStatus Stat);
    void abortbuttonClick(TObject *Sender);
    // Asks whether to abort the run. Yes: discard it (the report's
    // CancelPrintJob and the running page's AbortPrinting); No: stop and
    // keep what was made (AbortPrinting only); Cancel: go on.
    void AskAbort();
    // The pass's document is done: the window gives the page its handler
    // back and closes (and so frees itself).
    void Finish();
    // Closing by hand asks the abort question instead while the run goes.
    void FormClose(TObject *Sender, TCloseAction &Action);

private:
    // The page's number and progress, also between status reports.
    void ShowProgress(TVrnPage *Page);
    // Widens the texts (and the window) to what they need in the font
    // they are drawn in.
    void FitTexts();
    // Set when the pass has ended: the window may close now.
    bool Closing = false;
    TComponentRef<TVrnPage> FAttached;
    TVrnOnUpdateStatus FSavedOnUpdateStatus;
    bool FSaved = false;
    std::unique_ptr<QTimer> FProgressTimer;
    // The page's own OnUpdateStatus back, once.
    void Detach();
};

// The status window of a pass: made with the application as owner, tied to
// the report and the page, and shown.
IXO_CORE_EXPORT TFormPrintStatus *VrnOpenStatusWindow(TVrnReport *report, TVrnPage *page);

} // namespace ixo
