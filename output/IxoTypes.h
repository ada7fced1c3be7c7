#pragma once
// The packed records of the document file (".ixo") and the field layout of
// every record code of its page data. The records are little-endian and
// packed: what is in memory is what is on disk.
//
// The layout table (IxoRecordLayout) and the record reader (IxoReadRecord)
// are the one description of the page data that the loader's checks, the
// conversion of older files, the dump and playback share.
#include "framework/IxoCoreExport.h"
#include "framework/gdi/GdiTypes.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace ixo {

class TStream;

// ---- packed records -------------------------------------------------------------

inline constexpr int32_t IxoFileKey = 101071;
inline constexpr float IxoFileVersion = 5.0f;
inline constexpr int IxoDescriptionLength = 100; // characters kept of a description

#pragma pack(push, 1)

// Version 5 header, 217 bytes.
struct IXO_CORE_EXPORT TIxoFileHeader {
    char Name[3] = {'I', 'X', 'O'};
    int32_t Key = IxoFileKey;
    float Version = IxoFileVersion;
    int32_t HeaderLen = 0;          // offset of the page data; readers ignore it
    char16_t Description[101] = {}; // at most 100 characters, NUL-terminated and NUL-filled
};

// Header of versions below 5, 116 bytes: the description in the ANSI code page.
struct IXO_CORE_EXPORT TIxoAnsiFileHeader {
    char Name[3] = {};
    int32_t Key = 0;
    float Version = 0;
    int32_t HeaderLen = 0;
    char Description[101] = {};
};

struct IXO_CORE_EXPORT TIxoFileInfo {
    int32_t Pages = 0;
    uint16_t Objects = 0; // low 16 bits of the object-table count
    uint16_t PixelsPerInchX = 0;
    uint16_t PixelsPerInchY = 0;
};

// TIxoFilePrinterInfo, the 37-byte printer information of record 100 and of
// the file-level settings of versions below 4, is declared with the printer
// set-up (output/IxoSetup.h), which converts it.
inline constexpr int IxoFilePrinterInfoSize = 37;

// Object-table font. Name: at most 31 characters, NUL-terminated; what
// follows the NUL carries no meaning.
struct IXO_CORE_EXPORT TIxoLogFont {
    int32_t Color = 0; // framework colour value, possibly a system-colour code
    uint16_t Size = 0; // points
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t StrikeOut = 0;
    uint16_t Escapement = 0; // tenths of a degree
    uint16_t Weight = 0;     // 400 normal, 700 bold
    uint8_t CharSet = 0;
    uint8_t OutPrecision = 0;
    uint8_t ClipPrecision = 0;
    uint8_t Quality = 0;
    uint8_t PitchAndFamily = 0;
    char16_t Name[32] = {};

    QString FaceName() const;              // up to the first NUL
    void SetFaceName(const QString &name); // at most 31 characters, NUL-filled
};

// Object-table font of versions below 5: the name in the ANSI code page.
struct IXO_CORE_EXPORT TIxoAnsiLogFont {
    int32_t Color = 0;
    uint16_t Size = 0;
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t StrikeOut = 0;
    uint16_t Escapement = 0;
    uint16_t Weight = 0;
    uint8_t CharSet = 0;
    uint8_t OutPrecision = 0;
    uint8_t ClipPrecision = 0;
    uint8_t Quality = 0;
    uint8_t PitchAndFamily = 0;
    char Name[32] = {};
};

struct IXO_CORE_EXPORT TIxoLogPen {
    int32_t Color = 0;
    uint8_t Style = 0;  // framework pen-style ordinal
    uint16_t Width = 0; // document pixels
    uint8_t Mode = 0;   // framework pen-mode ordinal
};

struct IXO_CORE_EXPORT TIxoLogBrush {
    int32_t Color = 0;
    uint8_t Style = 0; // framework brush-style ordinal
};

#pragma pack(pop)

