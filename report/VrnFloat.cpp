#include "report/VrnFloat.h"

namespace ixo {

void TVrnNumber::SetAsString(const QString &v)
{
    SetValueFloat(StrToFloat(v));
}

TVrnFloat::TVrnFloat() : TVrnNumber(dtypeFloat)
{
    Reset();
}

double TVrnFloat::GetValueFloat() const
{
    switch (FTotalType) {
    case ttSum:
        return FCalc.Sum();
    case ttCount:
        return FCalc.Count();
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

void TVrnFloat::SetData(const TVrnData &source)
{
    if (BeginCopy(source)) VrnCopyCalc(FCalc, static_cast<const TVrnFloat &>(source).FCalc);
}

void TVrnFloat::Reset()
{
    FCalc.Reset();
    TVrnData::Reset();
}

} // namespace ixo
