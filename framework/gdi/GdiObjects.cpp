/*
 * Keeps the objects behind pen, brush, font, bitmap and region handles. Each constructor enters
 * its object into one process-wide set and each destructor takes it out, so the checked casts and
 * queries first confirm that a handle is in that set and of the expected kind before using it. The
 * creation functions fill in records and image data. DeleteObject frees an object at once, or,
 * while AddRef'd slots still hold it, marks it so that the last Release frees it. Stock objects
 * are made on first request, cached per index and never deleted, and GetObjectW copies a record
 * out, answering a null buffer with the size it needs.
 */
#include "framework/gdi/DeviceContext.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace ixo {

namespace {

// Every live object, so a stale or foreign handle is refused instead of used.
std::unordered_set<TGdiObject *> &Live()
{
    // Allocated once and never destroyed, so destructors that run during static teardown can still
    // erase themselves from it.
    static auto *live = new std::unordered_set<TGdiObject *>;
    return *live;
}

template <class T> T *Checked(HGDIOBJ obj, TGdiObject::TKind kind)
{
    // Set membership is tested before Kind() is called, so a freed pointer is never dereferenced;
    // the short-circuit order matters.
    if (!obj || !Live().count(obj) || obj->Kind() != kind) return nullptr;
    return static_cast<T *>(obj);
}

LOGFONTW StockFont(int32_t height, int32_t weight, uint8_t pitchAndFamily, const char *face)
{
    // Members not set here keep their zero defaults from the struct, including width, italic and
    // quality.
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.SetFaceName(QString::fromLatin1(face));
    return lf;
}

} // namespace

QString LOGFONTW::FaceName() const
{
    // Counts up to the first NUL, or all 32 units if none is present, so a full buffer without a
    // terminator still reads safely.
    int n = 0;
    while (n < LF_FACESIZE && lfFaceName[n])
        ++n;
    // char16_t and QChar are both 16-bit code units, which lets the array be read in place as
    // QChar data.
    return QString(reinterpret_cast<const QChar *>(lfFaceName), n);
}

void LOGFONTW::SetFaceName(const QString &name)
{
    // Clamped to LF_FACESIZE - 1, so the last element always stays NUL; for example, a
    // 40-character name stores its first 31.
    const int n = std::min<int>(int(name.size()), LF_FACESIZE - 1);
    std::fill(std::begin(lfFaceName), std::end(lfFaceName), char16_t(0));
    std::memcpy(lfFaceName, name.constData(), size_t(n) * sizeof(char16_t));
}

bool operator==(const LOGFONTW &a, const LOGFONTW &b)
{
    // Face names are compared up to their first NUL, so leftover units after the terminator never
    // make two fonts unequal.
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily && a.FaceName() == b.FaceName();
}

TGdiObject::TGdiObject(TKind kind) : FKind(kind)
{
    // Registration is what lets AsFont, AsPen, IsLiveGdiObject and the other checks accept this
    // pointer as a handle.
    Live().insert(this);
}

TGdiObject::~TGdiObject()
{
    Live().erase(this);
}

void TGdiObject::Release()
{
    // The count never drops below zero, even on an unmatched Release.
    if (FRefs > 0) --FRefs;
    // After this deletes the object, the caller must not touch it again. An object that was never
    // marked for deletion stays alive at zero references.
    if (FRefs == 0 && FDeletePending) delete this;
}

TGdiFont *AsFont(HGDIOBJ obj)
{
    return Checked<TGdiFont>(obj, TGdiObject::TKind::Font);
}
TGdiPen *AsPen(HGDIOBJ obj)
{
    return Checked<TGdiPen>(obj, TGdiObject::TKind::Pen);
}
TGdiBrush *AsBrush(HGDIOBJ obj)
{
    return Checked<TGdiBrush>(obj, TGdiObject::TKind::Brush);
}
TGdiBitmap *AsBitmap(HGDIOBJ obj)
{
    return Checked<TGdiBitmap>(obj, TGdiObject::TKind::Bitmap);
}
TGdiRegion *AsRegion(HGDIOBJ obj)
{
    return Checked<TGdiRegion>(obj, TGdiObject::TKind::Region);
}

bool IsLiveGdiObject(HGDIOBJ obj)
{
    return obj && Live().count(obj);
}

HFONT CreateFontIndirectW(const LOGFONTW &lf)
{
    return new TGdiFont(lf);
}

HPEN CreatePenIndirect(const LOGPEN &lp)
{
    return new TGdiPen(lp);
}

