/*
 * Records device-context calls as text lines and can mirror each call to a second context. Each
 * override turns its call into one line with the helpers in the anonymous namespace and appends it
 * to FLines. It then passes the same call to FForward when one is set, and returns what the
 * TDeviceContext base returns. So the current position, clip and selected objects are kept by this
 * object itself, and the forward's results are ignored. Describe turns GDI objects into the text
 * used by SelectObject and FillRect lines, and Quote gives strings an escaped, quoted form.
 */
#include "framework/gdi/RecordingDC.h"

#include "framework/gdi/GdiObjects.h"

namespace ixo {

namespace {

// Widens to int64_t so that unsigned 32-bit flags and options print as non-negative decimals
// instead of wrapping to negative numbers.
QString Num(int64_t v)
{
    return QString::number(v);
}

// Pads to eight hex digits. toUpper also turns the prefix into "0X", so the replace restores a
// lower-case "0x": 0xff becomes "0x000000FF". Raster-op codes use this form too.
QString Color(COLORREF c)
{
    return QStringLiteral("0x%1")
        .arg(c, 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

// Puts a space before every value, so callers can append the result straight after a word: {3, -4}
// gives " 3 -4", and an empty list gives an empty string.
QString Ints(std::initializer_list<int64_t> values)
{
    QString s;
    for (int64_t v : values) {
        s += QLatin1Char(' ');
        s += Num(v);
    }
    return s;
}

// Drops the leading space that Ints adds, because callers supply their own separator. A null
// rectangle prints "none", which ExtTextOutW relies on when it gets no rectangle.
QString RectText(const TRect *r)
{
    return r ? Ints({r->Left, r->Top, r->Right, r->Bottom}).mid(1) : QStringLiteral("none");
}

// The count comes first and is printed even when points is null, in which case no pairs follow.
// For example, the points (1,2) and (3,4) give "2 1 2 3 4".
QString Points(const TPoint *points, int32_t count)
{
    QString s = Num(count);
    for (int32_t i = 0; points && i < count; ++i)
        s += Ints({points[i].X, points[i].Y});
    return s;
}

} // namespace

// The forward context is only stored, not owned. Measuring calls are answered by the base, built
// from caps.
TRecordingDC::TRecordingDC(const TDeviceCaps &caps, TDeviceContext *forward) : TDeviceContext(caps), FForward(forward)
{
}

// Every line, the last one included, is followed by a newline; with no lines the result is empty.
QString TRecordingDC::Text() const
{
    QString s;
    for (const QString &l : FLines) {
        s += l;
        s += QLatin1Char('\n');
    }
    return s;
}

// Escapes only the double quote, the backslash and control characters; every other character,
// non-ASCII ones included, is copied as it is.
QString TRecordingDC::Quote(const QString &text)
{
    QString s = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            s += QLatin1Char('\\');
            s += c;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            s += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            s += c;
        }
    }
    s += QLatin1Char('"');
    return s;
}

// The tests run in order: liveness first, then stock. So a stock pen or brush prints only its
// stock index, never its pen or brush fields.
QString TRecordingDC::Describe(HGDIOBJ obj)
{
    if (!IsLiveGdiObject(obj)) return QStringLiteral("invalid");
    if (obj->IsStock()) return QStringLiteral("stock ") + Num(obj->StockIndex());
    // The LOGFONTW numeric fields are printed in declaration order, followed by the quoted face
    // name.
    if (const TGdiFont *f = AsFont(obj)) {
        const LOGFONTW &lf = f->Log;
        return QStringLiteral("font") +
               Ints({lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight, lf.lfItalic,
                     lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,
                     lf.lfPitchAndFamily}) +
               QLatin1Char(' ') + Quote(lf.FaceName());
    }
    if (const TGdiPen *p = AsPen(obj))
        return QStringLiteral("pen") + Ints({p->Log.lopnStyle, p->Log.lopnWidth.X}) + QLatin1Char(' ') +
               Color(p->Log.lopnColor);
    if (const TGdiBrush *b = AsBrush(obj)) {
        // Pattern brushes print the rows of their image instead of style, colour and hatch.
        if (b->Log.lbStyle == BS_PATTERN) {
            QString s = QStringLiteral("brush pattern") + Ints({b->Pattern.width(), b->Pattern.height()});
            for (int y = 0; y < b->Pattern.height(); ++y) {
                int row = 0;
                // Only the first eight columns are read, with the leftmost pixel in the highest
                // bit. Every row of the image is printed, however many there are.
                for (int x = 0; x < 8 && x < b->Pattern.width(); ++x) {
                    // A monochrome image counts a non-zero palette index as set; any other format
                    // counts a pixel as set when its grey level is 128 or more.
                    const bool set = b->Pattern.format() == QImage::Format_Mono ? b->Pattern.pixelIndex(x, y) != 0
                                                                                : qGray(b->Pattern.pixel(x, y)) >= 128;
                    row |= (set ? 1 : 0) << (7 - x);
                }
                // Each row prints as two upper-case hex digits: a row with only its first and last
                // of eight pixels set gives "81".
                s += QStringLiteral(" %1").arg(row, 2, 16, QLatin1Char('0')).toUpper();
            }
            return s;
        }
        return QStringLiteral("brush") + Ints({b->Log.lbStyle}) + QLatin1Char(' ') + Color(b->Log.lbColor) +
               Ints({int64_t(b->Log.lbHatch)});
    }
    // The bit depth prints 1 for a monochrome image and 32 for any other format, whatever that
    // format actually stores.
    if (const TGdiBitmap *bmp = AsBitmap(obj))
        return QStringLiteral("bitmap") +
               Ints({bmp->Image.width(), bmp->Image.height(), bmp->Image.format() == QImage::Format_Mono ? 1 : 32});
    if (const TGdiRegion *r = AsRegion(obj)) {
        QString s = QStringLiteral("region");
        // QRect::right() is one less than left plus width, so the sum gives an exclusive right
        // edge: QRect(10, 20, 5, 5) prints "10 20 15 25".
        for (const QRect &rc : r->Region)
            s += Ints({rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()});
        return s;
    }
    // Live objects of any other kind also print "invalid".
    return QStringLiteral("invalid");
}

HGDIOBJ TRecordingDC::SelectObject(HGDIOBJ obj)
{
    if (AsRegion(obj)) return TDeviceContext::SelectObject(obj); // logged as SelectClipRgn
    // Only non-region objects reach this point. The line is written before the forward gets the
    // object. The forward's return value is dropped, so the caller receives the handle that was
    // replaced in this context.
    Log(QStringLiteral("SelectObject ") + Describe(obj));
    if (FForward) FForward->SelectObject(obj);
    return TDeviceContext::SelectObject(obj);
}

int32_t TRecordingDC::SelectClipRgn(HRGN rgn)
{
    // A null handle and a handle that is not a region each log their own line; in every case the
    // call still goes on to the forward and the base.
    if (!rgn) {
        Log(QStringLiteral("SelectClipRgn none"));
    } else if (const TGdiRegion *r = AsRegion(rgn)) {
        QString s = QStringLiteral("SelectClipRgn");
        // Rectangles use the same form as in Describe, with exclusive right and bottom edges.
        for (const QRect &rc : r->Region)
            s += Ints({rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()});
        Log(s);
    } else {
        Log(QStringLiteral("SelectClipRgn invalid"));
    }
    if (FForward) FForward->SelectClipRgn(rgn);
    return TDeviceContext::SelectClipRgn(rgn);
}

// Expands to two statements, an if and a return, with no braces. It must therefore be the last
// statement of a function body and never follow an unbraced if. The forward's result is discarded
// and the base's result is returned.
#define IXO_FORWARD(call)                                                                                              \
    if (FForward) FForward->call;                                                                                      \
    return TDeviceContext::call

int32_t TRecordingDC::IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Log(QStringLiteral("IntersectClipRect") + Ints({left, top, right, bottom}));
    IXO_FORWARD(IntersectClipRect(left, top, right, bottom));
}

