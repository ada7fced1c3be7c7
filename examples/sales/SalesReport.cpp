/*
 * Builds the sales report in code on a TSalesForm and gives that form its handler and accessors.
 * The local TBuilder makes every component owned by the form and named, and its helpers place
 * labels, totals and rules on bands. BuildSalesReport creates the query and data source, then the
 * report and its group page with their variables, then fills the bands from page header to page
 * footer. Report, Page and Orders find those parts again by name through FindComponent, so they
 * work the same whether the form was built here or read from text by ReadSalesReport.
 * SetDatabaseName and FixRunDate do nothing when the part they need is not there.
 */
#include "examples/sales/SalesReport.h"

#include "framework/classes/Filer.h"
#include "framework/db/SqlDataSets.h"
#include "framework/graphics/Graphics.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnFloat.h"
#include "report/VrnFormat.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

#include <QFile>

#include <type_traits>

namespace ixo::sales {

namespace {

// The printable width in report pixels: A4 less two margins of 15 mm, at
// the report's 96 pixels per inch.
constexpr int32_t Width = 680;
// Where the columns start and end.
constexpr int32_t DateLeft = 16, ProductLeft = 130, QuantityRight = 470, AmountRight = Width;

// Parts of the report are found by these names after reading.
const QString ReportName = QStringLiteral("SalesReport");
// Report() and Orders() look components up by these names, so renaming them in BuildSalesReport or
// in the definition alone makes those accessors return null.
const QString OrdersName = QStringLiteral("Orders");

// Makes the form's components: each is owned by the form and named.
class TBuilder {
public:
    explicit TBuilder(TSalesForm &form) : Form(form) {}

    // Every component gets the form as its owner, so FindComponent sees it and the form frees it.
    // The parent is applied only when T derives from TControl; for other types it is ignored,
    // which is why the query and the source pass nullptr.
    template <class T> T *Make(const QString &name, TWinControl *parent)
    {
        auto *c = new T(&Form);
        c->SetName(name);
        if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(parent);
        return c;
    }
    TVrnTextLabel *Text(TVrnBand *band, const QString &name, const QString &caption, int32_t left, int32_t top,
                        int32_t width, TVrnHorizontalAlign align = laLeft)
    {
        auto *label = Make<TVrnTextLabel>(name, band);
        // Every label starts 18 pixels high, the detail band's height; callers raise it with
        // SetHeight where needed, such as the title's 28.
        label->SetBounds(left, top, width, 18);
        label->SetCaption(caption);
        label->SetAlignHorizontal(align);
        return label;
    }
    TVrnvarlabel *Show(TVrnBand *band, const QString &name, TVrnVar *var, int32_t left, int32_t top, int32_t width,
                       TVrnHorizontalAlign align = laLeft)
    {
        auto *label = Make<TVrnvarlabel>(name, band);
        label->SetBounds(left, top, width, 18);
        label->SetVariable(var);
        label->SetAlignHorizontal(align);
        return label;
    }
    // A total of the band's level, right-aligned up to `right`.
    TVrnTotalvarLabel *Total(TVrnBand *band, const QString &name, TVrnTotalvar *total, TVrnTotalType type,
                             int32_t right, int32_t width)
    {
        auto *label = Make<TVrnTotalvarLabel>(name, band);
        // The left edge is worked back from the right edge at top 6. For example, right 470 and
        // width 80 give left 390, the same column as the quantity head and detail.
        label->SetBounds(right - width, 6, width, 18);
        label->SetTotalVariable(total);
        label->SetTotalType(type);
        label->SetAlignHorizontal(laRight);
        // Counts are whole numbers, so they show no decimals; sums keep the digits of the label's
        // format.
        if (type == ttCount) label->DataFormat()->SetDigits(0);
        return label;
    }
    // A rule across the band at `top`.
    void Rule(TVrnBand *band, const QString &name, int32_t left, int32_t top, int32_t width)
    {
        auto *line = Make<TVrnLine>(name, band);
        line->SetBounds(left, top, width, 2);
        line->SetLineType(ltHorizontal);
        line->Pen().SetWidth(1);
    }
    TVrnDBVar *Field(TVrnPage *page, TDataSource *source, const QString &name, const QString &field)
    {
        auto *var = Make<TVrnDBVar>(name, page);
        // Each field takes the detail band's update level, the same level the amount total is
        // given in BuildSalesReport.
        var->SetUpdateLevel(page->Detail()->Updatelevel());
        var->SetDataSource(source);
        var->SetDataField(field);
        return var;
    }
    static void Bold(TVrnLabel *label, int32_t size)
    {
        label->Font().SetSize(size);
        label->Font().SetStyle(TFontStyles{fsBold});
    }

