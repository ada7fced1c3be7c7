/*
 * Runs the framework's printer object over whichever TPrinterBackend is installed. TPrinter caches
 * the backend's printer names, each printer's capabilities and one device-mode record per printer,
 * all dropped by Reset. A job runs BeginDoc, which copies the selected printer's record and opens
 * the first page, then StartPage, EndPage or NewPage, then EndDoc or Abort; ComputePageGeometry
 * turns the job's device mode and the capabilities into each page's pixel geometry. TPrinterDC is
 * the device context Handle gives out, and the free StartPage, EndPage, AbortDoc and ResetDCW
 * reach the job only through the current handle.
 */
#include "framework/printers/Printers.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/PaperSizes.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>

namespace ixo {

namespace {

// Coordinates of recorded pages are 16-bit; above this a page would wrap.
constexpr int32_t kMaxDpi = 1200;

const TPrinterPaper *FindPaper(const TPrinterCaps &caps, int code)
{
    // The first listed paper with the code wins.
    for (const TPrinterPaper &p : caps.Papers)
        if (p.Code == code) return &p;
    return nullptr;
}

const TPrinterPaper *FindPaperByName(const TPrinterCaps &caps, const QString &name)
{
    // An empty form name matches no paper, not even one without a name.
    if (name.isEmpty()) return nullptr;
    for (const TPrinterPaper &p : caps.Papers)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

// Preference order: the defaults' y resolution (vertical only), the defaults' print quality, the
// printer's first listed resolution, then 300; negative DMRES_* qualities fail the > 0 tests and
// fall through.
int32_t DefaultDpi(const TPrinterCaps &caps, bool vertical)
{
    const TDevMode &d = caps.Defaults;
    if (vertical && d.Has(DM_YRESOLUTION) && d.dmYResolution > 0) return d.dmYResolution;
    if (d.Has(DM_PRINTQUALITY) && d.dmPrintQuality > 0) return d.dmPrintQuality;
    if (!caps.Resolutions.empty()) return vertical ? caps.Resolutions.front().y() : caps.Resolutions.front().x();
    return 300;
}

std::unique_ptr<TPrinterBackend> &BackendSlot()
{
    // Empty until PrinterBackend or SetPrinterBackend fills it.
    static std::unique_ptr<TPrinterBackend> backend;
    return backend;
}

void CopyName(char16_t *dest, int size, const QString &name)
{
    // At most size - 1 units are copied into a zeroed buffer, so the last unit always stays 0: a
    // 40-character name in a 32-unit slot keeps its first 31.
    const int n = std::min<int>(int(name.size()), size - 1);
    std::memset(dest, 0, sizeof(char16_t) * size_t(size));
    std::memcpy(dest, name.utf16(), sizeof(char16_t) * size_t(n));
}

TDeviceCaps CapsOf(const TPageGeometry &g)
{
    // The factory is given DpiX as its only resolution; the vertical one is set afterwards so
    // pages with different x and y dpi report both.
    TDeviceCaps c = TDeviceCaps::Printer(g.DpiX, g.PhysicalWidth, g.PhysicalHeight, g.OffsetX, g.OffsetY,
                                         g.PrintableWidth, g.PrintableHeight);
    c.LogPixelsY = g.DpiY;
    return c;
}

} // namespace

// The printer's device context: draws through the open page's painter and
// reports the page the printer would print now.
class TPrinterDC : public TDeviceContext {
    // The printer whose job this context draws into; the context does not own it.
    TPrinter &FPrinter;

public:
    TPrinterDC(TPrinter &printer, const TPageGeometry &page)
        : TDeviceContext(CapsOf(page)), FPrinter(printer), FPage(page)
    {
    }

