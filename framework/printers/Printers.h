#pragma once
// The framework's printer object: the list of printers, the selected one,
// its device mode (one record per printer, kept for the life of the process
// and changed in place through GetPrinter), its capabilities, and print jobs
// made of pages. One process-wide instance, Printer().
#include "framework/IxoCoreExport.h"
#include "framework/printers/PrinterBackend.h"

#include <map>

namespace ixo {

class TDeviceContext;
class TPrinterDC;

// Capability indexes of DeviceCapabilities.
enum : uint16_t {
    DC_PAPERS = 2,
    DC_PAPERSIZE = 3,
    DC_MINEXTENT = 4,
    DC_MAXEXTENT = 5,
    DC_BINS = 6,
    DC_DUPLEX = 7,
    DC_BINNAMES = 12,
    DC_ENUMRESOLUTIONS = 13,
    DC_PAPERNAMES = 16,
    DC_COPIES = 18,
};

// Entry widths of the name lists DeviceCapabilities fills, in UTF-16 units
// with the terminating zero (a longer name is cut).
constexpr int kBinNameLength = 24;
constexpr int kPaperNameLength = 64;

// Works out the page a device mode gives on a printer: paper (by code, then
// form name, then the printer's default), its length and width overrides,
// orientation, resolution (at most 1200 dpi) and unprintable margins.
IXO_CORE_EXPORT TPageGeometry ComputePageGeometry(const TDevMode &devMode, const TPrinterCaps &caps);

class IXO_CORE_EXPORT TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter &) = delete;
    TPrinter &operator=(const TPrinter &) = delete;

    // The printer names; empty when no printer is installed.
    const std::vector<QString> &Printers();
    // The selected printer; -1 (the start value) selects the default printer
    // first. Raises EPrinter when there is no printer or no default.
    int PrinterIndex();
    // -1 selects the default printer. Raises EPrinter for an index out of
    // range, for -1 without a default printer, and while printing.
    void SetPrinterIndex(int value);
    // Reads the printer list anew (printers added or removed).
    void Refresh();

    bool Printing() const { return FPrinting; }
    // True after Abort until the next BeginDoc.
    bool Aborted() const { return FAborted; }
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    // Pages started in the running job (1 after BeginDoc).
    int PageNumber() const { return FPageNumber; }

    // Starts a job on the selected printer with its current device mode and
    // opens the first page. Raises EPrinter (no printer, already printing,
    // job refused).
    void BeginDoc();
    // EndPage, then StartPage.
    void NewPage();
    // Closes the open page and submits the job. The printer is idle afterwards
    // also when this raises EPrinter with the spooler's error text.
    void EndDoc();
    // Throws the running job away; nothing when not printing.
    void Abort();
    // The device-context page calls: StartPage opens a page with the settings
    // of the last ResetDC (nothing when one is open); EndPage closes it.
    void StartPage();
    void EndPage();
    // The running job takes these settings (the selected printer's own device
    // mode for nullptr) from its next page on. False when not printing.
    bool ResetDC(const TDevMode *devMode = nullptr);

    // The printer's device context (an HDC), the same object for the life of
    // the printer object unless a job starts at another resolution or page
    // size than the handle was made for (handles given out before stay valid
    // and answer their capabilities, but draw nothing). GetDeviceCaps reports
    // the page: LOGPIXELSX/Y, PHYSICALWIDTH/HEIGHT (the sheet),
    // PHYSICALOFFSETX/Y and HORZRES/VERTRES (the printable area), TECHNOLOGY
    // DT_RASPRINTER; device (0, 0) is the corner of the printable area. It
    // draws on the open page of the running job and nowhere otherwise.
    TDeviceContext *Handle();
    // The painter of the running job (nullptr when not printing). Device
    // (0, 0) is the corner of the printable area.
    QPainter *Canvas();
    bool PageOpen() const { return FPageOpen; }
    // The page of the running job, or the page a job would start with now.
    TPageGeometry PageGeometry();

    // Device, driver and port names of the selected printer and its device
    // mode, owned by the printer object: changes made through the pointer are
    // the printer's settings for this process. Empty names and nullptr when
    // there is no printer.
    void GetPrinter(QString &device, QString &driver, QString &port, TDevMode *&devMode);
    // Selects the printer named device. With a device mode its values are
    // copied into the printer's own; with nullptr the printer's device mode
    // returns to the driver's defaults. Raises EPrinter for an unknown name.
    void SetPrinter(const QString &device, const QString &driver, const QString &port, const TDevMode *devMode);

    // Windows-style capability query of the named printer (the port is not
    // used; devMode may be nullptr). Returns the number of entries (or the
    // value for DC_COPIES and DC_DUPLEX), -1 for an unknown printer or
    // capability. With output nullptr only the count is returned; otherwise
    // output receives: DC_PAPERS, DC_BINS uint16_t per entry; DC_PAPERSIZE two
    // int32_t (width, length in tenths of a millimetre) per entry;
    // DC_ENUMRESOLUTIONS two int32_t (x, y dpi); DC_PAPERNAMES and
    // DC_BINNAMES zero-terminated char16_t names of 64 and 24 units;
    // DC_MINEXTENT and DC_MAXEXTENT (one entry, none for a printer that takes
    // no custom sizes) the smallest and largest custom paper as two int32_t,
    // width and length in tenths of a millimetre.
    int32_t DeviceCapabilities(const QString &device, const QString &port, uint16_t capability, void *output,
                               const TDevMode *devMode = nullptr);
    // The capabilities of a printer by name (empty for an unknown name) and
    // of the selected printer.
    const TPrinterCaps &Capabilities(const QString &device);
    const TPrinterCaps &Capabilities();

    // Forgets every printer, device mode and job (a backend change).
    void Reset();

