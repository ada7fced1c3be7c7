// The automatic database variables the Data Control Center keeps in step
// with each guide's data set: the limit of 99 made without asking, new and
// removed fields, letter case, and defining and undefining single fields.
#include "DataControlFixture.h"

#include "framework/db/SqlDataSets.h"
#include "framework/forms/Menus.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/Exceptions.h"
#include "framework/ui/ScriptedUI.h"
#include "tests/common/TestUtil.h"

#include <sqlite3.h>

using namespace ixo;
using namespace ixo::test;

namespace {

const QString kDefineRefusal =
    QStringLiteral("Selection contains a component introduced in an ancestor form.  Define fields there.");

struct LimitCase {
    const char *Name;
    std::vector<int> Fields; // of each new guide
    int Stale;               // variables of Guide1 whose field has gone
    int Wanted;              // what the count comes to
    bool Made;
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.Name;
}

class Limit : public DataControl, public ::testing::WithParamInterface<LimitCase> {};

} // namespace

TEST_P(Limit, UpToNinetyNineVariablesAreMadeWithoutAsking)
{
    const LimitCase &c = GetParam();
    // Guide2 would add its two fields to every count.
    guide2->SetCreateVariables(false);
    std::vector<TVrnDataSourceGuide *> guides;
    for (size_t i = 0; i < c.Fields.size(); ++i)
        guides.push_back(WideGuide(("Wide" + QByteArray::number(qsizetype(i))).constData(), c.Fields[i]));
    for (int i = 0; i < c.Stale; ++i)
        MakeAutoVar(("gone" + QByteArray::number(i)).constData(), ordersSource,
                    ("Gone" + QByteArray::number(i)).constData());
    // The band manager showed the window already.
    window->Show();

    TScriptedUI *script = &Script();
    bool visible = false, modal = false, reentered = false;
    if (!c.Made)
        script->AnswerWith(QStringLiteral("TVrnDSVariableOptions"), [&](TObject *, TDialogValues &) {
            visible = window->Visible();
            modal = window->Modal();
            // What the page's updates ask meanwhile is answered at once.
            reentered = window->UpdateVars();
            return int(mrOk);
        });
    modified.Count = 0;

    EXPECT_EQ(window->UpdateVars(), c.Made);
    EXPECT_FALSE(window->DSOptionsState() & dsoUpdatingVars);
    EXPECT_GT(modified.Count, 0);
    if (c.Made) {
        // The variables of fields gone went.
        EXPECT_EQ(AutoVarNames(guide1), QStringList({"ordersAmountVar", "ordersCustomerVar"}));
        EXPECT_TRUE(script->Requests().empty());
        for (size_t i = 0; i < guides.size(); ++i) {
            EXPECT_EQ(AutoVarNames(guides[i]).size(), c.Fields[i]);
            EXPECT_TRUE(guides[i]->CreateVariables());
        }
        return;
    }
    ASSERT_EQ(script->Requests().size(), 2u);
    EXPECT_EQ(int(script->Requests()[0].What), int(TScriptedUI::Kind::Message));
    EXPECT_EQ(
        script->Requests()[0].Text,
        QStringLiteral("There is %1 fields.  You must manually create the db Variables when > 99.").arg(c.Wanted));
    EXPECT_TRUE(visible && modal && reentered);
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(AutoVarNames(guide1).size(), 2 + c.Stale);
    for (TVrnDataSourceGuide *guide : guides) {
        EXPECT_TRUE(AutoVarNames(guide).isEmpty());
        EXPECT_FALSE(guide->CreateVariables());
    }
    // Its fields all have their variables: it goes on making them.
    EXPECT_TRUE(guide1->CreateVariables());
}