    // Answers from FPage, which Handle and OpenPage keep current, not from the caps the context
    // was built with; millimetres are pixels * 25.4 / dpi, so 5100 pixels at 600 dpi give about
    // 216.
    int32_t GetDeviceCaps(int32_t index) const override
    {
        switch (index) {
        case LOGPIXELSX:
            return FPage.DpiX;
        case LOGPIXELSY:
            return FPage.DpiY;
        case HORZRES:
            return FPage.PrintableWidth;
        case VERTRES:
            return FPage.PrintableHeight;
        case HORZSIZE:
            return MulDiv(FPage.PrintableWidth, 254, FPage.DpiX * 10);
        case VERTSIZE:
            return MulDiv(FPage.PrintableHeight, 254, FPage.DpiY * 10);
        case PHYSICALWIDTH:
            return FPage.PhysicalWidth;
        case PHYSICALHEIGHT:
            return FPage.PhysicalHeight;
        case PHYSICALOFFSETX:
            return FPage.OffsetX;
        case PHYSICALOFFSETY:
            return FPage.OffsetY;
        default:
            return TDeviceContext::GetDeviceCaps(index);
        }
    }

    // The text engine measures at the resolution the context was made with.
    bool Fits(const TPageGeometry &page) const
    {
        return Caps().LogPixelsX == page.DpiX && Caps().LogPixelsY == page.DpiY;
    }

