// The design surface's two rulers: the top ruler along the page, following
// its scroll position, and the column of rulers beside its bands.
#include "design/IxoDrop.h"
#include "design/Vrnrepds.h"
#include "report/VrnRuler.h"

namespace ixo {

// FTopRuler is held as a plain component reference; the cast gives null when it holds nothing or
// no ruler, and every caller checks for null before use.
TVrnRuler *TVrnReportDesign::TopRuler() const
{
    return dynamic_cast<TVrnRuler *>(FTopRuler.Get());
}

void TVrnReportDesign::SetTopRuler(TVrnRuler *value)
{
    FTopRuler = value;
}

TVrnRulerContainer *TVrnReportDesign::LeftRuler() const
{
    return dynamic_cast<TVrnRulerContainer *>(FLeftRuler.Get());
}

void TVrnReportDesign::SetLeftRuler(TVrnRulerContainer *value)
{
    FLeftRuler = value;
}

// Both rulers have no owner and sit on FRep; their bounds here are only a start until PlaceRulers
// lines them up with a page.
void TVrnReportDesign::MakeRulers()
{
    auto *top = new TVrnRuler(nullptr);
    FTopRuler = top;
    top->SetParent(FRep);
    top->SetVertical(false);
    top->SetBounds(35, 50, 400, 20);
    auto *column = new TVrnRulerContainer(nullptr);
    FLeftRuler = column;
    column->SetParent(FRep);
    column->SetBounds(15, 70, 20, 100);
}

// The top ruler sits just above the page, moved right 2 pixels when the page has a border: a
// bordered page at left 40, top 90 with a 20-pixel ruler gives (42, 70, page width, 20).
void TVrnReportDesign::PlaceRulers(TVrnPage *page)
{
    if (TVrnRuler *top = TopRuler()) {
        const int32_t border = page->BorderStyle() != bsNone ? 2 : 0;
        top->SetBounds(page->Left() + border, page->Top() - top->Height(), page->Width(), top->Height());
        // Starting at minus the scroll position keeps the ruler's zero on the page's edge:
        // scrolled by 100 pixels, the ruler starts at -100.
        top->SetStartPixels(-page->HorzScrollBar().Position());
        top->SetUnits(page->Units());
        top->Repaint();
    }
    if (TVrnRulerContainer *column = LeftRuler()) {
        column->SetUnits(page->Units());
        // UpdateRulers runs before the bounds are set, so the column keeps the size it has after
        // the update and is only moved to the page's left side.
        column->UpdateRulers();
        column->SetBounds(page->Left() - column->Width(), page->Top(), column->Width(), column->Height());
    }
}

// Unlike PlaceRulers this moves nothing; it takes the report's pixels per inch and the page's
// units, and does nothing without a page.
void TVrnReportDesign::RedrawRuler()
{
    TVrnPage *page = Page();
    if (!page) return;
    if (TVrnRuler *top = TopRuler()) {
        top->SetPixelsPerInch(FRep->PixelsPerInch());
        top->SetUnits(page->Units());
        top->Repaint();
    }
    if (TVrnRulerContainer *column = LeftRuler()) {
        column->SetPixelsPerInch(FRep->PixelsPerInch());
        column->SetUnits(page->Units());
        column->Repaint();
    }
}

void TVrnReportDesign::RulerXY(int32_t x, int32_t y)
{
    // The mouse position goes to both rulers, x to the top one and y to the column.
    if (TVrnRuler *top = TopRuler()) top->UpdateHair(x);
    if (TVrnRulerContainer *column = LeftRuler()) column->UpdateHair(y);
}

void TVrnReportDesign::RulerUpdate()
{
    if (TVrnRulerContainer *column = LeftRuler()) column->UpdateRulers();
    // Fast label placement offers no band that has gone.
    if (TIxoDropLabels *form = DropForm()) form->FillTextBand();
}

void TVrnReportDesign::RulerInvalid()
{
    if (TVrnRuler *top = TopRuler()) top->Repaint();
    if (TVrnRulerContainer *column = LeftRuler()) column->Repaint();
}

} // namespace ixo
