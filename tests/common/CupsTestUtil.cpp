/*
 * Helpers for tests that print through a real CUPS scheduler. EnsureCupsQueues checks the CUPS
 * backend's queue names and runs the start script when one is missing. SelectCupsPdfPrinter points
 * the process-wide printer at the "PDF" queue. A job titled with UniqueJobTag is then found by
 * WaitForCupsPdf, which polls the cups-pdf output folders and uses PdfInfo to tell a finished file
 * from one still being written.
 */
#include "tests/common/CupsTestUtil.h"

#include "framework/printers/CupsBackend.h"
#include "framework/printers/Printers.h"
#include "tests/common/TestUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <unistd.h>

namespace ixo::test {

namespace {
// True when every name in queues is among the backend's printer names; an empty list gives true.
bool HasQueues(const QStringList &queues)
{
    const std::vector<QString> names = TCupsBackend().PrinterNames();
    return std::all_of(queues.begin(), queues.end(),
                       [&](const QString &q) { return std::find(names.begin(), names.end(), q) != names.end(); });
}
} // namespace

QString EnsureCupsQueues(const QStringList &queues)
{
    if (HasQueues(queues)) return {};
    // The script is looked for two folders above the test data folder.
    const QString script = QDir(DataDir()).absoluteFilePath(QStringLiteral("../../scripts/start-cups"));
    if (!QFileInfo::exists(script)) return QStringLiteral("no CUPS queue and no scripts/start-cups to start one");
    QProcess start;
    start.setProcessChannelMode(QProcess::MergedChannels);
    start.start(QStringLiteral("bash"), {script});
    // On a timeout the process is killed and given 5 s more to end, so the wait stays bounded.
    if (!start.waitForFinished(60000)) {
        start.kill();
        start.waitForFinished(5000);
        return QStringLiteral("scripts/start-cups did not finish within 60 s");
    }
    // Queues are checked again after the script; the skip reason carries the script's merged
    // output.
    if (HasQueues(queues)) return {};
    return QStringLiteral("no CUPS scheduler with the queues %1 could be started: %2")
        .arg(queues.join(QStringLiteral(", ")), QString::fromLocal8Bit(start.readAll()).trimmed());
}

QString WaitForCupsPdf(const QString &tag, int timeoutMs)
{
    // The home PDF folder and the anonymous spool folder are searched, plus root's own folder when
    // running as root.
    QStringList dirs{QDir::homePath() + QStringLiteral("/PDF"), QStringLiteral("/var/spool/cups-pdf/ANONYMOUS")};
    if (getuid() == 0) dirs << QStringLiteral("/root/PDF");
    QElapsedTimer timer;
    timer.start();
    // Polled every 200 ms; a timeoutMs of 0 or less returns empty at once.
    while (timer.elapsed() < timeoutMs) {
        QFileInfo newest;
        for (const QString &dir : dirs)
            for (const QFileInfo &f : QDir(dir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time))
                if (f.fileName().contains(tag) && (!newest.exists() || f.lastModified() > newest.lastModified()))
                    newest = f;
        // cups-pdf may still be writing: a file counts once pdfinfo reads it.
        if (newest.exists() && !PdfInfo(newest.absoluteFilePath(), 1, 1).isEmpty()) return newest.absoluteFilePath();
        QThread::msleep(200);
    }
    return {};
}

TDevMode *SelectCupsPdfPrinter()
{
    SetPrinterBackend(std::make_unique<TCupsBackend>());
    TPrinter &p = Printer();
    const std::vector<QString> &names = p.Printers();
    auto it = std::find(names.begin(), names.end(), QStringLiteral("PDF"));
    // No "PDF" queue gives nullptr, with the CUPS backend still installed.
    if (it == names.end()) return nullptr;
    p.SetPrinterIndex(int(it - names.begin()));
    QString device, driver, port;
    TDevMode *dm = nullptr;
    // Only the device mode is kept; the name, driver and port are dropped.
    p.GetPrinter(device, driver, port, dm);
    return dm;
}

QString UniqueJobTag(const QString &prefix)
{
    // For example, prefix "job", pid 1234 and clock 5000 give "job1234x5000".
    return QStringLiteral("%1%2x%3")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

QString PdfInfo(const QString &file, int first, int last)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"),
               {QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"), QString::number(last), file});
    // A 10 s timeout or a nonzero exit gives empty, which WaitForCupsPdf reads as "not ready yet".
    if (!info.waitForFinished(10000) || info.exitCode() != 0) return {};
    return QString::fromLocal8Bit(info.readAllStandardOutput());
}

} // namespace ixo::test
