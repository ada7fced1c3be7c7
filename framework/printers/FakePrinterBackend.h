#pragma once
// A printer backend for tests: printers configured in code, every job logged
// with its pages and each page's settings, and failures on demand.
#include "framework/IxoTestingExport.h"
#include "framework/printers/PrinterBackend.h"

#include <QRect>

namespace ixo {

struct IXO_TESTING_EXPORT TFakePrinter {
    QString Name;
    TPrinterCaps Caps;
};

struct IXO_TESTING_EXPORT TFakePageLog {
    TDevMode DevMode;   // the settings the page was opened with
    TPageGeometry Page; // the page they give
    QRect Drawn;        // bounding box of what was drawn, device pixels; empty for a blank page
};

struct IXO_TESTING_EXPORT TFakeJobLog {
    QString Printer;
    QString Title;
    TDevMode DevMode; // the settings at the start of the job
    std::vector<TFakePageLog> Pages;
    bool Ended = false;   // submitted
    bool Aborted = false; // thrown away
};

class IXO_TESTING_EXPORT TFakePrinterBackend : public TPrinterBackend {
public:
    std::vector<TFakePrinter> Printers;
    QString Default;
    std::vector<TFakeJobLog> Jobs;

    // Failures on demand, as EPrinter with the given text: when starting a
    // job, when opening page n (1-based, counted per job), when ending a job.
    QString FailBeginDoc;
    int FailPage = 0;
    QString FailPageText = QStringLiteral("Page failed");
    QString FailEndDoc;

    // A typical office printer: Letter, Legal, A4 and an envelope with
    // 4.2 mm margins (A4 with wider ones), three bins, 300/600/1200 dpi,
    // duplex, colour, 99 copies; Letter portrait at 600 dpi by default.
    static TFakePrinter OfficePrinter(const QString &name);
    // The same printer taking paper of any size from 1 x 1 in to 8.5 x 14 in
    // besides (a queue that accepts custom sizes); OfficePrinter takes none.
    static TFakePrinter CustomSizePrinter(const QString &name);

    std::vector<QString> PrinterNames() override;
    QString DefaultPrinter() override;
    TPrinterCaps Capabilities(const QString &printer) override;
    std::unique_ptr<TPrintJob> StartJob(const QString &printer, const QString &title, const TDevMode &devMode,
                                        const TPrinterCaps &caps) override;
};

} // namespace ixo
