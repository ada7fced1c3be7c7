// The metafile players: each record of a checked metafile is read through a
// bounded view of its own bytes and drawn through the device context with
// the coordinates mapped into the target rectangle here, so the target's own
// mapping stays untouched. A record whose contents do not hold together is
// skipped like a record we do not play.
#include "framework/graphics/pictures/MetafilePlayer.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/pictures/Metafile.h"
#include "framework/rtl/SysUtils.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <queue>
#include <vector>

namespace ixo::pictures {

// Reads the EMF header fields at their fixed offsets after checking that the record's declared
// size is at least 88 bytes, a multiple of 4, and present in full.
TEmfHeader ReadEmfHeader(const TByteView &v)
{
    TEmfHeader h;
    const uint32_t size = v.U32(4);
    if (size < 88 || size % 4 != 0) Fail("Metafile", QStringLiteral("its header has %1 bytes").arg(size));
    v.Need(0, size);
    h.Bounds = TRect{v.I32(8), v.I32(12), v.I32(16), v.I32(20)};
    h.Frame = TRect{v.I32(24), v.I32(28), v.I32(32), v.I32(36)};
    h.Bytes = v.U32(48);
    h.Records = v.U32(52);
    h.Handles = v.U16(56);
    h.Device = TSize{v.I32(72), v.I32(76)};
    h.Millimeters = TSize{v.I32(80), v.I32(84)};
    // The total size declared at offset 48 must at least cover the header record itself.
    if (h.Bytes < size) Fail("Metafile", QStringLiteral("it declares %1 bytes").arg(h.Bytes));
    if (h.Handles == 0) Fail("Metafile", QStringLiteral("its object table is empty"));
    return h;
}

// The checksum is the XOR of the first ten 16-bit words, compared with the word at offset 20; the
// box at 6 to 12 is signed 16-bit, and a zero unit count is refused because sizes are divided by
// it.
TPlaceableHeader ReadPlaceableHeader(const TByteView &v)
{
    v.Need(0, 22);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= v.U16(i);
    if (sum != v.U16(20)) Fail("Metafile", QStringLiteral("its placeable header's checksum is wrong"));
    TPlaceableHeader h;
    h.Box = TRect{v.I16(6), v.I16(8), v.I16(10), v.I16(12)};
    h.Inch = v.U16(14);
    if (h.Inch == 0) Fail("Metafile", QStringLiteral("its placeable header gives 0 units per inch"));
    return h;
}

namespace {

// The box shapes both metafile formats draw, once their fields are decoded.
enum class TBoxShape { Rectangle, Ellipse, Arc, Chord, Pie };

// s and e are used only by the arc, chord and pie shapes; the rectangle and ellipse ignore them.
void DrawBoxShape(TDeviceContext &dc, TBoxShape shape, const TRect &b, TPoint s = {}, TPoint e = {})
{
    switch (shape) {
    case TBoxShape::Rectangle:
        dc.Rectangle(b.Left, b.Top, b.Right, b.Bottom);
        break;
    case TBoxShape::Ellipse:
        dc.Ellipse(b.Left, b.Top, b.Right, b.Bottom);
        break;
    case TBoxShape::Arc:
        dc.Arc(b.Left, b.Top, b.Right, b.Bottom, s.X, s.Y, e.X, e.Y);
        break;
    case TBoxShape::Chord:
        dc.Chord(b.Left, b.Top, b.Right, b.Bottom, s.X, s.Y, e.X, e.Y);
        break;
    case TBoxShape::Pie:
        dc.Pie(b.Left, b.Top, b.Right, b.Bottom, s.X, s.Y, e.X, e.Y);
        break;
    }
}

// SaveState skips save records nested deeper than this.
constexpr int32_t MaxSaveDepth = 64;
// Wider pens than this are beyond any page and beyond what the painter draws.
constexpr int32_t MaxPenWidth = 32767;

// Coordinates stay far inside 32 bits, so that a device context can add and
// subtract them and their extents without overflowing.
constexpr double MaxCoordinate = 1 << 27;
// Larger fonts are beyond any page (the device context holds them to the same).
constexpr int32_t MaxFontHeight = MaxFontPixels;

int32_t ToInt(double v)
{
    // A NaN or infinite value maps to 0; any other is clamped to plus or minus 2^27 (134217728)
    // before rounding, so a wild coordinate still fits an int32_t.
    if (!std::isfinite(v)) return 0;
    return int32_t(Round(std::clamp(v, -MaxCoordinate, MaxCoordinate)));
}

// One entry of the metafile's object table: a create record stores the logical pen, brush or font,
// and Select makes Handle from it on first use. Other holds a slot for objects that are not
// played, so later indices stay in line.
struct TObj {
    enum TKind { None, Pen, Brush, Font, Other } Kind = None;
    LOGPEN LogPen;
    LOGBRUSH LogBrush;
    LOGFONTW LogFont;
    HGDIOBJ Handle = nullptr;
};

class TPlayer {
public:
    // The device context's state is saved on construction and restored on destruction, so every
    // change a metafile makes, including saves it leaves open, is undone when playing ends.
    TPlayer(TDeviceContext &dc, size_t objects) : FDC(dc), FCapacity(objects) { FLevel = FDC.SaveDC(); }
    ~TPlayer()
    {
        // Restoring comes before the handles are deleted, so the device context's earlier objects
        // are back in place first.
        if (FLevel > 0) FDC.RestoreDC(FLevel);
        for (TObj &o : FObjects)
            if (o.Handle) DeleteObject(o.Handle);
    }
    TPlayer(const TPlayer &) = delete;
    TPlayer &operator=(const TPlayer &) = delete;

    int32_t Skipped() const { return FSkipped; }
    void Skip() { ++FSkipped; }

protected:
    // The mapping state a metafile sets: mode, window and viewport origins and extents, and the
    // world transform's scale and offset. SaveState and RestoreState copy it whole.
    struct TMap {
        int32_t Mode = MM_TEXT;
        double WoX = 0, WoY = 0, WeX = 1, WeY = 1, VoX = 0, VoY = 0, VeX = 1, VeY = 1;
        // The world transform, as far as it scales and translates.
        double M11 = 1, M22 = 1, Dx = 0, Dy = 0;
    };

