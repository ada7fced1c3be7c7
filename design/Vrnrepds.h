#pragma once
// The design surface of a report: what a report placed on, or loaded into,
// a designed form gets from the design package through VrnDesignCreate. Its
// design object puts twelve tool buttons, a version label and two rulers on
// the report, answers the design operations the report, its pages, bands
// and labels ask for, makes the page's band manager exist on demand, and is
// the drop target of fast label placement.
//
// The buttons, the label and the rulers have no owner: they are children of
// the report, are never written with the form, and take the mouse as at run
// time. The report owns its design object and frees it first when it goes;
// the design object then takes its controls off the report and frees them,
// and the fast-label window with them.
//
// Requests to the band manager (the page's PageManager window) are posted
// messages, in the order a handler posts them.
#include "framework/designer/IxoDesignExport.h"
#include "framework/forms/Controls.h"
#include "report/VrnRep.h"

#include <memory>

namespace ixo {

class TCustomForm;
class TIxoDropLabels;
class TLabel;
class TVrnRuler;
class TVrnRulerContainer;

class IXO_DESIGN_EXPORT TVrnReportDesign : public TVrnRptDsgn {
public:
    // Puts the buttons, the version label, the top ruler and the ruler
    // column on the report, at their first places; the two report buttons
    // are half an inch of the screen wide (plus 2).
    explicit TVrnReportDesign(TVrnReport *r);
    // Takes what it put on the report off again and frees it, with the
    // fast-label window; what is already gone is left.
    ~TVrnReportDesign() override;
    TVrnReportDesign(const TVrnReportDesign &) = delete;
    TVrnReportDesign &operator=(const TVrnReportDesign &) = delete;

    TVrnReport *Report() const { return FRep; }
    TVrnNoScaleBtn *MinMaxButton() const { return FMinMaxButton; }
    void SetMinMaxButton(TVrnNoScaleBtn *value) { FMinMaxButton = value; }
    TVrnNoScaleBtn *PageManButton() const { return FPageManButton; }
    void SetPageManButton(TVrnNoScaleBtn *value) { FPageManButton = value; }
    TVrnNoScaleBtn *AutoLabelButton() const { return FAutoLabelButton; }
    void SetAutoLabelButton(TVrnNoScaleBtn *value) { FAutoLabelButton = value; }
    TVrnNoScaleBtn *RunButton() const { return FRunButton; }
    void SetRunButton(TVrnNoScaleBtn *value) { FRunButton = value; }
    TVrnNoScaleBtn *SelectButton() const { return FSelectButton; }
    void SetSelectButton(TVrnNoScaleBtn *value) { FSelectButton = value; }
    TVrnNoScaleBtn *DataButton() const { return FDataButton; }
    void SetDataButton(TVrnNoScaleBtn *value) { FDataButton = value; }
    TVrnRuler *TopRuler() const;
    void SetTopRuler(TVrnRuler *value);
    TVrnRulerContainer *LeftRuler() const;
    void SetLeftRuler(TVrnRulerContainer *value);
    // The fast-label window, made by the first click of the Fast button.
    TIxoDropLabels *DropForm() const;

    // ---- the buttons' handlers ----
    // Every handler but MinMaxClick works on the report's current page and
    // does nothing when the report has none.
    // IxoAlignLabel on the page with the mode in the sender's Tag.
    void AlignClick(TObject *Sender);
    // Minimizes or restores the report.
    void MinMaxClick(TObject *Sender);
    // Shows the band manager (made first when needed), its lists refreshed.
    void PageManClick(TObject *Sender);
    // Shows the fast-label window (made on the first click), its choices refilled.
    void AutoLabelClick(TObject *Sender);
    // Has the band manager open the Data Control Center.
    void DataClick(TObject *Sender);
    // Has the band manager run the overview (Overview) or the diagnostic
    // report (Diagnostic).
    void ReportClick(TObject *Sender);
    // Runs the report: the left button previews without asking, the right
    // one asks for the destination; any other button does nothing.
    void RunButtonMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    // Has the band manager select the page in the form designer; any button.
    void SelectButtonMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

    // ---- the design operations ----
    // The rulers along the page (the top one following its scroll position),
    // the version label in the lower left corner (hidden while minimized),
    // and the six large buttons back in their row. Without a page the ruler
    // column is empty and the buttons that work on a page are disabled.
    void RepositionButtons() override;
    // The minimise button's caption: "Max" while minimized, else "Min".
    void SetMinMax() override;
    // A page without band manager gets one: a double click sent to the page
    // has the designer run the page's component editor, which makes it
    // hidden. Nothing without a page or when it has one.
    void CreatePageManager() override;
    // The rulers at the report's resolution and the page's units, repainted.
    void RedrawRuler() override;
    // The cross-hairs to (x, y): x along the top ruler, y down the column.
    void RulerXY(int32_t x, int32_t y) override;
    // The ruler column beside the page's bands again, and fast label
    // placement's caption bands refilled.
    void RulerUpdate() override;
    // Repaints both rulers.
    void RulerInvalid() override;
    // True only for a drag from the fast-label window's variable list.
    bool VrnDropOK(TObject *src) override;
    // Such a drop on a band (Sender) goes to the fast-label window.
    void VrnDroplabels(TObject *src, TObject *Sender, int32_t x, int32_t y) override;

private:
    // A tool button on the report: font Arial 7, the caption, the glyph (the
    // image resource of that name, when given), the hint shown.
    TVrnNoScaleBtn *MakeButton(const QString &caption, const char *glyph, const QString &hint, int32_t left,
                               int32_t top, int32_t width, int32_t height);
    // The top ruler and the ruler column at their first places (VrnRepdsRulers.cpp).
    void MakeRulers();
    // Step one of RepositionButtons: the rulers along the page.
    void PlaceRulers(TVrnPage *page);
    // The report's current page, or null.
    TVrnPage *Page() const;
    // Posts the message to the band manager of the page, when it has one.
    void PostToManager(TVrnPage *page, uint32_t msg, intptr_t wParam = 0);

    TComponentRef<TVrnNoScaleBtn> FLeftAlignButton;
    TComponentRef<TVrnNoScaleBtn> FCenterAlignButton;
    TComponentRef<TVrnNoScaleBtn> FRightAlignButton;
    TComponentRef<TVrnNoScaleBtn> FPageCenterButton;
    TComponentRef<TVrnNoScaleBtn> FMinMaxButton;
    TComponentRef<TVrnNoScaleBtn> FPageManButton;
    TComponentRef<TVrnNoScaleBtn> FAutoLabelButton;
    TComponentRef<TVrnNoScaleBtn> FRunButton;
    TComponentRef<TVrnNoScaleBtn> FSelectButton;
    TComponentRef<TVrnNoScaleBtn> FDataButton;
    TComponentRef<TVrnNoScaleBtn> FRep1Button;
    TComponentRef<TVrnNoScaleBtn> FRep2Button;
    TComponentRef<TControl> FTopRuler;
    TComponentRef<TControl> FLeftRuler;
    // Owned by the application; freed here.
    TComponentRef<TCustomForm> FDropForm;
    TComponentRef<TLabel> FVersionLabel;
    TVrnReport *FRep;
};

// Makes the design object of a report and hands it to the report
// (AdoptRepDesign): the factory the design package keeps in VrnDesignCreate
// while it is loaded.
IXO_DESIGN_EXPORT void VrnRepDesign(TVrnReport *report);

} // namespace ixo
