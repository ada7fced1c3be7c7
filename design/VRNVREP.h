#pragma once
// The variable report: the variables of one group page as the Data Control
// Center lists them. Its data-source guides with their automatic variables
// and the fields that have none, then the total, expression and database
// variables, each row bold when the report uses the variable.
//
// An ordinary report of this library, read complete from the form
// definition "VRNVREP" (DesignForms.h) into TVRNVREPForm: its page yields
// one record, and each section is a sub-data band whose data events,
// published here by name, walk the rows. The run asks for the destination.
#include "framework/classes/Component.h"
#include "framework/designer/IxoDesignExport.h"
#include "framework/forms/Forms.h"
#include "framework/rtl/Lists.h"
#include "output/IxoTypes.h"

#include <memory>
#include <vector>

namespace ixo {

class TVrnBand;
class TVrnDBVar;
class TVrnDSGuide;
class TVrnLabel;
class TVrnPage;
class TVrnReport;
class TVrnVar;

class IXO_DESIGN_EXPORT TVRNVREPForm : public TForm {
    IXO_CLASS(TVRNVREPForm, TForm)
public:
    // Reads the report from its definition; raises EReadError when that fails.
    explicit TVRNVREPForm(TComponent *owner);
    static void Publish(TPublisher<TVRNVREPForm> &p);

    // The report held in the form.
    TVrnReport *VRNVRpt() const;

    // The documented page and the rows of the Data Control Center's lists,
    // copied: the window may refresh its own while a preview pumps messages.
    TComponentRef<TVrnPage> pg;
    std::vector<TDsgItem> dsglist;
    std::vector<TExprItem> exprList;
    std::vector<TTotalItem> totallist;
    std::vector<TDBItem> dblist;
    // The detail's values; "Unknown" until set.
    QString FormName = QStringLiteral("Unknown");
    QString ReportName = QStringLiteral("Unknown");
    QString PageName = QStringLiteral("Unknown");

    // ---- the sections' walks ----
    void DataDataStart(TObject *Sender);
    void DataDataSkip(TObject *Sender);
    void DataAfterDataSkip(TVrnBand *Sender);
    void Data1DataStart(TObject *Sender);
    void Data1DataSkip(TObject *Sender);
    void Data1AfterDataSkip(TVrnBand *Sender);
    void Data2DataStart(TObject *Sender);
    void Data2DataSkip(TObject *Sender);
    void Data2AfterDataSkip(TVrnBand *Sender);
    void Data3DataStart(TObject *Sender);
    void Data3DataSkip(TObject *Sender);
    void Data3AfterDataSkip(TVrnBand *Sender);
    void Data4DataStart(TObject *Sender);
    void Data4DataSkip(TObject *Sender);
    void Data4AfterDataSkip(TVrnBand *Sender);
    // ---- the rest ----
    void DetailGetData(TVrnVar *Sender);
    void AutoCreatePrintWhen(TVrnLabel *Sender, bool &Result);
    void Data3Sub1PrintWhen(TVrnBand *Sender, bool &Result);
    void Data3Sub1BeforePrint(TVrnBand *Sender);

private:
    TVrnVar *Var(const char *name) const;
    void SetText(const char *name, const QString &value) const;
    void SetFlag(const char *name, bool value) const;
    // The guide at dsgSpot, or null.
    TVrnDSGuide *Guide() const;
    // A walk over `count` rows with DataSpot.
    void Start(TObject *sender, size_t count);
    void Skip(TObject *sender, size_t count);

    int dsgSpot = 0;
    int DataSpot = 0;
    // The automatic variables of the current guide, and the field names of
    // its data set that have none.
    std::vector<TComponentRef<TVrnDBVar>> dsgvarlist;
    TStringList UnusedFieldList;
};

// Prints the variable report of `Page` from the Data Control Center's rows:
// the title colour of the sections, the names of the form, report and page,
// then the run. The form is made and freed here, also when the run fails.
IXO_DESIGN_EXPORT void RunVReport(TVrnPage *Page, const std::vector<std::unique_ptr<TDsgItem>> &DsgList,
                                  const std::vector<std::unique_ptr<TExprItem>> &ExprList,
                                  const std::vector<std::unique_ptr<TTotalItem>> &TotalList,
                                  const std::vector<std::unique_ptr<TDBItem>> &DBList);

} // namespace ixo
