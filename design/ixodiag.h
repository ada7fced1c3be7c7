#pragma once
// The diagnostic report: checks a group page under design for common set-up
// errors and prints its findings in three sections, severe problems
// (data-source and update-level errors), possible errors (blank labels) and
// suggestions (label settings that work against each other).
//
// An ordinary report of this library, read complete from the form
// definition "ixodiag" (DesignForms.h) into TIxoDiagForm. The page's own
// walk ends at once; each section is a sub-data band whose data events
// move over a list of the examined page and whose record filter, published
// here by name, decides row by row whether a row prints. The examined page
// is only read.
#include "framework/designer/DesignIntf.h"
#include "framework/designer/IxoDesignExport.h"
#include "framework/forms/Forms.h"

namespace ixo {

class TMemoryStream;
class TVrnBand;
class TVrnDSGuide;
class TVrnLabel;
class TVrnPage;
class TVrnReport;
class TVrnVar;

class IXO_DESIGN_EXPORT TIxoDiagForm : public TForm {
    IXO_CLASS(TIxoDiagForm, TForm)
public:
    // Reads the report from its definition; raises EReadError when that fails.
    explicit TIxoDiagForm(TComponent *owner);
    static void Publish(TPublisher<TIxoDiagForm> &p);

    // The report held in the form.
    TVrnReport *VrnReport1() const;

    // The form designer, through which the names of assigned event handlers
    // are read; without one no event counts as filled in.
    IDesigner *PageDesigner = nullptr;

    // Examines `page` of `Rep` (the report's first page when null) and runs
    // the report; nothing runs for a report without pages.
    void DiagProc(TVrnReport *Rep, TVrnPage *page = nullptr);

    TVrnPage *RPage() const;
    bool MiscError() const { return FMiscError; }
    bool BlankLabError() const { return FBlankLabError; }

    // ---- the page ----
    void ReportPageDataStart(TObject *Sender);
    // ---- data-source errors: the page, then its sub-data bands ----
    void BlankDataStart(TObject *Sender);
    void BlankDataSkip(TObject *Sender);
    void BlankDataFilter(TObject *Sender, bool &Result);
    // ---- update-level errors: the page's data source, then its labels ----
    void UpdateDataStart(TObject *Sender);
    void UpdateDataSkip(TObject *Sender);
    void UpdateDataFilter(TObject *Sender, bool &Result);
    // ---- blank labels ----
    void BlankLabelsDataStart(TObject *Sender);
    void BlankLabelsDataSkip(TObject *Sender);
    void BlankLabelsDataFilter(TObject *Sender, bool &Result);
    void blanklabsumGetData(TVrnVar *Sender);
    // ---- suggestions ----
    void MiscDataStart(TObject *Sender);
    void MiscDataSkip(TObject *Sender);
    void MiscDataFilter(TObject *Sender, bool &Result);
    // The summaries' one-record walk.
    void SummaryDataStart(TObject *Sender);

private:
    TVrnVar *Var(const char *name) const;
    // The label at `index` of the examined page, or null.
    TVrnLabel *LabelAt(int index) const;
    int LabelCount() const;
    // Whether both data events of the page or sub-data band name a handler.
    bool EventsFilled(const TComponent *instance) const;
    QString UpdateFinding(TVrnLabel *label) const;
    QString BlankLabelFinding(TVrnLabel *label) const;
    void SetMiscSummary() const;

    int Spot = -1;
    TComponentRef<TVrnReport> FReport;
    TComponentRef<TVrnPage> FRPage;
    bool FMiscError = false;
    bool FBlankLabError = false;
    int m = 0;
    int bl = 0;
    TComponentRef<TVrnDSGuide> DSG;
};

// The suggestions for one label, in the order of the checks, as the stream
// the report shows: a UTF-16 little-endian byte-order mark and every text in
// UTF-16; empty when nothing was found.
IXO_DESIGN_EXPORT QByteArray IxoLabelHints(TVrnLabel *label);

// Makes the diagnostic form (owner the application) with `designer`,
// examines `page` of `report` and frees the form again, also when the run fails.
IXO_DESIGN_EXPORT void RunDiagnostic(TVrnReport *report, TVrnPage *page, IDesigner *designer);

} // namespace ixo
