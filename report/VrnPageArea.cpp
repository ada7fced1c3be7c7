// The page as bands draw on it: the page range, the printable area in report
// pixels, the print position and the fill there.
#include "framework/rtl/SysUtils.h"
#include "output/IxoOut.h"
#include "report/VrnPage.h"
#include "report/VrnUnits.h"

namespace ixo {

bool TVrnPage::PrintOk()
{
    if (FPgNum < FPageSetup->RangeStart()) return false;
    if (FPageSetup->RangeEnd() != 0 && FPgNum > FPageSetup->RangeEnd()) {
        FAbortPrinting = true;
        return false;
    }
    return true;
}

namespace {
// A length of the page set-up (in its own units) in report pixels.
int32_t Pixels(const TVrnPage &page, double length)
{
    return int32_t(Round(page.PixelsPerInch() * TVrnUnitMaster().ToIn(length, page.Units())));
}
} // namespace

int32_t TVrnPage::PrintLeft() const
{
    return Pixels(*this, FPageSetup->LeftMargin());
}

int32_t TVrnPage::PageWidth() const
{
    return Pixels(*this, FPageSetup->PrintWidth());
}

int32_t TVrnPage::PrintTop() const
{
    return Pixels(*this, FPageSetup->TopMargin());
}

int32_t TVrnPage::PageHeight() const
{
    return Pixels(*this, FPageSetup->PrintHeight());
}

void TVrnPage::Position(int32_t x, int32_t y)
{
    FXPos = x + PrintLeft();
    FYPos = y + PrintTop();
}

void TVrnPage::FillRect(const TRect &Rect)
{
    if (!FPrintTo || !PrintOk()) return;
    FPrintTo->IxoCanvas()->FillRect(
        TRect{Rect.Left + FXPos, Rect.Top + FYPos, Rect.Right + FXPos, Rect.Bottom + FYPos});
}

} // namespace ixo
