// The labels a drop makes are ordinary report labels: run, they print the
// records of their variables' data set on the band they were dropped on.
#include "FastLabelsFixture.h"

#include "output/IxoFile.h"
#include "tests/common/ReportRunUtil.h"

namespace ixo::test {
namespace {

TEST_F(FastLabels, DroppedLabelsPrintTheirRecordsInARun)
{
    TMemDataSet *orders = MakeData("orders", {{"Product", ftString}, {"Amount", ftFloat}});
    orders->AppendRecord({QStringLiteral("Pencil"), 1.5});
    orders->AppendRecord({QStringLiteral("Ruler"), 12.25});
    page->SetDataSource(Source());
    // Updated at every record, as the guide's level gives them.
    ASSERT_NE(detail->Updatelevel(), nullptr);
    AutoVar("ordersProductVar", "Product")->SetUpdateLevel(detail->Updatelevel());
    AutoVar("ordersAmountVar", "Amount")->SetUpdateLevel(detail->Updatelevel());
    Offer(0);
    const QStringList items = Items();
    const int product = int(items.indexOf(QStringLiteral("ordersProductVar")));
    const int amount = int(items.indexOf(QStringLiteral("ordersAmountVar")));
    ASSERT_GE(product, 0);
    ASSERT_GE(amount, 0);
    Layout(window->sbHoriz, window->sbTop, pageHead);
    Pick({product, amount});
    Drop(detail, 8, 0);
    ASSERT_EQ(window->VarLabels().size(), 2u);

    std::shared_ptr<TIxoIxoFile> document;
    CustomPreview = [&document](TVrnPage *p) { document = p->PrintTo()->IxoFile(); };
    CustomPrompt = [](TVrnPage *, bool &result) { result = true; };
    report->Run();
    CustomPreview = nullptr;
    CustomPrompt = nullptr;
    ASSERT_TRUE(document);

    QStringList texts;
    for (const QString &line : PageTexts(*document))
        texts << line.section(QLatin1Char(' '), 2);
    // The captions once on the page header, then a row a record.
    const QStringList expected = {"Product", "Amount", "Pencil", "1.50", "Ruler", "12.25"};
    EXPECT_EQ(texts, expected) << texts.join(QLatin1Char('|')).toStdString();
}

} // namespace
} // namespace ixo::test
