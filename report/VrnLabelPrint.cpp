// Printing a label: the base's print protocol, the background, one line of
// text, the borders, and the design view, which draws through the same code.
#include "framework/graphics/Canvas.h"
#include "output/IxoOut.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"

namespace ixo {

// Draws a label's border as filled strips one pixel wide. In the designer, every type but btSingle
// first gets its own marking (a silver frame for btSmall, a dotted outline otherwise), and then
// the real border is drawn.
void VrnDrawBorder(TIxoCanvas &IxoCanvas, const TRect &Rect, TVrnBorderType BorderType, bool Designing)
{
    const int32_t L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
    auto strip = [&](int32_t left, int32_t top, int32_t width, int32_t height) {
        IxoCanvas.FillRect(Bounds(left, top, width, height));
    };
    // Spans in 64 bits: a rectangle may reach from one end of the range to the other.
    const int32_t wide = ClampCoord(int64_t(R) - L), high = ClampCoord(int64_t(B) - T);
    // wideIn reaches one pixel further so the bottom and top strips cover the column at R; rightIn
    // puts btSmall's right strip just inside R.
    const int32_t wideIn = ClampCoord(int64_t(R) - L + 1), rightIn = ClampCoord(int64_t(R) - 1);
    auto smallFrame = [&] {
        IxoCanvas.Pen()->SetStyle(psSolid);
        TBrush brush;
        brush.SetColor(clSilver);
        brush.SetStyle(bsSolid);
        IxoCanvas.SetBrush(&brush);
        strip(L, T, wide, 1);
        strip(rightIn, T, 1, high);
        strip(L, B, wide, 1);
        strip(L, T, 1, high);
    };

    // btSingle gets no designer marking because its printed frame is drawn anyway.
    if (Designing && BorderType != btSingle) {
        TPen pen;
        pen.Assign(IxoCanvas.Pen());
        pen.SetWidth(1);
        pen.SetMode(pmBlack);
        pen.SetStyle(BorderType == btSmall ? psSolid : psDot);
        IxoCanvas.SetPen(&pen);
        if (BorderType == btSmall) {
            smallFrame();
        } else {
            // The dotted outline that marks the item in the designer.
            IxoCanvas.Brush()->SetStyle(bsClear);
            IxoCanvas.MoveTo(L, T);
            IxoCanvas.LineTo(R, T);
            IxoCanvas.LineTo(R, B);
            IxoCanvas.LineTo(L, B);
            IxoCanvas.LineTo(L, T);
        }
    }
    // Runs in the designer too, after the marking, so the design view shows the printed border.
    switch (BorderType) {
    case btSingle:
    case btUnderLine: {
        TBrush brush;
        brush.SetColor(TColor(0));
        brush.SetStyle(bsSolid);
        IxoCanvas.SetBrush(&brush);
        if (BorderType == btSingle) {
            strip(L, T, wideIn, 1);
            strip(R, T, 1, high);
            strip(L, T, 1, high);
        }
        strip(L, B, wideIn, 1);
        // The brush is cleared so later text does not fill its background.
        IxoCanvas.Brush()->SetStyle(bsClear);
        break;
    }
    case btSmall:
        smallFrame();
        break;
    case btNone:
        break;
    }
}

// ---- TVrnLabel: the print protocol -----------------------------------------------------------

TIxoCanvas &TVrnLabel::PageCanvas(TVrnPage *oPage, std::unique_ptr<TIxoCanvas> &nowhere)
{
    // The page's output job provides the canvas; without a page or job, the canvas goes nowhere
    // and lives in the caller's `nowhere`, which must outlive the returned reference.
    if (TIxoOutput *job = oPage ? oPage->PrintTo() : nullptr) return *job->IxoCanvas();
    nowhere = std::make_unique<TIxoCanvas>();
    nowhere->SetDestination(adNoWhere);
    return *nowhere;
}

bool TVrnLabel::AtPageTop(TVrnPage *oPage)
{
    // The label is at the page top when the page's Y position has not moved since the last page
    // began.
    return oPage && oPage->YPos() == oPage->LastPagePos();
}

void TVrnLabel::Print(TVrnPage *oPage, int32_t Space)
{
    // EndPrint is cleared for the pass and set at the end whether or not the label printed, so the
    // band's loop can finish.
    FEndPrint = false;
    if (PrintOk()) {
        BeforePrint();
        std::unique_ptr<TIxoCanvas> nowhere;
        TIxoCanvas &canvas = PageCanvas(oPage, nowhere);
        // The label's rectangle is page-relative: with the page at (100, 200) and Left 5, it
        // starts at x 105.
        const int32_t x = oPage ? oPage->XPos() : 0, y = oPage ? oPage->YPos() : 0;
        // The sums are taken in 64 bits and clamped so that a far-off position cannot overflow.
        PrintLabel(canvas, Bounds(ClampCoord(int64_t(x) + Left()), ClampCoord(int64_t(y) + Top()), Width(), Height()),
                   Space);
        AfterPrint();
    }
    FEndPrint = true;
}

void TVrnLabel::StartPrint()
{
    // EndPrint is cleared first: PrintOk reads false while the last pass's
    // EndPrint is still set, and the label would never print again.
    FEndPrint = false;
    FEndPrint = !PrintOk();
}

int32_t TVrnLabel::PrintHeight(TVrnPage *oPage, int32_t Space, int32_t)
{
    int32_t result = 0;
    if (PrintOk()) {
        Print(oPage, Space);
        // With Top 10 and Height 20, the label takes 30 pixels of the band.
        result = ClampCoord(int64_t(Top()) + Height());
    }
    // The label is done after this call even when it did not print.
    FEndPrint = true;
    return result;
}

int32_t TVrnLabel::SpendHeight(TVrnPage *, int32_t)
{
    return PrintOk() ? ClampCoord(int64_t(Top()) + Height()) : 0;
}

void TVrnLabel::PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t)
{
    PrintText(IxoCanvas, Rect, DataNow());
}