    TSalesForm &Form;
};

} // namespace

// ---- the form -------------------------------------------------------------------------------

TSalesForm::TSalesForm(TComponent *owner) : TForm(owner)
{
    // Registering the form's class also registers its ancestors. Doing it again for a later form
    // is a no-op, because RegisterClass stops at a class already registered as the same object.
    RegisterClass(StaticClass());
}

void TSalesForm::Publish(TPublisher<TSalesForm> &p)
{
    // This text is how an OnGetData property names the handler; BuildSalesReport sets it on PageOf
    // by this same text, as a read definition would.
    p.Handler("PageOfPages", &TSalesForm::PageOfPages);
}

void TSalesForm::PageOfPages(TVrnVar *var)
{
    const TVrnPage *page = var->ParentPage();
    // A variable that is not on a page keeps its old value.
    if (!page) return;
    // The result reads, for example, "Page 2 of 5". The total comes from PageCount, which relies
    // on the page's two passes set in BuildSalesReport.
    var->SetAsString(QStringLiteral("Page %1 of %2").arg(page->PageNumber()).arg(page->PageCount()));
}

TVrnReport *TSalesForm::Report() const
{
    // This is null when no component has the name or the component is not a TVrnReport.
    return dynamic_cast<TVrnReport *>(FindComponent(ReportName));
}

TVrnPage *TSalesForm::Page() const
{
    TVrnReport *report = Report();
    // The result is the report's first page, or null when there is no report or no page list.
    return report && report->Pages() ? report->Pages()->front() : nullptr;
}

TQuery *TSalesForm::Orders() const
{
    return dynamic_cast<TQuery *>(FindComponent(OrdersName));
}

void TSalesForm::SetDatabaseName(const QString &fileName)
{
    if (TQuery *orders = Orders()) orders->SetDatabaseName(fileName);
}

void TSalesForm::FixRunDate(TDateTime date)
{
    TVrnPage *page = Page();
    if (!page || !page->PageHead()) return;
    // The date-time variable takes the clock when the pass starts; the page
    // header, which shows it, comes after that on every page. Not a handler
    // of the form: the definition knows nothing of it.
    page->PageHead()->OnBeforePrint = [page, date](TVrnBand *) {
        // Every date-time variable of the page that has a DataNow is set, not only RunDate.
        for (TVrnVar *var : *page->VarList())
            if (auto *runDate = dynamic_cast<TVrnDateTimeVar *>(var); runDate && runDate->DataNow()) {
                runDate->DataNow()->SetValue(double(date));
                runDate->UpdateLast();
            }
    };
}

// ---- the report -----------------------------------------------------------------------------

void BuildSalesReport(TSalesForm &form)
{
    TBuilder b(form);
    form.SetName(QStringLiteral("SalesForm"));
    form.SetCaption(QStringLiteral("Sales by customer"));

    // The data: every order with its customer, in id order, which is the
    // customers' order; read forward only, a row at a time.
    auto *orders = b.Make<TQuery>(OrdersName, nullptr);
    // Rows are read forward only, one at a time, which is all the report's single walk through the
    // data needs.
    orders->SetUniDirectional(true);
    // ORDER BY o.id keeps each customer's orders together, because the database stores orders
    // customer by customer. The group that breaks on customer therefore makes one group per
    // customer without an ORDER BY customer.
    orders->SetSQLText(QStringLiteral("SELECT o.id, o.customer, c.name, c.city, o.date, o.product, o.quantity, "
                                      "o.amount FROM orders o JOIN customers c ON c.id = o.customer ORDER BY o.id"));
    auto *source = b.Make<TDataSource>(QStringLiteral("OrdersSource"), nullptr);
    source->SetDataSet(orders);

    auto *report = b.Make<TVrnReport>(ReportName, &form);
    report->SetPrompt(false);
    report->SetParentFont(false);
    report->Font().SetName(QStringLiteral("Arial"));
    report->Font().SetSize(10);
    auto *page = b.Make<TVrnGrouppage>(QStringLiteral("SalesPage"), report);
    page->AddMainBands();
    // Two passes let PageOfPages know the page count before the first page's footer prints.
    page->SetTwoPass(true);
    page->SetDataSource(source);
    page->SetDescription(QStringLiteral("Sales by customer"));
    TVrnPageSetup *setup = page->PageSetup();
    setup->SetUnits(unitMiliMeters);
    setup->SetSize(psA4);
    setup->SetOrientation(poPortrait);
    // All four margins are set through member-function pointers to 15 mm. A4's 210 mm less 30 mm
    // leaves 180 mm, and 180 / 25.4 × 96 ≈ 680, which is the Width constant.
    for (auto set : {&TVrnPageSetup::SetLeftMargin, &TVrnPageSetup::SetRightMargin, &TVrnPageSetup::SetTopMargin,
                     &TVrnPageSetup::SetBottomMargin})
        (setup->*set)(15);

    TVrnDBVar *customer = b.Field(page, source, QStringLiteral("CustomerId"), QStringLiteral("customer"));
    TVrnDBVar *name = b.Field(page, source, QStringLiteral("CustomerName"), QStringLiteral("name"));
    TVrnDBVar *city = b.Field(page, source, QStringLiteral("CustomerCity"), QStringLiteral("city"));
    TVrnDBVar *date = b.Field(page, source, QStringLiteral("OrderDate"), QStringLiteral("date"));
    TVrnDBVar *product = b.Field(page, source, QStringLiteral("Product"), QStringLiteral("product"));
    TVrnDBVar *quantity = b.Field(page, source, QStringLiteral("Quantity"), QStringLiteral("quantity"));
    TVrnDBVar *amount = b.Field(page, source, QStringLiteral("Amount"), QStringLiteral("amount"));
    // The one total over Amount serves both levels: the group footer and the report foot each read
    // its count and its sum.
    auto *total = b.Make<TVrnTotalvar>(QStringLiteral("AmountTotal"), page);
    total->SetUpdateLevel(page->Detail()->Updatelevel());
    total->SetVariable(amount);

    // Page header: title and run date, then the column heads over a rule.
    TVrnBand *head = page->PageHead();
    // A height of 74 holds the column heads at 46 (18 high) and the rule at 68 (2 high).
    head->SetHeight(74);
    TVrnTextLabel *title = b.Text(head, QStringLiteral("Title"), QStringLiteral("Sales by customer"), 0, 0, 400);
    title->SetHeight(28);
    TBuilder::Bold(title, 16);
    auto *runDate = b.Make<TVrnDateTimeVar>(QStringLiteral("RunDate"), page);
    runDate->SetUpdateLevel(head->Updatelevel());
    TVrnvarlabel *printed = b.Show(head, QStringLiteral("RunDateLabel"), runDate, Width - 300, 0, 300, laRight);
    printed->SetHeight(26);
    // In the format, the quoted "Printed " is literal text before the date. An example of the
    // result is "Printed March 4, 2025".
    printed->DataFormat()->SetDisplayFormat(QStringLiteral("\"Printed \"mmmm d, yyyy"));
    const struct {
        const char *Name, *Caption;
        int32_t Left, Width;
        TVrnHorizontalAlign Align;
    } heads[] = {{"DateHead", "Date", DateLeft, 100, laLeft},
                 {"ProductHead", "Product", ProductLeft, 220, laLeft},
                 {"QuantityHead", "Quantity", QuantityRight - 80, 80, laRight},
                 {"AmountHead", "Amount", AmountRight - 120, 120, laRight}};
    // Each head lines up with its detail column. Quantity starts at 470 − 80 = 390, and Amount
    // starts at 680 − 120 = 560, so both end at their right edges.
    for (const auto &h : heads)
        TBuilder::Bold(
            b.Text(head, QString::fromLatin1(h.Name), QString::fromLatin1(h.Caption), h.Left, 46, h.Width, h.Align),
            10);
    b.Rule(head, QStringLiteral("HeadRule"), 0, 68, Width);

    // A group per customer: its name and city above its orders, its count
    // and total below.
    auto *group = b.Make<TVrnGroup>(QStringLiteral("CustomerGroup"), page);
    group->AddBands(page);
    // A new group starts whenever the customer id changes from one row to the next.
    group->SetVariable(customer);
    TVrnBand *groupHead = group->Header();
    groupHead->SetHeight(30);
    // A customer whose orders go on over a page break is named again there.
    groupHead->SetNewPageRepeat(true);
    TBuilder::Bold(b.Show(groupHead, QStringLiteral("NameLabel"), name, 0, 10, 300), 11);
    b.Show(groupHead, QStringLiteral("CityLabel"), city, AmountRight - 200, 10, 200, laRight);
    TVrnBand *groupFoot = group->Footer();
    groupFoot->SetHeight(34);
    // The rule starts at 470 − 80 = 390 and is 680 − 470 + 80 = 290 wide, so it spans the quantity
    // and amount columns and ends at 680.
    b.Rule(groupFoot, QStringLiteral("GroupRule"), QuantityRight - 80, 2, AmountRight - QuantityRight + 80);
    b.Text(groupFoot, QStringLiteral("OrdersText"), QStringLiteral("Orders"), ProductLeft, 6, 100);
    b.Total(groupFoot, QStringLiteral("GroupCount"), total, ttCount, QuantityRight, 80);
    // The sum is 140 wide, left at 540, which is wider than the 120 of the detail amounts.
    TBuilder::Bold(b.Total(groupFoot, QStringLiteral("GroupTotal"), total, ttSum, AmountRight, 140), 10);

    // One order a line.
    TVrnBand *detail = page->Detail();
    detail->SetHeight(18);
    b.Show(detail, QStringLiteral("DateLabel"), date, DateLeft, 0, 100)
        ->DataFormat()
        ->SetDisplayFormat(QStringLiteral("d mmm yyyy"));
    b.Show(detail, QStringLiteral("ProductLabel"), product, ProductLeft, 0, 220);
    b.Show(detail, QStringLiteral("QuantityLabel"), quantity, QuantityRight - 80, 0, 80, laRight);
    // Amounts as numbers with two decimals, the layout a total's format starts with.
    TVrnFormat *amountFormat =
        b.Show(detail, QStringLiteral("AmountLabel"), amount, AmountRight - 120, 0, 120, laRight)->DataFormat();
    // A default TVrnFloatFormat supplies the layout and digits that the totals start with.
    const TVrnFloatFormat totals;
    amountFormat->SetFloatFormat(totals.FloatFormat());
    amountFormat->SetDigits(totals.Digits());

    // The grand totals.
    TVrnBand *foot = page->Foot();
    foot->SetHeight(44);
    b.Rule(foot, QStringLiteral("FootRule"), 0, 4, Width);
    TBuilder::Bold(b.Text(foot, QStringLiteral("GrandText"), QStringLiteral("All customers"), 0, 16, 200), 11);
    b.Text(foot, QStringLiteral("AllOrdersText"), QStringLiteral("Orders"), ProductLeft, 16, 100);
    // SetTop moves the total from the Total helper's top of 6 down to 16, the line of the texts
    // beside it.
    b.Total(foot, QStringLiteral("GrandCount"), total, ttCount, QuantityRight, 80)->SetTop(16);
    auto *grand = b.Total(foot, QStringLiteral("GrandTotal"), total, ttSum, AmountRight, 140);
    grand->SetTop(16);
    TBuilder::Bold(grand, 11);

    // "Page N of M" from the form's handler, at the foot of every page.
    TVrnBand *pageFoot = page->PageFoot();
    pageFoot->SetHeight(26);
    auto *pageOf = b.Make<TVrnExprVar>(QStringLiteral("PageOf"), page);
    pageOf->SetUpdateLevel(pageFoot->Updatelevel());
    pageOf->SetDataType(dtypeString);
    // The handler is set through the property's text, the way a definition names it, so building
    // in code and reading give the same binding.
    SetPropText(pageOf, QStringLiteral("OnGetData"), QStringLiteral("PageOfPages"));
    b.Show(pageFoot, QStringLiteral("PageOfLabel"), pageOf, 0, 8, Width, laCenter);
}

QString SalesDefinition()
{
    QFile file(QStringLiteral(":/reports/sales.ixr"));
    // An empty string is returned when the resource cannot be opened.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

void ReadSalesReport(TSalesForm &form, const QString &text)
{
    TReader reader(text);
    // The form is expected to be empty; the reader creates the components named in the text with
    // the form as their root.
    reader.ReadRootComponent(&form);
}

QString WriteSalesReport(TSalesForm &form)
{
    return ComponentToText(&form);
}

} // namespace ixo::sales
