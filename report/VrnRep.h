#pragma once
// The report component, the design hook through which the design-time
// package puts its buttons and rulers on a report, and the small routines of
// the report unit that pages, bands and the engine share.
#include "framework/IxoCoreExport.h"
#include "framework/db/DB.h"
#include "framework/forms/Buttons.h"
#include "framework/forms/Forms.h"
#include "report/VrnList.h"
#include "report/VrnPage.h"

#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

namespace ixo {

class TIxoOutput;
class TVrnReport;

// The design hook: every operation does nothing here; the design-time package
// overrides them. A report made in the designer holds one in RepDesign; at
// run time RepDesign is null and no hook is called.
class IXO_CORE_EXPORT TVrnRptDsgn : public TObject {
public:
    virtual void RepositionButtons() {}
    virtual void SetMinMax() {}
    virtual void CreatePageManager() {}
    virtual void RedrawRuler() {}
    virtual void RulerXY(int32_t x, int32_t y) {}
    virtual void RulerUpdate() {}
    virtual void RulerInvalid() {}
    virtual bool VrnDropOK(TObject *src) { return false; }
    virtual void VrnDroplabels(TObject *src, TObject *sender, int32_t x, int32_t y) {}
};

// Set by the design-time package when it loads; a report created in the
// designer calls it, and it stores the design object in the report's
// RepDesign. Empty in an application.
using TVrnDesignCreate = std::function<void(TVrnReport *report)>;
IXO_CORE_EXPORT extern TVrnDesignCreate VrnDesignCreate;

enum TVrnVersion : uint8_t { vIXO1_0 };

using TVrnPromptPrintEvent = TEvent<void(TVrnPage *page, bool &result)>;
using TVrnReportPrintEvent = TEvent<void(TVrnReport *report)>;

// Process-wide replacements of the run's own windows, all empty after the
// report unit's start-up. CustomPreview replaces the viewer of a screen run
// whose page has no OnPreview; CustomPrompt the destination dialog of a
// report without OnPromptPrint (result starts false); CustomStatus the status
// window of a pass.
using TVrnOverrideEvent = std::function<void(TVrnPage *page)>;
using TVrnOverridePromptEvent = std::function<void(TVrnPage *page, bool &result)>;
IXO_CORE_EXPORT extern TVrnOverrideEvent CustomPreview;
IXO_CORE_EXPORT extern TVrnOverridePromptEvent CustomPrompt;
IXO_CORE_EXPORT extern TVrnOverrideEvent CustomStatus;

// The run's built-in windows, installed by the unit that holds them. Without
// them a prompt answers true (the page set-up's destination as it stands)
// and no status window opens.
struct IXO_CORE_EXPORT TVrnRunWindows {
    // Shows the destination dialog on the page's set-up, modally; true on OK.
    std::function<bool(TVrnPage *page)> Destination;
    // Makes the status window of a pass (owned by the application), ties it
    // to the report and the page's OnUpdateStatus, and shows it.
    std::function<TCustomForm *(TVrnReport *report, TVrnPage *page)> Status;
    // The pass's document is done (a modal preview is about to show it):
    // the status window closes instead of waiting behind the viewer.
    std::function<void(TCustomForm *window)> StatusDone;
};
IXO_CORE_EXPORT extern TVrnRunWindows VrnRunWindows;

// The buttons the design surface puts on a report.
class IXO_CORE_EXPORT TVrnNoScaleBtn : public TSpeedButton {
    IXO_CLASS(TVrnNoScaleBtn, TSpeedButton)
public:
    explicit TVrnNoScaleBtn(TComponent *owner) : TSpeedButton(owner) {}
};

class IXO_CORE_EXPORT TVrnReport : public TScrollBox {
    IXO_CLASS(TVrnReport, TScrollBox)
    // The page's document end hands the printer's message to the run.
    friend class TVrnPage;

public:
    explicit TVrnReport(TComponent *owner);
    // Never asks: its pages and everything on them go with it.
    ~TVrnReport() override;
    static void Publish(TPublisher<TVrnReport> &p);

    // ---- published ----
    bool Minimized() const { return FMinimized; }
    void SetMinimized(bool value);
    bool Prompt() const { return FPrompt; }
    void SetPrompt(bool value) { FPrompt = value; }
    bool AutoRun() const { return FAutoRun; }
    void SetAutoRun(bool value) { FAutoRun = value; }
    bool SuppressStatus() const { return FSuppressStatus; }
    void SetSuppressStatus(bool value) { FSuppressStatus = value; }
    TFont *FontObject() const { return &Font(); }
    bool IsColorStored() const { return !ParentColor(); }
    bool IsFontStored() const { return !ParentFont(); }
    TVrnPromptPrintEvent OnPromptPrint;
    TVrnReportPrintEvent OnBeforePrint;
    TVrnReportPrintEvent OnAfterPrint;

    // ---- public ----
    TVrnRptDsgn *RepDesign() const { return FRepDesign; }
    // Not owned: whoever sets a design object this way keeps it.
    void SetRepDesign(TVrnRptDsgn *value) { FRepDesign = value; }
    // Hands a design object over: it becomes RepDesign (one handed over
    // before is freed), and the report frees it first when the report goes,
    // while the controls it put on the report are still there.
    void AdoptRepDesign(std::unique_ptr<TVrnRptDsgn> design);
    // The pages in insertion order; null when the report has none.
    const TVrnList<TVrnPage> &Pages() const { return FPages; }
    // The page inserted last; null after any page was removed.
    TVrnPage *Page() const { return FPage.Get(); }
    void InsertPage(TVrnPage *page);
    void RemovePage(TVrnPage *page);
    // Creates a group page named ReportPage (ReportPage1, ...) owned by the report's owner.
    void ToolAddPage(TObject *sender);

