#pragma once
// The device context: the one drawing interface the output layer, the
// document player, the printers and the preview draw through. It keeps the
// state a GDI device context keeps (selected font, pen, brush and bitmap,
// colours, background mode, text alignment and current position, raster op,
// mapping mode with window and viewport, clipping, a save stack) and follows
// GDI's rules: right and bottom edges of filled shapes are exclusive, a line
// leaves out its end point, a text run is as wide as the sum of its
// characters' integer advances.
//
// Implementations: TNullDC (draws nothing, keeps state and answers
// measurements), TRecordingDC (RecordingDC.h: logs every call as one text
// line), TPaintDeviceDC / TImageDC (PainterDC.h: QPainter on any paint device
// or on an image of its own).
//
// Objects (fonts, pens, brushes, bitmaps, regions) are process-wide like GDI
// objects: made by the Create... functions, selectable into any device
// context, freed by DeleteObject. A handle that is not live is refused by
// every function, never dereferenced.
#include "framework/IxoCoreExport.h"
#include "framework/gdi/GdiObjects.h"

#include <QString>

#include <memory>

class QPainter;
class QImage;

namespace ixo {

class TDeviceContext;

// Text is measured and drawn at most this many device pixels high (and a
// font's width is held to the same): about seven inches at 600 dots per
// inch, more than a page shows in one character. Larger heights come only
// from damaged or hostile files, and would cost the glyph rasteriser memory
// and time that grow with the square of the height, rotated text the most.
inline constexpr int32_t MaxFontPixels = 4096;
using HDC = TDeviceContext *;

// What a device reports through GetDeviceCaps. HORZRES/VERTRES is the
// printable area, PHYSICAL* the sheet and the offset of the printable area
// on it (all in device pixels).
struct IXO_CORE_EXPORT TDeviceCaps {
    int32_t LogPixelsX = 96;
    int32_t LogPixelsY = 96;
    int32_t HorzRes = 0;
    int32_t VertRes = 0;
    int32_t PhysicalWidth = 0;
    int32_t PhysicalHeight = 0;
    int32_t PhysicalOffsetX = 0;
    int32_t PhysicalOffsetY = 0;
    int32_t Technology = DT_RASDISPLAY;
    int32_t BitsPixel = 32;
    int32_t SizePalette = 0;
    // Device pixels per logical pixel of a high-density screen. Drawing stays
    // in logical pixels (the painter scales); a bitmap meant to be copied to
    // the device one-to-one needs this many pixels per logical pixel, or it
    // is enlarged and blurs.
    double DevicePixelRatio = 1;

    // A display of the given size (physical size = printable size).
    static TDeviceCaps Display(int32_t width, int32_t height, int32_t ppi = 96);
    // A printer page: sheet size and printable-area margins in pixels.
    static TDeviceCaps Printer(int32_t ppi, int32_t physicalWidth, int32_t physicalHeight, int32_t offsetX = 0,
                               int32_t offsetY = 0, int32_t horzRes = -1, int32_t vertRes = -1);
};

class IXO_CORE_EXPORT TDeviceContext {
public:
    explicit TDeviceContext(const TDeviceCaps &caps);
    virtual ~TDeviceContext();
    TDeviceContext(const TDeviceContext &) = delete;
    TDeviceContext &operator=(const TDeviceContext &) = delete;

    const TDeviceCaps &Caps() const { return FCaps; }

    // --- capabilities and measuring (not recorded)
    virtual int32_t GetDeviceCaps(int32_t index) const;
    virtual bool GetTextMetricsW(TEXTMETRICW &tm);
    virtual bool GetTextExtentPoint32W(const char16_t *text, int32_t count, TSize &size);
    bool GetTextExtentPoint32W(const QString &text, TSize &size)
    {
        return GetTextExtentPoint32W(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()), size);
    }
    HGDIOBJ GetCurrentObject(int32_t objectType) const;

    // --- objects
    virtual HGDIOBJ SelectObject(HGDIOBJ obj);
    virtual int32_t SelectClipRgn(HRGN rgn); // nullptr removes clipping; the region is copied
    virtual int32_t IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual int32_t ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int32_t GetClipBox(TRect &rect) const; // logical units; 0 (NULLREGION=1, SIMPLEREGION=2)

