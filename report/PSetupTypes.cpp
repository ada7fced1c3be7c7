/*
 * Maps each page set-up enumeration to the identifiers it is streamed under and to and from the
 * printer's device-mode codes. Paper sizes use one table indexed by enumeration ordinal, and a
 * static_assert keeps it as long as the enumeration. The other settings use small tables searched
 * linearly by CodeOf and ValueOf, and anything a table lacks falls to a fixed default on either
 * side. Bin codes are left partly unresolved so that the page set-up can treat psOverride and
 * ppsUseCurrent itself.
 */
#include "report/PSetupTypes.h"

#include "framework/printers/DevMode.h"

#include <iterator>
#include <utility>

namespace ixo {

namespace {

// TrueType fonts downloaded as outlines (the device-mode headers of the
// framework stop at sub-device).
constexpr int32_t kTTDownloadOutline = 4;

// One row per TVrnPaperSize, at the index of its ordinal. Name must match the enumerator as
// streamed, because VrnPaperSizeNames is built from these rows.
struct TPaperSizeCode {
    const char *Name;
    int16_t Code;
};

// By TVrnPaperSize ordinal: the streamed identifier and the paper code.
// psUseCurrent asks for Letter when something must be sent.
constexpr TPaperSizeCode kPaperSizes[] = {
    {"psLetter", 1},
    {"psExecutive", 7},
    {"psLegal", 5},
    {"psA4", 9},
    {"psCustom", DMPAPER_USER},
    {"psLetterSmall", 2},
    {"psTabloid", 3},
    {"psLedger", 4},
    {"psStatement", 6},
    {"psA3", 8},
    {"psA4Small", 10},
    {"psA5", 11},
    {"psB4", 12},
    {"psB5", 13},
    {"psFolio", 14},
    {"psQuarto", 15},
    {"ps10x14", 16},
    {"ps11x17", 17},
    {"psNote", 18},
    {"psEnv_9", 19},
    {"psEnv_10", 20},
    {"psEnv_11", 21},
    {"psEnv_12", 22},
    {"psEnv_14", 23},
    {"psCSheet", 24},
    {"psDSheet", 25},
    {"psESheet", 26},
    {"psUseCurrent", 1},
    {"psENV_DL", 27},
    {"psENV_C5", 28},
    {"psENV_C3", 29},
    {"psENV_C4", 30},
    {"psENV_C6", 31},
    {"psENV_C65", 32},
    {"psENV_B4", 33},
    {"psENV_B5", 34},
    {"psENV_B6", 35},
    {"psENV_ITALY", 36},
    {"psENV_MONARCH", 37},
    {"psENV_PERSONAL", 38},
    {"psFANFOLD_US", 39},
    {"psFANFOLD_STD_GERMAN", 40},
    {"psFANFOLD_LGL_GERMAN", 41},
    {"psISO_B4", 42},
    {"psJAPANESE_POSTCARD", 43},
    {"ps9X11", 44},
    {"ps10X11", 45},
    {"ps15X11", 46},
    {"psENV_INVITE", 47},
    {"psLETTER_EXTRA", 50},
    {"psLEGAL_EXTRA", 51},
    {"psTABLOID_EXTRA", 52},
    {"psA4_EXTRA", 53},
    {"psLETTER_TRANSVERSE", 54},
    {"psA4_TRANSVERSE", 55},
    {"psLETTER_EXTRA_TRANSVERSE", 56},
    {"psA_PLUS", 57},
    {"psB_PLUS", 58},
    {"psLETTER_PLUS", 59},
    {"psA4_PLUS", 60},
    {"psA5_TRANSVERSE", 61},
    {"psB5_TRANSVERSE", 62},
    {"psA3_EXTRA", 63},
    {"psA5_EXTRA", 64},
    {"psB5_EXTRA", 65},
    {"psA2", 66},
    {"psA3_TRANSVERSE", 67},
    {"psA3_EXTRA_TRANSVERSE", 68},
    {"psDBL_JAPANESE_POSTCARD", 69},
    {"psA6", 70},
    {"psLETTER_ROTATED", 75},
    {"psA3_ROTATED", 76},
    {"psA4_ROTATED", 77},
    {"psA5_ROTATED", 78},
    {"psB4_JIS_ROTATED", 79},
    {"psB5_JIS_ROTATED", 80},
    {"psJAPANESE_POSTCARD_ROTATED", 81},
    {"psDBL_JAPANESE_POSTCARD_ROTATED", 82},
    {"psA6_ROTATED", 83},
    {"psB6_JIS", 88},
    {"psB6_JIS_ROTATED", 89},
    {"ps12X11", 90},
    {"psP16K", 93},
    {"psP32K", 94},
    {"psP32KBIG", 95},
    {"psPENV_1", 96},
    {"psPENV_2", 97},
    {"psPENV_3", 98},
    {"psPENV_4", 99},
    {"psPENV_5", 100},
    {"psPENV_6", 101},
    {"psPENV_7", 102},
    {"psPENV_8", 103},
    {"psPENV_9", 104},
    {"psPENV_10", 105},
    {"psPENV_1_ROTATED", 109},
    {"psPENV_2_ROTATED", 110},
    {"psPENV_3_ROTATED", 111},
    {"psPENV_4_ROTATED", 112},
    {"psPENV_5_ROTATED", 113},
    {"psPENV_6_ROTATED", 114},
    {"psPENV_7_ROTATED", 115},
    {"psPENV_8_ROTATED", 116},
    {"psPENV_9_ROTATED", 117},
    {"psPENV_10_ROTATED", 118},
};
// Inserting a size in the enumeration without a row here, or the reverse, would shift every later
// name and code by one; this assertion stops the build instead.
static_assert(std::size(kPaperSizes) == VrnPaperSizeCount);

// A setting and its device-mode code; what a table lacks falls to a default.
template <class E> using TCodeMap = std::pair<E, int16_t>;

// Linear search where the first pair holding Value wins. A value missing from the table gives
// Otherwise, which is how, for example, portrait and "use current" both reach the portrait code.
template <class E, size_t N> int32_t CodeOf(const TCodeMap<E> (&map)[N], E Value, int32_t Otherwise)
{
    for (const auto &[value, code] : map)
        if (value == Value) return code;
    return Otherwise;
}

// The reverse search, where the first pair holding Code wins. Every code outside the table,
// including codes a printer reports that this code never sends, gives Otherwise.
template <class E, size_t N> E ValueOf(const TCodeMap<E> (&map)[N], int32_t Code, E Otherwise)
{
    for (const auto &[value, code] : map)
        if (code == Code) return value;
    return Otherwise;
}

// Only landscape is listed, so every other orientation falls to the portrait default and every
// other code reads back as portrait.
constexpr TCodeMap<TVrnPaperOrientation> kOrientations[] = {{poLandscape, DMORIENT_LANDSCAPE}};
// Simplex and pdUseCurrent are absent, so both are sent as the simplex default.
constexpr TCodeMap<TVrnPaperDuplex> kDuplex[] = {{pdDuplexLongEdge, DMDUP_VERTICAL},
                                                 {pdDuplexShortEdge, DMDUP_HORIZONTAL}};
// pqUseCurrent is absent and is sent as the high default. pqCustom is listed as 0, so a code of 0
// reads back as custom, and so does any other unlisted code, such as a positive resolution,
// through the default.
constexpr TCodeMap<TVrnPrintQuality> kQualities[] = {
    {pqHigh, DMRES_HIGH}, {pqMedium, DMRES_MEDIUM}, {pqLow, DMRES_LOW}, {pqDraft, DMRES_DRAFT}, {pqCustom, 0}};
// ttDownLoad and ttUseCurrent are absent and take the download default; kTTDownloadOutline stands
// in for the missing header constant.
constexpr TCodeMap<TVrnTrueTypeOption> kTrueType[] = {
    {ttBitmap, DMTT_BITMAP}, {ttSubDev, DMTT_SUBDEV}, {ttDownLoadOutline, kTTDownloadOutline}};
// The bins with a code of their own; psOverride and ppsUseCurrent the set-up resolves.
constexpr TCodeMap<TVrnPaperSource> kSources[] = {
    {psUpper, DMBIN_UPPER},       {psLower, DMBIN_LOWER},
    {psAuto, DMBIN_AUTO},         {psManual, DMBIN_MANUAL},
    {psEnvelope, DMBIN_ENVELOPE}, {psEnvelopeManual, DMBIN_ENVMANUAL},
    {psCassette, DMBIN_CASSETTE}, {psMiddle, DMBIN_MIDDLE},
    {psSmallFmt, DMBIN_SMALLFMT}, {psLargeCapacity, DMBIN_LARGECAPACITY},
    {psTractor, DMBIN_TRACTOR},   {psLargeFmt, DMBIN_LARGEFMT},
};

// Builds one list from literals. Each caller keeps the result in a function-local static, so the
// list is built once on first use, and that initialisation is thread-safe in C++11.
QStringList Names(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *n : names)
        list << QLatin1String(n);
    return list;
}

} // namespace

