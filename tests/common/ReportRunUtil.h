#pragma once
// A report page's engine driven through one pass the way a run drives it,
// and the recorded document read back as the texts of its pages.
#include <QString>
#include <QStringList>

namespace ixo {
class TIxoIxoFile;
class TIxoOutput;
class TVrnPage;
} // namespace ixo

namespace ixo::test {

// One pass of the page's engine and the end of the run: with `job` for
// normal output (pointed at a recorded document, begun and ended with the
// page's counters at their start, as a run to a file does), without it for
// rich text. Answers whether the pass had work (InitReport).
bool RunPass(TVrnPage &page, TIxoOutput *job);

// The texts a document draws, one line per text in drawing order:
// "p<page> <y> <text>", y in document pixels (the baseline of a single text
// line, the top of a memo line).
QStringList PageTexts(TIxoIxoFile &doc);

// A SQLite file made from a file of SQL statements (the data of the golden
// reports, tests/data/reports/golden.sql). Raises Exception with SQLite's
// message when a statement fails.
void MakeSqliteFile(const QString &fileName, const QString &sqlFile);

} // namespace ixo::test
