#pragma once
// The page set-up of a report page: paper, orientation, margins, copies, bin,
// duplex, quality, colour, page range, destination and the viewer's
// settings, held in the set-up's own units and streamed with the form.
// The owned TIxoPrinterSetup is its bridge to the printer: LoadSettings
// writes the set-up into it and applies it; CopySettings reads the printer
// back through it.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Component.h"
#include "framework/forms/Forms.h"
#include "output/IxoPrev.h"
#include "report/PSetupTypes.h"
#include "report/VrnUnits.h"

#include <memory>

namespace ixo {

class TIxoPrinterSetup;

// The viewer's settings that a report run applies.
class IXO_CORE_EXPORT TVrnPreviewSettings : public TPersistent {
    IXO_CLASS(TVrnPreviewSettings, TPersistent)
public:
    TVrnPreviewSettings() = default;
    static void Publish(TPublisher<TVrnPreviewSettings> &p);

    // From other preview settings everything but Zoom: the zoom is the
    // viewer's own choice once a preview has been shown.
    void Assign(const TPersistent *Source) override;

    TVrnModalPreview ModalPreview() const { return FModalPreview; }
    void SetModalPreview(TVrnModalPreview Value) { FModalPreview = Value; }
    TVrnPreviewOwner PreviewOwner() const { return FPreviewOwner; }
    void SetPreviewOwner(TVrnPreviewOwner Value) { FPreviewOwner = Value; }
    TVrnFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TVrnFormStyle Value) { FFormStyle = Value; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value) { FWindowState = Value; }
    TIxoZoom Zoom() const { return FZoom; }
    void SetZoom(TIxoZoom Value) { FZoom = Value; }

private:
    TVrnModalPreview FModalPreview = mpDefault;
    TVrnPreviewOwner FPreviewOwner = TVrnPreviewOwner::poDefault;
    TVrnFormStyle FFormStyle = pfsDefault;
    TWindowState FWindowState = wsMaximized;
    TIxoZoom FZoom = az100;
};

// Implemented by the page that owns a set-up: called when a dimension of the
// set-up changed while the page is being designed, so that the page lays its
// bands out again, repaints and has the rulers redrawn.
class IXO_CORE_EXPORT IVrnPageSetupHost {
public:
    virtual void PageSetupChanged() = 0;

protected:
    ~IVrnPageSetupHost() = default;
};

class IXO_CORE_EXPORT TVrnPageSetup : public TPersistent {
    IXO_CLASS(TVrnPageSetup, TPersistent)
public:
    // Reads the current printer into the owned printer set-up at once.
    TVrnPageSetup();
    ~TVrnPageSetup() override;
    TVrnPageSetup(const TVrnPageSetup &) = delete;
    TVrnPageSetup &operator=(const TVrnPageSetup &) = delete;
    static void Publish(TPublisher<TVrnPageSetup> &p);

    void Assign(const TPersistent *Source) override;

    // Writes the set-up into the printer set-up and applies it to the printer.
    virtual void LoadSettings();
    // Reads the printer back into the printer set-up and from there into this set-up.
    virtual void CopySettings();
    // This set-up into the printer set-up: only what is not "use current" is flagged.
    void WriteToAPS();
    // The printer set-up into this set-up.
    void ReadFromAPS();
    // The printer set-up takes ps's values, then this set-up reads them.
    void SetIxoPrinterSetup(const TIxoPrinterSetup *ps);
    // ps takes the printer set-up's values.
    void GetIxoPrinterSetup(TIxoPrinterSetup *ps) const;
    // A custom paper is the report's own size whatever a printer made of
    // it: ps (read back from a printer) gets the custom paper code and this
    // set-up's height and width again, flagged, so that the document records
    // the page the report laid out. Nothing for any other paper.
    void KeepCustomPaper(TIxoPrinterSetup *ps) const;

