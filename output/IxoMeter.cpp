/*
 * Draws a progress meter on a paint box. Paint turns Progress into a fraction of the Min to Max
 * range. It fills the background, framed or not, then covers that fraction with the meter colour
 * and centres the percentage as text. Every setter goes through Change, so a property write
 * repaints only when the stored value actually changes. Publish registers the same getters and
 * setters with their defaults.
 */
#include "output/IxoMeter.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Graphics.h"
#include "framework/rtl/FormatNumber.h"
#include "framework/rtl/SysUtils.h"

namespace ixo {

TIxoMeter::TIxoMeter(TComponent *AOwner) : TPaintBox(AOwner) {}

void TIxoMeter::Publish(TPublisher<TIxoMeter> &p)
{
    p.Prop("MeterColor", &TIxoMeter::MeterColor, &TIxoMeter::SetMeterColor).Default(clRed).Type("TColor");
    p.Prop("BackGroundColor", &TIxoMeter::BackGroundColor, &TIxoMeter::SetBackGroundColor)
        .Default(clWhite)
        .Type("TColor");
    p.Enum("BorderStyle", &TIxoMeter::BorderStyle, &TIxoMeter::SetBorderStyle,
           {QStringLiteral("bsNone"), QStringLiteral("bsSingle")})
        .Default(bsSingle);
    p.Enum("Style", &TIxoMeter::Style, &TIxoMeter::SetStyle, {QStringLiteral("msHorizontal")}).Default(msHorizontal);
    p.Prop("Max", &TIxoMeter::Max, &TIxoMeter::SetMax).Default(100);
    p.Prop("Min", &TIxoMeter::Min, &TIxoMeter::SetMin).Default(0);
    p.Prop("Progress", &TIxoMeter::Progress, &TIxoMeter::SetProgress).Default(0);
    p.Prop("ShowText", &TIxoMeter::ShowText, &TIxoMeter::SetShowText).Default(true);
}

namespace {
// An equal value returns before Invalidate, so writing the same progress again costs no repaint.
template <class T> void Change(TIxoMeter &m, T &field, T value)
{
    if (field == value) return;
    field = value;
    m.Invalidate();
}
} // namespace

void TIxoMeter::SetMeterColor(TColor Value)
{
    Change(*this, FMeterColor, Value);
}

void TIxoMeter::SetBackGroundColor(TColor Value)
{
    Change(*this, FBackGroundColor, Value);
}

void TIxoMeter::SetBorderStyle(TBorderStyle Value)
{
    Change(*this, FBorderStyle, Value);
}

void TIxoMeter::SetStyle(TIxoMeterStyle Value)
{
    Change(*this, FStyle, Value);
}

void TIxoMeter::SetMax(int32_t Value)
{
    Change(*this, FMax, Value);
}

void TIxoMeter::SetMin(int32_t Value)
{
    Change(*this, FMin, Value);
}

void TIxoMeter::SetProgress(int32_t Value)
{
    Change(*this, FProgress, Value);
}

void TIxoMeter::SetShowText(bool Value)
{
    Change(*this, FShowText, Value);
}

void TIxoMeter::Paint()
{
    double f;
    // Keeps the fraction within 0 to 1. Progress at or below Min gives 0, and so does an empty or
    // inverted range. Progress at or beyond Max gives 1. Example: Min 0, Max 200 and Progress 50
    // give (50 - 0) / (200 - 0) = 0.25.
    if (FMin >= FProgress || FMin >= FMax)
        f = 0;
    else if (FProgress >= FMax)
        f = 1;
    else
        f = (double(FProgress) - FMin) / (double(FMax) - FMin);

    TCanvas &cv = Canvas();
    cv.Font().Assign(&Font());
    cv.Brush().SetColor(FBackGroundColor);
    cv.Brush().SetStyle(bsSolid);
    // The framed rectangle and the plain fill both use the solid background brush set just above.
    if (FBorderStyle == bsSingle)
        cv.Rectangle(0, 0, Width(), Height());
    else
        cv.FillRect(ClientRect());
    if (FProgress > FMin && FStyle == msHorizontal) {
        cv.Brush().SetColor(FMeterColor);
        // The bar sits inside the one-pixel frame. With Width 200 and f 0.25, the right edge is
        // Round(50) - 1 = 49.
        cv.FillRect(Rect(1, 1, int32_t(Round(Width() * f)) - 1, Height() - 1));
    }
    if (FShowText) {
        // Uses the clamped fraction, so the text never goes below 0 or above 100 and carries one
        // decimal, followed by a percent sign.
        const QString text = FloatToStrF(f * 100, ffNumber, 3, 1) + QLatin1Char('%');
        cv.Brush().SetStyle(bsClear);
        ixo::SetTextAlign(cv.Handle(), TA_CENTER);
        // TA_CENTER centres the string on x, so Width / 2 puts it in the middle of the box.
        cv.TextOut(Width() / 2, (cv.Font().Height() + Height()) / 2, text);
    }
}

} // namespace ixo
