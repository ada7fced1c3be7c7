/*
 * Defines the plain records, geometry helpers and numeric constants that the device-context layer
 * passes around and stores. Coordinates that could overflow are worked out in 64 bits and clamped
 * back to 32, colours pack into a COLORREF, and the font, pen, brush and bitmap records are the
 * values that the handle objects copy in and GetObjectW copies out. The packed bitmap-info structs
 * follow a fixed byte layout that a static assertion checks.
 */
#pragma once
// Plain records and constants of the device-context layer. The numeric values
// are the ones a Windows program uses, because the document file stores them
// (alignment flags, ExtTextOut options, charset, pitch-and-family, styles) and
// the drawing code computes with them.
#include "framework/IxoCoreExport.h"

#include <QString>

#include <algorithm>
#include <cstdint>

namespace ixo {

// A coordinate computed in 64 bits, held to what 32 bits can carry: a
// position or size read from outside may be near either end of the range,
// and a sum of two of them must not wrap around.
constexpr int32_t ClampCoord(int64_t value)
{
    // Values out of range stick to the nearest end; for example, INT32_MAX + 5 becomes INT32_MAX
    // and INT32_MIN - 1 becomes INT32_MIN.
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

struct IXO_CORE_EXPORT TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    // Defaulted equality compares X and then Y.
    friend bool operator==(const TPoint &, const TPoint &) = default;
};

struct IXO_CORE_EXPORT TSize {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const TSize &, const TSize &) = default;
};

// Right and bottom are exclusive wherever a rectangle is filled or framed.
struct IXO_CORE_EXPORT TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    // The subtraction runs in 64 bits; with Left -10 and Right INT32_MAX the width clamps to
    // INT32_MAX instead of wrapping.
    int32_t Width() const { return ClampCoord(int64_t(Right) - Left); }
    int32_t Height() const { return ClampCoord(int64_t(Bottom) - Top); }
    // An inverted rectangle, with right left of left or bottom above top, counts as empty, just
    // like one of zero size.
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const TRect &, const TRect &) = default;
};

inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Takes the four edges as given, without reordering them.
    return TRect{left, top, right, bottom};
}
// The rectangle of a left-top corner and a size.
inline TRect Bounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Right is left + width, clamped; for example, Bounds(10, 20, 5, 3) is (10, 20, 15, 23).
    return TRect{left, top, ClampCoord(int64_t(left) + width), ClampCoord(int64_t(top) + height)};
}
inline TPoint Point(int32_t x, int32_t y)
{
    return TPoint{x, y};
}

