/*
 * Implements a GDI-style device context on top of QPainter. TDeviceContext keeps its drawing state
 * (selected font, pen, brush and bitmap, colours, modes, window and viewport mapping, current
 * position, clip region) in a TState inside its TImpl. The TDCDraw helpers turn that state into
 * painter settings on every call. Logical coordinates reach device pixels through the window and
 * viewport origins and extents, in 64-bit arithmetic with clamped results. Selected objects are
 * reference-counted: Assign, SaveDC, RestoreDC and the destructor keep the counts balanced.
 * Drawing calls ask Painter() first; without a painter the state still changes but nothing is
 * drawn. The free functions at the end forward calls on a handle.
 */
#include "framework/gdi/DeviceContext.h"

#include "framework/gdi/FontEngine.h"
#include "framework/gdi/GdiObjects.h"
#include "framework/rtl/SysUtils.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ixo {

// Screen caps: one ppi for both axes, and a resolution equal to the physical size in pixels, with
// no printer offsets.
TDeviceCaps TDeviceCaps::Display(int32_t width, int32_t height, int32_t ppi)
{
    TDeviceCaps c;
    c.LogPixelsX = c.LogPixelsY = ppi;
    c.HorzRes = c.PhysicalWidth = width;
    c.VertRes = c.PhysicalHeight = height;
    c.Technology = DT_RASDISPLAY;
    return c;
}

// A negative horzRes or vertRes derives the printable area from the physical size, taking the
// offset as an equal margin on each side. For example, width 5100 with offsetX 150 gives HorzRes
// 4800. Offsets larger than half the page give 0, not a negative size.
TDeviceCaps TDeviceCaps::Printer(int32_t ppi, int32_t physicalWidth, int32_t physicalHeight, int32_t offsetX,
                                 int32_t offsetY, int32_t horzRes, int32_t vertRes)
{
    TDeviceCaps c;
    c.LogPixelsX = c.LogPixelsY = ppi;
    c.PhysicalWidth = physicalWidth;
    c.PhysicalHeight = physicalHeight;
    c.PhysicalOffsetX = offsetX;
    c.PhysicalOffsetY = offsetY;
    c.HorzRes = horzRes >= 0 ? horzRes : std::max(0, physicalWidth - 2 * offsetX);
    c.VertRes = vertRes >= 0 ? vertRes : std::max(0, physicalHeight - 2 * offsetY);
    c.Technology = DT_RASPRINTER;
    c.BitsPixel = 24;
    return c;
}

// The whole state that SaveDC copies and RestoreDC brings back. Each non-null object pointer
// stands for one reference held by this TState, taken through Assign or AddRefs.
struct TDeviceContext::TState {
    HFONT Font = nullptr;
    HPEN Pen = nullptr;
    HBRUSH Brush = nullptr;
    HBITMAP Bitmap = nullptr;
    COLORREF TextColor = RGB(0, 0, 0);
    COLORREF BkColor = RGB(255, 255, 255);
    int32_t BkMode = OPAQUE;
    uint32_t Align = TA_LEFT | TA_TOP;
    int32_t Rop2 = R2_COPYPEN;
    int32_t MapMode = MM_TEXT;
    // With both extents at 1x1 the mapping is a pure translation. Map reads the extents only under
    // MM_ANISOTROPIC.
    TSize WExt{1, 1};
    TSize VExt{1, 1};
    TPoint WOrg;
    TPoint VOrg;
    TPoint Cur;
    bool HasClip = false;
    // Only meaningful while HasClip is set. Because it is stored in device pixels, later changes
    // to the mapping do not move a clip that is already set.
    QRegion Clip; // device pixels

    // Called before a TState is copied, so that the copy owns its own references; Releases gives
    // them back.
    void AddRefs() const
    {
        for (TGdiObject *o : {static_cast<TGdiObject *>(Font), static_cast<TGdiObject *>(Pen),
                              static_cast<TGdiObject *>(Brush), static_cast<TGdiObject *>(Bitmap)})
            if (o) o->AddRef();
    }
    void Releases() const
    {
        for (TGdiObject *o : {static_cast<TGdiObject *>(Font), static_cast<TGdiObject *>(Pen),
                              static_cast<TGdiObject *>(Brush), static_cast<TGdiObject *>(Bitmap)})
            if (o) o->Release();
    }
};

// S is the live state and Saved the stack of SaveDC levels, each holding its own references.
// LastFace caches the font face that Face resolves.
struct TDeviceContext::TImpl {
    TState S;
    std::vector<TState> Saved;
    TLastFontFace LastFace;
};

namespace {

// Above this size a character a face lacks is filled as an outline.
constexpr int MaxCachedGlyphPixels = 256;

// Only the three colour bytes are read, so the result is always opaque.
QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The new reference is taken before the old one is dropped, and re-assigning the same object
// returns at once. So an object that stays selected never has its count pass through zero.
template <class T> void Assign(T *&slot, T *value)
{
    if (slot == value) return;
    if (value) value->AddRef();
    T *old = slot;
    slot = value;
    if (old) old->Release();
}

// Binary raster ops map to Qt's raster composition modes. R2_COPYPEN, R2_NOP and any other value
// fall back to ordinary source-over painting. Callers test for R2_NOP themselves and skip the pen
// and brush pass.
QPainter::CompositionMode RopMode(int32_t rop2)
{
    switch (rop2) {
    case R2_NOTMERGEPEN:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN:
        return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN:
        return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT:
        return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT:
        return QPainter::RasterOp_NotDestination;
    case R2_XORPEN:
        return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN:
        return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN:
        return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN:
        return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT:
        return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN:
        return QPainter::RasterOp_SourceOrDestination;
    case R2_BLACK:
        return QPainter::RasterOp_ClearDestination;
    case R2_WHITE:
        return QPainter::RasterOp_SetDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Only SRCPAINT, SRCAND and SRCINVERT combine with the destination. Any other rop, SRCCOPY
// included, replaces the destination pixels. Blt handles BLACKNESS, WHITENESS and PATCOPY before
// it asks for a mode.
QPainter::CompositionMode BltMode(uint32_t rop)
{
    switch (rop) {
    case SRCPAINT:
        return QPainter::RasterOp_SourceOrDestination;
    case SRCAND:
        return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT:
        return QPainter::RasterOp_SourceXorDestination;
    default:
        return QPainter::CompositionMode_Source;
    }
}

// Zero counts as positive. Face calls this only for a non-zero height.
int32_t Sign(int32_t v)
{
    return v < 0 ? -1 : 1;
}

} // namespace

// Drawing helpers with access to the device context's state.
struct TDCDraw {
    using TState = TDeviceContext::TState;

    static TState &S(TDeviceContext &dc) { return dc.FImpl->S; }
    static const TState &S(const TDeviceContext &dc) { return dc.FImpl->S; }

    // MM_TEXT only translates; MM_ANISOTROPIC also scales by the extents.
    static bool Anisotropic(const TState &s) { return s.MapMode == MM_ANISOTROPIC; }

    // Coordinates go through 64-bit arithmetic and are kept within a range
    // where the painter's own arithmetic cannot overflow: extreme values
    // from a file draw off the page instead of wrapping.
    static constexpr int64_t Limit = int64_t(1) << 28;
    // Limit is 2^28. For example, a coordinate of 300,000,000 becomes 268,435,456 and simply lands
    // off the page.
    static int32_t Clamp(int64_t v) { return int32_t(std::clamp<int64_t>(v, -Limit, Limit)); }
    // a * b / c, halves away from zero (c != 0).
    static int64_t Scale(int64_t a, int64_t b, int64_t c)
    {
        // The product is taken in 128 bits, so no pair of 64-bit inputs can overflow. Division
        // truncates toward zero, and the remainder then rounds half away from zero. For example,
        // 5*1/2 gives q=2, r=1, and 2*1 >= 2 rounds it up to 3. With -5*1/2, q=-2 and r=-1, the
        // signs differ, and the result becomes -3.
        const __int128 n = __int128(a) * b;
        __int128 q = n / c;
        const __int128 r = n % c;
        if (r != 0 && 2 * (r < 0 ? -r : r) >= (c < 0 ? -__int128(c) : __int128(c))) q += ((n < 0) != (c < 0)) ? -1 : 1;
        // The result is clamped to a quarter of the int64 range, so Map can add an origin to it
        // without overflowing.
        return int64_t(std::clamp<__int128>(q, INT64_MIN / 4, INT64_MAX / 4));
    }
    // In MM_TEXT, with WOrg.X 100 and VOrg.X 10, logical x 150 maps to device 60. Anisotropic with
    // WExt 1000, VExt 500 and both origins 0, x 3 becomes Scale(3,500,1000) = 1.5, which rounds to
    // 2. A negative extent flips the axis.
    static int32_t Map(const TState &s, int32_t v, int32_t from, int32_t to, int32_t num, int32_t den)
    {
        if (!Anisotropic(s)) return Clamp(int64_t(v) - from + to);
        return Clamp(Scale(int64_t(v) - from, num, den) + to);
    }
    // Logical to device: subtract the window origin, scale by viewport over window extent, add the
    // viewport origin. LogX and LogY run the same mapping the other way. With rounding, a round
    // trip need not return the exact starting value.
    static int32_t DevX(const TState &s, int32_t x) { return Map(s, x, s.WOrg.X, s.VOrg.X, s.VExt.cx, s.WExt.cx); }
    static int32_t DevY(const TState &s, int32_t y) { return Map(s, y, s.WOrg.Y, s.VOrg.Y, s.VExt.cy, s.WExt.cy); }
    static int32_t LogX(const TState &s, int32_t x) { return Map(s, x, s.VOrg.X, s.WOrg.X, s.WExt.cx, s.VExt.cx); }
    static int32_t LogY(const TState &s, int32_t y) { return Map(s, y, s.VOrg.Y, s.WOrg.Y, s.WExt.cy, s.VExt.cy); }
    // Lengths (pen widths, font heights, text extents) scale by the absolute ratio.
    static int32_t Len(const TState &s, int32_t len, int32_t num, int32_t den)
    {
        // In MM_TEXT a length is returned unchanged, with its sign.
        if (!Anisotropic(s)) return len;
        // Absolute extents are used, so a flipped axis still gives a positive pen width or font
        // height.
        return Clamp(Scale(len, std::abs(int64_t(num)), std::abs(int64_t(den))));
    }
    static int32_t DevLenX(const TState &s, int32_t len) { return Len(s, len, s.VExt.cx, s.WExt.cx); }
    static int32_t DevLenY(const TState &s, int32_t len) { return Len(s, len, s.VExt.cy, s.WExt.cy); }
    static int32_t LogLenX(const TState &s, int32_t len) { return Len(s, len, s.WExt.cx, s.VExt.cx); }
    static int32_t LogLenY(const TState &s, int32_t len) { return Len(s, len, s.WExt.cy, s.VExt.cy); }
    // Device rectangle, normalised (a flipped axis still fills the same pixels).
    static QRect DevRect(const TState &s, int32_t l, int32_t t, int32_t r, int32_t b)
    {
        // For example, l=10 and r=20 give device columns 10 to 19, width 10. On a flipped axis the
        // swap gives the same pixels. When l equals r the width is 0 and the rectangle is empty,
        // which callers treat as nothing to draw.
        int32_t x1 = DevX(s, l), x2 = DevX(s, r), y1 = DevY(s, t), y2 = DevY(s, b);
        if (x2 < x1) std::swap(x1, x2);
        if (y2 < y1) std::swap(y1, y2);
        return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)); // inclusive corners: right/bottom exclusive
    }