// ---- identifiers ----------------------------------------------------------------------

const QStringList &VrnDestinationNames()
{
    // The position in each list is the enumerator's ordinal, so these literals must follow the
    // enumeration's declared order.
    static const QStringList names = Names({"destPrinter", "destScreen", "destFile"});
    return names;
}

const QStringList &VrnPaperOrientationNames()
{
    static const QStringList names = Names({"poPortrait", "poLandscape", "poUseCurrent"});
    return names;
}

const QStringList &VrnPaperSourceNames()
{
    static const QStringList names =
        Names({"psUpper", "psLower", "psAuto", "psManual", "psEnvelope", "psEnvelopeManual", "psCassette", "psMiddle",
               "psSmallFmt", "psLargeCapacity", "psTractor", "psLargeFmt", "ppsUseCurrent", "psOverride"});
    return names;
}

const QStringList &VrnPaperDuplexNames()
{
    static const QStringList names = Names({"pdSimplex", "pdDuplexLongEdge", "pdDuplexShortEdge", "pdUseCurrent"});
    return names;
}

const QStringList &VrnPrintQualityNames()
{
    static const QStringList names = Names({"pqHigh", "pqMedium", "pqLow", "pqDraft", "pqCustom", "pqUseCurrent"});
    return names;
}

const QStringList &VrnTrueTypeOptionNames()
{
    static const QStringList names = Names({"ttBitmap", "ttDownLoad", "ttSubDev", "ttDownLoadOutline", "ttUseCurrent"});
    return names;
}