    // --- attributes
    virtual COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    virtual COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    virtual int32_t SetBkMode(int32_t mode);
    int32_t GetBkMode() const;
    virtual uint32_t SetTextAlign(uint32_t flags);
    uint32_t GetTextAlign() const;
    virtual int32_t SetROP2(int32_t mode);
    int32_t GetROP2() const;

    // --- mapping
    virtual int32_t SetMapMode(int32_t mode);
    int32_t GetMapMode() const;
    virtual bool SetWindowExtEx(int32_t x, int32_t y, TSize *old = nullptr);
    virtual bool SetViewportExtEx(int32_t x, int32_t y, TSize *old = nullptr);
    virtual bool SetWindowOrgEx(int32_t x, int32_t y, TPoint *old = nullptr);
    virtual bool SetViewportOrgEx(int32_t x, int32_t y, TPoint *old = nullptr);
    bool GetWindowExtEx(TSize &size) const;
    bool GetViewportExtEx(TSize &size) const;
    bool GetWindowOrgEx(TPoint &pt) const;
    bool GetViewportOrgEx(TPoint &pt) const;
    TPoint LPtoDP(TPoint p) const;
    TPoint DPtoLP(TPoint p) const;

    // --- state stack
    virtual int32_t SaveDC();              // the new level (1 ...), 0 on failure
    virtual bool RestoreDC(int32_t level); // level > 0: that level; < 0: relative (-1 = the last save)

    // --- current position and lines
    virtual bool MoveToEx(int32_t x, int32_t y, TPoint *old = nullptr);
    bool GetCurrentPositionEx(TPoint &pt) const;
    virtual bool LineTo(int32_t x, int32_t y);
    virtual bool Polyline(const TPoint *points, int32_t count);
    virtual bool Polygon(const TPoint *points, int32_t count);

    // --- shapes
    virtual bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual bool RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height);
    virtual bool Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual int32_t FillRect(const TRect &rect, HBRUSH brush);
    virtual bool Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
                     int32_t xEnd, int32_t yEnd);
    virtual bool Chord(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
                       int32_t xEnd, int32_t yEnd);
    virtual bool Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
                     int32_t xEnd, int32_t yEnd);

    // --- text
    virtual bool TextOutW(int32_t x, int32_t y, const char16_t *text, int32_t count);
    bool TextOutW(int32_t x, int32_t y, const QString &text)
    {
        return TextOutW(x, y, reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
    }
    // dx: optional advance per character (logical units).
    virtual bool ExtTextOutW(int32_t x, int32_t y, uint32_t options, const TRect *rect, const char16_t *text,
                             int32_t count, const int32_t *dx = nullptr);

    // --- bitmaps
    virtual bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext *src, int32_t xSrc,
                        int32_t ySrc, uint32_t rop);
    virtual bool StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext *src, int32_t xSrc,
                            int32_t ySrc, int32_t wSrc, int32_t hSrc, uint32_t rop);
    // Returns the number of scan lines drawn (0 on failure). Negative destination
    // sizes mirror, as on Windows.
    virtual int32_t StretchDIBits(int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight, int32_t xSrc,
                                  int32_t ySrc, int32_t srcWidth, int32_t srcHeight, const void *bits,
                                  const BITMAPINFO *info, uint32_t usage, uint32_t rop);
    // Draws a QImage stretched into a logical rectangle (the picture classes'
    // way in; recorded like StretchDIBits with the image's size).
    virtual bool DrawImage(const TRect &dest, const QImage &image);

    // The pixels a BitBlt source offers (the selected bitmap of a memory DC,
    // the image of an image DC); nullptr when there are none.
    virtual const QImage *SourceImage() const { return nullptr; }

protected:
    // The painter that draws; nullptr for a device context that draws nothing.
    // Called before every drawing operation.
    virtual QPainter *Painter() { return nullptr; }
    // The selected bitmap changed (memory device contexts draw on it).
    virtual void BitmapSelected(HBITMAP) {}
    // A device whose page changes (a printer between pages) reports anew.
    void SetCaps(const TDeviceCaps &caps) { FCaps = caps; }