static_assert(sizeof(TIxoFileHeader) == 217);
static_assert(sizeof(TIxoAnsiFileHeader) == 116);
static_assert(sizeof(TIxoFileInfo) == 10);
static_assert(sizeof(TIxoLogFont) == 82);
static_assert(sizeof(TIxoAnsiLogFont) == 50);
static_assert(sizeof(TIxoLogPen) == 8);
static_assert(sizeof(TIxoLogBrush) == 5);

// The part of a font record before its name; two fonts are the same entry when
// these bytes are equal and the names are equal.
inline constexpr int IxoLogFontFixedSize = 18;

// Code units of a font record's name before its NUL (at most 32).
IXO_CORE_EXPORT int IxoFaceNameLength(const TIxoLogFont &lf);
// The names of two font records equal up to their NULs (case-sensitive).
IXO_CORE_EXPORT bool IxoSameFaceName(const TIxoLogFont &a, const TIxoLogFont &b);

// Description of a header as text (up to its first NUL).
IXO_CORE_EXPORT QString IxoHeaderDescription(const TIxoFileHeader &header);
// Stores the first 100 characters of text, NUL-filled.
IXO_CORE_EXPORT void IxoSetHeaderDescription(TIxoFileHeader &header, const QString &text);

// ---- object table -----------------------------------------------------------------

// Tags of the object table in the file.
inline constexpr int16_t IxoTagFont = 1;
inline constexpr int16_t IxoTagPen = 2;
inline constexpr int16_t IxoTagBrush = 3;

// ---- page data -------------------------------------------------------------------

// Record codes. Codes the table does not list (22 and 36 included) are free
// for custom records.
enum TIxoRecordCode : int16_t {
    ircSelectObject = 4,
    ircPageStart = 5,
    ircPageEnd = 6,
    ircSetTextAlign = 20,
    ircTextout = 21,
    ircMoveTo = 23,
    ircLineTo = 24,
    ircPTextout = 25,
    ircExtTextout = 26,
    ircTextRect = 27,
    ircFillRect = 28,
    ircRectangle = 29,
    ircRoundRect = 30,
    ircEllipse = 31,
    ircDraw = 32,
    ircStretchDraw = 33,
    ircShadeRect = 34,
    ircSetBkColor = 35,
    ircTextJustify = 37,
    ircDrawBitmap = 38,
    ircStretchDrawBitmap = 39,
    ircRtfDraw = 40,
    ircDrawCheckBox = 41,
    ircDrawShapeType = 42,
    ircPolyDrawType = 43,
    ircPrint3of9Barcode = 44,
    ircPrint2of5Barcode = 45,
    ircPrinterInfo = 100,
    ircPrinterSetup = 101,
};

// Kind word of records 32 and 33: how the graphic saved itself.
enum TIxoGraphicKind : uint16_t { gkIcon = 0, gkBitmap = 1, gkMetafile = 2, gkOther = 3 };

// The length word of record 40 counts this many bytes besides the rich text
// (the fields after it take 21); readers skip it.
inline constexpr int32_t IxoRtfLengthExtra = 25;

enum class TIxoFieldKind : uint8_t {
    SmallInt,     // signed 16-bit
    Word,         // unsigned 16-bit
    LongInt,      // signed 32-bit
    Boolean,      // one byte
    Rect,         // four signed 16-bit values: Left, Top, Right, Bottom
    String,       // count and text; the form follows the version
    Stream,       // signed 32-bit count and that many bytes
    CountedText,  // signed 32-bit n and n UTF-16 characters (records 25, 26)
    Points,       // signed 16-bit n and n pairs of signed 32-bit x, y
    PrinterInfo,  // TIxoFilePrinterInfo, 37 bytes (IxoFilePrinterInfoSize)
    PrinterSetup, // signed 32-bit L and L bytes of entries (nothing more when L <= 0)
};

struct IXO_CORE_EXPORT TIxoFieldDesc {
    TIxoFieldKind Kind;
    const char *Name;
};

struct IXO_CORE_EXPORT TIxoRecordLayout {
    int16_t Code;
    const char *Name; // the recorder operation that writes it
    std::span<const TIxoFieldDesc> Fields;
};