HPEN CreatePen(uint32_t style, int32_t width, COLORREF color)
{
    LOGPEN lp;
    lp.lopnStyle = style;
    // Only X carries the width; Y stays zero.
    lp.lopnWidth = TPoint{width, 0};
    lp.lopnColor = color;
    return CreatePenIndirect(lp);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH &lb)
{
    // Pattern brushes go through CreatePatternBrush, so their pixels get copied; a handle that is
    // not a live bitmap yields nullptr.
    if (lb.lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb.lbHatch));
    return new TGdiBrush(lb);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return CreateBrushIndirect(LOGBRUSH{BS_SOLID, color, 0});
}

HBRUSH CreateHatchBrush(uint32_t hatch, COLORREF color)
{
    return CreateBrushIndirect(LOGBRUSH{BS_HATCHED, color, hatch});
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    TGdiBitmap *bmp = AsBitmap(bitmap);
    if (!bmp || bmp->Image.isNull()) return nullptr;
    // lbHatch keeps the bitmap handle as an integer, while the pixels used for drawing are the
    // copy taken on the next line.
    auto *brush = new TGdiBrush(LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<uintptr_t>(bitmap)});
    // The copy lets the brush keep its pattern after the source bitmap is changed or deleted.
    brush->Pattern = bmp->Image.copy();
    return brush;
}

HBITMAP CreateBitmap(int32_t width, int32_t height, uint32_t planes, uint32_t bitsPerPixel, const void *bits)
{
    // Only single-plane 1-bit and 32-bit bitmaps with positive sizes are accepted; everything else
    // gives nullptr.
    if (width <= 0 || height <= 0 || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
    // The product is taken in 64 bits and limited to 64 M pixels (67,108,864); for example, 8192 x
    // 8193 is refused.
    if (int64_t(width) * height > 64 * 1024 * 1024) return nullptr;
    auto *bmp = new TGdiBitmap;
    if (bitsPerPixel == 1) {
        bmp->Image = QImage(width, height, QImage::Format_Mono);
        // Palette index 0 is black and index 1 is white, and fill(0) starts every pixel black.
        bmp->Image.setColorCount(2);
        bmp->Image.setColor(0, qRgb(0, 0, 0));
        bmp->Image.setColor(1, qRgb(255, 255, 255));
        bmp->Image.fill(0);
        if (bits) {
            // Monochrome rows are padded to 16-bit words.
            const int stride = ((width + 15) / 16) * 2;
            const auto *src = static_cast<const uint8_t *>(bits);
            // Source rows advance by the word-padded stride, but each row copies only its used
            // bytes. For width 20 the stride is 4 bytes and 3 bytes are copied per row.
            for (int y = 0; y < height; ++y)
                std::memcpy(bmp->Image.scanLine(y), src + y * stride, size_t((width + 7) / 8));
        }
    } else {
        // RGB32 is the format drawn on; the source rows for it are tightly packed, width * 4 bytes
        // each.
        bmp->Image = QImage(width, height, QImage::Format_RGB32);
        bmp->Image.fill(0);
        if (bits) {
            const auto *src = static_cast<const uint8_t *>(bits);
            for (int y = 0; y < height; ++y)
                std::memcpy(bmp->Image.scanLine(y), src + size_t(y) * width * 4, size_t(width) * 4);
        }
    }
    return bmp;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height)
{
    if (!dc || width <= 0 || height <= 0) return nullptr;
    // The device context only has to be non-null; the result is always a black 32-bit bitmap,
    // whatever the context.
    return CreateBitmap(width, height, 1, 32, nullptr);
}

HBITMAP CreateBitmapFromImage(const QImage &image)
{
    if (image.isNull()) return nullptr;
    auto *bmp = new TGdiBitmap;
    // Monochrome images are kept as they are, and every other format becomes RGB32, matching the
    // two formats CreateBitmap makes.
    bmp->Image = image.format() == QImage::Format_Mono ? image : image.convertToFormat(QImage::Format_RGB32);
    return bmp;
}

QImage *BitmapImage(HBITMAP bitmap)
{
    TGdiBitmap *bmp = AsBitmap(bitmap);
    // The pointer refers into the object and stays valid only while the bitmap lives.
    return bmp ? &bmp->Image : nullptr;
}

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    auto *rgn = new TGdiRegion;
    // Swapped corners are put in order; for example, (10, 5, 4, 20) becomes left 4, right 10, a 6
    // x 15 region.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // A zero width or height leaves the region empty, but a handle is still returned.
    if (right > left && bottom > top) rgn->Region = QRegion(left, top, right - left, bottom - top);
    return rgn;
}

bool DeleteObject(HGDIOBJ obj)
{
    // Stock objects and handles that are not live are refused with false.
    if (!IsLiveGdiObject(obj) || obj->FStock) return false;
    if (obj->FRefs > 0) {
        // Still selected somewhere: it goes when the last device context lets
        // go of it, so no device context is left with a dangling object.
        obj->FDeletePending = true;
        return true;
    }
    delete obj;
    return true;
}

