// What the Data Control Center's menus, drops and buttons make and delete:
// expression, total and manual database variables, guides, and Optimize.
#include "DataControlFixture.h"

#include "framework/forms/Menus.h"
#include "framework/forms/StdCtrls.h"
#include "framework/ui/ScriptedUI.h"

using namespace ixo;
using namespace ixo::test;

namespace {

// Compared exactly with the text of the question asked when a guide to be deleted still has used
// variables.
const QString kGuideInUse = QStringLiteral("There are variables that are being used from this DataSource.");
// Compared exactly with the question Optimize asks before it deletes anything.
const QString kOptimize = QStringLiteral(
    "This will delete any unused auto dbvars.  If you use any variables in code, I cannot detect that.  Optimize?");

} // namespace

// Each type item makes one expression variable of its type; two clicks in a row also show how a
// taken name gets a digit.
TEST_F(DataControl, TheTypeItemsMakeExpressionVariables)
{
    Refresh();
    TVrnDSVariableOptions &w = *window;
    // Reset so the check below counts only the notifications caused by the two clicks.
    modified.Count = 0;
    w.Currency1->Click();
    w.String1->Click();
    EXPECT_GT(modified.Count, 0);
    // The four rows from the page stay first and the new ones follow in click order; the second is
    // ExprVar1 because ExprVar is taken by then.
    EXPECT_EQ(w.ExprVarList->Items().ToQStringList(),
              QStringList({"Tax", "Note", "Rate", "Spare", "ExprVar", "ExprVar1"}));
    // dynamic_cast yields null if the name is missing or is not an expression variable, and the
    // ASSERT stops the test before either is dereferenced.
    auto *first = dynamic_cast<TVrnExprVar *>(form->FindComponent(QStringLiteral("ExprVar")));
    auto *second = dynamic_cast<TVrnExprVar *>(form->FindComponent(QStringLiteral("ExprVar1")));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->DataType(), dtypeCurrency);
    EXPECT_EQ(second->DataType(), dtypeString);
    EXPECT_EQ(first->Id(), vidExprVar);
    // A new expression variable takes the detail band's update level.
    EXPECT_EQ(first->UpdateLevel(), detail->Updatelevel());
    EXPECT_EQ(first->Parent(), page);
    // The newest is the current row and the designer's selection.
    EXPECT_EQ(SelectedTexts(w.ExprVarList), QStringList({"ExprVar1"}));
    EXPECT_EQ(Selection(), QStringList({"ExprVar1"}));
}

