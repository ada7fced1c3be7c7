// Printing through the real CUPS scheduler: the "PDF" queue (cups-pdf) and
// "IxoTestPrinter" (cups-pdf with the project's own PPD), which
// scripts/start-cups sets up. The tests start the scheduler themselves when it
// is not running and skip only when it cannot be started.
#include "framework/gdi/DeviceContext.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/SysUtils.h"

#include "tests/common/CupsTestUtil.h"
#include "tests/common/TestUtil.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cups/cups.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ixo {
namespace {

class CupsPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const QString problem =
            test::EnsureCupsQueues({QStringLiteral("PDF"), QStringLiteral("IxoTestPrinter")});
        if (!problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
        SetPrinterBackend(std::make_unique<TCupsBackend>());
    }
};

TEST_F(CupsPrinterTest, CapabilitiesOfTheProjectPpd)
{
    const TPrinterCaps &caps = Printer().Capabilities(QStringLiteral("IxoTestPrinter"));
    EXPECT_EQ(caps.Driver, QStringLiteral("CUPS"));
    auto paper = [&](uint16_t code) -> const TPrinterPaper * {
        for (const TPrinterPaper &p : caps.Papers)
            if (p.Code == code) return &p;
        return nullptr;
    };
    ASSERT_EQ(caps.Papers.size(), 4u); // no custom paper: the PPD allows no custom page size
    EXPECT_FALSE(caps.TakesCustomSize(1143, 1016));
    const TPrinterPaper *letter = paper(DMPAPER_LETTER);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->Name, QStringLiteral("Letter"));
    EXPECT_EQ(letter->Keyword, QByteArray("na_letter_8.5x11in"));
    EXPECT_EQ(letter->Width, 2159);
    EXPECT_EQ(letter->Length, 2794);
    // 18 pt left and right, 36 pt top and bottom.
    EXPECT_EQ(QList<int32_t>({letter->Left, letter->Top, letter->Right, letter->Bottom}),
              QList<int32_t>({64, 127, 64, 127}));
    ASSERT_NE(paper(DMPAPER_A4), nullptr);
    EXPECT_EQ(paper(DMPAPER_A4)->Name, QStringLiteral("A4"));
    EXPECT_EQ(paper(DMPAPER_A4)->Width, 2100); // the table's size, not the PPD's rounded points
    ASSERT_NE(paper(DMPAPER_LEGAL), nullptr);
    const TPrinterPaper *card = paper(257); // 4 x 6 in has no Windows code
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Width, 1016);
    EXPECT_EQ(card->Length, 1524);

    std::vector<uint16_t> bins;
    for (const TPrinterBin &b : caps.Bins)
        bins.push_back(b.Code);
    EXPECT_EQ(bins, (std::vector<uint16_t>{DMBIN_UPPER, DMBIN_LOWER, DMBIN_MANUAL, DMBIN_USER + 3}));
    ASSERT_EQ(caps.Bins.size(), 4u);
    EXPECT_EQ(caps.Bins[1].Name, QStringLiteral("Lower"));
    EXPECT_EQ(caps.Bins[3].Keyword, QByteArray("tray-3"));
    EXPECT_TRUE(caps.Duplex);
    EXPECT_EQ(caps.Resolutions, (std::vector<QPoint>{{300, 300}, {600, 600}, {1200, 1200}}));
    EXPECT_GE(caps.MaxCopies, 1);

    const TDevMode &d = caps.Defaults;
    EXPECT_EQ(d.dmPaperSize, DMPAPER_LETTER);
    if (d.Has(DM_DEFAULTSOURCE)) { // only when the scheduler reports a default source
        EXPECT_EQ(d.dmDefaultSource, DMBIN_UPPER);
    }
    EXPECT_EQ(d.dmPrintQuality, 600);
    EXPECT_EQ(d.dmDuplex, DMDUP_SIMPLEX);

    // The printer device context's page: the printable area starts at the margins.
    const TPageGeometry g = ComputePageGeometry(d, caps);
    EXPECT_EQ(g.DpiX, 600);
    EXPECT_EQ(g.PhysicalWidth, 5100);
    EXPECT_EQ(g.OffsetX, MulDiv(64, 600, 254));
    EXPECT_EQ(g.OffsetY, MulDiv(127, 600, 254));
}

// cups-pdf's PPD allows a custom page size: the queue lists a custom paper
// with the range the scheduler reports, and a page of such a size is asked
// for by its size.
TEST_F(CupsPrinterTest, ThePdfQueueTakesCustomSizes)
{
    const TPrinterCaps &caps = Printer().Capabilities(QStringLiteral("PDF"));
    const auto custom = std::find_if(caps.Papers.begin(), caps.Papers.end(),
                                     [](const TPrinterPaper &p) { return p.Code == DMPAPER_USER; });
    ASSERT_NE(custom, caps.Papers.end());
    EXPECT_EQ(custom->Name, QStringLiteral("Custom"));
    EXPECT_GT(caps.CustomMaxWidth, 20000);
    EXPECT_LE(caps.CustomMinWidth, 254);
    EXPECT_TRUE(caps.TakesCustomSize(1143, 1016));
    EXPECT_EQ(CustomMediaName(1143, 1016), QByteArray("Custom.4.5x4in"));
    EXPECT_EQ(CustomMediaName(1000, 2000), QByteArray("Custom.3.937x7.874in"));
}

