#pragma once
// Helpers for the tests that print through a real CUPS scheduler.
#include <QString>
#include <QStringList>

namespace ixo {
struct TDevMode;
}

namespace ixo::test {

// Empty when every named queue exists (the project's scripts/start-cups is
// run first if one is missing), else why not, for GTEST_SKIP. Every wait is
// bounded.
QString EnsureCupsQueues(const QStringList &queues = {QStringLiteral("PDF")});

// The newest PDF that cups-pdf wrote with the tag in its name, once pdfinfo
// can read it; empty after the timeout.
QString WaitForCupsPdf(const QString &tag, int timeoutMs);

// Puts the process-wide printer on the CUPS backend's "PDF" queue and returns
// that printer's device mode (nullptr when there is none).
TDevMode *SelectCupsPdfPrinter();

// A job title that finds its own cups-pdf file: the prefix, the process and the time.
QString UniqueJobTag(const QString &prefix);

// What pdfinfo says of the file's pages first..last; empty when it fails.
QString PdfInfo(const QString &file, int first, int last);

} // namespace ixo::test