    // Logical units to reference-device units: factor and offset per axis.
    void Factors(double &kx, double &ky) const
    {
        // Gives kx and ky, the logical-to-reference-device factors. Metric and English modes
        // multiply millimetres per unit by pixels per millimetre, with y negated: MM_LOMETRIC at
        // 3.78 pixels per mm gives 0.378 and -0.378. The isotropic mode keeps the smaller
        // magnitude on both axes with each axis's sign, so 0.5 and -0.2 become 0.2 and -0.2.
        // MM_TEXT and any other mode give 1.
        const TMap &m = FMap;
        double mmPerUnit = 0;
        switch (m.Mode) {
        case MM_LOMETRIC:
            mmPerUnit = 0.1;
            break;
        case MM_HIMETRIC:
            mmPerUnit = 0.01;
            break;
        case MM_LOENGLISH:
            mmPerUnit = 0.254;
            break;
        case MM_HIENGLISH:
            mmPerUnit = 0.0254;
            break;
        case MM_TWIPS:
            mmPerUnit = 25.4 / 1440;
            break;
        case MM_ISOTROPIC:
        case MM_ANISOTROPIC:
            kx = m.WeX != 0 ? m.VeX / m.WeX : 1;
            ky = m.WeY != 0 ? m.VeY / m.WeY : 1;
            if (m.Mode == MM_ISOTROPIC) {
                const double k = std::min(std::abs(kx), std::abs(ky));
                kx = std::copysign(k, kx);
                ky = std::copysign(k, ky);
            }
            return;
        default:
            kx = ky = 1;
            return;
        }
        kx = mmPerUnit * FPixelsPerMMX;
        ky = -mmPerUnit * FPixelsPerMMY; // y grows upwards in the metric and English modes
    }
    double MapX(double x) const
    {
        double kx, ky;
        Factors(kx, ky);
        // World transform first, then window origin, mapping factor and viewport origin, and last
        // the reference-device-to-target scale and offset. Example in MM_ANISOTROPIC with window
        // extent 1000, viewport extent 200, zero origins, FSx 1 and FTx 10: x = 500 maps to 500 *
        // 0.2 + 10 = 110.
        return ((x * FMap.M11 + FMap.Dx - FMap.WoX) * kx + FMap.VoX) * FSx + FTx;
    }
    double MapY(double y) const
    {
        double kx, ky;
        Factors(kx, ky);
        return ((y * FMap.M22 + FMap.Dy - FMap.WoY) * ky + FMap.VoY) * FSy + FTy;
    }
    // P maps a logical point to target units through ToInt. The factors are worked out afresh on
    // every call, so a mapping record affects every later coordinate.
    TPoint P(double x, double y) const { return TPoint{ToInt(MapX(x)), ToInt(MapY(y))}; }
    double ScaleX() const
    {
        double kx, ky;
        Factors(kx, ky);
        // Lengths (pen widths, font sizes, corner sizes, text advances) are scaled by the absolute
        // value, so flipped axes still give positive sizes.
        return std::abs(FMap.M11 * kx * FSx);
    }
    double ScaleY() const
    {
        double kx, ky;
        Factors(kx, ky);
        return std::abs(FMap.M22 * ky * FSy);
    }
    TRect R(double l, double t, double r, double b) const
    {
        // The corners are mapped first and then ordered, so a rectangle whose axis the mapping
        // flips still has left <= right and top <= bottom.
        const TPoint a = P(l, t), c = P(r, b);
        return TRect{std::min(a.X, c.X), std::min(a.Y, c.Y), std::max(a.X, c.X), std::max(a.Y, c.Y)};
    }
    int32_t Len(double v, double scale) const
    {
        const int32_t n = ToInt(v * scale);
        // A non-zero length never shrinks to 0: 1 unit at scale 0.1 gives 1, and -1 gives -1.
        return n == 0 && v != 0 ? (v < 0 ? -1 : 1) : n;
    }

    void SaveState()
    {
        // The map and the device context are saved together, so a restore brings both back to the
        // same point.
        if (FSaved.size() >= size_t(MaxSaveDepth)) return Skip();
        FSaved.push_back(FMap);
        FDC.SaveDC();
    }
    void RestoreState(int32_t relative)
    {
        // Only negative, relative levels are played, and no deeper than the saves this player
        // made. Example: with three saved maps, -2 restores the second of them and drops the last
        // two, and the device context is restored by the same relative level.
        if (relative >= 0 || size_t(-int64_t(relative)) > FSaved.size()) return Skip();
        FMap = FSaved[FSaved.size() - size_t(-int64_t(relative))];
        FSaved.resize(FSaved.size() - size_t(-int64_t(relative)));
        FDC.RestoreDC(relative);
    }

    // The table grows as the records use it: a header may declare tens of
    // thousands of objects that are never made, and each draw starts afresh.
    // A slot's address holds only until the next call that names a slot.
    TObj *Slot(uint32_t index)
    {
        // Indices at or beyond the declared object count give nullptr, which Define, Delete and
        // Select count as skipped. Growing the vector may move it, which is why a slot's address
        // holds only until the next call.
        if (index >= FCapacity) return nullptr;
        if (index >= FObjects.size()) FObjects.resize(size_t(index) + 1);
        return &FObjects[index];
    }
    // A slot that is only looked up: beyond the table's end it is empty, and
    // looking at it makes nothing.
    TObj *Find(uint32_t index)
    {
        if (index >= FCapacity) return nullptr;
        // FUnmade is a shared empty entry: selecting it is skipped, and deleting it changes
        // nothing in the table.
        if (index >= FObjects.size()) return &FUnmade;
        return &FObjects[index];
    }
    void Define(TObj *slot, const TObj &def)
    {
        // Redefining an occupied slot first deletes its old object.
        if (!slot) return Skip();
        Delete(slot);
        *slot = def;
        // The handle is made later by Select, under the mapping in force then.
        slot->Handle = nullptr;
    }
    void Delete(TObj *slot)
    {
        if (!slot) return Skip();
        if (slot->Handle) DeleteObject(slot->Handle); // freed once no longer selected
        // Only a slot that held an object is offered to FreeSlot, so deleting an empty slot again
        // does not queue it twice.
        if (slot->Kind != TObj::None) FFree.push(uint32_t(slot - FObjects.data()));
        *slot = TObj();
    }
    void Select(TObj *slot)
    {
        // Empty slots and object kinds that are not played are counted as skipped.
        if (!slot || slot->Kind == TObj::None || slot->Kind == TObj::Other) return Skip();
        if (!slot->Handle) {
            // Sizes follow the mapping in force when the object is first used.
            switch (slot->Kind) {
            case TObj::Pen: {
                LOGPEN lp = slot->LogPen;
                // The pen width is scaled by the horizontal length scale and held to
                // 0..MaxPenWidth; the y part of the width is cleared.
                lp.lopnWidth.X = std::clamp(Len(lp.lopnWidth.X, ScaleX()), 0, MaxPenWidth);
                lp.lopnWidth.Y = 0;
                slot->Handle = CreatePenIndirect(lp);
                break;
            }
            case TObj::Brush: {
                LOGBRUSH lb = slot->LogBrush;
                // Brush styles other than solid, null and hatched are drawn solid, and an unknown
                // hatch becomes a cross hatch.
                if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) lb.lbStyle = BS_SOLID;
                if (lb.lbStyle == BS_HATCHED && lb.lbHatch > HS_DIAGCROSS) lb.lbHatch = HS_CROSS;
                slot->Handle = CreateBrushIndirect(lb);
                break;
            }
            default: {
                LOGFONTW lf = slot->LogFont;
                // Font height follows the vertical scale and width the horizontal one, both held
                // to plus or minus MaxFontHeight; the weight is held to 0..1000.
                lf.lfHeight = std::clamp(Len(lf.lfHeight, ScaleY()), -MaxFontHeight, MaxFontHeight);
                lf.lfWidth = std::clamp(Len(lf.lfWidth, ScaleX()), -MaxFontHeight, MaxFontHeight);
                // Angles in tenths of a degree: only their value modulo a full turn counts.
                lf.lfEscapement %= 3600;
                lf.lfOrientation %= 3600;
                lf.lfWeight = std::clamp(lf.lfWeight, 0, 1000);
                slot->Handle = CreateFontIndirectW(lf);
                break;
            }
            }
        }
        // A handle that could not be made is counted as skipped, and the next Select of the slot
        // tries to make it again.
        if (slot->Handle)
            FDC.SelectObject(slot->Handle);
        else
            Skip();
    }