private:
    void CheckPrinting(bool printing) const;
    int IndexOf(const QString &name);
    int DefaultIndex();
    TDevMode &DevModeOf(const QString &name);
    void OpenPage();

    std::vector<QString> FPrinters;
    bool FPrintersRead = false;
    int FPrinterIndex = -1;
    bool FPrinting = false;
    bool FAborted = false;
    bool FPageOpen = false;
    int FPageNumber = 0;
    QString FTitle;
    std::map<QString, TPrinterCaps> FCaps;
    std::map<QString, std::unique_ptr<TDevMode>> FDevModes;
    std::unique_ptr<TPrintJob> FJob;
    QString FJobPrinter;
    TDevMode FJobDevMode;
    TPageGeometry FJobPage;
    std::unique_ptr<TPrinterDC> FHandle;
    // Handles replaced by a new one; kept so that no handle given out dangles.
    std::vector<std::unique_ptr<TPrinterDC>> FRetired;
};

// The process-wide printer object.
IXO_CORE_EXPORT TPrinter &Printer();

// The spooler behind Printer(); CUPS unless a test or application installed
// another. Installing one resets the printer object (a running job is aborted).
IXO_CORE_EXPORT TPrinterBackend &PrinterBackend();
IXO_CORE_EXPORT void SetPrinterBackend(std::unique_ptr<TPrinterBackend> backend);

// The device-context calls on a printer handle (Printer().Handle()): the
// running job's page calls and reset. On any other handle they do nothing and
// answer 0 / nullptr. StartPage and EndPage answer > 0 on success;
// ResetDCW answers the handle.
IXO_CORE_EXPORT int32_t StartPage(TDeviceContext *dc);
IXO_CORE_EXPORT int32_t EndPage(TDeviceContext *dc);
IXO_CORE_EXPORT int32_t AbortDoc(TDeviceContext *dc);
IXO_CORE_EXPORT TDeviceContext *ResetDCW(TDeviceContext *dc, const TDevMode *devMode);

// The default-printer entry of the profile: "name,driver,port", or empty when
// no default printer is configured.
IXO_CORE_EXPORT QString GetProfileDevice();

} // namespace ixo
