/*
 * Fills an overview report, read from the "IxoOView" design form, with a description of a designed
 * page. The report's data events walk the page's bands and, within each band, its labels. For each
 * item they write the page, band or label properties into named report variables, which the form's
 * labels then print. A second walk, over Spot, draws one row of the band tree per band. Print
 * conditions decide which bands and labels print for the current item. RunOverview sets Report and
 * GP, runs the form's report, and frees the form when it returns; the unit installs it as the band
 * manager's Overview hook.
 */
#include "design/IxoOView.h"

#include "design/DesignForms.h"
#include "design/DesignUnitOrder.h"
#include "design/PageMan.h"
#include "framework/classes/PropInfo.h"
#include "framework/db/DB.h"
#include "framework/graphics/Color.h"
#include "framework/messages/Application.h"
#include "framework/rtl/UnitInit.h"
#include "output/IxoUtil.h"
#include "report/PSetup.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnFormat.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

#include <memory>

namespace ixo {

namespace {

// Component names the design form must hold. When one is missing, FindComponent gives null, and
// RunOverview then runs nothing, or the Labels band keeps its colour.
const QString ReportName = QStringLiteral("VrnReport1");
const QString LabelsBandName = QStringLiteral("Labels");

// Every optional reference the overview prints goes through this, with a text chosen per place for
// a null reference.
QString NameOr(const TComponent *c, const QString &none)
{
    return c ? c->Name() : none;
}

// The property lines of a label: names and values, each line ended by a
// single carriage return.
class TPropertyLines {
public:
    // Names and Values stay parallel. Add("Caption", "Total") followed by Add("Lines", "a") gives
    // Names "Caption\rLines\r" and Values "Total\ra\r", so line n of one pairs with line n of the
    // other.
    void Add(const QString &name, const QString &value)
    {
        Names += name + QLatin1Char('\r');
        Values += value + QLatin1Char('\r');
    }
    // Caption, display format and lines of a text or variable label.
    void AddText(const TVrnTVLabel &label)
    {
        if (!label.Caption().isEmpty()) Add(QStringLiteral("Caption"), label.Caption());
        if (!label.DataFormat()->DisplayFormat().isEmpty())
            Add(QStringLiteral("DisplayFormat"), label.DataFormat()->DisplayFormat());
        const QStringList &lines = label.Lines();
        for (qsizetype i = 0; i < lines.size(); ++i)
            Add(i == 0 ? QStringLiteral("Lines") : QString(), lines[i]);
    }
    QString Names, Values;
};

QString VariableName(const TComponent *var)
{
    return NameOr(var, QStringLiteral("Not assigned"));
}

// A display format, else the float format's name, width and digits.
QString FormatText(const TVrnRootFormat &format, const QString &floatFormatName, int32_t digits)
{
    // Without a display format, a width of 10 and 2 digits give the float format's name followed
    // by " 10 2".
    if (!format.DisplayFormat().isEmpty()) return format.DisplayFormat();
    return floatFormatName + QLatin1Char(' ') + QString::number(format.Width()) + QLatin1Char(' ') +
           QString::number(digits);
}

} // namespace

TIxoOverview::TIxoOverview(TComponent *owner) : TForm(owner)
{
    RegisterClass(StaticClass());
    ReadDesignForm(this, QStringLiteral("IxoOView"));
}

void TIxoOverview::Publish(TPublisher<TIxoOverview> &p)
{
    p.Handler("ReportPageDataStart", &TIxoOverview::ReportPageDataStart);
    p.Handler("ReportPageDataSkip", &TIxoOverview::ReportPageDataSkip);
    p.Handler("ReportPageAfterDataSkip", &TIxoOverview::ReportPageAfterDataSkip);
    p.Handler("LabelsDataStart", &TIxoOverview::LabelsDataStart);
    p.Handler("LabelsDataSkip", &TIxoOverview::LabelsDataSkip);
    p.Handler("LabelsAfterDataSkip", &TIxoOverview::LabelsAfterDataSkip);
    p.Handler("LabelsAfterPrint", &TIxoOverview::LabelsAfterPrint);
    p.Handler("DetailAfterPrint", &TIxoOverview::DetailAfterPrint);
    p.Handler("BandListDataStart", &TIxoOverview::BandListDataStart);
    p.Handler("BandListDataSkip", &TIxoOverview::BandListDataSkip);
    p.Handler("DrawBandTree", &TIxoOverview::DrawBandTree);
    p.Handler("FirstPageOnly", &TIxoOverview::FirstPageOnly);
    p.Handler("GroupsPrintWhen", &TIxoOverview::GroupsPrintWhen);
    p.Handler("SubDataPrintWhen", &TIxoOverview::SubDataPrintWhen);
    p.Handler("ContinuedPrintWhen", &TIxoOverview::ContinuedPrintWhen);
}

TVrnReport *TIxoOverview::VrnReport1() const
{
    return dynamic_cast<TVrnReport *>(FindComponent(ReportName));
}

TVrnVar *TIxoOverview::Var(const char *name) const
{
    return FormVar(*this, name);
}

void TIxoOverview::SetText(const char *name, const QString &value) const
{
    // FormVar looks the variable up on this form by the given name; the setters below all write
    // through it.
    Var(name)->SetAsString(value);
}

void TIxoOverview::SetNumber(const char *name, int32_t value) const
{
    Var(name)->SetAsInteger(value);
}

void TIxoOverview::SetFloat(const char *name, double value) const
{
    Var(name)->SetAsFloat(value);
}

void TIxoOverview::SetFlag(const char *name, bool value) const
{
    Var(name)->SetAsBoolean(value);
}

TVrnBand *TIxoOverview::BandAt(int index) const
{
    const TVrnPage *page = GP.Get();
    // Null without a page or for an index outside the band list. On an empty page, the walk
    // therefore starts with no band.
    if (!page || index < 0 || index >= ListCount(page->Bands())) return nullptr;
    return (*page->Bands())[size_t(index)];
}

TVrnBand *TIxoOverview::LabelsBand() const
{
    return dynamic_cast<TVrnBand *>(FindComponent(LabelsBandName));
}

// ---- the page's walk ----------------------------------------------------------------------------

void TIxoOverview::SetPageSetupValues() const
{
    // GP is read without a check here; the only caller, ReportPageDataStart, returns first when
    // there is no page.
    const TVrnPageSetup *setup = GP->PageSetup();
    SetFloat("MarginLeft", setup->LeftMargin());
    SetFloat("MarginRight", setup->RightMargin());
    SetFloat("MarginTop", setup->TopMargin());
    SetFloat("MarginBottom", setup->BottomMargin());
    SetFloat("PaperHeight", setup->Height());
    SetFloat("PaperWidth", setup->Width());
    SetNumber("PrintCopies", setup->Copies());
    SetNumber("PrintRangeStart", setup->RangeStart());
    SetNumber("PrintRangeEnd", setup->RangeEnd());
    SetFlag("PrintTextComp", setup->TextDriverCompatibility());
    SetFlag("PrintAdjMargins", setup->AdjustMargin());
    SetFlag("PrintCollated", setup->CollatedCopies());
    SetFlag("PrintColor", setup->Color());
    SetFlag("PrintDirect", setup->DirectPrinter());
    SetText("PrintFormName", setup->FormName());
    // Enumerations by the names of their values, as the definitions write them.
    const struct {
        const char *Var, *Property;
    } named[] = {
        {"PaperSource", "Source"},
        {"PaperSize", "Size"},
        {"PrintDest", "Destination"},
        {"PrintDuplex", "Duplex"},
        {"PrintUnits", "Units"},
        {"PrintTTOption", "TrueTypeOption"},
        {"PrintOrientation", "Orientation"},
        {"PreviewFormStyle", "PreviewSettings.FormStyle"},
        {"PreviewModal", "PreviewSettings.ModalPreview"},
        {"PreviewOwner", "PreviewSettings.PreviewOwner"},
        {"PreviewState", "PreviewSettings.WindowState"},
        {"PreviewZoom", "PreviewSettings.Zoom"},
    };
    for (const auto &n : named)
        SetText(n.Var, GetPropText(setup, QLatin1String(n.Property)));
}

void TIxoOverview::ReportPageDataStart(TObject *Sender)
{
    // The band walk restarts at band 0 and is finished at once on a page without bands, so no band
    // row prints.
    BandSpot = 0;
    BandCount = GP ? ListCount(GP->Bands()) : 0;
    SetDataFinished(Sender, BandCount == 0);
    Band = BandAt(0);
    ReportGroup = nullptr;
    // The page-level variables are written only when a page is set; the counters above are reset
    // either way.
    if (!GP) return;
    SetText("ReportDesc", GP->Description());
    SetText("ReportOwner", NameOr(GP->Owner(), QString()));
    SetPageSetupValues();
    SetText("IxoVersionVar", IxoVersion());
    SetText("DetailDataSource", NameOr(GP->DataSource(), QStringLiteral("Empty")));
}

void TIxoOverview::ReportPageDataSkip(TObject *Sender)
{
    // With 3 bands, BandSpot becomes 1 and then 2, and the third skip reaches 3 and finishes the
    // walk.
    ++BandSpot;
    if (BandSpot >= BandCount) {
        SetDataFinished(Sender, true);
        return;
    }
    Band = BandAt(BandSpot);
    ReportGroup = nullptr;
    // The walk runs over a copy of the group list. The first group whose header is the current
    // band becomes ReportGroup, and a band that heads no group leaves it null.
    for (TVrnGroup *group : ListCopy(GP->Groups()))
        if (group->Header() == Band.Get()) {
            ReportGroup = group;
            break;
        }
}

void TIxoOverview::ReportPageAfterDataSkip(TVrnPage *)
{
    TVrnBand *band = Band.Get();
    // Band is a guarded reference, so a band deleted since the skip reads as null and nothing is
    // written.
    if (!band) return;
    if (auto *data = dynamic_cast<TVrnSubDataBand *>(band))
        SetText("SubDataSource", NameOr(data->DataSource(), QStringLiteral("Empty")));
    SetText("BandName", band->Name());
    SetFlag("BandStretch", band->Stretch());
    SetFlag("BandNewPage", band->NewPage());
    SetFlag("BandRepeat", band->NewPageRepeat());
    SetFlag("BandVisible", band->Visible());
    SetNumber("BandHeight", band->Height());
    SetText("BandBorder", GetPropText(band, QStringLiteral("BorderType")));
    SetText("BandColor", ColorToString(band->Color()));
    // A band heading no group empties GroupName.
    if (TVrnGroup *group = ReportGroup.Get()) {
        SetText("GroupName", group->Name());
        SetText("GroupVarName", NameOr(group->Variable(), QStringLiteral("Not assigned")));
    } else {
        SetText("GroupName", QString());
    }
}

// ---- the label rows -----------------------------------------------------------------------------

void TIxoOverview::LabelsDataStart(TObject *Sender)
{
    LabelSpot = 0;
    TVrnBand *band = Band.Get();
    // LabelCount is taken once, at the start of the band's label walk, and the first label is read
    // only when there is one.
    LabelCount = band ? ListCount(band->Labels()) : 0;
    SetDataFinished(Sender, LabelCount == 0);
    BandLabel = LabelCount > 0 ? band->Labels()->front() : nullptr;
}

void TIxoOverview::LabelsDataSkip(TObject *Sender)
{
    ++LabelSpot;
    TVrnBand *band = Band.Get();
    // The band's labels may have changed under a preview that pumps messages.
    if (band && LabelSpot < LabelCount && LabelSpot < ListCount(band->Labels()))
        BandLabel = (*band->Labels())[size_t(LabelSpot)];
    else
        SetDataFinished(Sender, true);
}

void TIxoOverview::LabelsAfterDataSkip(TVrnBand *)
{
    TVrnLabel *label = BandLabel.Get();
    if (!label) return;
    SetNumber("LabelTop", label->Top());
    SetNumber("LabelLeft", label->Left());
    SetNumber("LabelHeight", label->Height());
    SetNumber("LabelWidth", label->Width());
    SetText("LabelName", label->Name());
    SetText("LabelColor", ColorToString(label->Color()));
    // Font, border and format are emptied first, so a label of another kind does not show the
    // previous label's values. Only variable, text and total labels fill them again below.
    SetText("LabelFont", QString());
    SetText("LabelBorder", QString());
    SetText("LabelFormat", QString());
    SetText("LabelType", label->ClassName());

    auto enumName = [label](const char *property) { return GetPropText(label, QLatin1String(property)); };
    // Each class check adds its lines independently and in this order, so a label that passes
    // several checks gets the lines of all of them.
    TPropertyLines lines;
    if (dynamic_cast<TVrnShape *>(label)) lines.Add(QStringLiteral("ShapeType"), enumName("ShapeType"));
    if (dynamic_cast<TVrnLine *>(label)) lines.Add(QStringLiteral("LineType"), enumName("LineType"));
    if (auto *barcode = dynamic_cast<TVrnBarCodeLabel *>(label)) {
        lines.Add(QStringLiteral("BarCodeType"), enumName("BarCodeType"));
        lines.Add(QStringLiteral("Variable"), VariableName(barcode->Variable()));
    }
    if (auto *image = dynamic_cast<TVrnImageLabel *>(label))
        lines.Add(QStringLiteral("Variable"), VariableName(image->Variable()));
    if (auto *check = dynamic_cast<TVrnCheckLabel *>(label)) {
        lines.Add(QStringLiteral("CheckStyle"), enumName("CheckStyle"));
        lines.Add(QStringLiteral("Variable"), VariableName(check->Variable()));
    }
    if (auto *varLabel = dynamic_cast<TVrnvarlabel *>(label)) {
        lines.AddText(*varLabel);
        if (TVrnVar *var = varLabel->Variable()) lines.Add(QStringLiteral("Variable"), var->Name());
    }
    if (auto *textLabel = dynamic_cast<TVrnTextLabel *>(label)) lines.AddText(*textLabel);
    // The cast is kept for the format, font and border steps further down.
    auto *total = dynamic_cast<TVrnTotalvarLabel *>(label);
    if (total) {
        lines.Add(QStringLiteral("Level"),
                  total->AutoLevel() ? QStringLiteral("AutoLevel") : NameOr(total->Level(), QString()));
        lines.Add(QStringLiteral("Total Variable"), NameOr(total->TotalVariable(), QStringLiteral("Undefined")));
        lines.Add(QStringLiteral("TotalType"), enumName("TotalType"));
    }

    // A variable label's format is taken before a total label's; the total's format is used only
    // when the label is not a variable label.
    if (auto *varLabel = dynamic_cast<TVrnvarlabel *>(label))
        SetText("LabelFormat", FormatText(*varLabel->DataFormat(), enumName("DataFormat.FloatFormat"),
                                          varLabel->DataFormat()->Digits()));
    else if (total)
        SetText("LabelFormat",
                FormatText(*total->DataFormat(), enumName("DataFormat.FloatFormat"), total->DataFormat()->Digits()));
    if (dynamic_cast<TVrnvarlabel *>(label) || dynamic_cast<TVrnTextLabel *>(label) || total) {
        SetText("LabelFont", label->Font().Name());
        SetText("LabelBorder", enumName("BorderType"));
    }
    SetText("PropertyList", lines.Names);
    SetText("ValueList", lines.Values);
}

void TIxoOverview::LabelsAfterPrint(TVrnBand *Sender)
{
    // Each printed label row flips the band between white and silver, so successive rows
    // alternate: white, silver, white.
    Sender->SetColor(Sender->Color() == clWhite ? clSilver : clWhite);
}

void TIxoOverview::DetailAfterPrint(TVrnBand *)
{
    // After each detail row, the Labels band is set back to white, so every band's label rows
    // start on white.
    if (TVrnBand *labels = LabelsBand()) labels->SetColor(clWhite);
}

// ---- the band tree ------------------------------------------------------------------------------

void TIxoOverview::BandListDataStart(TObject *Sender)
{
    Spot = 0;
    // Spot counts the band tree rows, one per band of the page, and the walk finishes at once when
    // there is no page or no band.
    SetDataFinished(Sender, !GP || ListCount(GP->Bands()) == 0);
}

void TIxoOverview::BandListDataSkip(TObject *Sender)
{
    ++Spot;
    if (!GP || Spot >= ListCount(GP->Bands())) SetDataFinished(Sender, true);
}

void TIxoOverview::DrawBandTree(TVrnLabel *, TIxoCanvas *Canvas, const TRect &Rect)
{
    // Draws tree row Spot of the page's bands into the given rectangle; nothing is drawn without a
    // canvas or a page.
    if (Canvas && GP) IxoDrawBandTreeRow(*Canvas, Rect, GP.Get(), Spot);
}

// ---- print conditions ---------------------------------------------------------------------------

void TIxoOverview::FirstPageOnly(TVrnBand *Sender, bool &Result)
{
    const TVrnPage *page = Sender->Page();
    // Prints only while the band's page number is 1 or less; a band without a page does not print.
    Result = page && page->PageNumber() <= 1;
}

void TIxoOverview::GroupsPrintWhen(TVrnBand *, bool &Result)
{
    // Group bands print only for a band that heads a group, as found by ReportPageDataSkip.
    Result = ReportGroup.Get() != nullptr;
}

void TIxoOverview::SubDataPrintWhen(TVrnLabel *, bool &Result)
{
    // Sub-data lines print only while the current band of the walk is a sub-data band.
    Result = dynamic_cast<TVrnSubDataBand *>(Band.Get()) != nullptr;
}

void TIxoOverview::ContinuedPrintWhen(TVrnLabel *Sender, bool &Result)
{
    const TVrnBand *band = Sender->Band();
    Result = band && band->Continued();
}

// ---- the band manager's request ---------------------------------------------------------------

void RunOverview(TVrnReport *report, TVrnPage *page)
{
    // The form is owned by Application and is also held here, so it is freed when RunOverview
    // returns.
    const std::unique_ptr<TIxoOverview> form = std::make_unique<TIxoOverview>(Application);
    form->Report = report;
    form->GP = page;
    // Without a VrnReport1 on the form, the values are set but nothing runs.
    if (TVrnReport *overview = form->VrnReport1()) overview->Run();
}

// The band manager runs the report through its hook while the package is loaded.
IXO_UNIT(
    uoIxoOView, "IxoOView", [] { VrnDesignReports.Overview = RunOverview; },
    [] { VrnDesignReports.Overview = nullptr; });

} // namespace ixo