HGDIOBJ GetStockObject(int32_t index)
{
    // Indexed by stock constant and filled lazily. Entries are never freed, so every call with the
    // same index returns the same handle.
    static TGdiObject *stock[DEFAULT_GUI_FONT + 1] = {};
    // Index 9 has no stock object, and DEFAULT_PALETTE is not an object kind here.
    if (index < 0 || index > DEFAULT_GUI_FONT || index == 9 || index == DEFAULT_PALETTE) return nullptr;
    if (!stock[index]) {
        TGdiObject *obj = nullptr;
        switch (index) {
        case WHITE_BRUSH:
            obj = new TGdiBrush(LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0});
            break;
        case LTGRAY_BRUSH:
            obj = new TGdiBrush(LOGBRUSH{BS_SOLID, RGB(192, 192, 192), 0});
            break;
        case GRAY_BRUSH:
            obj = new TGdiBrush(LOGBRUSH{BS_SOLID, RGB(128, 128, 128), 0});
            break;
        case DKGRAY_BRUSH:
            obj = new TGdiBrush(LOGBRUSH{BS_SOLID, RGB(64, 64, 64), 0});
            break;
        case BLACK_BRUSH:
            obj = new TGdiBrush(LOGBRUSH{BS_SOLID, RGB(0, 0, 0), 0});
            break;
        case NULL_BRUSH:
            obj = new TGdiBrush(LOGBRUSH{BS_NULL, 0, 0});
            break;
        case WHITE_PEN:
            obj = new TGdiPen(LOGPEN{PS_SOLID, {1, 0}, RGB(255, 255, 255)});
            break;
        case BLACK_PEN:
            obj = new TGdiPen(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 0)});
            break;
        case NULL_PEN:
            obj = new TGdiPen(LOGPEN{PS_NULL, {1, 0}, RGB(0, 0, 0)});
            break;
        // The three fixed-font indexes share a case, but each index caches its own object, so they
        // return distinct handles with equal records.
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        case SYSTEM_FIXED_FONT:
            obj = new TGdiFont(StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New"));
            break;
        case ANSI_VAR_FONT:
            obj = new TGdiFont(StockFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"));
            break;
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
            obj = new TGdiFont(StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
            break;
        case DEFAULT_GUI_FONT:
            obj = new TGdiFont(StockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg"));
            break;
        default:
            return nullptr;
        }
        // FStock makes DeleteObject refuse this object.
        obj->FStock = true;
        obj->FStockIndex = index;
        stock[index] = obj;
    }
    return stock[index];
}

int32_t GetObjectType(HGDIOBJ obj)
{
    // Dead or null handles give 0.
    if (!IsLiveGdiObject(obj)) return 0;
    switch (obj->Kind()) {
    case TGdiObject::TKind::Font:
        return OBJ_FONT;
    case TGdiObject::TKind::Pen:
        return OBJ_PEN;
    case TGdiObject::TKind::Brush:
        return OBJ_BRUSH;
    case TGdiObject::TKind::Bitmap:
        return OBJ_BITMAP;
    case TGdiObject::TKind::Region:
        return OBJ_REGION;
    }
    // Reached only if a new TKind is added without a case here.
    return 0;
}

namespace {
template <class T> int32_t CopyOut(const T &rec, int32_t size, void *buffer)
{
    // A null buffer asks for the size alone.
    if (!buffer) return int32_t(sizeof(T));
    // A buffer that is too small gets nothing written and 0 returned.
    if (size < int32_t(sizeof(T))) return 0;
    std::memcpy(buffer, &rec, sizeof(T));
    return int32_t(sizeof(T));
}
} // namespace

int32_t GetObjectW(HGDIOBJ obj, int32_t size, void *buffer)
{
    // Fonts, pens and brushes copy their stored record; regions match none of these branches and
    // give 0.
    if (auto *f = AsFont(obj)) return CopyOut(f->Log, size, buffer);
    if (auto *p = AsPen(obj)) return CopyOut(p->Log, size, buffer);
    if (auto *b = AsBrush(obj)) return CopyOut(b->Log, size, buffer);
    if (auto *bmp = AsBitmap(obj)) {
        // bmType, bmPlanes and bmBits keep their defaults (0, 1, null), so no pixel pointer is
        // handed out.
        BITMAP bm;
        bm.bmWidth = bmp->Image.width();
        bm.bmHeight = bmp->Image.height();
        bm.bmBitsPixel = bmp->Image.format() == QImage::Format_Mono ? 1 : 32;
        // The width in bytes follows CreateBitmap's source layout: word-padded rows for 1 bit, for
        // example 4 bytes at width 20, and width * 4 for 32 bits.
        bm.bmWidthBytes = bm.bmBitsPixel == 1 ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
        return CopyOut(bm, size, buffer);
    }
    return 0;
}

} // namespace ixo
