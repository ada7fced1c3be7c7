#include "tests/common/ReportRunUtil.h"

#include "output/IxoFile.h"
#include "output/IxoOut.h"
#include "report/VrnPage.h"

#include <QRegularExpression>

namespace ixo::test {

bool RunPass(TVrnPage &page, TIxoOutput *job)
{
    page.SetPrintTo(job);
    page.SetPgNum(1);
    page.SetPageNumber(1);
    page.SetPagesPrinted(0);
    bool work = false;
    try {
        work = page.InitReport();
        if (work) {
            if (job) {
                job->SetDestination(adIxoFile);
                job->BeginDoc();
            }
            page.StartReport();
            while (page.Printing())
                page.Process();
            page.EndReport();
            if (job) job->EndDoc();
        }
    } catch (...) {
        page.UnInitReport();
        page.SetPrintTo(nullptr);
        throw;
    }
    page.UnInitReport();
    page.SetPrintTo(nullptr);
    return work;
}

QStringList PageTexts(TIxoIxoFile &doc)
{
    // "p1 21 Textout x=50 y=63 text=\"PH\"", "p1 37 TextJustify rect=(..) x=50 y=70 text=\"one\" ..." and the like.
    static const QRegularExpression text(
        QStringLiteral(R"re(^p(\d+) \d+ \w*Text\w* .*?\by=(-?\d+) .*?\btext="(.*?)"(?= |$))re"));
    QStringList out;
    for (const QString &line : IxoDumpIxoFile(doc)) {
        const QRegularExpressionMatch m = text.match(line);
        if (m.hasMatch()) out << QStringLiteral("p%1 %2 %3").arg(m.captured(1), m.captured(2), m.captured(3));
    }
    return out;
}

} // namespace ixo::test
