// The golden reports that are also built in code, the way an application
// builds a report without a definition file: each must write the text of
// its definition and run to the same document.
#include "Golden.h"

#include "framework/classes/PropInfo.h"
#include "framework/db/DB.h"
#include "framework/db/MemDataSet.h"
#include "framework/db/SqlDataSets.h"
#include "framework/graphics/pictures/Picture.h"
#include "output/IxoUtil.h"
#include "report/IxoRtfC.h"
#include "report/PSetup.h"
#include "report/VrnBand.h"
#include "report/VrnFormat.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/common/TestUtil.h"

namespace ixo::test {

// Each handler is registered under the text a definition gives its event property, so reading
// "OnDraw = DrawMark" resolves through this name; a form class without the entry fails the read,
// as the plain TForm test shows.
void TGoldenForm::Publish(TPublisher<TGoldenForm> &p)
{
    p.Handler("PageOfPagesGetData", &TGoldenForm::PageOfPagesGetData);
    p.Handler("DrawMark", &TGoldenForm::DrawMark);
}

// Only a variable whose parent is a page gets text; any other parent leaves the variable as it
// was.
void TGoldenForm::PageOfPagesGetData(TVrnVar *var)
{
    // The cast is null when the variable sits on something other than a page, and the early return
    // then writes nothing.
    auto *page = dynamic_cast<TVrnPage *>(var->Parent());
    if (!page) return;
    // On page 2 of a 5-page run this sets "Page 2 of 5".
    var->SetAsString(QStringLiteral("Page %1 of %2").arg(page->PageNumber()).arg(page->PageCount()));
}

// The cross is drawn only from the rectangle; the label itself is not read. One stroke runs top
// left to bottom right, the second bottom left to top right.
void TGoldenForm::DrawMark(TVrnLabel *, TIxoCanvas *canvas, const TRect &rect)
{
    canvas->MoveTo(rect.Left, rect.Top);
    canvas->LineTo(rect.Right, rect.Bottom);
    canvas->MoveTo(rect.Left, rect.Bottom);
    canvas->LineTo(rect.Right, rect.Top);
}

namespace {

// A report on the form with one group page and its main bands, on a small
// page of its own size in inches, so that the printer decides nothing.
class TBuilder {
public:
    // The report is made before the page that has it as parent, and the page adds its bands before
    // anything is placed on them. The 4.5 by 4 inch paper with 0.25 inch margins on each side
    // leaves 4 inches across and 3.5 inches down for the bands.
    explicit TBuilder(TGoldenForm &form) : Form(form)
    {
        // The form's name and caption are part of the definition text the form writes, so they
        // must match the .ixr file the test compares against.
        Form.SetName(QStringLiteral("ReportForm"));
        Form.SetCaption(QStringLiteral("Golden report"));
        Report = Make<TVrnReport>(QStringLiteral("Report"), &Form);
        Report->SetSuppressStatus(true);
        // Everything on the report takes its font (Liberation Sans through fontconfig).
        Report->Font().SetName(QStringLiteral("Arial"));
        Report->Font().SetHeight(-12);
        Page = Make<TVrnGrouppage>(QStringLiteral("ReportPage"), Report);
        // The builders below reach the bands through Head(), PageHead(), Detail(), PageFoot() and
        // Foot(), so these bands must exist before any label or height is set.
        Page->AddMainBands();
        TVrnPageSetup *setup = Page->PageSetup();
        setup->SetOrientation(poPortrait);
        setup->SetSize(psCustom);
        setup->SetWidth(4.5);
        setup->SetHeight(4);
        setup->SetLeftMargin(0.25);
        setup->SetRightMargin(0.25);
        setup->SetTopMargin(0.25);
        setup->SetBottomMargin(0.25);
    }