INSTANTIATE_TEST_SUITE_P(DataControl, Limit,
                         ::testing::Values(LimitCase{"all99InOneGuide", {99}, 0, 99, true},
                                           LimitCase{"all99InTwoGuides", {50, 49}, 0, 99, true},
                                           LimitCase{"hundredIsTooMany", {100}, 0, 100, false},
                                           LimitCase{"twoGuidesOf60", {60, 60}, 0, 120, false},
                                           // More variables than fields lower the count.
                                           LimitCase{"staleVariablesCount", {60, 60}, 21, 99, true}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(DataControl, AFailureWhileTheWindowIsModalLeavesUpdatesWorking)
{
    guide2->SetCreateVariables(false);
    WideGuide("Wide", 100);
    // Nothing answers the modal window: showing it fails.
    Script();
    EXPECT_THROW(window->UpdateVars(), EInvalidOperation);
    EXPECT_FALSE(window->DSOptionsState() & dsoUpdatingVars);
    EXPECT_FALSE(window->Modal());
    // The wide guide is switched off now; a new field of another gets its variable.
    ordersSource->DataSet()->FieldDefs().Add(QStringLiteral("Extra"), ftString, 20);
    EXPECT_TRUE(window->UpdateVars());
    EXPECT_EQ(AutoVarNames(guide1).size(), 3);
}

TEST_F(DataControl, AGuidesVariablesFollowItsDataSet)
{
    TDataSet *data = ordersSource->DataSet();
    data->SetName(QStringLiteral("Orders"));
    // A component has the name the new field's variable wants.
    Make<TVrnExprVar>(page, "ordersTotalVar");
    data->FieldDefs().Add(QStringLiteral("Total"), ftFloat);
    data->FieldDefs().Add(QStringLiteral("Qty"), ftInteger);
    window->UpdateDSG(guide1);
    EXPECT_EQ(AutoVarNames(guide1),
              QStringList({"ordersAmountVar", "ordersCustomerVar", "ordersTotalVar1", "ordersQtyVar"}));
    auto *qty = dynamic_cast<TVrnDBVar *>(form->FindComponent(QStringLiteral("ordersQtyVar")));
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->Id(), vidAutoDataVar);
    EXPECT_EQ(qty->DataSource(), ordersSource);
    EXPECT_EQ(qty->DataField(), QStringLiteral("Qty"));
    EXPECT_EQ(qty->UpdateLevel(), detail->Updatelevel());
    EXPECT_TRUE(qty->AutoVar());
    EXPECT_EQ(qty->Owner(), form);
    EXPECT_EQ(qty->Parent(), page);
    // Nothing more on the next update.
    window->UpdateDSG(guide1);
    EXPECT_EQ(AutoVarNames(guide1).size(), 4);

    // Amount and Customer leave the data set: Amount's variable goes though
    // a label shows it, Customer's comes from an ancestor form and stays.
    customerVar->SetAncestor(true);
    data->FieldDefs().Clear();
    data->FieldDefs().Add(QStringLiteral("Total"), ftFloat);
    data->FieldDefs().Add(QStringLiteral("Qty"), ftInteger);
    auto *amountLabel = dynamic_cast<TVrnvarlabel *>(form->FindComponent(QStringLiteral("AmountLabel")));
    window->UpdateDSG(guide1);
    EXPECT_EQ(AutoVarNames(guide1), QStringList({"ordersCustomerVar", "ordersTotalVar1", "ordersQtyVar"}));
    EXPECT_EQ(amountLabel->Variable(), nullptr);

    // A closed data set without field definitions tells nothing: all stay.
    data->FieldDefs().Clear();
    modified.Count = 0;
    window->UpdateDSG(guide1);
    EXPECT_EQ(AutoVarNames(guide1).size(), 3);
    EXPECT_GT(modified.Count, 0);

    // The guide's switch and level pass to its variables.
    guide1->SetCreateVariables(false);
    guide1->SetUpdateLevel(head->Updatelevel());
    window->UpdateDSG(guide1);
    for (const QString &name : AutoVarNames(guide1)) {
        auto *var = dynamic_cast<TVrnDBVar *>(form->FindComponent(name));
        EXPECT_FALSE(var->AutoVar()) << name.toStdString();
        EXPECT_EQ(var->UpdateLevel(), head->Updatelevel()) << name.toStdString();
    }
}

TEST_F(DataControl, AFieldGetsOneVariableWhateverTheLetterCase)
{
    // A variable made for "amount", a data set that says "Amount".
    amountVar->SetDataField(QStringLiteral("amount"));
    // And a table of a database, whose column says "Amount" too.
    TempDir dir;
    const QString file = dir.File(QStringLiteral("sales.db"));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE sales (Id INTEGER, Amount REAL)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto *table = new TTable(form);
    table->SetDatabaseName(file);
    table->SetTableName(QStringLiteral("sales"));
    auto *salesSource = Make<TDataSource>(nullptr, "SalesSource");
    salesSource->SetDataSet(table);
    page->FullDSList().emplace_back(salesSource);
    page->FullDSNames() << salesSource->Name();
    TVrnDataSourceGuide *sales = MakeGuide("SalesGuide", salesSource);
    table->SetName(QStringLiteral("Sales"));
    MakeAutoVar("salesAmount", salesSource, "AMOUNT");

    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(window->UpdateVars());
        EXPECT_EQ(AutoVarNames(guide1), QStringList({"ordersAmountVar", "ordersCustomerVar"}));
        EXPECT_EQ(AutoVarNames(sales), QStringList({"salesAmount", "salesIdVar"}));
    }
    // The window lists the field once, as defined.
    Refresh();
    EXPECT_EQ(window->clist->Items().ToQStringList(), QStringList({"amount", "Customer"}));
    EXPECT_TRUE(window->flist->Items().ToQStringList().isEmpty());
}