TEST_F(DataControl, DropsOntoTheTotalsTotalEachSelectedVariable)
{
    Refresh();
    TVrnDSVariableOptions &w = *window;
    // One drop per case: the Items of Source are selected, dropped on the totals list, and must
    // produce Totals in order, each totalling the matching entry of Bases.
    struct Case {
        TListBox *Source;
        QStringList Items;
        QStringList Totals;     // made, in order
        QList<TVrnVar *> Bases; // what each totals
    };
    // The cases share one window and run in order, so the second Tax case finds TotalOfTax already
    // made by the first and expects TotalOfTax1.
    const std::vector<Case> cases{
        // Expression variables by name; a taken name gets a digit.
        {w.ExprVarList, {"Tax", "Note"}, {"TotalOfTax", "TotalOfNote"}, {tax, note}},
        {w.ExprVarList, {"Tax"}, {"TotalOfTax1"}, {tax}},
        // Database variables and defined fields by their field.
        {w.DBVarList, {"DBCustomer"}, {"TotalOfCustomer"}, {dbCustomer}},
        {w.clist, {"Amount"}, {"TotalOfAmount"}, {amountVar}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Totals.join(QLatin1Char(',')).toStdString());
        // Rows that were there before the drop are skipped, so only the totals this drop made are
        // compared.
        const int before = w.TotalVarList->Items().Count();
        // Every row is set, not just the wanted ones, so a selection left by the previous case
        // cannot leak into this drop.
        for (int i = 0; i < c.Source->Items().Count(); ++i)
            c.Source->SetSelected(i, c.Items.contains(c.Source->Items()[i]));
        // The source list is what matters here; the drop point is unused by the checks.
        w.TotalVarList->DragDrop(c.Source, 0, 0);
        EXPECT_EQ(w.TotalVarList->Items().ToQStringList().mid(before), c.Totals);
        for (int i = 0; i < c.Totals.size(); ++i) {
            auto *total = dynamic_cast<TVrnTotalvar *>(form->FindComponent(c.Totals[i]));
            ASSERT_NE(total, nullptr);
            EXPECT_EQ(total->Variable(), c.Bases[i]);
            // A total takes the update level of the variable it totals.
            EXPECT_EQ(total->UpdateLevel(), c.Bases[i]->UpdateLevel());
        }
        // The new rows are selected, the last current and selected in the designer.
        EXPECT_EQ(SelectedTexts(w.TotalVarList), c.Totals);
        // The current row is the last one, the newest total.
        EXPECT_EQ(w.TotalVarList->ItemIndex(), w.TotalVarList->Items().Count() - 1);
        EXPECT_EQ(Selection(), QStringList({c.Totals.last()}));
    }
    // Nothing selected, nothing made.
    const int count = w.TotalVarList->Items().Count();
    // With no source row selected the drop must leave the totals list unchanged.
    w.ExprVarList->ClearSelection();
    w.TotalVarList->DragDrop(w.ExprVarList, 0, 0);
    EXPECT_EQ(w.TotalVarList->Items().Count(), count);
}

TEST_F(DataControl, ManualDatabaseVariablesComeFromFieldsOrTheAddItem)
{
    // Guide1 is moved to the head level before the refresh; the variables made from its fields are
    // expected at that level below.
    guide1->SetUpdateLevel(head->Updatelevel());
    Refresh();
    TVrnDSVariableOptions &w = *window;
    // Both defined fields, Amount and Customer, are dropped at once.
    w.clist->SelectAll();
    w.DBVarList->DragDrop(w.clist, 0, 0);
    // DBCustomer is taken.
    EXPECT_EQ(w.DBVarList->Items().ToQStringList(), QStringList({"DBCustomer", "DB", "DBAmount", "DBCustomer1"}));
    EXPECT_EQ(SelectedTexts(w.DBVarList), QStringList({"DBAmount", "DBCustomer1"}));
    EXPECT_EQ(Selection(), QStringList({"DBCustomer1"}));
    auto *made = dynamic_cast<TVrnDBVar *>(form->FindComponent(QStringLiteral("DBCustomer1")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Id(), vidDBVar);
    // Made from a field by hand, unlike the guide's automatic variables.
    EXPECT_FALSE(made->AutoVar());
    EXPECT_EQ(made->DataSource(), ordersSource);
    EXPECT_EQ(made->DataField(), QStringLiteral("Customer"));
    EXPECT_EQ(made->UpdateLevel(), head->Updatelevel());

    modified.Count = 0;
    // Add makes a blank database variable; DB is taken, so it becomes DB1.
    w.Add1->Click();
    EXPECT_GT(modified.Count, 0);
    auto *plain = dynamic_cast<TVrnDBVar *>(form->FindComponent(QStringLiteral("DB1")));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->DataSource(), nullptr);
    EXPECT_EQ(plain->DataField(), QString());
    // Without a guide to follow, the blank variable gets the detail level.
    EXPECT_EQ(plain->UpdateLevel(), detail->Updatelevel());
    // Two existing rows, two dropped and one added; the blank one shows the placeholder texts.
    ASSERT_EQ(w.DBList().size(), 5u);
    EXPECT_EQ(w.DBList()[4]->DataSourceName, QStringLiteral("Fill in DataSource."));
    EXPECT_EQ(w.DBList()[4]->DataField, QStringLiteral("Fill in Field."));
}