const QStringList &VrnModalPreviewNames()
{
    static const QStringList names = Names({"mpModal", "mpNonModal", "mpDefault"});
    return names;
}

const QStringList &VrnPreviewOwnerNames()
{
    static const QStringList names = Names({"poFormOwned", "poAppOwned", "poDefault"});
    return names;
}

const QStringList &VrnFormStyleNames()
{
    static const QStringList names = Names({"pfsNormal", "pfsMDIChild", "pfsStayOnTop", "pfsDefault"});
    return names;
}

const QStringList &VrnPaperSizeNames()
{
    // Built from kPaperSizes rather than a second literal list, so names and paper codes cannot
    // drift apart.
    static const QStringList names = [] {
        QStringList list;
        for (const TPaperSizeCode &p : kPaperSizes)
            list << QLatin1String(p.Name);
        return list;
    }();
    return names;
}

const QStringList &VrnUnitsNames()
{
    static const QStringList names = Names({"unitInches", "unitMiliMeters", "unitCentiMeters"});
    return names;
}

const QStringList &VrnWindowStateNames()
{
    static const QStringList names = Names({"wsNormal", "wsMinimized", "wsMaximized"});
    return names;
}

const QStringList &VrnZoomNames()
{
    static const QStringList names =
        Names({"az200", "az150", "az100", "az75", "az50", "az25", "az10", "azWidth", "azHeight", "azPage"});
    return names;
}

