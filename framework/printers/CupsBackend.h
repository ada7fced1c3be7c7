#pragma once
// The printer backend on CUPS: destinations and the default printer from
// libcups (lpoptions and LPDEST/PRINTER honoured), capabilities from the
// destination's IPP attributes mapped onto Windows paper and bin codes, and
// jobs rendered to PDF with QPdfWriter and submitted through the CUPS API.
#include "framework/printers/PrinterBackend.h"

namespace ixo {

class TCupsBackend : public TPrinterBackend {
public:
    std::vector<QString> PrinterNames() override;
    QString DefaultPrinter() override;
    TPrinterCaps Capabilities(const QString &printer) override;
    std::unique_ptr<TPrintJob> StartJob(const QString &printer, const QString &title, const TDevMode &devMode,
                                        const TPrinterCaps &caps) override;
};

// The bin code of an IPP media-source keyword ("top" 1, "bottom" 2, ...);
// 0 for a keyword without a standard code.
uint16_t BinCodeOfMediaSource(const QByteArray &keyword);

} // namespace ixo
