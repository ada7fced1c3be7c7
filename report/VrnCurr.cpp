#include "report/VrnCurr.h"

namespace ixo {

TVrnCurrency::TVrnCurrency() : TVrnNumber(dtypeCurrency)
{
    Reset();
}

Currency TVrnCurrency::GetValueCurrency() const
{
    switch (FTotalType) {
    case ttSum:
        return FCalc.Sum();
    case ttCount:
        return Currency::FromInt(FCalc.Count());
    case ttMax:
        return FCalc.Max();
    case ttMin:
        return FCalc.Min();
    case ttAverage:
        return FCalc.Average();
    case ttValue:
        break;
    }
    return FCalc.Value();
}

double TVrnCurrency::GetValueFloat() const
{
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