    // Bin codes: psOverride sends SourceNum when above 0; a code without a
    // source of its own is kept in SourceNum and reads as psOverride.
    int32_t SourceDtoW(TVrnPaperSource Value) const;
    TVrnPaperSource SourceWtoD(int32_t Code);

    // Tells a page being designed (not while it loads) that its set-up changed.
    void PageRefresh();

    // ---- properties ----
    TVrnPaperOrientation Orientation() const { return FOrientation; }
    virtual void SetOrientation(TVrnPaperOrientation Value);
    TVrnPaperSize Size() const { return FSize; }
    virtual void SetSize(TVrnPaperSize Value);
    TVrnPaperSource Source() const { return FSource; }
    virtual void SetSource(TVrnPaperSource Value) { ChangeValue(FSource, Value); }
    int32_t SourceNum() const { return FSourceNum; }
    void SetSourceNum(int32_t Value) { FSourceNum = Value; }
    TVrnPaperDuplex Duplex() const { return FDuplex; }
    virtual void SetDuplex(TVrnPaperDuplex Value) { ChangeValue(FDuplex, Value); }
    TVrnPaperCopies Copies() const { return FCopies; }
    // Raises EConvertError for a count outside 0 to VrnMaxCopies and keeps the old one.
    virtual void SetCopies(int32_t Value);
    double Height() const { return FHeight; }
    virtual void SetHeight(double Value) { ChangeValue(FHeight, Value); }
    double Width() const { return FWidth; }
    virtual void SetWidth(double Value) { ChangeValue(FWidth, Value); }
    TVrnPrintQuality PrintQuality() const { return FPrintQuality; }
    virtual void SetPrintQuality(TVrnPrintQuality Value) { ChangeValue(FPrintQuality, Value); }
    TVrnTrueTypeOption TrueTypeOption() const { return FTrueTypeOption; }
    virtual void SetTrueTypeOption(TVrnTrueTypeOption Value) { FTrueTypeOption = Value; }
    double LeftMargin() const { return FLeftMargin; }
    virtual void SetLeftMargin(double Value) { ChangeValue(FLeftMargin, Value); }
    double RightMargin() const { return FRightMargin; }
    virtual void SetRightMargin(double Value) { ChangeValue(FRightMargin, Value); }
    double TopMargin() const { return FTopMargin; }
    virtual void SetTopMargin(double Value) { ChangeValue(FTopMargin, Value); }
    double BottomMargin() const { return FBottomMargin; }
    virtual void SetBottomMargin(double Value) { ChangeValue(FBottomMargin, Value); }
    bool Color() const { return FColor; }
    virtual void SetColor(bool Value) { FColor = Value; }
    TVrnUnits Units() const { return FUnits; }
    virtual void SetUnits(TVrnUnits Value);
    // First and last page to output; 0 is unlimited.
    int32_t RangeStart() const { return FRangeStart; }
    void SetRangeStart(int32_t Value) { FRangeStart = Value; }
    int32_t RangeEnd() const { return FRangeEnd; }
    void SetRangeEnd(int32_t Value) { FRangeEnd = Value; }
    TVrnDestination Destination() const { return FDestination; }
    void SetDestination(TVrnDestination Value) { FDestination = Value; }
    // Raise margins to the printer's printable area when reading the printer.
    bool AdjustMargin() const { return FAdjustMargin; }
    void SetAdjustMargin(bool Value) { FAdjustMargin = Value; }
    TVrnPreviewSettings *PreviewSettings() const { return FPreviewSettings.get(); }
    bool TextDriverCompatibility() const { return FTextDriverCompatibility; }
    void SetTextDriverCompatibility(bool Value) { FTextDriverCompatibility = Value; }
    bool DirectPrinter() const { return FDirectPrinter; }
    void SetDirectPrinter(bool Value) { FDirectPrinter = Value; }
    bool CollatedCopies() const { return FCollatedCopies; }
    void SetCollatedCopies(bool Value) { FCollatedCopies = Value; }
    const QString &FormName() const { return FFormName; }
    void SetFormName(const QString &Value) { FFormName = Value; }