TEST_F(DataControl, DeletingSkipsInheritedVariablesAndSaysSoOnce)
{
    TScriptedUI *script = &Script();
    // Note and Spare become inherited; Tax and Rate stay deletable.
    note->SetAncestor(true);
    spare->SetAncestor(true);
    Refresh();
    TVrnDSVariableOptions &w = *window;
    w.ExprVarList->SelectAll();
    modified.Count = 0;
    // With all four selected, the two own variables go, and one refusal covers both inherited
    // ones.
    w.ExprDelete->Click();
    EXPECT_EQ(w.ExprVarList->Items().ToQStringList(), QStringList({"Note", "Spare"}));
    EXPECT_EQ(script->Texts(), QStringList({kDeleteRefusal}));
    EXPECT_GT(modified.Count, 0);
    // After the delete the designer's selection falls back to the page.
    EXPECT_EQ(Selection(), QStringList({"Page1"}));

    // No question for totals and database variables either.
    w.TotalVarList->SetSelected(2, true);
    // Row 2 is EmptyTotal; the other two totals stay.
    w.TotalDelete->Click();
    w.DBVarList->SelectAll();
    w.DBDelete->Click();
    EXPECT_EQ(w.TotalVarList->Items().ToQStringList(), QStringList({"TaxTotal", "NoteTotal"}));
    EXPECT_TRUE(w.DBVarList->Items().ToQStringList().isEmpty());
    // Still only the refusal from the expression delete: deleting totals and database variables
    // asks nothing.
    EXPECT_EQ(script->Texts().size(), 1);
}

TEST_F(DataControl, AGuideDeletedComesBackFromTheAddMenu)
{
    TScriptedUI *script = &Script();
    ordersSource->DataSet()->SetName(QStringLiteral("Orders"));
    WideGuide("Extra", 2);
    // UpdateVars runs before the refresh so the new guide's automatic variables exist when the
    // lists are filled.
    window->UpdateVars();
    Refresh();
    TVrnDSVariableOptions &w = *window;
    ASSERT_EQ(w.DsgList().size(), 2u);

    // Its variables are used: asked, and No keeps it.
    script->Answer(IDNO);
    w.DataSourceList->SetRow(0);
    w.DeleteDsgItem->Click();
    ASSERT_EQ(script->Requests().size(), 1u);
    EXPECT_EQ(script->Requests()[0].Text, kGuideInUse);
    EXPECT_EQ(script->Requests()[0].Caption, QStringLiteral("Confirm Delete?"));
    EXPECT_EQ(ListCount(page->DataSourceList()), 3);

    // Unused: no question.
    script->Clear();
    w.DataSourceList->SetRow(1);
    modified.Count = 0;
    w.DeleteDsgItem->Click();
    EXPECT_TRUE(script->Requests().empty());
    EXPECT_GT(modified.Count, 0);
    // The deleted guide's data source is remembered, and the guide goes together with its
    // automatic variable.
    EXPECT_EQ(page->NoDsgList(), QStringList({"ExtraSource"}));
    EXPECT_EQ(form->FindComponent(QStringLiteral("Extra")), nullptr);
    EXPECT_EQ(form->FindComponent(QStringLiteral("extrasourcedataF1Var")), nullptr);
    EXPECT_EQ(w.DsgList().size(), 1u);

    // Yes deletes a used one with its variables.
    script->Answer(IDYES);
    w.DataSourceList->SetRow(0);
    w.DeleteDsgItem->Click();
    EXPECT_EQ(page->NoDsgList(), QStringList({"ExtraSource", "OrdersSource"}));
    EXPECT_EQ(form->FindComponent(QStringLiteral("Guide1")), nullptr);
    EXPECT_EQ(form->FindComponent(QStringLiteral("ordersAmountVar")), nullptr);
    EXPECT_TRUE(w.DsgList().empty());

    // "Add" offers both; choosing one makes its guide again, with its variables.
    w.DSListPopup->OnPopup(w.DSListPopup);
    ASSERT_EQ(w.AddDsgItem->Count(), 2);
    w.AddDsgItem->Items(1)->Click();
    EXPECT_EQ(page->NoDsgList(), QStringList({"ExtraSource"}));
    TVrnDSGuide *back = nullptr;
    // The remade guide is found by its data source, because its name is not checked.
    for (TVrnDSGuide *guide : ListCopy(page->DataSourceList()))
        if (guide->DataSource() == ordersSource) back = guide;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(AutoVarNames(back), QStringList({"ordersAmountVar", "ordersCustomerVar"}));
    ASSERT_EQ(w.DsgList().size(), 1u);
    EXPECT_EQ(w.DsgList()[0]->DataSourceName, QStringLiteral("OrdersSource"));
}

