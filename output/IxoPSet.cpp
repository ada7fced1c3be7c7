#include "output/IxoPSet.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/gdi/GdiTypes.h"
#include "framework/printers/PaperSizes.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoUnits.h"

#include <algorithm>
#include <memory>

namespace ixo {

namespace {

// One snapshot per printer name met so far, for the life of the process.
using TPrinterInfoCache = std::vector<std::unique_ptr<TIxoPrinterInfo>>;
TPrinterInfoCache *PrinterInfoCache = nullptr;
// Keeps the cache lookup from recursing through the constructor of the entry
// it is creating; not a lock.
bool PrinterInfoLoading = false;

void InitPrinterInfo()
{
    PrinterInfoLoading = false;
    PrinterInfoCache = new TPrinterInfoCache;
}

void FreePrinterInfoCache()
{
    delete PrinterInfoCache;
    PrinterInfoCache = nullptr;
}

IXO_UNIT(uoPrinterInfo, "IxoPSet", InitPrinterInfo, FreePrinterInfoCache);

TIxoPrinterInfo *FindCachedPrinterInfo(const QString &name)
{
    if (!PrinterInfoCache) return nullptr;
    for (const auto &info : *PrinterInfoCache)
        if (info->PrinterName() == name) return info.get();
    return nullptr;
}

// A name of a fixed-width entry up to its first zero character.
QString EntryName(const char16_t *entry, int width)
{
    int n = 0;
    while (n < width && entry[n] != 0)
        ++n;
    return QString::fromUtf16(entry, n);
}

// The printer's own device mode is held only for the length of a call.
struct TDeviceModeHold {
    TIxoPrinterInfo &Info;
    ~TDeviceModeHold() { Info.ReleaseDeviceMode(); }
};

// Forms reach the device mode with at most this many characters.
constexpr int kMaxFormChars = CCHFORMNAME - 1;

} // namespace

// ---- TIxoPrinterSettings --------------------------------------------------------------

TIxoPrinterSettings::TIxoPrinterSettings()
{
    std::fill(std::begin(FPSProperties), std::end(FPSProperties), 0);
    std::fill(std::begin(FPrintSet), std::end(FPrintSet), false);
}

void TIxoPrinterSettings::Assign(const TObject *Source)
{
    const auto *src = dynamic_cast<const TIxoPrinterSettings *>(Source);
    if (!src || src == this) return;
    std::copy(std::begin(src->FPSProperties), std::end(src->FPSProperties), std::begin(FPSProperties));
    std::copy(std::begin(src->FPrintSet), std::end(src->FPrintSet), std::begin(FPrintSet));
    FFormName = src->FFormName;
    FCustomPaperSize = src->FCustomPaperSize;
}

int32_t TIxoPrinterSettings::GetPSProperty(int Index) const
{
    if (Index < 0 || Index >= FPropCount - 1)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FPSProperties[Index];
}

void TIxoPrinterSettings::SetPSProperty(int Index, int32_t Value)
{
    if (Index < 0 || Index >= FPropCount - 1)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FPSProperties[Index] = Value;
    FPrintSet[Index] = true;
}

void TIxoPrinterSettings::SetFormName(const QString &Value)
{
    FFormName = Value;
    FPrintSet[apsFormName] = true;
}

bool TIxoPrinterSettings::PrintSet(int Index) const
{
    return Index >= 0 && Index < FPropCount && FPrintSet[Index];
}

void TIxoPrinterSettings::GetValues()
{
    TIxoPrinterInfo info;
    TDeviceModeHold hold{info};
    info.GetDeviceMode(false);
    const TDevMode *dm = info.DeviceMode;
    if (!dm) return;

    const TIxoPaper *paper = nullptr;
    if (dm->Has(DM_ORIENTATION)) SetOrientation(dm->dmOrientation);
    if (dm->Has(DM_PAPERSIZE)) {
        SetPaperSize(dm->dmPaperSize);
        paper = info.GetPaperByNum(dm->dmPaperSize);
    }
    if (dm->Has(DM_FORMNAME)) {
        // The form name follows the paper the printer has, it is no choice of ours.
        const qsizetype zero = dm->dmFormName.indexOf(QChar(0));
        FFormName = zero < 0 ? dm->dmFormName : dm->dmFormName.left(zero);
        paper = info.GetPaperByName(FFormName);
    }
    if (dm->Has(DM_SCALE)) SetScale(dm->dmScale);
    if (dm->Has(DM_COPIES)) SetCopies(dm->dmCopies);
    if (dm->Has(DM_DEFAULTSOURCE)) SetDefaultSource(dm->dmDefaultSource);
    if (dm->Has(DM_PRINTQUALITY)) SetPrintQuality(dm->dmPrintQuality);
    if (dm->Has(DM_COLOR)) SetColor(dm->dmColor);
    if (dm->Has(DM_DUPLEX)) SetDuplex(dm->dmDuplex);
    if (dm->Has(DM_YRESOLUTION)) SetYResolution(dm->dmYResolution);
    if (dm->Has(DM_TTOPTION)) SetTTOption(dm->dmTTOption);
    if (dm->Has(DM_COLLATE)) SetCollate(dm->dmCollate);

    if (paper) {
        if (paper->PaperNum == DMPAPER_USER) {
            FCustomPaperSize = true;
            if (dm->Has(DM_PAPERLENGTH)) SetPaperLength(dm->dmPaperLength);
            if (dm->Has(DM_PAPERWIDTH)) SetPaperWidth(dm->dmPaperWidth);
        } else if (Orientation() == DMORIENT_PORTRAIT) {
            SetPaperLength(paper->PaperSize.y());
            SetPaperWidth(paper->PaperSize.x());
        } else {
            SetPaperLength(paper->PaperSize.x());
            SetPaperWidth(paper->PaperSize.y());
        }
    }
}

void TIxoPrinterSettings::SetValues(bool Reset)
{
    TIxoPrinterInfo info;
    TDeviceModeHold hold{info};
    info.GetDeviceMode(Reset);
    TDevMode *dm = info.DeviceMode;
    if (!dm) return;

    // A value is taken from here when flagged here, else as the printer had
    // it when first seen; a setting neither knows is left alone.
    const TIxoPrinterSettings &first = info.PrinterSettings();
    auto available = [&](int index, int32_t &value) {
        if (FPrintSet[index]) {
            value = FPSProperties[index];
            return true;
        }
        if (first.PrintSet(index)) {
            value = first.GetPSProperty(index);
            return true;
        }
        return false;
    };
    auto write = [&](uint32_t bit, int16_t &field, int32_t value) {
        field = int16_t(value);
        dm->dmFields |= bit;
    };
    int32_t v = 0;

    if (available(apsOrientation, v) && (v == DMORIENT_PORTRAIT || v == DMORIENT_LANDSCAPE))
        write(DM_ORIENTATION, dm->dmOrientation, v);

    if (FPrintSet[apsFormName] || FPrintSet[apsPaperSize]) {
        QString name;
        const TIxoPaper *paper = nullptr;
        if (FPrintSet[apsFormName]) {
            name = FFormName;
            if (!name.isEmpty()) paper = info.GetPaperByName(name);
        } else {
            name = first.FormName();
        }
        int32_t paperSize = 0;
        const bool hasPaperSize = available(apsPaperSize, paperSize);
        const bool custom = hasPaperSize && paperSize == DMPAPER_USER;
        if (!paper && hasPaperSize) paper = info.GetPaperByNum(paperSize);
        if (paper && paper->PaperNum == DMPAPER_USER) {
            // A size the printer's custom paper cannot take is no paper of the
            // page's size.
            int32_t length = 0, width = 0;
            if (available(apsPaperLength, length) && available(apsPaperWidth, width) &&
                !info.TakesCustomSize(width, length))
                paper = nullptr;
        }
        // Custom paper has no name to look for: a printer's sheet that only
        // happens to be called so has a size of its own.
        if (!paper && hasPaperSize && !custom) paper = info.FindPaperByName(TIxoPrinterInfo::GetPaperName(paperSize));
        if (!paper && !name.isEmpty() && !custom) paper = info.GetPaperByName(name);
        // Without a paper of the page's size none is asked for: the printer
        // keeps its own sheet, and no length or width left from an earlier
        // page makes it another.
        dm->dmFields &= ~(DM_PAPERSIZE | DM_FORMNAME | DM_PAPERLENGTH | DM_PAPERWIDTH);
        if (paper) {
            if (FPrintSet[apsFormName] && IxoWinVersion() == awvWinNT) {
                dm->dmFields |= DM_FORMNAME;
                dm->dmFormName = paper->PaperName.left(kMaxFormChars);
            }
            write(DM_PAPERSIZE, dm->dmPaperSize, paper->PaperNum);
            if (paper->PaperNum == DMPAPER_USER || FCustomPaperSize) {
                if (available(apsPaperLength, v)) write(DM_PAPERLENGTH, dm->dmPaperLength, v);
                if (available(apsPaperWidth, v)) write(DM_PAPERWIDTH, dm->dmPaperWidth, v);
            }
        }
    }

    if (available(apsScale, v)) write(DM_SCALE, dm->dmScale, v);
    // The printer makes these copies itself: no more than it says it can.
    if (available(apsCopies, v)) write(DM_COPIES, dm->dmCopies, IxoClampCopies(v, info.Copies()));
    if (available(apsDefaultSource, v)) {
        if (const TIxoBinInfo *bin = info.FindBinByNum(v)) write(DM_DEFAULTSOURCE, dm->dmDefaultSource, bin->binNumber);
    }
    if (available(apsPrintQuality, v) && v >= DMRES_HIGH && v <= DMRES_DRAFT)
        write(DM_PRINTQUALITY, dm->dmPrintQuality, v);
    if (available(apsColor, v) && (v == DMCOLOR_MONOCHROME || v == DMCOLOR_COLOR)) write(DM_COLOR, dm->dmColor, v);
    if (available(apsDuplex, v)) write(DM_DUPLEX, dm->dmDuplex, v);
    // The TrueType option needs the driver's TrueType capability, which the
    // snapshot does not take; the y-resolution has no write step.
    if (info.TrueType() > 0 && available(apsTTOption, v)) write(DM_TTOPTION, dm->dmTTOption, v);
    if (available(apsCollate, v)) write(DM_COLLATE, dm->dmCollate, v);

    // A running job takes the change from its next page on. The printer's
    // device context is reset with stock objects selected, so that nothing
    // of the page's own is selected while the context is made anew.
    if (Printer().Printing() && info.Handle) {
        TDeviceContext *dc = info.Handle;
        HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        HGDIOBJ font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        ResetDCW(dc, dm);
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        SelectObject(dc, font);
    }
}

// ---- TIxoPrinterInfo ---------------------------------------------------------------------

TIxoPrinterInfo::TIxoPrinterInfo()
{
    LoadCurrentPrinter();
}

TIxoPrinterInfo::~TIxoPrinterInfo() = default;

void TIxoPrinterInfo::Assign(const TObject *Source)
{
    const auto *src = dynamic_cast<const TIxoPrinterInfo *>(Source);
    if (!src || src == this) return;
    FBinList = src->FBinList;
    FResolutions = src->FResolutions;
    FPaperList = src->FPaperList;
    FCustomMin = src->FCustomMin;
    FCustomMax = src->FCustomMax;
    FCopies = src->FCopies;
    FDuplex = src->FDuplex;
    FPrinterName = src->FPrinterName;
    FTrueType = src->FTrueType;
    FPrinterSettings.Assign(&src->FPrinterSettings);
}

void TIxoPrinterInfo::LoadCurrentPrinter()
{
    if (PrinterInfoLoading) return;
    // Without any printer there is nothing to snapshot; the object stays empty.
    if (IxoGetPrinterCount() <= 0) return;
    PrinterInfoLoading = true;
    struct TLoadingFlag {
        ~TLoadingFlag() { PrinterInfoLoading = false; }
    } loading;

    const QString name = Printer().Printers()[size_t(Printer().PrinterIndex())];
    TIxoPrinterInfo *cached = FindCachedPrinterInfo(name);
    if (!cached) {
        auto entry = std::make_unique<TIxoPrinterInfo>(); // stays empty: the flag is set
        entry->Update();
        // The nested printer information of GetValues is empty too, so the
        // first-seen settings hold no paper length or width from the table.
        entry->PrinterSettings().GetValues();
        cached = entry.get();
        if (PrinterInfoCache)
            PrinterInfoCache->push_back(std::move(entry));
        else {
            Assign(cached); // shut down already: nothing to keep it in
            return;
        }
    }
    Assign(cached);
}

void TIxoPrinterInfo::GetPrinter(bool Reset)
{
    if (Reset) IxoResetPrinter();
    TPrinter &printer = Printer();
    printer.Handle(); // the printer makes its device context when it has none
    TDevMode *devMode = nullptr;
    printer.GetPrinter(Device, Driver, Port, devMode);
    if (!devMode && IxoGetPrinterCount() > 0) {
        // Selecting the printer again makes the framework load it.
        printer.SetPrinterIndex(printer.PrinterIndex());
        printer.GetPrinter(Device, Driver, Port, devMode);
    }
    FDevHandle = devMode;
    if (FDevHandle) Handle = printer.Handle();
}

void TIxoPrinterInfo::GetDeviceMode(bool Reset)
{
    if (DeviceMode || IxoGetPrinterCount() <= 0) return;
    GetPrinter(Reset);
    DeviceMode = FDevHandle;
}

void TIxoPrinterInfo::ReleaseDeviceMode()
{
    if (!DeviceMode) return;
    DeviceMode = nullptr;
    Handle = nullptr;
    FDevHandle = nullptr;
}

bool TIxoPrinterInfo::PrinterChanged()
{
    if (IxoGetPrinterCount() <= 0) return false;
    return Printer().Printers()[size_t(Printer().PrinterIndex())] != FPrinterName;
}

void TIxoPrinterInfo::Update()
{
    TDeviceModeHold hold{*this};
    GetDeviceMode(false);
    if (!DeviceMode) return;
    SetCopies();
    FillBinList();
    SetDuplex();
    SetResolutions();
    SetPapers();
    FPrinterName = Printer().Printers()[size_t(Printer().PrinterIndex())];
}

void TIxoPrinterInfo::SetCopies()
{
    try {
        FCopies = Printer().DeviceCapabilities(Device, Port, DC_COPIES, nullptr, DeviceMode);
    } catch (const Exception &) {
        FCopies = 0;
    }
}

void TIxoPrinterInfo::FillBinList()
{
    FBinList.clear();
    TPrinter &printer = Printer();
    const int32_t n = printer.DeviceCapabilities(Device, Port, DC_BINS, nullptr, DeviceMode);
    if (n <= 0) return;
    // Both lists are sized by what the printer reports, however many bins it has.
    const int32_t names = std::max(n, printer.DeviceCapabilities(Device, Port, DC_BINNAMES, nullptr, DeviceMode));
    std::vector<uint16_t> codes(size_t(n), 0);
    std::vector<char16_t> text(size_t(names) * kBinNameLength, 0);
    printer.DeviceCapabilities(Device, Port, DC_BINS, codes.data(), DeviceMode);
    printer.DeviceCapabilities(Device, Port, DC_BINNAMES, text.data(), DeviceMode);
    FBinList.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i)
        FBinList.push_back({EntryName(text.data() + size_t(i) * kBinNameLength, kBinNameLength), codes[size_t(i)]});
}