    // The painter is shared by every call, and an earlier call may have left a rotation (Text), a
    // clip rectangle (ETO_CLIPPED) or a raster op. So the transform, antialiasing, composition
    // mode and clip are all reset each time. Returns null when there is no painter; callers then
    // skip drawing.
    static QPainter *Begin(TDeviceContext &dc)
    {
        QPainter *p = dc.Painter();
        if (!p) return nullptr;
        const TState &s = S(dc);
        p->resetTransform();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (s.HasClip)
            p->setClipRegion(s.Clip);
        else
            p->setClipping(false);
        return p;
    }

    static const LOGPEN &PenOf(const TState &s)
    {
        const TGdiPen *pen = AsPen(s.Pen);
        // With no pen selected, the stock black pen's settings are used.
        return pen ? pen->Log : static_cast<TGdiPen *>(GetStockObject(BLACK_PEN))->Log;
    }
    static int32_t PenWidth(const TState &s)
    {
        const LOGPEN &lp = PenOf(s);
        // A width of 0 or less means one pixel. Pen widths scale by the X ratio only.
        return std::max(1, DevLenX(s, std::max(0, lp.lopnWidth.X)));
    }
    static bool NullPen(const TState &s) { return (PenOf(s).lopnStyle & PS_STYLE_MASK) == PS_NULL; }

    static QPen MakePen(const TState &s)
    {
        const LOGPEN &lp = PenOf(s);
        const uint32_t style = lp.lopnStyle & PS_STYLE_MASK;
        if (style == PS_NULL) return QPen(Qt::NoPen);
        const int32_t w = PenWidth(s);
        QPen pen(ToQColor(lp.lopnColor));
        // Qt's width 0 is a cosmetic one-pixel line. One-pixel lines get flat caps and miter joins
        // so they end where computed; wider ones get round caps and joins.
        pen.setWidth(w <= 1 ? 0 : w);
        pen.setCapStyle(w <= 1 ? Qt::FlatCap : Qt::RoundCap);
        pen.setJoinStyle(w <= 1 ? Qt::MiterJoin : Qt::RoundJoin);
        // For R2_BLACK and R2_WHITE the pen colour is replaced, so the result does not depend on
        // the selected pen's colour.
        if (s.Rop2 == R2_BLACK)
            pen.setColor(Qt::black);
        else if (s.Rop2 == R2_WHITE)
            pen.setColor(Qt::white);
        // Styled pens are cosmetic only: a wider pen draws solid, as in GDI.
        if (w <= 1) {
            // The dash lengths are in units of the pen width, here one pixel. Setting a pattern
            // turns the pen style into Qt::CustomDashLine, which Line tests before it draws the
            // background gaps.
            switch (style) {
            case PS_DASH:
                pen.setDashPattern({18, 6});
                break;
            case PS_DOT:
                pen.setDashPattern({3, 3});
                break;
            case PS_DASHDOT:
                pen.setDashPattern({9, 6, 3, 6});
                break;
            case PS_DASHDOTDOT:
                pen.setDashPattern({9, 3, 3, 3, 3, 3});
                break;
            case PS_ALTERNATE:
                pen.setDashPattern({1, 1});
                break;
            default:
                break;
            }
        }
        return pen;
    }