// 0x00BBGGRR.
using COLORREF = uint32_t;
constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b)
{
    // Red goes in the low byte; for example, RGB(1, 2, 3) is 0x030201.
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c)
{
    // Each getter extracts one byte of the packed value; the byte above blue is ignored by all
    // three.
    return uint8_t(c & 0xFF);
}
constexpr uint8_t GetGValue(COLORREF c)
{
    return uint8_t((c >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(COLORREF c)
{
    return uint8_t((c >> 16) & 0xFF);
}
// All 32 bits are set, so it differs from every value RGB can produce, since those leave the top
// byte at zero.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Text alignment.
inline constexpr uint32_t TA_NOUPDATECP = 0;
// TA_NOUPDATECP, TA_LEFT and TA_TOP are zero, so they are the defaults when no bit is set and
// cannot be tested with a bit mask.
inline constexpr uint32_t TA_UPDATECP = 1;
inline constexpr uint32_t TA_LEFT = 0;
inline constexpr uint32_t TA_RIGHT = 2;
// TA_CENTER shares its bit 2 with TA_RIGHT, so a horizontal alignment must be compared under its
// mask and not tested by single bits.
inline constexpr uint32_t TA_CENTER = 6;
inline constexpr uint32_t TA_TOP = 0;
inline constexpr uint32_t TA_BOTTOM = 8;
// TA_BASELINE likewise contains TA_BOTTOM's bit 8.
inline constexpr uint32_t TA_BASELINE = 24;
inline constexpr uint32_t TA_RTLREADING = 256;
// The combined mask is 24 | 6 | 1 | 256 = 287, which keeps only the known alignment bits.
inline constexpr uint32_t TA_MASK = TA_BASELINE | TA_CENTER | TA_UPDATECP | TA_RTLREADING;
// All bits set, the same value as CLR_INVALID.
constexpr uint32_t GDI_ERROR = 0xFFFFFFFF;

// ExtTextOut options.
inline constexpr uint32_t ETO_OPAQUE = 2;
// These are separate bits, so the options combine with a bitwise or.
inline constexpr uint32_t ETO_CLIPPED = 4;
inline constexpr uint32_t ETO_GLYPH_INDEX = 0x10;
inline constexpr uint32_t ETO_RTLREADING = 0x80;

// Background modes.
inline constexpr int32_t TRANSPARENT = 1;
// These are enumerated values, not bit flags.
inline constexpr int32_t OPAQUE = 2;

// Mapping modes.
inline constexpr int32_t MM_TEXT = 1;
// Values 1 to 8, one per mapping mode.
inline constexpr int32_t MM_LOMETRIC = 2;
inline constexpr int32_t MM_HIMETRIC = 3;
inline constexpr int32_t MM_LOENGLISH = 4;
inline constexpr int32_t MM_HIENGLISH = 5;
inline constexpr int32_t MM_TWIPS = 6;
inline constexpr int32_t MM_ISOTROPIC = 7;
inline constexpr int32_t MM_ANISOTROPIC = 8;

// Raster operations of lines and shapes (SetROP2).
inline constexpr int32_t R2_BLACK = 1;
// Sixteen consecutive values from 1 to 16.
inline constexpr int32_t R2_NOTMERGEPEN = 2;
inline constexpr int32_t R2_MASKNOTPEN = 3;
inline constexpr int32_t R2_NOTCOPYPEN = 4;
inline constexpr int32_t R2_MASKPENNOT = 5;
inline constexpr int32_t R2_NOT = 6;
inline constexpr int32_t R2_XORPEN = 7;
inline constexpr int32_t R2_NOTMASKPEN = 8;
inline constexpr int32_t R2_MASKPEN = 9;
inline constexpr int32_t R2_NOTXORPEN = 10;
inline constexpr int32_t R2_NOP = 11;
inline constexpr int32_t R2_MERGENOTPEN = 12;
inline constexpr int32_t R2_COPYPEN = 13;
inline constexpr int32_t R2_MERGEPENNOT = 14;
inline constexpr int32_t R2_MERGEPEN = 15;
inline constexpr int32_t R2_WHITE = 16;

// Raster operations of BitBlt/StretchDIBits.
inline constexpr uint32_t SRCCOPY = 0x00CC0020;
// The 32-bit raster codes are stored and compared as whole values.
inline constexpr uint32_t SRCPAINT = 0x00EE0086;
inline constexpr uint32_t SRCAND = 0x008800C6;
inline constexpr uint32_t SRCINVERT = 0x00660046;
inline constexpr uint32_t BLACKNESS = 0x00000042;
inline constexpr uint32_t WHITENESS = 0x00FF0062;
inline constexpr uint32_t PATCOPY = 0x00F00021;
// Colour-table usage values for the DIB functions.
inline constexpr uint32_t DIB_RGB_COLORS = 0;
inline constexpr uint32_t DIB_PAL_COLORS = 1;
// Compression values for BITMAPINFOHEADER's biCompression.
inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_RLE8 = 1;
inline constexpr uint32_t BI_RLE4 = 2;
inline constexpr uint32_t BI_BITFIELDS = 3;

// Stock objects.
inline constexpr int32_t WHITE_BRUSH = 0;
// Indexes 0 to 17 with a gap at 9; GetStockObject sizes its cache by DEFAULT_GUI_FONT and refuses
// 9 and DEFAULT_PALETTE.
inline constexpr int32_t LTGRAY_BRUSH = 1;
inline constexpr int32_t GRAY_BRUSH = 2;
inline constexpr int32_t DKGRAY_BRUSH = 3;
inline constexpr int32_t BLACK_BRUSH = 4;
inline constexpr int32_t NULL_BRUSH = 5;
// An alias, so it picks the same cached null brush.
inline constexpr int32_t HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int32_t WHITE_PEN = 6;
inline constexpr int32_t BLACK_PEN = 7;
inline constexpr int32_t NULL_PEN = 8;
inline constexpr int32_t OEM_FIXED_FONT = 10;
inline constexpr int32_t ANSI_FIXED_FONT = 11;
inline constexpr int32_t ANSI_VAR_FONT = 12;
inline constexpr int32_t SYSTEM_FONT = 13;
inline constexpr int32_t DEVICE_DEFAULT_FONT = 14;
inline constexpr int32_t DEFAULT_PALETTE = 15;
inline constexpr int32_t SYSTEM_FIXED_FONT = 16;
inline constexpr int32_t DEFAULT_GUI_FONT = 17;

// Object types (GetObjectType).
inline constexpr int32_t OBJ_PEN = 1;
// There is no value 4, and GetObjectType returns only pen, brush, font, bitmap and region.
inline constexpr int32_t OBJ_BRUSH = 2;
inline constexpr int32_t OBJ_DC = 3;
inline constexpr int32_t OBJ_PAL = 5;
inline constexpr int32_t OBJ_FONT = 6;
inline constexpr int32_t OBJ_BITMAP = 7;
inline constexpr int32_t OBJ_REGION = 8;

// Device capabilities (GetDeviceCaps indexes).
inline constexpr int32_t DRIVERVERSION = 0;
// Capability indexes are spaced as shown, not consecutive.
inline constexpr int32_t TECHNOLOGY = 2;
inline constexpr int32_t HORZSIZE = 4;
inline constexpr int32_t VERTSIZE = 6;
inline constexpr int32_t HORZRES = 8;
inline constexpr int32_t VERTRES = 10;
inline constexpr int32_t BITSPIXEL = 12;
inline constexpr int32_t PLANES = 14;
inline constexpr int32_t NUMCOLORS = 24;
inline constexpr int32_t RASTERCAPS = 38;
inline constexpr int32_t LOGPIXELSX = 88;
inline constexpr int32_t LOGPIXELSY = 90;
inline constexpr int32_t SIZEPALETTE = 104;
inline constexpr int32_t PHYSICALWIDTH = 110;
inline constexpr int32_t PHYSICALHEIGHT = 111;
inline constexpr int32_t PHYSICALOFFSETX = 112;
inline constexpr int32_t PHYSICALOFFSETY = 113;
// TECHNOLOGY values.
inline constexpr int32_t DT_PLOTTER = 0;
// Values for the TECHNOLOGY index.
inline constexpr int32_t DT_RASDISPLAY = 1;
inline constexpr int32_t DT_RASPRINTER = 2;
inline constexpr int32_t DT_RASCAMERA = 3;
inline constexpr int32_t DT_METAFILE = 5;

// Pen styles (the framework's pen-style ordinals follow the same order).
inline constexpr uint32_t PS_SOLID = 0;
inline constexpr uint32_t PS_DASH = 1;
inline constexpr uint32_t PS_DOT = 2;
inline constexpr uint32_t PS_DASHDOT = 3;
inline constexpr uint32_t PS_DASHDOTDOT = 4;
inline constexpr uint32_t PS_NULL = 5;
// Styles run from 0 to 8, all within PS_STYLE_MASK.
inline constexpr uint32_t PS_INSIDEFRAME = 6;
inline constexpr uint32_t PS_USERSTYLE = 7;
inline constexpr uint32_t PS_ALTERNATE = 8;
// Extracts the style from a value that may carry bits above the low four.
inline constexpr uint32_t PS_STYLE_MASK = 0x0F;

// Brush styles and hatches.
inline constexpr uint32_t BS_SOLID = 0;
// BS_HOLLOW aliases this value.
inline constexpr uint32_t BS_NULL = 1;
inline constexpr uint32_t BS_HOLLOW = BS_NULL;
inline constexpr uint32_t BS_HATCHED = 2;
// With this style, LOGBRUSH's lbHatch holds a bitmap handle and not a hatch index.
inline constexpr uint32_t BS_PATTERN = 3;
// Hatch indexes 0 to 5, kept in lbHatch for BS_HATCHED.
inline constexpr uint32_t HS_HORIZONTAL = 0;
inline constexpr uint32_t HS_VERTICAL = 1;
inline constexpr uint32_t HS_FDIAGONAL = 2;
inline constexpr uint32_t HS_BDIAGONAL = 3;
inline constexpr uint32_t HS_CROSS = 4;
inline constexpr uint32_t HS_DIAGCROSS = 5;

// Logical-font values.
inline constexpr int32_t FW_DONTCARE = 0;
// Weights run from 0 to 900; StockFont uses FW_NORMAL and FW_BOLD.
inline constexpr int32_t FW_THIN = 100;
inline constexpr int32_t FW_NORMAL = 400;
inline constexpr int32_t FW_BOLD = 700;
inline constexpr int32_t FW_HEAVY = 900;
// One byte each, stored in lfCharSet.
inline constexpr uint8_t ANSI_CHARSET = 0;
inline constexpr uint8_t DEFAULT_CHARSET = 1;
inline constexpr uint8_t SYMBOL_CHARSET = 2;
inline constexpr uint8_t SHIFTJIS_CHARSET = 128;
inline constexpr uint8_t HANGEUL_CHARSET = 129;
inline constexpr uint8_t GB2312_CHARSET = 134;
inline constexpr uint8_t CHINESEBIG5_CHARSET = 136;
inline constexpr uint8_t GREEK_CHARSET = 161;
inline constexpr uint8_t TURKISH_CHARSET = 162;
inline constexpr uint8_t HEBREW_CHARSET = 177;
inline constexpr uint8_t ARABIC_CHARSET = 178;
inline constexpr uint8_t BALTIC_CHARSET = 186;
inline constexpr uint8_t RUSSIAN_CHARSET = 204;
inline constexpr uint8_t THAI_CHARSET = 222;
inline constexpr uint8_t EASTEUROPE_CHARSET = 238;
inline constexpr uint8_t OEM_CHARSET = 255;
// Output precision, clip precision and quality are small enumerations, each kept in its own byte
// of LOGFONTW.
inline constexpr uint8_t OUT_DEFAULT_PRECIS = 0;
inline constexpr uint8_t OUT_STRING_PRECIS = 1;
inline constexpr uint8_t OUT_CHARACTER_PRECIS = 2;
inline constexpr uint8_t OUT_STROKE_PRECIS = 3;
inline constexpr uint8_t OUT_TT_PRECIS = 4;
inline constexpr uint8_t CLIP_DEFAULT_PRECIS = 0;
inline constexpr uint8_t CLIP_CHARACTER_PRECIS = 1;
inline constexpr uint8_t CLIP_STROKE_PRECIS = 2;
inline constexpr uint8_t DEFAULT_QUALITY = 0;
inline constexpr uint8_t DRAFT_QUALITY = 1;
inline constexpr uint8_t PROOF_QUALITY = 2;
inline constexpr uint8_t NONANTIALIASED_QUALITY = 3;
inline constexpr uint8_t ANTIALIASED_QUALITY = 4;
inline constexpr uint8_t DEFAULT_PITCH = 0;
// Pitch sits in the low bits and family in the high nibble; they are combined with bitwise or, for
// example FIXED_PITCH | FF_MODERN is 0x31.
inline constexpr uint8_t FIXED_PITCH = 1;
inline constexpr uint8_t VARIABLE_PITCH = 2;
inline constexpr uint8_t FF_DONTCARE = 0x00;
inline constexpr uint8_t FF_ROMAN = 0x10;
inline constexpr uint8_t FF_SWISS = 0x20;
inline constexpr uint8_t FF_MODERN = 0x30;
inline constexpr uint8_t FF_SCRIPT = 0x40;
inline constexpr uint8_t FF_DECORATIVE = 0x50;
// The size counts the terminating NUL, so at most 31 characters fit.
constexpr int LF_FACESIZE = 32;

struct IXO_CORE_EXPORT LOGFONTW {
    // Every member defaults to zero, so a default-constructed record has an empty face name.
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    // UTF-16 units, read through FaceName and written through SetFaceName.
    char16_t lfFaceName[LF_FACESIZE] = {};

    // Face name up to the first NUL.
    QString FaceName() const;
    // Stores at most 31 characters and NUL-fills the rest.
    void SetFaceName(const QString &name);
    // Defined out of line so that face names compare up to their NUL instead of as whole arrays.
    friend IXO_CORE_EXPORT bool operator==(const LOGFONTW &, const LOGFONTW &);
};
using LOGFONT = LOGFONTW;

struct IXO_CORE_EXPORT LOGPEN {
    uint32_t lopnStyle = PS_SOLID;
    // CreatePen and the stock pens set X only.
    TPoint lopnWidth; // only X counts
    COLORREF lopnColor = 0;
    // Defaulted equality compares all of the width point, including its unused Y.
    friend bool operator==(const LOGPEN &, const LOGPEN &) = default;
};

struct IXO_CORE_EXPORT LOGBRUSH {
    uint32_t lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    // For BS_PATTERN this holds the handle value, which uintptr_t is wide enough to carry.
    uintptr_t lbHatch = 0; // hatch style, or the pattern bitmap handle for BS_PATTERN
    friend bool operator==(const LOGBRUSH &, const LOGBRUSH &) = default;
};

struct IXO_CORE_EXPORT TEXTMETRICW {
    // Zero-initialised metrics; only the shown defaults are guaranteed here.
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    int32_t tmOverhang = 0;
    int32_t tmDigitizedAspectX = 0;
    int32_t tmDigitizedAspectY = 0;
    char16_t tmFirstChar = 0;
    char16_t tmLastChar = 0;
    char16_t tmDefaultChar = 0;
    char16_t tmBreakChar = 0;
    uint8_t tmItalic = 0;
    uint8_t tmUnderlined = 0;
    uint8_t tmStruckOut = 0;
    uint8_t tmPitchAndFamily = 0;
    uint8_t tmCharSet = 0;
};
using TEXTMETRIC = TEXTMETRICW;

// GetObject of a bitmap.
struct IXO_CORE_EXPORT BITMAP {
    // GetObjectW fills width, height, bits per pixel and width in bytes, and leaves the other
    // members as set here.
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0;
    uint16_t bmPlanes = 1;
    uint16_t bmBitsPixel = 1;
    void *bmBits = nullptr;
};

#pragma pack(push, 1)
struct IXO_CORE_EXPORT BITMAPINFOHEADER {
    // 40 is this header's own size in bytes, matching the static assertion below.
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    // A negative height gives top-down rows.
    int32_t biHeight = 0; // positive: bottom-up rows
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = BI_RGB;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
struct IXO_CORE_EXPORT RGBQUAD {
    // The bytes are stored blue first, the reverse of the channel order in COLORREF.
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
};
struct IXO_CORE_EXPORT BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // The table can run past this one-element array, so the struct is used as a header over a
    // larger buffer.
    RGBQUAD bmiColors[1]; // followed by the rest of the colour table
};
#pragma pack(pop)
// Byte packing keeps the header at exactly 40 bytes with no padding, and this check fails the
// build otherwise.
static_assert(sizeof(BITMAPINFOHEADER) == 40);

} // namespace ixo