void TIxoPrinterInfo::SetDuplex()
{
    FDuplex = Printer().DeviceCapabilities(Device, Port, DC_DUPLEX, nullptr, DeviceMode) == 1;
}

void TIxoPrinterInfo::SetResolutions()
{
    FResolutions.clear();
    const int32_t n = Printer().DeviceCapabilities(Device, Port, DC_ENUMRESOLUTIONS, nullptr, DeviceMode);
    if (n <= 0) return;
    std::vector<int32_t> pairs(size_t(n) * 2, 0);
    Printer().DeviceCapabilities(Device, Port, DC_ENUMRESOLUTIONS, pairs.data(), DeviceMode);
    FResolutions.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i)
        FResolutions.push_back({pairs[size_t(2 * i)], pairs[size_t(2 * i + 1)]});
}

void TIxoPrinterInfo::SetPapers()
{
    FPaperList.clear();
    TPrinter &printer = Printer();
    const int32_t n = printer.DeviceCapabilities(Device, Port, DC_PAPERNAMES, nullptr, DeviceMode);
    if (n < 1) return;
    const int32_t m = std::max({n, printer.DeviceCapabilities(Device, Port, DC_PAPERS, nullptr, DeviceMode),
                                printer.DeviceCapabilities(Device, Port, DC_PAPERSIZE, nullptr, DeviceMode)});
    std::vector<char16_t> names(size_t(m) * kPaperNameLength, 0);
    std::vector<uint16_t> codes(size_t(m), 0);
    std::vector<int32_t> sizes(size_t(m) * 2, 0);
    printer.DeviceCapabilities(Device, Port, DC_PAPERNAMES, names.data(), DeviceMode);
    printer.DeviceCapabilities(Device, Port, DC_PAPERS, codes.data(), DeviceMode);
    printer.DeviceCapabilities(Device, Port, DC_PAPERSIZE, sizes.data(), DeviceMode);
    FPaperList.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        FPaperList.push_back({EntryName(names.data() + k * kPaperNameLength, kPaperNameLength), codes[k],
                              QPoint(sizes[2 * k], sizes[2 * k + 1])});
    }
    FCustomMin = FCustomMax = QPoint();
    int32_t extent[2] = {0, 0};
    if (printer.DeviceCapabilities(Device, Port, DC_MINEXTENT, extent, DeviceMode) == 1)
        FCustomMin = QPoint(extent[0], extent[1]);
    if (printer.DeviceCapabilities(Device, Port, DC_MAXEXTENT, extent, DeviceMode) == 1)
        FCustomMax = QPoint(extent[0], extent[1]);
}

