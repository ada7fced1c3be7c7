// The designer's sample (examples/designer/sales.ixr) as a user first
// previews it: the title, the column heads and the first customer's orders
// on the first sheet, and every sheet's footer numbering it from 1.
#include "examples/sales/SalesReport.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "output/IxoFile.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/common/DocTestUtil.h"
#include "tests/common/ReportRunUtil.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace ixo {
namespace {

class DesignerSampleTest : public ::testing::Test {
protected:
    // Each test gets a fake printer named "Office", and TearDown puts the CUPS backend back so
    // later tests don't keep the fake.
    void SetUp() override { test::InstallFakePrinter(QStringLiteral("Office")); }
    void TearDown() override { SetPrinterBackend(std::make_unique<TCupsBackend>()); }

    // Holds both the generated database and the document the run writes.
    test::TempDir Dir;
};

TEST_F(DesignerSampleTest, TheFirstSheetHoldsTheTitleAndTheData)
{
    const QString database = Dir.File(QStringLiteral("sales.db"));
    // The database is rebuilt from the sample's SQL for each run, and SetDatabaseName below points
    // the form at this copy.
    test::MakeSqliteFile(database, test::SourceFile(QStringLiteral("examples/designer/sales.sql")));
    QFile definition(test::SourceFile(QStringLiteral("examples/designer/sales.ixr")));
    ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
    sales::TSalesForm form(nullptr);
    sales::ReadSalesReport(form, QString::fromUtf8(definition.readAll()));
    form.SetDatabaseName(database);
    TVrnPage *page = form.Page();
    ASSERT_NE(page, nullptr);
    const QString file = Dir.File(QStringLiteral("sample.ixo"));
    // Both settings come before Run, so the document lands in the temp file loaded next.
    page->PageSetup()->SetDestination(destFile);
    page->SetIxoFileName(file);
    form.Report()->Run();

    TIxoIxoFile doc;
    doc.LoadFromFile(file);
    const QStringList texts = test::PageTexts(doc);
    // Each PageTexts line starts with "p<page> ", so "^p1 " keeps only the first sheet's lines,
    // joined for substring checks.
    const QString first = texts.filter(QRegularExpression(QStringLiteral("^p1 "))).join(QLatin1Char('\n'));
    for (const char *shown : {"Sales by customer", "Product", "Amount", "Alder & Sons", "Toner", "94.50", "Page 1"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(shown))) << shown << "\n" << first.toStdString();
    // More than one sheet is needed so the footer check below covers numbering past the first.
    ASSERT_GT(doc.PageCount(), 1);
    // Sheet n must have exactly one line that starts "p<n> " and ends " Page <n>". For n = 2, "p2
    // … Page 2" matches, while "Page 20" fails the end anchor.
    for (int32_t n = 1; n <= doc.PageCount(); ++n)
        EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral("^p%1 .* Page %1$").arg(n))).size(), 1) << n;
}

} // namespace
} // namespace ixo