    static QBrush MakeBrush(const TState &s, const TGdiBrush *brush)
    {
        // A null brush fills nothing, so shapes come out hollow.
        if (!brush) return QBrush(Qt::NoBrush);
        const LOGBRUSH &lb = brush->Log;
        switch (lb.lbStyle) {
        case BS_SOLID:
            return QBrush(ToQColor(lb.lbColor));
        case BS_HATCHED: {
            // The table is in hatch-style order, from index 0 up to HS_DIAGCROSS.
            static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                     Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            // An unknown hatch from a file draws horizontal lines.
            const Qt::BrushStyle st = lb.lbHatch <= HS_DIAGCROSS ? hatches[lb.lbHatch] : Qt::HorPattern;
            return QBrush(ToQColor(lb.lbColor), st);
        }
        case BS_PATTERN: {
            if (brush->Pattern.isNull()) return QBrush(Qt::NoBrush);
            // The colours are read from the state at call time. So the same monochrome brush draws
            // differently after SetTextColor or SetBkColor, and the image is rebuilt on every
            // call.
            if (brush->Pattern.format() == QImage::Format_Mono) {
                // 0-bits take the text colour, 1-bits the background colour.
                QImage img(brush->Pattern.size(), QImage::Format_RGB32);
                const QRgb fg = ToQColor(s.TextColor).rgb(), bg = ToQColor(s.BkColor).rgb();
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x)
                        img.setPixel(x, y, brush->Pattern.pixelIndex(x, y) ? bg : fg);
                return QBrush(img);
            }
            // A colour pattern is used as it stands.
            return QBrush(brush->Pattern);
        }
        default:
            return QBrush(Qt::NoBrush);
        }
    }

    static bool HatchedOpaque(const TState &s, const TGdiBrush *brush)
    {
        // In OPAQUE mode the gaps between hatch lines take the background colour. Callers paint a
        // background-colour pass before the hatch pass.
        return brush && brush->Log.lbStyle == BS_HATCHED && s.BkMode == OPAQUE;
    }

    // A shape of the selected pen and brush in the bounding box.
    template <class F> static void Shape(TDeviceContext &dc, int32_t l, int32_t t, int32_t r, int32_t b, F draw)
    {
        QPainter *p = Begin(dc);
        if (!p) return;
        const TState &s = S(dc);
        QRect box = DevRect(s, l, t, r, b);
        // A zero-width or zero-height box draws nothing: no background, outline or fill.
        if (box.width() <= 0 || box.height() <= 0) return;
        const LOGPEN &lp = PenOf(s);
        const int32_t w = PenWidth(s);
        // Qt centres its stroke on the path, so an inside-frame pen shrinks the box to keep the
        // stroke inside the bounds. For w=5 the box moves in 2 on each side; for w=4 it moves in 2
        // on the left and top and 1 on the right and bottom.
        if ((lp.lopnStyle & PS_STYLE_MASK) == PS_INSIDEFRAME && w > 1)
            box.adjust(w / 2, w / 2, -(w - 1) / 2, -(w - 1) / 2);
        // Qt paints the outline of a w x h rectangle over w + 1 pixels; GDI's box
        // ends one pixel before its right and bottom coordinates.
        const QRect path(box.left(), box.top(), box.width() - 1, box.height() - 1);
        // A small box can vanish after the inside-frame shrink.
        if (path.width() < 0 || path.height() < 0) return;
        const TGdiBrush *brush = AsBrush(s.Brush);
        p->setCompositionMode(RopMode(s.Rop2));
        if (HatchedOpaque(s, brush)) {
            p->setPen(Qt::NoPen);
            p->setBrush(ToQColor(s.BkColor));
            draw(p, path);
        }
        // Under R2_NOP the pen and brush pass is skipped.
        if (s.Rop2 == R2_NOP) return;
        p->setPen(MakePen(s));
        p->setBrush(MakeBrush(s, brush));
        draw(p, path);
    }

    // A line that leaves out its end point (one-pixel pens); wider pens draw
    // the whole segment with round ends.
    static void Line(TDeviceContext &dc, QPainter *p, QPoint a, QPoint b)
    {
        const TState &s = S(dc);
        if (NullPen(s) || s.Rop2 == R2_NOP) return;
        const int32_t dx = b.x() - a.x(), dy = b.y() - a.y();
        // A zero-length segment draws nothing, not even a dot.
        if (dx == 0 && dy == 0) return;
        QPen pen = MakePen(s);
        // A wider pen draws the whole segment, end point included.
        if (PenWidth(s) > 1) {
            p->setPen(pen);
            p->drawLine(a, b);
            return;
        }
        // The last pixel before the end point along the major axis: the segment
        // is drawn with both its ends, whichever way it runs.
        const int32_t major = std::max(std::abs(dx), std::abs(dy));
        // For example, from a=(0,0) to b=(10,0): major is 10 and e=(9,0), so pixels 0 to 9 are
        // drawn and pixel 10 is left to the next segment. From (0,0) to (1,0), e equals a and only
        // one point is drawn.
        const QPoint e(a.x() + MulDiv(dx, major - 1, major), a.y() + MulDiv(dy, major - 1, major));
        // With a square cap the pixel at e itself is painted, so the segment ends exactly one step
        // before b.
        pen.setCapStyle(Qt::SquareCap);
        auto draw = [&](const QPen &pp) {
            p->setPen(pp);
            if (e == a)
                p->drawPoint(a);
            else
                p->drawLine(a, e);
        };
        // Only styled one-pixel lines get this pass: a solid background line first, then the
        // dashes over it.
        if (s.BkMode == OPAQUE && pen.style() == Qt::CustomDashLine) {
            // The gaps of a styled line take the background colour.
            QPen bk(ToQColor(s.BkColor));
            bk.setWidth(0);
            bk.setCapStyle(Qt::SquareCap);
            draw(bk);
        }
        draw(pen);
    }

    // Fills lf with the selected font, or with the stock system font when none is selected, so
    // that callers also see the escapement, underline and strike-out. Only the resolved height is
    // mapped to device pixels.
    static const TFontFace &Face(const TDeviceContext &dc, LOGFONTW &lf)
    {
        const TState &s = S(dc);
        const TGdiFont *font = AsFont(s.Font);
        lf = font ? font->Log : static_cast<TGdiFont *>(GetStockObject(SYSTEM_FONT))->Log;
        int32_t h = lf.lfHeight;
        if (h != 0 && Anisotropic(s)) {
            // Heights scale through the Y extents and keep their sign. INT32_MIN is treated as
            // INT32_MAX because its absolute value would overflow. For example, lfHeight -12 with
            // VExt.cy 2 and WExt.cy 1 gives -24. max(1, ...) keeps a non-zero height from scaling
            // down to 0.
            const int32_t scaled = DevLenY(s, h == INT32_MIN ? INT32_MAX : std::abs(h));
            h = Sign(h) * std::max(1, scaled);
        }
        h = std::clamp(h, -MaxFontPixels, MaxFontPixels);
        lf.lfWidth = std::clamp(lf.lfWidth, -MaxFontPixels, MaxFontPixels);
        // The face comes from the context's LastFace, keyed on the adjusted font, the mapped
        // height and the device's vertical resolution.
        return dc.FImpl->LastFace.Get(lf, h, dc.Caps().LogPixelsY);
    }

    static bool Text(TDeviceContext &dc, int32_t x, int32_t y, uint32_t options, const TRect *rect,
                     const char16_t *text, int32_t count, const int32_t *dx)
    {
        TState &s = S(dc);
        // A negative count, or text missing for a positive count, fails. A count of 0 still goes
        // on: the alignment, the ETO_OPAQUE fill and the current-position update all happen with
        // width 0.
        if (count < 0 || (count > 0 && !text)) return false;
        LOGFONTW lf;
        const TFontFace &face = Face(dc, lf);
        std::vector<int32_t> adv;
        adv.reserve(size_t(count));
        int64_t width = 0;
        // One advance is stored per character, a surrogate pair counting as one character. dx
        // holds one entry per UTF-16 unit, so a pair adds both entries. For example, "a" followed
        // by a pair, with dx {7,5,3}, gives adv {7,8}.
        for (int32_t i = 0; i < count;) {
            const int32_t len =
                (i + 1 < count && QChar::isHighSurrogate(text[i]) && QChar::isLowSurrogate(text[i + 1])) ? 2 : 1;
            int32_t a = dx ? DevLenX(s, dx[i]) : face.Advance(text + i, len);
            if (dx && len == 2) a += DevLenX(s, dx[i + 1]);
            adv.push_back(a);
            width += a;
            i += len;
        }
        // The width is held to half the int32 range, so rx - w and rx + w below cannot overflow.
        const int32_t w = int32_t(std::clamp<int64_t>(width, INT32_MIN / 2, INT32_MAX / 2));
        const bool updateCP = (s.Align & TA_UPDATECP) != 0;
        // With TA_UPDATECP the text starts at the current position and x and y are ignored.
        const int32_t rx = updateCP ? DevX(s, s.Cur.X) : DevX(s, x);
        const int32_t ry = updateCP ? DevY(s, s.Cur.Y) : DevY(s, y);
        const uint32_t h = s.Align & TA_CENTER;
        // For example, with rx 100 and w 40: TA_LEFT gives left 100, TA_CENTER gives 80 and
        // TA_RIGHT gives 60.
        const int32_t left = h == TA_CENTER ? rx - w / 2 : h == TA_RIGHT ? rx - w : rx;
        const uint32_t v = s.Align & TA_BASELINE;
        // TA_TOP, the zero value, puts the baseline an ascent below the reference point; TA_BOTTOM
        // puts it a descent above.
        const int32_t baseline = v == TA_BASELINE ? ry : v == TA_BOTTOM ? ry - face.Descent : ry + face.Ascent;

        if (QPainter *p = Begin(dc)) {
            const bool haveRect = rect != nullptr;
            const QRect devRect = haveRect ? DevRect(s, rect->Left, rect->Top, rect->Right, rect->Bottom) : QRect();
            // The opaque rectangle is filled before the ETO_CLIPPED clip is applied, so it is
            // never cut by its own rectangle.
            if ((options & ETO_OPAQUE) && haveRect && !devRect.isEmpty()) p->fillRect(devRect, ToQColor(s.BkColor));
            if ((options & ETO_CLIPPED) && haveRect)
                p->setClipRect(devRect, s.HasClip ? Qt::IntersectClip : Qt::ReplaceClip);
            // Escapement is in tenths of a degree, counter-clockwise, while Qt rotates clockwise;
            // hence the negative angle about the reference point. Whole turns (multiples of 3600)
            // are skipped.
            if (lf.lfEscapement % 3600 != 0) {
                p->translate(rx, ry);
                p->rotate(-double(lf.lfEscapement) / 10.0); // no integer negation: INT_MIN comes from files
                p->translate(-rx, -ry);
            }
            // The background box runs from the top of the text cell (baseline minus ascent) for
            // the full advance width.
            if (s.BkMode == OPAQUE && w > 0)
                p->fillRect(QRect(left, baseline - face.Ascent, w, face.Height()), ToQColor(s.BkColor));
            p->setFont(face.Font);
            p->setPen(ToQColor(s.TextColor));
            // Glyphs the face has go out in one run at our integer positions;
            // a character it lacks is drawn alone so that Qt's font fallback
            // finds it a face.
            const QRawFont &raw = face.Raw();
            const QString str(reinterpret_cast<const QChar *>(text), count);
            // The glyph list is used only when it has exactly one entry per character (checked
            // below). Otherwise every character takes the per-character path.
            QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(str) : QList<quint32>();
            QList<quint32> runGlyphs;
            QList<QPointF> runPositions;
            const bool largeFace = face.Font.pixelSize() > MaxCachedGlyphPixels;
            int64_t pos = left;
            size_t k = 0;
            for (int32_t i = 0; i < count; ++k) {
                const int32_t len =
                    (i + 1 < count && QChar::isHighSurrogate(text[i]) && QChar::isLowSurrogate(text[i + 1])) ? 2 : 1;
                // The pen position is capped at Limit, so a very long run stays within the
                // painter's coordinate range.
                const QPoint at(int32_t(std::min(pos, Limit)), baseline);
                const quint32 glyph =
                    k < size_t(glyphs.size()) && glyphs.size() == qsizetype(adv.size()) ? glyphs[k] : 0;
                if (glyph != 0) {
                    runGlyphs.append(glyph);
                    // Positions are relative to left, with y 0, because the whole run is drawn at
                    // (left, baseline).
                    runPositions.append(QPointF(at.x() - left, 0));
                } else if (!QChar::isSpace(text[i])) {
                    const QString one(reinterpret_cast<const QChar *>(text + i), len);
                    if (largeFace) {
                        // Outlines, not Qt's glyph cache: a fallback face may
                        // cache a glyph as an image at the full size, rotated,
                        // megabytes a character.
                        QPainterPath outline;
                        outline.addText(at, face.Font, one);
                        // Filling with the pen colour gives the same colour as drawText would.
                        p->fillPath(outline, p->pen().color());
                    } else {
                        p->drawText(at, one);
                    }
                }
                // Each character advances by its own computed width, whether or not it was drawn,
                // so the characters after a fallback glyph keep their places.
                pos += adv[k];
                i += len;
            }
            // The characters drawn one by one are painted before this run. Underline and
            // strike-out are set on the run, so they cover only the run's glyphs.
            if (!runGlyphs.isEmpty()) {
                QGlyphRun run;
                run.setRawFont(raw);
                run.setGlyphIndexes(runGlyphs);
                run.setPositions(runPositions);
                run.setUnderline(lf.lfUnderline != 0);
                run.setStrikeOut(lf.lfStrikeOut != 0);
                p->drawGlyphRun(QPointF(left, baseline), run);
            }
        }
        // The current position moves by the text width: rightward for TA_LEFT, leftward for
        // TA_RIGHT, not at all for TA_CENTER. Y stays unchanged. For example, rx 100 and w 40
        // under TA_LEFT give a new x of 140, converted back to logical units.
        if (updateCP && h != TA_CENTER) {
            const int32_t nx = h == TA_RIGHT ? rx - w : rx + w;
            s.Cur.X = LogX(s, nx);
        }
        // Returns true even when there was no painter to draw with.
        return true;
    }

    // kind 0 is an open arc, 1 a chord, 2 a pie. The centre and radii are taken in device pixels.
    static void Arc(TDeviceContext &dc, int kind, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3,
                    int32_t x4, int32_t y4)
    {
        const TState &s = S(dc);
        const double cx = (DevX(s, l) + DevX(s, r)) / 2.0, cy = (DevY(s, t) + DevY(s, b)) / 2.0;
        const double rx = std::abs(DevX(s, r) - DevX(s, l)) / 2.0, ry = std::abs(DevY(s, b) - DevY(s, t)) / 2.0;
        if (rx <= 0 || ry <= 0) return;
        // Radial points to parametric angles on the normalised ellipse, counter-clockwise.
        auto angle = [&](int32_t px, int32_t py) {
            // Device y grows downward, so y is negated for counter-clockwise angles. Dividing by
            // the radii gives the angle on the ellipse as a circle. For example, in box
            // (0,0,100,100), point (100,50) gives 0 degrees and (50,0) gives 90.
            const double a = std::atan2(-(DevY(s, py) - cy) / ry, (DevX(s, px) - cx) / rx) * 180.0 / M_PI;
            return a < 0 ? a + 360.0 : a;
        };
        const double a1 = angle(x3, y3), a2 = angle(x4, y4);
        double span = a2 - a1;
        // The sweep always runs counter-clockwise from the start angle to the end angle. Equal
        // angles give a full 360. For example, 350 to 10 sweeps 20 degrees.
        if (span <= 0) span += 360.0;
        // Qt measures angles in sixteenths of a degree, so 90 degrees becomes 1440.
        const int start = int(Round(a1 * 16)), sweep = int(Round(span * 16));
        if (kind == 0) {
            QPainter *p = Begin(dc);
            if (!p || NullPen(s) || s.Rop2 == R2_NOP) return;
            const QRect box = DevRect(s, l, t, r, b);
            p->setCompositionMode(RopMode(s.Rop2));
            p->setPen(MakePen(s));
            p->setBrush(Qt::NoBrush);
            // Shrunk by one pixel for the same reason as in Shape: the right and bottom edges are
            // exclusive.
            p->drawArc(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1), start, sweep);
            return;
        }
        // Chords and pies take the brush, the opaque hatch pass and the inside-frame rule from
        // Shape.
        Shape(dc, l, t, r, b, [&](QPainter *p, const QRect &box) {
            if (kind == 1)
                p->drawChord(box, start, sweep);
            else
                p->drawPie(box, start, sweep);
        });
    }

    static void Blt(TDeviceContext &dc, const QRect &target, const QImage &image, const QRect &source, uint32_t rop)
    {
        QPainter *p = Begin(dc);
        if (!p) return;
        const TState &s = S(dc);
        // BLACKNESS and WHITENESS ignore the image and fill the target with a fixed colour.
        if (rop == BLACKNESS || rop == WHITENESS) {
            p->fillRect(target, rop == BLACKNESS ? Qt::black : Qt::white);
            return;
        }
        // PATCOPY fills the target with the selected brush, ignoring the image. A brush that makes
        // no Qt brush paints nothing.
        if (rop == PATCOPY) {
            p->fillRect(target, MakeBrush(s, AsBrush(s.Brush)));
            return;
        }
        p->setCompositionMode(BltMode(rop));
        // Smooth scaling is off, so stretched bitmaps repeat whole pixels rather than blending
        // them.
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p->drawImage(target, image, source);
    }
};