TEST_F(DataControl, FieldsAreDefinedAndUndefinedOneByOne)
{
    ordersSource->DataSet()->SetName(QStringLiteral("Orders"));
    customerVar->Free();
    Refresh();
    TVrnDSVariableOptions &w = *window;
    ASSERT_EQ(w.flist->Items().ToQStringList(), QStringList({"Customer"}));

    // By the menu, and by a drop onto the defined fields.
    w.flist->SetSelected(0, true);
    modified.Count = 0;
    w.flistAdd->Click();
    EXPECT_EQ(AutoVarNames(guide1), QStringList({"ordersAmountVar", "ordersCustomerVar"}));
    EXPECT_EQ(w.clist->Items().ToQStringList(), QStringList({"Amount", "Customer"}));
    EXPECT_TRUE(w.flist->Items().ToQStringList().isEmpty());
    EXPECT_GT(modified.Count, 0);

    // Undefining waits until the guide stops making its variables itself.
    w.clist->SetSelected(1, true);
    w.Delete1->Click();
    w.flist->DragDrop(w.clist, 0, 0);
    EXPECT_EQ(AutoVarNames(guide1).size(), 2);
    guide1->SetCreateVariables(false);
    w.clist->SetSelected(1, true);
    w.flist->DragDrop(w.clist, 0, 0);
    EXPECT_EQ(AutoVarNames(guide1), QStringList({"ordersAmountVar"}));
    EXPECT_EQ(Selection(), QStringList({"Page1"}));
    EXPECT_EQ(w.flist->Items().ToQStringList(), QStringList({"Customer"}));
    w.flist->SetSelected(0, true);
    w.clist->DragDrop(w.flist, 0, 0);
    w.clist->SetSelected(0, true);
    w.clist->SetSelected(1, true);
    w.Delete1->Click();
    EXPECT_TRUE(AutoVarNames(guide1).isEmpty());

    // Nothing of an inherited guide.
    TScriptedUI *script = &Script();
    guide1->SetAncestor(true);
    Refresh();
    w.flist->SelectAll();
    w.flistAdd->Click();
    MakeAutoVar("kept", ordersSource, "Amount");
    Refresh();
    w.clist->SelectAll();
    w.Delete1->Click();
    EXPECT_EQ(script->Texts(), QStringList({kDefineRefusal, kDeleteRefusal}));
    EXPECT_EQ(AutoVarNames(guide1), QStringList({"kept"}));
}

TEST_F(DataControl, ThePagesUpdateMakesTheVariablesThroughItsBandManager)
{
    // The page's own band manager, with the data sources the designer names.
    page->SetLetUpdateDataList(true);
    module->EditComponent(page);
    auto *bandManager = dynamic_cast<TVrnPageManager *>(page->PageManager());
    ASSERT_NE(bandManager, nullptr);
    ordersSource->DataSet()->FieldDefs().Add(QStringLiteral("Total"), ftFloat);
    page->UpdateVarList();
    TVrnDSVariableOptions *control = bandManager->DataControl();
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->Visible());
    EXPECT_EQ(AutoVarNames(guide1), QStringList({"ordersAmountVar", "ordersCustomerVar", "orderssourcedataTotalVar"}));
    EXPECT_EQ(AutoVarNames(guide2).size(), 2);
    // Making them leaves nothing that would ask again and again.
    Drain();
    EXPECT_EQ(PendingMessageCount(), 0);

    // Too many: the page's update waits while the window is shown modally.
    WideGuide("Wide", 100);
    bool pageWaits = false;
    Script().AnswerWith(QStringLiteral("TVrnDSVariableOptions"), [&](TObject *shown, TDialogValues &) {
        pageWaits = shown == control && (page->PageState() & psUpdateVarList);
        return int(mrOk);
    });
    page->UpdateVarList();
    EXPECT_TRUE(pageWaits);
    EXPECT_FALSE(control->Visible());
}