private:
    struct TState;
    struct TImpl;
    TDeviceCaps FCaps;
    std::unique_ptr<TImpl> FImpl;
    friend struct TDCDraw;
};

// A device context that draws nothing; it keeps its state and measures text
// like a display of the given capabilities.
class IXO_CORE_EXPORT TNullDC : public TDeviceContext {
public:
    explicit TNullDC(const TDeviceCaps &caps = TDeviceCaps::Display(800, 800));
};

// --- objects (process-wide)
IXO_CORE_EXPORT HFONT CreateFontIndirectW(const LOGFONTW &lf);
inline HFONT CreateFontIndirect(const LOGFONTW &lf)
{
    return CreateFontIndirectW(lf);
}
IXO_CORE_EXPORT HPEN CreatePenIndirect(const LOGPEN &lp);
IXO_CORE_EXPORT HPEN CreatePen(uint32_t style, int32_t width, COLORREF color);
IXO_CORE_EXPORT HBRUSH CreateBrushIndirect(const LOGBRUSH &lb);
IXO_CORE_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
IXO_CORE_EXPORT HBRUSH CreateHatchBrush(uint32_t hatch, COLORREF color);
// The bitmap is copied: it may be deleted afterwards. A monochrome bitmap paints
// its 0-bits in the text colour and its 1-bits in the background colour.
IXO_CORE_EXPORT HBRUSH CreatePatternBrush(HBITMAP bitmap);
// Rows are padded to 16-bit words, as the monochrome bitmap format has them.
// Only 1 and 32 bits per pixel; nullptr for a zero or negative size.
IXO_CORE_EXPORT HBITMAP CreateBitmap(int32_t width, int32_t height, uint32_t planes, uint32_t bitsPerPixel,
                                     const void *bits);
IXO_CORE_EXPORT HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height);
IXO_CORE_EXPORT HBITMAP CreateBitmapFromImage(const QImage &image);
IXO_CORE_EXPORT HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Frees the object. A stock object is never freed; an object still selected
// into a device context (or saved in a SaveDC level) is freed once released.
IXO_CORE_EXPORT bool DeleteObject(HGDIOBJ obj);
IXO_CORE_EXPORT HGDIOBJ GetStockObject(int32_t index);
IXO_CORE_EXPORT int32_t GetObjectType(HGDIOBJ obj);
// Copies the object's logical record (LOGFONTW, LOGPEN, LOGBRUSH, BITMAP) into
// buffer; with a null buffer answers the size needed; 0 for a handle that is
// not live or a buffer too small.
IXO_CORE_EXPORT int32_t GetObjectW(HGDIOBJ obj, int32_t size, void *buffer);
inline int32_t GetObject(HGDIOBJ obj, int32_t size, void *buffer)
{
    return GetObjectW(obj, size, buffer);
}
IXO_CORE_EXPORT bool IsLiveGdiObject(HGDIOBJ obj);
// The image of a bitmap object (nullptr for a handle that is not a live bitmap).
IXO_CORE_EXPORT QImage *BitmapImage(HBITMAP bitmap);

// --- memory device contexts
// An image DC with a 1 x 1 bitmap selected, the resolution of the given DC.
IXO_CORE_EXPORT HDC CreateCompatibleDC(HDC dc);
IXO_CORE_EXPORT bool DeleteDC(HDC dc);

