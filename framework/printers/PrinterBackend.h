#pragma once
// The spooler behind the framework's printer object. TPrinter asks a backend
// for the printers, their capabilities and default settings, and runs its
// print jobs through it. The default backend talks to CUPS; tests install the
// fake one (FakePrinterBackend.h) with SetPrinterBackend.
#include "framework/IxoCoreExport.h"
#include "framework/printers/DevMode.h"

#include <QPoint>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace ixo {

// A paper the printer offers. Sizes and unprintable margins in tenths of a
// millimetre, portrait.
struct IXO_CORE_EXPORT TPrinterPaper {
    QString Name;
    uint16_t Code = 0; // DMPAPER code; 257 and up for sizes the paper table lacks
    int32_t Width = 0;
    int32_t Length = 0;
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    QByteArray Keyword; // the spooler's own name of the medium
};

struct IXO_CORE_EXPORT TPrinterBin {
    QString Name;
    uint16_t Code = 0; // DMBIN code; 256 and up for bins without a standard code
    QByteArray Keyword;
};

// What a printer can do, and the settings it starts with.
struct IXO_CORE_EXPORT TPrinterCaps {
    QString Driver;
    QString Port;
    std::vector<TPrinterPaper> Papers;
    std::vector<TPrinterBin> Bins;
    std::vector<QPoint> Resolutions; // dots per inch, x and y, in the printer's order
    int32_t MaxCopies = 1;
    bool Duplex = false;
    bool Color = false;
    TDevMode Defaults; // the driver's default device mode
    // Paper of any size within these bounds, tenths of a millimetre,
    // portrait; all 0 for a printer that takes only the papers it lists.
    // Such a printer also lists a "Custom" paper of code DMPAPER_USER
    // without a size of its own.
    int32_t CustomMinWidth = 0, CustomMinLength = 0, CustomMaxWidth = 0, CustomMaxLength = 0;
    bool TakesCustomSize(int32_t width, int32_t length) const
    {
        return CustomMaxWidth > 0 && CustomMaxLength > 0 && width >= CustomMinWidth && width <= CustomMaxWidth &&
               length >= CustomMinLength && length <= CustomMaxLength;
    }
};

// The page as a job prints it, worked out from a device mode and the
// printer's capabilities: what a printer device context reports.
struct IXO_CORE_EXPORT TPageGeometry {
    int32_t DpiX = 300, DpiY = 300;
    int32_t PhysicalWidth = 0, PhysicalHeight = 0; // device pixels, as oriented
    int32_t OffsetX = 0, OffsetY = 0;              // unprintable left and top, device pixels
    int32_t PrintableWidth = 0, PrintableHeight = 0;
    int32_t PaperWidth = 0, PaperLength = 0;                                  // tenths of a millimetre, as oriented
    int32_t MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0; // tenths of a millimetre
    int16_t Orientation = DMORIENT_PORTRAIT;
    int16_t PaperCode = 0;
    bool operator==(const TPageGeometry &) const = default;
};

// One print job. The job owns the paint device and a painter that stays
// active from the first StartPage to End; page geometry changes between pages.
class IXO_CORE_EXPORT TPrintJob {
public:
    virtual ~TPrintJob() = default;
    // Opens a page with the given settings; drawing goes to Painter() until EndPage.
    virtual void StartPage(const TDevMode &devMode, const TPageGeometry &page) = 0;
    virtual void EndPage() = 0;
    // Finishes and submits the job; raises EPrinter with the spooler's message on failure.
    virtual void End() = 0;
    // Throws the job away; never raises.
    virtual void Abort() noexcept = 0;
    virtual QPainter *Painter() = 0;
    virtual QPaintDevice *Device() = 0;
};

class IXO_CORE_EXPORT TPrinterBackend {
public:
    virtual ~TPrinterBackend() = default;
    virtual std::vector<QString> PrinterNames() = 0;
    // The default printer's name; empty when there is none.
    virtual QString DefaultPrinter() = 0;
    virtual TPrinterCaps Capabilities(const QString &printer) = 0;
    // Starts a job; devMode holds the settings at the start (copies, collation, duplex, bin...).
    // Raises EPrinter when the job cannot be started.
    virtual std::unique_ptr<TPrintJob> StartJob(const QString &printer, const QString &title, const TDevMode &devMode,
                                                const TPrinterCaps &caps) = 0;
};

} // namespace ixo
