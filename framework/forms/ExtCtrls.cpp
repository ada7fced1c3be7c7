/*
 * Draws and lays out three kinds of extended controls: bevelled panels, owner-drawn paint boxes
 * and event timers. Frame3D draws nested bevel rings and shrinks the rectangle it is given.
 * TPanel::Paint calls it once per ring, in the same order and with the same widths that
 * AlignClientRect subtracts, so aligned children start where the last ring ends. TTimer keeps its
 * Qt timer running only while every run condition holds. Each setter re-evaluates those conditions
 * through UpdateTimer.
 */
#include "framework/forms/ExtCtrls.h"

#include "framework/graphics/Canvas.h"
#include "framework/messages/Application.h"

#include <QTimer>

namespace ixo {

void Frame3D(TCanvas &canvas, TRect &rect, TColor topColor, TColor bottomColor, int32_t width)
{
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(psSolid);
    // Right and bottom are pulled in by one so the lines fall on the last pixel inside the
    // rectangle. They are pushed back out after the loop, so each ring drawn shrinks the rectangle
    // by one on every side. For example, (0,0,10,10) with width 2 becomes (0,0,9,9), then
    // (2,2,7,7) after two rings, and ends as (2,2,8,8).
    --rect.Bottom;
    --rect.Right;
    for (int32_t i = 0; i < width; ++i) {
        canvas.Pen().SetColor(topColor);
        TPoint tl[3] = {{rect.Left, rect.Bottom}, {rect.Left, rect.Top}, {rect.Right, rect.Top}};
        canvas.Polyline(tl, 3);
        canvas.Pen().SetColor(bottomColor);
        // The bottom edge runs to Left - 1 so it meets the top-left polyline's column at the
        // corner.
        TPoint br[3] = {{rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left - 1, rect.Bottom}};
        canvas.Polyline(br, 3);
        ++rect.Left;
        ++rect.Top;
        --rect.Right;
        --rect.Bottom;
    }
    ++rect.Bottom;
    ++rect.Right;
}

// ---- TPanel ---------------------------------------------------------------------------

TPanel::TPanel(TComponent *owner) : TCustomControl(owner)
{
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TPanel::SetBevelInner(TBevelCut value)
{
    FBevelInner = value;
    // Bevels and borders change AlignClientRect, so children are aligned again before repainting.
    Realign();
    Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut value)
{
    FBevelOuter = value;
    Realign();
    Invalidate();
}

void TPanel::SetBevelWidth(int32_t value)
{
    // A bevel is at least one pixel wide; a border may be zero.
    FBevelWidth = std::max(value, 1);
    Realign();
    Invalidate();
}

void TPanel::SetBorderWidth(int32_t value)
{
    FBorderWidth = std::max(value, 0);
    Realign();
    Invalidate();
}

void TPanel::SetBorderStyle(TBorderStyle value)
{
    FBorderStyle = value;
    Realign();
    Invalidate();
}

void TPanel::SetAlignment(TAlignment value)
{
    FAlignment = value;
    // Alignment only moves the caption, so the panel repaints without realigning.
    Invalidate();
}

TRect TPanel::AlignClientRect() const
{
    TRect r = ClientRect();
    // With border 2, a single border style and only the outer bevel of width 1, b = 2 + 1 + 1 = 4
    // on each side.
    int32_t b = FBorderWidth + (FBorderStyle == bsSingle ? 1 : 0);
    if (FBevelOuter != bvNone) b += FBevelWidth;
    if (FBevelInner != bvNone) b += FBevelWidth;
    r.Left += b;
    r.Top += b;
    r.Right -= b;
    r.Bottom -= b;
    return r;
}

void TPanel::Paint()
{
    TCanvas &cv = Canvas();
    TRect r = ClientRect();
    cv.Brush().SetColor(Color());
    cv.Brush().SetStyle(bsSolid);
    // The frames are drawn over the fill. Each Frame3D call shrinks r, so the caption ends up
    // inside the innermost ring.
    cv.FillRect(r);
    if (FBorderStyle == bsSingle) Frame3D(cv, r, clWindowFrame, clWindowFrame, 1);
    if (FBevelOuter != bvNone)
        Frame3D(cv, r, FBevelOuter == bvLowered ? clBtnShadow : clBtnHighlight,
                FBevelOuter == bvLowered ? clBtnHighlight : clBtnShadow, FBevelWidth);
    // The border band is drawn in the panel's own colour, so it shows as a gap between the outer
    // and inner bevels.
    Frame3D(cv, r, Color(), Color(), FBorderWidth);
    if (FBevelInner != bvNone)
        Frame3D(cv, r, FBevelInner == bvLowered ? clBtnShadow : clBtnHighlight,
                FBevelInner == bvLowered ? clBtnHighlight : clBtnShadow, FBevelWidth);
    if (Caption().isEmpty()) return;
    // A clear brush leaves the fill around the caption untouched.
    cv.Brush().SetStyle(bsClear);
    TSize ext = cv.TextExtent(Caption());
    int32_t x = FAlignment == taLeftJustify    ? r.Left
                : FAlignment == taRightJustify ? r.Right - ext.cx
                                               : (r.Left + r.Right - ext.cx) / 2;
    cv.TextRect(r, x, (r.Top + r.Bottom - ext.cy) / 2, Caption());
}

// ---- TPaintBox --------------------------------------------------------------------------

TPaintBox::TPaintBox(TComponent *owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint()
{
    // The handler starts with a brush in the control's colour.
    Canvas().Brush().SetColor(Color());
    if (OnPaint) OnPaint(this);
}

// ---- TTimer --------------------------------------------------------------------------------

TTimer::TTimer(TComponent *owner) : TComponent(owner) {}

TTimer::~TTimer()
{
    delete FTimer;
}

void TTimer::SetEnabled(bool value)
{
    // Unchanged values return before restarting the timer. Calling start on a running QTimer
    // restarts its countdown.
    if (value == FEnabled) return;
    FEnabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(uint32_t value)
{
    if (value == FInterval) return;
    FInterval = value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    // Handlers cannot be compared, so every assignment re-evaluates the timer.
    FOnTimer = std::move(handler);
    UpdateTimer();
}

void TTimer::Timer()
{
    // A direct call does nothing while the timer is disabled or has no handler.
    if (FEnabled && FOnTimer) FOnTimer(this);
}

void TTimer::UpdateTimer()
{
    // The timer runs only when all four conditions hold. In design mode it never fires.
    bool run = FEnabled && FInterval > 0 && FOnTimer && !Designing();
    if (!run) {
        if (FTimer) FTimer->stop();
        return;
    }
    if (!FTimer) {
        // The QTimer is made lazily on the first run. It is the connection's context object, so
        // the connection ends when the QTimer is deleted.
        FTimer = new QTimer;
        QObject::connect(FTimer, &QTimer::timeout, FTimer, [this]() {
            try {
                Timer();
            } catch (...) {
                // Exceptions from OnTimer go to the application handler instead of unwinding into
                // Qt's event loop.
                Application->HandleException(this);
            }
        });
    }
    // QTimer::start takes an int, so intervals above 0x7FFFFFFF milliseconds are capped.
    FTimer->start(int(std::min<uint32_t>(FInterval, 0x7FFFFFFF)));
}

} // namespace ixo
