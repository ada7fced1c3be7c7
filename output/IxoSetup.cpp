#include "output/IxoSetup.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/gdi/GdiTypes.h"
#include "framework/printers/PaperSizes.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace ixo {

namespace {

// A form name longer than this is cut when read; device modes take 31 characters.
constexpr int kMaxFormNameChars = 255;

[[noreturn]] void DamagedFile()
{
    throw EReadError(QStringLiteral("ERROR: damaged IXO file"));
}

// Inches to tenths of a millimetre, as the record and the device mode hold them.
int32_t InchToTenthsMM(double inches)
{
    const double tenths = inches * 254;
    if (!(std::fabs(tenths) <= double(INT32_MAX)))
        throw EInvalidOperation(QStringLiteral("A paper size of %1 inches is out of range").arg(inches));
    return int32_t(Round(tenths));
}

} // namespace

TIxoPrinterSetup::TIxoPrinterSetup() = default;

TIxoPrinterSetup::~TIxoPrinterSetup() = default;

void TIxoPrinterSetup::Assign(const TObject *Source)
{
    const auto *src = dynamic_cast<const TIxoPrinterSetup *>(Source);
    if (!src || src == this) return;
    FOrientation = src->FOrientation;
    FPaperSize = src->FPaperSize;
    FLength = src->FLength;
    FWidth = src->FWidth;
    FScale = src->FScale;
    FCopies = src->FCopies;
    FSource = src->FSource;
    FPrintQuality = src->FPrintQuality;
    FColor = src->FColor;
    FDuplex = src->FDuplex;
    FYResolution = src->FYResolution;
    FTTOption = src->FTTOption;
    FCollatedCopies = src->FCollatedCopies;
    FFormName = src->FFormName;
    std::copy(std::begin(src->FPrintSet), std::end(src->FPrintSet), std::begin(FPrintSet));
    FPrinterSettings.Assign(&src->FPrinterSettings);
}

// ---- setters ----------------------------------------------------------------------

#define IXO_SETUP_SETTER(Name, Type, Field, Flag)                                                                      \
    void TIxoPrinterSetup::Set##Name(Type Value)                                                                       \
    {                                                                                                                  \
        if (Field != Value) {                                                                                          \
            Field = Value;                                                                                             \
            FPrintSet[Flag] = true;                                                                                    \
        }                                                                                                              \
    }

IXO_SETUP_SETTER(Orientation, int32_t, FOrientation, apsOrientation)
IXO_SETUP_SETTER(PaperSize, int32_t, FPaperSize, apsPaperSize)
IXO_SETUP_SETTER(Length, double, FLength, apsPaperLength)
IXO_SETUP_SETTER(Width, double, FWidth, apsPaperWidth)
IXO_SETUP_SETTER(Scale, int32_t, FScale, apsScale)
IXO_SETUP_SETTER(Copies, int32_t, FCopies, apsCopies)
IXO_SETUP_SETTER(Source, int32_t, FSource, apsDefaultSource)
IXO_SETUP_SETTER(PrintQuality, int32_t, FPrintQuality, apsPrintQuality)
IXO_SETUP_SETTER(Color, int32_t, FColor, apsColor)
IXO_SETUP_SETTER(Duplex, int32_t, FDuplex, apsDuplex)
IXO_SETUP_SETTER(YResolution, int32_t, FYResolution, apsYResolution)
IXO_SETUP_SETTER(TTOption, int32_t, FTTOption, apsTTOption)
IXO_SETUP_SETTER(CollatedCopies, bool, FCollatedCopies, apsCollate)
IXO_SETUP_SETTER(FormName, const QString &, FFormName, apsFormName)

#undef IXO_SETUP_SETTER

void TIxoPrinterSetup::ClearSettings()
{
    std::fill(std::begin(FPrintSet), std::end(FPrintSet), false);
}

// ---- old printer information --------------------------------------------------------