int32_t TRecordingDC::ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Log(QStringLiteral("ExcludeClipRect") + Ints({left, top, right, bottom}));
    IXO_FORWARD(ExcludeClipRect(left, top, right, bottom));
}

COLORREF TRecordingDC::SetTextColor(COLORREF color)
{
    Log(QStringLiteral("SetTextColor ") + Color(color));
    IXO_FORWARD(SetTextColor(color));
}

COLORREF TRecordingDC::SetBkColor(COLORREF color)
{
    Log(QStringLiteral("SetBkColor ") + Color(color));
    IXO_FORWARD(SetBkColor(color));
}

int32_t TRecordingDC::SetBkMode(int32_t mode)
{
    Log(QStringLiteral("SetBkMode") + Ints({mode}));
    IXO_FORWARD(SetBkMode(mode));
}

uint32_t TRecordingDC::SetTextAlign(uint32_t flags)
{
    Log(QStringLiteral("SetTextAlign") + Ints({flags}));
    IXO_FORWARD(SetTextAlign(flags));
}

int32_t TRecordingDC::SetROP2(int32_t mode)
{
    Log(QStringLiteral("SetROP2") + Ints({mode}));
    IXO_FORWARD(SetROP2(mode));
}

int32_t TRecordingDC::SetMapMode(int32_t mode)
{
    Log(QStringLiteral("SetMapMode") + Ints({mode}));
    IXO_FORWARD(SetMapMode(mode));
}

