#pragma once
// The printer backend on CUPS: destinations and the default printer from
// libcups (lpoptions and LPDEST/PRINTER honoured), capabilities from the
// destination's IPP attributes mapped onto Windows paper and bin codes, and
// jobs rendered to PDF with QPdfWriter and submitted through the CUPS API.
#include "framework/IxoCoreExport.h"
#include "framework/printers/PrinterBackend.h"

#include <chrono>

namespace ixo {

class IXO_CORE_AUTOTEST_EXPORT TCupsBackend : public TPrinterBackend {
public:
    std::vector<QString> PrinterNames() override;
    // The answer is kept for half a second (while LPDEST and PRINTER stay):
    // asking the scheduler takes several milliseconds, and preparing one
    // report run asks a dozen times whether there is a default printer.
    QString DefaultPrinter() override;
    TPrinterCaps Capabilities(const QString &printer) override;
    std::unique_ptr<TPrintJob> StartJob(const QString &printer, const QString &title, const TDevMode &devMode,
                                        const TPrinterCaps &caps) override;

private:
    QString FDefault;
    QByteArray FDefaultEnvironment;
    std::chrono::steady_clock::time_point FDefaultUntil;
};

// The bin code of an IPP media-source keyword ("top" 1, "bottom" 2, ...);
// 0 for a keyword without a standard code.
IXO_CORE_AUTOTEST_EXPORT uint16_t BinCodeOfMediaSource(const QByteArray &keyword);
// The media option of a custom paper of width x length (tenths of a
// millimetre) as queues that take custom sizes read it: "Custom.4.5x4in".
IXO_CORE_AUTOTEST_EXPORT QByteArray CustomMediaName(int32_t width, int32_t length);

} // namespace ixo
