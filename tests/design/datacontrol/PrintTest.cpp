// The Data Control Center's print button: the variable report of its page,
// run headless with its document caught instead of a viewer.
#include "DataControlFixture.h"

#include "design/VRNVREP.h"
#include "framework/messages/Application.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "output/IxoFile.h"
#include "output/IxoOut.h"
#include "tests/common/DocTestUtil.h"
#include "tests/common/ReportRunUtil.h"

#include <map>

namespace ixo::test {
namespace {

class VariableReport : public DataControl {
protected:
    void SetUp() override
    {
        // The report's page reads the current printer when it is made.
        InstallFakePrinter(QStringLiteral("Office"));
        DataControl::SetUp();
        Application->OnException = [this](TObject *, const Exception &e) { errors << e.Message(); };
        CustomPreview = [this](TVrnPage *p) { document = p->PrintTo()->IxoFile(); };
        CustomPrompt = [this](TVrnPage *, bool &result) {
            ++prompts;
            result = true;
        };
    }
    void TearDown() override
    {
        CustomPreview = nullptr;
        CustomPrompt = nullptr;
        Application->OnException = nullptr;
        document.reset();
        DataControl::TearDown();
        SetPrinterBackend(std::make_unique<TCupsBackend>());
    }
    // The texts of the document, without page and position.
    QStringList Texts() const
    {
        QStringList texts;
        if (document)
            for (const QString &line : PageTexts(*document))
                texts << line.section(QLatin1Char(' '), 2);
        return texts;
    }

    std::shared_ptr<TIxoIxoFile> document;
    QStringList errors;
    int prompts = 0;
};

TEST_F(VariableReport, ThePrintButtonListsEachGuideOnceWithItsVariablesAndUnusedFields)
{
    // The designer knows a data source more than the page has guides.
    MakeSource("ExtraSource", new TMemDataSet(form), {"X"}, true);
    // Guide1 makes no variables itself; one of its variables lost its field.
    guide1->SetCreateVariables(false);
    delete customerVar;
    MakeAutoVar("ordersGoneVar", ordersSource, "Gone");
    Refresh();
    window->Button4Click(nullptr);
    ASSERT_TRUE(document);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const QStringList texts = Texts();
    EXPECT_EQ(texts.count(QStringLiteral("Data Control Center Report")), 1);
    // OrdersSource also stands beside its database variable.
    EXPECT_EQ(texts.count(QStringLiteral("OrdersSource")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("ItemsSource")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("ExtraSource")), 0);
    // Only Guide2 creates its variables; only Guide1 lists the fields without one.
    EXPECT_EQ(texts.count(QStringLiteral("AutoCreate")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("Fields Not defined as IXO Vars:")), 1);
    const qsizetype unused = texts.indexOf(QStringLiteral("Fields Not defined as IXO Vars:"));
    ASSERT_GE(unused, 0);
    EXPECT_EQ(texts.value(unused + 1), QStringLiteral("Customer"));
    for (const char *shown : {"ordersAmountVar", "ordersGoneVar", "Gone", "TaxTotal", "NoteTotal", "EmptyTotal", "Rate",
                              "Spare", "DBCustomer", "DB", "Report1", "Page1", "TotaLVar Name"})
        EXPECT_EQ(texts.count(QLatin1String(shown)), 1) << shown;
    // Expression rows, and the targets of their totals.
    EXPECT_EQ(texts.count(QStringLiteral("Tax")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("Note")), 2);
    EXPECT_EQ(texts.count(form->Name()), 1);
}

TEST_F(VariableReport, UsedRowsAreBold)
{
    Refresh();
    TVRNVREPForm report(nullptr);
    report.pg = page;
    for (const auto &item : window->ExprList())
        report.exprList.push_back(*item);
    std::map<QString, bool> bold;
    auto watch = [&](const char *bandName, const char *labelName, const char *varName) {
        auto *band = dynamic_cast<TVrnBand *>(report.FindComponent(QLatin1String(bandName)));
        auto *label = dynamic_cast<TVrnLabel *>(report.FindComponent(QLatin1String(labelName)));
        auto *var = dynamic_cast<TVrnVar *>(report.FindComponent(QLatin1String(varName)));
        ASSERT_TRUE(band && label && var) << bandName;
        band->OnBeforePrint = [&bold, label, var](TVrnBand *) {
            bold[var->AsString()] = label->Font().Style().Contains(fsBold);
        };
    };
    watch("Data4", "Data4Var", "dsVarNameVar");
    watch("Data1", "Data1Name", "ExprNameVar");
    report.VRNVRpt()->Run();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Shown by labels: the automatic Amount variable and Tax; Spare nowhere.
    EXPECT_EQ(bold.size(), 6u);
    EXPECT_TRUE(bold[QStringLiteral("ordersAmountVar")]);
    EXPECT_TRUE(bold[QStringLiteral("Tax")]);
    EXPECT_FALSE(bold[QStringLiteral("ordersCustomerVar")]);
    EXPECT_FALSE(bold[QStringLiteral("Spare")]);
}

TEST_F(VariableReport, APageWithoutReportLeavesItsNamesUnknown)
{
    auto *loose = new TVrnGrouppage(form);
    loose->SetName(QStringLiteral("Loose"));
    RunVReport(loose, {}, {}, {}, {});
    ASSERT_TRUE(document);
    const QStringList texts = Texts();
    EXPECT_EQ(texts.count(QStringLiteral("Unknown")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("Loose")), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace ixo::test