// The layout of a code in a file of the given version, nullptr for a code the
// format does not define (a custom record).
IXO_CORE_EXPORT const TIxoRecordLayout *IxoRecordLayout(int16_t code, float version);

// String forms: version 5 and above a 32-bit count of UTF-16 bytes, version 4
// a 32-bit count of ANSI bytes, below 4 a 16-bit count of ANSI bytes.
inline bool IxoUnicodeStrings(float version)
{
    return version >= 5.0f;
}
inline bool IxoLongStringCount(float version)
{
    return version >= 4.0f;
}

struct IXO_CORE_EXPORT TIxoFieldValue {
    TIxoFieldKind Kind{};
    int32_t V[4] = {};   // the value, a rectangle, or the count of a string, stream or point list
    int64_t DataPos = 0; // where the bytes of a string, stream, point list or record follow
    int64_t DataLen = 0; // how many
};

// One record as read by IxoReadRecord: its code and fields; the bytes of
// strings, streams and point lists are not read, only located.
struct IXO_CORE_EXPORT TIxoRecord {
    static constexpr int MaxFields = 12;
    int16_t Code = 0;
    int64_t Pos = 0; // of the code
    int64_t End = 0; // just after the last field
    const TIxoRecordLayout *Layout = nullptr;
    int FieldCount = 0;
    TIxoFieldValue Fields[MaxFields];
};

enum class TIxoReadResult {
    Ok,      // a record of the format was read; the stream is after it
    Custom,  // a code without a layout: its fields are unknown, the stream is after the code
    Damaged, // the record does not fit before End or holds a negative count
};

// Reads the record at the stream's position, never looking at a byte at or
// past End; allocates nothing.
IXO_CORE_EXPORT TIxoReadResult IxoReadRecord(TStream &stream, int64_t end, float version, TIxoRecord &record);

// Text of a string field as stored (ANSI or UTF-16 per version).
IXO_CORE_EXPORT QString IxoReadStringField(TStream &stream, const TIxoFieldValue &field, float version);

// ---- ANSI text -----------------------------------------------------------------------

// Text of files older than version 5 is in an 8-bit ANSI code page. The
// default is Windows-1252; an application whose old documents were written in
// another code page installs its own decoder here.
IXO_CORE_EXPORT extern std::function<QString(QByteArrayView)> IxoAnsiDecoder;
IXO_CORE_EXPORT QString IxoAnsiToUnicode(QByteArrayView bytes);
// Windows-1252 to UTF-16 (the five unassigned bytes map to the same code point).
IXO_CORE_EXPORT QString IxoWindows1252ToUnicode(QByteArrayView bytes);

// ---- rows of the design-time Data Control Center ------------------------------------
// Plain rows that the Data Control Center fills for its lists and hands to
// the variable report; they hold copies, never links to the variables.

// A total variable.
struct IXO_CORE_EXPORT TTotalItem {
    QString TotalName;
    QString TotalLevelName; // or "Fill in UpdateLevel."
    QString TotalVarName;   // the variable it totals, or "Fill in Variable."
    bool Used = false;
    bool LevelMatch = true;
};

// A data-source guide.
struct IXO_CORE_EXPORT TDsgItem {
    bool CreateVariables = false; // the guide's, when the row was made
    QString DataSourceName;       // the data source's full name
    QString UpdateLevelName;
    TRect CheckRect; // where the row's check box was last drawn, in grid coordinates
};

// An expression variable.
struct IXO_CORE_EXPORT TExprItem {
    QString ExprName;
    QString ExprLevelName; // or "Fill in UpdateLevel."
    QString ExprEventName; // the OnGetData handler, or "Fill in OnGetData event."
    QString ExprTypeName;  // the word of its data type
    bool Used = false;
};

// A database variable that is not kept by a guide.
struct IXO_CORE_EXPORT TDBItem {
    QString DBName;
    QString DataSourceName; // or "Fill in DataSource."
    QString DataField;      // or "Fill in Field."
    QString LevelName;      // or "Fill in UpdateLevel."
    bool Used = false;
    bool LevelMatch = true;
};

} // namespace ixo
