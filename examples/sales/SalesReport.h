#pragma once
// The sales report of the report example: every customer's orders from the
// sales database (SalesData.h), a group per customer with its order count
// and amount total, the grand total at the end and "Page N of M" at the foot
// of every page (two passes), on A4 measured in millimetres.
//
// The report lives on a form of its own class, whose published handler
// PageOfPages supplies the page footer's text. It is built in code
// (BuildSalesReport) or read from its definition (ReadSalesReport), the form
// text of examples/reports/sales.ixr that the program carries as a Qt
// resource; both give the same components and the same document.
#include "framework/forms/Forms.h"
#include "framework/rtl/SysUtils.h"

namespace ixo {
class TQuery;
class TVrnBand;
class TVrnPage;
class TVrnReport;
class TVrnVar;
} // namespace ixo

namespace ixo::sales {

class TSalesForm : public TForm {
    IXO_CLASS(TSalesForm, TForm)
public:
    explicit TSalesForm(TComponent *owner);
    static void Publish(TPublisher<TSalesForm> &p);

    // The page footer's expression variable: "Page N of M" of its page.
    void PageOfPages(TVrnVar *var);

    // The form's parts, found by name; null before the report is built or read.
    TVrnReport *Report() const;
    TVrnPage *Page() const;
    TQuery *Orders() const;

    // The database file the orders are read from (the definition names none).
    void SetDatabaseName(const QString &fileName);
    // Shows `date` as the run date in place of the moment the run starts, so
    // that a document made on another day comes out the same.
    void FixRunDate(TDateTime date);
};

// Builds the report on an empty form.
void BuildSalesReport(TSalesForm &form);
// The definition the program carries.
QString SalesDefinition();
// Reads a definition into an empty form; raises EReadError for bad text.
void ReadSalesReport(TSalesForm &form, const QString &text = SalesDefinition());
// The form text of a built (or read) report, as sales.ixr holds it.
QString WriteSalesReport(TSalesForm &form);

} // namespace ixo::sales