    // Every component is made with the form as owner, so it appears in the form's component list.
    // That list is what the definition writer, ConnectData and ReportOf walk. The name given here
    // is the object's name in the written definition.
    template <class T> T *Make(const QString &name)
    {
        auto *c = new T(&Form);
        c->SetName(name);
        return c;
    }
    // The parent is where the control sits: a band, the page or the report. The owner stays the
    // form either way.
    template <class T> T *Make(const QString &name, TWinControl *parent)
    {
        T *c = Make<T>(name);
        c->SetParent(parent);
        return c;
    }
    // The defaults, top 1 and height 17, put a one-line label just below a band's top edge.
    // Pictures, shapes, lines and the barcode pass their own top and height.
    template <class T> T *Item(const QString &name, TVrnBand *band, int left, int width, int top = 1, int height = 17)
    {
        auto *label = Make<T>(name, band);
        label->SetBounds(left, top, width, height);
        return label;
    }
    TVrnTextLabel *Text(const QString &name, TVrnBand *band, const QString &caption, int left, int width)
    {
        auto *label = Item<TVrnTextLabel>(name, band, left, width);
        label->SetCaption(caption);
        return label;
    }
    // The label only shows the variable. The variable itself is made on the page by Field, Total
    // or Make.
    TVrnvarlabel *Show(const QString &name, TVrnBand *band, TVrnVar *var, int left, int width)
    {
        auto *label = Item<TVrnvarlabel>(name, band, left, width);
        label->SetVariable(var);
        return label;
    }
    // The variable lives on the page and copies the update level that the band passed as levelOf
    // has at this moment. A band's level must therefore be set before its fields are made; for
    // example, OrdersBand gets its level before ItemVar, QtyVar and PriceVar are made.
    TVrnDBVar *Field(const QString &name, TDataSource *source, const QString &field, TVrnBand *levelOf)
    {
        auto *var = Make<TVrnDBVar>(name, Page);
        var->SetUpdateLevel(levelOf->Updatelevel());
        var->SetDataSource(source);
        var->SetDataField(field);
        return var;
    }
    // The total takes the update level of the variable it totals, so it follows the same records
    // as its source.
    TVrnTotalvar *Total(const QString &name, TVrnVar *of)
    {
        auto *total = Make<TVrnTotalvar>(name, Page);
        total->SetUpdateLevel(of->UpdateLevel());
        total->SetVariable(of);
        return total;
    }
    TVrnTotalvarLabel *ShowTotal(const QString &name, TVrnBand *band, TVrnTotalvar *total, TVrnTotalType type, int left,
                                 int width)
    {
        auto *label = Item<TVrnTotalvarLabel>(name, band, left, width);
        label->SetTotalVariable(total);
        label->SetTotalType(type);
        return label;
    }
    // The data source has no parent; it only links the data set to the variables and the page.
    TDataSource *Source(const QString &name, TDataSet *data)
    {
        auto *source = Make<TDataSource>(name);
        source->SetDataSet(data);
        return source;
    }
    // The SQLite file of golden.sql; the test points DatabaseName at its copy.
    TDatabase *Database()
    {
        // Each call makes a new component named "Db". Customers is the only caller, and each build
        // calls Customers once.
        auto *db = Make<TDatabase>(QStringLiteral("Db"));
        db->SetDatabaseName(QStringLiteral("golden.db"));
        // The reports only read the golden data.
        db->SetReadOnly(true);
        return db;
    }
    // The customers' columns through the query "Customers" on the database Db.
    TDataSource *Customers(const QString &columns)
    {
        // Db stays null until Customers runs. A later query on the same database, such as Orders
        // in BuildBands, must therefore be made after this call.
        Db = Database();
        TQuery *query =
            Query(QStringLiteral("Customers"), Db, QStringLiteral("select %1 from customers order by id").arg(columns));
        return Source(QStringLiteral("CustomersSource"), query);
    }
    TQuery *Query(const QString &name, TDatabase *db, const QString &sql)
    {
        auto *query = Make<TQuery>(name);
        query->SetDatabase(db);
        query->SetSQLText(sql);
        return query;
    }
    // The test fills an in-memory data set of this name with its rows.
    TMemDataSet *Rows(const QString &name) { return Make<TMemDataSet>(name); }
    // Each pair sets one band's height, in the order given; bands left out keep their height.
    void Heights(std::initializer_list<std::pair<TVrnBand *, int>> bands)
    {
        for (const auto &[band, height] : bands)
            band->SetHeight(height);
    }

