#pragma once
// The currency report value: amounts are kept and summed exactly as 64-bit
// counts of 1/10000.
#include "framework/IxoCoreExport.h"
#include "report/VrnFloat.h"

namespace ixo {

class IXO_CORE_EXPORT TVrnCurrency : public TVrnNumber {
    IXO_CLASS(TVrnCurrency, TVrnNumber)
public:
    TVrnCurrency();
    using TVrnNumber::SetValue;

    TVrnCurrCalc &Calc() { return FCalc; }
    const TVrnCurrCalc &Calc() const { return FCalc; }

    // The member TotalType selects; ttCount answers the count as an amount.
    virtual Currency GetValueCurrency() const;
    virtual void SetValueCurrency(Currency c) { FCalc.NewVal(c); }
    // GetValueCurrency as a number (ttCount: the count).
    double GetValueFloat() const override;
    // EConvertError for NaN, the infinities and numbers outside the currency range.
    void SetValueFloat(double v) override { FCalc.NewVal(Currency::FromDouble(v)); }

    Currency AsCurrency() const override { return GetValueCurrency(); }
    void SetAsCurrency(Currency v) override { SetValueCurrency(v); }

    void SetValue(Currency v) override { FCalc.NewVal(v); }
    // The copy equals the source accumulator exactly.
    void SetData(const TVrnData &source) override;
    void Reset() override;

private:
    TVrnCurrCalc FCalc;
};

} // namespace ixo