bool TIxoPrinterInfo::TakesCustomSize(int32_t Width, int32_t Length) const
{
    if (FCustomMax.x() <= 0 || FCustomMax.y() <= 0) return true;
    return Width >= FCustomMin.x() && Width <= FCustomMax.x() && Length >= FCustomMin.y() && Length <= FCustomMax.y();
}

// ---- lookups ---------------------------------------------------------------------------------

const TIxoPaper *TIxoPrinterInfo::GetPaperByNum(int32_t Value) const
{
    for (const TIxoPaper &p : FPaperList)
        if (p.PaperNum == Value) return &p;
    return nullptr;
}

const TIxoPaper *TIxoPrinterInfo::GetPaperByName(const QString &FormName) const
{
    const QString name = UpperCase(FormName);
    for (const TIxoPaper &p : FPaperList)
        if (UpperCase(p.PaperName) == name) return &p;
    return nullptr;
}

const TIxoPaper *TIxoPrinterInfo::FindPaperByName(const QString &FormName) const
{
    for (const TIxoPaper &p : FPaperList)
        if (CompareStrings(FormName, p.PaperName)) return &p;
    return nullptr;
}

const TIxoBinInfo *TIxoPrinterInfo::GetBinByNum(int32_t BinNum) const
{
    for (const TIxoBinInfo &b : FBinList)
        if (b.binNumber == BinNum) return &b;
    return nullptr;
}