// --- the GDI-style calls on a handle; all answer 0/false for a null handle
IXO_CORE_EXPORT int32_t GetDeviceCaps(HDC dc, int32_t index);
IXO_CORE_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
IXO_CORE_EXPORT COLORREF SetTextColor(HDC dc, COLORREF color);
IXO_CORE_EXPORT COLORREF GetTextColor(HDC dc);
IXO_CORE_EXPORT COLORREF SetBkColor(HDC dc, COLORREF color);
IXO_CORE_EXPORT COLORREF GetBkColor(HDC dc);
IXO_CORE_EXPORT int32_t SetBkMode(HDC dc, int32_t mode);
IXO_CORE_EXPORT int32_t GetBkMode(HDC dc);
IXO_CORE_EXPORT uint32_t SetTextAlign(HDC dc, uint32_t flags);
IXO_CORE_EXPORT uint32_t GetTextAlign(HDC dc);
IXO_CORE_EXPORT int32_t SetROP2(HDC dc, int32_t mode);
IXO_CORE_EXPORT int32_t SetMapMode(HDC dc, int32_t mode);
IXO_CORE_EXPORT int32_t GetMapMode(HDC dc);
IXO_CORE_EXPORT bool SetWindowExtEx(HDC dc, int32_t x, int32_t y, TSize *old);
IXO_CORE_EXPORT bool SetViewportExtEx(HDC dc, int32_t x, int32_t y, TSize *old);
IXO_CORE_EXPORT bool SetWindowOrgEx(HDC dc, int32_t x, int32_t y, TPoint *old);
IXO_CORE_EXPORT bool SetViewportOrgEx(HDC dc, int32_t x, int32_t y, TPoint *old);
IXO_CORE_EXPORT int32_t SaveDC(HDC dc);
IXO_CORE_EXPORT bool RestoreDC(HDC dc, int32_t level);
IXO_CORE_EXPORT bool MoveToEx(HDC dc, int32_t x, int32_t y, TPoint *old);
IXO_CORE_EXPORT bool LineTo(HDC dc, int32_t x, int32_t y);
IXO_CORE_EXPORT bool Polyline(HDC dc, const TPoint *points, int32_t count);
IXO_CORE_EXPORT bool Polygon(HDC dc, const TPoint *points, int32_t count);
IXO_CORE_EXPORT bool Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
IXO_CORE_EXPORT bool RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
                               int32_t height);
IXO_CORE_EXPORT bool Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
IXO_CORE_EXPORT int32_t FillRect(HDC dc, const TRect &rect, HBRUSH brush);
IXO_CORE_EXPORT bool Arc(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4,
                         int32_t y4);
IXO_CORE_EXPORT bool Chord(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4,
                           int32_t y4);
IXO_CORE_EXPORT bool Pie(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4,
                         int32_t y4);
IXO_CORE_EXPORT bool TextOutW(HDC dc, int32_t x, int32_t y, const char16_t *text, int32_t count);
IXO_CORE_EXPORT bool TextOutW(HDC dc, int32_t x, int32_t y, const QString &text);
IXO_CORE_EXPORT bool ExtTextOutW(HDC dc, int32_t x, int32_t y, uint32_t options, const TRect *rect,
                                 const char16_t *text, int32_t count, const int32_t *dx);
IXO_CORE_EXPORT bool GetTextMetricsW(HDC dc, TEXTMETRICW &tm);
IXO_CORE_EXPORT bool GetTextExtentPoint32W(HDC dc, const char16_t *text, int32_t count, TSize &size);
IXO_CORE_EXPORT bool GetTextExtentPoint32W(HDC dc, const QString &text, TSize &size);
IXO_CORE_EXPORT int32_t SelectClipRgn(HDC dc, HRGN rgn);
IXO_CORE_EXPORT int32_t IntersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
IXO_CORE_EXPORT int32_t ExcludeClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
IXO_CORE_EXPORT int32_t GetClipBox(HDC dc, TRect &rect);
IXO_CORE_EXPORT bool BitBlt(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t xSrc, int32_t ySrc,
                            uint32_t rop);
IXO_CORE_EXPORT bool StretchBlt(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t xSrc, int32_t ySrc,
                                int32_t wSrc, int32_t hSrc, uint32_t rop);
IXO_CORE_EXPORT int32_t StretchDIBits(HDC dc, int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight,
                                      int32_t xSrc, int32_t ySrc, int32_t srcWidth, int32_t srcHeight, const void *bits,
                                      const BITMAPINFO *info, uint32_t usage, uint32_t rop);

// Region results.
inline constexpr int32_t RGN_ERROR = 0;
inline constexpr int32_t NULLREGION = 1;
inline constexpr int32_t SIMPLEREGION = 2;
inline constexpr int32_t COMPLEXREGION = 3;

} // namespace ixo