// ---------------------------------------------------------------------------

TDeviceContext::TDeviceContext(const TDeviceCaps &caps) : FCaps(caps), FImpl(std::make_unique<TImpl>())
{
    // A new context starts with the stock system font, black pen and white brush, each holding a
    // reference taken through Assign, and with no bitmap.
    TState &s = FImpl->S;
    Assign(s.Font, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    Assign(s.Pen, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
    Assign(s.Brush, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

TDeviceContext::~TDeviceContext()
{
    // The live state and every saved level each hold their own references, so all of them are
    // released.
    FImpl->S.Releases();
    for (const TState &st : FImpl->Saved)
        st.Releases();
}

int32_t TDeviceContext::GetDeviceCaps(int32_t index) const
{
    switch (index) {
    case DRIVERVERSION:
        return 0x400;
    case TECHNOLOGY:
        return FCaps.Technology;
    case HORZSIZE:
        // Millimetres are pixels * 25.4 / ppi. For example, 960 pixels at 96 ppi gives MulDiv(960,
        // 254, 960) = 254 mm. A ppi of 0 gives 0.
        return FCaps.LogPixelsX > 0 ? MulDiv(FCaps.HorzRes, 254, FCaps.LogPixelsX * 10) : 0;
    case VERTSIZE:
        return FCaps.LogPixelsY > 0 ? MulDiv(FCaps.VertRes, 254, FCaps.LogPixelsY * 10) : 0;
    case HORZRES:
        return FCaps.HorzRes;
    case VERTRES:
        return FCaps.VertRes;
    case BITSPIXEL:
        return FCaps.BitsPixel;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return 0x0001 | 0x0008 | 0x0800; // bitblt, bitmap64, stretchdib
    case LOGPIXELSX:
        return FCaps.LogPixelsX;
    case LOGPIXELSY:
        return FCaps.LogPixelsY;
    case SIZEPALETTE:
        return FCaps.SizePalette;
    case PHYSICALWIDTH:
        return FCaps.PhysicalWidth;
    case PHYSICALHEIGHT:
        return FCaps.PhysicalHeight;
    case PHYSICALOFFSETX:
        return FCaps.PhysicalOffsetX;
    case PHYSICALOFFSETY:
        return FCaps.PhysicalOffsetY;
    // Any index not listed reads as 0.
    default:
        return 0;
    }
}

bool TDeviceContext::GetTextMetricsW(TEXTMETRICW &tm)
{
    LOGFONTW lf;
    const TFontFace &face = TDCDraw::Face(*this, lf);
    TFontEngine::Metrics(face, lf, tm);
    const TState &s = FImpl->S;
    // The face was sized in device pixels, so under MM_ANISOTROPIC the metrics are scaled back to
    // logical units. Heights use the Y ratio and widths the X ratio.
    if (TDCDraw::Anisotropic(s)) {
        for (int32_t *v : {&tm.tmHeight, &tm.tmAscent, &tm.tmDescent, &tm.tmInternalLeading, &tm.tmExternalLeading})
            *v = TDCDraw::LogLenY(s, *v);
        tm.tmAveCharWidth = TDCDraw::LogLenX(s, tm.tmAveCharWidth);
        tm.tmMaxCharWidth = TDCDraw::LogLenX(s, tm.tmMaxCharWidth);
    }
    tm.tmDigitizedAspectX = FCaps.LogPixelsX;
    tm.tmDigitizedAspectY = FCaps.LogPixelsY;
    return true;
}

bool TDeviceContext::GetTextExtentPoint32W(const char16_t *text, int32_t count, TSize &size)
{
    // size is zeroed first, so a failed call leaves 0 by 0.
    size = TSize{};
    if (count < 0 || (count > 0 && !text)) return false;
    LOGFONTW lf;
    const TFontFace &face = TDCDraw::Face(*this, lf);
    const TState &s = FImpl->S;
    // The width and height are measured in device pixels and returned in logical units.
    size.cx = TDCDraw::LogLenX(s, face.TextWidth(text, count));
    size.cy = TDCDraw::LogLenY(s, face.Height());
    return true;
}

// Hands back the selected object without taking a reference for the caller.
HGDIOBJ TDeviceContext::GetCurrentObject(int32_t objectType) const
{
    const TState &s = FImpl->S;
    switch (objectType) {
    case OBJ_FONT:
        return s.Font;
    case OBJ_PEN:
        return s.Pen;
    case OBJ_BRUSH:
        return s.Brush;
    case OBJ_BITMAP:
        return s.Bitmap;
    default:
        return nullptr;
    }
}

// Returns the previously selected object of the same kind. The context's reference to it has been
// dropped by Assign by the time it returns. An unknown object changes nothing and returns nullptr.
HGDIOBJ TDeviceContext::SelectObject(HGDIOBJ obj)
{
    TState &s = FImpl->S;
    if (TGdiFont *f = AsFont(obj)) {
        HGDIOBJ old = s.Font;
        Assign(s.Font, f);
        return old;
    }
    if (TGdiPen *p = AsPen(obj)) {
        HGDIOBJ old = s.Pen;
        Assign(s.Pen, p);
        return old;
    }
    if (TGdiBrush *b = AsBrush(obj)) {
        HGDIOBJ old = s.Brush;
        Assign(s.Brush, b);
        return old;
    }
    if (TGdiBitmap *bmp = AsBitmap(obj)) {
        HGDIOBJ old = s.Bitmap;
        // The painter leaves the old bitmap before it can be freed.
        BitmapSelected(bmp);
        Assign(s.Bitmap, bmp);
        return old;
    }
    // A region is not kept as a selected object: its shape is copied into the clip, and the region
    // type comes back cast to a handle.
    if (TGdiRegion *r = AsRegion(obj)) {
        const int32_t type = SelectClipRgn(r);
        return reinterpret_cast<HGDIOBJ>(intptr_t(type));
    }
    return nullptr;
}

namespace {
int32_t RegionType(bool hasClip, const QRegion &r)
{
    // No clip at all reports a simple region, covering the whole surface.
    if (!hasClip) return SIMPLEREGION;
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
const QRegion &Everything()
{
    // A square from -2^24 to 2^24 on both axes. It is the region an unclipped context subtracts
    // from in ExcludeClipRect.
    static const QRegion all(QRect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25));
    return all;
}
} // namespace

int32_t TDeviceContext::SelectClipRgn(HRGN rgn)
{
    TState &s = FImpl->S;
    // A null region removes the clip.
    if (!rgn) {
        s.HasClip = false;
        s.Clip = QRegion();
        return SIMPLEREGION;
    }
    TGdiRegion *r = AsRegion(rgn);
    if (!r) return RGN_ERROR;
    s.HasClip = true;
    // The region's shape is copied, in device pixels, without mapping; later changes to the region
    // object do not affect the clip.
    s.Clip = r->Region;
    return RegionType(true, s.Clip);
}

int32_t TDeviceContext::IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    TState &s = FImpl->S;
    const QRect r = TDCDraw::DevRect(s, left, top, right, bottom);
    // The rectangle is mapped to device pixels. An empty rectangle leaves an empty clip
    // (NULLREGION), through which nothing draws. Without an earlier clip the rectangle itself
    // becomes the clip.
    const QRegion rr = r.isEmpty() ? QRegion() : QRegion(r);
    s.Clip = s.HasClip ? s.Clip.intersected(rr) : rr;
    s.HasClip = true;
    return RegionType(true, s.Clip);
}

int32_t TDeviceContext::ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    TState &s = FImpl->S;
    const QRect r = TDCDraw::DevRect(s, left, top, right, bottom);
    const QRegion base = s.HasClip ? s.Clip : Everything();
    // Without a clip, the subtraction starts from Everything. An empty rectangle leaves the clip
    // unchanged but still marks it as set.
    s.Clip = r.isEmpty() ? base : base.subtracted(QRegion(r));
    s.HasClip = true;
    return RegionType(true, s.Clip);
}

int32_t TDeviceContext::GetClipBox(TRect &rect) const
{
    const TState &s = FImpl->S;
    // With no clip, the box is the device resolution. An empty clip gives an empty box at the
    // device origin.
    QRect r = s.HasClip ? s.Clip.boundingRect() : QRect(0, 0, FCaps.HorzRes, FCaps.VertRes);
    if (s.HasClip && s.Clip.isEmpty()) r = QRect();
    const TPoint a = DPtoLP(TPoint{r.left(), r.top()});
    const TPoint b = DPtoLP(TPoint{r.left() + r.width(), r.top() + r.height()});
    // The corners are mapped to logical units and put back in order, so a flipped axis still gives
    // left <= right and top <= bottom.
    rect = TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    return RegionType(s.HasClip, s.Clip);
}

COLORREF TDeviceContext::SetTextColor(COLORREF color)
{
    const COLORREF old = FImpl->S.TextColor;
    FImpl->S.TextColor = color;
    return old;
}
COLORREF TDeviceContext::GetTextColor() const
{
    return FImpl->S.TextColor;
}

COLORREF TDeviceContext::SetBkColor(COLORREF color)
{
    const COLORREF old = FImpl->S.BkColor;
    FImpl->S.BkColor = color;
    return old;
}
COLORREF TDeviceContext::GetBkColor() const
{
    return FImpl->S.BkColor;
}

int32_t TDeviceContext::SetBkMode(int32_t mode)
{
    // Any mode other than TRANSPARENT or OPAQUE returns 0 and keeps the current mode.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    const int32_t old = FImpl->S.BkMode;
    FImpl->S.BkMode = mode;
    return old;
}
int32_t TDeviceContext::GetBkMode() const
{
    return FImpl->S.BkMode;
}

uint32_t TDeviceContext::SetTextAlign(uint32_t flags)
{
    const uint32_t old = FImpl->S.Align;
    // Bits outside TA_MASK are dropped before storing.
    FImpl->S.Align = flags & TA_MASK;
    return old;
}
uint32_t TDeviceContext::GetTextAlign() const
{
    return FImpl->S.Align;
}

int32_t TDeviceContext::SetROP2(int32_t mode)
{
    // Values outside R2_BLACK..R2_WHITE return 0 and keep the current mode.
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    const int32_t old = FImpl->S.Rop2;
    FImpl->S.Rop2 = mode;
    return old;
}
int32_t TDeviceContext::GetROP2() const
{
    return FImpl->S.Rop2;
}

int32_t TDeviceContext::SetMapMode(int32_t mode)
{
    TState &s = FImpl->S;
    // Only MM_TEXT and MM_ANISOTROPIC are accepted; anything else returns 0.
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC) return 0;
    const int32_t old = s.MapMode;
    s.MapMode = mode;
    // Going back to MM_TEXT resets both extents to 1x1, which makes the mapping a translation
    // again. The origins are kept.
    if (mode == MM_TEXT) s.WExt = s.VExt = TSize{1, 1};
    return old;
}
int32_t TDeviceContext::GetMapMode() const
{
    return FImpl->S.MapMode;
}

bool TDeviceContext::SetWindowExtEx(int32_t x, int32_t y, TSize *old)
{
    TState &s = FImpl->S;
    if (old) *old = s.WExt;
    // The old extent is still reported while the new one is ignored.
    if (s.MapMode == MM_TEXT) return true; // ignored, as in GDI
    // A zero extent would become a divisor in Scale, so it is refused.
    if (x == 0 || y == 0) return false;
    s.WExt = TSize{x, y};
    return true;
}

bool TDeviceContext::SetViewportExtEx(int32_t x, int32_t y, TSize *old)
{
    TState &s = FImpl->S;
    if (old) *old = s.VExt;
    if (s.MapMode == MM_TEXT) return true;
    if (x == 0 || y == 0) return false;
    s.VExt = TSize{x, y};
    return true;
}

// Origins are accepted in every mapping mode, since MM_TEXT also translates by them.
bool TDeviceContext::SetWindowOrgEx(int32_t x, int32_t y, TPoint *old)
{
    if (old) *old = FImpl->S.WOrg;
    FImpl->S.WOrg = TPoint{x, y};
    return true;
}

bool TDeviceContext::SetViewportOrgEx(int32_t x, int32_t y, TPoint *old)
{
    if (old) *old = FImpl->S.VOrg;
    FImpl->S.VOrg = TPoint{x, y};
    return true;
}

bool TDeviceContext::GetWindowExtEx(TSize &size) const
{
    size = FImpl->S.WExt;
    return true;
}
bool TDeviceContext::GetViewportExtEx(TSize &size) const
{
    size = FImpl->S.VExt;
    return true;
}
bool TDeviceContext::GetWindowOrgEx(TPoint &pt) const
{
    pt = FImpl->S.WOrg;
    return true;
}
bool TDeviceContext::GetViewportOrgEx(TPoint &pt) const
{
    pt = FImpl->S.VOrg;
    return true;
}

// The results are clamped to +-Limit like all mapped coordinates.
TPoint TDeviceContext::LPtoDP(TPoint p) const
{
    return TPoint{TDCDraw::DevX(FImpl->S, p.X), TDCDraw::DevY(FImpl->S, p.Y)};
}

TPoint TDeviceContext::DPtoLP(TPoint p) const
{
    return TPoint{TDCDraw::LogX(FImpl->S, p.X), TDCDraw::LogY(FImpl->S, p.Y)};
}

int32_t TDeviceContext::SaveDC()
{
    // The references are added before the copy is pushed, so the saved level owns its own. Returns
    // the new depth: 1 for the first save.
    FImpl->S.AddRefs();
    FImpl->Saved.push_back(FImpl->S);
    return int32_t(FImpl->Saved.size());
}

bool TDeviceContext::RestoreDC(int32_t level)
{
    auto &saved = FImpl->Saved;
    const int64_t n = int64_t(saved.size());
    // A positive level counts from the bottom (1 is the first save); a negative one counts back
    // from the top. For example, with 3 saved levels, -1 gives index 2, and 2 gives index 1, which
    // drops levels 2 and 3.
    const int64_t index = level > 0 ? level - 1 : n + level;
    if (level == 0 || index < 0 || index >= n) return false;
    TState restored = saved[size_t(index)];
    // The levels above the one restored are dropped with it.
    for (int64_t i = n - 1; i > index; --i)
        saved[size_t(i)].Releases();
    // The restored level is removed from the stack too, so its entry is gone before its references
    // pass to the live state.
    saved.resize(size_t(index));
    if (restored.Bitmap != FImpl->S.Bitmap) BitmapSelected(restored.Bitmap); // before the current bitmap can be freed
    FImpl->S.Releases();
    // No AddRefs here: the references held by the removed saved entry become the live state's.
    FImpl->S = restored; // its references move over from the saved level
    return true;
}

bool TDeviceContext::MoveToEx(int32_t x, int32_t y, TPoint *old)
{
    // Moving the current position draws nothing.
    if (old) *old = FImpl->S.Cur;
    FImpl->S.Cur = TPoint{x, y};
    return true;
}

bool TDeviceContext::GetCurrentPositionEx(TPoint &pt) const
{
    pt = FImpl->S.Cur;
    return true;
}

bool TDeviceContext::LineTo(int32_t x, int32_t y)
{
    TState &s = FImpl->S;
    if (QPainter *p = TDCDraw::Begin(*this)) {
        p->setCompositionMode(RopMode(s.Rop2));
        TDCDraw::Line(*this, p, QPoint(TDCDraw::DevX(s, s.Cur.X), TDCDraw::DevY(s, s.Cur.Y)),
                      QPoint(TDCDraw::DevX(s, x), TDCDraw::DevY(s, y)));
    }
    // The current position moves even when nothing could be drawn. Line leaves out the end point,
    // so in a chain of LineTo calls each shared vertex is painted once, which matters under XOR
    // raster ops.
    s.Cur = TPoint{x, y};
    return true;
}

bool TDeviceContext::Polyline(const TPoint *points, int32_t count)
{
    // Fewer than two points, or no array, fails. The current position is neither read nor changed.
    if (!points || count < 2) return false;
    const TState &s = FImpl->S;
    if (QPainter *p = TDCDraw::Begin(*this)) {
        p->setCompositionMode(RopMode(s.Rop2));
        // Each segment leaves out its end point, so every shared vertex is drawn once and the
        // final point is not drawn at all.
        for (int32_t i = 1; i < count; ++i)
            TDCDraw::Line(*this, p, QPoint(TDCDraw::DevX(s, points[i - 1].X), TDCDraw::DevY(s, points[i - 1].Y)),
                          QPoint(TDCDraw::DevX(s, points[i].X), TDCDraw::DevY(s, points[i].Y)));
    }
    return true;
}

bool TDeviceContext::Polygon(const TPoint *points, int32_t count)
{
    // Fewer than two points fails. The polygon is closed without repeating the first point, and
    // filled with the odd-even rule.
    if (!points || count < 2) return false;
    const TState &s = FImpl->S;
    QPainter *p = TDCDraw::Begin(*this);
    // Without a painter the call still reports success.
    if (!p) return true;
    QPolygon poly;
    poly.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        poly << QPoint(TDCDraw::DevX(s, points[i].X), TDCDraw::DevY(s, points[i].Y));
    const TGdiBrush *brush = AsBrush(s.Brush);
    p->setCompositionMode(RopMode(s.Rop2));
    if (TDCDraw::HatchedOpaque(s, brush)) {
        p->setPen(Qt::NoPen);
        p->setBrush(ToQColor(s.BkColor));
        p->drawPolygon(poly, Qt::OddEvenFill);
    }
    if (s.Rop2 == R2_NOP) return true;
    p->setPen(TDCDraw::MakePen(s));
    p->setBrush(TDCDraw::MakeBrush(s, brush));
    p->drawPolygon(poly, Qt::OddEvenFill);
    return true;
}

bool TDeviceContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The right and bottom edges are exclusive, as in every shape drawn through Shape.
    TDCDraw::Shape(*this, left, top, right, bottom, [](QPainter *p, const QRect &r) { p->drawRect(r); });
    return true;
}

