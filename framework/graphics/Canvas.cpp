/*
 * Draws through a device context with an owned font, pen and brush that are selected only when
 * needed. Each drawing operation gets the handle from RequireHandle, which throws when none is
 * set, then calls SelectFont, SelectPen or SelectBrush as the operation needs. Each of those
 * selects its object only while its flag is clear, and the OnChange handlers set in the
 * constructor clear the flag on every change, so edits reach the context at the next use. Changed
 * fires OnChange after drawing, and SetHandle swaps stock objects into the old context before
 * switching.
 */
#include "framework/graphics/Canvas.h"

// The picture classes bring TGraphic; until they are part of the build a
// canvas has no graphic to draw.
#include "framework/graphics/pictures/Graphic.h"
#include "framework/rtl/Exceptions.h"

namespace ixo {

TCanvas::TCanvas(HDC handle)
    : FHandle(handle), FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>())
{
    // A change to the font, pen or brush clears only that object's flag, so the next operation
    // that needs it selects the new handle again.
    FFont->OnChange = [this](TObject *) { FFontSelected = false; };
    FPen->OnChange = [this](TObject *) { FPenSelected = false; };
    FBrush->OnChange = [this](TObject *) { FBrushSelected = false; };
}

TCanvas::~TCanvas()
{
    // Going through SetHandle(nullptr) takes the canvas's font, pen and brush out of the context
    // before they are destroyed along with the canvas.
    SetHandle(nullptr);
}

void TCanvas::SetHandle(HDC handle)
{
    // Setting the same handle returns early, so the selections and flags stay as they are.
    if (handle == FHandle) return;
    if (FHandle) {
        // Our objects leave the old device context, so they can be freed.
        if (FFontSelected) ixo::SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
        if (FPenSelected) ixo::SelectObject(FHandle, GetStockObject(BLACK_PEN));
        if (FBrushSelected) ixo::SelectObject(FHandle, GetStockObject(NULL_BRUSH));
    }
    FHandle = handle;
    // Clearing all three flags makes the next operation on the new context select every object
    // afresh.
    FFontSelected = FPenSelected = FBrushSelected = false;
}

HDC TCanvas::RequireHandle()
{
    if (!FHandle) throw EInvalidOperation(QStringLiteral("Canvas does not allow drawing"));
    return FHandle;
}

void TCanvas::SelectFont()
{
    if (FFontSelected) return;
    ixo::SelectObject(FHandle, FFont->Handle());
    // The font's colour goes in as the text colour together with the font, so a colour change is
    // applied when the font is reselected.
    ixo::SetTextColor(FHandle, ColorToColorRef(FFont->Color()));
    FFontSelected = true;
}

void TCanvas::SelectPen()
{
    if (FPenSelected) return;
    ixo::SelectObject(FHandle, FPen->Handle());
    // The pen mode becomes the raster op, so it is set again each time the pen is reselected.
    ixo::SetROP2(FHandle, PenModeToRop2(FPen->Mode()));
    FPenSelected = true;
}

void TCanvas::SelectBrush()
{
    if (FBrushSelected) return;
    ixo::SelectObject(FHandle, FBrush->Handle());
    if (FBrush->Style() == bsSolid) {
        ixo::SetBkColor(FHandle, ColorToColorRef(FBrush->Color()));
        ixo::SetBkMode(FHandle, OPAQUE);
    } else {
        // Hatch gaps stay see-through.
        ixo::SetBkColor(FHandle, ~ColorToColorRef(FBrush->Color()) & 0x00FFFFFF);
        // The background colour is the brush colour inverted in its low 24 bits, so 0x000000FF
        // gives 0x00FFFF00. In TRANSPARENT mode that colour is not painted into the gaps.
        ixo::SetBkMode(FHandle, TRANSPARENT);
    }
    FBrushSelected = true;
}

void TCanvas::Changed()
{
    if (OnChange) OnChange(this);
}

void TCanvas::TextOut(int32_t x, int32_t y, const QString &text)
{
    HDC dc = RequireHandle();
    SelectFont();
    // The brush is selected for its background colour and mode, which decide whether the text cell
    // is filled.
    SelectBrush();
    ixo::ExtTextOutW(dc, x, y, 0, nullptr, reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()),
                     nullptr);
    // The pen moves to the end of the text, measured by TextExtent with the font already selected.
    // MoveTo does not fire Changed, so only the single Changed below fires.
    MoveTo(x + TextWidth(text), y);
    Changed();
}

