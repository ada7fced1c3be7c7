/*
 * Drives a report page through one pass, reads a recorded document's dump back as page texts, and
 * builds a SQLite file from SQL statements. RunPass points the page at the job and resets its
 * counters before InitReport. On both the normal and the exception path it then calls UnInitReport
 * and clears the page's output target, in that order.
 */
#include "tests/common/ReportRunUtil.h"

#include "framework/rtl/Exceptions.h"
#include "output/IxoFile.h"
#include "output/IxoOut.h"
#include "report/VrnPage.h"

#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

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
            // Without a job (rich text), the engine runs with no document to begin or end.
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
    // Lines of records that are not texts fail the pattern and are skipped; the example line "p1
    // 21 Textout x=50 y=63 text=\"PH\"" gives "p1 63 PH".
    for (const QString &line : IxoDumpIxoFile(doc)) {
        const QRegularExpressionMatch m = text.match(line);
        if (m.hasMatch()) out << QStringLiteral("p%1 %2 %3").arg(m.captured(1), m.captured(2), m.captured(3));
    }
    return out;
}

void MakeSqliteFile(const QString &fileName, const QString &sqlFile)
{
    QFile f(sqlFile);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read %1").arg(sqlFile));
    const QByteArray sql = f.readAll();
    sqlite3 *db = nullptr;
    int rc = sqlite3_open(fileName.toUtf8().constData(), &db);
    char *error = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    // The statement's own error text comes first; otherwise the handle's message, which also
    // covers a failed open.
    const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_free(error);
    // The handle is closed before any throw, whatever rc is.
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw Exception(QStringLiteral("%1: %2").arg(fileName, message));
}

} // namespace ixo::test
