// A printer job through the real CUPS "PDF" queue (cups-pdf), checked with
// pdfinfo. Skips when no scheduler with that queue can be had.
#include "output/IxoOut.h"

#include "framework/graphics/Graphics.h"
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

TEST(OutputCups, ThreePagesThroughThePdfQueue)
{
    static const QString problem = ixo::test::EnsureCupsQueues();
    if (!problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
    TDevMode *dm = ixo::test::SelectCupsPdfPrinter();
    ASSERT_NE(dm, nullptr);
    const TDevMode saved = *dm;

    const QString tag = ixo::test::UniqueJobTag(QStringLiteral("ixoout"));
    TIxoOutput job;
    job.SetDescription(tag);
    job.IxoPrinterSetup()->SetPaperSize(DMPAPER_LETTER);
    job.IxoPrinterSetup()->SetOrientation(DMORIENT_PORTRAIT);
    job.IxoPrinterSetup()->SetPrintQuality(300);
    job.BeginDoc();
    TIxoCanvas &c = *job.IxoCanvas();
    TFont f;
    f.SetName(QStringLiteral("Arial"));
    f.SetSize(14);
    c.SetFont(&f);
    c.Textout(300, 300, QStringLiteral("Page one, Letter portrait"));
    c.Rectangle(300, 400, 1200, 900);

    // The next page on A4 landscape: the printer takes new settings between pages.
    job.EndPage();
    dm->dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
    dm->dmPaperSize = DMPAPER_A4;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    ASSERT_NE(ResetDCW(job.Handle(), dm), nullptr);
    job.StartPage();
    c.Textout(300, 300, QStringLiteral("Page two, A4 landscape"));

    job.EndPage();
    dm->dmPaperSize = DMPAPER_LETTER;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    ResetDCW(job.Handle(), dm);
    job.StartPage();
    c.Textout(300, 300, QStringLiteral("Page three, Letter portrait"));
    job.EndDoc();
    *dm = saved;
    ASSERT_TRUE(job.ExceptionText().isEmpty()) << job.ExceptionText().toStdString();

    const QString file = ixo::test::WaitForCupsPdf(tag, 30000);
    ASSERT_FALSE(file.isEmpty()) << "cups-pdf wrote no file within 30 s";
    const QString text = ixo::test::PdfInfo(file, 1, 3);
    ASSERT_FALSE(text.isEmpty()) << "pdfinfo could not read " << file.toStdString();
    QFile::remove(file);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << text.toStdString();
    // cups-pdf prints every page of a job on the first page's paper, so only
    // the first page's size tells what the job asked for.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+612 x 792 pts"))))
        << text.toStdString();
}
