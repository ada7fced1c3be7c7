// The report example's sales report on a small database made from the fixed
// seed: built in code and read from its definition it gives one document,
// the one the expected dump holds, with its groups, totals and "Page N of M"
// right. The definition the program carries is the code-built report written
// out.
//
// IXO_UPDATE_GOLDEN=1 writes the expected dump and the definition
// (examples/reports/sales.ixr) afresh from the code instead of comparing.
#include "examples/sales/SalesData.h"
#include "examples/sales/SalesReport.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/FormatNumber.h"
#include "output/IxoFile.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/common/DocTestUtil.h"
#include "tests/common/ReportRunUtil.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <map>

namespace ixo {
namespace {

constexpr int64_t Orders = 150;

bool Regenerate()
{
    return qEnvironmentVariableIntValue("IXO_UPDATE_GOLDEN") == 1;
}

QString ReadText(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void WriteText(const QString &fileName, const QString &text)
{
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    f.write(text.toUtf8());
}

class ReportDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The paper comes from the printer's answer: a fixed one.
        test::InstallFakePrinter(QStringLiteral("Office"));
        Database = Dir.File(QStringLiteral("sales.db"));
        sales::CreateSalesDatabase(Database, Orders);
    }
    void TearDown() override { SetPrinterBackend(std::make_unique<TCupsBackend>()); }

    // The report on a form, built or read, run into a document file; its dump.
    QStringList Run(bool fromDefinition, int32_t &pages)
    {
        sales::TSalesForm form(nullptr);
        if (fromDefinition)
            sales::ReadSalesReport(form);
        else
            sales::BuildSalesReport(form);
        form.SetDatabaseName(Database);
        form.FixRunDate(EncodeDate(2026, 3, 14));
        TVrnPage *page = form.Page();
        if (!page) {
            ADD_FAILURE() << "no report page";
            return {};
        }
        page->PageSetup()->SetDestination(destFile);
        const QString file = Dir.File(fromDefinition ? QStringLiteral("read.ixo") : QStringLiteral("built.ixo"));
        page->SetIxoFileName(file);
        form.Report()->Run();
        pages = page->PageCount();
        TIxoIxoFile doc;
        doc.LoadFromFile(file);
        Texts = test::PageTexts(doc);
        return IxoDumpIxoFile(doc);
    }

    // Per customer name, the count and the sum of its orders, from the database itself.
    std::map<QString, std::pair<int, double>> Expected() const
    {
        std::map<QString, std::pair<int, double>> out;
        sqlite3 *db = nullptr;
        sqlite3_open_v2(Database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT c.name, COUNT(*), SUM(o.amount) FROM orders o JOIN customers c ON c.id = "
                           "o.customer GROUP BY c.id",
                           -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out[QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)))] = {
                sqlite3_column_int(stmt, 1), sqlite3_column_double(stmt, 2)};
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

    test::TempDir Dir;
    QString Database;
    // "p<page> <y> <text>" of the last run.
    QStringList Texts;
};

TEST_F(ReportDemoTest, TheDefinitionIsTheReportBuiltInCodeWrittenOut)
{
    sales::TSalesForm form(nullptr);
    sales::BuildSalesReport(form);
    const QString written = sales::WriteSalesReport(form);
    if (Regenerate()) {
        // The program carries the file from its next build on.
        WriteText(test::SourceFile(QStringLiteral("examples/reports/sales.ixr")), written);
        GTEST_SKIP() << "examples/reports/sales.ixr written";
    }
    EXPECT_EQ(sales::SalesDefinition().toStdString(), written.toStdString())
        << "examples/reports/sales.ixr is behind the code: IXO_UPDATE_GOLDEN=1 writes it, then rebuild";
}

