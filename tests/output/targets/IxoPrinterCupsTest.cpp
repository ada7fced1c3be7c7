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

bool HasPdfQueue()
{
    const std::vector<QString> names = TCupsBackend().PrinterNames();
    return std::find(names.begin(), names.end(), QStringLiteral("PDF")) != names.end();
}

// Empty when the queue is there (the project's script starts the scheduler
// if need be), else why not.
QString EnsurePdfQueue()
{
    if (HasPdfQueue()) return {};
    const QString script = QFileInfo(QStringLiteral(__FILE__))
                               .absoluteDir()
                               .absoluteFilePath(QStringLiteral("../../../scripts/start-cups"));
    if (!QFileInfo::exists(script)) return QStringLiteral("no CUPS \"PDF\" queue");
    QProcess start;
    start.setProcessChannelMode(QProcess::MergedChannels);
    start.start(QStringLiteral("bash"), {script});
    if (!start.waitForFinished(60000)) {
        start.kill();
        start.waitForFinished(5000);
        return QStringLiteral("scripts/start-cups did not finish within 60 s");
    }
    if (HasPdfQueue()) return {};
    return QStringLiteral("no CUPS scheduler with the \"PDF\" queue: ") + QString::fromLocal8Bit(start.readAll());
}

// The PDF of cups-pdf whose name holds the tag, once pdfinfo reads it; empty
// after the timeout.
QString WaitForPdf(const QString &tag, int timeoutMs)
{
    QStringList dirs{QDir::homePath() + QStringLiteral("/PDF"), QStringLiteral("/var/spool/cups-pdf/ANONYMOUS")};
    if (getuid() == 0) dirs << QStringLiteral("/root/PDF");
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        for (const QString &dir : dirs)
            for (const QFileInfo &f : QDir(dir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time))
                if (f.fileName().contains(tag)) {
                    QProcess info;
                    info.start(QStringLiteral("pdfinfo"), {f.absoluteFilePath()});
                    if (info.waitForFinished(10000) && info.exitCode() == 0) return f.absoluteFilePath();
                }
        QThread::msleep(200);
    }
    return {};
}

class TMarkedDoc : public TIxoIxoFile {
public:
    void PlayPage(HDC DC, int32_t Page) override { ixo::Rectangle(DC, 300, 300, 900, 600 + 100 * Page); }
};

} // namespace

TEST(PrinterCups, LetterThenA4LandscapeThroughThePdfQueue)
{
    static const QString problem = EnsurePdfQueue();
    if (!problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
    SetPrinterBackend(std::make_unique<TCupsBackend>());
    TPrinter &p = Printer();
    const std::vector<QString> &names = p.Printers();
    p.SetPrinterIndex(int(std::find(names.begin(), names.end(), QStringLiteral("PDF")) - names.begin()));
    QString device, driver, port;
    TDevMode *dm = nullptr;
    p.GetPrinter(device, driver, port, dm);
    ASSERT_NE(dm, nullptr);
    const TDevMode saved = *dm;

    const QString tag = QStringLiteral("ixoprinter%1x%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(QDateTime::currentMSecsSinceEpoch());
    TMarkedDoc doc;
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

    const QString file = WaitForPdf(tag, 30000);
    ASSERT_FALSE(file.isEmpty()) << "cups-pdf wrote no file within 30 s";
    QProcess info;
    info.start(QStringLiteral("pdfinfo"),
               {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), file});
    ASSERT_TRUE(info.waitForFinished(10000));
    const QString text = QString::fromLocal8Bit(info.readAllStandardOutput());
    QFile::remove(file);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+612 x 792 pts"))))
        << text.toStdString();
}