void TCanvas::TextRect(const TRect &rect, int32_t x, int32_t y, const QString &text)
{
    HDC dc = RequireHandle();
    SelectFont();
    SelectBrush();
    uint32_t options = ETO_CLIPPED;
    // With a clear brush the rectangle is not filled and only clips the text.
    if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
    ixo::ExtTextOutW(dc, x, y, options, &rect, reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()),
                     nullptr);
    Changed();
}

TSize TCanvas::TextExtent(const QString &text)
{
    HDC dc = RequireHandle();
    SelectFont();
    TSize size;
    ixo::GetTextExtentPoint32W(dc, text, size);
    return size;
}

void TCanvas::FillRect(const TRect &rect)
{
    HDC dc = RequireHandle();
    SelectBrush();
    // The brush handle is passed directly, so the selection above only sets the background colour
    // and mode.
    ixo::FillRect(dc, rect, FBrush->Handle());
    Changed();
}

void TCanvas::FrameRect(const TRect &rect)
{
    HDC dc = RequireHandle();
    // The handle is required before the emptiness check, so an empty rectangle on a canvas with no
    // context still throws.
    if (rect.IsEmpty()) return;
    SelectBrush();
    HBRUSH b = FBrush->Handle();
    // Draws four one-pixel strips. For 0,0,10,5 the top is 0,0,10,1, the bottom 0,4,10,5, the left
    // 0,0,1,5 and the right 9,0,10,5; the corners are filled twice.
    ixo::FillRect(dc, TRect{rect.Left, rect.Top, rect.Right, rect.Top + 1}, b);
    ixo::FillRect(dc, TRect{rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, b);
    ixo::FillRect(dc, TRect{rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, b);
    ixo::FillRect(dc, TRect{rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, b);
    Changed();
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    HDC dc = RequireHandle();
    SelectPen();
    SelectBrush();
    ixo::Rectangle(dc, x1, y1, x2, y2);
    Changed();
}

void TCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3)
{
    HDC dc = RequireHandle();
    SelectPen();
    SelectBrush();
    ixo::RoundRect(dc, x1, y1, x2, y2, x3, y3);
    Changed();
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    HDC dc = RequireHandle();
    SelectPen();
    SelectBrush();
    ixo::Ellipse(dc, x1, y1, x2, y2);
    Changed();
}

void TCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    HDC dc = RequireHandle();
    SelectPen();
    // No brush is selected, because an arc has no interior; Polyline and LineTo work the same way.
    ixo::Arc(dc, x1, y1, x2, y2, x3, y3, x4, y4);
    Changed();
}

void TCanvas::Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    HDC dc = RequireHandle();
    SelectPen();
    SelectBrush();
    ixo::Chord(dc, x1, y1, x2, y2, x3, y3, x4, y4);
    Changed();
}

void TCanvas::Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    HDC dc = RequireHandle();
    SelectPen();
    SelectBrush();
    ixo::Pie(dc, x1, y1, x2, y2, x3, y3, x4, y4);
    Changed();
}

void TCanvas::Polygon(const TPoint *points, int32_t count)
{
    HDC dc = RequireHandle();
    SelectPen();
    SelectBrush();
    ixo::Polygon(dc, points, count);
    Changed();
}

void TCanvas::Polyline(const TPoint *points, int32_t count)
{
    HDC dc = RequireHandle();
    SelectPen();
    ixo::Polyline(dc, points, count);
    Changed();
}

void TCanvas::MoveTo(int32_t x, int32_t y)
{
    // Moving the pen draws nothing, so no pen is selected and Changed is not fired.
    ixo::MoveToEx(RequireHandle(), x, y, nullptr);
}

void TCanvas::LineTo(int32_t x, int32_t y)
{
    HDC dc = RequireHandle();
    SelectPen();
    ixo::LineTo(dc, x, y);
    Changed();
}

TPoint TCanvas::PenPos() const
{
    TPoint p;
    // Without a context the result is a default TPoint rather than an exception.
    if (FHandle) FHandle->GetCurrentPositionEx(p);
    return p;
}

void TCanvas::Draw(int32_t x, int32_t y, TGraphic *graphic)
{
    // The graphic is checked before the handle, so a nil or empty graphic does nothing, even on a
    // canvas without a context.
    if (!graphic || graphic->Empty()) return;
    HDC dc = RequireHandle();
    // The destination uses the graphic's own width and height: a 16 by 16 graphic at (4, 4) goes
    // into 4,4,20,20.
    graphic->Draw(dc, TRect{x, y, x + graphic->Width(), y + graphic->Height()});
    Changed();
}

void TCanvas::StretchDraw(const TRect &rect, TGraphic *graphic)
{
    if (!graphic || graphic->Empty()) return;
    HDC dc = RequireHandle();
    graphic->Draw(dc, rect);
    Changed();
}

} // namespace ixo