bool TDeviceContext::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height)
{
    const TState &s = FImpl->S;
    // The width and height are the diameters of the corner ellipse, so they are halved. For
    // example, width 20 gives an x radius of 10. Below, each radius is capped at half the box.
    const double rx = std::abs(TDCDraw::DevLenX(s, width)) / 2.0, ry = std::abs(TDCDraw::DevLenY(s, height)) / 2.0;
    TDCDraw::Shape(*this, left, top, right, bottom, [&](QPainter *p, const QRect &r) {
        p->drawRoundedRect(r, std::min(rx, r.width() / 2.0), std::min(ry, r.height() / 2.0));
    });
    return true;
}

bool TDeviceContext::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    TDCDraw::Shape(*this, left, top, right, bottom, [](QPainter *p, const QRect &r) { p->drawEllipse(r); });
    return true;
}

int32_t TDeviceContext::FillRect(const TRect &rect, HBRUSH brush)
{
    // Uses the brush passed in, not the selected one, and ignores the pen and the raster op. Only
    // a handle that is not a brush returns 0.
    TGdiBrush *b = AsBrush(brush);
    if (!b) return 0;
    const TState &s = FImpl->S;
    QPainter *p = TDCDraw::Begin(*this);
    if (!p) return 1;
    const QRect r = TDCDraw::DevRect(s, rect.Left, rect.Top, rect.Right, rect.Bottom);
    // The device rectangle excludes the right and bottom edges, and an empty one fills nothing but
    // still returns 1.
    if (r.isEmpty()) return 1;
    if (TDCDraw::HatchedOpaque(s, b)) p->fillRect(r, ToQColor(s.BkColor));
    const QBrush qb = TDCDraw::MakeBrush(s, b);
    if (qb.style() != Qt::NoBrush) p->fillRect(r, qb);
    return 1;
}