    // Draws a device-independent bitmap's source rectangle into the target
    // rectangle given by two mapped corners (mirrored when they are swapped).
    void StretchDib(const TByteView &info, const TByteView &bits, int32_t xSrc, int32_t ySrc, int32_t wSrc,
                    int32_t hSrc, TPoint a, TPoint b)
    {
        // A DIB with the 12-byte core header stores its height as a 16-bit value at offset 6, any
        // other header as a 32-bit value at 8; a positive height means rows are stored bottom-up.
        QImage img = DecodeDib(info, bits);
        const int32_t storedHeight = info.U32(0) == 12 ? info.I16(6) : info.I32(8);
        if (wSrc <= 0 || hSrc <= 0) return Skip();
        // The source values come from the file: the rectangle is cut to the
        // image in 64 bits, before anything can overflow.
        // The source origin of a bottom-up bitmap is its lower-left corner.
        const int64_t top = storedHeight > 0 ? int64_t(img.height()) - ySrc - hSrc : int64_t(ySrc);
        const int64_t l = std::max<int64_t>(xSrc, 0), t = std::max<int64_t>(top, 0);
        const int64_t r = std::min<int64_t>(int64_t(xSrc) + wSrc, img.width());
        const int64_t btm = std::min<int64_t>(top + hSrc, img.height());
        // The source rectangle is cut to the image; an empty result or a target with zero width or
        // height is skipped.
        if (r <= l || btm <= t || a.X == b.X || a.Y == b.Y) return Skip();
        const QRect src(int(l), int(t), int(r - l), int(btm - t));
        // Swapped target corners mirror the cut image on that axis before it is drawn into the
        // ordered rectangle.
        img = img.copy(src).mirrored(b.X < a.X, b.Y < a.Y);
        FDC.DrawImage(TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)}, img);
    }

    // Cubic Bezier curves (a start point, then control, control and end
    // point per curve) as a polyline of 16 segments per curve; empty for a
    // malformed or an overlong list.
    static std::vector<TPoint> Flatten(const std::vector<TPoint> &pts)
    {
        constexpr size_t Segments = 16, MaxPoints = 1000000;
        std::vector<TPoint> out;
        // n curves need 3n + 1 points: 4 points give one curve and 17 output points, 7 points give
        // two curves and 33.
        if (pts.size() < 4 || (pts.size() - 1) % 3 != 0 || (pts.size() - 1) / 3 * Segments + 1 > MaxPoints) return out;
        out.reserve((pts.size() - 1) / 3 * Segments + 1);
        out.push_back(pts[0]);
        for (size_t i = 1; i + 2 < pts.size(); i += 3) {
            const TPoint &p0 = pts[i - 1], &c1 = pts[i], &c2 = pts[i + 1], &p3 = pts[i + 2];
            for (size_t k = 1; k <= Segments; ++k) {
                const double t = double(k) / Segments, u = 1 - t;
                // Cubic Bernstein weights; at k = 16, t is 1, so the last point is exactly the
                // curve's end point.
                const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                out.push_back(TPoint{ToInt(a * p0.X + b * c1.X + c * c2.X + d * p3.X),
                                     ToInt(a * p0.Y + b * c1.Y + c * c2.Y + d * p3.Y)});
            }
        }
        return out;
    }

    void PolyTo(std::vector<TPoint> pts)
    {
        if (pts.empty()) return;
        TPoint cur;
        FDC.GetCurrentPositionEx(cur);
        // The current position starts the line, and afterwards the position moves to the last
        // point, as the TO records need; an empty list leaves the position as it is.
        pts.insert(pts.begin(), cur);
        FDC.Polyline(pts.data(), int32_t(pts.size()));
        FDC.MoveToEx(pts.back().X, pts.back().Y);
    }

    TDeviceContext &FDC;
    TMap FMap;
    std::vector<TMap> FSaved;
    // Reference-device units to target units.
    double FSx = 1, FSy = 1, FTx = 0, FTy = 0;
    // Pixels per millimetre of the reference device, used only by the metric and English modes;
    // the Windows metafile player never sets them, as it plays only the isotropic and anisotropic
    // modes.
    double FPixelsPerMMX = 1, FPixelsPerMMY = 1;
    std::vector<TObj> FObjects;
    // The object count the header declares (held to MaxMetafileObjects by PlayWmf for Windows
    // metafiles).
    size_t FCapacity;
    TObj FUnmade;
    // Emptied slots, lowest first; an entry whose slot was filled again since
    // is passed over when it comes up.
    std::priority_queue<uint32_t, std::vector<uint32_t>, std::greater<uint32_t>> FFree;
    int32_t FSkipped = 0;
    // The level SaveDC returned in the constructor; the destructor restores only a positive level.
    int32_t FLevel = 0;
};

QString Latin1(const uint8_t *p, size_t n)
{
    // One character per byte, as Latin-1.
    return QString::fromLatin1(reinterpret_cast<const char *>(p), qsizetype(n));
}

// --- enhanced metafiles --------------------------------------------------------

enum : uint32_t {
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETROP2 = 20,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_LINETO = 54,
    EMR_GDICOMMENT = 70,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_EXTCREATEPEN = 95,
};