bool TRecordingDC::SetWindowExtEx(int32_t x, int32_t y, TSize *old)
{
    Log(QStringLiteral("SetWindowExtEx") + Ints({x, y}));
    // The forward is called without the old-value pointer, so *old is filled only from this
    // context's own state; the other Ex calls below do the same.
    if (FForward) FForward->SetWindowExtEx(x, y);
    return TDeviceContext::SetWindowExtEx(x, y, old);
}

bool TRecordingDC::SetViewportExtEx(int32_t x, int32_t y, TSize *old)
{
    Log(QStringLiteral("SetViewportExtEx") + Ints({x, y}));
    if (FForward) FForward->SetViewportExtEx(x, y);
    return TDeviceContext::SetViewportExtEx(x, y, old);
}

bool TRecordingDC::SetWindowOrgEx(int32_t x, int32_t y, TPoint *old)
{
    Log(QStringLiteral("SetWindowOrgEx") + Ints({x, y}));
    if (FForward) FForward->SetWindowOrgEx(x, y);
    return TDeviceContext::SetWindowOrgEx(x, y, old);
}

bool TRecordingDC::SetViewportOrgEx(int32_t x, int32_t y, TPoint *old)
{
    Log(QStringLiteral("SetViewportOrgEx") + Ints({x, y}));
    if (FForward) FForward->SetViewportOrgEx(x, y);
    return TDeviceContext::SetViewportOrgEx(x, y, old);
}

int32_t TRecordingDC::SaveDC()
{
    Log(QStringLiteral("SaveDC"));
    IXO_FORWARD(SaveDC());
}

bool TRecordingDC::RestoreDC(int32_t level)
{
    Log(QStringLiteral("RestoreDC") + Ints({level}));
    IXO_FORWARD(RestoreDC(level));
}

bool TRecordingDC::MoveToEx(int32_t x, int32_t y, TPoint *old)
{
    Log(QStringLiteral("MoveToEx") + Ints({x, y}));
    if (FForward) FForward->MoveToEx(x, y);
    return TDeviceContext::MoveToEx(x, y, old);
}

bool TRecordingDC::LineTo(int32_t x, int32_t y)
{
    Log(QStringLiteral("LineTo") + Ints({x, y}));
    IXO_FORWARD(LineTo(x, y));
}

bool TRecordingDC::Polyline(const TPoint *points, int32_t count)
{
    Log(QStringLiteral("Polyline ") + Points(points, count));
    IXO_FORWARD(Polyline(points, count));
}

bool TRecordingDC::Polygon(const TPoint *points, int32_t count)
{
    Log(QStringLiteral("Polygon ") + Points(points, count));
    IXO_FORWARD(Polygon(points, count));
}

bool TRecordingDC::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Log(QStringLiteral("Rectangle") + Ints({left, top, right, bottom}));
    IXO_FORWARD(Rectangle(left, top, right, bottom));
}

bool TRecordingDC::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height)
{
    Log(QStringLiteral("RoundRect") + Ints({left, top, right, bottom, width, height}));
    IXO_FORWARD(RoundRect(left, top, right, bottom, width, height));
}

bool TRecordingDC::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Log(QStringLiteral("Ellipse") + Ints({left, top, right, bottom}));
    IXO_FORWARD(Ellipse(left, top, right, bottom));
}

int32_t TRecordingDC::FillRect(const TRect &rect, HBRUSH brush)
{
    Log(QStringLiteral("FillRect ") + RectText(&rect) + QLatin1Char(' ') + Describe(brush));
    IXO_FORWARD(FillRect(rect, brush));
}