bool TDeviceContext::Arc(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    TDCDraw::Arc(*this, 0, l, t, r, b, x3, y3, x4, y4);
    return true;
}

bool TDeviceContext::Chord(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    TDCDraw::Arc(*this, 1, l, t, r, b, x3, y3, x4, y4);
    return true;
}

bool TDeviceContext::Pie(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    TDCDraw::Arc(*this, 2, l, t, r, b, x3, y3, x4, y4);
    return true;
}

bool TDeviceContext::TextOutW(int32_t x, int32_t y, const char16_t *text, int32_t count)
{
    // A negative count fails; zero succeeds without drawing.
    if (count <= 0) return count == 0;
    return TDCDraw::Text(*this, x, y, 0, nullptr, text, count, nullptr);
}

bool TDeviceContext::ExtTextOutW(int32_t x, int32_t y, uint32_t options, const TRect *rect, const char16_t *text,
                                 int32_t count, const int32_t *dx)
{
    return TDCDraw::Text(*this, x, y, options, rect, text, count, dx);
}

bool TDeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext *src, int32_t xSrc,
                            int32_t ySrc, uint32_t rop)
{
    // A 1:1 copy: StretchBlt with source size equal to destination size.
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

bool TDeviceContext::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext *src, int32_t xSrc,
                                int32_t ySrc, int32_t wSrc, int32_t hSrc, uint32_t rop)
{
    // A zero-size destination fails. Only BLACKNESS, WHITENESS and PATCOPY work without a source
    // image.
    if (width == 0 || height == 0) return false;
    const bool needsSource = rop != BLACKNESS && rop != WHITENESS && rop != PATCOPY;
    const QImage *img = src ? src->SourceImage() : nullptr;
    if (needsSource && (!img || wSrc == 0 || hSrc == 0)) return false;
    const TState &s = FImpl->S;
    const QRect target = TDCDraw::DevRect(s, x, y, x + width, y + height);
    QRect source;
    if (needsSource) {
        // The source rectangle is mapped through the source context's own mapping and put in
        // order, with exclusive right and bottom edges.
        const TPoint a = src->LPtoDP(TPoint{xSrc, ySrc}), b = src->LPtoDP(TPoint{xSrc + wSrc, ySrc + hSrc});
        source = QRect(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)),
                       QPoint(std::max(a.X, b.X) - 1, std::max(a.Y, b.Y) - 1));
        TDCDraw::Blt(*this, target, *img, source, rop);
    } else {
        TDCDraw::Blt(*this, target, QImage(), source, rop);
    }
    return true;
}

