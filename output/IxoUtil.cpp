/*
 * Helpers for the page output layer: a list of pointers kept in fixed-size chunks, shading
 * brushes, check boxes, arcs, polygons and justified text drawn with GDI, device measurements and
 * mapping-mode scaling, placeable-metafile headers, paper sizes and small string helpers.
 * Justified text goes through IxoTextJustify, which works out the span from the alignment and the
 * paragraph end, then IxoSetTextJustify, which draws character by character and widens the blanks.
 * Graphics are drawn through a temporary canvas, and the device context's saved state is restored
 * after the draw. TIxoList keeps FCount in step with its chunk lists.
 */
#include "output/IxoUtil.h"

#include "framework/classes/Component.h"
#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/pictures/Graphic.h"
#include "framework/messages/Application.h"
#include "framework/printers/PaperSizes.h"
#include "framework/rtl/Lists.h"
#include "framework/rtl/StrTable.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "framework/ui/UIService.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace ixo {

// ---- TIxoList ------------------------------------------------------------------

TIxoList::TIxoList() : FLists(new TList) {}

TIxoList::~TIxoList()
{
    // Clear deletes only the chunk lists; the items the chunks point to are not freed here.
    Clear();
    delete FLists;
}

int32_t TIxoList::Add(void *Item)
{
    ++FCount;
    // FCount is raised first, so the check compares the chunk capacity with the new count. With no
    // chunks, the first Add gives 0 < 1 and adds a chunk. Item ChunkSize + 1 finds ChunkSize <
    // ChunkSize + 1 and starts a second chunk. The product is 64-bit so that it cannot overflow.
    if (int64_t(FLists->Count()) * ChunkSize < FCount) FLists->Add(new TList);
    // New items always go into the last chunk, which has room because of the check above.
    static_cast<TList *>(FLists->Last())->Add(Item);
    return FCount - 1;
}

// Spot maps to chunk Spot / ChunkSize and slot Spot % ChunkSize. For example, Spot = ChunkSize + 2
// is slot 2 of chunk 1.
void *TIxoList::Items(int32_t Spot) const
{
    // The chunk lists' own index checks are the only ones: a bad index raises
    // their EListError.
    return static_cast<TList *>(FLists->Get(Spot / ChunkSize))->Get(Spot % ChunkSize);
}

void TIxoList::Clear()
{
    for (int i = 0; i < FLists->Count(); ++i)
        delete static_cast<TList *>(FLists->Get(i));
    FLists->Clear();
    // After Clear, the next Add starts a fresh first chunk and returns index 0.
    FCount = 0;
}

// ---- shading patterns ----------------------------------------------------------

namespace {
// Row bytes, top row first; a set bit is background.
constexpr uint16_t ShadePatterns[6][8] = {
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}, // spVeryDark
    {0x55, 0xBB, 0x66, 0xDD, 0x55, 0xBB, 0x66, 0xDD}, // spDark
    {0xBB, 0xEE, 0x77, 0xDD, 0xBB, 0xEE, 0x77, 0xDD}, // spMedDark
    {0xFB, 0xF7, 0xBE, 0xDF, 0xFB, 0x7D, 0xEF, 0xBF}, // spMedium
    {0xFF, 0xFF, 0xBB, 0xFF, 0xFF, 0xFF, 0xDD, 0xFF}, // spMedLight
    {0xFF, 0xBF, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF}, // spLight
};
} // namespace

const uint16_t *IxoShadePattern(TIxoShadePercent Shade)
{
    // The unsigned cast turns a negative value into a large one, so it falls into the medium case
    // below.
    unsigned s = unsigned(Shade);
    if (s == spNone) return nullptr;
    // Shades come from document files: anything unknown draws as medium.
    if (s > spLight) s = spMedium;
    // The table has no row for spNone, so shade s uses row s - 1.
    return ShadePatterns[s - 1];
}

// ---- drawing -------------------------------------------------------------------

