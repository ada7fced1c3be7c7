#pragma once
// The numeric report values. Every assignment, whatever its form, is one
// more value counted into the accumulator; what the value reads as depends
// on its TotalType, which the totals set before they read.
#include "framework/IxoCoreExport.h"
#include "report/VrnCalc.h"
#include "report/VrnData.h"

namespace ixo {

// What the float and currency kinds share: their conversions all go
// through the number the total type selects.
class IXO_CORE_EXPORT TVrnNumber : public TVrnData {
    IXO_CLASS(TVrnNumber, TVrnData)
public:
    using TVrnData::SetValue;

    // Which member of the accumulator the value reads as; ttValue at creation.
    TVrnTotalType TotalType() const { return FTotalType; }
    void SetTotalType(TVrnTotalType v) { FTotalType = v; }

    virtual double GetValueFloat() const = 0;
    // Counts v into the accumulator.
    virtual void SetValueFloat(double v) = 0;

    QString AsString() const override { return FloatToStr(GetValueFloat()); }
    // Truncated toward zero; EConvertError beyond 32 bits, for NaN and the infinities.
    int32_t AsInteger() const override;
    double AsFloat() const override { return GetValueFloat(); }
    Currency AsCurrency() const override { return Currency(); }
    bool AsBoolean() const override { return GetValueFloat() != 0; }

    void SetAsString(const QString &v) override;
    void SetAsInteger(int32_t v) override { SetValueFloat(v); }
    void SetAsFloat(double v) override { SetValueFloat(v); }
    void SetAsBoolean(bool v) override { SetValueFloat(v ? 1.0 : 0.0); }

protected:
    using TVrnData::TVrnData;
    TVrnTotalType FTotalType = ttValue;
};

// The member of an accumulator that a total type names, the count made a
// value of the accumulator's type by `fromCount`.
template <class TCalc, class FromCount>
auto VrnTotalOf(const TCalc &calc, TVrnTotalType type, FromCount fromCount) -> decltype(calc.Value())
{
    switch (type) {
    case ttSum:
        return calc.Sum();
    case ttCount:
        return fromCount(calc.Count());
    case ttMax:
        return calc.Max();
    case ttMin:
        return calc.Min();
    case ttAverage:
        return calc.Average();
    case ttValue:
        break;
    }
    return calc.Value();
}

class IXO_CORE_EXPORT TVrnFloat : public TVrnNumber {
    IXO_CLASS(TVrnFloat, TVrnNumber)
public:
    TVrnFloat();
    using TVrnNumber::SetValue;

    TVrnCalc &Calc() { return FCalc; }
    const TVrnCalc &Calc() const { return FCalc; }

    double GetValueFloat() const override;
    void SetValueFloat(double v) override { FCalc.NewVal(v); }

    void SetValue(double v) override { FCalc.NewVal(v); }
    // The copy equals the source accumulator exactly.
    void SetData(const TVrnData &source) override;
    void Reset() override;

private:
    TVrnCalc FCalc;
};

} // namespace ixo
