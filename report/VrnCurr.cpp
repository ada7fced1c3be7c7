/*
 * Currency report value backed by a single accumulator: setters feed it, getters answer the total
 * it selects, and copies take the accumulator whole.
 */
#include "report/VrnCurr.h"

namespace ixo {

TVrnCurrency::TVrnCurrency() : TVrnNumber(dtypeCurrency)
{
    Reset();
}

Currency TVrnCurrency::GetValueCurrency() const
{
    return VrnTotalOf(FCalc, FTotalType, [](int32_t count) { return Currency::FromInt(count); });
}

double TVrnCurrency::GetValueFloat() const
{
    // ttCount reads the count directly rather than through a currency amount.
    return FTotalType == ttCount ? double(FCalc.Count()) : GetValueCurrency().ToDouble();
}

void TVrnCurrency::SetData(const TVrnData &source)
{
    if (BeginCopy(source)) VrnCopyCalc(FCalc, static_cast<const TVrnCurrency &>(source).FCalc);
}

void TVrnCurrency::Reset()
{
    FCalc.Reset();
    TVrnData::Reset();
}

} // namespace ixo
