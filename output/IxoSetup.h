#pragma once
// TIxoPrinterSetup: the page and printer settings that travel with an output
// job, a recorded document and each of its pages. Each of the fourteen
// settings carries a "set" flag, so that only what somebody chose is forced
// onto the printer; the rest stays as the printer had it when first seen.
// The set-up also holds the printer's unprintable margins (read-only).
#include "framework/IxoCoreExport.h"
#include "output/IxoPSet.h"

#include <QString>
#include <cstdint>

namespace ixo {

class TStream;

// The 37-byte printer information of record 100 and of the file-level
// settings of old documents (versions below 3 store the first 36 bytes).
#pragma pack(push, 1)
struct IXO_CORE_EXPORT TIxoFilePrinterInfo {
    uint16_t Orientation = 0;
    uint16_t PaperSize = 0;
    double Length = 0; // inches
    double Width = 0;  // inches
    uint16_t Scale = 0;
    uint16_t Copies = 0;
    uint16_t Source = 0;
    int16_t PrintQuality = 0;
    uint16_t Color = 0;
    uint16_t Duplex = 0;
    uint16_t YResolution = 0;
    uint16_t TTOption = 0;
    uint8_t CollatedCopies = 0; // 0 or 1
};
#pragma pack(pop)
static_assert(sizeof(TIxoFilePrinterInfo) == 37);

// Record code of the printer set-up in the page data of documents.
constexpr int16_t IxoPrinterSetupRecord = 101;

class IXO_CORE_EXPORT TIxoPrinterSetup : public TObject {
public:
    TIxoPrinterSetup();
    ~TIxoPrinterSetup() override;
    TIxoPrinterSetup(const TIxoPrinterSetup &) = delete;
    TIxoPrinterSetup &operator=(const TIxoPrinterSetup &) = delete;

    // From another set-up: the values, form name, flags and printer settings;
    // the printable-area margins stay this set-up's own.
    virtual void Assign(const TObject *Source);

    // Each setter sets its flag only when the value changes.
    int32_t Orientation() const { return FOrientation; }
    void SetOrientation(int32_t Value);
    int32_t PaperSize() const { return FPaperSize; }
    void SetPaperSize(int32_t Value);
    double Length() const { return FLength; } // inches
    void SetLength(double Value);
    double Width() const { return FWidth; } // inches
    void SetWidth(double Value);
    int32_t Scale() const { return FScale; }
    void SetScale(int32_t Value);
    int32_t Copies() const { return FCopies; }
    void SetCopies(int32_t Value);
    int32_t Source() const { return FSource; }
    void SetSource(int32_t Value);
    int32_t PrintQuality() const { return FPrintQuality; }
    void SetPrintQuality(int32_t Value);
    int32_t Color() const { return FColor; }
    void SetColor(int32_t Value);
    int32_t Duplex() const { return FDuplex; }
    void SetDuplex(int32_t Value);
    int32_t YResolution() const { return FYResolution; }
    void SetYResolution(int32_t Value);
    int32_t TTOption() const { return FTTOption; }
    void SetTTOption(int32_t Value);
    bool CollatedCopies() const { return FCollatedCopies; }
    void SetCollatedCopies(bool Value);
    const QString &FormName() const { return FFormName; }
    void SetFormName(const QString &Value);

    // Unprintable margins of the printer's page in inches, as GetData read them.
    double LeftPrintArea() const { return FLeftPrintArea; }
    double RightPrintArea() const { return FRightPrintArea; }
    double TopPrintArea() const { return FTopPrintArea; }
    double BottomPrintArea() const { return FBottomPrintArea; }

    // The printers the framework lists, but 0 when no default printer is configured.
    int32_t PrinterCount() const;
    // The printer device context's resolution.
    int32_t PixelsPerInchX() const;
    int32_t PixelsPerInchY() const;

    // The set flag of a setting.
    bool PrintSet(int Index) const { return Index >= 0 && Index < IxoPrintSettingsCount && FPrintSet[Index]; }
    // Clears every flag; the values stay.
    void ClearSettings();
    // Takes every value but the form name from the record and sets all flags.
    void SetPrintInfo(const TIxoFilePrinterInfo &pinfo);
    void GetPrintInfo(TIxoFilePrinterInfo &pinfo) const;

    void CopyToPrinterSettings();
    void CopyFromPrinterSettings();
    // Apply the flagged settings to the current printer (SetDataReset from its
    // driver's defaults), then read it back; without a printer only the
    // printer settings are filled.
    void SetData();
    void SetDataReset();
    // Reads the current printer's settings and unprintable margins.
    void GetData();

    bool IsEqual(const TIxoPrinterSetup &ps) const;
    // Equal in what makes a running job set up its printer again (scale,
    // quality, colour, y-resolution and TrueType option are not compared).
    bool IsRunningEqual(const TIxoPrinterSetup &ps) const;

    // The printer-setup record: code 101, a 32-bit length, then the entries.
    void WriteToStream(TStream &Stream) const;
    // Reads a record whose code the caller has read already. False for a
    // record of length 0 or less (the set-up stays as it was). Every entry
    // read sets its flag. Raises EReadError "ERROR: damaged IXO file" for a
    // record cut short or a form-name entry of a bad length. SheetGiven,
    // when given, tells whether the record said how big its sheet is (a
    // length or width, or a paper code of known size); a record of custom
    // paper written before every page stated its size may not.
    bool ReadFromStream(TStream &Stream, bool *SheetGiven = nullptr);
    // The same on a document's page data (af->Stream()); nothing, and false,
    // while the document has none.
    template <class TFile> void WriteToIxoFile(TFile *af) const
    {
        if (af && af->Stream()) WriteToStream(*af->Stream());
    }
    template <class TFile> bool ReadFromIxoFile(TFile *af)
    {
        return af && af->Stream() && ReadFromStream(*af->Stream());
    }

    TIxoPrinterSettings &PrinterSettings() { return FPrinterSettings; }
    const TIxoPrinterSettings &PrinterSettings() const { return FPrinterSettings; }

private:
    void DoSetData(bool Reset);

    int32_t FOrientation = 1;
    int32_t FPaperSize = 1;
    double FLength = 11.0;
    double FWidth = 8.5;
    int32_t FScale = 100;
    int32_t FCopies = 1;
    int32_t FSource = 1;
    int32_t FPrintQuality = -4;
    int32_t FColor = 2;
    int32_t FDuplex = 1;
    int32_t FYResolution = 0;
    int32_t FTTOption = 2;
    bool FCollatedCopies = true;
    QString FFormName;
    double FLeftPrintArea = 0, FRightPrintArea = 0, FTopPrintArea = 0, FBottomPrintArea = 0;
    TIxoPrinterSettings FPrinterSettings;
    bool FPrintSet[IxoPrintSettingsCount] = {};
};

} // namespace ixo