class TEmfPlayer : public TPlayer {
public:
    TEmfPlayer(TDeviceContext &dc, const TEmfHeader &h, const TRect &rect) : TPlayer(dc, h.Handles)
    {
        // The frame (0.01 mm) in reference-device pixels is what fills rect.
        FPixelsPerMMX = h.Millimeters.cx > 0 && h.Device.cx > 0 ? double(h.Device.cx) / h.Millimeters.cx : 96 / 25.4;
        // Reference pixels per millimetre come from the header's device size in pixels over its
        // size in millimetres, or 96 / 25.4 (about 3.78) when either is not positive.
        FPixelsPerMMY = h.Millimeters.cy > 0 && h.Device.cy > 0 ? double(h.Device.cy) / h.Millimeters.cy : 96 / 25.4;
        // The frame in 0.01 mm becomes reference pixels: a frame 2540 wide at 3.78 pixels per mm
        // spans 96 pixels.
        double l = h.Frame.Left * FPixelsPerMMX / 100, r = h.Frame.Right * FPixelsPerMMX / 100;
        double t = h.Frame.Top * FPixelsPerMMY / 100, b = h.Frame.Bottom * FPixelsPerMMY / 100;
        // An empty or inverted frame falls back to the bounds, whose right and bottom are
        // inclusive, hence the added 1.
        if (r - l < 1e-9 || b - t < 1e-9)
            l = h.Bounds.Left, t = h.Bounds.Top, r = h.Bounds.Right + 1.0, b = h.Bounds.Bottom + 1.0;
        // Scale and offset that put the frame's left and top on rect's corner: a frame of 0..96
        // and a rect of 0..192 give FSx = 2 and FTx = 0.
        FSx = (rect.Right - rect.Left) / (r - l);
        FSy = (rect.Bottom - rect.Top) / (b - t);
        FTx = rect.Left - l * FSx;
        FTy = rect.Top - t * FSy;
        // Playing starts from the default state of a device context.
        FDC.SelectObject(GetStockObject(BLACK_PEN));
        FDC.SelectObject(GetStockObject(WHITE_BRUSH));
        FDC.SelectObject(GetStockObject(SYSTEM_FONT));
        FDC.SetTextColor(RGB(0, 0, 0));
        FDC.SetBkColor(RGB(255, 255, 255));
        FDC.SetBkMode(OPAQUE);
        FDC.SetTextAlign(TA_LEFT | TA_TOP);
        FDC.SetROP2(R2_COPYPEN);
    }

