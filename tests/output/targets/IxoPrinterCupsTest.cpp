// A document printed through the real CUPS "PDF" queue (cups-pdf), checked
// with pdfinfo. Skips when no scheduler with that queue can be had.
//
// cups-pdf puts every page of a job on the paper of the job's first page, so
// only the page count and the first page's size can be checked here; the
// per-page paper is checked on the fake printer.
#include "output/IxoFiler.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "output/IxoSetup.h"
#include "tests/common/CupsTestUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

using namespace ixo;

namespace {

class TBoxDoc : public TIxoIxoFile {
public:
    void PlayPage(HDC DC, int32_t Page) override { ixo::Rectangle(DC, 300, 300, 900, 600 + 100 * Page); }
};

} // namespace

TEST(PrinterCups, LetterThenA4LandscapeThroughThePdfQueue)
{
    static const QString problem = ixo::test::EnsureCupsQueues();
    if (!problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
    TDevMode *dm = ixo::test::SelectCupsPdfPrinter();
    ASSERT_NE(dm, nullptr);
    const TDevMode saved = *dm;

    const QString tag = ixo::test::UniqueJobTag(QStringLiteral("ixoprinter"));
    TBoxDoc doc;
    doc.SetDescription(tag);
    TIxoPrinterSetup &ps = *doc.IxoPrinterSetup();
    ps.SetPrintQuality(300);
    ps.SetPaperSize(DMPAPER_LETTER);
    ps.SetOrientation(DMORIENT_PORTRAIT);
    doc.BeginDoc();
    doc.Rectangle(10, 10, 20, 20);
    ps.SetPaperSize(DMPAPER_A4);
    ps.SetOrientation(DMORIENT_LANDSCAPE);
    doc.NewPage();
    doc.Rectangle(10, 10, 20, 20);
    doc.EndDoc();

    TIxoPrinter printer;
    doc.SendPages(&printer, 1, 2);
    *dm = saved;
    ASSERT_TRUE(printer.ExceptionText().isEmpty()) << printer.ExceptionText().toStdString();

    const QString file = ixo::test::WaitForCupsPdf(tag, 30000);
    ASSERT_FALSE(file.isEmpty()) << "cups-pdf wrote no file within 30 s";
    const QString text = ixo::test::PdfInfo(file, 1, 2);
    ASSERT_FALSE(text.isEmpty()) << "pdfinfo could not read " << file.toStdString();
    QFile::remove(file);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+612 x 792 pts"))))
        << text.toStdString();
}
