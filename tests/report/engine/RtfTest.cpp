// Rich-text output: no page geometry, so the page header comes once at the
// start and the page footer once at the end, and a band that starts a new
// page writes a page break.
#include "EngineFixture.h"

#include "tests/common/TestUtil.h"

#include <QFile>
#include <QRegularExpression>

namespace ixo {
namespace {

using test::EngineTest;

TEST_F(EngineTest, RichTextHasOnePageHeaderOneFooterAndPageBreaksByBand)
{
    test::TempDir dir;
    Page->SetOutputType(otRichText);
    Page->SetRtfFile(dir.File(QStringLiteral("report.rtf")));
    // More records than a page holds, one page asked for by the detail.
    SetPrintableHeight(70);
    std::vector<std::pair<QString, double>> rows;
    for (int i = 1; i <= 6; ++i)
        rows.emplace_back(QStringLiteral("r%1").arg(i), 0);
    TVrnDBVar *key = KeyedDetail(rows);
    auto *breaker = AddBand<TVrnSubBand>(Page->Detail(), 20);
    breaker->SetNewPage(true);
    breaker->OnPrintWhen = [key](TVrnBand *, bool &result) { result = key->AsString() == QLatin1String("r4"); };
    Text(breaker, "NP");
    Text(Page->PageHead(), "PH");
    Text(Page->PageFoot(), "PF");
    Text(Page->Foot(), "RF");

    EXPECT_TRUE(test::RunPass(*Page, nullptr));
    QFile file(dir.File(QStringLiteral("report.rtf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString rtf = QString::fromLatin1(file.readAll());
    // The texts in the order written, and where the page break stands.
    QStringList order;
    static const QRegularExpression word(QStringLiteral(R"((\\page)|\b(PH|PF|RF|NP|r\d)\b)"));
    for (auto it = word.globalMatch(rtf); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        order << m.captured(0);
    }
    EXPECT_EQ(order, QStringList({"PH", "r1", "r2", "r3", "r4", "\\page", "NP", "r5", "r6", "RF", "PF"}));
    EXPECT_FALSE(Page->RtfWriter());
}

} // namespace
} // namespace ixo
