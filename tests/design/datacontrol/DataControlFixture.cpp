/*
 * Builds one designed form for every Data Control Center test. SetUp takes a module from the
 * session and builds a report with one group page, a header and a detail band each with its own
 * level, two data sources with guides, and automatic, expression, total and database variables,
 * plus labels and a group that use some of them. It then drains posted messages and creates the
 * band manager and the window over page and module. The guide and automatic-variable helpers read
 * the detail band's level, so they need `detail` to exist first. TearDown undoes this in reverse
 * order, and Script installs a scripted UI at most once per test.
 */
#include "DataControlFixture.h"

#include "framework/classes/PropInfo.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/Exceptions.h"

namespace ixo::test {

// Fail is checked before OnType, so a failing probe raises without calling back; otherwise the
// callback runs first and the base type (Boolean for Spare) is returned after it.
TVrnDataTypes TProbeVar::GetDataType() const
{
    if (Fail) throw Exception(QStringLiteral("type unknown"));
    if (OnType) OnType();
    return TVrnExprVar::GetDataType();
}

// Raises only while Fail is set; otherwise the fields are listed as by any memory data set.
void TFailingDataSet::InternalInitFieldDefs()
{
    if (Fail) throw Exception(QStringLiteral("cannot list the fields"));
    TMemDataSet::InternalInitFieldDefs();
}

// The data set is named after the source plus "Data", e.g. "OrdersSource" gives
// "OrdersSourceData", and each field is a string of size 20. Listing appends to both FullDSList
// and FullDSNames, so the two stay in step.
TDataSource *DataControl::MakeSource(const char *name, TMemDataSet *data, const QStringList &fields, bool listed)
{
    data->SetName(QString::fromLatin1(name) + QStringLiteral("Data"));
    for (const QString &field : fields)
        data->FieldDefs().Add(field, ftString, 20);
    auto *source = Make<TDataSource>(nullptr, name);
    source->SetDataSet(data);
    if (listed) {
        page->FullDSList().emplace_back(source);
        page->FullDSNames() << source->Name();
    }
    return source;
}

TVrnDataSourceGuide *DataControl::MakeGuide(const char *name, TDataSource *source)
{
    auto *guide = Make<TVrnDataSourceGuide>(page, name);
    guide->SetDataSource(source);
    // Every guide made here updates at the detail band's level.
    guide->SetUpdateLevel(detail->Updatelevel());
    return guide;
}

TVrnDBVar *DataControl::MakeAutoVar(const char *name, TDataSource *source, const char *field)
{
    auto *var = Make<TVrnDBVar>(page, name);
    // The id and the AutoVar flag together make it one of the guide's automatic variables.
    var->SetId(vidAutoDataVar);
    var->SetAutoVar(true);
    var->SetDataSource(source);
    var->SetDataField(QString::fromLatin1(field));
    var->SetUpdateLevel(detail->Updatelevel());
    return var;
}

// WideGuide("G", 3) makes source "GSource" over "GSourceData" with fields F1, F2, F3, lists it on
// the page and returns guide "G".
TVrnDataSourceGuide *DataControl::WideGuide(const char *name, int fields)
{
    QStringList names;
    for (int i = 1; i <= fields; ++i)
        names << QStringLiteral("F%1").arg(i);
    const QByteArray source = QByteArray(name) + "Source";
    return MakeGuide(name, MakeSource(source.constData(), new TMemDataSet(form), names, true));
}

// The order is the one FillDsgVarList fills in.
QStringList DataControl::AutoVarNames(const TVrnDSGuide *guide)
{
    std::vector<TVrnDBVar *> vars;
    FillDsgVarList(guide, vars);
    QStringList names;
    for (const TVrnDBVar *var : vars)
        names << var->Name();
    return names;
}

QStringList DataControl::SelectedTexts(TListBox *list)
{
    QStringList out;
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Selected(i)) out << list->Items()[i];
    return out;
}

