// Vertical dividers: a bar through the height its band prints, placed by
// the band, never making the band taller.
#include "framework/classes/PropInfo.h"
#include "output/IxoOut.h"
#include "report/VrnCtrl.h"

namespace ixo {

TVrnVerticalDivider::TVrnVerticalDivider(TComponent *owner) : TVrnLabel(owner)
{
    // The base placed the label before this class could; it snaps now.
    SetBounds(Left(), Top(), Width(), Height());
}

void TVrnVerticalDivider::Publish(TPublisher<TVrnVerticalDivider> &p)
{
    PublishColor(p);
    PublishParentColor(p);
    p.Prop("DividerWidth", &TVrnVerticalDivider::DividerWidth, &TVrnVerticalDivider::SetDividerWidth).Default(1);
    p.Prop("DividerColor", &TVrnVerticalDivider::DividerColor, &TVrnVerticalDivider::SetDividerColor)
        .Default(0)
        .Type("TColor");
}

void TVrnVerticalDivider::SetDividerWidth(int32_t value)
{
    if (value == FDividerWidth) return;
    FDividerWidth = value;
    SetWidth(ClampCoord(int64_t(value) + 1));
}

void TVrnVerticalDivider::SetBounds(int32_t left, int32_t, int32_t, int32_t)
{
    if (TWinControl *parent = Parent())
        TVrnLabel::SetBounds(left, 1, ClampCoord(int64_t(FDividerWidth) + 1), parent->Height() - 1);
    else
        TVrnLabel::SetBounds(left, 1, 2, 1000);
    Invalidate();
}

void TVrnVerticalDivider::SetParent(TWinControl *parent)
{
    TVrnLabel::SetParent(parent);
    SetBounds(Left(), Top(), Width(), Height());
}

void TVrnVerticalDivider::PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space)
{
    FEndPrint = false;
    if (PrintOk()) {
        // From the band's top (the divider sits one pixel below it) through
        // Space, in 64 bits: a definition may put either near the range's end.
        const int32_t top = ClampCoord(int64_t(Rect.Top) - 1);
        if (FDividerWidth != 0) {
            FBrushSet->Assign(FBrush.get());
            FBrushSet->SetColor(FDividerColor);
            FBrushSet->SetStyle(bsSolid);
            IxoCanvas.SetBrush(FBrushSet.get());
            IxoCanvas.FillRect(Bounds(Rect.Left, top, FDividerWidth, Space));
        } else {
            TPen pen;
            pen.Assign(IxoCanvas.Pen());
            pen.SetStyle(psSolid);
            pen.SetWidth(0);
            IxoCanvas.SetPen(&pen);
            IxoCanvas.MoveTo(Rect.Left, top);
            IxoCanvas.LineTo(Rect.Left, ClampCoord(int64_t(Rect.Top) + Space));
        }
    }
    FEndPrint = true;
}

int32_t TVrnVerticalDivider::SpendHeight(TVrnPage *, int32_t)
{
    return Height();
}

int32_t TVrnVerticalDivider::PrintHeight(TVrnPage *oPage, int32_t, int32_t Taking)
{
    // Printed in every piece, through what the other items took in it.
    FEndPrint = false;
    TVrnLabel::PrintHeight(oPage, Taking, Taking);
    FEndPrint = true;
    return 0;
}

} // namespace ixo
