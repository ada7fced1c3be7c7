#include "report/PSetup.h"

#include "framework/classes/Filer.h"
#include "framework/printers/DevMode.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoSetup.h"
#include "output/IxoUtil.h"

#include <algorithm>
#include <utility>

namespace ixo {

namespace {

// Margins at creation; a margin of this size is not written to the stream.
constexpr double kDefaultMargin = 0.5;

} // namespace

// ---- preview settings ---------------------------------------------------------------------

void TVrnPreviewSettings::Publish(TPublisher<TVrnPreviewSettings> &p)
{
    using C = TVrnPreviewSettings;
    p.Enum(QStringLiteral("ModalPreview"), &C::ModalPreview, &C::SetModalPreview, VrnModalPreviewNames())
        .Default(mpDefault);
    p.Enum(QStringLiteral("PreviewOwner"), &C::PreviewOwner, &C::SetPreviewOwner, VrnPreviewOwnerNames())
        .Default(TVrnPreviewOwner::poDefault);
    p.Enum(QStringLiteral("FormStyle"), &C::FormStyle, &C::SetFormStyle, VrnFormStyleNames()).Default(pfsDefault);
    p.Enum(QStringLiteral("WindowState"), &C::WindowState, &C::SetWindowState, VrnWindowStateNames())
        .Default(wsMaximized);
    p.Enum(QStringLiteral("Zoom"), &C::Zoom, &C::SetZoom, VrnZoomNames()).Default(az100);
}

void TVrnPreviewSettings::Assign(const TPersistent *Source)
{
    const auto *src = dynamic_cast<const TVrnPreviewSettings *>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    FModalPreview = src->FModalPreview;
    FPreviewOwner = src->FPreviewOwner;
    FFormStyle = src->FFormStyle;
    FWindowState = src->FWindowState;
}

// ---- page set-up: creation and streaming ---------------------------------------------------------

TVrnPageSetup::TVrnPageSetup()
    : FPreviewSettings(std::make_unique<TVrnPreviewSettings>()), FUM(std::make_unique<TVrnUnitMaster>()),
      FIxoPrinterSetup(std::make_unique<TIxoPrinterSetup>())
{
    if (AnyPrinters()) FIxoPrinterSetup->GetData();
}

TVrnPageSetup::~TVrnPageSetup() = default;

void TVrnPageSetup::Publish(TPublisher<TVrnPageSetup> &p)
{
    using C = TVrnPageSetup;
    // Units first: the size and orientation setters that run while a form is
    // read then already load their sheets in the stored unit.
    p.Enum(QStringLiteral("Units"), &C::Units, &C::SetUnits, VrnUnitsNames());
    p.Enum(QStringLiteral("Orientation"), &C::Orientation, &C::SetOrientation, VrnPaperOrientationNames());
    p.Enum(QStringLiteral("Size"), &C::Size, &C::SetSize, VrnPaperSizeNames());
    p.Enum(QStringLiteral("Source"), &C::Source, &C::SetSource, VrnPaperSourceNames());
    p.Prop(QStringLiteral("SourceNum"), &C::FSourceNum);
    p.Enum(QStringLiteral("Duplex"), &C::Duplex, &C::SetDuplex, VrnPaperDuplexNames());
    p.Prop(QStringLiteral("Copies"), &C::Copies, &C::SetCopies).OrdMax = VrnMaxCopies;
    // Stored after the orientation and the size, so that the stored sheet
    // wins over what their setters loaded.
    p.Prop(QStringLiteral("Height"), &C::Height, &C::SetHeight);
    p.Prop(QStringLiteral("Width"), &C::Width, &C::SetWidth);
    // The field, not the setter: reading a form refreshes no page.
    p.Enum(QStringLiteral("PrintQuality"), &C::FPrintQuality, VrnPrintQualityNames());
    p.Enum(QStringLiteral("TrueTypeOption"), &C::TrueTypeOption, &C::SetTrueTypeOption, VrnTrueTypeOptionNames());
    p.Prop(QStringLiteral("Color"), &C::Color, &C::SetColor);
    p.Prop(QStringLiteral("RangeStart"), &C::FRangeStart);
    p.Prop(QStringLiteral("RangeEnd"), &C::FRangeEnd);
    p.Enum(QStringLiteral("Destination"), &C::FDestination, VrnDestinationNames());
    p.Prop(QStringLiteral("AdjustMargin"), &C::FAdjustMargin);
    p.Prop(QStringLiteral("PreviewSettings"), &C::PreviewSettings);
    p.Prop(QStringLiteral("TextDriverCompatibility"), &C::FTextDriverCompatibility);
    p.Prop(QStringLiteral("DirectPrinter"), &C::FDirectPrinter);
    p.Prop(QStringLiteral("CollatedCopies"), &C::FCollatedCopies);
    p.Prop(QStringLiteral("FormName"), &C::FFormName);
}

void TVrnPageSetup::DefineProperties(TFiler *Filer)
{
    // Margins go straight into their fields: reading refreshes no page.
    auto margin = [Filer](const char *name, double &field) {
        Filer->DefineProperty(
            QLatin1String(name), [&field](TReader &r) { field = r.ReadFloat(); },
            [&field](TWriter &w) { w.WriteFloat(field); }, field != kDefaultMargin);
    };
    margin("LeftMargin", FLeftMargin);
    margin("RightMargin", FRightMargin);
    margin("TopMargin", FTopMargin);
    margin("BottomMargin", FBottomMargin);
    // Older forms stored the printer's density; it is read from the printer now.
    Filer->DefineProperty(
        QStringLiteral("PixelsPerUnit"), [](TReader &r) { r.SkipValue(); }, nullptr, false);
}

void TVrnPageSetup::Assign(const TPersistent *Source)
{
    const auto *src = dynamic_cast<const TVrnPageSetup *>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    if (src == this) return;
    SetIxoPrinterSetup(src->IxoPrinterSetup());
    FOrientation = src->FOrientation;
    FSize = src->FSize;
    FSource = src->FSource;
    // The override bin goes with its source: the printer set-up read above
    // ran before Source was copied, so it may not have set it.
    FSourceNum = src->FSourceNum;
    FCopies = src->FCopies;
    FDuplex = src->FDuplex;
    FHeight = src->FHeight;
    FWidth = src->FWidth;
    FPrintQuality = src->FPrintQuality;
    FColor = src->FColor;
    FPixelsPerUnit = src->FPixelsPerUnit;
    FLeftMargin = src->FLeftMargin;
    FRightMargin = src->FRightMargin;
    FTopMargin = src->FTopMargin;
    FBottomMargin = src->FBottomMargin;
    FUnits = src->FUnits;
    FRangeStart = src->FRangeStart;
    FRangeEnd = src->FRangeEnd;
    FDestination = src->FDestination;
    FCollatedCopies = src->FCollatedCopies;
    FDirectPrinter = src->FDirectPrinter;
    FFormName = src->FFormName;
    FPreviewSettings->Assign(src->PreviewSettings());
    FPage = src->Page();
}

// ---- the page ----------------------------------------------------------------------------------

void TVrnPageSetup::PageRefresh()
{
    TComponent *page = Page();
    if (!page || page->HasState(csLoading) || !page->Designing()) return;
    if (auto *host = dynamic_cast<IVrnPageSetupHost *>(page)) host->PageSetupChanged();
}

bool TVrnPageSetup::PageReading() const
{
    TComponent *page = Page();
    return page && page->HasState(csReading);
}

// ---- setters -------------------------------------------------------------------------------------

bool TVrnPageSetup::SheetSize(TVrnPaperSize Value, double &SheetWidth, double &SheetHeight) const
{
    if (Value == psCustom || Value == psUseCurrent || Value >= VrnPaperSizeCount) return false;
    // The library's one paper table; inch and millimetre entries convert exactly.
    const bool inches = FUnits == unitInches;
    if (!IxoPaperSizeUnit(DMORIENT_PORTRAIT, PaperSizeToDevMode(Value), SheetWidth, SheetHeight, inches ? 0 : 1))
        return false;
    if (!inches && FUnits != unitMiliMeters) {
        SheetWidth = FUM->MMTo(SheetWidth, FUnits);
        SheetHeight = FUM->MMTo(SheetHeight, FUnits);
    }
    return true;
}

void TVrnPageSetup::SetOrientation(TVrnPaperOrientation Value)
{
    if (Value == FOrientation) return;
    double w = 0, h = 0;
    if (FSize == psUseCurrent) {
        // The paper the printer holds, turned when the page asks for the other way.
        const TIxoPrinterSetup &aps = *FIxoPrinterSetup;
        h = FUM->InTo(aps.Length(), FUnits);
        w = FUM->InTo(aps.Width(), FUnits);
        if (Value != poUseCurrent && Value != DevModeToOrientation(aps.Orientation())) std::swap(w, h);
        FHeight = h;
        FWidth = w;
    } else if (SheetSize(FSize, w, h)) {
        // A named paper keeps its own sheet whatever the printer holds.
        if (Value == poLandscape) std::swap(w, h);
        FHeight = h;
        FWidth = w;
    }
    FOrientation = Value;
    PageRefresh();
}

void TVrnPageSetup::SetSize(TVrnPaperSize Value)
{
    if (Value == FSize) return;
    FSize = Value;
    double w = 0, h = 0;
    if (SheetSize(Value, w, h)) {
        FWidth = w;
        FHeight = h;
    }
    // Custom and "use current" keep their sheet, turned as well.
    if (FOrientation == poLandscape) std::swap(FWidth, FHeight);
    PageRefresh();
}

void TVrnPageSetup::SetCopies(int32_t Value)
{
    // A negative count would reach the printer as 65535 copies.
    if (Value < 0 || Value > VrnMaxCopies)
        throw EConvertError(
            QStringLiteral("%1 is not a valid number of copies (0 to %2)").arg(Value).arg(VrnMaxCopies));
    ChangeValue(FCopies, TVrnPaperCopies(Value));
}

void TVrnPageSetup::SetUnits(TVrnUnits Value)
{
    if (Value == FUnits) return;
    // While the page is read, the values streamed after Units are already in it.
    if (Page() && !PageReading()) {
        const TVrnUnits from = FUnits;
        for (double *v : {&FWidth, &FHeight, &FLeftMargin, &FRightMargin, &FTopMargin, &FBottomMargin, &FLeftPrint,
                          &FRightPrint, &FTopPrint, &FBottomPrint})
            *v = FUM->UnitToUnit(*v, from, Value);
        // A density: pixels per old unit times old units per new unit.
        FPixelsPerUnit *= FUM->UnitToUnit(1.0, Value, from);
    }
    FUnits = Value;
    PageRefresh();
}

int32_t TVrnPageSetup::PixelsPerInch() const
{
    return int32_t(Round(FPixelsPerUnit * FUM->InTo(1.0, FUnits)));
}

bool TVrnPageSetup::AnyPrinters() const
{
    return FIxoPrinterSetup->PrinterCount() > 0;
}

// ---- the printer set-up --------------------------------------------------------------------------

int32_t TVrnPageSetup::SourceDtoW(TVrnPaperSource Value) const
{
    if (Value == psOverride && FSourceNum > 0) return FSourceNum;
    const int32_t code = StandardSourceToDevMode(Value);
    return code > 0 ? code : DMBIN_AUTO;
}

TVrnPaperSource TVrnPageSetup::SourceWtoD(int32_t Code)
{
    if (Code <= 0) return ppsUseCurrent;
    TVrnPaperSource source = ppsUseCurrent;
    if (DevModeToStandardSource(Code, source)) return source;
    FSourceNum = Code;
    return psOverride;
}

void TVrnPageSetup::UseLetterWithoutPrinter()
{
    if (FSize == psUseCurrent && !AnyPrinters()) FSize = psLetter;
}

void TVrnPageSetup::WriteToAPS()
{
    TIxoPrinterSetup &aps = *FIxoPrinterSetup;
    const bool printers = AnyPrinters();
    UseLetterWithoutPrinter();
    if (FOrientation != poUseCurrent) aps.SetOrientation(OrientationToDevMode(FOrientation));
    if (FSize != psUseCurrent) {
        aps.SetPaperSize(PaperSizeToDevMode(FSize));
        const double length = FUM->ToIn(FHeight, FUnits), width = FUM->ToIn(FWidth, FUnits);
        if (FSize == psCustom) {
            aps.SetLength(length);
            aps.SetWidth(width);
        } else if (!printers) {
            // Nothing to take the sheet from: pass it on flagged, also when
            // the printer set-up happens to hold the same values.
            aps.SetLength(1.0);
            aps.SetWidth(1.0);
            aps.SetLength(length);
            aps.SetWidth(width);
        }
    }
    if (FCopies != 0) aps.SetCopies(FCopies);
    if (FSource != ppsUseCurrent) aps.SetSource(SourceDtoW(FSource));
    if (FTrueTypeOption != ttUseCurrent) aps.SetTTOption(TrueTypeToDevMode(FTrueTypeOption));
    aps.SetCollatedCopies(FCollatedCopies);
    if (!FFormName.isEmpty()) aps.SetFormName(FFormName);
    if (FPrintQuality != pqUseCurrent) aps.SetPrintQuality(QualityToDevMode(FPrintQuality));
    aps.SetColor(ColorToDevMode(FColor));
    if (FDuplex != pdUseCurrent) aps.SetDuplex(DuplexToDevMode(FDuplex));
}

void TVrnPageSetup::ReadFromAPS()
{
    const TIxoPrinterSetup &aps = *FIxoPrinterSetup;
    const bool printers = AnyPrinters();
    UseLetterWithoutPrinter();
    if (FOrientation != poUseCurrent) FOrientation = DevModeToOrientation(aps.Orientation());
    if (FSize != psUseCurrent) {
        // A paper without a size of ours keeps the set-up's size.
        const TVrnPaperSize size = DevModeToPaperSize(aps.PaperSize());
        if (size != psUseCurrent) FSize = size;
    }
    if (FSize != psCustom) {
        FHeight = FUM->InTo(aps.Length(), FUnits);
        FWidth = FUM->InTo(aps.Width(), FUnits);
    }
    if (FSource != ppsUseCurrent) FSource = SourceWtoD(aps.Source());
    if (FDuplex != pdUseCurrent) FDuplex = DevModeToDuplex(aps.Duplex());
    if (FPrintQuality != pqUseCurrent) FPrintQuality = DevModeToQuality(aps.PrintQuality());
    if (printers) FPixelsPerUnit = aps.PixelsPerInchX() * FUM->ToIn(1.0, FUnits);
    FColor = DevModeToColor(aps.Color());
    // A count from a driver or a document is held to what the set-up can hold.
    if (FCopies != 0) FCopies = TVrnPaperCopies(std::clamp<int32_t>(aps.Copies(), 0, VrnMaxCopies));
    if (FTrueTypeOption != ttUseCurrent) FTrueTypeOption = DevModeToTrueType(aps.TTOption());
    FCollatedCopies = aps.CollatedCopies();
    FFormName = aps.FormName();
    FLeftPrint = FUM->InTo(aps.LeftPrintArea(), FUnits);
    FTopPrint = FUM->InTo(aps.TopPrintArea(), FUnits);
    FRightPrint = FUM->InTo(aps.RightPrintArea(), FUnits);
    FBottomPrint = FUM->InTo(aps.BottomPrintArea(), FUnits);
    if (FAdjustMargin && FSize != psCustom) {
        if (FLeftMargin < FLeftPrint) SetLeftMargin(FLeftPrint);
        if (FRightMargin < FRightPrint) SetRightMargin(FRightPrint);
        if (FTopMargin < FTopPrint) SetTopMargin(FTopPrint);
        if (FBottomMargin < FBottomPrint) SetBottomMargin(FBottomPrint);
    }
}

// The printer is asked only when a default printer is configured: with
// printers installed but none of them the default, the printer object
// refuses every question, and a page must still be made, loaded and run.
void TVrnPageSetup::LoadSettings()
{
    WriteToAPS();
    if (AnyPrinters())
        FIxoPrinterSetup->SetData();
    else
        FIxoPrinterSetup->CopyToPrinterSettings();
}

void TVrnPageSetup::CopySettings()
{
    if (AnyPrinters()) FIxoPrinterSetup->GetData();
    ReadFromAPS();
}

void TVrnPageSetup::SetIxoPrinterSetup(const TIxoPrinterSetup *ps)
{
    FIxoPrinterSetup->Assign(ps);
    ReadFromAPS();
}

void TVrnPageSetup::GetIxoPrinterSetup(TIxoPrinterSetup *ps) const
{
    if (ps) ps->Assign(FIxoPrinterSetup.get());
}

void TVrnPageSetup::KeepCustomPaper(TIxoPrinterSetup *ps) const
{
    if (!ps || FSize != psCustom) return;
    ps->SetPaperSize(PaperSizeToDevMode(psCustom));
    // Set twice, as without a printer, so that both are flagged also when
    // the printer happened to answer the same size.
    ps->SetLength(0);
    ps->SetWidth(0);
    ps->SetLength(FUM->ToIn(FHeight, FUnits));
    ps->SetWidth(FUM->ToIn(FWidth, FUnits));
}

} // namespace ixo