    void Play(uint32_t type, const TByteView &r)
    {
        switch (type) {
        case EmfHeaderRecord:
        case EmfEofRecord:
        case EMR_GDICOMMENT:
            return;
        case EMR_POLYGON:
        case EMR_POLYLINE:
        case EMR_POLYLINETO:
        case EMR_POLYGON16:
        case EMR_POLYLINE16:
        case EMR_POLYLINETO16: {
            // In this case the 16-bit variants all have larger type numbers than the 32-bit ones,
            // so one comparison picks the point size.
            const bool small = type >= EMR_POLYGON16;
            // The point count is at offset 24 and the points start at 28.
            const std::vector<TPoint> pts = Points(r, 28, r.U32(24), small);
            if (type == EMR_POLYLINETO || type == EMR_POLYLINETO16)
                PolyTo(pts);
            else if (type == EMR_POLYGON || type == EMR_POLYGON16)
                FDC.Polygon(pts.data(), int32_t(pts.size()));
            else
                FDC.Polyline(pts.data(), int32_t(pts.size()));
            return;
        }
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYGON16: {
            const bool small = type >= EMR_POLYPOLYLINE16;
            // Polygon count at 24, total point count at 28, then one 32-bit count per polygon,
            // then the points.
            const uint32_t polys = r.U32(24), total = r.U32(28);
            r.Need(32, size_t(polys) * 4);
            const std::vector<TPoint> pts = Points(r, 32 + size_t(polys) * 4, total, small);
            uint64_t sum = 0;
            for (uint32_t i = 0; i < polys; ++i)
                sum += r.U32(32 + size_t(i) * 4);
            // The counts, summed in 64 bits, must match the total, or the record is skipped rather
            // than drawing past the points read.
            if (sum != total) return Skip();
            size_t at = 0;
            for (uint32_t i = 0; i < polys; ++i) {
                const uint32_t n = r.U32(32 + size_t(i) * 4);
                if (type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16)
                    FDC.Polygon(pts.data() + at, int32_t(n));
                else
                    FDC.Polyline(pts.data() + at, int32_t(n));
                at += n;
            }
            return;
        }
        case EMR_SETWINDOWEXTEX:
            // Mapping records only change FMap; their effect shows on the next mapped coordinate
            // and on objects first selected afterwards.
            FMap.WeX = r.I32(8), FMap.WeY = r.I32(12);
            return;
        case EMR_SETWINDOWORGEX:
            FMap.WoX = r.I32(8), FMap.WoY = r.I32(12);
            return;
        case EMR_SETVIEWPORTEXTEX:
            FMap.VeX = r.I32(8), FMap.VeY = r.I32(12);
            return;
        case EMR_SETVIEWPORTORGEX:
            FMap.VoX = r.I32(8), FMap.VoY = r.I32(12);
            return;
        case EMR_SETMAPMODE: {
            const int32_t mode = r.I32(8);
            // Modes outside MM_TEXT..MM_ANISOTROPIC are skipped and the current mode stays.
            if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return Skip();
            FMap.Mode = mode;
            return;
        }
        case EMR_SETBKMODE:
            FDC.SetBkMode(r.I32(8));
            return;
        case EMR_SETROP2:
            FDC.SetROP2(r.I32(8));
            return;
        case EMR_SETTEXTALIGN:
            FDC.SetTextAlign(r.U32(8));
            return;
        case EMR_SETTEXTCOLOR:
            // Only the low 24 bits, the RGB part, are kept.
            FDC.SetTextColor(r.U32(8) & 0xFFFFFF);
            return;
        case EMR_SETBKCOLOR:
            FDC.SetBkColor(r.U32(8) & 0xFFFFFF);
            return;
        case EMR_MOVETOEX: {
            const TPoint p = P(r.I32(8), r.I32(12));
            FDC.MoveToEx(p.X, p.Y);
            return;
        }
        case EMR_LINETO: {
            const TPoint p = P(r.I32(8), r.I32(12));
            FDC.LineTo(p.X, p.Y);
            return;
        }
        case EMR_EXCLUDECLIPRECT:
        case EMR_INTERSECTCLIPRECT: {
            const TRect c = R(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
            if (type == EMR_EXCLUDECLIPRECT)
                FDC.ExcludeClipRect(c.Left, c.Top, c.Right, c.Bottom);
            else
                FDC.IntersectClipRect(c.Left, c.Top, c.Right, c.Bottom);
            return;
        }
        case EMR_POLYBEZIER:
        case EMR_POLYBEZIERTO:
        case EMR_POLYBEZIER16:
        case EMR_POLYBEZIERTO16: {
            const bool small = type >= EMR_POLYBEZIER16;
            const bool to = type == EMR_POLYBEZIERTO || type == EMR_POLYBEZIERTO16;
            std::vector<TPoint> pts = Points(r, 28, r.U32(24), small);
            // The TO variants put the current position in front as the first curve's start.
            if (to) {
                TPoint cur;
                FDC.GetCurrentPositionEx(cur);
                pts.insert(pts.begin(), cur);
            }
            const std::vector<TPoint> line = Flatten(pts);
            // A point count that is not 3n + 1, or a curve list that would flatten to more than a
            // million points, is skipped.
            if (line.empty()) return Skip();
            FDC.Polyline(line.data(), int32_t(line.size()));
            if (to) FDC.MoveToEx(line.back().X, line.back().Y);
            return;
        }
        case EMR_SETWORLDTRANSFORM:
        case EMR_MODIFYWORLDTRANSFORM: {
            // The transform's six values are 32-bit IEEE floats stored as raw bits.
            const auto f = [&](size_t at) { return double(std::bit_cast<float>(r.U32(at))); };
            const double m11 = f(8), m12 = f(12), m21 = f(16), m22 = f(20), dx = f(24), dy = f(28);
            // SETWORLDTRANSFORM acts as mode 4, replace; MODIFYWORLDTRANSFORM reads its mode at
            // offset 32: 1 resets, 2 and 3 compose, 4 replaces.
            const uint32_t mode = type == EMR_SETWORLDTRANSFORM ? 4 : r.U32(32);
            if (mode == 1) { // identity
                FMap.M11 = FMap.M22 = 1, FMap.Dx = FMap.Dy = 0;
                return;
            }
            // Rotation and shear have no place in the device context's rectangles and ellipses.
            if (m12 != 0 || m21 != 0 || !std::isfinite(m11) || !std::isfinite(m22) || !std::isfinite(dx) ||
                !std::isfinite(dy) || mode < 2 || mode > 4)
                return Skip();
            TMap &m = FMap;
            if (mode == 4) {
                m.M11 = m11, m.M22 = m22, m.Dx = dx, m.Dy = dy;
            } else if (mode == 2) { // the new transform applies first
                // Example: current scale 2 and offset 10, new scale 3 and offset 5: 2 * (3x + 5) +
                // 10 gives offset 20 and scale 6.
                m.Dx = m.M11 * dx + m.Dx, m.Dy = m.M22 * dy + m.Dy;
                m.M11 *= m11, m.M22 *= m22;
            } else { // the new transform applies last
                // With the same values: 3 * (2x + 10) + 5 gives offset 35 and scale 6.
                m.Dx = m11 * m.Dx + dx, m.Dy = m22 * m.Dy + dy;
                m.M11 *= m11, m.M22 *= m22;
            }
            return;
        }
        case EMR_SAVEDC:
            return SaveState();
        case EMR_RESTOREDC:
            return RestoreState(r.I32(8));
        case EMR_SELECTOBJECT: {
            const uint32_t ih = r.U32(8);
            // The high bit marks a stock object given by the low 31 bits; an index that
            // GetStockObject does not know is skipped.
            if (ih & 0x80000000u) {
                const int32_t stock = int32_t(ih & 0x7FFFFFFF);
                if (!GetStockObject(stock)) return Skip();
                FDC.SelectObject(GetStockObject(stock));
                return;
            }
            return Select(Find(ih));
        }
        case EMR_DELETEOBJECT:
            return Delete(Find(r.U32(8)));
        case EMR_CREATEPEN: {
            TObj o;
            o.Kind = TObj::Pen;
            // The pen's object index is at 8, its style at 12, its width at 16 and its colour at
            // 24; the style keeps only its line-style bits.
            o.LogPen.lopnStyle = r.U32(12) & PS_STYLE_MASK;
            o.LogPen.lopnWidth.X = r.I32(16);
            o.LogPen.lopnColor = r.U32(24) & 0xFFFFFF;
            return Define(Slot(r.U32(8)), o);
        }
        case EMR_EXTCREATEPEN: {
            TObj o;
            o.Kind = TObj::Pen;
            o.LogPen.lopnStyle = r.U32(28) & PS_STYLE_MASK;
            // The extended pen's width is unsigned and is held to INT32_MAX before it is stored.
            o.LogPen.lopnWidth.X = int32_t(std::min<uint32_t>(r.U32(32), INT32_MAX));
            o.LogPen.lopnColor = r.U32(40) & 0xFFFFFF;
            return Define(Slot(r.U32(8)), o);
        }
        case EMR_CREATEBRUSHINDIRECT: {
            TObj o;
            o.Kind = TObj::Brush;
            o.LogBrush.lbStyle = r.U32(12);
            o.LogBrush.lbColor = r.U32(16) & 0xFFFFFF;
            o.LogBrush.lbHatch = r.U32(20);
            return Define(Slot(r.U32(8)), o);
        }
        case EMR_EXTCREATEFONTINDIRECTW: {
            TObj o;
            o.Kind = TObj::Font;
            LOGFONTW &lf = o.LogFont;
            lf.lfHeight = r.I32(12);
            lf.lfWidth = r.I32(16);
            lf.lfEscapement = r.I32(20);
            lf.lfOrientation = r.I32(24);
            lf.lfWeight = r.I32(28);
            lf.lfItalic = r.U8(32);
            lf.lfUnderline = r.U8(33);
            lf.lfStrikeOut = r.U8(34);
            lf.lfCharSet = r.U8(35);
            lf.lfOutPrecision = r.U8(36);
            lf.lfClipPrecision = r.U8(37);
            lf.lfQuality = r.U8(38);
            lf.lfPitchAndFamily = r.U8(39);
            // The face name is read as 31 UTF-16 units and its last place is set to 0, so the name
            // always ends.
            for (int i = 0; i < LF_FACESIZE - 1; ++i)
                lf.lfFaceName[i] = char16_t(r.U16(40 + size_t(i) * 2));
            lf.lfFaceName[LF_FACESIZE - 1] = 0;
            return Define(Slot(r.U32(8)), o);
        }
        case EMR_RECTANGLE:
        case EMR_ELLIPSE: {
            DrawBoxShape(FDC, type == EMR_RECTANGLE ? TBoxShape::Rectangle : TBoxShape::Ellipse,
                         R(r.I32(8), r.I32(12), r.I32(16), r.I32(20)));
            return;
        }
        case EMR_ROUNDRECT: {
            const TRect b = R(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
            // The corner ellipse's width and height are lengths, scaled like pen widths.
            FDC.RoundRect(b.Left, b.Top, b.Right, b.Bottom, Len(r.I32(24), ScaleX()), Len(r.I32(28), ScaleY()));
            return;
        }
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE: {
            const TBoxShape shape = type == EMR_ARC     ? TBoxShape::Arc
                                    : type == EMR_CHORD ? TBoxShape::Chord
                                                        : TBoxShape::Pie;
            DrawBoxShape(FDC, shape, R(r.I32(8), r.I32(12), r.I32(16), r.I32(20)), P(r.I32(24), r.I32(28)),
                         P(r.I32(32), r.I32(36)));
            return;
        }
        case EMR_EXTTEXTOUTA:
        case EMR_EXTTEXTOUTW:
            return Text(r, type == EMR_EXTTEXTOUTW);
        case EMR_STRETCHDIBITS: {
            // The header and bits offsets are counted from the start of this record.
            const uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
            // Only DIB_RGB_COLORS with SRCCOPY and a non-empty header and bits are played.
            if (r.U32(64) != DIB_RGB_COLORS || r.U32(68) != SRCCOPY || cbBmi == 0 || cbBits == 0) return Skip();
            const int32_t x = r.I32(24), y = r.I32(28);
            // The destination corner is at 24 and 28, its extent at 72 and 76, and the source
            // rectangle at 32 to 44. The far corner is summed in double, so it cannot overflow
            // before mapping.
            const TPoint a = P(x, y), b = P(double(x) + r.I32(72), double(y) + r.I32(76));
            StretchDib(r.Sub(offBmi, cbBmi), r.Sub(offBits, cbBits), r.I32(32), r.I32(36), r.I32(40), r.I32(44), a, b);
            return;
        }
        default:
            return Skip();
        }
    }

private:
    std::vector<TPoint> Points(const TByteView &r, size_t at, uint32_t count, bool small) const
    {
        const size_t each = small ? 4 : 8;
        // count is compared with the record size first, so count * each cannot overflow before
        // Need checks the range.
        if (count > r.Size() / each) Fail("Metafile", QStringLiteral("a record holds too few points"));
        r.Need(at, size_t(count) * each);
        std::vector<TPoint> pts;
        pts.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t p = at + size_t(i) * each;
            pts.push_back(small ? P(r.I16(p), r.I16(p + 2)) : P(r.I32(p), r.I32(p + 4)));
        }
        return pts;
    }

    void Text(const TByteView &r, bool wide)
    {
        // EMRTEXT at offset 36: reference point, count, string offset, options, rectangle, dx offset.
        const uint32_t n = r.U32(44), offString = r.U32(48), options = r.U32(52), offDx = r.U32(72);
        // Glyph-index strings are skipped.
        if (options & ETO_GLYPH_INDEX) return Skip();
        // n is checked against the record size before n * 2 is formed.
        if (n > r.Size()) return Skip();
        const TByteView s = r.Sub(offString, size_t(n) * (wide ? 2 : 1));
        QString text;
        if (wide) {
            text.resize(qsizetype(n));
            for (uint32_t i = 0; i < n; ++i)
                text[qsizetype(i)] = QChar(s.U16(size_t(i) * 2));
        } else {
            text = Latin1(s.Data(), n);
        }
        const TPoint p = P(r.I32(36), r.I32(40));
        TRect clip;
        const TRect *rect = nullptr;
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
            clip = R(r.I32(56), r.I32(60), r.I32(64), r.I32(68));
            rect = &clip;
        }
        std::vector<int32_t> dx;
        // Advances are used only when the record holds all n of them.
        if (offDx != 0 && n > 0 && r.Has(offDx, size_t(n) * 4)) {
            // Advances scaled on the running sum, so that rounding does not add up.
            double sum = 0;
            int32_t prev = 0;
            for (uint32_t i = 0; i < n; ++i) {
                // Example at scale 0.33 with three advances of 10: the running sums 3.3, 6.6 and
                // 9.9 round to 3, 7 and 10, giving 3, 4, 3 and a total of 10, where rounding each
                // advance alone would give 3, 3, 3.
                sum += r.I32(offDx + size_t(i) * 4) * ScaleX();
                const int32_t at = ToInt(sum);
                dx.push_back(at - prev);
                prev = at;
            }
        }
        // Only the opaque, clipped and right-to-left reading options reach the device context.
        FDC.ExtTextOutW(p.X, p.Y, options & (ETO_OPAQUE | ETO_CLIPPED | ETO_RTLREADING), rect,
                        reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()),
                        dx.empty() ? nullptr : dx.data());
    }
};

