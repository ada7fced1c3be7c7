#pragma once
// What the current printer can do and the settings of its device mode.
//
// TIxoPrinterInfo is a snapshot of the framework printer's capabilities (bins,
// papers, resolutions, copies, duplex) taken once per printer name and kept
// in a process-wide cache for the life of the process. TIxoPrinterSettings
// carries thirteen device-mode values and a form name, each with a "set" flag,
// read from the printer's live device mode (GetValues) and written into it
// (SetValues). Both live on the user-interface thread only.
#include "framework/IxoCoreExport.h"
#include "framework/classes/ClassInfo.h"

#include <QPoint>
#include <QString>
#include <cstdint>
#include <vector>

namespace ixo {

struct TDevMode;
class TDeviceContext;

// The settings a printer set-up can force, in this order; also the entry ids
// of the printer-setup record of documents.
enum TIxoPrintSettings : uint8_t {
    apsOrientation,
    apsPaperSize,
    apsPaperLength,
    apsPaperWidth,
    apsScale,
    apsCopies,
    apsDefaultSource,
    apsPrintQuality,
    apsColor,
    apsDuplex,
    apsYResolution,
    apsTTOption,
    apsCollate,
    apsFormName,
};
constexpr int IxoPrintSettingsCount = 14;

// The most copies one print makes, as the print dialog allows them.
constexpr int32_t IxoMaxCopies = 9999;
// Copies asked for by a document, a report or a user, brought into 1 ..
// IxoMaxCopies and, when the printer itself is to make them and says how many
// it can (printerMax above 0), into what it can.
constexpr int32_t IxoClampCopies(int32_t copies, int32_t printerMax = 0)
{
    int32_t n = copies < 1 ? 1 : copies > IxoMaxCopies ? IxoMaxCopies : copies;
    return printerMax > 0 && n > printerMax ? printerMax : n;
}

enum TIxoWinVersion : uint8_t { awvWin31, awvWin95, awvWinNT };

struct IXO_CORE_EXPORT TIxoBinInfo {
    QString binName;        // the driver's name of the bin
    uint16_t binNumber = 0; // DMBIN code
};

struct IXO_CORE_EXPORT TIxoResolution {
    int32_t HorzRes = 0; // dots per inch
    int32_t VertRes = 0;
};

struct IXO_CORE_EXPORT TIxoPaper {
    QString PaperName;     // the driver's name of the paper
    uint16_t PaperNum = 0; // DMPAPER code
    QPoint PaperSize;      // tenths of a millimetre, portrait: x the width, y the length
};

class IXO_CORE_EXPORT TIxoPrinterSettings : public TObject {
public:
    TIxoPrinterSettings();
    // Copies the values, flags, form name and CustomPaperSize; nothing for any
    // other kind of source.
    virtual void Assign(const TObject *Source);

    // Values in device-mode terms (paper length and width in tenths of a
    // millimetre); Index 0 to 12.
    int32_t GetPSProperty(int Index) const;
    // Stores the value and sets its flag, also when the value is unchanged.
    void SetPSProperty(int Index, int32_t Value);

    int32_t Orientation() const { return GetPSProperty(apsOrientation); }
    void SetOrientation(int32_t v) { SetPSProperty(apsOrientation, v); }
    int32_t PaperSize() const { return GetPSProperty(apsPaperSize); }
    void SetPaperSize(int32_t v) { SetPSProperty(apsPaperSize, v); }
    int32_t PaperLength() const { return GetPSProperty(apsPaperLength); }
    void SetPaperLength(int32_t v) { SetPSProperty(apsPaperLength, v); }
    int32_t PaperWidth() const { return GetPSProperty(apsPaperWidth); }
    void SetPaperWidth(int32_t v) { SetPSProperty(apsPaperWidth, v); }
    int32_t Scale() const { return GetPSProperty(apsScale); }
    void SetScale(int32_t v) { SetPSProperty(apsScale, v); }
    int32_t Copies() const { return GetPSProperty(apsCopies); }
    void SetCopies(int32_t v) { SetPSProperty(apsCopies, v); }
    int32_t DefaultSource() const { return GetPSProperty(apsDefaultSource); }
    void SetDefaultSource(int32_t v) { SetPSProperty(apsDefaultSource, v); }
    int32_t PrintQuality() const { return GetPSProperty(apsPrintQuality); }
    void SetPrintQuality(int32_t v) { SetPSProperty(apsPrintQuality, v); }
    int32_t Color() const { return GetPSProperty(apsColor); }
    void SetColor(int32_t v) { SetPSProperty(apsColor, v); }
    int32_t Duplex() const { return GetPSProperty(apsDuplex); }
    void SetDuplex(int32_t v) { SetPSProperty(apsDuplex, v); }
    int32_t YResolution() const { return GetPSProperty(apsYResolution); }
    void SetYResolution(int32_t v) { SetPSProperty(apsYResolution, v); }
    int32_t TTOption() const { return GetPSProperty(apsTTOption); }
    void SetTTOption(int32_t v) { SetPSProperty(apsTTOption, v); }
    int32_t Collate() const { return GetPSProperty(apsCollate); }
    void SetCollate(int32_t v) { SetPSProperty(apsCollate, v); }

    const QString &FormName() const { return FFormName; }
    // Stores the name and sets the apsFormName flag.
    void SetFormName(const QString &Value);
    bool CustomPaperSize() const { return FCustomPaperSize; }
    void SetCustomPaperSize(bool Value) { FCustomPaperSize = Value; }
    // The set flag of a setting.
    bool PrintSet(int Index) const;
    int32_t PropCount() const { return FPropCount; }

