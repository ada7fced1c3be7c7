#pragma once
// TCanvas: the framework's canvas over a device context. It owns a font, a
// pen and a brush and selects them (with the text colour, the raster op of
// the pen mode and the brush's background colour and mode) into the device
// context before the operations that use them, after each change.
#include "framework/IxoCoreExport.h"
#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Graphics.h"

#include <memory>

namespace ixo {

class TGraphic;

class IXO_CORE_EXPORT TCanvas : public TPersistent {
    IXO_CLASS(TCanvas, TPersistent)
public:
    explicit TCanvas(HDC handle = nullptr);
    ~TCanvas() override;

    // The device context drawn on (not owned). Setting another one first
    // takes this canvas's objects out of the old one (stock objects go in).
    HDC Handle() const { return FHandle; }
    void SetHandle(HDC handle);

    TFont &Font() { return *FFont; }
    TPen &Pen() { return *FPen; }
    TBrush &Brush() { return *FBrush; }
    void SetFont(const TFont &font) { FFont->Assign(&font); }
    void SetPen(const TPen &pen) { FPen->Assign(&pen); }
    void SetBrush(const TBrush &brush) { FBrush->Assign(&brush); }

    // The drawing operations raise EInvalidOperation "Canvas does not allow
    // drawing" without a device context.
    void TextOut(int32_t x, int32_t y, const QString &text); // then MoveTo(x + TextWidth(text), y)
    // Clipped to rect; the rectangle filled with the background colour unless the brush is clear.
    void TextRect(const TRect &rect, int32_t x, int32_t y, const QString &text);
    TSize TextExtent(const QString &text);
    int32_t TextWidth(const QString &text) { return TextExtent(text).cx; }
    int32_t TextHeight(const QString &text) { return TextExtent(text).cy; }
    void FillRect(const TRect &rect);
    void FrameRect(const TRect &rect); // a one-pixel frame in the brush
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Rectangle(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
    void Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
    void Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
    void Polygon(const TPoint *points, int32_t count);
    void Polyline(const TPoint *points, int32_t count);
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    TPoint PenPos() const;
    void SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }
    // The graphic at its own size with its top-left corner at (x, y), or
    // stretched into rect, through TGraphic::Draw on Handle(); nothing for a
    // nil or empty graphic.
    void Draw(int32_t x, int32_t y, TGraphic *graphic);
    void StretchDraw(const TRect &rect, TGraphic *graphic);

    TNotifyEvent OnChange;

private:
    HDC RequireHandle();
    void SelectFont();
    void SelectPen();
    void SelectBrush();
    void Changed();
    HDC FHandle = nullptr;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    bool FFontSelected = false;
    bool FPenSelected = false;
    bool FBrushSelected = false;
};

} // namespace ixo
