#pragma once
// Plain routines shared by the output layer, the report engine and the
// design-time package: the chunked pointer list, the paper-size table, small
// string routines, placeable-metafile headers, temporary files and the
// library's version text. All of them run on the user-interface thread.
#include <QString>
#include <cstdint>

namespace ixo {

class TList;
class TStream;

// ---- TIxoList ------------------------------------------------------------------

// A pointer list that grows in chunks of 1000 items, so that a very long
// document's page table never needs one large block and adding never moves
// existing items. It never owns its items.
class TIxoList {
public:
    TIxoList();
    ~TIxoList();
    TIxoList(const TIxoList &) = delete;
    TIxoList &operator=(const TIxoList &) = delete;

    // Returns the new item's index.
    int32_t Add(void *Item);
    // Raises EListError for an index outside 0 .. Count - 1.
    void *Items(int32_t Spot) const;
    // Frees the chunks, not the items they held.
    void Clear();
    int32_t Count() const { return FCount; }

    static constexpr int32_t ChunkSize = 1000;

private:
    int32_t FCount = 0;
    TList *FLists; // owned; its items are the owned chunks (TList *)
};

// ---- enumerations of the drawing routines --------------------------------------

enum TIxoShadePercent : uint8_t { spNone, spVeryDark, spDark, spMedDark, spMedium, spMedLight, spLight };
enum TIxoCheckStyle : uint8_t { acsCross, acsCheck };
enum TIxoDrawType : uint8_t { dtArc, dtChord, dtPie };
enum TIxoPolyType : uint8_t { ptPolygon, ptPolyLine };

// The eight rows (top first) of a shade's 8 x 8 monochrome pattern, each row
// a 16-bit word holding the row byte, as a monochrome bitmap stores it; a set
// bit is background, a clear bit foreground. A value outside the enumeration
// (it may come from a document file) gives the spMedium pattern; spNone has
// no pattern and gives nullptr.
const uint16_t *IxoShadePattern(TIxoShadePercent Shade);

// ---- placeable metafiles ---------------------------------------------------------

// The 22-byte little-endian header in front of a placeable metafile.
#pragma pack(push, 1)
struct TIxoPlaceMetaHeader {
    int32_t Key = 0;
    int16_t Hmf = 0;
    struct {
        int16_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    } BBox;
    uint16_t Inch = 0;     // metafile units per inch
    int32_t Reserved = 0;
    uint16_t CheckSum = 0; // exclusive-or of the ten words before it
};
#pragma pack(pop)
static_assert(sizeof(TIxoPlaceMetaHeader) == 22);

constexpr int32_t IxoPlaceHeadKey = int32_t(0x9AC6CDD7u);

// Moves the stream to 0 and reads 22 bytes; true when all 22 were there and
// the first four hold IxoPlaceHeadKey. The stream is left after the bytes read.
bool IxoIsPlaceableMetaFile(TStream &Stream);
// Sets Key, Hmf, Reserved and CheckSum; keeps BBox and Inch.
void IxoFillPlaceHead(TIxoPlaceMetaHeader &Header);

// ---- paper sizes -------------------------------------------------------------------

inline double IxoInchToMM(double Value) { return Value * 25.4; }
inline double IxoMMtoInch(double Value) { return Value / 25.4; }

// The sheet size of a Windows paper code (DMPAPER_*). Units 0 gives inches,
// 1 millimetres, any other value each entry in the unit the table holds it
// in; Orientation 2 (landscape) swaps width and height. A code without an
// entry gives 0 x 0 and false; code 256 (custom) gives 0 x 0 and true.
bool IxoPaperSizeUnit(int32_t Orientation, int32_t PaperSize, double &Width, double &Height, uint16_t Units);
inline bool IxoPaperSizeInch(int32_t Orientation, int32_t PaperSize, double &Width, double &Height)
{
    return IxoPaperSizeUnit(Orientation, PaperSize, Width, Height, 0);
}
inline bool IxoPaperSizeMM(int32_t Orientation, int32_t PaperSize, double &Width, double &Height)
{
    return IxoPaperSizeUnit(Orientation, PaperSize, Width, Height, 1);
}

// The position (0 to 25) of the upper-cased name in the standard form-name
// list ("LETTER", "LETTERSMALL", ... "ESHEET"), or -1.
int32_t IxoGetForm(const QString &Name);

// ---- strings -----------------------------------------------------------------------

// Makes S's text unique to it and returns its first character; the text is
// zero-terminated (also for an empty S).
QChar *IxoStrToPChar(QString &S);
// True when the first Len bytes are equal; true for Len <= 0.
bool IxoIsPCharEqual(const void *A, const void *B, int32_t Len);
// True when every character is a blank (also for an empty text).
bool IxoEmpty(const QString &S);
// S without its trailing blanks.
QString IxoRightTrim(const QString &S);
// Decimal text of any 32-bit value, independent of locale settings.
QString IxoIntToStr(int32_t Value);

// ---- other ---------------------------------------------------------------------------

// Creates a new, empty file in the system's temporary folder whose name starts
// with Prefix (O_EXCL, mode 0600) and returns its full name. With Handle the
// open read/write descriptor is handed to the caller, who closes it; without,
// it is closed. Raises EFCreateError when no file can be made.
QString IxoGetTempFile(const QString &Prefix, int *Handle = nullptr);

// The library's version text.
QString IxoVersion();

} // namespace ixo