// --- Windows metafiles -----------------------------------------------------------

enum : uint16_t {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_CREATEPALETTE = 0x00F7,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_OFFSETWINDOWORG = 0x020F,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
};

class TWmfPlayer : public TPlayer {
public:
    TWmfPlayer(TDeviceContext &dc, const TPlaceableHeader &h, size_t objects, const TRect &rect) : TPlayer(dc, objects)
    {
        // The placeable header's box is the window the target rectangle shows,
        // until the metafile sets a window of its own.
        FMap.Mode = MM_ANISOTROPIC;
        FMap.WoX = h.Box.Left, FMap.WoY = h.Box.Top;
        // Example: a box 1440 wide and a rect 96 wide give a factor of 96 / 1440 in MapX; FSx
        // stays 1, and FTx moves everything to rect's left.
        FMap.WeX = h.Box.Right - h.Box.Left, FMap.WeY = h.Box.Bottom - h.Box.Top;
        FMap.VeX = rect.Right - rect.Left, FMap.VeY = rect.Bottom - rect.Top;
        FTx = rect.Left, FTy = rect.Top;
    }

    void Play(uint16_t function, const TByteView &r)
    {
        // Parameters follow the 6-byte record header (size in words, then function) in reverse
        // order, so y comes before x and a rectangle is stored bottom, right, top, left.
        switch (function) {
        case META_EOF:
            return;
        case META_SAVEDC:
            return SaveState();
        case META_RESTOREDC:
            // The 16-bit level is signed, so a relative restore arrives as a negative number.
            return RestoreState(r.I16(6));
        case META_SETBKMODE:
            FDC.SetBkMode(r.U16(6));
            return;
        case META_SETROP2:
            FDC.SetROP2(r.U16(6));
            return;
        case META_SETTEXTALIGN:
            FDC.SetTextAlign(r.U16(6));
            return;
        case META_SETBKCOLOR:
            FDC.SetBkColor(r.U32(6) & 0xFFFFFF);
            return;
        case META_SETTEXTCOLOR:
            FDC.SetTextColor(r.U32(6) & 0xFFFFFF);
            return;
        case META_SETMAPMODE: {
            const uint16_t mode = r.U16(6);
            if (mode != MM_ANISOTROPIC && mode != MM_ISOTROPIC)
                return Skip(); // the placeable header fixes the other mappings
            FMap.Mode = mode;
            return;
        }
        case META_SETWINDOWORG:
            FMap.WoY = r.I16(6), FMap.WoX = r.I16(8);
            return;
        case META_SETWINDOWEXT:
            FMap.WeY = r.I16(6), FMap.WeX = r.I16(8);
            return;
        case META_OFFSETWINDOWORG:
            // Offsets are added to the window origin.
            FMap.WoY += r.I16(6), FMap.WoX += r.I16(8);
            return;
        case META_EXCLUDECLIPRECT:
        case META_INTERSECTCLIPRECT: {
            // R takes left from 12, top from 10, right from 8 and bottom from 6.
            const TRect c = R(r.I16(12), r.I16(10), r.I16(8), r.I16(6));
            if (function == META_EXCLUDECLIPRECT)
                FDC.ExcludeClipRect(c.Left, c.Top, c.Right, c.Bottom);
            else
                FDC.IntersectClipRect(c.Left, c.Top, c.Right, c.Bottom);
            return;
        }
        case META_MOVETO:
        case META_LINETO: {
            const TPoint p = P(r.I16(8), r.I16(6));
            if (function == META_MOVETO)
                FDC.MoveToEx(p.X, p.Y);
            else
                FDC.LineTo(p.X, p.Y);
            return;
        }
        case META_RECTANGLE:
        case META_ELLIPSE: {
            DrawBoxShape(FDC, function == META_RECTANGLE ? TBoxShape::Rectangle : TBoxShape::Ellipse,
                         R(r.I16(12), r.I16(10), r.I16(8), r.I16(6)));
            return;
        }
        case META_ROUNDRECT: {
            const TRect b = R(r.I16(16), r.I16(14), r.I16(12), r.I16(10));
            FDC.RoundRect(b.Left, b.Top, b.Right, b.Bottom, Len(r.I16(8), ScaleX()), Len(r.I16(6), ScaleY()));
            return;
        }
        case META_ARC:
        case META_PIE:
        case META_CHORD: {
            const TBoxShape shape = function == META_ARC   ? TBoxShape::Arc
                                    : function == META_PIE ? TBoxShape::Pie
                                                           : TBoxShape::Chord;
            DrawBoxShape(FDC, shape, R(r.I16(20), r.I16(18), r.I16(16), r.I16(14)), P(r.I16(12), r.I16(10)),
                         P(r.I16(8), r.I16(6)));
            return;
        }
        case META_POLYGON:
        case META_POLYLINE: {
            const std::vector<TPoint> pts = Points(r, 8, r.U16(6));
            if (function == META_POLYGON)
                FDC.Polygon(pts.data(), int32_t(pts.size()));
            else
                FDC.Polyline(pts.data(), int32_t(pts.size()));
            return;
        }
        case META_POLYPOLYGON: {
            const uint16_t polys = r.U16(6);
            // The polygon counts are checked to be present before they are summed; the points, 4
            // bytes each, follow them.
            r.Need(8, size_t(polys) * 2);
            size_t total = 0;
            for (uint16_t i = 0; i < polys; ++i)
                total += r.U16(8 + size_t(i) * 2);
            const std::vector<TPoint> pts = Points(r, 8 + size_t(polys) * 2, total);
            size_t at = 0;
            for (uint16_t i = 0; i < polys; ++i) {
                const uint16_t n = r.U16(8 + size_t(i) * 2);
                FDC.Polygon(pts.data() + at, n);
                at += n;
            }
            return;
        }
        case META_TEXTOUT: {
            const uint16_t n = r.U16(6);
            const TByteView s = r.Sub(8, n);
            // The string is padded to an even length before the coordinates: 5 characters take 6
            // bytes, so y is at 14 and x at 16.
            const size_t after = 8 + ((size_t(n) + 1) & ~size_t(1));
            const TPoint p = P(r.I16(after + 2), r.I16(after));
            const QString text = Latin1(s.Data(), n);
            FDC.TextOutW(p.X, p.Y, text);
            return;
        }
        case META_EXTTEXTOUT:
            return ExtText(r);
        case META_SELECTOBJECT:
            return Select(Find(r.U16(6)));
        case META_DELETEOBJECT:
            return Delete(Find(r.U16(6)));
        case META_CREATEPENINDIRECT: {
            TObj o;
            o.Kind = TObj::Pen;
            o.LogPen.lopnStyle = r.U16(6) & PS_STYLE_MASK;
            o.LogPen.lopnWidth.X = r.I16(8);
            o.LogPen.lopnColor = r.U32(12) & 0xFFFFFF;
            // Create records here carry no index: each object takes the lowest free slot, which is
            // the index that later select and delete records name.
            return Define(FreeSlot(), o);
        }
        case META_CREATEBRUSHINDIRECT: {
            TObj o;
            o.Kind = TObj::Brush;
            o.LogBrush.lbStyle = r.U16(6);
            o.LogBrush.lbColor = r.U32(8) & 0xFFFFFF;
            o.LogBrush.lbHatch = r.U16(12);
            return Define(FreeSlot(), o);
        }
        case META_CREATEFONTINDIRECT: {
            TObj o;
            o.Kind = TObj::Font;
            LOGFONTW &lf = o.LogFont;
            lf.lfHeight = r.I16(6);
            lf.lfWidth = r.I16(8);
            lf.lfEscapement = r.I16(10);
            lf.lfOrientation = r.I16(12);
            lf.lfWeight = r.I16(14);
            lf.lfItalic = r.U8(16);
            lf.lfUnderline = r.U8(17);
            lf.lfStrikeOut = r.U8(18);
            lf.lfCharSet = r.U8(19);
            lf.lfOutPrecision = r.U8(20);
            lf.lfClipPrecision = r.U8(21);
            lf.lfQuality = r.U8(22);
            lf.lfPitchAndFamily = r.U8(23);
            size_t n = 0;
            // The face name is Latin-1 bytes up to a zero byte, at most 31 of them, and never past
            // the record's end.
            while (n < LF_FACESIZE - 1 && r.Has(24 + n, 1) && r.U8(24 + n) != 0)
                ++n;
            lf.SetFaceName(Latin1(r.Data() + 24, n));
            return Define(FreeSlot(), o);
        }
        case META_CREATEPALETTE:
        case META_CREATEPATTERNBRUSH:
        case META_DIBCREATEPATTERNBRUSH:
        case META_CREATEREGION: {
            // Not played, but each takes a slot of the object table.
            TObj o;
            o.Kind = TObj::Other;
            Define(FreeSlot(), o);
            return Skip();
        }
        case META_STRETCHDIB:
        case META_DIBSTRETCHBLT: {
            const bool withUsage = function == META_STRETCHDIB;
            // The raster operation is at 6. STRETCHDIB has a usage word at 10 and DIBSTRETCHBLT
            // does not, so the fields start at 12 or 10. From there come source height, width, y
            // and x, then destination height, width, y and x, and the DIB header right after.
            const size_t p = withUsage ? 12 : 10;
            if (r.U32(6) != SRCCOPY || (withUsage && r.U16(10) != DIB_RGB_COLORS)) return Skip();
            const size_t dib = p + 16;
            const TByteView info = r.Sub(dib, r.Size() - dib);
            const size_t headerAndColors = DibHeaderAndColorsSize(info);
            const int32_t xDst = r.I16(p + 14), yDst = r.I16(p + 12), wDst = r.I16(p + 10), hDst = r.I16(p + 8);
            // The bits follow the header and colour table inside the record.
            StretchDib(info, info.Sub(headerAndColors, info.Size() - headerAndColors), r.I16(p + 6), r.I16(p + 4),
                       r.I16(p + 2), r.I16(p), P(xDst, yDst), P(double(xDst) + wDst, double(yDst) + hDst));
            return;
        }
        default:
            return Skip();
        }
    }

private:
    // The lowest empty slot, as the format numbers objects, found without
    // walking the table: a file that makes and deletes objects by the
    // thousand costs the same per object as one that makes a few.
    TObj *FreeSlot()
    {
        // Entries whose slot is occupied again are discarded as they reach the top. Example: with
        // slots 0 to 2 in use, deleting 1 and then 0 makes the next two objects take 0 and then 1,
        // and the third take 3.
        while (!FFree.empty()) {
            const uint32_t index = FFree.top();
            FFree.pop();
            if (FObjects[index].Kind == TObj::None) return &FObjects[index];
        }
        // With no free entry the table grows by one; at the declared capacity Slot gives nullptr,
        // and the object is skipped.
        return Slot(uint32_t(FObjects.size()));
    }

