/*
 * Keeps the paper codes' portrait sizes in their listed unit, together with their names, and
 * answers lookups over them. FindPaperSize and PaperSizeTable expose the size table,
 * PaperSizeTenthsMM and PaperCodeBySize convert between codes and metric sizes, and
 * StandardPaperName and StandardBinName give display names. Sizes stay in inches or millimetres as
 * listed and are converted with rounding on each lookup, so a code's metric size comes out the
 * same wherever it is asked for.
 */
#include "framework/printers/PaperSizes.h"

#include "framework/rtl/SysUtils.h"

#include <cstdlib>
#include <iterator>

namespace ixo {

namespace {

// Readable flags for the Inches column of the table below.
constexpr bool IN = true;
constexpr bool MM = false;

// Portrait sizes of the Windows paper codes, in code order.
const TPaperSizeEntry kPapers[] = {
    {1, 8.5, 11, IN},      {2, 8.5, 11, IN},     {3, 11, 17, IN},      {4, 17, 11, IN},        {5, 8.5, 14, IN},
    {6, 5.5, 8.5, IN},     {7, 7.25, 10.5, IN},  {8, 297, 420, MM},    {9, 210, 297, MM},      {10, 210, 297, MM},
    {11, 148, 210, MM},    {12, 250, 354, MM},   {13, 182, 257, MM},   {14, 8.5, 13, IN},      {15, 215, 275, MM},
    {16, 10, 14, IN},      {17, 11, 17, IN},     {18, 8.5, 11, IN},    {19, 3.875, 8.875, IN}, {20, 4.125, 9.5, IN},
    {21, 4.5, 10.375, IN}, {22, 4.75, 11, IN},   {23, 5, 11.5, IN},    {24, 17, 22, IN},       {25, 22, 34, IN},
    {26, 34, 44, IN},      {27, 110, 220, MM},   {28, 162, 229, MM},   {29, 324, 458, MM},     {30, 229, 324, MM},
    {31, 114, 162, MM},    {32, 114, 229, MM},   {33, 250, 353, MM},   {34, 176, 250, MM},     {35, 176, 125, MM},
    {36, 110, 230, MM},    {37, 3.875, 7.5, IN}, {38, 3.625, 6.5, IN}, {39, 14.875, 11, IN},   {40, 8.5, 12, IN},
    {41, 8.5, 13, IN},     {42, 250, 353, MM},   {43, 100, 148, MM},   {44, 9, 11, IN},        {45, 10, 11, IN},
    {46, 15, 11, IN},      {47, 220, 220, MM},   {50, 9.5, 12, IN},    {51, 9.5, 15, IN},      {52, 11.69, 18, IN},
    {53, 9.27, 12.69, IN}, {54, 8.5, 11, IN},    {55, 210, 297, MM},   {56, 9.5, 12, IN},      {57, 227, 356, MM},
    {58, 305, 487, MM},    {59, 8.5, 12.69, IN}, {60, 210, 330, MM},   {61, 148, 210, MM},     {62, 182, 257, MM},
    {63, 322, 445, MM},    {64, 174, 235, MM},   {65, 201, 276, MM},   {66, 420, 594, MM},     {67, 297, 420, MM},
    {68, 322, 445, MM},    {69, 200, 148, MM},   {70, 105, 148, MM},   {75, 11, 8.5, IN},      {76, 420, 297, MM},
    {77, 297, 210, MM},    {78, 210, 148, MM},   {79, 364, 257, MM},   {80, 257, 182, MM},     {81, 148, 100, MM},
    {82, 148, 200, MM},    {83, 148, 105, MM},   {88, 128, 182, MM},   {89, 182, 128, MM},     {90, 12, 11, IN},
    {93, 146, 215, MM},    {94, 97, 151, MM},    {95, 97, 151, MM},    {96, 102, 165, MM},     {97, 102, 176, MM},
    {98, 125, 176, MM},    {99, 110, 208, MM},   {100, 110, 220, MM},  {101, 120, 230, MM},    {102, 160, 230, MM},
    {103, 120, 309, MM},   {104, 229, 324, MM},  {105, 324, 458, MM},  {109, 165, 102, MM},    {110, 176, 102, MM},
    {111, 176, 125, MM},   {112, 208, 110, MM},  {113, 220, 110, MM},  {114, 230, 120, MM},    {115, 230, 160, MM},
    {116, 309, 120, MM},   {117, 324, 229, MM},  {118, 458, 324, MM},  {256, 0, 0, IN},
};

// Names of the codes 1 to 118; an empty entry has no name.
const char *const kPaperNames[] = {
    "",
    "Letter",
    "LETTER SMALL",
    "TABLOID",
    "LEDGER",
    "Legal",
    "STATEMENT",
    "Executive",
    "A3",
    "A4",
    "A4 SMALL",
    "A5",
    "B4",
    "B5",
    "FOLIO",
    "QUARTO",
    "10 14",
    "11 17",
    "NOTE",
    "ENV 9",
    "ENV 10",
    "ENV 11",
    "ENV 12",
    "ENV 14",
    "C SHEET",
    "D SHEET",
    "E SHEET",
    "ENV_DL",
    "ENV_C5",
    "ENV_C3",
    "ENV_C4",
    "ENV_C6",
    "ENV_C65",
    "ENV_B4",
    "ENV_B5",
    "ENV_B6",
    "ENV_ITALY",
    "ENV_MONARCH",
    "ENV_PERSONAL",
    "FANFOLD_US",
    "FANFOLD_STD_GERMAN",
    "FANFOLD_LGL_GERMAN",
    "ISO_B4",
    "JAPANESE_POSTCARD",
    "9X11",
    "10X11",
    "15X11",
    "ENV_INVITE",
    "",
    "",
    "LETTER_EXTRA",
    "LEGAL_EXTRA",
    "TABLOID_EXTRA",
    "A4_EXTRA",
    "LETTER_TRANSVERSE",
    "A4_TRANSVERSE",
    "LETTER_EXTRA_TRANSVERSE",
    "A_PLUS",
    "B_PLUS",
    "LETTER_PLUS",
    "A4_PLUS",
    "A5_TRANSVERSE",
    "B5_TRANSVERSE",
    "A3_EXTRA",
    "A5_EXTRA",
    "B5_EXTRA",
    "A2",
    "A3_TRANSVERSE",
    "A3_EXTRA_TRANSVERSE",
    "DBL_JAPANESE_POSTCARD",
    "A6",
    "",
    "",
    "",
    "",
    "LETTER_ROTATED",
    "A3_ROTATED",
    "A4_ROTATED",
    "A5_ROTATED",
    "B4_JIS_ROTATED",
    "B5_JIS_ROTATED",
    "JAPANESE_POSTCARD_ROTATED",
    "DBL_JAPANESE_POSTCARD_ROTATED",
    "A6_ROTATED",
    "",
    "",
    "",
    "",
    "B6_JIS",
    "B6_JIS_ROTATED",
    "12X11",
    "",
    "",
    "P16K",
    "P32K",
    "P32KBIG",
    "PENV_1",
    "PENV_2",
    "PENV_3",
    "PENV_4",
    "PENV_5",
    "PENV_6",
    "PENV_7",
    "PENV_8",
    "PENV_9",
    "PENV_10",
    "",
    "",
    "",
    "PENV_1_ROTATED",
    "PENV_2_ROTATED",
    "PENV_3_ROTATED",
    "PENV_4_ROTATED",
    "PENV_5_ROTATED",
    "PENV_6_ROTATED",
    "PENV_7_ROTATED",
    "PENV_8_ROTATED",
    "PENV_9_ROTATED",
    "PENV_10_ROTATED",
};
// kPaperNames is indexed by the code itself, entry 0 included, so StandardPaperName reads
// kPaperNames[code] without an offset; the assertion stops an added or dropped line from shifting
// every later name.
static_assert(std::size(kPaperNames) == 119, "paper names cover the codes 0 to 118");

double ToMM(const TPaperSizeEntry &e, double v)
{
    // Inch values become millimetres at 25.4 per inch; millimetre values pass through.
    return e.Inches ? v * 25.4 : v;
}

} // namespace

const TPaperSizeEntry *FindPaperSize(int code)
{
    // Linear search over the table in code order; the first entry with the code is returned.
    for (const TPaperSizeEntry &e : kPapers)
        if (e.Code == code) return &e;
    return nullptr;
}

const TPaperSizeEntry *PaperSizeTable(int &count)
{
    count = int(std::size(kPapers));
    return kPapers;
}

bool PaperSizeTenthsMM(int code, int32_t &width, int32_t &height)
{
    // Zeroed first so a failed lookup leaves 0 x 0.
    width = height = 0;
    const TPaperSizeEntry *e = FindPaperSize(code);
    if (!e) return false;
    // Letter, 8.5 x 11 in: 8.5 * 25.4 = 215.9 mm gives 2159, and 11 * 25.4 = 279.4 mm gives 2794.
    // Code 256 is in the table with 0 x 0, so it returns true with both sizes 0.
    width = int32_t(Round(ToMM(*e, e->Width) * 10));
    height = int32_t(Round(ToMM(*e, e->Height) * 10));
    return true;
}

int PaperCodeBySize(int32_t widthHundredthsMM, int32_t heightHundredthsMM, int32_t tolerance)
{
    for (const TPaperSizeEntry &e : kPapers) {
        // Skipped because its 0 x 0 entry would match a 0 x 0 request.
        if (e.Code == 256) continue;
        // Compared in hundredths, so the default tolerance of 100 allows 1 mm either way; the
        // difference is taken in 64 bits.
        const int64_t w = Round(ToMM(e, e.Width) * 100);
        const int64_t h = Round(ToMM(e, e.Height) * 100);
        // The first entry within tolerance wins: 21590 x 27940 (8.5 x 11 in) gives code 1 although
        // 2 has the same size, and A4's 21000 x 29700 gives 9. Sizes are compared as given, so a
        // landscape 29700 x 21000 finds only entries stored landscape, such as 77.
        if (std::llabs(w - widthHundredthsMM) <= tolerance && std::llabs(h - heightHundredthsMM) <= tolerance)
            return e.Code;
    }
    return 0;
}

QString StandardPaperName(int code)
{
    // 256 has no size in the table, and its name is given here because kPaperNames stops at 118.
    if (code == 256) return QStringLiteral("Custom");
    // Empty entries such as 48 and 49 fall through to "Letter", like codes outside 1 to 118: code
    // 9 gives "A4", code 48 gives "Letter".
    if (code >= 1 && code <= 118 && kPaperNames[code][0] != '\0') return QString::fromLatin1(kPaperNames[code]);
    return QStringLiteral("Letter");
}

QString StandardBinName(int code)
{
    // Codes 12 and 13 and everything above 15 take the override form: 12 gives "Override Bin #12",
    // 256 gives "Override Bin #256".
    switch (code) {
    case 1:
        return QStringLiteral("Upper");
    case 2:
        return QStringLiteral("Lower");
    case 3:
        return QStringLiteral("Middle");
    case 4:
        return QStringLiteral("Manual");
    case 5:
        return QStringLiteral("Envelope");
    case 6:
        return QStringLiteral("Envelope Manual");
    case 7:
        return QStringLiteral("Auto");
    case 8:
        return QStringLiteral("Tractor");
    case 9:
        return QStringLiteral("Small Format");
    case 10:
        return QStringLiteral("Large Format");
    case 11:
        return QStringLiteral("Large Capacity");
    case 14:
        return QStringLiteral("Cassette");
    case 15:
        return QStringLiteral("Form Source");
    default:
        return QStringLiteral("Override Bin #") + QString::number(code);
    }
}

} // namespace ixo