    bool DesignPreview() const { return FDesignPreview; }
    void SetDesignPreview(bool value) { FDesignPreview = value; }
    bool CancelPrintJob() const { return FCancelPrintJob; }
    void SetCancelPrintJob(bool value) { FCancelPrintJob = value; }
    bool Printing() const { return FPrinting; }
    void SetPrinting(bool value) { FPrinting = value; }
    int32_t PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int32_t value);
    int32_t STop() const { return FSTop; }
    int32_t SLeft() const { return FSLeft; }
    int32_t SWidth() const { return FSWidth; }
    int32_t SHeight() const { return FSHeight; }
    int32_t MTop() const { return FMTop; }
    int32_t MLeft() const { return FMLeft; }
    TAlign SAlign() const { return FSAlign; }
    TVrnVersion Version() const { return FVersion; }
    const QString &ExceptionText() const { return FExceptionText; }

    // ---- the run ----
    // Runs the first page: one pass, or two with its TwoPass (the first
    // counts pages and outputs nothing), to the page set-up's destination or
    // as rich text. Returns at once while a run is going. A failure that
    // ends the run early, and a printer's message, are raised once the run
    // is over; a busy printer raises before anything starts.
    void Run();
    // Prepares the run; false when it does not start (already printing, no
    // page, a declined prompt, a failure).
    bool InitReport();
    // Starts the next pass.
    void Process();
    // One step: a record of the running pass, or the end of a pass.
    void ProcessReport();
    // Ends the run: the page set-up as it was, the page let go, the job
    // freed, Printing cleared, whatever fails on the way.
    void EndReport();
    // Asks for the destination: OnPromptPrint, CustomPrompt or the dialog.
    virtual bool PromptPrint(TVrnPage *page);
    // OnPromptPrint's answer; false when it raises.
    bool DoOnPromptPrint(TVrnPage *page);
    // OnBeforePrint and OnAfterPrint of a pass, guarded.
    virtual void BeforePrint();
    virtual void AfterPrint();
    // A status report of page pg: the message loop runs unless SuppressStatus.
    void UpdateStatus(int32_t pg);

    // True at run time, while the report goes, or without a parent.
    bool OkDelete() const;
    // While a pass runs, tells the first page to stop.
    void AbortReport();
    void PositionButtons();
    void Redraw();

    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    // The report is never shown: any change of visibility sets it back to hidden.
    void SetVisible(bool value) override;
    void SetParent(TWinControl *parent) override;
    void Loaded() override;
    void Notification(TComponent *component, TOperation operation) override;

protected:
    void DefineProperties(TFiler *filer) override;
    void VrnCreatePage(TMessage &message);
    void NoCopyReport(TMessage &message);
    // The run of AutoRun, started from the message loop once reading is over.
    void AutoRunMessage(TMessage &message);

private:
    TVrnRptDsgn *FRepDesign = nullptr;
    std::unique_ptr<TVrnRptDsgn> FOwnedRepDesign;
    TVrnList<TVrnPage> FPages;
    TComponentRef<TVrnPage> FPage;
    bool FPrompt = true;
    int32_t FPixelsPerInch = 96;
    bool FAutoRun = false;
    int32_t FSTop = 0, FSLeft = 0, FSWidth = 800, FSHeight = 400;
    int32_t FMTop = 0, FMLeft = 0;
    TAlign FSAlign = alNone;
    bool FMinimized = false;
    TVrnVersion FVersion = vIXO1_0;
    bool FCancelPrintJob = false;
    bool FDesignPreview = false;
    bool FSuppressStatus = false;
    bool FPrinting = false;
    QString FExceptionText;
    bool FDestroying = false;

    // ---- the run ----
    // The end of a pass: the engine's closing bands, the document to its
    // owner or thrown away, PageEnd and AfterPrint.
    void EndPass(TVrnPage *page);
    void OpenStatusWindow(TVrnPage *page);
    // The document of the pass is done: a status window of the run closes.
    void CloseStatusWindow();
    // Keeps the first failure of the run for Run to raise.
    void KeepFailure(std::exception_ptr failure);
    // A pass cancelled from the status window: the job's document and any
    // viewer showing it are thrown away; no file is written.
    void DiscardJob(TVrnPage *page);
    // A run that ends before its document: a document still being recorded
    // is completed without a file; a viewer keeps it.
    void StopJob();
    // A report freed during its run: the run is abandoned without output.
    void AbortRunOnDestroy() noexcept;
    TComponentRef<TVrnPage> FGroupPage;
    std::unique_ptr<TIxoOutput> FPrintTo;
    TComponentRef<TCustomForm> FStatusWin;
    std::unique_ptr<TVrnPageSetup> FSaveSetup;
    bool FSavePrompt = false;
    int32_t FPassCount = 0;
    int32_t FPass = 0;
    // Between the pass's PageStart and its PageEnd.
    bool FPassOpen = false;
    // The page's handlers as the application set them; back when the run ends.
    TVrnOnUpdateStatus FSaveOnUpdateStatus;
    TNotifyEvent FSaveOnUpdate;
    std::exception_ptr FRunFailure;
};

// ---- routines of the report unit ------------------------------------------------------------

// Fills `lines` with the clipboard's text, one entry per line.
IXO_CORE_EXPORT void ReadClipboardText(QStringList &lines);
// Whether the data set's class or one of its ancestors is named TQuery (any letter case).
IXO_CORE_EXPORT bool IsQueryDataSet(const TObject *dataSet);
// 0 for null, for anything that is not a data set, and for a closed query (which
// is not opened to count); else the data set's record count.
IXO_CORE_EXPORT int DataSetRecordCount(TObject *dataSet);

} // namespace ixo
