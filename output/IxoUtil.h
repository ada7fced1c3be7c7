#pragma once
// Plain routines shared by the output layer, the report engine and the
// design-time package: the chunked pointer list, the paper-size table, small
// string routines, placeable-metafile headers, temporary files and the
// library's version text, and the GDI drawing routines that both the live
// canvas and document playback call. All of them run on the user-interface
// thread.
#include "framework/IxoCoreExport.h"
#include "framework/gdi/GdiTypes.h"
#include "framework/graphics/Color.h"

#include <QString>
#include <cstdint>

namespace ixo {

class TComponent;
class TDeviceContext;
class TGdiObject;
class TGraphic;
class TList;
class TStream;
using HDC = TDeviceContext *;
using HGDIOBJ = TGdiObject *;

// ---- TIxoList ------------------------------------------------------------------

// A pointer list that grows in chunks of 1000 items, so that a very long
// document's page table never needs one large block and adding never moves
// existing items. It never owns its items.
class IXO_CORE_EXPORT TIxoList {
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
IXO_CORE_EXPORT const uint16_t *IxoShadePattern(TIxoShadePercent Shade);

// ---- drawing -------------------------------------------------------------------

// Fills Rect with the shade's pattern (nothing for spNone); leaves the device
// context's background mode TRANSPARENT.
IXO_CORE_EXPORT void IxoShadeRect(HDC DC, const TRect &Rect, TIxoShadePercent Shade);
// A cross or a check mark in a solid pen of the colour and thickness; leaves
// the raster op R2_COPYPEN.
IXO_CORE_EXPORT void IxoDrawCheckBox(HDC DC, const TRect &Rect, TIxoCheckStyle CheckStyle, TColor Color,
                                     int32_t Thickness);
// Arc, Chord or Pie with the bounding rectangle (X1, Y1)-(X2, Y2) and the
// radial points (X3, Y3) and (X4, Y4).
IXO_CORE_EXPORT void IxoDrawShapeType(HDC DC, TIxoDrawType dt, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                                      int32_t X3, int32_t Y3, int32_t X4, int32_t Y4);
IXO_CORE_EXPORT void IxoPolyDrawType(HDC DC, TIxoPolyType pt, const TPoint *Points, int32_t Count);
// One line of a memo or text label at (X, Y): spread from X to Rect's right
// when it has inner blanks and does not end its paragraph, else drawn at its
// own width by the device context's alignment within FullRect's left and
// right. A centred line leaves the device context left-aligned.
IXO_CORE_EXPORT void IxoTextJustify(HDC DC, const TRect &Rect, int32_t X, int32_t Y, const QString &Text,
                                    bool EndParagraph, const TRect &FullRect);
// Draws Text character by character from (X, Y) (leftwards with TA_RIGHT),
// widening its inner blanks so that the line takes Width.
IXO_CORE_EXPORT void IxoSetTextJustify(HDC DC, int32_t X, int32_t Y, const QString &Text, int32_t Width);
// The graphic with its top-left corner at (X, Y), at its own size (a metafile
// at its absolute size), through a temporary canvas; the device context's
// state is restored afterwards, also when drawing raises.
IXO_CORE_EXPORT void IxoDrawBitMap(HDC DC, int32_t X, int32_t Y, TGraphic *Graphic);
// The same, stretched into Rect.
IXO_CORE_EXPORT void IxoStretchDrawBitMap(HDC DC, const TRect &Rect, TGraphic *Graphic);
// Does nothing.
IXO_CORE_EXPORT void IxoDrawMetaFile(HDC DC, const TRect &Rect, TGraphic *Metafile);

// ---- device measurements and mapping ------------------------------------------------

IXO_CORE_EXPORT TPoint IxoGetResolution(HDC DC);     // (LOGPIXELSX, LOGPIXELSY)
IXO_CORE_EXPORT TPoint IxoGetPhysicalSize(HDC DC);   // (PHYSICALWIDTH, PHYSICALHEIGHT)
IXO_CORE_EXPORT TPoint IxoGetPhysicalOffset(HDC DC); // (PHYSICALOFFSETX, PHYSICALOFFSETY)
IXO_CORE_EXPORT TPoint IxoGetPrintableSize(HDC DC);  // (HORZRES, VERTRES)
// Physical offset as top-left corner, printable size as width and height.
IXO_CORE_EXPORT TRect IxoGetPrintableArea(HDC DC);
// True for a raster display (bit 0 of TECHNOLOGY; raster cameras and
// metafiles count too).
IXO_CORE_EXPORT bool IxoIsScreen(HDC DC);
IXO_CORE_EXPORT int32_t IxoGetObject(HGDIOBJ Handle, int32_t Count, void *Buffer);

// MM_ANISOTROPIC; unless From equals To and both scales are 100, window
// extent From and viewport extent To x Scale / 100 (halves to even).
IXO_CORE_EXPORT void IxoScale(HDC DC, int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY, int32_t ScaleX,
                              int32_t ScaleY);
// The viewport origin at (X, Y) given at the resolution FromPPI.
IXO_CORE_EXPORT void IxoSetOrigin(HDC DC, int32_t FromPPIX, int32_t FromPPIY, int32_t X, int32_t Y);
// An inclusive rectangle at resolution FromPPI, scaled in percent, in device pixels.
IXO_CORE_EXPORT TRect IxoScaleRect(HDC DC, int32_t FromPPIX, int32_t FromPPIY, const TRect &R, int32_t ScaleX,
                                   int32_t ScaleY);

// ---- placeable metafiles ---------------------------------------------------------

// The 22-byte little-endian header in front of a placeable metafile.
#pragma pack(push, 1)
struct IXO_CORE_EXPORT TIxoPlaceMetaHeader {
    int32_t Key = 0;
    int16_t Hmf = 0;
    struct {
        int16_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    } BBox;
    uint16_t Inch = 0; // metafile units per inch
    int32_t Reserved = 0;
    uint16_t CheckSum = 0; // exclusive-or of the ten words before it
};
#pragma pack(pop)
static_assert(sizeof(TIxoPlaceMetaHeader) == 22);

constexpr int32_t IxoPlaceHeadKey = int32_t(0x9AC6CDD7u);

// Moves the stream to 0 and reads 22 bytes; true when all 22 were there and
// the first four hold IxoPlaceHeadKey. The stream is left after the bytes read.
IXO_CORE_EXPORT bool IxoIsPlaceableMetaFile(TStream &Stream);
// Sets Key, Hmf, Reserved and CheckSum; keeps BBox and Inch.
IXO_CORE_EXPORT void IxoFillPlaceHead(TIxoPlaceMetaHeader &Header);

// ---- paper sizes -------------------------------------------------------------------

inline double IxoInchToMM(double Value)
{
    return Value * 25.4;
}
inline double IxoMMtoInch(double Value)
{
    return Value / 25.4;
}

// The sheet size of a Windows paper code (DMPAPER_*). Units 0 gives inches,
// 1 millimetres, any other value each entry in the unit the table holds it
// in; Orientation 2 (landscape) swaps width and height. A code without an
// entry gives 0 x 0 and false; code 256 (custom) gives 0 x 0 and true.
IXO_CORE_EXPORT bool IxoPaperSizeUnit(int32_t Orientation, int32_t PaperSize, double &Width, double &Height,
                                      uint16_t Units);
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
IXO_CORE_EXPORT int32_t IxoGetForm(const QString &Name);

// ---- strings -----------------------------------------------------------------------

// Makes S's text unique to it and returns its first character; the text is
// zero-terminated (also for an empty S).
IXO_CORE_EXPORT QChar *IxoStrToPChar(QString &S);
// True when the first Len bytes are equal; true for Len <= 0.
IXO_CORE_EXPORT bool IxoIsPCharEqual(const void *A, const void *B, int32_t Len);
// True when every character is a blank (also for an empty text).
IXO_CORE_EXPORT bool IxoEmpty(const QString &S);
// S without its trailing blanks.
IXO_CORE_EXPORT QString IxoRightTrim(const QString &S);
// Decimal text of any 32-bit value, independent of locale settings.
IXO_CORE_EXPORT QString IxoIntToStr(int32_t Value);

// ---- other ---------------------------------------------------------------------------

// Creates a new, empty file in the system's temporary folder whose name starts
// with Prefix (O_EXCL, mode 0600) and returns its full name. With Handle the
// open read/write descriptor is handed to the caller, who closes it; without,
// it is closed. Raises EFCreateError when no file can be made.
IXO_CORE_EXPORT QString IxoGetTempFile(const QString &Prefix, int *Handle = nullptr);

// The library's version text.
IXO_CORE_EXPORT QString IxoVersion();

// True when the component comes from an inherited form (csAncestor); false for nil.
IXO_CORE_EXPORT bool IxoIsAncestor(const TComponent *Component);

// Asks through the UI service whether a report being generated is to be
// discarded (IDYES), kept as far as it got (IDNO) or continued (IDCANCEL,
// also when the box is closed).
IXO_CORE_EXPORT int32_t IxoAskAbort();

} // namespace ixo