TEST_F(CupsPrinterTest, DefaultPrinterHonoursLpdest)
{
    TPrinter &p = Printer();
    EXPECT_FALSE(p.Printers().empty());
    const QString saved = GetEnvironmentVariable(QStringLiteral("LPDEST"));
    setenv("LPDEST", "IxoTestPrinter", 1);
    EXPECT_EQ(PrinterBackend().DefaultPrinter(), QStringLiteral("IxoTestPrinter"));
    EXPECT_EQ(GetProfileDevice(), QStringLiteral("IxoTestPrinter,CUPS,IxoTestPrinter"));
    if (saved.isEmpty())
        unsetenv("LPDEST");
    else
        setenv("LPDEST", saved.toLocal8Bit().constData(), 1);
}

TEST_F(CupsPrinterTest, PrintsTwoPagesThroughCupsPdf)
{
    TPrinter &p = Printer();
    const std::vector<QString> &names = p.Printers();
    const int index = int(std::find(names.begin(), names.end(), QStringLiteral("PDF")) - names.begin());
    p.SetPrinterIndex(index);

    QString device, driver, port;
    TDevMode *dm = nullptr;
    p.GetPrinter(device, driver, port, dm);
    ASSERT_NE(dm, nullptr);
    const TDevMode saved = *dm;
    dm->dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    dm->dmPaperSize = DMPAPER_LETTER;
    dm->dmPrintQuality = 300;

    const QString tag =
        QStringLiteral("ixoe2e%1x%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    p.SetTitle(tag);
    p.BeginDoc();
    EXPECT_EQ(p.PageGeometry().PhysicalWidth, 2550);
    p.Canvas()->drawText(300, 300, QStringLiteral("Page one, Letter portrait"));
    p.Canvas()->drawRect(0, 0, 2549, 3299);
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    dm->dmPaperSize = DMPAPER_A4;
    p.EndPage();
    p.ResetDC();
    p.StartPage();
    EXPECT_EQ(p.PageGeometry().PhysicalWidth, MulDiv(2970, 300, 254));
    p.Canvas()->drawText(300, 300, QStringLiteral("Page two, A4 landscape"));
    // The printer device context draws on the same page (cups-pdf's output
    // keeps no extractable text to check it by).
    EXPECT_TRUE(TextOutW(p.Handle(), 300, 600, QStringLiteral("Drawn through the handle")));
    p.EndDoc();
    *dm = saved;

    const QString file = test::WaitForCupsPdf(tag, 30000);
    ASSERT_FALSE(file.isEmpty()) << "cups-pdf wrote no file within 30 s";
    const QString text = test::PdfInfo(file, 1, 2);
    ASSERT_FALSE(text.isEmpty()) << "pdfinfo could not read " << file.toStdString();
    QFile::remove(file);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+612 x 792 pts"))))
        << text.toStdString();
    // The spooler prints every page of a job on the job's medium, the first
    // page's paper: the landscape page comes out turned onto it.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+612 x 792 pts"))))
        << text.toStdString();
}

TEST_F(CupsPrinterTest, SubmitErrorIsRaisedAtEndDoc)
{
    // A queue that goes away during the job: EndDoc raises the scheduler's text.
    const QString name = QStringLiteral("IxoGoneTestPrinter");
    QProcess add;
    const QString lpadmin = QFileInfo::exists(QStringLiteral("/usr/sbin/lpadmin")) ? QStringLiteral("/usr/sbin/lpadmin")
                                                                                   : QStringLiteral("lpadmin");
    add.start(lpadmin,
              {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
               QStringLiteral("-P"), test::DataDir() + QStringLiteral("/printers/ixo-test.ppd")});
    if (!add.waitForFinished(30000) || add.exitCode() != 0)
        GTEST_SKIP() << "cannot add a queue here: " << add.readAllStandardError().toStdString();
    TPrinter &p = Printer();
    p.Refresh();
    p.SetPrinter(name, {}, {}, nullptr);
    p.BeginDoc();
    QProcess remove;
    remove.start(lpadmin, {QStringLiteral("-x"), name});
    ASSERT_TRUE(remove.waitForFinished(30000));
    try {
        p.EndDoc();
        ADD_FAILURE() << "EndDoc did not raise";
    } catch (const EPrinter &e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_FALSE(p.Printing());
}

TEST_F(CupsPrinterTest, AnIncompletePrintFileIsNotSubmitted)
{
    // A print file that cannot be written whole (a full temporary folder,
    // here a file-size limit) fails the job at EndDoc; nothing reaches the queue.
    test::TempDirAsTmp tmp;
    TPrinter &p = Printer();
    ASSERT_NE(test::SelectCupsPdfPrinter(), nullptr);
    const QString tag = test::UniqueJobTag(QStringLiteral("ixocut"));
    p.SetTitle(tag);
    p.BeginDoc();
    for (int i = 0; i < 400; ++i)
        p.Canvas()->drawText(100 + i % 7, 100 + 7 * i, QStringLiteral("A line that fills the print file %1").arg(i));
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 2000;
    setrlimit(RLIMIT_FSIZE, &small);
    QString message;
    try {
        p.EndDoc();
    } catch (const EPrinter &e) {
        message = e.Message();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The print file could not be written completely")))
        << message.toStdString();
    EXPECT_FALSE(p.Printing());
    EXPECT_TRUE(QDir(tmp.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "PDF", 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i)
        EXPECT_NE(QString::fromUtf8(jobs[i].title), tag) << "the cut print file was submitted";
    cupsFreeJobs(n, jobs);
}

} // namespace
} // namespace ixo
