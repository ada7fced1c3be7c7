/*
 * Builds and keeps up the design-time tool strip of one report. The constructor parents twelve
 * buttons (made by MakeButton), a version label and, through MakeRulers, the rulers to the report,
 * and keeps each in a TComponentRef field. Each button's event is a lambda capturing this, which
 * forwards to a handler method, so the controls must not outlive the design object. The destructor
 * detaches and deletes them first. RepositionButtons and SetMinMax are the report's callbacks that
 * realign the strip with the current page and the minimized state, and the unit registration
 * installs VrnRepDesign as the factory reports call.
 */
#include "design/Vrnrepds.h"

#include "design/DesignUnitOrder.h"
#include "design/IxoDrop.h"
#include "framework/designer/Registration.h"
#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Screen.h"
#include "framework/graphics/pictures/Bitmap.h"
#include "framework/rtl/StrTable.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/UnitInit.h"
#include "output/IxoUtil.h"
#include "report/VrnRuler.h"

#include <iterator>

namespace ixo {

namespace {

// The minimise button's captions in the string table.
constexpr int kMaxCaption = 56407;
constexpr int kMinCaption = 56408;

// Clears the reference before detaching and deleting, so the field already reads null while the
// control is destroyed; a reference that reads null does nothing.
template <class T> void FreeControl(TComponentRef<T> &ref)
{
    if (T *control = ref.Get()) {
        ref = nullptr;
        control->SetParent(nullptr);
        delete control;
    }
}

} // namespace

TVrnReportDesign::TVrnReportDesign(TVrnReport *r) : FRep(r)
{
    const int32_t ppi = Screen().PixelsPerInch();
    // Half an inch of screen pixels plus 2: at 96 ppi this is 96 / 2 + 2 = 50 pixels, the width of
    // the two stacked report buttons.
    const int32_t reportWidth = ppi / 2 + 2;
    // The six large buttons are 35-pixel squares in a row at x = 0, 35, 70, 105, 140 and 175;
    // RepositionButtons puts them back at the same lefts, so both lists must change together.
    FMinMaxButton = MakeButton(LoadStr(kMinCaption), nullptr, QStringLiteral("Minimize/Maximize Report"), 0, 0, 35, 35);
    FMinMaxButton->OnClick = [this](TObject *sender) { MinMaxClick(sender); };
    FSelectButton = MakeButton(QString(), "VRNGLASSES", QStringLiteral("Select GroupPage"), 35, 0, 35, 35);
    FSelectButton->SetMargin(5);
    FSelectButton->OnMouseUp = [this](TObject *sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
        SelectButtonMouseUp(sender, button, shift, x, y);
    };
    FPageManButton = MakeButton(QStringLiteral("Band"), nullptr, QStringLiteral("Band Manager"), 70, 0, 35, 35);
    FPageManButton->OnClick = [this](TObject *sender) { PageManClick(sender); };
    FDataButton = MakeButton(QStringLiteral("Data"), nullptr, QStringLiteral("Data Control"), 105, 0, 35, 35);
    FDataButton->OnClick = [this](TObject *sender) { DataClick(sender); };
    FAutoLabelButton =
        MakeButton(QStringLiteral("Fast"), nullptr, QStringLiteral("Fast Label Placement"), 140, 0, 35, 35);
    FAutoLabelButton->OnClick = [this](TObject *sender) { AutoLabelClick(sender); };
    FRunButton = MakeButton(QStringLiteral("Run"), nullptr, QStringLiteral("Run Report"), 175, 0, 35, 35);
    // Run and Select take OnMouseUp rather than OnClick so their handlers receive which mouse
    // button was released.
    FRunButton->OnMouseUp = [this](TObject *sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
        RunButtonMouseUp(sender, button, shift, x, y);
    };
    // The two report buttons stack at x = 291, each 17 high, together filling the 35-pixel strip;
    // they share ReportClick, which can only tell them apart by the sender.
    FRep1Button =
        MakeButton(QStringLiteral("Overview"), nullptr, QStringLiteral("Run Overview Report"), 291, 0, reportWidth, 17);
    FRep1Button->OnClick = [this](TObject *sender) { ReportClick(sender); };
    FRep2Button = MakeButton(QStringLiteral("Diagnostic"), nullptr, QStringLiteral("Run Diagnostic Report"), 291, 17,
                             reportWidth, 17);
    FRep2Button->OnClick = [this](TObject *sender) { ReportClick(sender); };
    // One row per small alignment button; the pointer to member names the field the new button is
    // stored in, so one loop makes all four.
    const struct {
        TComponentRef<TVrnNoScaleBtn> TVrnReportDesign::*Field;
        const char *Glyph;
        const char *Hint;
        int32_t Left, Top;
    } aligns[] = {
        {&TVrnReportDesign::FLeftAlignButton, "VRNLEFTALIGN", "Align left Edges", 225, 0},
        {&TVrnReportDesign::FCenterAlignButton, "VRNCENTERALIGN", "Align horizontal centers", 242, 0},
        {&TVrnReportDesign::FRightAlignButton, "VRNRIGHTALIGN", "Align right edges", 259, 0},
        {&TVrnReportDesign::FPageCenterButton, "VRNPAGECENTER", "Horizontal page center", 242, 17},
    };
    for (int tag = 0; tag < int(std::size(aligns)); ++tag) {
        TVrnNoScaleBtn *button = MakeButton(QString(), aligns[tag].Glyph, QString::fromLatin1(aligns[tag].Hint),
                                            aligns[tag].Left, aligns[tag].Top, 17, 17);
        // The table index doubles as the Tag that AlignClick reads as the mode: left 0, center 1,
        // right 2, page center 3. Reordering the rows changes the modes the buttons send.
        button->SetTag(tag);
        button->OnClick = [this](TObject *sender) { AlignClick(sender); };
        this->*aligns[tag].Field = button;
    }

    // No owner and the report as parent, like the buttons, so only the destructor frees it.
    auto *label = new TLabel(nullptr);
    FVersionLabel = label;
    label->SetParent(FRep);
    label->Font().SetName(QStringLiteral("Arial"));
    label->Font().SetHeight(-13);
    label->Font().SetColor(clRed);
    label->SetAutoSize(false);
    label->SetCaption(QStringLiteral("Ixo Reporter Version ") + IxoVersion());
    label->SetColor(clBtnFace);
    label->SetLeft(35);
    // A first place near the bottom left; RepositionButtons later sets it flush with the report's
    // bottom edge at the same left of 35.
    label->SetTop(FRep->Height() - label->Height() - 4);
    label->SetHeight(19);
    // Three inches of screen: 288 pixels at 96 ppi.
    label->SetWidth(3 * ppi);

    MakeRulers();
}

TVrnReportDesign::~TVrnReportDesign()
{
    // Every button field must appear in this list, or that button is never freed; the list holds
    // all twelve.
    for (auto *field :
         {&FLeftAlignButton, &FCenterAlignButton, &FRightAlignButton, &FPageCenterButton, &FMinMaxButton,
          &FPageManButton, &FAutoLabelButton, &FRunButton, &FSelectButton, &FDataButton, &FRep1Button, &FRep2Button})
        FreeControl(*field);
    FreeControl(FVersionLabel);
    FreeControl(FTopRuler);
    FreeControl(FLeftRuler);
    // The fast-label window is not a child of the report, so it is deleted here directly, with its
    // reference cleared first as in FreeControl.
    if (TCustomForm *form = FDropForm.Get()) {
        FDropForm = nullptr;
        delete form;
    }
}

// Owner null and parent the report, so the button is freed only by the destructor and shown on the
// report.
TVrnNoScaleBtn *TVrnReportDesign::MakeButton(const QString &caption, const char *glyph, const QString &hint,
                                             int32_t left, int32_t top, int32_t width, int32_t height)
{
    auto *button = new TVrnNoScaleBtn(nullptr);
    button->SetParent(FRep);
    button->Font().SetName(QStringLiteral("Arial"));
    button->Font().SetSize(7);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetShowHint(true);
    button->SetBounds(left, top, width, height);
    // A glyph is set only when the named image resource yields bytes; a missing or empty resource
    // leaves the button with its caption alone.
    if (glyph) {
        TMemoryStream bytes(FindImageResource(QString::fromLatin1(glyph)));
        if (bytes.Size() > 0) {
            auto bitmap = std::make_shared<TBitmap>();
            bitmap->LoadFromStream(bytes);
            button->SetGlyph(std::move(bitmap));
        }
    }
    return button;
}

TIxoDropLabels *TVrnReportDesign::DropForm() const
{
    // The window is kept as a plain form; the cast relies on FDropForm only ever holding a
    // TIxoDropLabels.
    return static_cast<TIxoDropLabels *>(FDropForm.Get());
}

TVrnPage *TVrnReportDesign::Page() const
{
    return FRep->Page();
}

// ---- the design operations ------------------------------------------------------------

void TVrnReportDesign::RepositionButtons()
{
    // The order is rulers, then the enabled states, then the label, then the button row. Without a
    // page only the ruler column is refreshed, because PlaceRulers needs a page.
    TVrnPage *page = Page();
    if (page)
        PlaceRulers(page);
    else if (TVrnRulerContainer *column = LeftRuler())
        column->UpdateRulers();
    // Without a page the buttons that work on one do nothing: they show it.
    for (TVrnNoScaleBtn *button : {FSelectButton.Get(), FPageManButton.Get(), FDataButton.Get(), FAutoLabelButton.Get(),
                                   FRunButton.Get(), FRep1Button.Get(), FRep2Button.Get(), FLeftAlignButton.Get(),
                                   FCenterAlignButton.Get(), FRightAlignButton.Get(), FPageCenterButton.Get()})
        if (button) button->SetEnabled(page != nullptr);
    if (TLabel *label = FVersionLabel.Get()) {
        label->SetVisible(!FRep->Minimized());
        // Now flush with the bottom edge, without the 4-pixel gap the constructor left.
        label->SetTop(FRep->Height() - label->Height());
        label->SetLeft(35);
    }
    const struct {
        TComponentRef<TVrnNoScaleBtn> TVrnReportDesign::*Field;
        int32_t Left;
    } row[] = {
        {&TVrnReportDesign::FMinMaxButton, 0},      {&TVrnReportDesign::FSelectButton, 35},
        {&TVrnReportDesign::FPageManButton, 70},    {&TVrnReportDesign::FDataButton, 105},
        {&TVrnReportDesign::FAutoLabelButton, 140}, {&TVrnReportDesign::FRunButton, 175},
    };
    // Only left and top are reset; each button keeps its current width and height.
    for (const auto &place : row)
        if (TVrnNoScaleBtn *button = (this->*place.Field).Get())
            button->SetBounds(place.Left, 0, button->Width(), button->Height());
}

void TVrnReportDesign::SetMinMax()
{
    // The caption follows the report's state at each call, so it must be called after every change
    // of Minimized.
    if (TVrnNoScaleBtn *button = FMinMaxButton.Get())
        button->SetCaption(LoadStr(FRep->Minimized() ? kMaxCaption : kMinCaption));
}

// The package's start-up makes reports created in the designer ask for a
// design object; its shut-down takes the factory back, so that no report
// calls into a package that is gone.
void VrnRepDesign(TVrnReport *report)
{
    // The report takes ownership through the unique_ptr and frees the design object itself.
    report->AdoptRepDesign(std::make_unique<TVrnReportDesign>(report));
}

IXO_UNIT(
    uoVrnrepds, "Vrnrepds", [] { VrnDesignCreate = VrnRepDesign; }, [] { VrnDesignCreate = nullptr; });

} // namespace ixo
