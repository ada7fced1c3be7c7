#pragma once
// The report component, the design hook through which the design-time
// package puts its buttons and rulers on a report, and the small routines of
// the report unit that pages, bands and the engine share.
#include "framework/db/DB.h"
#include "framework/forms/Buttons.h"
#include "framework/forms/Forms.h"
#include "report/VrnList.h"
#include "report/VrnPage.h"

#include <QStringList>
#include <functional>

namespace ixo {

class TVrnReport;

// The design hook: every operation does nothing here; the design-time package
// overrides them. A report made in the designer holds one in RepDesign; at
// run time RepDesign is null and no hook is called.
class TVrnRptDsgn : public TObject {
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
extern TVrnDesignCreate VrnDesignCreate;

enum TVrnVersion : uint8_t { vIXO1_0 };

using TVrnPromptPrintEvent = TEvent<void(TVrnPage *page, bool &result)>;
using TVrnReportPrintEvent = TEvent<void(TVrnReport *report)>;

// The buttons the design surface puts on a report.
class TVrnNoScaleBtn : public TSpeedButton {
    IXO_CLASS(TVrnNoScaleBtn, TSpeedButton)
public:
    explicit TVrnNoScaleBtn(TComponent *owner) : TSpeedButton(owner) {}
};

class TVrnReport : public TScrollBox {
    IXO_CLASS(TVrnReport, TScrollBox)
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
    // Not owned: the design-time package releases its design object.
    void SetRepDesign(TVrnRptDsgn *value) { FRepDesign = value; }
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

private:
    TVrnRptDsgn *FRepDesign = nullptr;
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
};

// ---- routines of the report unit ------------------------------------------------------------

// Fills `lines` with the clipboard's text, one entry per line.
void ReadClipboardText(QStringList &lines);
// Whether the data set's class or one of its ancestors is named TQuery (any letter case).
bool IsQueryDataSet(const TObject *dataSet);
// 0 for null, for anything that is not a data set, and for a closed query (which
// is not opened to count); else the data set's record count.
int DataSetRecordCount(TObject *dataSet);

} // namespace ixo