    std::vector<TPoint> Points(const TByteView &r, size_t at, size_t count) const
    {
        // Points are 16-bit x, y pairs; count is compared with the record size first, so count * 4
        // stays small before Need checks the range.
        if (count > r.Size() / 4) Fail("Metafile", QStringLiteral("a record holds too few points"));
        r.Need(at, count * 4);
        std::vector<TPoint> pts;
        pts.reserve(count);
        for (size_t i = 0; i < count; ++i)
            pts.push_back(P(r.I16(at + i * 4), r.I16(at + i * 4 + 2)));
        return pts;
    }

    void ExtText(const TByteView &r)
    {
        // The order here is y at 6, x at 8, count at 10 and options at 12, then an 8-byte
        // rectangle only when the text is opaque or clipped, which moves the string's start from
        // 14 to 22.
        const TPoint p = P(r.I16(8), r.I16(6));
        const uint16_t n = r.U16(10), options = r.U16(12);
        size_t at = 14;
        TRect clip;
        const TRect *rect = nullptr;
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
            // This rectangle is read in forward order: left, top, right, bottom.
            clip = R(r.I16(14), r.I16(16), r.I16(18), r.I16(20));
            rect = &clip;
            at += 8;
        }
        const TByteView s = r.Sub(at, n);
        const QString text = Latin1(s.Data(), n);
        // The padded string is followed by an optional 16-bit advance per character, used only
        // when the record holds all of them.
        at += (size_t(n) + 1) & ~size_t(1);
        std::vector<int32_t> dx;
        if (n > 0 && r.Has(at, size_t(n) * 2)) {
            double sum = 0;
            int32_t prev = 0;
            for (size_t i = 0; i < n; ++i) {
                sum += r.I16(at + i * 2) * ScaleX();
                const int32_t to = ToInt(sum);
                dx.push_back(to - prev);
                prev = to;
            }
        }
        FDC.ExtTextOutW(p.X, p.Y, options & (ETO_OPAQUE | ETO_CLIPPED), rect,
                        reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()),
                        dx.empty() ? nullptr : dx.data());
    }
};

} // namespace