    // The builder holds a reference only, so the form must outlive it; every component it makes
    // belongs to the form.
    TGoldenForm &Form;
    TDatabase *Db = nullptr;
    TVrnReport *Report = nullptr;
    TVrnGrouppage *Page = nullptr;
};

} // namespace

// Every kind of label over the customers: text, variables with formats,
// check box, barcode, rich text, a picture of its own, line, shape,
// vertical divider, a label the form draws, a total and the page number.
void BuildLabels(TGoldenForm &form)
{
    // BuildLabels makes the report head visible and gives it height 40. BuildGroups leaves the
    // head alone and gives it no height.
    TBuilder b(form);
    TVrnGrouppage *page = b.Page;
    TDataSource *customers = b.Customers(QStringLiteral("id, name, city, since, active, code, notes"));
    page->SetDataSource(customers);
    TVrnBand *head = page->Head();
    head->SetVisible(true);
    // Taken together the five bands are 40 + 24 + 46 + 20 + 24 = 154 high.
    b.Heights({{head, 40}, {page->PageHead(), 24}, {page->Detail(), 46}, {page->PageFoot(), 20}, {page->Foot(), 24}});

    TVrnTextLabel *title = b.Text(QStringLiteral("Title"), head, QStringLiteral("Customer list"), 44, 200);
    title->SetBorderType(btSingle);
    title->SetShade(spLight);
    title->Font().SetStyle({fsBold});
    // With ParentFont off, the title keeps its bold font instead of taking the report's Arial
    // settings.
    title->SetParentFont(false);
    auto *logo = b.Item<TVrnImageLabel>(QStringLiteral("Logo"), head, 0, 36, 1, 36);
    logo->Picture()->LoadFromFile(DataDir() + QStringLiteral("/pictures/bmp24.bmp"));
    // Stretched, the 24-bit bitmap fills the 36 by 36 box at the head's left edge.
    logo->SetStretch(true);
    auto *mark = b.Item<TVrnCustomLabel>(QStringLiteral("Mark"), head, 260, 30, 1, 30);
    // OnDraw is set from text, as a definition sets it, so the name goes through the published
    // handler table to TGoldenForm::DrawMark.
    SetPropText(mark, QStringLiteral("OnDraw"), QStringLiteral("DrawMark"));
    auto *badge = b.Item<TVrnShape>(QStringLiteral("Badge"), head, 300, 60, 1, 30);
    badge->SetShapeType(sstRoundRect);
    badge->Brush().SetColor(clSilver);

    b.Text(QStringLiteral("NameHead"), page->PageHead(), QStringLiteral("Name"), 0, 120);
    b.Text(QStringLiteral("SinceHead"), page->PageHead(), QStringLiteral("Since"), 130, 70);
    // The rule spans the 384-unit width from top 20 to top 23. That is below the captions, which
    // run from 1 to 18, and inside the page head's height of 24.
    auto *rule = b.Item<TVrnLine>(QStringLiteral("Rule"), page->PageHead(), 0, 384, 20, 3);
    rule->SetLineType(ltHorizontal);
    rule->SetAlignVertical(laBottom);

    TVrnBand *detail = page->Detail();
    // All six fields take the detail's level. The id is never shown itself; it only feeds the
    // count in the report foot.
    TVrnDBVar *name = b.Field(QStringLiteral("NameVar"), customers, QStringLiteral("name"), detail);
    TVrnDBVar *since = b.Field(QStringLiteral("SinceVar"), customers, QStringLiteral("since"), detail);
    TVrnDBVar *active = b.Field(QStringLiteral("ActiveVar"), customers, QStringLiteral("active"), detail);
    TVrnDBVar *code = b.Field(QStringLiteral("CodeVar"), customers, QStringLiteral("code"), detail);
    TVrnDBVar *notes = b.Field(QStringLiteral("NotesVar"), customers, QStringLiteral("notes"), detail);
    TVrnDBVar *id = b.Field(QStringLiteral("IdVar"), customers, QStringLiteral("id"), detail);
    b.Show(QStringLiteral("NameLabel"), detail, name, 0, 120);
    TVrnvarlabel *sinceLabel = b.Show(QStringLiteral("SinceLabel"), detail, since, 130, 70);
    sinceLabel->DataFormat()->SetDisplayFormat(QStringLiteral("yyyy-mm-dd"));
    auto *activeBox = b.Item<TVrnCheckLabel>(QStringLiteral("ActiveBox"), detail, 205, 14, 2, 14);
    activeBox->SetVariable(active);
    activeBox->SetCheckStyle(csCheck);
    // The divider is made with Make rather than Item because its box (top 0, height 10, width 2)
    // differs from the label defaults.
    auto *divider = b.Make<TVrnVerticalDivider>(QStringLiteral("Divider"), detail);
    divider->SetBounds(224, 0, 2, 10);
    auto *barcode = b.Item<TVrnBarCodeLabel>(QStringLiteral("CodeBars"), detail, 230, 150, 1, 24);
    barcode->SetVariable(code);
    // The rich text starts at top 20 below the one-line labels and ends at 44, inside the detail's
    // height of 46.
    auto *rich = b.Item<TVrnRichTextLabel>(QStringLiteral("NotesText"), detail, 0, 220, 20, 24);
    rich->SetVariable(notes);
    rich->SetBottomMargin(0);

    auto *pageNo = b.Make<TVrnPageVar>(QStringLiteral("PageNo"), page);
    // The page number takes the page head's level.
    pageNo->SetUpdateLevel(page->PageHead()->Updatelevel());
    b.Text(QStringLiteral("PageText"), page->PageFoot(), QStringLiteral("Page"), 300, 40);
    b.Show(QStringLiteral("PageLabel"), page->PageFoot(), pageNo, 340, 40);

    // Counting the id variable gives one per customer record; Digits 0 prints the count without
    // decimals.
    TVrnTotalvar *ids = b.Total(QStringLiteral("IdTotal"), id);
    b.Text(QStringLiteral("CountText"), page->Foot(), QStringLiteral("Customers:"), 0, 80);
    TVrnTotalvarLabel *count = b.ShowTotal(QStringLiteral("CountLabel"), page->Foot(), ids, ttCount, 80, 60);
    count->DataFormat()->SetDigits(0);
}

// Every kind of band: the report and page headers and footers, sub bands
// above and below the detail, an overlay, and a block of orders per
// customer (a sub-data band over a query linked to the customers, with its
// data header and footer).
void BuildBands(TGoldenForm &form)
{
    TBuilder b(form);
    TVrnGrouppage *page = b.Page;
    TDataSource *customers = b.Customers(QStringLiteral("id, name"));
    // The query reads b.Db, which the Customers call just above set; made before that call it
    // would get a null database.
    TQuery *orders = b.Query(QStringLiteral("Orders"), b.Db,
                             QStringLiteral("select item, qty, price from orders where customer = :id order by id"));
    // The customers' source is the query's data source, which supplies :id from the current
    // customer, so each pass over the orders holds that customer's rows only.
    orders->SetDataSource(customers);
    TDataSource *ordersSource = b.Source(QStringLiteral("OrdersSource"), orders);
    page->SetDataSource(customers);
    page->Head()->SetVisible(true);
    b.Heights(
        {{page->Head(), 20}, {page->PageHead(), 20}, {page->Detail(), 20}, {page->PageFoot(), 20}, {page->Foot(), 20}});
    b.Text(QStringLiteral("HeadText"), page->Head(), QStringLiteral("Orders by customer"), 0, 200);
    b.Text(QStringLiteral("PageHeadText"), page->PageHead(), QStringLiteral("Customer"), 0, 200);
    b.Text(QStringLiteral("PageFootText"), page->PageFoot(), QStringLiteral("Page footer"), 0, 200);
    b.Text(QStringLiteral("FootText"), page->Foot(), QStringLiteral("End of report"), 0, 200);

    TVrnBand *detail = page->Detail();
    b.Show(QStringLiteral("NameLabel"), detail,
           b.Field(QStringLiteral("NameVar"), customers, QStringLiteral("name"), detail), 0, 200);

    // The above band is 12 high, and its line runs from 5 to 7 inside it.
    auto *above = b.Make<TVrnSubBand>(QStringLiteral("AboveBand"), page);
    above->SetBand(detail);
    above->SetAbove(true);
    above->SetHeight(12);
    b.Item<TVrnLine>(QStringLiteral("AboveLine"), above, 0, 384, 5, 2);
    auto *below = b.Make<TVrnSubBand>(QStringLiteral("BelowBand"), page);
    below->SetBand(detail);
    below->SetHeight(20);
    b.Text(QStringLiteral("BelowText"), below, QStringLiteral("(below the detail)"), 20, 200);

    // The sub-data band hangs on the detail and runs over its own source, the orders, with a level
    // of its own.
    auto *sub = b.Make<TVrnSubDataBand>(QStringLiteral("OrdersBand"), page);
    sub->SetBand(detail);
    sub->SetHeight(18);
    sub->SetDataSource(ordersSource);
    auto *level = b.Make<TVrnLevel>(QStringLiteral("OrdersLevel"), page);
    // The level is set before the three order fields are made, because Field copies the band's
    // level at the moment it is called.
    sub->SetUpdatelevel(level);
    TVrnDBVar *item = b.Field(QStringLiteral("ItemVar"), ordersSource, QStringLiteral("item"), sub);
    TVrnDBVar *qty = b.Field(QStringLiteral("QtyVar"), ordersSource, QStringLiteral("qty"), sub);
    TVrnDBVar *price = b.Field(QStringLiteral("PriceVar"), ordersSource, QStringLiteral("price"), sub);
    b.Show(QStringLiteral("ItemLabel"), sub, item, 20, 120);
    b.Show(QStringLiteral("QtyLabel"), sub, qty, 150, 40);
    b.Show(QStringLiteral("PriceLabel"), sub, price, 200, 80);
    // The data head and foot attach to the sub-data band, not to the detail.
    auto *ordersHead = b.Make<TVrnDataHeadBand>(QStringLiteral("OrdersHead"), page);
    ordersHead->SetBand(sub);
    ordersHead->SetHeight(18);
    b.Text(QStringLiteral("ItemHead"), ordersHead, QStringLiteral("Item"), 20, 120);
    b.Text(QStringLiteral("QtyHead"), ordersHead, QStringLiteral("Qty"), 150, 40);
    auto *ordersFoot = b.Make<TVrnDataFootBand>(QStringLiteral("OrdersFoot"), page);
    ordersFoot->SetBand(sub);
    ordersFoot->SetHeight(18);
    b.Text(QStringLiteral("QtyFootText"), ordersFoot, QStringLiteral("Pieces"), 20, 120);
    // The pieces of one customer: the total of the customer's level.
    TVrnTotalvarLabel *pieces =
        b.ShowTotal(QStringLiteral("QtyTotal"), ordersFoot, b.Total(QStringLiteral("QtySum"), qty), ttSum, 150, 40);
    pieces->DataFormat()->SetDigits(0);
    // QtySum copies qty's level, the orders level. With AutoLevel off, the label takes the
    // detail's level in its place.
    pieces->SetAutoLevel(false);
    pieces->SetLevel(detail->Updatelevel());

    // The overlay is tied to no band; its offsets, 250 across and 150 down, give its position.
    auto *overlay = b.Make<TVrnOverlayBand>(QStringLiteral("Stamp"), page);
    overlay->SetHeight(30);
    overlay->SetTopOffset(150);
    overlay->SetLeftOffset(250);
    b.Text(QStringLiteral("StampText"), overlay, QStringLiteral("COPY"), 0, 80)->SetBorderType(btSingle);
}

// Groups by region over in-memory rows, with a header and a footer each,
// and totals per group and for the report.
void BuildGroups(TGoldenForm &form)
{
    TBuilder b(form);
    TVrnGrouppage *page = b.Page;
    // The in-memory set stays empty until the test's ConnectData finds "Sales" and appends its
    // rows.
    TDataSource *sales = b.Source(QStringLiteral("SalesSource"), b.Rows(QStringLiteral("Sales")));
    page->SetDataSource(sales);
    b.Heights({{page->PageHead(), 20}, {page->Detail(), 18}, {page->PageFoot(), 20}, {page->Foot(), 22}});
    TVrnBand *detail = page->Detail();
    // The region is read at the detail's level and is also the group's variable below.
    TVrnDBVar *region = b.Field(QStringLiteral("RegionVar"), sales, QStringLiteral("region"), detail);
    TVrnDBVar *rep = b.Field(QStringLiteral("RepVar"), sales, QStringLiteral("rep"), detail);
    TVrnDBVar *amount = b.Field(QStringLiteral("AmountVar"), sales, QStringLiteral("amount"), detail);
    b.Text(QStringLiteral("RepHead"), page->PageHead(), QStringLiteral("Rep"), 20, 100);
    b.Text(QStringLiteral("AmountHead"), page->PageHead(), QStringLiteral("Amount"), 200, 100)
        ->SetAlignHorizontal(laRight);
    b.Show(QStringLiteral("RepLabel"), detail, rep, 20, 100);
    TVrnvarlabel *amountLabel = b.Show(QStringLiteral("AmountLabel"), detail, amount, 200, 100);
    amountLabel->SetAlignHorizontal(laRight);
    // With the default format settings the test restores, 1234.5 shows as 1,234.50.
    amountLabel->DataFormat()->SetDisplayFormat(QStringLiteral("#,##0.00"));

    auto *group = b.Make<TVrnGroup>(QStringLiteral("Region"), page);
    // AddBands must run before Header() and Footer() are given heights and labels.
    group->AddBands(page);
    // FillSales appends rows already ordered by region, so each of East, North, South and West
    // forms one run of rows.
    group->SetVariable(region);
    group->Header()->SetHeight(20);
    group->Footer()->SetHeight(20);
    b.Show(QStringLiteral("RegionLabel"), group->Header(), region, 0, 150)->SetBorderType(btUnderLine);
    // One total feeds every sum, count and average in the group footer and in the report foot.
    // East's rows, 120.5, 80 and 42.25, sum to 242.75 over 3 rows.
    TVrnTotalvar *total = b.Total(QStringLiteral("AmountTotal"), amount);
    b.Text(QStringLiteral("RegionTotalText"), group->Footer(), QStringLiteral("Region total"), 20, 100);
    b.ShowTotal(QStringLiteral("RegionTotal"), group->Footer(), total, ttSum, 200, 100);
    // The count is printed without decimals; the sums and the average keep the default digits.
    b.ShowTotal(QStringLiteral("RegionCount"), group->Footer(), total, ttCount, 310, 60)->DataFormat()->SetDigits(0);
    b.Text(QStringLiteral("GrandText"), page->Foot(), QStringLiteral("Grand total"), 20, 100);
    b.ShowTotal(QStringLiteral("GrandTotal"), page->Foot(), total, ttSum, 200, 100);
    b.ShowTotal(QStringLiteral("GrandAverage"), page->Foot(), total, ttAverage, 310, 60);
}

} // namespace ixo::test
