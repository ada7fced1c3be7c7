/*
 * Gives the float report value its conversions: every read returns the accumulator member that
 * TotalType selects, every write counts one more value into FCalc, and Reset clears the
 * accumulator before the base data.
 */
#include "report/VrnFloat.h"

#include <cmath>

namespace ixo {

int32_t TVrnNumber::AsInteger() const
{
    const double v = GetValueFloat();
    // Truncation comes before the range test, so 2147483647.9 becomes 2147483647 and converts,
    // while -2.7 converts to -2.
    const double t = std::trunc(v);
    // Written so that NaN fails the test as well.
    if (!(t >= -2147483648.0 && t <= 2147483647.0))
        throw EConvertError(QStringLiteral("%1 is out of the integer range").arg(FloatToStr(v)));
    return int32_t(t);
}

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
    return VrnTotalOf(FCalc, FTotalType, [](int32_t count) { return double(count); });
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