// ---- pieces the item kinds share

void TVrnLabel::InitPrint(TIxoCanvas &IxoCanvas, const TRect &Rect)
{
    // Edits go to a copy, so the label's own brush keeps its settings.
    FBrushSet->Assign(FBrush.get());
    if (FTransparent) {
        FBrushSet->SetColor(clWhite);
        FBrushSet->SetStyle(bsClear);
        IxoCanvas.SetBrush(FBrushSet.get());
        return;
    }
    // A shade replaces the solid fill colour; the white brush is set before ShadeRect draws.
    if (FShade != spNone) {
        FBrushSet->SetColor(clWhite);
        FBrushSet->SetStyle(bsSolid);
        IxoCanvas.SetBrush(FBrushSet.get());
        IxoCanvas.ShadeRect(Rect, FShade);
    } else {
        FBrushSet->SetColor(Color());
        FBrushSet->SetStyle(bsSolid);
        IxoCanvas.SetBrush(FBrushSet.get());
        IxoCanvas.FillRect(Rect);
    }
    // Text draws without a background of its own.
    IxoCanvas.Brush()->SetStyle(bsClear);
}

void TVrnLabel::PrintBorder(TIxoCanvas &IxoCanvas, const TRect &Rect)
{
    VrnDrawBorder(IxoCanvas, Rect, FBorderType, FPainting);
}

void TVrnLabel::PrintText(TIxoCanvas &IxoCanvas, const TRect &Rect, const QString &Text)
{
    // The text spots are taken from the rectangle before the background is drawn.
    const int32_t x = GetXSpot(Rect.Left);
    const int32_t y = GetYSpot(Rect.Top);
    InitPrint(IxoCanvas, Rect);
    IxoCanvas.SetFont(&Font());
    IxoCanvas.SetTextAlign(AlignFlags());
    IxoCanvas.SetFontAngle(FRotateFont);
    // ClipRect cuts the text at the label's rectangle; otherwise it may run past it.
    if (ClipRect())
        IxoCanvas.TextRect(Rect, x, y, Text);
    else
        IxoCanvas.Textout(x, y, Text);
    PrintBorder(IxoCanvas, Rect);
}

// ---- the design view

void TVrnLabel::Paint()
{
    // The guard clears FPainting even when PrintLabel throws, so printing never takes the designer
    // path by mistake.
    struct Painting {
        bool &Flag;
        explicit Painting(bool &flag) : Flag(flag) { Flag = true; }
        ~Painting() { Flag = false; }
    } painting(FPainting);
    TIxoCanvas canvas;
    canvas.SetHandle(Canvas().Handle());
    // The rectangle ends at Width-1 and Height-1 so its right and bottom border strips fall inside
    // the control, and the label's height is passed as the space.
    PrintLabel(canvas, Rect(0, 0, Width() - 1, Height() - 1), Height());
}

} // namespace ixo
