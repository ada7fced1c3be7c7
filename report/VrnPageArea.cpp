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

int32_t TVrnPage::PrintLeft() const
{
    const double inches = TVrnUnitMaster().ToIn(FPageSetup->LeftMargin(), FPageSetup->Units());
    return int32_t(Round(PixelsPerInch() * inches));
}

int32_t TVrnPage::PageWidth() const
{
    const double inches = TVrnUnitMaster().ToIn(FPageSetup->PrintWidth(), FPageSetup->Units());
    return int32_t(Round(PixelsPerInch() * inches));
}

int32_t TVrnPage::PrintTop() const
{
    const double inches = TVrnUnitMaster().ToIn(FPageSetup->TopMargin(), FPageSetup->Units());
    return int32_t(Round(PixelsPerInch() * inches));
}

int32_t TVrnPage::PageHeight() const
{
    const double inches = TVrnUnitMaster().ToIn(FPageSetup->PrintHeight(), FPageSetup->Units());
    return int32_t(Round(PixelsPerInch() * inches));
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