void TIxoPrinterSetup::SetPrintInfo(const TIxoFilePrinterInfo &pinfo)
{
    FOrientation = pinfo.Orientation;
    FPaperSize = pinfo.PaperSize;
    FLength = pinfo.Length;
    FWidth = pinfo.Width;
    FScale = pinfo.Scale;
    FCopies = pinfo.Copies;
    FSource = pinfo.Source;
    FPrintQuality = pinfo.PrintQuality;
    FColor = pinfo.Color;
    FDuplex = pinfo.Duplex;
    FYResolution = pinfo.YResolution;
    FTTOption = pinfo.TTOption;
    FCollatedCopies = pinfo.CollatedCopies != 0;
    std::fill(std::begin(FPrintSet), std::end(FPrintSet), true);
}

void TIxoPrinterSetup::GetPrintInfo(TIxoFilePrinterInfo &pinfo) const
{
    pinfo.Orientation = uint16_t(FOrientation);
    pinfo.PaperSize = uint16_t(FPaperSize);
    pinfo.Length = FLength;
    pinfo.Width = FWidth;
    pinfo.Scale = uint16_t(FScale);
    pinfo.Copies = uint16_t(FCopies);
    pinfo.Source = uint16_t(FSource);
    pinfo.PrintQuality = int16_t(FPrintQuality);
    pinfo.Color = uint16_t(FColor);
    pinfo.Duplex = uint16_t(FDuplex);
    pinfo.YResolution = uint16_t(FYResolution);
    pinfo.TTOption = uint16_t(FTTOption);
    pinfo.CollatedCopies = FCollatedCopies ? 1 : 0;
}

// ---- comparisons ----------------------------------------------------------------------

bool TIxoPrinterSetup::IsRunningEqual(const TIxoPrinterSetup &ps) const
{
    return FOrientation == ps.FOrientation && FPaperSize == ps.FPaperSize && FLength == ps.FLength &&
           FWidth == ps.FWidth && FCopies == ps.FCopies && FSource == ps.FSource && FDuplex == ps.FDuplex &&
           FCollatedCopies == ps.FCollatedCopies && FFormName == ps.FFormName;
}

bool TIxoPrinterSetup::IsEqual(const TIxoPrinterSetup &ps) const
{
    return IsRunningEqual(ps) && FScale == ps.FScale && FPrintQuality == ps.FPrintQuality && FColor == ps.FColor &&
           FYResolution == ps.FYResolution && FTTOption == ps.FTTOption;
}

// ---- the printer-setup record -----------------------------------------------------------

void TIxoPrinterSetup::WriteToStream(TStream &Stream) const
{
    auto id = [&](TIxoPrintSettings s) { Stream.WriteValue<int16_t>(int16_t(s)); };
    auto word = [&](TIxoPrintSettings s, int32_t value) {
        id(s);
        Stream.WriteValue<int16_t>(int16_t(value));
    };

    Stream.WriteValue<int16_t>(IxoPrinterSetupRecord);
    const int64_t lengthPos = Stream.Position();
    Stream.WriteValue<int32_t>(0);

    word(apsOrientation, FOrientation);
    word(apsPaperSize, FPaperSize);
    // A custom paper has no size but the one given with it: the record of
    // every page on such paper states it, also when it was set on an
    // earlier page and is not flagged again, so that a page plays, prints
    // and shows at its size on its own.
    const bool custom = FPaperSize == DMPAPER_USER;
    if (FPrintSet[apsPaperLength] || custom) {
        id(apsPaperLength);
        Stream.WriteValue<int32_t>(InchToTenthsMM(FLength));
    }
    if (FPrintSet[apsPaperWidth] || custom) {
        id(apsPaperWidth);
        Stream.WriteValue<int32_t>(InchToTenthsMM(FWidth));
    }
    if (FPrintSet[apsScale]) word(apsScale, FScale);
    if (FPrintSet[apsCopies]) word(apsCopies, FCopies);
    word(apsDefaultSource, FSource);
    if (FPrintSet[apsPrintQuality]) word(apsPrintQuality, FPrintQuality);
    if (FPrintSet[apsColor]) word(apsColor, FColor);
    word(apsDuplex, FDuplex);
    if (FPrintSet[apsYResolution]) word(apsYResolution, FYResolution);
    if (FPrintSet[apsTTOption]) word(apsTTOption, FTTOption);
    if (FPrintSet[apsCollate]) {
        id(apsCollate);
        Stream.WriteValue<uint8_t>(FCollatedCopies ? 1 : 0);
    }
    if (FPrintSet[apsFormName]) {
        id(apsFormName);
        // The count is 16-bit: a name longer than it can describe is cut.
        const int chars = int(std::min<qsizetype>(FFormName.size(), INT16_MAX / 2));
        Stream.WriteValue<int16_t>(int16_t(chars * 2));
        Stream.WriteBuffer(FFormName.utf16(), int64_t(chars) * 2);
    }

    const int64_t endPos = Stream.Position();
    Stream.SetPosition(lengthPos);
    Stream.WriteValue<int32_t>(int32_t(endPos - lengthPos - 4));
    Stream.SetPosition(endPos);
}