void DataControl::SetUp()
{
    module = session.NewModule();
    form = static_cast<TWinControl *>(module->GetRoot());
    report = Make<TVrnReport>(form, "Report1");
    page = Make<TVrnGrouppage>(report, "Page1");
    // The page's data sources are the ones listed here, whatever a variable
    // list update asks of a band manager.
    page->SetLetUpdateDataList(false);
    // Each band gets a level of its own; only the head's level is a header.
    auto band = [this](const char *name, const char *levelName, bool header) {
        auto *b = Make<TVrnBand>(page, name);
        auto *level = Make<TVrnLevel>(page, levelName);
        level->SetIsHeader(header);
        b->SetUpdatelevel(level);
        return b;
    };
    head = band("Head", "HeadLevel", true);
    page->SetPageHead(head);
    detail = band("Detail", "DetailLevel", false);
    page->SetDetail(detail);
    // Later variables take these level objects from the bands, so they share them with the bands.
    TVrnLevel *headLevel = head->Updatelevel(), *detailLevel = detail->Updatelevel();

    ordersSource = MakeSource("OrdersSource", new TMemDataSet(form), {"Amount", "Customer"}, true);
    // Not listed, so Guide2 guides a source outside the page's data sources.
    itemsSource = MakeSource("ItemsSource", new TMemDataSet(form), {"Qty", "Price"}, false);
    guide1 = MakeGuide("Guide1", ordersSource);
    guide2 = MakeGuide("Guide2", itemsSource);
    amountVar = MakeAutoVar("ordersAmountVar", ordersSource, "Amount");
    customerVar = MakeAutoVar("ordersCustomerVar", ordersSource, "Customer");

    auto expr = [this](auto *var, TVrnDataTypes type, TVrnLevel *level) {
        var->SetDataType(type);
        var->SetUpdateLevel(level);
        return var;
    };
    tax = expr(Make<TVrnExprVar>(page, "Tax"), dtypeFloat, detailLevel);
    // The event is bound through its property by method name.
    GetPropInfo(tax, QStringLiteral("OnGetData"))->SetMethodName(tax, QStringLiteral("TaxGetData"));
    note = expr(Make<TVrnExprVar>(page, "Note"), dtypeString, nullptr);
    rate = expr(Make<TVrnExprVar>(page, "Rate"), dtypeCurrency, headLevel);
    spare = expr(Make<TProbeVar>(page, "Spare"), dtypeBoolean, detailLevel);

    auto total = [this](const char *name, TVrnVar *of, TVrnLevel *level) {
        auto *t = Make<TVrnTotalvar>(page, name);
        t->SetVariable(of);
        t->SetUpdateLevel(level);
        return t;
    };
    taxTotal = total("TaxTotal", tax, headLevel);
    noteTotal = total("NoteTotal", note, headLevel);
    emptyTotal = total("EmptyTotal", nullptr, nullptr);

    dbCustomer = Make<TVrnDBVar>(page, "DBCustomer");
    dbCustomer->SetDataSource(ordersSource);
    dbCustomer->SetDataField(QStringLiteral("Customer"));
    dbCustomer->SetUpdateLevel(headLevel);
    db = Make<TVrnDBVar>(page, "DB");

    Make<TVrnGroup>(page, "Group1")->SetVariable(rate);
    Make<TVrnvarlabel>(detail, "TaxLabel")->SetVariable(tax);
    Make<TVrnvarlabel>(detail, "AmountLabel")->SetVariable(amountVar);
    Make<TVrnvarlabel>(head, "CustomerLabel")->SetVariable(dbCustomer);
    auto *totalLabel = Make<TVrnTotalvarLabel>(head, "TaxTotalLabel");
    totalLabel->SetTotalVariable(taxTotal);
    totalLabel->SetLevel(headLevel);
    // What the page posts itself while it is built has run.
    Drain();

    // The window gets the manager only as a raw pointer, so it must go before the manager, as
    // TearDown does.
    manager = std::make_unique<TVrnPageManager>(nullptr);
    manager->SetPage(page);
    manager->SetPageDesigner(module);
    window = std::make_unique<TVrnDSVariableOptions>(nullptr);
    window->PageManager = manager.get();
    // Registered last, so building the page adds nothing to the count.
    session.AddNotification(&modified);
}

void DataControl::TearDown()
{
    session.RemoveNotification(&modified);
    window.reset();
    manager.reset();
    Drain();
    FScriptScope.reset();
}

TScriptedUI &DataControl::Script()
{
    // FScript only points at the UI; the scope owns it until TearDown resets it.
    if (!FScript) {
        auto ui = std::make_unique<TScriptedUI>();
        FScript = ui.get();
        FScriptScope = std::make_unique<TUIServiceScope>(std::move(ui));
    }
    return *FScript;
}

void DataControl::Drain()
{
    // At most 50 rounds, so messages that keep posting more end the loop instead of hanging the
    // test.
    for (int i = 0; i < 50 && PendingMessageCount() > 0; ++i)
        ProcessMessages();
}

void DataControl::Refresh()
{
    // Drained so the updates the window posts have reached its lists before a test reads them.
    window->ObjectChanged();
    Drain();
}

QStringList DataControl::Selection()
{
    std::unique_ptr<IDesignerSelections> list = CreateSelectionList();
    module->GetSelections(*list);
    QStringList names;
    for (int i = 0; i < list->Count(); ++i)
        if (auto *c = dynamic_cast<TComponent *>(list->Get(i))) names << c->Name();
    return names;
}

} // namespace ixo::test