void IxoShadeRect(HDC DC, const TRect &Rect, TIxoShadePercent Shade)
{
    const uint16_t *bits = IxoShadePattern(Shade);
    if (!bits) return;
    // The rows are 16-bit words because a monochrome bitmap's rows are word-aligned; only the low
    // byte of each row is used by the 8-pixel width.
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(bitmap);
    // The background mode is left TRANSPARENT on the device context after the fill.
    SetBkMode(DC, TRANSPARENT);
    FillRect(DC, Rect, brush);
    // The brush is made from the bitmap, so it is deleted first.
    DeleteObject(brush);
    DeleteObject(bitmap);
}

void IxoDrawCheckBox(HDC DC, const TRect &Rect, TIxoCheckStyle CheckStyle, TColor Color, int32_t Thickness)
{
    // Inclusive width and height; 64-bit so that no rectangle overflows.
    const int64_t l = Rect.Left, t = Rect.Top;
    const int64_t w = int64_t(Rect.Right) - Rect.Left + 1, h = int64_t(Rect.Bottom) - Rect.Top + 1;
    // The margins are 10% of the width or height and the stroke offset is 20% of the width, each
    // at least 2. For a 50 by 50 box: mx = my = 5 and m2 = 10. For a 15 by 15 box: mx = my = m2 =
    // 2.
    const int64_t mx = std::max<int64_t>(w * 10 / 100, 2);
    const int64_t my = std::max<int64_t>(h * 10 / 100, 2);
    const int64_t m2 = std::max<int64_t>(w * 20 / 100, 2);
    // The coordinates are narrowed back to 32 bits for GDI.
    auto moveTo = [DC](int64_t x, int64_t y) { MoveToEx(DC, int32_t(x), int32_t(y), nullptr); };
    auto lineTo = [DC](int64_t x, int64_t y) { LineTo(DC, int32_t(x), int32_t(y)); };

    HPEN pen = CreatePen(PS_SOLID, Thickness, ColorToColorRef(Color));
    HGDIOBJ old = SelectObject(DC, pen);
    // The raster operation is forced to copy and is not restored.
    SetROP2(DC, R2_COPYPEN);
    switch (CheckStyle) {
    case acsCross:
        // The two diagonals, each inset by the margins.
        moveTo(l + mx, t + my);
        lineTo(l + w - mx, t + h - my);
        moveTo(l + w - mx, t + my);
        lineTo(l + mx, t + h - my);
        break;
    case acsCheck:
        // The tick for a 50 by 50 box at the origin runs from (40, 5) down to (25, 45), then up to
        // (15, 25).
        moveTo(l + w - m2, t + my);
        lineTo(l + mx + 2 * m2, t + h - my);
        lineTo(l + mx + m2, t + h / 2);
        break;
    default:
        break;
    }
    SelectObject(DC, old);
    DeleteObject(pen);
}