    // Reads the current printer's device mode into the values; every field
    // the device mode holds sets its flag (the form name's excepted).
    void GetValues();
    // Writes the flagged values (or, for those not flagged here, the values
    // the printer had when it was first seen) into the current printer's
    // device mode; Reset first returns the printer to its driver's defaults.
    void SetValues(bool Reset);

private:
    int32_t FPSProperties[IxoPrintSettingsCount - 1];
    QString FFormName;
    bool FPrintSet[IxoPrintSettingsCount];
    int32_t FPropCount = IxoPrintSettingsCount;
    bool FCustomPaperSize = false;
};

class IXO_CORE_EXPORT TIxoPrinterInfo : public TObject {
public:
    // Fills the object from the cache entry of the current printer, taking
    // the snapshot first when the printer has not been seen yet.
    TIxoPrinterInfo();
    ~TIxoPrinterInfo() override;
    TIxoPrinterInfo(const TIxoPrinterInfo &) = delete;
    TIxoPrinterInfo &operator=(const TIxoPrinterInfo &) = delete;

    // Copies lists, Copies, Duplex, the printer name, TrueType and the
    // settings; not the names, handle or device mode.
    virtual void Assign(const TObject *Source);

    // Takes the snapshot of the current printer.
    void Update();
    void GetPrinter(bool Reset);
    // Holds the framework printer's own device mode in DeviceMode (nothing
    // when one is held already or there is no printer).
    void GetDeviceMode(bool Reset);
    void ReleaseDeviceMode();
    // True when there is a printer and it is not the one of the snapshot.
    bool PrinterChanged();

    // The capability queries of Update, on the held device mode.
    void FillBinList();
    void SetCopies();
    void SetDuplex();
    void SetResolutions();
    void SetPapers();

    // Lookups; the first match or nullptr. The pointers stay valid until the
    // list changes.
    const TIxoPaper *GetPaperByNum(int32_t Value) const;
    const TIxoPaper *GetPaperByName(const QString &FormName) const;
    const TIxoPaper *FindPaperByName(const QString &FormName) const;
    const TIxoBinInfo *GetBinByNum(int32_t BinNum) const;
    const TIxoBinInfo *FindBinByNum(int32_t BinNum) const;
    const TIxoBinInfo *FindBinByName(const QString &BinName) const;
    const TIxoResolution *GetResolution(int32_t HorzRes, int32_t VertRes) const;

    // Standard names of Windows paper and bin codes.
    static QString GetPaperName(int32_t Value);
    static QString GetBinName(int32_t Value);
    // True when every blank-separated word of A occurs in B, letter case ignored.
    static bool CompareStrings(const QString &A, const QString &B);

    std::vector<TIxoBinInfo> &BinList() { return FBinList; }
    const std::vector<TIxoBinInfo> &BinList() const { return FBinList; }
    std::vector<TIxoResolution> &Resolutions() { return FResolutions; }
    const std::vector<TIxoResolution> &Resolutions() const { return FResolutions; }
    std::vector<TIxoPaper> &PaperList() { return FPaperList; }
    const std::vector<TIxoPaper> &PaperList() const { return FPaperList; }
    int32_t Copies() const { return FCopies; }
    void SetCopies(int32_t Value) { FCopies = Value; }
    bool Duplex() const { return FDuplex; }
    void SetDuplex(bool Value) { FDuplex = Value; }
    int32_t TrueType() const { return FTrueType; }
    void SetTrueType(int32_t Value) { FTrueType = Value; }
    // The smallest and largest custom paper the printer takes (x the width,
    // y the length, tenths of a millimetre); both null when it did not say.
    const QPoint &CustomMinSize() const { return FCustomMin; }
    const QPoint &CustomMaxSize() const { return FCustomMax; }
    // False for a custom paper (width x length, tenths of a millimetre)
    // outside the bounds the printer gave; true where it gave none.
    bool TakesCustomSize(int32_t Width, int32_t Length) const;
    const QString &PrinterName() const { return FPrinterName; }
    TIxoPrinterSettings &PrinterSettings() { return FPrinterSettings; }
    const TIxoPrinterSettings &PrinterSettings() const { return FPrinterSettings; }

    QString Device, Driver, Port;
    // The framework printer's device context while the device mode is held.
    TDeviceContext *Handle = nullptr;
    // The framework printer's own device mode while held, else nullptr.
    TDevMode *DeviceMode = nullptr;

private:
    void LoadCurrentPrinter();

    std::vector<TIxoBinInfo> FBinList;
    int32_t FCopies = 0;
    bool FDuplex = false;
    std::vector<TIxoResolution> FResolutions;
    std::vector<TIxoPaper> FPaperList;
    QPoint FCustomMin, FCustomMax;
    QString FPrinterName;
    int32_t FTrueType = 0;
    TIxoPrinterSettings FPrinterSettings;
    TDevMode *FDevHandle = nullptr; // the framework printer's device mode, as GetPrinter found it
};

// Returns the current printer's device mode to its driver's defaults; nothing
// without a printer or while printing.
IXO_CORE_EXPORT void IxoResetPrinter();
// The platform family the library runs on; always awvWinNT here.
IXO_CORE_EXPORT TIxoWinVersion IxoWinVersion();
// The number of printers the framework printer lists.
IXO_CORE_EXPORT int32_t IxoGetPrinterCount();

} // namespace ixo