    // The page last given to this context; TPrinter writes it from outside.
    TPageGeometry FPage;
    // Set when the printer replaces this context; a retired context gets no painter and
    // IsPrinterHandle refuses it.
    bool FRetired = false;

protected:
    // No painter, and so no drawing, between pages or after retirement.
    QPainter *Painter() override { return !FRetired && FPrinter.PageOpen() ? FPrinter.Canvas() : nullptr; }
};

// The paper is chosen in this order: the device mode's code among the printer's papers, its form
// name among them, the paper table's size for a code the printer does not list, the printer's
// default paper, its first paper, and Letter.
TPageGeometry ComputePageGeometry(const TDevMode &dm, const TPrinterCaps &caps)
{
    TPageGeometry g;
    g.Orientation =
        dm.Has(DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    int32_t width = 0, length = 0, ml = 0, mt = 0, mr = 0, mb = 0;
    int code = 0;
    const TPrinterPaper *paper = nullptr;
    if (dm.Has(DM_PAPERSIZE)) paper = FindPaper(caps, dm.dmPaperSize);
    if (!paper && dm.Has(DM_FORMNAME)) paper = FindPaperByName(caps, dm.dmFormName);
    // The custom paper has the size the device mode gives it, on the sheet
    // the printer would take otherwise.
    if (paper && (paper->Width <= 0 || paper->Length <= 0)) paper = nullptr;
    if (paper) {
        code = paper->Code;
        width = paper->Width;
        length = paper->Length;
        ml = paper->Left, mt = paper->Top, mr = paper->Right, mb = paper->Bottom;
    } else if (dm.Has(DM_PAPERSIZE) && PaperSizeTenthsMM(dm.dmPaperSize, width, length) && width > 0) {
        // A code the printer does not list: the table's size, no margins known.
        code = dm.dmPaperSize;
    } else {
        if (caps.Defaults.Has(DM_PAPERSIZE)) paper = FindPaper(caps, caps.Defaults.dmPaperSize);
        if (!paper && !caps.Papers.empty()) paper = &caps.Papers.front();
        if (paper) {
            code = paper->Code;
            width = paper->Width;
            length = paper->Length;
            ml = paper->Left, mt = paper->Top, mr = paper->Right, mb = paper->Bottom;
        } else {
            code = DMPAPER_LETTER;
            PaperSizeTenthsMM(code, width, length);
        }
    }
    // Explicit lengths override the paper's, as drivers take them.
    if (dm.Has(DM_PAPERLENGTH) && dm.dmPaperLength > 0) length = dm.dmPaperLength;
    if (dm.Has(DM_PAPERWIDTH) && dm.dmPaperWidth > 0) width = dm.dmPaperWidth;
    // Example on CustomSizePrinter with DMPAPER_USER, width 1000 and length 1500: the zero-size
    // Custom paper is dropped, the table's 0 x 0 for 256 fails width > 0, the default Letter is
    // taken with its 42 margins, and the explicit sizes make it a 1000 x 1500 sheet of code 256.
    if (dm.Has(DM_PAPERSIZE) && dm.dmPaperSize == DMPAPER_USER && width > 0 && length > 0) code = DMPAPER_USER;

    int32_t dpiX = DefaultDpi(caps, false), dpiY = DefaultDpi(caps, true);
    // A print quality in the device mode sets both axes and a y resolution refines the vertical
    // one; without a quality the defaults' resolutions hold.
    if (dm.Has(DM_PRINTQUALITY) && dm.dmPrintQuality > 0) {
        dpiX = dpiY = dm.dmPrintQuality;
        if (dm.Has(DM_YRESOLUTION) && dm.dmYResolution > 0) dpiY = dm.dmYResolution;
    }
    g.DpiX = std::clamp<int32_t>(dpiX, 1, kMaxDpi);
    g.DpiY = std::clamp<int32_t>(dpiY, 1, kMaxDpi);

    // Landscape turns the sheet a quarter counter-clockwise: the portrait's
    // right edge becomes the top.
    if (g.Orientation == DMORIENT_LANDSCAPE) {
        std::swap(width, length);
        const int32_t l = ml, t = mt, r = mr, b = mb;
        // The margins turn with the sheet: the new left is the old top, top the old right, right
        // the old bottom, bottom the old left.
        ml = t, mt = r, mr = b, mb = l;
    }
    g.PaperCode = int16_t(code);
    g.PaperWidth = width;
    g.PaperLength = length;
    g.MarginLeft = ml, g.MarginTop = mt, g.MarginRight = mr, g.MarginBottom = mb;
    // Tenths of a millimetre become pixels at 254 tenths per inch: Letter at 600 dpi is
    // 2159*600/254 = 5100 by 6600 pixels, a 42 margin is about 99 pixels, leaving about 4902
    // printable across.
    g.PhysicalWidth = MulDiv(width, g.DpiX, 254);
    g.PhysicalHeight = MulDiv(length, g.DpiY, 254);
    g.OffsetX = MulDiv(ml, g.DpiX, 254);
    g.OffsetY = MulDiv(mt, g.DpiY, 254);
    // Clamped so margins wider than the sheet give 0 rather than a negative size.
    g.PrintableWidth = std::max(0, g.PhysicalWidth - g.OffsetX - MulDiv(mr, g.DpiX, 254));
    g.PrintableHeight = std::max(0, g.PhysicalHeight - g.OffsetY - MulDiv(mb, g.DpiY, 254));
    return g;
}

TPrinter::TPrinter() = default;

TPrinter::~TPrinter()
{
    // A job still running when the printer object goes is thrown away, not submitted.
    if (FJob) FJob->Abort();
}

TDeviceContext *TPrinter::Handle()
{
    const TPageGeometry page = PageGeometry();
    // The context is reused only while its resolution matches; otherwise it moves to FRetired
    // instead of being destroyed, so a caller's pointer stays valid while IsPrinterHandle and its
    // Painter refuse it.
    if (FHandle && !FHandle->Fits(page)) {
        FHandle->FRetired = true;
        FRetired.push_back(std::move(FHandle));
    }
    if (!FHandle) FHandle = std::make_unique<TPrinterDC>(*this, page);
    // Written on every call so a reused context reports the current page.
    FHandle->FPage = page;
    return FHandle.get();
}

void TPrinter::Reset()
{
    // The job is aborted and destroyed here, before SetPrinterBackend replaces the backend; a fake
    // job holds a reference to the backend that made it.
    if (FJob) FJob->Abort();
    FJob.reset();
    if (FHandle) {
        FHandle->FRetired = true;
        FRetired.push_back(std::move(FHandle));
    }
    FPrinting = FAborted = FPageOpen = false;
    FPageNumber = 0;
    FPrinters.clear();
    FPrintersRead = false;
    // -1 makes the next PrinterIndex ask the backend for the default again.
    FPrinterIndex = -1;
    FCaps.clear();
    FDevModes.clear();
}

void TPrinter::CheckPrinting(bool printing) const
{
    // Throws only on a mismatch; the message tells which state was expected.
    if (FPrinting == printing) return;
    if (printing) throw EPrinter(QStringLiteral("Printer is not currently printing"));
    throw EPrinter(QStringLiteral("Printing in progress"));
}

const std::vector<QString> &TPrinter::Printers()
{
    // Names are read once and kept until Refresh or Reset.
    if (!FPrintersRead) {
        FPrinters = PrinterBackend().PrinterNames();
        FPrintersRead = true;
    }
    return FPrinters;
}

void TPrinter::Refresh()
{
    CheckPrinting(false);
    // The selection is carried across by name: a printer that has gone leaves the index at -1, so
    // the default is used next. Device-mode records are kept, so settings survive for printers
    // still listed.
    const QString current =
        FPrinterIndex >= 0 && FPrinterIndex < int(FPrinters.size()) ? FPrinters[FPrinterIndex] : QString();
    FPrintersRead = false;
    // References returned by Capabilities before this call no longer hold.
    FCaps.clear();
    Printers();
    FPrinterIndex = current.isEmpty() ? -1 : IndexOf(current);
}

int TPrinter::IndexOf(const QString &name)
{
    const std::vector<QString> &list = Printers();
    // Exact, case-sensitive comparison; the first match wins.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return int(i);
    return -1;
}

int TPrinter::DefaultIndex()
{
    const QString name = PrinterBackend().DefaultPrinter();
    const int index = name.isEmpty() ? -1 : IndexOf(name);
    // Also thrown when the backend's default is not among the listed names.
    if (index < 0) throw EPrinter(QStringLiteral("There is no default printer currently selected"));
    return index;
}

int TPrinter::PrinterIndex()
{
    // The default is looked up on first use only, and this throws when there is none.
    if (FPrinterIndex < 0) FPrinterIndex = DefaultIndex();
    return FPrinterIndex;
}

void TPrinter::SetPrinterIndex(int value)
{
    CheckPrinting(false);
    // -1 selects the default printer; any other value must index the list.
    if (value == -1)
        value = DefaultIndex();
    else if (value < 0 || value >= int(Printers().size()))
        throw EPrinter(QStringLiteral("Printer index out of range"));
    FPrinterIndex = value;
}

const TPrinterCaps &TPrinter::Capabilities(const QString &device)
{
    auto it = FCaps.find(device);
    if (it == FCaps.end()) {
        TPrinterCaps caps;
        // Names not in the list get empty capabilities without asking the backend; either answer
        // is cached, so each name is asked about once until Refresh or Reset.
        if (IndexOf(device) >= 0) caps = PrinterBackend().Capabilities(device);
        it = FCaps.emplace(device, std::move(caps)).first;
    }
    return it->second;
}

const TPrinterCaps &TPrinter::Capabilities()
{
    // Throws through PrinterIndex when nothing is selected and there is no default.
    return Capabilities(Printers()[size_t(PrinterIndex())]);
}

TDevMode &TPrinter::DevModeOf(const QString &name)
{
    // Records are held by pointer so their address survives later insertions; GetPrinter hands
    // that address out.
    std::unique_ptr<TDevMode> &slot = FDevModes[name];
    if (!slot) {
        // A new record is the driver's defaults stamped with the printer's name.
        slot = std::make_unique<TDevMode>(Capabilities(name).Defaults);
        slot->dmDeviceName = name;
    }
    return *slot;
}

void TPrinter::GetPrinter(QString &device, QString &driver, QString &port, TDevMode *&devMode)
{
    // Cleared first so every early return reports nothing.
    device.clear(), driver.clear(), port.clear();
    devMode = nullptr;
    if (Printers().empty()) return;
    int index = FPrinterIndex;
    // Unlike PrinterIndex this path never throws: without a usable default the outputs stay empty.
    if (index < 0) {
        // No selection and no default: nothing selected to report.
        const QString name = PrinterBackend().DefaultPrinter();
        index = name.isEmpty() ? -1 : IndexOf(name);
        if (index < 0) return;
        FPrinterIndex = index;
    }
    device = FPrinters[size_t(index)];
    const TPrinterCaps &caps = Capabilities(device);
    driver = caps.Driver;
    port = caps.Port;
    devMode = &DevModeOf(device);
}

// Driver and port are ignored; the device name alone selects the printer.
void TPrinter::SetPrinter(const QString &device, const QString &, const QString &, const TDevMode *devMode)
{
    CheckPrinting(false);
    const int index = IndexOf(device);
    if (index < 0) throw EPrinter(QStringLiteral("Printer selected is not valid"));
    FPrinterIndex = index;
    TDevMode &own = DevModeOf(device);
    if (!devMode) {
        // Back to the driver's defaults; the record stays where it is, so a
        // pointer handed out by GetPrinter stays valid.
        own = Capabilities(device).Defaults;
        own.dmDeviceName = device;
    } else if (devMode != &own) {
        // Passing back the record GetPrinter gave out changes nothing; any other record is copied
        // in under this printer's name.
        own = *devMode;
        own.dmDeviceName = device;
    }
}

// Returns the number of entries, or -1 for an unknown device or capability; output is written only
// when non-null, so a caller can ask the count with a null buffer first and then pass one sized
// for it.
int32_t TPrinter::DeviceCapabilities(const QString &device, const QString &, uint16_t capability, void *output,
                                     const TDevMode *)
{
    if (IndexOf(device) < 0) return -1;
    const TPrinterCaps &caps = Capabilities(device);
    switch (capability) {
    case DC_COPIES:
        return caps.MaxCopies;
    case DC_DUPLEX:
        return caps.Duplex ? 1 : 0;
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES:
        if (output) {
            for (size_t i = 0; i < caps.Papers.size(); ++i) {
                const TPrinterPaper &p = caps.Papers[i];
                if (capability == DC_PAPERS) {
                    static_cast<uint16_t *>(output)[i] = p.Code;
                } else if (capability == DC_PAPERSIZE) {
                    // Two int32 values per paper, width then length, in tenths of a millimetre,
                    // portrait.
                    static_cast<int32_t *>(output)[2 * i] = p.Width;
                    static_cast<int32_t *>(output)[2 * i + 1] = p.Length;
                } else {
                    // Each name takes a fixed slot of kPaperNameLength units, zero-terminated by
                    // CopyName.
                    CopyName(static_cast<char16_t *>(output) + i * kPaperNameLength, kPaperNameLength, p.Name);
                }
            }
        }
        return int32_t(caps.Papers.size());
    case DC_BINS:
    case DC_BINNAMES:
        if (output) {
            for (size_t i = 0; i < caps.Bins.size(); ++i) {
                if (capability == DC_BINS)
                    static_cast<uint16_t *>(output)[i] = caps.Bins[i].Code;
                else
                    CopyName(static_cast<char16_t *>(output) + i * kBinNameLength, kBinNameLength, caps.Bins[i].Name);
            }
        }
        return int32_t(caps.Bins.size());
    case DC_ENUMRESOLUTIONS:
        if (output) {
            for (size_t i = 0; i < caps.Resolutions.size(); ++i) {
                static_cast<int32_t *>(output)[2 * i] = caps.Resolutions[i].x();
                static_cast<int32_t *>(output)[2 * i + 1] = caps.Resolutions[i].y();
            }
        }
        return int32_t(caps.Resolutions.size());
    case DC_MINEXTENT:
    case DC_MAXEXTENT: {
        // 0 means the printer takes no custom sizes; otherwise one width and length pair, the
        // minimum or the maximum.
        if (caps.CustomMaxWidth <= 0 || caps.CustomMaxLength <= 0) return 0;
        if (output) {
            const bool min = capability == DC_MINEXTENT;
            static_cast<int32_t *>(output)[0] = min ? caps.CustomMinWidth : caps.CustomMaxWidth;
            static_cast<int32_t *>(output)[1] = min ? caps.CustomMinLength : caps.CustomMaxLength;
        }
        return 1;
    }
    default:
        return -1;
    }
}

void TPrinter::BeginDoc()
{
    CheckPrinting(false);
    // The emptiness check keeps the index lookup off an empty list.
    const QString name = Printers().empty() ? QString() : Printers()[size_t(PrinterIndex())];
    if (name.isEmpty()) throw EPrinter(QStringLiteral("There is no default printer currently selected"));
    const TPrinterCaps &caps = Capabilities(name);
    // The job works on a copy, so later changes to the printer's record reach the job only through
    // ResetDC.
    FJobDevMode = DevModeOf(name);
    FJobPrinter = name;
    FAborted = false;
    FPageNumber = 0;
    // A failing StartJob throws before FPrinting is set, so the printer stays idle.
    FJob = PrinterBackend().StartJob(name, FTitle, FJobDevMode, caps);
    // Set before OpenPage and Handle: Handle takes its page from FJobPage only while printing.
    FPrinting = true;
    try {
        OpenPage();
        Handle();
    } catch (...) {
        // A failed first page throws the job away and leaves the printer idle again.
        FJob->Abort();
        FJob.reset();
        FPrinting = false;
        throw;
    }
}

void TPrinter::OpenPage()
{
    TPageGeometry page = ComputePageGeometry(FJobDevMode, Capabilities(FJobPrinter));
    // FPageNumber > 0 means a later page. Example: a job started at 600 dpi and given a 300 dpi
    // mode by ResetDC has its page recomputed with 600 forced, so paper and orientation may change
    // but the resolution does not.
    if (FPageNumber > 0 && (page.DpiX != FJobPage.DpiX || page.DpiY != FJobPage.DpiY)) {
        // A job keeps the resolution it started with: its device context
        // measures text at that resolution.
        TDevMode dm = FJobDevMode;
        dm.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
        dm.dmPrintQuality = int16_t(FJobPage.DpiX);
        dm.dmYResolution = int16_t(FJobPage.DpiY);
        page = ComputePageGeometry(dm, Capabilities(FJobPrinter));
    }
    FJobPage = page;
    // A handle at another resolution is left to Handle, which retires it.
    if (FHandle && FHandle->Fits(page)) FHandle->FPage = page;
    // The backend gets the job's device mode as set, not the copy with the forced resolution.
    FJob->StartPage(FJobDevMode, FJobPage);
    FPageOpen = true;
    ++FPageNumber;
}

void TPrinter::StartPage()
{
    CheckPrinting(true);
    // A page already open is kept, so repeated calls open no extra page.
    if (!FPageOpen) OpenPage();
}

void TPrinter::EndPage()
{
    CheckPrinting(true);
    if (FPageOpen) {
        // Cleared before the backend call so a throwing EndPage leaves no page marked open.
        FPageOpen = false;
        FJob->EndPage();
    }
}

void TPrinter::NewPage()
{
    EndPage();
    StartPage();
}

void TPrinter::EndDoc()
{
    CheckPrinting(true);
    // The job is taken out and the state reset before the backend finishes it, so the printer is
    // idle even when End throws; the job is destroyed on leaving.
    std::unique_ptr<TPrintJob> job = std::move(FJob);
    FPrinting = false;
    const bool pageOpen = FPageOpen;
    FPageOpen = false;
    FPageNumber = 0;
    try {
        if (pageOpen) job->EndPage();
        job->End();
    } catch (...) {
        // A failed end is thrown away, then the spooler's error is rethrown.
        job->Abort();
        throw;
    }
}

void TPrinter::Abort()
{
    // Does nothing when idle; otherwise FAborted records that the last job was aborted.
    if (!FPrinting) return;
    std::unique_ptr<TPrintJob> job = std::move(FJob);
    FPrinting = false;
    FPageOpen = false;
    FPageNumber = 0;
    FAborted = true;
    job->Abort();
}

bool TPrinter::ResetDC(const TDevMode *devMode)
{
    if (!FPrinting) return false;
    // Takes effect at the next OpenPage; null goes back to the printer's current record, which may
    // differ from the copy the job started with.
    FJobDevMode = devMode ? *devMode : DevModeOf(FJobPrinter);
    return true;
}

QPainter *TPrinter::Canvas()
{
    // Null between jobs; between pages it is whatever the job's Painter gives.
    return FJob ? FJob->Painter() : nullptr;
}

TPageGeometry TPrinter::PageGeometry()
{
    if (FPrinting) return FJobPage;
    // With no printers, an empty mode and empty capabilities give Letter at 300 dpi without
    // margins: 2550 x 3300 pixels.
    if (Printers().empty()) return ComputePageGeometry(TDevMode(), TPrinterCaps());
    const QString &name = Printers()[size_t(PrinterIndex())];
    return ComputePageGeometry(DevModeOf(name), Capabilities(name));
}

TPrinter &Printer()
{
    // One printer object for the process, created on first use.
    static TPrinter printer;
    return printer;
}

TPrinterBackend &PrinterBackend()
{
    std::unique_ptr<TPrinterBackend> &slot = BackendSlot();
    // CUPS unless a backend was installed first.
    if (!slot) slot = std::make_unique<TCupsBackend>();
    return *slot;
}

void SetPrinterBackend(std::unique_ptr<TPrinterBackend> backend)
{
    // Reset first, so an open job is thrown away and the names, capabilities and records cached
    // from the old backend are dropped before it is destroyed.
    Printer().Reset();
    BackendSlot() = std::move(backend);
}

namespace {

// Only the printer object's current handle reaches its job.
bool IsPrinterHandle(TDeviceContext *dc)
{
    // Contexts of other kinds, and retired printer contexts, give false.
    const TPrinterDC *pdc = dynamic_cast<TPrinterDC *>(dc);
    return pdc && !pdc->FRetired;
}

} // namespace

int32_t StartPage(TDeviceContext *dc)
{
    // Returns 0 without acting for other contexts or when no job runs, and 1 after the printer
    // acts.
    if (!IsPrinterHandle(dc) || !Printer().Printing()) return 0;
    Printer().StartPage();
    return 1;
}

int32_t EndPage(TDeviceContext *dc)
{
    if (!IsPrinterHandle(dc) || !Printer().Printing()) return 0;
    Printer().EndPage();
    return 1;
}

int32_t AbortDoc(TDeviceContext *dc)
{
    if (!IsPrinterHandle(dc) || !Printer().Printing()) return 0;
    Printer().Abort();
    return 1;
}

TDeviceContext *ResetDCW(TDeviceContext *dc, const TDevMode *devMode)
{
    // Returns the context even when no job runs, and the device mode is then not applied.
    if (!IsPrinterHandle(dc)) return nullptr;
    Printer().ResetDC(devMode);
    return dc;
}

QString GetProfileDevice()
{
    const QString name = PrinterBackend().DefaultPrinter();
    const std::vector<QString> &names = Printer().Printers();
    // Empty when there is no default or it is not a listed printer; otherwise "name,driver,port",
    // e.g. "Office,Fake,Office" for OfficePrinter("Office").
    if (name.isEmpty() || std::find(names.begin(), names.end(), name) == names.end()) return {};
    const TPrinterCaps &caps = Printer().Capabilities(name);
    return name + QLatin1Char(',') + caps.Driver + QLatin1Char(',') + caps.Port;
}

} // namespace ixo