TEST_F(DataControl, AnInheritedGuideIsNotDeleted)
{
    TScriptedUI *script = &Script();
    guide1->SetAncestor(true);
    Refresh();
    // After the refresh row 0, the inherited Guide1, is current, so this delete targets it.
    window->DeleteDsgItem->Click();
    EXPECT_EQ(script->Texts(), QStringList({kDeleteRefusal}));
    // Refused with the same text as for inherited variables; the page keeps both guides and
    // remembers no source.
    EXPECT_EQ(ListCount(page->DataSourceList()), 2);
    EXPECT_TRUE(page->NoDsgList().isEmpty());
}

TEST_F(DataControl, OptimizeDeletesWhatTheReportDoesNotUse)
{
    TScriptedUI *script = &Script();
    // Guide1's data set has a third field; the report uses two of the three.
    ordersSource->DataSet()->SetName(QStringLiteral("Orders"));
    // A third field gives Guide1 a third automatic variable that the report does not show.
    ordersSource->DataSet()->FieldDefs().Add(QStringLiteral("Region"), ftString, 20);
    // A second label on the Customer variable, so that variable counts as used.
    Make<TVrnvarlabel>(detail, "CustomerLabel2")->SetVariable(customerVar);
    TVrnDataSourceGuide *unused = WideGuide("Unused", 3);
    TVrnDataSourceGuide *inherited = WideGuide("Inherited", 2);
    window->UpdateVars();
    // The inherited guide and every variable it made are marked inherited after UpdateVars, so
    // Optimize must leave all of them alone.
    inherited->SetAncestor(true);
    for (const QString &name : AutoVarNames(inherited))
        form->FindComponent(name)->SetAncestor(true);
    ASSERT_EQ(AutoVarNames(guide1).size(), 3);
    ASSERT_EQ(AutoVarNames(unused).size(), 3);
    Refresh();
    // The expression, total and database rows are counted now, to show that Optimize deletes none
    // of them.
    const size_t others = window->ExprList().size() + window->TotalList().size() + window->DBList().size();

    // No changes nothing.
    script->Answer(IDNO);
    window->Button3->Click();
    ASSERT_EQ(script->Requests().size(), 1u);
    EXPECT_EQ(script->Requests()[0].Text, kOptimize);
    EXPECT_EQ(script->Requests()[0].Caption, QStringLiteral("Confirm Optimize?"));
    EXPECT_EQ(AutoVarNames(guide1).size(), 3);
    EXPECT_TRUE(guide1->CreateVariables());

    script->Answer(IDYES);
    modified.Count = 0;
    window->Button3->Click();
    EXPECT_GT(modified.Count, 0);
    ASSERT_EQ(form->FindComponent(QStringLiteral("Guide1")), guide1);
    EXPECT_EQ(AutoVarNames(guide1), QStringList({"ordersAmountVar", "ordersCustomerVar"}));
    // Guide1 keeps only its used variables and stops making new ones.
    EXPECT_FALSE(guide1->CreateVariables());
    // The guides left without variables went; only a listed one is remembered.
    EXPECT_EQ(form->FindComponent(QStringLiteral("Unused")), nullptr);
    EXPECT_EQ(form->FindComponent(QStringLiteral("Guide2")), nullptr);
    EXPECT_EQ(page->NoDsgList(), QStringList({"UnusedSource"}));
    EXPECT_EQ(AutoVarNames(inherited).size(), 2);
    EXPECT_TRUE(inherited->CreateVariables());
    EXPECT_EQ(window->ExprList().size() + window->TotalList().size() + window->DBList().size(), others);
    EXPECT_EQ(window->DsgList().size(), 2u);

    // Switched off, the guide makes no variable for the field again.
    window->UpdateVars();
    EXPECT_EQ(AutoVarNames(guide1).size(), 2);
}

