/*
 * Builds and runs the variable report for one group page. RunVReport makes a fresh form, copies
 * the Data Control Center's rows into it, colours the section titles, fills in the form, report
 * and page names, and runs the report. During the run, the report calls the published handlers in
 * Start, Skip and AfterDataSkip triples that walk each list. The total, expression, database and
 * variable sections all share DataSpot. The guide walk keeps its own dsgSpot, so the variable walk
 * for a guide can reset DataSpot without losing the guide's place. For each guide,
 * Data3AfterDataSkip refills dsgvarlist and UnusedFieldList; the variable walk then reads them and
 * removes every field that has a variable.
 */
#include "design/VRNVREP.h"

#include "design/DesignForms.h"
#include "design/DesignUnitOrder.h"
#include "design/PageMan.h"
#include "design/VrnVOpt.h"
#include "framework/graphics/Graphics.h"
#include "framework/messages/Application.h"
#include "framework/rtl/UnitInit.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

namespace ixo {

namespace {

// The component name of the report inside the form definition. VRNVRpt finds the report by this
// name, and RunVReport runs nothing when no TVrnReport has it.
const QString ReportComponent = QStringLiteral("VRNVRpt");

// The four section titles take this colour before the run.
const char *const SectionTitles[] = {"DSGTitle", "TotalTitle", "ExprTitle", "DBTitle"};
// The shifts place 192, 220 and 192 in bytes 0, 1 and 2 of the colour value.
constexpr TColor MoneyGreen = TColor(192 | (220 << 8) | (192 << 16));

// The row's band in bold for a used item, else plain.
void SetUsed(TVrnBand *band, bool used)
{
    // A null sender changes nothing.
    if (!band) return;
    // Reads the current style and toggles only the bold bit, so other styles from the definition
    // are kept.
    TFontStyles style = band->Font().Style();
    if (used)
        style.Include(fsBold);
    else
        style.Exclude(fsBold);
    band->Font().SetStyle(style);
}

// Copies each pointed-to item by value and skips null entries. The result can be shorter than the
// input, so its indexes need not match the caller's list.
template <class T> std::vector<T> Copy(const std::vector<std::unique_ptr<T>> &items)
{
    std::vector<T> copy;
    copy.reserve(items.size());
    for (const auto &item : items)
        if (item) copy.push_back(*item);
    return copy;
}

} // namespace

TVRNVREPForm::TVRNVREPForm(TComponent *owner) : TForm(owner)
{
    RegisterClass(StaticClass());
    ReadDesignForm(this, QStringLiteral("VRNVREP"));
}

// Each string key ties an event name in the report to a method here. Renaming a key changes the
// name the definition must use.
void TVRNVREPForm::Publish(TPublisher<TVRNVREPForm> &p)
{
    p.Handler("DataDataStart", &TVRNVREPForm::DataDataStart);
    p.Handler("DataDataSkip", &TVRNVREPForm::DataDataSkip);
    p.Handler("DataAfterDataSkip", &TVRNVREPForm::DataAfterDataSkip);
    p.Handler("Data1DataStart", &TVRNVREPForm::Data1DataStart);
    p.Handler("Data1DataSkip", &TVRNVREPForm::Data1DataSkip);
    p.Handler("Data1AfterDataSkip", &TVRNVREPForm::Data1AfterDataSkip);
    p.Handler("Data2DataStart", &TVRNVREPForm::Data2DataStart);
    p.Handler("Data2DataSkip", &TVRNVREPForm::Data2DataSkip);
    p.Handler("Data2AfterDataSkip", &TVRNVREPForm::Data2AfterDataSkip);
    p.Handler("Data3DataStart", &TVRNVREPForm::Data3DataStart);
    p.Handler("Data3DataSkip", &TVRNVREPForm::Data3DataSkip);
    p.Handler("Data3AfterDataSkip", &TVRNVREPForm::Data3AfterDataSkip);
    p.Handler("Data4DataStart", &TVRNVREPForm::Data4DataStart);
    p.Handler("Data4DataSkip", &TVRNVREPForm::Data4DataSkip);
    p.Handler("Data4AfterDataSkip", &TVRNVREPForm::Data4AfterDataSkip);
    p.Handler("DetailGetData", &TVRNVREPForm::DetailGetData);
    p.Handler("AutoCreatePrintWhen", &TVRNVREPForm::AutoCreatePrintWhen);
    p.Handler("Data3Sub1PrintWhen", &TVRNVREPForm::Data3Sub1PrintWhen);
    p.Handler("Data3Sub1BeforePrint", &TVRNVREPForm::Data3Sub1BeforePrint);
}

TVrnReport *TVRNVREPForm::VRNVRpt() const
{
    return dynamic_cast<TVrnReport *>(FindComponent(ReportComponent));
}

TVrnVar *TVRNVREPForm::Var(const char *name) const
{
    // Every name passed to SetText and SetFlag must exist as a variable in the form, because the
    // result is used without a null check.
    return FormVar(*this, name);
}

void TVRNVREPForm::SetText(const char *name, const QString &value) const
{
    Var(name)->SetAsString(value);
}

void TVRNVREPForm::SetFlag(const char *name, bool value) const
{
    Var(name)->SetAsBoolean(value);
}

TVrnDSGuide *TVRNVREPForm::Guide() const
{
    const TVrnPage *page = pg.Get();
    // With no page, or a dsgSpot outside 0 to count-1, the result is null; for example, dsgSpot 3
    // with 3 guides yields null instead of reading past the end.
    if (!page || dsgSpot < 0 || dsgSpot >= ListCount(page->DataSourceList())) return nullptr;
    return (*page->DataSourceList())[size_t(dsgSpot)];
}

void TVRNVREPForm::Start(TObject *sender, size_t count)
{
    // An empty list finishes before its first row, so AfterDataSkip is never asked to read one.
    DataSpot = 0;
    SetDataFinished(sender, count == 0);
}

void TVRNVREPForm::Skip(TObject *sender, size_t count)
{
    // With count 3, the skips move DataSpot to 1, 2 and then 3, which finishes the walk; the rows
    // read are 0, 1 and 2.
    ++DataSpot;
    if (size_t(DataSpot) >= count) SetDataFinished(sender, true);
}

// ---- totals, expression and database variables -----------------------------------------------

void TVRNVREPForm::DataDataStart(TObject *Sender)
{
    Start(Sender, totallist.size());
}

void TVRNVREPForm::DataDataSkip(TObject *Sender)
{
    Skip(Sender, totallist.size());
}

void TVRNVREPForm::DataAfterDataSkip(TVrnBand *Sender)
{
    // at() throws if DataSpot ever passes the end of the copied list.
    const TTotalItem &item = totallist.at(size_t(DataSpot));
    SetFlag("TotalUsedVar", item.Used);
    SetText("TotalNameVar", item.TotalName);
    SetText("TotalVarNameVar", item.TotalVarName);
    SetText("TotalLevelVar", item.TotalLevelName);
    SetFlag("TotalMatchVar", item.LevelMatch);
    SetUsed(Sender, item.Used);
}

void TVRNVREPForm::Data1DataStart(TObject *Sender)
{
    Start(Sender, exprList.size());
}

void TVRNVREPForm::Data1DataSkip(TObject *Sender)
{
    Skip(Sender, exprList.size());
}

void TVRNVREPForm::Data1AfterDataSkip(TVrnBand *Sender)
{
    const TExprItem &item = exprList.at(size_t(DataSpot));
    SetFlag("ExprUsedVar", item.Used);
    SetText("ExprNameVar", item.ExprName);
    SetText("ExprTypeVar", item.ExprTypeName);
    SetText("ExprLevelVar", item.ExprLevelName);
    SetText("ExprEventVar", item.ExprEventName);
    SetUsed(Sender, item.Used);
}

void TVRNVREPForm::Data2DataStart(TObject *Sender)
{
    Start(Sender, dblist.size());
}

void TVRNVREPForm::Data2DataSkip(TObject *Sender)
{
    Skip(Sender, dblist.size());
}

void TVRNVREPForm::Data2AfterDataSkip(TVrnBand *Sender)
{
    const TDBItem &item = dblist.at(size_t(DataSpot));
    SetFlag("DBUsedVar", item.Used);
    SetText("DBNameVar", item.DBName);
    SetText("DBSourceVar", item.DataSourceName);
    SetText("DBFieldVar", item.DataField);
    SetText("DBLevelVar", item.LevelName);
    SetFlag("DBMatchVar", item.LevelMatch);
    SetUsed(Sender, item.Used);
}

// ---- the guides and their automatic variables -------------------------------------------------

void TVRNVREPForm::Data3DataStart(TObject *Sender)
{
    dsgSpot = 0;
    // Counts the guides live from the page rather than from a copy; a missing page counts as none.
    SetDataFinished(Sender, !pg || ListCount(pg->DataSourceList()) == 0);
}

void TVRNVREPForm::Data3DataSkip(TObject *Sender)
{
    ++dsgSpot;
    if (!pg || dsgSpot >= ListCount(pg->DataSourceList())) SetDataFinished(Sender, true);
}

void TVRNVREPForm::Data3AfterDataSkip(TVrnBand *)
{
    TVrnDSGuide *guide = Guide();
    // The previous guide's variables and fields are cleared first, so a missing guide leaves the
    // variable walk empty and no unused fields to print.
    dsgvarlist.clear();
    UnusedFieldList.Clear();
    if (!guide) return;
    TComponent *source = guide->DataSource();
    SetText("DSNameVar", source ? source->Name() : QString());
    SetFlag("CreateVarsVar", guide->CreateVariables());
    SetText("UpdLevelVar", guide->UpdateLevel() ? guide->UpdateLevel()->Name() : QString());
    std::vector<TVrnDBVar *> vars;
    FillDsgVarList(guide, vars);
    // The raw pointers are stored as references, so a variable freed before its row is reached
    // reads as null in Data4AfterDataSkip.
    dsgvarlist.assign(vars.begin(), vars.end());
    FillDsgFieldList(guide, UnusedFieldList);
}

void TVRNVREPForm::Data4DataStart(TObject *Sender)
{
    Start(Sender, dsgvarlist.size());
}

void TVRNVREPForm::Data4DataSkip(TObject *Sender)
{
    Skip(Sender, dsgvarlist.size());
}

void TVRNVREPForm::Data4AfterDataSkip(TVrnBand *Sender)
{
    // A variable freed while a preview pumped messages leaves an empty row.
    TVrnDBVar *var = dsgvarlist.at(size_t(DataSpot)).Get();
    const bool used = var && pg && pg->VarUsed(var);
    SetText("dsFieldNameVar", var ? var->DataField() : QString());
    SetText("dsVarNameVar", var ? var->Name() : QString());
    SetFlag("dsVarUsedVar", used);
    SetUsed(Sender, used);
    if (!var) return;
    // Removes the first matching field name. After the walk, only the guide's fields that have no
    // variable remain, and Data3Sub1BeforePrint prints them.
    const int at = UnusedFieldList.IndexOf(var->DataField());
    if (at >= 0) UnusedFieldList.Delete(at);
}

// ---- the rest -----------------------------------------------------------------------------------

void TVRNVREPForm::DetailGetData(TVrnVar *Sender)
{
    // Any other variable name is left unchanged.
    const QString &name = Sender->Name();
    if (name == QLatin1String("FormNameVar"))
        Sender->SetAsString(FormName);
    else if (name == QLatin1String("ReportNameVar"))
        Sender->SetAsString(ReportName);
    else if (name == QLatin1String("PageNameVar"))
        Sender->SetAsString(PageName);
}

void TVRNVREPForm::AutoCreatePrintWhen(TVrnLabel *, bool &Result)
{
    const TVrnDSGuide *guide = Guide();
    // This is the counterpart of Data3Sub1PrintWhen: the label prints for a guide that creates
    // variables, the band prints for one that does not, and neither prints when there is no guide.
    Result = guide && guide->CreateVariables();
}

void TVRNVREPForm::Data3Sub1PrintWhen(TVrnBand *, bool &Result)
{
    const TVrnDSGuide *guide = Guide();
    Result = guide && !guide->CreateVariables();
}

void TVRNVREPForm::Data3Sub1BeforePrint(TVrnBand *)
{
    // Each comma becomes three spaces, so the fields a and b print as "a   b".
    if (auto *label = dynamic_cast<TVrnLabel *>(FindComponent(QStringLiteral("UnusedFieldsLabel"))))
        label->SetCaption(UnusedFieldList.CommaText().replace(QLatin1Char(','), QStringLiteral("   ")));
}

// ---- the Data Control Center's request --------------------------------------------------------

void RunVReport(TVrnPage *Page, const std::vector<std::unique_ptr<TDsgItem>> &DsgList,
                const std::vector<std::unique_ptr<TExprItem>> &ExprList,
                const std::vector<std::unique_ptr<TTotalItem>> &TotalList,
                const std::vector<std::unique_ptr<TDBItem>> &DBList)
{
    // The unique_ptr frees the form on return, and also when Run throws.
    const std::unique_ptr<TVRNVREPForm> form = std::make_unique<TVRNVREPForm>(nullptr);
    form->pg = Page;
    // The copies are taken before Run, so later changes to the caller's lists do not reach the
    // report.
    form->dsglist = Copy(DsgList);
    form->exprList = Copy(ExprList);
    form->totallist = Copy(TotalList);
    form->dblist = Copy(DBList);
    // Titles that are missing, or that are not labels, are skipped.
    for (const char *title : SectionTitles)
        if (auto *label = dynamic_cast<TVrnLabel *>(form->FindComponent(QLatin1String(title))))
            label->SetColor(MoneyGreen);
    if (Page) {
        // The page's report, which a page removed from its report lacks.
        if (TVrnReport *report = Page->Report()) {
            form->ReportName = report->Name();
            // FormName is set only when the report's owner is a TCustomForm; otherwise it stays
            // "Unknown".
            if (auto *owner = dynamic_cast<TCustomForm *>(report->Owner())) form->FormName = owner->Name();
        }
        form->PageName = Page->Name();
    }
    if (TVrnReport *report = form->VRNVRpt()) report->Run();
}

// The Data Control Center's print button runs the report through its hook
// while the package is loaded.
IXO_UNIT(
    uoVRNVREP, "VRNVREP", [] { VrnDesignReports.Variables = RunVReport; },
    [] { VrnDesignReports.Variables = nullptr; });

} // namespace ixo