namespace {

// A device-independent bitmap as an image, top row first; a null image for a
// form we do not read.
QImage DibToImage(const void *bits, const BITMAPINFO *info)
{
    // No data or no header gives a null image.
    if (!bits || !info) return QImage();
    const BITMAPINFOHEADER &h = info->bmiHeader;
    const int32_t w = h.biWidth;
    // abs(INT32_MIN) would overflow, so that height counts as 0 and is refused below.
    const int32_t hh = h.biHeight == INT32_MIN ? 0 : std::abs(h.biHeight);
    const int bpp = h.biBitCount;
    // The pixel count is capped at 256 MiB of 32-bit pixels, 67,108,864 pixels.
    if (w <= 0 || hh <= 0 || int64_t(w) * hh > 256 * 1024 * 1024 / 4) return QImage();
    // Only uncompressed data is read, or BI_BITFIELDS at 32 bits, whose masks are not consulted:
    // each pixel is read as blue, green, red bytes.
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && bpp == 32)) return QImage();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return QImage();
    const bool bottomUp = h.biHeight > 0;
    // Rows are padded to 4 bytes. For example, width 3 at 24 bits is 72 bits, rounded to 3 words,
    // so 12 bytes per row.
    const int64_t stride = ((int64_t(w) * bpp + 31) / 32) * 4;
    // The colour table follows the header, biSize bytes from its start.
    const auto *colors = reinterpret_cast<const RGBQUAD *>(reinterpret_cast<const uint8_t *>(info) + h.biSize);
    // biClrUsed 0 means a full table of 2^bpp entries; a larger value is capped at 2^bpp. Formats
    // above 8 bits have no table.
    const uint32_t paletteSize = bpp <= 8 ? (h.biClrUsed ? std::min<uint32_t>(h.biClrUsed, 1u << bpp) : 1u << bpp) : 0;
    QImage img(w, hh, QImage::Format_RGB32);
    const auto *base = static_cast<const uint8_t *>(bits);
    for (int32_t y = 0; y < hh; ++y) {
        // A positive height means bottom-up data, so output row 0 reads the last stored row.
        const uint8_t *row = base + stride * (bottomUp ? hh - 1 - y : y);
        auto *out = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int32_t x = 0; x < w; ++x) {
            uint32_t index = 0;
            switch (bpp) {
            case 1:
                // The most significant bit is the leftmost pixel.
                index = (row[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case 4:
                // The high nibble is the left pixel of each pair.
                index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
                break;
            case 8:
                index = row[x];
                break;
            case 16: {
                const uint16_t v = uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
                // Sixteen-bit pixels are 5-5-5 little-endian. Each 5-bit value is scaled to
                // 0..255: 31 gives 255 and 16 gives 131.
                out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
                continue;
            }
            case 24:
                // The stored byte order is blue, green, red.
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                continue;
            default:
                out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                continue;
            }
            // An index beyond the colour table gives black.
            if (index < paletteSize)
                out[x] = qRgb(colors[index].rgbRed, colors[index].rgbGreen, colors[index].rgbBlue);
            else
                out[x] = qRgb(0, 0, 0);
        }
    }
    return img;
}

} // namespace