void IxoDrawShapeType(HDC DC, TIxoDrawType dt, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                      int32_t X4, int32_t Y4)
{
    // Only arc, chord and pie draw; any other kind does nothing.
    switch (dt) {
    case dtArc:
        Arc(DC, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
        break;
    case dtChord:
        Chord(DC, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
        break;
    case dtPie:
        Pie(DC, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
        break;
    default:
        break;
    }
}

void IxoPolyDrawType(HDC DC, TIxoPolyType pt, const TPoint *Points, int32_t Count)
{
    // Only a polygon or a polyline draws; any other kind does nothing.
    switch (pt) {
    case ptPolygon:
        Polygon(DC, Points, Count);
        break;
    case ptPolyLine:
        Polyline(DC, Points, Count);
        break;
    default:
        break;
    }
}

namespace {

// Blanks inside the text: all blanks minus the leading and the trailing ones
// (negative for a text of blanks only).
int32_t BlankCount(const QString &text)
{
    const QChar blank = QLatin1Char(' ');
    int32_t all = int32_t(text.count(blank));
    int32_t lead = 0, trail = 0;
    while (lead < text.size() && text.at(lead) == blank)
        ++lead;
    while (trail < text.size() && text.at(text.size() - 1 - trail) == blank)
        ++trail;
    // For example, "  a b  c " has 6 blanks, 2 leading and 1 trailing, which gives 3.
    return all - lead - trail;
}

int32_t RunWidth(HDC dc, const QString &text, qsizetype from, qsizetype count)
{
    // A zero or negative count gives 0 without asking GDI.
    if (count <= 0) return 0;
    TSize size;
    GetTextExtentPoint32W(dc, reinterpret_cast<const char16_t *>(text.utf16()) + from, int32_t(count), size);
    return size.cx;
}

// Length in code units of the character starting at i (a surrogate pair is
// one character and is never split across two outputs).
qsizetype CharLenAt(const QString &text, qsizetype i)
{
    return i + 1 < text.size() && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

qsizetype CharStartBefore(const QString &text, qsizetype end)
{
    return end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate() ? end - 2 : end - 1;
}

} // namespace

void IxoTextJustify(HDC DC, const TRect &Rect, int32_t X, int32_t Y, const QString &Text, bool EndParagraph,
                    const TRect &FullRect)
{
    const QString t = IxoRightTrim(Text);
    const int32_t w = RunWidth(DC, t, 0, t.size());
    int32_t left, right;
    // A line with inner blanks that does not end a paragraph is stretched from X to Rect.Right. A
    // last line, or a line without gaps, keeps its natural width, placed by the alignment and
    // clipped to FullRect.
    if (BlankCount(t) > 0 && !EndParagraph) {
        left = X;
        right = Rect.Right;
    } else {
        const uint32_t align = GetTextAlign(DC);
        // TA_CENTER includes the TA_RIGHT bit, so this mask yields left, right or centre.
        switch (align & TA_CENTER) {
        case TA_RIGHT:
            right = X;
            left = std::max(X - w, FullRect.Left);
            break;
        case TA_CENTER:
            // For w = 101 and X = 500: right = 551 and left = 450. X moves to 450 and the centre
            // bits are cleared, so the line is drawn left-aligned from there.
            right = std::min(X + w / 2 + w % 2, FullRect.Right);
            left = std::max(X - w / 2, FullRect.Left);
            X = left;
            SetTextAlign(DC, align & ~TA_CENTER);
            break;
        default:
            left = X;
            right = std::min(X + w, FullRect.Right);
            break;
        }
    }
    // The width is inclusive of both ends.
    IxoSetTextJustify(DC, X, Y, t, right - left + 1);
}

void IxoSetTextJustify(HDC DC, int32_t X, int32_t Y, const QString &Text, int32_t Width)
{
    const int32_t n = BlankCount(Text);
    int32_t done = 0;
    const uint32_t align = GetTextAlign(DC);
    // With TA_UPDATECP, each TextOutW draws at the current position and moves it. cur tracks the
    // same position, and MoveToEx puts it back in step after each widened gap.
    if (!(align & TA_UPDATECP)) SetTextAlign(DC, align | TA_UPDATECP);
    MoveToEx(DC, X, Y, nullptr);
    int32_t cur = X;
    const auto *text = reinterpret_cast<const char16_t *>(Text.utf16());
    // The gap after a blank spreads the free space over the gaps still to come;
    // the rounding remainder goes to the later gaps.
    auto gap = [&](int32_t rest) {
        // used is the span drawn so far, including both ends. For Width 200, 30 pixels drawn, 60
        // still to come and 2 gaps left, the gap is (200 - 31 - 60) / 2 = 54.
        const int32_t used = (cur < X ? X - cur : cur - X) + 1;
        // The done < n checks keep the divisor positive. When n <= 0, no gap is added.
        return (Width - used - rest) / (n - done);
    };
    if (align & TA_RIGHT) {
        // Right-aligned text is walked from its last character backwards, and the text still to
        // come is the part before i.
        for (qsizetype end = Text.size(); end > 0;) {
            const qsizetype i = CharStartBefore(Text, end);
            const int32_t len = int32_t(end - i);
            // Drawn at the current position, its right end; the position moves left.
            TextOutW(DC, cur, Y, text + i, len);
            cur -= RunWidth(DC, Text, i, len);
            if (done < n && Text.at(i) == QLatin1Char(' ')) {
                cur -= gap(RunWidth(DC, Text, 0, i));
                MoveToEx(DC, cur, Y, nullptr);
                ++done;
            }
            end = i;
        }
    } else {
        for (qsizetype i = 0; i < Text.size();) {
            const qsizetype len = CharLenAt(Text, i);
            TextOutW(DC, cur, Y, text + i, int32_t(len)); // at the current position
            cur += RunWidth(DC, Text, i, len);
            if (done < n && Text.at(i) == QLatin1Char(' ')) {
                cur += gap(RunWidth(DC, Text, i + len, Text.size() - i - len));
                MoveToEx(DC, cur, Y, nullptr);
                ++done;
            }
            i += len;
        }
    }
    // This restores the caller's alignment, including the TA_UPDATECP bit.
    SetTextAlign(DC, align);
}

namespace {

// Draws through a temporary canvas on the device context and puts the device
// context's state back afterwards, also when drawing raises.
template <typename Draw> void DrawOnCanvas(HDC dc, Draw draw)
{
    struct Restore {
        HDC Dc;
        int32_t Level;
        ~Restore() { RestoreDC(Dc, Level); }
    } restore{dc, SaveDC(dc)};
    TCanvas canvas(dc); // freed before the state is restored
    draw(canvas);
}

} // namespace

// Only a graphic whose class name is TMetafile is stretched; others go to Draw at their own size.
void IxoDrawBitMap(HDC DC, int32_t X, int32_t Y, TGraphic *Graphic)
{
    DrawOnCanvas(DC, [&](TCanvas &canvas) {
        // A metafile may carry a negative extent; it is drawn at its absolute size.
        if (Graphic && Graphic->ClassName() == QLatin1String("TMetafile")) {
            canvas.StretchDraw(TRect{X, Y, X + std::abs(Graphic->Width()), Y + std::abs(Graphic->Height())}, Graphic);
            return;
        }
        canvas.Draw(X, Y, Graphic);
    });
}

void IxoStretchDrawBitMap(HDC DC, const TRect &Rect, TGraphic *Graphic)
{
    DrawOnCanvas(DC, [&](TCanvas &canvas) { canvas.StretchDraw(Rect, Graphic); });
}

void IxoDrawMetaFile(HDC, const TRect &, TGraphic *) {}

// ---- device measurements and mapping ---------------------------------------------

TPoint IxoGetResolution(HDC DC)
{
    return TPoint{GetDeviceCaps(DC, LOGPIXELSX), GetDeviceCaps(DC, LOGPIXELSY)};
}

TPoint IxoGetPhysicalSize(HDC DC)
{
    return TPoint{GetDeviceCaps(DC, PHYSICALWIDTH), GetDeviceCaps(DC, PHYSICALHEIGHT)};
}

TPoint IxoGetPhysicalOffset(HDC DC)
{
    return TPoint{GetDeviceCaps(DC, PHYSICALOFFSETX), GetDeviceCaps(DC, PHYSICALOFFSETY)};
}

TPoint IxoGetPrintableSize(HDC DC)
{
    return TPoint{GetDeviceCaps(DC, HORZRES), GetDeviceCaps(DC, VERTRES)};
}

TRect IxoGetPrintableArea(HDC DC)
{
    // The printable region in device pixels of the physical page starts at the physical offset.
    const TPoint off = IxoGetPhysicalOffset(DC), size = IxoGetPrintableSize(DC);
    return TRect{off.X, off.Y, off.X + size.X, off.Y + size.Y};
}

bool IxoIsScreen(HDC DC)
{
    return (GetDeviceCaps(DC, TECHNOLOGY) & 1) != 0;
}

int32_t IxoGetObject(HGDIOBJ Handle, int32_t Count, void *Buffer)
{
    return GetObjectW(Handle, Count, Buffer);
}

void IxoScale(HDC DC, int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY, int32_t ScaleX, int32_t ScaleY)
{
    // The mapping mode is always set to anisotropic, even when the early return leaves the extents
    // unchanged.
    SetMapMode(DC, MM_ANISOTROPIC);
    if (FromX == ToX && FromY == ToY && ScaleX == 100 && ScaleY == 100) return;
    SetWindowExtEx(DC, FromX, FromY, nullptr);
    // The products are 64-bit. For ToX 600 and ScaleX 150, the viewport width is 900.
    SetViewportExtEx(DC, int32_t(Round(double(int64_t(ToX) * ScaleX) / 100.0)),
                     int32_t(Round(double(int64_t(ToY) * ScaleY) / 100.0)), nullptr);
}

void IxoSetOrigin(HDC DC, int32_t FromPPIX, int32_t FromPPIY, int32_t X, int32_t Y)
{
    // X and Y are in FromPPI units. X = 100 at 96 ppi on a 600 dpi device gives 625.
    SetViewportOrgEx(DC, MulDiv(X, GetDeviceCaps(DC, LOGPIXELSX), FromPPIX),
                     MulDiv(Y, GetDeviceCaps(DC, LOGPIXELSY), FromPPIY), nullptr);
}

TRect IxoScaleRect(HDC DC, int32_t FromPPIX, int32_t FromPPIY, const TRect &R, int32_t ScaleX, int32_t ScaleY)
{
    const int32_t ppx = MulDiv(GetDeviceCaps(DC, LOGPIXELSX), ScaleX, 100);
    const int32_t ppy = MulDiv(GetDeviceCaps(DC, LOGPIXELSY), ScaleY, 100);
    const int32_t left = MulDiv(R.Left, ppx, FromPPIX);
    const int32_t top = MulDiv(R.Top, ppy, FromPPIY);
    // The inclusive size is scaled and the right and bottom edges are rebuilt from it. R 0..95 at
    // 96 ppi onto 600 dpi at 100% gives width 600 and right edge 599.
    const int32_t width = MulDiv(R.Right - R.Left + 1, ppx, FromPPIX);
    const int32_t height = MulDiv(R.Bottom - R.Top + 1, ppy, FromPPIY);
    return TRect{left, top, left + width - 1, top + height - 1};
}

// ---- placeable metafiles -------------------------------------------------------

bool IxoIsPlaceableMetaFile(TStream &Stream)
{
    unsigned char head[sizeof(TIxoPlaceMetaHeader)];
    Stream.Seek(0, TSeekOrigin::soBeginning);
    // A stream shorter than the header is not placeable. The stream is left wherever the read
    // stopped.
    if (Stream.Read(head, sizeof head) != int64_t(sizeof head)) return false;
    int32_t key;
    // The key in the first four bytes is compared in host byte order.
    std::memcpy(&key, head, sizeof key);
    return key == IxoPlaceHeadKey;
}

void IxoFillPlaceHead(TIxoPlaceMetaHeader &Header)
{
    // Key, Hmf and Reserved are set before the sum, so the XOR over the first ten 16-bit words of
    // the header covers their final values.
    Header.Key = IxoPlaceHeadKey;
    Header.Hmf = 0;
    Header.Reserved = 0;
    uint16_t words[10];
    std::memcpy(words, &Header, sizeof words);
    uint16_t sum = 0;
    for (uint16_t w : words)
        sum ^= w;
    Header.CheckSum = sum;
}

// ---- paper sizes ---------------------------------------------------------------

namespace {

const char *const FormNames[] = {
    "LETTER",  "LETTERSMALL", "TABLOID", "LEDGER", "LEGAL",  "STATEMENT", "EXECUTIVE", "A3",     "A4",
    "A4SMALL", "A5",          "B4",      "B5",     "FOLIO",  "QUARTO",    "10X14",     "11X17",  "NOTE",
    "ENV_9",   "ENV_10",      "ENV_11",  "ENV_12", "ENV_14", "CSHEET",    "DSHEET",    "ESHEET",
};

} // namespace

bool IxoPaperSizeUnit(int32_t Orientation, int32_t PaperSize, double &Width, double &Height, uint16_t Units)
{
    // One paper table serves the whole library (framework/printers/PaperSizes).
    const TPaperSizeEntry *e = FindPaperSize(PaperSize);
    // An unknown size yields zero dimensions and false.
    if (!e) {
        Width = 0;
        Height = 0;
        return false;
    }
    double w = e->Width, h = e->Height;
    // Units 1 asks for millimetres and Units 0 for inches. Any other value keeps the table's own
    // unit.
    if (Units == 1 && e->Inches) {
        w = IxoInchToMM(w);
        h = IxoInchToMM(h);
    } else if (Units == 0 && !e->Inches) {
        w = IxoMMtoInch(w);
        h = IxoMMtoInch(h);
    }
    // Orientation 2 swaps the sides, so 8.5 by 11 becomes 11 by 8.5.
    if (Orientation == 2) std::swap(w, h);
    Width = w;
    Height = h;
    return true;
}

int32_t IxoGetForm(const QString &Name)
{
    // The match ignores case and returns the index in FormNames. For example, "a4" gives 8, and an
    // unknown name gives -1.
    QString u = UpperCase(Name);
    for (int32_t i = 0; i < int32_t(std::size(FormNames)); ++i)
        if (u == QLatin1String(FormNames[i])) return i;
    return -1;
}

// ---- strings -------------------------------------------------------------------

QChar *IxoStrToPChar(QString &S)
{
    // data() detaches, and a QString's text is always zero-terminated.
    return S.data();
}

bool IxoIsPCharEqual(const void *A, const void *B, int32_t Len)
{
    // A zero or negative length counts as equal without reading either buffer.
    return Len <= 0 || std::memcmp(A, B, size_t(Len)) == 0;
}

bool IxoEmpty(const QString &S)
{
    // Only the space character counts; an empty string is also empty.
    for (QChar c : S)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

QString IxoRightTrim(const QString &S)
{
    qsizetype n = S.size();
    while (n > 0 && S.at(n - 1) == QLatin1Char(' '))
        --n;
    return S.left(n);
}

QString IxoIntToStr(int32_t Value)
{
    // Widened first, so that the smallest value negates without overflow.
    int64_t v = Value;
    bool negative = v < 0;
    if (negative) v = -v;
    char buf[12];
    // Digits are written from the end of the buffer. The smallest value, -2147483648, needs 11 of
    // its 12 bytes.
    int i = sizeof buf;
    do {
        buf[--i] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) buf[--i] = '-';
    return QString::fromLatin1(buf + i, qsizetype(sizeof buf) - i);
}

// ---- other ---------------------------------------------------------------------

QString IxoGetTempFile(const QString &Prefix, int *Handle)
{
    // Whether a descriptor is wanted is passed on, and only then is it stored in Handle.
    TempFile t = CreateTempFile(Prefix, {}, Handle != nullptr);
    if (Handle) *Handle = t.Fd;
    return t.Name;
}

QString IxoVersion()
{
    return QStringLiteral("2.12");
}

bool IxoIsAncestor(const TComponent *Component)
{
    // A null component is not an ancestor.
    return Component && Component->HasState(csAncestor);
}

int32_t IxoAskAbort()
{
    const QChar cr(13);
    const QString text = LoadStr(56450) + cr + LoadStr(56451) + cr + LoadStr(56452);
    // The result is only IDYES, IDNO or IDCANCEL.
    const int r = Application->MessageBox(text, LoadStr(56453), MB_YESNOCANCEL);
    // A box closed without a button continues, like Cancel.
    return r == IDYES || r == IDNO ? r : IDCANCEL;
}

} // namespace ixo
