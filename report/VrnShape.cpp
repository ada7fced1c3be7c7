// Shapes: ellipses, rectangles and rounded rectangles, circles and squares
// centred in the label.
#include "framework/classes/PropInfo.h"
#include "output/IxoOut.h"
#include "report/VrnCtrl.h"

#include <algorithm>

namespace ixo {

void TVrnShape::Publish(TPublisher<TVrnShape> &p)
{
    p.Prop("Brush", &TVrnShape::BrushObject);
    p.Prop("Pen", &TVrnShape::PenObject);
    p.Enum("ShapeType", &TVrnShape::ShapeType, &TVrnShape::SetShapeType,
           {"sstCircle", "sstEllipse", "sstRectangle", "sstRoundRect", "sstRoundSquare", "sstSquare"})
        .Default(sstRectangle);
    StoreColorOnlyWhenOwn(p);
}

void TVrnShape::PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t)
{
    const int32_t L = Rect.Left, T = Rect.Top;
    InitPrint(IxoCanvas, Rect);
    IxoCanvas.SetBrush(FBrush.get());
    IxoCanvas.SetPen(FPen.get());
    // The outline is centred on the shape's edge: inset by half the pen.
    const int32_t pw = FPen->Width();
    int32_t ox = pw / 2, oy = pw / 2;
    int32_t w = Width() - pw + 1, h = Height() - pw + 1;
    const int32_t m = std::min(w, h);
    if (FShapeType == sstCircle || FShapeType == sstRoundSquare || FShapeType == sstSquare) {
        ox += (w - m) / 2;
        oy += (h - m) / 2;
        w = h = m;
    }
    // The design view draws the rectangles one pixel smaller to the right and bottom.
    const int32_t less = FPainting ? 1 : 0;
    switch (FShapeType) {
    case sstCircle:
    case sstEllipse:
        IxoCanvas.Ellipse(L + ox, T + oy, L + ox + w, T + oy + h);
        break;
    case sstRoundRect:
    case sstRoundSquare:
        IxoCanvas.RoundRect(L + ox, T + oy, L + ox + w, T + oy + h, m / 4, m / 4);
        break;
    case sstRectangle:
        IxoCanvas.Rectangle(L, T, Rect.Right - less, Rect.Bottom - less);
        break;
    case sstSquare:
        IxoCanvas.Rectangle(L + ox, T + oy, L + ox + m - less, T + oy + m - less);
        break;
    }
}

} // namespace ixo
