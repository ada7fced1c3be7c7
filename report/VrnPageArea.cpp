// The page as bands draw on it: the page range, the printable area in report
// pixels, the print position and the fill there.
#include "framework/rtl/SysUtils.h"
#include "output/IxoOut.h"
#include "report/VrnPage.h"
#include "report/VrnUnits.h"
#include "report/engine/PageRange.h"

#include <cmath>
#include <limits>

namespace ixo {

bool TVrnPage::PrintOk() const
{
    return engine::InPageRange(PgNum(), FPageSetup->RangeStart(), FPageSetup->RangeEnd());
}

namespace {
// A length of the page set-up (in its own units) in report pixels. One that
// no page can hold fails naming the property it comes from: the bare
// arithmetic error would not tell which of the set-up's values is wrong.
int32_t Pixels(const TVrnPage &page, double length, const char *property)
{
    const double pixels = page.PixelsPerInch() * TVrnUnitMaster().ToIn(length, page.Units());
    if (!(std::fabs(pixels) <= double(std::numeric_limits<int32_t>::max())))
        throw EInvalidOperation(QStringLiteral("The page set-up of %1: %2 (%3) is out of range for a page")
                                    .arg(page.Name(), QLatin1String(property), QString::number(length)));
    return int32_t(Round(pixels));
}
} // namespace

int32_t TVrnPage::PrintLeft() const
{
    return Pixels(*this, FPageSetup->LeftMargin(), "LeftMargin");
}

int32_t TVrnPage::PageWidth() const
{
    return Pixels(*this, FPageSetup->PrintWidth(), "Width less LeftMargin and RightMargin");
}

int32_t TVrnPage::PrintTop() const
{
    return Pixels(*this, FPageSetup->TopMargin(), "TopMargin");
}

int32_t TVrnPage::PageHeight() const
{
    return Pixels(*this, FPageSetup->PrintHeight(), "Height less TopMargin and BottomMargin");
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