bool TIxoPrinterSetup::ReadFromStream(TStream &Stream, bool *SheetGiven)
{
    if (SheetGiven) *SheetGiven = false;
    int32_t length = 0;
    if (Stream.Read(&length, 4) != 4) DamagedFile();
    if (length <= 0) return false;

    const int64_t start = Stream.Position();
    const int64_t end = start + length;
    // Every read must fit in what is left of the record; a record cut short
    // (or claiming more than it holds) is damage, never a reason to loop.
    auto read = [&](void *buffer, int64_t count) {
        if (Stream.Position() + count > end || Stream.Read(buffer, count) != count) DamagedFile();
    };
    auto read16 = [&]() {
        int16_t v = 0;
        read(&v, 2);
        return v;
    };
    auto read32 = [&]() {
        int32_t v = 0;
        read(&v, 4);
        return v;
    };

    // A record that names its paper by code alone, as a run on a printer
    // whose sheet is that paper writes it, still says how big the sheet is:
    // the code's size from the paper table (a value only, nothing flagged).
    // Without it a reader with no printer state of its own, the viewer of a
    // saved file or a page rendered to an image, would draw the page on
    // the default sheet.
    bool named = false, sized = false;
    auto sheetOfCode = [&] {
        if (SheetGiven) *SheetGiven = sized;
        const TPaperSizeEntry *paper = named && !sized ? FindPaperSize(FPaperSize) : nullptr;
        // Custom (256) has no size of its own.
        if (!paper || paper->Width <= 0 || paper->Height <= 0) return;
        if (SheetGiven) *SheetGiven = true;
        const double toInches = paper->Inches ? 1.0 : 1.0 / 25.4;
        FLength = paper->Height * toInches;
        FWidth = paper->Width * toInches;
    };

    // An entry stored in a document is a setting the document asks for, so
    // each one read is flagged, also when it equals the current value.
    while (Stream.Position() < end) {
        const int16_t id = read16();
        switch (id) {
        case apsOrientation:
            SetOrientation(read16());
            break;
        case apsPaperSize:
            SetPaperSize(read16());
            named = true;
            break;
        case apsPaperLength:
            SetLength(read32() / 254.0);
            sized = true;
            break;
        case apsPaperWidth:
            SetWidth(read32() / 254.0);
            sized = true;
            break;
        case apsScale:
            SetScale(read16());
            break;
        case apsCopies:
            SetCopies(read16());
            break;
        case apsDefaultSource:
            SetSource(read16());
            break;
        case apsPrintQuality:
            SetPrintQuality(read16());
            break;
        case apsColor:
            SetColor(read16());
            break;
        case apsDuplex:
            SetDuplex(read16());
            break;
        case apsYResolution:
            SetYResolution(read16());
            break;
        case apsTTOption:
            SetTTOption(read16());
            break;
        case apsCollate: {
            uint8_t b = 0;
            read(&b, 1);
            FCollatedCopies = b != 0;
            break;
        }
        case apsFormName: {
            const int16_t n = read16();
            // An odd count holds a stray byte after the last whole character:
            // it is consumed with the entry and not read as text.
            if (n < 0 || n > end - Stream.Position()) DamagedFile();
            QByteArray bytes(n, Qt::Uninitialized);
            read(bytes.data(), n);
            const int chars = std::min(n / 2, kMaxFormNameChars);
            FFormName = QString(reinterpret_cast<const QChar *>(bytes.constData()), chars);
            break;
        }
        default: {
            // Not an entry this system writes: the rest of the record is skipped.
            const int64_t size = Stream.Size();
            Stream.SetPosition(std::min(end, std::max(size, start)));
            sheetOfCode();
            return true;
        }
        }
        FPrintSet[id] = true;
    }
    sheetOfCode();
    return true;
}

