#pragma once
// The overview report: a printable description of one group page under
// design. Page 1 carries the page set-up and a drawn tree of the page's
// bands; then every band gets a row with its properties and its group, and
// every label on it a row with the properties of its class.
//
// It is an ordinary report of this library, read complete from the form
// definition "IxoOView" (DesignForms.h) into TIxoOverview; the form feeds
// its rows through the data events of the report's page and sub-data
// bands, which the definition binds to the handlers published here by
// name, and runs it through the normal Run. Whatever a handler raises goes
// where the engine sends the exceptions of user events.
#include "framework/designer/IxoDesignExport.h"
#include "framework/forms/Forms.h"

namespace ixo {

class TIxoCanvas;
class TVrnBand;
class TVrnGroup;
class TVrnLabel;
class TVrnPage;
class TVrnReport;
class TVrnVar;

class IXO_DESIGN_EXPORT TIxoOverview : public TForm {
    IXO_CLASS(TIxoOverview, TForm)
public:
    // Reads the report from its definition; raises EReadError when that fails.
    explicit TIxoOverview(TComponent *owner);
    static void Publish(TPublisher<TIxoOverview> &p);

    // The report held in the form.
    TVrnReport *VrnReport1() const;

    // The documented report and group page, set by the caller; everything
    // printed comes from the page.
    TComponentRef<TVrnReport> Report;
    TComponentRef<TVrnPage> GP;

    // ---- the page's walk: one record per band of GP ----
    void ReportPageDataStart(TObject *Sender);
    void ReportPageDataSkip(TObject *Sender);
    void ReportPageAfterDataSkip(TVrnPage *Sender);
    // ---- the label rows of the current band ----
    void LabelsDataStart(TObject *Sender);
    void LabelsDataSkip(TObject *Sender);
    void LabelsAfterDataSkip(TVrnBand *Sender);
    // Label rows alternate white and silver; each band's rows start white.
    void LabelsAfterPrint(TVrnBand *Sender);
    void DetailAfterPrint(TVrnBand *Sender);
    // ---- the band tree ----
    void BandListDataStart(TObject *Sender);
    void BandListDataSkip(TObject *Sender);
    void DrawBandTree(TVrnLabel *Sender, TIxoCanvas *Canvas, const TRect &Rect);
    // ---- print conditions ----
    void FirstPageOnly(TVrnBand *Sender, bool &Result);
    void GroupsPrintWhen(TVrnBand *Sender, bool &Result);
    void SubDataPrintWhen(TVrnLabel *Sender, bool &Result);
    void ContinuedPrintWhen(TVrnLabel *Sender, bool &Result);

private:
    // The report's variable of that name; raises when the definition has none.
    TVrnVar *Var(const char *name) const;
    void SetText(const char *name, const QString &value) const;
    void SetNumber(const char *name, int32_t value) const;
    void SetFloat(const char *name, double value) const;
    void SetFlag(const char *name, bool value) const;
    void SetPageSetupValues() const;
    // The band at `index` of GP's bands, or null.
    TVrnBand *BandAt(int index) const;
    TVrnBand *LabelsBand() const;

    int BandCount = 0;
    int BandSpot = 0;
    TComponentRef<TVrnBand> Band;
    TComponentRef<TVrnLabel> BandLabel;
    int LabelCount = 0;
    int LabelSpot = 0;
    TComponentRef<TVrnGroup> ReportGroup;
    int Spot = 0;
};

// Draws band `index` of `page`'s bands as one row of an outline into `rect`:
// indented by its depth, coloured by its kind, with the connector to its
// family and the continuation lines of the families it lies inside.
IXO_DESIGN_EXPORT void IxoDrawBandTreeRow(TIxoCanvas &canvas, const TRect &rect, TVrnPage *page, int index);

// Makes the overview form (owner the application), documents `page` of
// `report` and frees the form again, also when the run fails.
IXO_DESIGN_EXPORT void RunOverview(TVrnReport *report, TVrnPage *page);

} // namespace ixo