bool TRecordingDC::Arc(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    Log(QStringLiteral("Arc") + Ints({l, t, r, b, x3, y3, x4, y4}));
    IXO_FORWARD(Arc(l, t, r, b, x3, y3, x4, y4));
}

bool TRecordingDC::Chord(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    Log(QStringLiteral("Chord") + Ints({l, t, r, b, x3, y3, x4, y4}));
    IXO_FORWARD(Chord(l, t, r, b, x3, y3, x4, y4));
}

bool TRecordingDC::Pie(int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    Log(QStringLiteral("Pie") + Ints({l, t, r, b, x3, y3, x4, y4}));
    IXO_FORWARD(Pie(l, t, r, b, x3, y3, x4, y4));
}

bool TRecordingDC::TextOutW(int32_t x, int32_t y, const char16_t *text, int32_t count)
{
    // Null text or a count of zero or less logs an empty quoted string, but the forward and the
    // base still receive the original pointer and count.
    const QString s = (text && count > 0) ? QString(reinterpret_cast<const QChar *>(text), count) : QString();
    Log(QStringLiteral("TextOutW") + Ints({x, y}) + QLatin1Char(' ') + Quote(s));
    IXO_FORWARD(TextOutW(x, y, text, count));
}

bool TRecordingDC::ExtTextOutW(int32_t x, int32_t y, uint32_t options, const TRect *rect, const char16_t *text,
                               int32_t count, const int32_t *dx)
{
    const QString s = (text && count > 0) ? QString(reinterpret_cast<const QChar *>(text), count) : QString();
    QString line = QStringLiteral("ExtTextOutW") + Ints({x, y, options}) + QLatin1Char(' ') + RectText(rect) +
                   QLatin1Char(' ') + Quote(s);
    // One dx entry is logged per character, so dx must hold at least count values.
    if (dx && count > 0) {
        line += QStringLiteral(" dx");
        for (int32_t i = 0; i < count; ++i)
            line += Ints({dx[i]});
    }
    Log(line);
    IXO_FORWARD(ExtTextOutW(x, y, options, rect, text, count, dx));
}

bool TRecordingDC::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext *src, int32_t xSrc,
                          int32_t ySrc, uint32_t rop)
{
    // The source context is not described; only coordinates and the raster op appear, the op
    // printed in hex by Color.
    Log(QStringLiteral("BitBlt") + Ints({x, y, width, height, xSrc, ySrc}) + QLatin1Char(' ') + Color(rop));
    IXO_FORWARD(BitBlt(x, y, width, height, src, xSrc, ySrc, rop));
}

bool TRecordingDC::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext *src, int32_t xSrc,
                              int32_t ySrc, int32_t wSrc, int32_t hSrc, uint32_t rop)
{
    Log(QStringLiteral("StretchBlt") + Ints({x, y, width, height, xSrc, ySrc, wSrc, hSrc}) + QLatin1Char(' ') +
        Color(rop));
    IXO_FORWARD(StretchBlt(x, y, width, height, src, xSrc, ySrc, wSrc, hSrc, rop));
}

int32_t TRecordingDC::StretchDIBits(int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight, int32_t xSrc,
                                    int32_t ySrc, int32_t srcWidth, int32_t srcHeight, const void *bits,
                                    const BITMAPINFO *info, uint32_t usage, uint32_t rop)
{
    // With no BITMAPINFO, the bit count, width and height print as zeros. The pixel bits and usage
    // are never logged, and a negative biHeight prints as given.
    const int64_t bpp = info ? info->bmiHeader.biBitCount : 0;
    const int64_t w = info ? info->bmiHeader.biWidth : 0;
    const int64_t h = info ? info->bmiHeader.biHeight : 0;
    Log(QStringLiteral("StretchDIBits") +
        Ints({xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bpp, w, h}) + QLatin1Char(' ') +
        Color(rop));
    IXO_FORWARD(
        StretchDIBits(xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits, info, usage, rop));
}

bool TRecordingDC::DrawImage(const TRect &dest, const QImage &image)
{
    // The rectangle and the image size run on with no extra separator, because Ints begins with a
    // space.
    Log(QStringLiteral("DrawImage ") + RectText(&dest) + Ints({image.width(), image.height()}));
    IXO_FORWARD(DrawImage(dest, image));
}

#undef IXO_FORWARD

} // namespace ixo
