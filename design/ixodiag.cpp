/*
 * Runs a diagnostic report on another report's page. RunDiagnostic makes a TIxoDiagForm, whose
 * design is read from the "ixodiag" form resource. DiagProc stores the report and page under test
 * and runs the form's own report, VrnReport1, which calls the published handlers. Each group of
 * DataStart, DataSkip and DataFilter handlers walks one list of the page under test (its sub-data
 * bands or its labels) with its own cursor field (Spot, bl or m). The filter writes a finding into
 * a report variable and sets Result only when it has one. FBlankLabError and FMiscError carry what
 * the filters found to the summaries, and long texts travel to variables as UTF-16 byte streams.
 */
#include "design/ixodiag.h"

#include "design/DesignForms.h"
#include "design/DesignUnitOrder.h"
#include "design/PageMan.h"
#include "framework/db/DB.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/pictures/Picture.h"
#include "framework/messages/Application.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/UnitInit.h"
#include "output/IxoUtil.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

#include <memory>

namespace ixo {

namespace {

// The component name the form resource must give its inner report; VrnReport1 finds it by this
// name.
const QString ReportName = QStringLiteral("VrnReport1");

// A memory stream of UTF-16 little-endian texts behind a byte-order mark,
// which the first text writes.
class TUtf16Stream {
public:
    void Write(const QString &text)
    {
        // The byte-order mark goes in only with the first write, so a stream never written stays
        // empty; IxoLabelHints relies on this, since an empty result means no hints.
        if (FBytes.isEmpty()) FBytes.append("\xFF\xFE", 2);
        for (const QChar c : text) {
            // Low byte first: 'A' (U+0041) becomes 0x41 then 0x00.
            FBytes.append(char(c.unicode() & 0xFF));
            FBytes.append(char(c.unicode() >> 8));
        }
    }
    const QByteArray &Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

TVrnVar *LabelVariable(TVrnLabel *label)
{
    // Only these four label kinds carry a plain variable; every other label, total labels among
    // them, gives null.
    if (auto *text = dynamic_cast<TVrnvarlabel *>(label)) return text->Variable();
    if (auto *check = dynamic_cast<TVrnCheckLabel *>(label)) return check->Variable();
    if (auto *barcode = dynamic_cast<TVrnBarCodeLabel *>(label)) return barcode->Variable();
    if (auto *image = dynamic_cast<TVrnImageLabel *>(label)) return image->Variable();
    return nullptr;
}

QString NameOf(const TComponent *c)
{
    return c ? c->Name() : QString();
}

bool IsWhite(TColor color)
{
    // Both sides go through ColorToRGB, so a system colour that resolves to white also counts as
    // white.
    return ColorToRGB(color) == ColorToRGB(clWhite);
}

} // namespace

TIxoDiagForm::TIxoDiagForm(TComponent *owner) : TForm(owner)
{
    RegisterClass(StaticClass());
    ReadDesignForm(this, QStringLiteral("ixodiag"));
}

void TIxoDiagForm::Publish(TPublisher<TIxoDiagForm> &p)
{
    // These names bind the form resource's event entries to methods; renaming a method must keep
    // its published name here, or the resource's event is left unbound.
    p.Handler("ReportPageDataStart", &TIxoDiagForm::ReportPageDataStart);
    p.Handler("BlankDataStart", &TIxoDiagForm::BlankDataStart);
    p.Handler("BlankDataSkip", &TIxoDiagForm::BlankDataSkip);
    p.Handler("BlankDataFilter", &TIxoDiagForm::BlankDataFilter);
    p.Handler("UpdateDataStart", &TIxoDiagForm::UpdateDataStart);
    p.Handler("UpdateDataSkip", &TIxoDiagForm::UpdateDataSkip);
    p.Handler("UpdateDataFilter", &TIxoDiagForm::UpdateDataFilter);
    p.Handler("BlankLabelsDataStart", &TIxoDiagForm::BlankLabelsDataStart);
    p.Handler("BlankLabelsDataSkip", &TIxoDiagForm::BlankLabelsDataSkip);
    p.Handler("BlankLabelsDataFilter", &TIxoDiagForm::BlankLabelsDataFilter);
    p.Handler("blanklabsumGetData", &TIxoDiagForm::blanklabsumGetData);
    p.Handler("MiscDataStart", &TIxoDiagForm::MiscDataStart);
    p.Handler("MiscDataSkip", &TIxoDiagForm::MiscDataSkip);
    p.Handler("MiscDataFilter", &TIxoDiagForm::MiscDataFilter);
    p.Handler("SummaryDataStart", &TIxoDiagForm::SummaryDataStart);
}

TVrnReport *TIxoDiagForm::VrnReport1() const
{
    return dynamic_cast<TVrnReport *>(FindComponent(ReportName));
}

TVrnVar *TIxoDiagForm::Var(const char *name) const
{
    return FormVar(*this, name);
}

void TIxoDiagForm::DiagProc(TVrnReport *Rep, TVrnPage *page)
{
    FReport = Rep;
    // With no page given, the report's first page is tested.
    if (!page && Rep && Rep->Pages()) page = Rep->Pages()->front();
    FRPage = page;
    // The misc flag is reset on each run, before the report runs, so the summary reflects only
    // this run.
    FMiscError = false;
    // Without a page the inner report is not run at all.
    if (!page) return;
    if (TVrnReport *report = VrnReport1()) report->Run();
}

TVrnPage *TIxoDiagForm::RPage() const
{
    return FRPage.Get();
}

int TIxoDiagForm::LabelCount() const
{
    // With no page the count is 0, so every label walk finishes at its start.
    return FRPage ? ListCount(FRPage->Labels()) : 0;
}

TVrnLabel *TIxoDiagForm::LabelAt(int index) const
{
    // Out of range, including past the last label, gives null, so a filter called after the walk's
    // end finds nothing to report.
    if (index < 0 || index >= LabelCount()) return nullptr;
    return (*FRPage->Labels())[size_t(index)];
}

bool TIxoDiagForm::EventsFilled(const TComponent *instance) const
{
    // Both events must have handlers in the designer; one alone still counts as not filled.
    return !IxoGetMethodValue(instance, QStringLiteral("OnDataSkip"), PageDesigner).isEmpty() &&
           !IxoGetMethodValue(instance, QStringLiteral("OnDataStart"), PageDesigner).isEmpty();
}

void TIxoDiagForm::ReportPageDataStart(TObject *Sender)
{
    Var("VersionVar")->SetAsString(IxoVersion());
    Var("OwnerVar")->SetAsString(FRPage ? NameOf(FRPage->Owner()) : QString());
    SetDataFinished(Sender, true);
}

// ---- data-source errors -------------------------------------------------------------------------

void TIxoDiagForm::BlankDataStart(TObject *Sender)
{
    // In the filter, Spot -1 stands for the page itself and 0 to n-1 for its sub-data bands. With
    // two bands, skips raise Spot to 0, then 1, then 2, where 2 >= 2 finishes.
    Spot = -1;
    SetDataFinished(Sender, !FRPage);
}

void TIxoDiagForm::BlankDataSkip(TObject *Sender)
{
    ++Spot;
    if (!FRPage || Spot >= ListCount(FRPage->SubDataBands())) SetDataFinished(Sender, true);
}

void TIxoDiagForm::BlankDataFilter(TObject *, bool &Result)
{
    TVrnPage *page = FRPage.Get();
    if (!page) return;
    if (Spot < 0) {
        // The page passes with a DataSource, or without one when both events are filled.
        if (page->DataSource() || EventsFilled(page)) return;
        Var("BlankVar")
            ->SetAsString(QStringLiteral("The TVrnGroupPage, ") + page->Name() + QStringLiteral(", has a nil ") +
                          QStringLiteral("DataSource and one or both of the OnDataStart and OnDataSkip "
                                         "events are not filled in."));
        Result = true;
        return;
    }
    if (Spot >= ListCount(page->SubDataBands())) return;
    // A list entry that is not a TVrnSubDataBand is passed over.
    auto *band = dynamic_cast<TVrnSubDataBand *>((*page->SubDataBands())[size_t(Spot)]);
    if (!band || band->DataSource() || EventsFilled(band)) return;
    Var("BlankVar")
        ->SetAsString(QStringLiteral("The TVrnSubDataBand, ") + band->Name() + QStringLiteral(", has a nil ") +
                      QStringLiteral("DataSource and one or both of the OnDataStart and OnDataSkip "
                                     "events are not filled in."));
    Result = true;
}

// ---- update-level errors ------------------------------------------------------------------------

void TIxoDiagForm::UpdateDataStart(TObject *Sender)
{
    // The same -1 cursor: at -1 the filter checks the page's data-source level, and from 0 the
    // labels one by one.
    Spot = -1;
    SetDataFinished(Sender, LabelCount() == 0);
}

void TIxoDiagForm::UpdateDataSkip(TObject *Sender)
{
    ++Spot;
    if (Spot >= LabelCount()) SetDataFinished(Sender, true);
}

// An empty string means the label has no finding.
QString TIxoDiagForm::UpdateFinding(TVrnLabel *label) const
{
    const QString name = label->Name();
    if (auto *total = dynamic_cast<TVrnTotalvarLabel *>(label)) {
        TVrnTotalvar *t = total->TotalVariable();
        TVrnVar *w = t ? t->Variable() : nullptr;
        // A total label passes when its total or the total's variable is missing, or when the two
        // levels match.
        if (!w || w->UpdateLevel() == t->UpdateLevel()) return {};
        return name + QStringLiteral("'s TotalVariable, ") + t->Name() +
               QStringLiteral(", has a different UpdateLevel than ") + name +
               QStringLiteral("'s TotalVariable 's variable's UpdateLevel. ") + name +
               QStringLiteral("'s TotalVariable's variable is ") + w->Name();
    }
    TVrnVar *v = LabelVariable(label);
    // Date-time and page variables are never compared with the band's level.
    if (!v || dynamic_cast<TVrnDateTimeVar *>(v) || dynamic_cast<TVrnPageVar *>(v)) return {};
    const TVrnBand *band = label->Band();
    const TVrnLevel *bl = band ? band->Updatelevel() : nullptr;
    // A band without a level differs from a variable that has one; when
    // neither has one there is nothing to tell.
    if (bl == v->UpdateLevel() || (bl && bl->IsHeader())) return {};
    return name + QStringLiteral("'s variable, ") + v->Name() + QStringLiteral(", has a different UpdateLevel than ") +
           name + QStringLiteral("'s parent, ") + NameOf(band);
}

void TIxoDiagForm::UpdateDataFilter(TObject *, bool &Result)
{
    TVrnPage *page = FRPage.Get();
    if (!page) return;
    QString finding;
    if (Spot < 0) {
        // DSG is found anew on each run: the first guide in the page's list whose data source is
        // the page's own.
        DSG = nullptr;
        if (TDataSource *source = page->DataSource())
            for (TVrnDSGuide *guide : ListCopy(page->DataSourceList()))
                if (guide->DataSource() == source) {
                    DSG = guide;
                    break;
                }
        const TVrnLevel *detailLevel = page->Detail() ? page->Detail()->Updatelevel() : nullptr;
        // A page without a Detail band compares the guide's level against null.
        if (DSG && DSG->UpdateLevel() != detailLevel)
            finding = QStringLiteral("The DataSources updatelevel is different than the Detail bands updatelevel");
    } else if (TVrnLabel *label = LabelAt(Spot)) {
        finding = UpdateFinding(label);
    }
    if (finding.isEmpty()) return;
    Var("UpdateVar")->SetAsString(finding);
    Result = true;
}

// ---- blank labels -------------------------------------------------------------------------------

void TIxoDiagForm::BlankLabelsDataStart(TObject *Sender)
{
    // This cursor starts at 0, not -1, because there is no page-level entry: index 0 is the first
    // label.
    bl = 0;
    SetDataFinished(Sender, LabelCount() == 0);
}

void TIxoDiagForm::BlankLabelsDataSkip(TObject *Sender)
{
    ++bl;
    if (bl >= LabelCount()) SetDataFinished(Sender, true);
}

QString TIxoDiagForm::BlankLabelFinding(TVrnLabel *label) const
{
    const QString name = label->Name();
    if (auto *text = dynamic_cast<TVrnvarlabel *>(label)) {
        // Of the eight combinations, three give no finding: a variable alone, a caption alone, or
        // lines alone.
        const bool v = text->Variable() != nullptr, c = !text->Caption().isEmpty(), n = !text->Lines().isEmpty();
        if (!v && !c && !n)
            return name + QStringLiteral(" has no variable, its lines property is nil, and its") +
                   QStringLiteral(" caption is blank. ");
        if (!v && c && n)
            return name + QStringLiteral(" has its caption and its Lines property set. The") +
                   QStringLiteral(" Lines property will not be displayed.");
        if (v && !c && n)
            return name + QStringLiteral(" has its lines property and its variable set.") +
                   QStringLiteral(" The caption property will not be displayed. ");
        if (v && c && !n)
            return name + QStringLiteral(" has its variable and its caption set.") +
                   QStringLiteral(" The caption property will not be displayed. ");
        if (v && c && n)
            return name + QStringLiteral(" has its variable, its caption, and its Lines properties set.") +
                   QStringLiteral(" The caption and Lines properties will not be displayed. ");
        return {};
    }
    if (auto *check = dynamic_cast<TVrnCheckLabel *>(label))
        return check->Variable() ? QString()
                                 : QStringLiteral("The TVrnCheckLabel ") + name + QStringLiteral(" has no variable");
    if (auto *barcode = dynamic_cast<TVrnBarCodeLabel *>(label))
        return barcode->Variable()
                   ? QString()
                   : QStringLiteral("The TVrnBarCodeLabel ") + name + QStringLiteral(" has no variable");
    if (auto *image = dynamic_cast<TVrnImageLabel *>(label))
        return image->Variable() || !image->Picture()->Empty()
                   ? QString()
                   : QStringLiteral("The TVrnImageLabel ") + name +
                         QStringLiteral(" has no variable or picture filled in.");
    if (auto *total = dynamic_cast<TVrnTotalvarLabel *>(label))
        return total->TotalVariable() ? QString() : name + QStringLiteral(" has no variable");
    return {};
}

void TIxoDiagForm::BlankLabelsDataFilter(TObject *, bool &Result)
{
    TVrnLabel *label = LabelAt(bl);
    if (!label) return;
    const QString finding = BlankLabelFinding(label);
    if (finding.isEmpty()) return;
    // Kept for blanklabsumGetData, which picks its text by this flag.
    FBlankLabError = true;
    Var("BlanklabVar")->SetAsString(finding);
    Result = true;
}

void TIxoDiagForm::blanklabsumGetData(TVrnVar *Sender)
{
    // The three cases, in order: no labels, no blank-label finding, or the explanation.
    if (LabelCount() == 0) {
        Sender->SetAsString(QStringLiteral("There are no labels to check."));
        return;
    }
    if (!FBlankLabError) {
        Sender->SetAsString(QStringLiteral("All VarLabels Have valid variables. No errors to report."));
        return;
    }
    // The pieces are joined with no separator, so the spaces at their edges are all that keeps the
    // words apart.
    TUtf16Stream stream;
    stream.Write(QStringLiteral("The above errors were caused by varlabels having both nil variables and nil Lines "
                                "properties. The new VarLabels have both of these properties, and one of the two "
                                "should not be nil."));
    stream.Write(QStringLiteral("  The new VarLabels can be used to display their Lines property much like The old "
                                "TextLabels used to, or they can also be set to display variables, just like "
                                "VarLabels used to. Make sure that either the"));
    stream.Write(QStringLiteral(" varlabels get valid variables, or they get a non-nil value for their lines property "
                                "before they print."));
    TMemoryStream memory(stream.Bytes());
    Sender->SetAsStream(memory);
}

// ---- suggestions --------------------------------------------------------------------------------

QByteArray IxoLabelHints(TVrnLabel *label)
{
    TUtf16Stream s;
    // A null label, as LabelAt gives past the end, yields no hints.
    if (!label) return {};
    const QString n = label->Name();
    const TVrnBand *band = label->Band();
    const bool stretch = label->Stretch(), wrap = label->WrapText();
    // A label without a band counts as having a band that does not stretch.
    if (stretch && !(band && band->Stretch())) {
        s.Write(QStringLiteral("The label ") + n + QStringLiteral(" has its Stretch property ") +
                QStringLiteral(" set to True, but the Stretch property of its band is false.  "));
        s.Write(QStringLiteral(" This may be intentional, but be sure that if ") + n +
                QStringLiteral(" needs to stretch, that ") + NameOf(band) + QStringLiteral(" is tall enough to allow") +
                QStringLiteral(" it to grow as tall as it needs to be."));
    }
    // This case and the next exclude each other; with both properties true, or both false, neither
    // is written.
    if (wrap && !stretch) {
        s.Write(QStringLiteral("The label ") + n + QStringLiteral(" has its Stretch property ") +
                QStringLiteral(" set to false, but its WrapText property is set to True. This means that "));
        s.Write(n + QStringLiteral(" will wrap text to a new line if necessary, ") +
                QStringLiteral("but it will not grow in height in order to do so. You may have done this "));
        s.Write(QStringLiteral("intentionally, but be careful to make sure that either") + n +
                QStringLiteral("'s height is big enough to accomodate any possible caption "));
        s.Write(QStringLiteral("it may get, or its Stretch property gets set to True."));
    }
    if (stretch && !wrap) {
        s.Write(QStringLiteral("The label ") + n + QStringLiteral(" has its Stretch property") +
                QStringLiteral(" set to true, but its WrapText property is set to false. This means that "));
        s.Write(n + QStringLiteral(" will grow in height if necessary, but it will not wrap text") +
                QStringLiteral(", so it probably won't have a chance to grow in height. This probably is not"));
        s.Write(QStringLiteral(" the result you planned on. If you want the label to wrap text when necessary, set "
                               "Stretch to true, and WrapText to true."));
    }
    // The colour advice applies only to these three label kinds.
    const bool textual = dynamic_cast<TVrnCheckLabel *>(label) || dynamic_cast<TVrnBarCodeLabel *>(label) ||
                         dynamic_cast<TVrnTVLabel *>(label);
    if (textual && !IsWhite(label->Color()) && label->Transparent()) {
        s.Write(QStringLiteral("You have changed the color of ") + n +
                QStringLiteral(" from its default, but you have left its transparent property to True.  "));
        s.Write(QStringLiteral("Transparent must be set to false in order to change the color of a label, otherwise "
                               "the label will be the same color as whatever is underneath it."));
    }
    if (auto *text = dynamic_cast<TVrnvarlabel *>(label)) {
        TVrnVar *v = text->Variable();
        // Memo advice is given unless both WrapText and Stretch are true, so it can follow the
        // wrap or stretch advice above.
        if (v && v->DataType() == dtypeMemo && !(wrap && stretch)) {
            s.Write(n + QStringLiteral("'s variable, ") + v->Name());
            s.Write(QStringLiteral(" is of type dTypeMemo, but ") + n +
                    QStringLiteral(" has its WrapText or Stretch property set to false."));
            s.Write(QStringLiteral(" Both of these properties should probably be set to true. Otherwise, the label "
                                   "will not wrap or move text down to the "));
            s.Write(QStringLiteral(" next line when text goes beyond the end of the label."));
        }
    }
    return s.Bytes();
}

void TIxoDiagForm::MiscDataStart(TObject *Sender)
{
    m = 0;
    // With no labels the summary is set here, since no filter call will set it.
    if (LabelCount() == 0) {
        Var("MiscSumVar")->SetAsString(QStringLiteral("There are no Labels to check."));
        SetDataFinished(Sender, true);
        return;
    }
    // The filter, asked for every label, sets the summary.
    SetDataFinished(Sender, false);
}

void TIxoDiagForm::MiscDataSkip(TObject *Sender)
{
    ++m;
    if (m >= LabelCount()) SetDataFinished(Sender, true);
}

void TIxoDiagForm::MiscDataFilter(TObject *, bool &Result)
{
    // Past the last label LabelAt gives null, and the empty hints leave Result untouched.
    const QByteArray hints = IxoLabelHints(LabelAt(m));
    if (!hints.isEmpty()) {
        TMemoryStream memory(hints);
        Var("MiscVar")->SetAsStream(memory);
        FMiscError = true;
        Result = true;
    }
    // The summary is rewritten on every filter call, so after the last label it reflects whether
    // any label had hints.
    SetMiscSummary();
}

void TIxoDiagForm::SetMiscSummary() const
{
    Var("MiscSumVar")
        ->SetAsString(FMiscError ? QStringLiteral("The above errors effect the appearance of your report, "
                                                  "and should probably be fixed.")
                                 : QStringLiteral("No miscellaneous errors to report."));
}

// Kept empty so the published name still binds to a method.
void TIxoDiagForm::SummaryDataStart(TObject *) {}

// ---- the band manager's request ---------------------------------------------------------------

void RunDiagnostic(TVrnReport *report, TVrnPage *page, IDesigner *designer)
{
    // The form is deleted when this function returns, so the inner report must finish running
    // within DiagProc.
    const std::unique_ptr<TIxoDiagForm> form = std::make_unique<TIxoDiagForm>(Application);
    // Set before DiagProc, because EventsFilled reads it while the report runs.
    form->PageDesigner = designer;
    form->DiagProc(report, page);
}

// The band manager runs the report through its hook while the package is loaded.
IXO_UNIT(
    uoixodiag, "ixodiag", [] { VrnDesignReports.Diagnostic = RunDiagnostic; },
    [] { VrnDesignReports.Diagnostic = nullptr; });

} // namespace ixo