// ---- device-mode codes ------------------------------------------------------------------

int32_t OrientationToDevMode(TVrnPaperOrientation Value)
{
    return CodeOf(kOrientations, Value, DMORIENT_PORTRAIT);
}

TVrnPaperOrientation DevModeToOrientation(int32_t Code)
{
    return ValueOf(kOrientations, Code, poPortrait);
}

int32_t PaperSizeToDevMode(TVrnPaperSize Value)
{
    // An ordinal past the table, as a cast from a bad stream could give, is sent as psUseCurrent's
    // code, that is Letter.
    return Value < VrnPaperSizeCount ? kPaperSizes[Value].Code : kPaperSizes[psUseCurrent].Code;
}

TVrnPaperSize DevModeToPaperSize(int32_t Code)
{
    // psUseCurrent shares Letter's code; the first match, psLetter, is the size.
    for (int i = 0; i < VrnPaperSizeCount; ++i)
        if (i != psUseCurrent && kPaperSizes[i].Code == Code) return TVrnPaperSize(i);
    // A code with no row, such as 48, which lies between psENV_INVITE's 47 and psLETTER_EXTRA's
    // 50, reads as psUseCurrent. Tracing code 1: i = 0 matches psLetter at once; psUseCurrent at
    // 27 is skipped even though it also holds 1.
    return psUseCurrent;
}

int32_t DuplexToDevMode(TVrnPaperDuplex Value)
{
    return CodeOf(kDuplex, Value, DMDUP_SIMPLEX);
}

TVrnPaperDuplex DevModeToDuplex(int32_t Code)
{
    return ValueOf(kDuplex, Code, pdSimplex);
}

int32_t QualityToDevMode(TVrnPrintQuality Value)
{
    return CodeOf(kQualities, Value, DMRES_HIGH);
}

TVrnPrintQuality DevModeToQuality(int32_t Code)
{
    // ttDownLoad and pdSimplex play the same fallback role in the neighbouring functions; here the
    // fallback is pqCustom, because a device reports resolutions the table cannot list.
    return ValueOf(kQualities, Code, pqCustom);
}

int32_t ColorToDevMode(bool Value)
{
    return Value ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
}

bool DevModeToColor(int32_t Code)
{
    return Code == DMCOLOR_COLOR;
}

int32_t TrueTypeToDevMode(TVrnTrueTypeOption Value)
{
    return CodeOf(kTrueType, Value, DMTT_DOWNLOAD);
}

TVrnTrueTypeOption DevModeToTrueType(int32_t Code)
{
    return ValueOf(kTrueType, Code, ttDownLoad);
}

int32_t StandardSourceToDevMode(TVrnPaperSource Value)
{
    // 0 for psOverride and ppsUseCurrent, because neither has a row; the page set-up then
    // substitutes its override bin number or sends nothing.
    return CodeOf(kSources, Value, 0);
}

bool DevModeToStandardSource(int32_t Code, TVrnPaperSource &Value)
{
    // Zero and negative codes are never standard bins, and Value is left untouched for the
    // caller's own fallback.
    if (Code <= 0) return false;
    // ppsUseCurrent has no row in kSources, so it serves as a "not found" marker that no real
    // match can return.
    const TVrnPaperSource source = ValueOf(kSources, Code, ppsUseCurrent);
    if (source == ppsUseCurrent) return false;
    Value = source;
    return true;
}

} // namespace ixo