TEST_F(ReportDemoTest, BuiltAndReadReportsGiveTheExpectedDocument)
{
    int32_t builtPages = 0, readPages = 0;
    const QStringList built = Run(false, builtPages);
    const QStringList read = Run(true, readPages);
    EXPECT_EQ(readPages, builtPages);
    EXPECT_EQ(read, built) << "the definition gives another document than the code";

    const QString expectedFile = test::DataDir() + QStringLiteral("/examples/reportdemo.dump");
    const QString dump = built.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (Regenerate()) {
        QDir().mkpath(QFileInfo(expectedFile).path());
        WriteText(expectedFile, dump);
    }
    const QString expected = ReadText(expectedFile);
    ASSERT_FALSE(expected.isEmpty()) << "no expected dump: IXO_UPDATE_GOLDEN=1 writes it";
    if (expected != dump) {
        // The first line that differs, for the message.
        const QStringList want = expected.split(QLatin1Char('\n'));
        qsizetype i = 0;
        while (i < want.size() && i < built.size() && want[i] == built[i])
            ++i;
        FAIL() << "the document differs from " << expectedFile.toStdString() << " at line " << i + 1
               << ":\n  expected: " << want.value(i).toStdString() << "\n  actual:   " << built.value(i).toStdString();
    }
}

TEST_F(ReportDemoTest, GroupsTotalsAndPageNumbersAreRight)
{
    int32_t pages = 0;
    Run(false, pages);
    ASSERT_GT(pages, 2);
    const QString text = Texts.join(QLatin1Char('\n'));

    // Every page ends with "Page n of N", in order, and says when it was printed.
    const QStringList pageLines = Texts.filter(QRegularExpression(QStringLiteral(R"(^p\d+ \d+ Page \d+ of \d+$)")));
    ASSERT_EQ(pageLines.size(), pages) << text.toStdString();
    for (int32_t p = 1; p <= pages; ++p) {
        EXPECT_TRUE(pageLines[p - 1].startsWith(QStringLiteral("p%1 ").arg(p)));
        EXPECT_TRUE(pageLines[p - 1].endsWith(QStringLiteral(" Page %1 of %2").arg(p).arg(pages)));
    }
    EXPECT_EQ(Texts.filter(QStringLiteral(" Printed March 14, 2026")).size(), pages);

    // Each customer's name heads its orders; its footer counts and sums them.
    const auto expected = Expected();
    ASSERT_EQ(expected.size(), size_t(sales::CustomerCountFor(Orders)));
    int orders = 0;
    double sum = 0;
    for (const auto &[name, figures] : expected) {
        SCOPED_TRACE(name.toStdString());
        const qsizetype head = Texts.indexOf(QRegularExpression(QStringLiteral("^p\\d+ \\d+ ") + name + u'$'));
        ASSERT_GE(head, 0);
        // The footer: "Orders", the count and the total, after the orders.
        const qsizetype foot = Texts.indexOf(QRegularExpression(QStringLiteral(R"(^p\d+ \d+ Orders$)")), head);
        ASSERT_GT(foot, head);
        EXPECT_TRUE(Texts.value(foot + 1).endsWith(QStringLiteral(" %1").arg(figures.first)));
        EXPECT_TRUE(
            Texts.value(foot + 2).endsWith(QLatin1Char(' ') + FormatFloat(QStringLiteral("#,##0.00"), figures.second)));
        orders += figures.first;
        sum += figures.second;
    }
    EXPECT_EQ(orders, Orders);
    const qsizetype grand = Texts.indexOf(QRegularExpression(QStringLiteral(R"(^p\d+ \d+ All customers$)")));
    ASSERT_GE(grand, 0);
    EXPECT_TRUE(Texts.value(grand + 2).endsWith(QStringLiteral(" %1").arg(Orders)))
        << Texts.value(grand + 2).toStdString();
    EXPECT_TRUE(Texts.value(grand + 3).endsWith(QLatin1Char(' ') + FormatFloat(QStringLiteral("#,##0.00"), sum)))
        << Texts.value(grand + 3).toStdString();
}

} // namespace
} // namespace ixo