// ---- the printer -------------------------------------------------------------------------

void TIxoPrinterSetup::CopyToPrinterSettings()
{
    TIxoPrinterSettings &ps = FPrinterSettings;
    if (FPrintSet[apsOrientation]) ps.SetOrientation(FOrientation);
    if (FPrintSet[apsPaperSize]) ps.SetPaperSize(FPaperSize);
    if (FPrintSet[apsPaperLength]) ps.SetPaperLength(InchToTenthsMM(FLength));
    if (FPrintSet[apsPaperWidth]) ps.SetPaperWidth(InchToTenthsMM(FWidth));
    if (FPrintSet[apsScale]) ps.SetScale(FScale);
    if (FPrintSet[apsCopies]) ps.SetCopies(FCopies);
    if (FPrintSet[apsDefaultSource]) ps.SetDefaultSource(FSource);
    if (FPrintSet[apsPrintQuality]) ps.SetPrintQuality(FPrintQuality);
    if (FPrintSet[apsColor]) ps.SetColor(FColor);
    if (FPrintSet[apsDuplex]) ps.SetDuplex(FDuplex);
    if (FPrintSet[apsYResolution]) ps.SetYResolution(FYResolution);
    if (FPrintSet[apsTTOption]) ps.SetTTOption(FTTOption);
    // Collation is never passed on: the document printer collates copies itself.
    if (FPrintSet[apsFormName]) ps.SetFormName(FFormName);
}

void TIxoPrinterSetup::CopyFromPrinterSettings()
{
    const TIxoPrinterSettings &ps = FPrinterSettings;
    FOrientation = ps.Orientation();
    FPaperSize = ps.PaperSize();
    FLength = ps.PaperLength() / 254.0;
    FWidth = ps.PaperWidth() / 254.0;
    if (FLength <= 0 || FWidth <= 0) {
        FLength = 11.0;
        FWidth = 8.5;
    }
    FScale = ps.Scale();
    FCopies = ps.Copies();
    FSource = ps.DefaultSource();
    FPrintQuality = ps.PrintQuality();
    FColor = ps.Color();
    FDuplex = ps.Duplex();
    FYResolution = ps.YResolution();
    FTTOption = ps.TTOption();
    FFormName = ps.FormName();
}

void TIxoPrinterSetup::DoSetData(bool Reset)
{
    CopyToPrinterSettings();
    if (IxoGetPrinterCount() > 0) FPrinterSettings.SetValues(Reset);
    GetData();
}

void TIxoPrinterSetup::SetData()
{
    DoSetData(false);
}

void TIxoPrinterSetup::SetDataReset()
{
    DoSetData(true);
}

void TIxoPrinterSetup::GetData()
{
    if (IxoGetPrinterCount() <= 0) return;
    FPrinterSettings.GetValues();
    CopyFromPrinterSettings();

    TDeviceContext *dc = Printer().Handle();
    const double dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const int32_t offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    FLeftPrintArea = offX / dpiX;
    FTopPrintArea = offY / dpiY;
    FRightPrintArea = (GetDeviceCaps(dc, PHYSICALWIDTH) - (offX + GetDeviceCaps(dc, HORZRES))) / dpiX;
    FBottomPrintArea = (GetDeviceCaps(dc, PHYSICALHEIGHT) - (offY + GetDeviceCaps(dc, VERTRES))) / dpiY;
}

int32_t TIxoPrinterSetup::PrinterCount() const
{
    if (GetProfileDevice().isEmpty()) return 0;
    return int32_t(Printer().Printers().size());
}

int32_t TIxoPrinterSetup::PixelsPerInchX() const
{
    return GetDeviceCaps(Printer().Handle(), LOGPIXELSX);
}

int32_t TIxoPrinterSetup::PixelsPerInchY() const
{
    return GetDeviceCaps(Printer().Handle(), LOGPIXELSY);
}

} // namespace ixo