TEST_F(DataControl, RevertBringsBackTheAncestorsGuideAndItsVariables)
{
    // A form whose page has a guide with one automatic variable, and a form
    // that inherits it.
    TDesignModule *base = session.OpenModule(QStringLiteral("object BaseForm: TBaseForm\nend\n"));
    auto *root = static_cast<TWinControl *>(base->GetRoot());
    // SetParent is called only for types derived from TControl; the check is made at compile time,
    // so the data source, which has no parent, still compiles through the same lambda.
    auto make = [root](auto *c, const char *name, TWinControl *parent) {
        c->SetName(QString::fromLatin1(name));
        if constexpr (std::is_base_of_v<TControl, std::remove_pointer_t<decltype(c)>>) c->SetParent(parent);
        return c;
    };
    auto *baseReport = make(new TVrnReport(root), "Report1", root);
    auto *basePage = make(new TVrnGrouppage(root), "ReportPage", baseReport);
    basePage->AddMainBands();
    auto *source = make(new TDataSource(root), "Orders", nullptr);
    auto *baseGuide = make(new TVrnDataSourceGuide(root), "OrdersGuide", basePage);
    baseGuide->SetDataSource(source);
    auto *baseVar = make(new TVrnDBVar(root), "ordersAmountVar", basePage);
    baseVar->SetId(vidAutoDataVar);
    baseVar->SetDataSource(source);
    baseVar->SetDataField(QStringLiteral("Amount"));
    // Drain runs the messages posted while the base was built, before the base is saved as the
    // child's ancestor.
    Drain();
    TDesignSession::TOpenOptions options;
    options.AncestorText = base->SaveToText();
    // The child is opened from the saved base text, so its guide and variable are inherited
    // copies.
    TDesignModule *child = session.OpenModule(QStringLiteral("inherited Child: TChildForm\nend\n"), options);
    Drain();
    auto find = [child](const char *name) { return child->GetRoot()->FindComponent(QString::fromLatin1(name)); };
    auto *childPage = dynamic_cast<TVrnGrouppage *>(find("ReportPage"));
    auto *guide = dynamic_cast<TVrnDataSourceGuide *>(find("OrdersGuide"));
    auto *var = dynamic_cast<TVrnDBVar *>(find("ordersAmountVar"));
    ASSERT_TRUE(childPage && guide && var);
    TVrnLevel *detailLevel = childPage->Detail()->Updatelevel();
    ASSERT_EQ(var->UpdateLevel(), detailLevel);
    // The guide's source is added to the child page's full lists so the window lists a row for it.
    childPage->FullDSList().emplace_back(guide->DataSource());
    childPage->FullDSNames() << QStringLiteral("Orders");

    // A separate manager and window are wired to the child module; FormShow fills the window
    // before Revert is used.
    TVrnPageManager childManager(nullptr);
    childManager.SetPage(childPage);
    childManager.SetPageDesigner(child);
    TVrnDSVariableOptions childWindow(nullptr);
    childWindow.PageManager = &childManager;
    childWindow.FormShow(&childWindow);
    // Both the guide's variable flag and the variable's level are moved away from the ancestor's
    // values; Revert must restore each of them.
    guide->SetCreateVariables(false);
    var->SetUpdateLevel(childPage->PageHead()->Updatelevel());
    childWindow.RevertDsgItem->Click();
    EXPECT_TRUE(guide->CreateVariables());
    EXPECT_EQ(var->UpdateLevel(), detailLevel);
    EXPECT_EQ(var->DataField(), QStringLiteral("Amount"));
}
