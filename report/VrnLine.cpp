// Lines: bars along an edge or the middle of the label, or diagonals.
#include "framework/classes/PropInfo.h"
#include "output/IxoOut.h"
#include "report/VrnCtrl.h"

namespace ixo {

void TVrnLine::Publish(TPublisher<TVrnLine> &p)
{
    p.Prop("Pen", &TVrnLine::PenObject);
    PublishAlignVertical(p);
    PublishAlignHorizontal(p, laLeft);
    p.Enum("LineType", &TVrnLine::LineType, &TVrnLine::SetLineType,
           {"ltHorizontal", "ltVertical", "ltDiagonalLeft", "ltDiagonalRight"})
        .Default(ltHorizontal);
    PublishTransparent(p);
    StoreColorOnlyWhenOwn(p);
}

void TVrnLine::PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t)
{
    const int32_t L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
    InitPrint(IxoCanvas, Rect);
    IxoCanvas.SetPen(FPen.get());
    IxoCanvas.SetBrush(FBrush.get());
    const int32_t pw = FPen->Width();
    // Bars are filled in the pen's colour with the working brush: printing
    // leaves the label's own brush as it is.
    auto bar = [&](const TRect &r) {
        FBrushSet->Assign(FBrush.get());
        FBrushSet->SetColor(FPen->Color());
        FBrushSet->SetStyle(bsSolid);
        IxoCanvas.SetBrush(FBrushSet.get());
        // A pen of width 0 makes an empty bar: nothing to fill.
        if (pw > 0) IxoCanvas.FillRect(r);
    };
    switch (FLineType) {
    case ltHorizontal: {
        int32_t y = T;
        if (FVerticalAlign == laMiddle || FVerticalAlign == laCenterVert) y = T + Height() / 2;
        if (FVerticalAlign == laBottom) y = B - pw;
        bar(Bounds(L, y, R - L + 1, pw));
        break;
    }
    case ltVertical: {
        int32_t x = L;
        if (FHorizontalAlign == laCenter) x = L + Width() / 2;
        if (FHorizontalAlign == laRight) x = R - pw;
        bar(Bounds(x, T, pw, B - T + 1));
        break;
    }
    case ltDiagonalLeft:
        IxoCanvas.MoveTo(L, T);
        IxoCanvas.LineTo(R, B);
        break;
    case ltDiagonalRight:
        IxoCanvas.MoveTo(R, T);
        IxoCanvas.LineTo(L, B);
        break;
    }
    PrintBorder(IxoCanvas, Rect);
}

} // namespace ixo