const TIxoBinInfo *TIxoPrinterInfo::FindBinByNum(int32_t BinNum) const
{
    if (const TIxoBinInfo *bin = GetBinByNum(BinNum)) return bin;
    return FindBinByName(GetBinName(BinNum));
}

const TIxoBinInfo *TIxoPrinterInfo::FindBinByName(const QString &BinName) const
{
    for (const TIxoBinInfo &b : FBinList)
        if (CompareStrings(BinName, b.binName)) return &b;
    return nullptr;
}

const TIxoResolution *TIxoPrinterInfo::GetResolution(int32_t HorzRes, int32_t VertRes) const
{
    if (FResolutions.empty()) return nullptr;
    const TIxoResolution *result = &FResolutions.front();
    for (size_t i = 1; i < FResolutions.size(); ++i)
        if (FResolutions[i].VertRes >= VertRes && FResolutions[i].HorzRes >= HorzRes) result = &FResolutions[i];
    return result;
}

QString TIxoPrinterInfo::GetPaperName(int32_t Value)
{
    return StandardPaperName(Value);
}

QString TIxoPrinterInfo::GetBinName(int32_t Value)
{
    return StandardBinName(Value);
}

bool TIxoPrinterInfo::CompareStrings(const QString &A, const QString &B)
{
    QString rest = UpperCase(A);
    const QString b = UpperCase(B);
    if (rest.isEmpty()) return false;
    while (!rest.isEmpty()) {
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        const QString word = blank < 0 ? rest : rest.left(blank);
        rest = blank < 0 ? QString() : rest.mid(blank + 1);
        if (word.isEmpty() || !b.contains(word)) return false;
    }
    return true;
}

// ---- unit routines ------------------------------------------------------------------------------

void IxoResetPrinter()
{
    if (IxoGetPrinterCount() <= 0) return;
    TPrinter &printer = Printer();
    if (printer.Printing()) return;
    int index = 0;
    try {
        index = printer.PrinterIndex();
    } catch (const EPrinter &) {
        return; // no printer selected and no default: nothing to reset
    }
    try {
        printer.SetPrinterIndex(-1);
    } catch (const Exception &) {
        // No default printer: stay with the selected one.
    }
    printer.SetPrinterIndex(index);
    QString device, driver, port;
    TDevMode *devMode = nullptr;
    printer.GetPrinter(device, driver, port, devMode);
    if (!device.isEmpty()) printer.SetPrinter(device, driver, port, nullptr);
}

TIxoWinVersion IxoWinVersion()
{
    return awvWinNT;
}

int32_t IxoGetPrinterCount()
{
    return int32_t(Printer().Printers().size());
}

} // namespace ixo