int32_t TDeviceContext::StretchDIBits(int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight, int32_t xSrc,
                                      int32_t ySrc, int32_t srcWidth, int32_t srcHeight, const void *bits,
                                      const BITMAPINFO *info, uint32_t usage, uint32_t rop)
{
    // Returns the number of source rows, or 0 on failure. A zero destination size or a
    // non-positive source size fails.
    if (!bits || !info || usage != DIB_RGB_COLORS || destWidth == 0 || destHeight == 0 || srcWidth <= 0 ||
        srcHeight <= 0)
        return 0;
    const int32_t fullHeight = info->bmiHeader.biHeight == INT32_MIN ? 0 : std::abs(info->bmiHeader.biHeight);
    // Without a painter the call reports success without decoding the bitmap.
    if (!Painter()) return srcHeight;
    QImage img = DibToImage(bits, info);
    if (img.isNull()) return 0;
    // The source origin of a bottom-up bitmap is its lower-left corner.
    const int32_t top = info->bmiHeader.biHeight > 0 ? fullHeight - ySrc - srcHeight : ySrc;
    const QRect source(xSrc, top, srcWidth, srcHeight);
    // A negative destination size mirrors the image, and the source rectangle is mirrored to
    // match. For example, width 100 with source x 10, width 20 becomes x 70.
    if (destWidth < 0 || destHeight < 0) img = img.mirrored(destWidth < 0, destHeight < 0);
    const QRect mirroredSource(destWidth < 0 ? img.width() - source.left() - source.width() : source.left(),
                               destHeight < 0 ? img.height() - source.top() - source.height() : source.top(),
                               source.width(), source.height());
    const TState &s = FImpl->S;
    const int32_t x2 = xDest + destWidth, y2 = yDest + destHeight;
    // The target is put in order before mapping, since the mirroring has already been done on the
    // image.
    const QRect target =
        TDCDraw::DevRect(s, std::min(xDest, x2), std::min(yDest, y2), std::max(xDest, x2), std::max(yDest, y2));
    TDCDraw::Blt(*this, target, img, mirroredSource, rop);
    return srcHeight;
}

bool TDeviceContext::DrawImage(const TRect &dest, const QImage &image)
{
    // Copies the whole image with SRCCOPY; a zero-width or zero-height destination fails.
    if (image.isNull() || dest.Right == dest.Left || dest.Bottom == dest.Top) return false;
    const QRect target = TDCDraw::DevRect(FImpl->S, dest.Left, dest.Top, dest.Right, dest.Bottom);
    TDCDraw::Blt(*this, target, image, image.rect(), SRCCOPY);
    return true;
}

TNullDC::TNullDC(const TDeviceCaps &caps) : TDeviceContext(caps) {}

// --- calls on a handle ------------------------------------------------------

int32_t GetDeviceCaps(HDC dc, int32_t index)
{
    // Each wrapper below forwards to the context. For a null handle it returns that call's failure
    // value: 0, nullptr, CLR_INVALID, GDI_ERROR, RGN_ERROR or false.
    return dc ? dc->GetDeviceCaps(index) : 0;
}
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj)
{
    return dc ? dc->SelectObject(obj) : nullptr;
}
COLORREF SetTextColor(HDC dc, COLORREF color)
{
    return dc ? dc->SetTextColor(color) : CLR_INVALID;
}
COLORREF GetTextColor(HDC dc)
{
    return dc ? dc->GetTextColor() : CLR_INVALID;
}
COLORREF SetBkColor(HDC dc, COLORREF color)
{
    return dc ? dc->SetBkColor(color) : CLR_INVALID;
}
COLORREF GetBkColor(HDC dc)
{
    return dc ? dc->GetBkColor() : CLR_INVALID;
}
int32_t SetBkMode(HDC dc, int32_t mode)
{
    return dc ? dc->SetBkMode(mode) : 0;
}
int32_t GetBkMode(HDC dc)
{
    return dc ? dc->GetBkMode() : 0;
}
uint32_t SetTextAlign(HDC dc, uint32_t flags)
{
    // GDI_ERROR is the null-handle result for both text alignment calls.
    return dc ? dc->SetTextAlign(flags) : GDI_ERROR;
}
uint32_t GetTextAlign(HDC dc)
{
    return dc ? dc->GetTextAlign() : GDI_ERROR;
}
int32_t SetROP2(HDC dc, int32_t mode)
{
    return dc ? dc->SetROP2(mode) : 0;
}
int32_t SetMapMode(HDC dc, int32_t mode)
{
    return dc ? dc->SetMapMode(mode) : 0;
}
int32_t GetMapMode(HDC dc)
{
    return dc ? dc->GetMapMode() : 0;
}
bool SetWindowExtEx(HDC dc, int32_t x, int32_t y, TSize *old)
{
    return dc && dc->SetWindowExtEx(x, y, old);
}
bool SetViewportExtEx(HDC dc, int32_t x, int32_t y, TSize *old)
{
    return dc && dc->SetViewportExtEx(x, y, old);
}
bool SetWindowOrgEx(HDC dc, int32_t x, int32_t y, TPoint *old)
{
    return dc && dc->SetWindowOrgEx(x, y, old);
}
bool SetViewportOrgEx(HDC dc, int32_t x, int32_t y, TPoint *old)
{
    return dc && dc->SetViewportOrgEx(x, y, old);
}
int32_t SaveDC(HDC dc)
{
    // With no context there is no save level, so 0 comes back.
    return dc ? dc->SaveDC() : 0;
}
bool RestoreDC(HDC dc, int32_t level)
{
    return dc && dc->RestoreDC(level);
}
bool MoveToEx(HDC dc, int32_t x, int32_t y, TPoint *old)
{
    return dc && dc->MoveToEx(x, y, old);
}
bool LineTo(HDC dc, int32_t x, int32_t y)
{
    return dc && dc->LineTo(x, y);
}
bool Polyline(HDC dc, const TPoint *points, int32_t count)
{
    return dc && dc->Polyline(points, count);
}
bool Polygon(HDC dc, const TPoint *points, int32_t count)
{
    return dc && dc->Polygon(points, count);
}
bool Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return dc && dc->Rectangle(left, top, right, bottom);
}
bool RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height)
{
    return dc && dc->RoundRect(left, top, right, bottom, width, height);
}
bool Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return dc && dc->Ellipse(left, top, right, bottom);
}
int32_t FillRect(HDC dc, const TRect &rect, HBRUSH brush)
{
    return dc ? dc->FillRect(rect, brush) : 0;
}
bool Arc(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    return dc && dc->Arc(l, t, r, b, x3, y3, x4, y4);
}
bool Chord(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    return dc && dc->Chord(l, t, r, b, x3, y3, x4, y4);
}
bool Pie(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    return dc && dc->Pie(l, t, r, b, x3, y3, x4, y4);
}
bool TextOutW(HDC dc, int32_t x, int32_t y, const char16_t *text, int32_t count)
{
    return dc && dc->TextOutW(x, y, text, count);
}
bool TextOutW(HDC dc, int32_t x, int32_t y, const QString &text)
{
    return dc && dc->TextOutW(x, y, text);
}
bool ExtTextOutW(HDC dc, int32_t x, int32_t y, uint32_t options, const TRect *rect, const char16_t *text, int32_t count,
                 const int32_t *dx)
{
    return dc && dc->ExtTextOutW(x, y, options, rect, text, count, dx);
}
bool GetTextMetricsW(HDC dc, TEXTMETRICW &tm)
{
    return dc && dc->GetTextMetricsW(tm);
}
bool GetTextExtentPoint32W(HDC dc, const char16_t *text, int32_t count, TSize &size)
{
    return dc && dc->GetTextExtentPoint32W(text, count, size);
}
bool GetTextExtentPoint32W(HDC dc, const QString &text, TSize &size)
{
    return dc && dc->GetTextExtentPoint32W(text, size);
}
int32_t SelectClipRgn(HDC dc, HRGN rgn)
{
    // The clip calls report RGN_ERROR for a null handle, the same value SelectClipRgn gives for a
    // handle that is not a region.
    return dc ? dc->SelectClipRgn(rgn) : RGN_ERROR;
}
int32_t IntersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return dc ? dc->IntersectClipRect(left, top, right, bottom) : RGN_ERROR;
}
int32_t ExcludeClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return dc ? dc->ExcludeClipRect(left, top, right, bottom) : RGN_ERROR;
}
int32_t GetClipBox(HDC dc, TRect &rect)
{
    return dc ? dc->GetClipBox(rect) : RGN_ERROR;
}
bool BitBlt(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t xSrc, int32_t ySrc, uint32_t rop)
{
    return dc && dc->BitBlt(x, y, w, h, src, xSrc, ySrc, rop);
}
bool StretchBlt(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t xSrc, int32_t ySrc, int32_t wSrc,
                int32_t hSrc, uint32_t rop)
{
    return dc && dc->StretchBlt(x, y, w, h, src, xSrc, ySrc, wSrc, hSrc, rop);
}
int32_t StretchDIBits(HDC dc, int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight, int32_t xSrc,
                      int32_t ySrc, int32_t srcWidth, int32_t srcHeight, const void *bits, const BITMAPINFO *info,
                      uint32_t usage, uint32_t rop)
{
    // 0 here also stands for zero rows drawn, the same as the member's failure result.
    return dc ? dc->StretchDIBits(xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits, info,
                                  usage, rop)
              : 0;
}

} // namespace ixo