    // The owning page; it sets itself after creating the set-up.
    TComponent *Page() const { return FPage.Get(); }
    void SetPage(TComponent *Value) { FPage = Value; }
    TVrnUnitMaster *UM() const { return FUM.get(); }
    // A density: printer pixels per unit of Units.
    double PixelsPerUnit() const { return FPixelsPerUnit; }
    virtual void SetPixelsPerUnit(double Value) { ChangeValue(FPixelsPerUnit, Value); }
    // PixelsPerUnit times the units per inch, rounded.
    int32_t PixelsPerInch() const;
    double PrintHeight() const { return FHeight - FTopMargin - FBottomMargin; }
    double PrintWidth() const { return FWidth - FLeftMargin - FRightMargin; }
    // Whether a default printer is configured.
    bool AnyPrinters() const;
    // The printer's unprintable margins in Units, as CopySettings read them.
    double LeftPrint() const { return FLeftPrint; }
    void SetLeftPrint(double Value) { FLeftPrint = Value; }
    double RightPrint() const { return FRightPrint; }
    void SetRightPrint(double Value) { FRightPrint = Value; }
    double TopPrint() const { return FTopPrint; }
    void SetTopPrint(double Value) { FTopPrint = Value; }
    double BottomPrint() const { return FBottomPrint; }
    void SetBottomPrint(double Value) { FBottomPrint = Value; }
    TIxoPrinterSetup *IxoPrinterSetup() const { return FIxoPrinterSetup.get(); }
    TVrnPreviewStream PreviewStream() const { return FPreviewStream; }
    void SetPreviewStream(TVrnPreviewStream Value) { FPreviewStream = Value; }

protected:
    // The margins beside the published properties; see the source.
    void DefineProperties(TFiler *Filer) override;

private:
    // Stores the value and refreshes the page, on a real change only.
    template <class T> void ChangeValue(T &Field, T Value)
    {
        if (Field == Value) return;
        Field = Value;
        PageRefresh();
    }
    // Whether the owning page (if any) is in the middle of being read.
    bool PageReading() const;
    // The portrait sheet of a size in Units; false for psCustom and psUseCurrent.
    bool SheetSize(TVrnPaperSize Value, double &SheetWidth, double &SheetHeight) const;
    // No default printer: "use current" paper is Letter.
    void UseLetterWithoutPrinter();

    TVrnPaperOrientation FOrientation = poUseCurrent;
    TVrnPaperSize FSize = psUseCurrent;
    TVrnPaperSource FSource = ppsUseCurrent;
    int32_t FSourceNum = 0;
    TVrnPaperDuplex FDuplex = pdUseCurrent;
    TVrnPaperCopies FCopies = 1;
    double FHeight = 11.0;
    double FWidth = 8.5;
    TVrnPrintQuality FPrintQuality = pqUseCurrent;
    TVrnTrueTypeOption FTrueTypeOption = ttUseCurrent;
    double FLeftMargin = 0.5, FRightMargin = 0.5, FTopMargin = 0.5, FBottomMargin = 0.5;
    bool FColor = true;
    TVrnUnits FUnits = unitInches;
    int32_t FRangeStart = 0;
    int32_t FRangeEnd = 0;
    TVrnDestination FDestination = destScreen;
    bool FAdjustMargin = true;
    std::unique_ptr<TVrnPreviewSettings> FPreviewSettings;
    bool FTextDriverCompatibility = false;
    bool FDirectPrinter = false;
    bool FCollatedCopies = true;
    QString FFormName;
    TComponentRef<TComponent> FPage;
    std::unique_ptr<TVrnUnitMaster> FUM;
    double FPixelsPerUnit = 300.0;
    double FLeftPrint = 0, FRightPrint = 0, FTopPrint = 0, FBottomPrint = 0;
    std::unique_ptr<TIxoPrinterSetup> FIxoPrinterSetup;
    TVrnPreviewStream FPreviewStream = psFile;
};

} // namespace ixo