int32_t PlayEmf(TDeviceContext &dc, const TByteView &emf, const TRect &rect)
{
    // The header is read again from the kept bytes, and a bad header raises before any player
    // touches the device context.
    const TEmfHeader h = ReadEmfHeader(emf);
    TEmfPlayer player(dc, h, rect);
    size_t at = 0;
    // Each record is played through a view of its own bytes. A size under 8, or one that runs past
    // the end, stops playing. An EInvalidGraphic from one record counts it as skipped, and playing
    // goes on.
    while (emf.Has(at, 8)) {
        const uint32_t type = emf.U32(at), size = emf.U32(at + 4);
        if (size < 8 || !emf.Has(at, size)) break;
        try {
            player.Play(type, emf.Sub(at, size));
        } catch (const EInvalidGraphic &) {
            player.Skip();
        }
        at += size;
        // Playing stops after the end record even if bytes follow.
        if (type == EmfEofRecord) break;
    }
    // The player's destructor restores the device context as this returns.
    return player.Skipped();
}

int32_t PlayWmf(TDeviceContext &dc, const TByteView &placeable, const TRect &rect)
{
    const TPlaceableHeader h = ReadPlaceableHeader(placeable);
    const TByteView wmf = placeable.Sub(22, placeable.Size() - 22);
    // The object count is the 16-bit field at offset 10 of the Windows metafile header, held to
    // MaxMetafileObjects; records start after the 18-byte header.
    TWmfPlayer player(dc, h, std::min<size_t>(wmf.U16(10), MaxMetafileObjects), rect);
    size_t at = 18;
    while (wmf.Has(at, 6)) {
        // Record sizes are in 16-bit words; 6 bytes is the smallest record read here.
        const size_t size = size_t(wmf.U32(at)) * 2;
        const uint16_t function = wmf.U16(at + 4);
        if (size < 6 || !wmf.Has(at, size)) break;
        try {
            player.Play(function, wmf.Sub(at, size));
        } catch (const EInvalidGraphic &) {
            player.Skip();
        }
        at += size;
        if (function == META_EOF) break;
    }
    return player.Skipped();
}

} // namespace ixo::pictures
