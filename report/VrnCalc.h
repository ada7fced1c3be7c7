#pragma once
// The accumulators behind report totals: every value assigned counts into
// the sum, the count, the minimum and the maximum, so that a total can be
// read as any of them, as their average or as the last value.
#include "framework/IxoCoreExport.h"
#include "framework/classes/ClassInfo.h"
#include "framework/rtl/SysUtils.h"

#include <cstdint>

namespace ixo {

class IXO_CORE_EXPORT TVrnCalc : public TObject {
public:
    TVrnCalc() { Reset(); }

    // The last value assigned; assigning counts it in (NewVal).
    double Value() const { return FValue; }
    void SetValue(double v) { NewVal(v); }
    double Sum() const { return FSum; }
    void SetSum(double v) { FSum = v; }
    int32_t Count() const { return FCount; }
    void SetCount(int32_t v) { FCount = v; }
    double Min() const { return FMin; }
    void SetMin(double v) { FMin = v; }
    double Max() const { return FMax; }
    void SetMax(double v) { FMax = v; }
    double Average() const { return GetAverage(); }

    void NewVal(double v);
    virtual void Update();
    void Reset();
    // Sum / Count; 0 while nothing has been counted.
    double GetAverage() const;

protected:
    double FValue = 0;
    double FSum = 0;
    double FMin = 0;
    double FMax = 0;
    int32_t FCount = 0;
};

// The same on currency amounts: the sum is exact on the 64-bit amount.
class IXO_CORE_EXPORT TVrnCurrCalc : public TObject {
public:
    TVrnCurrCalc() { Reset(); }

    Currency Value() const { return FValue; }
    void SetValue(Currency v) { NewVal(v); }
    Currency Sum() const { return FSum; }
    void SetSum(Currency v) { FSum = v; }
    int32_t Count() const { return FCount; }
    void SetCount(int32_t v) { FCount = v; }
    Currency Min() const { return FMin; }
    void SetMin(Currency v) { FMin = v; }
    Currency Max() const { return FMax; }
    void SetMax(Currency v) { FMax = v; }
    Currency Average() const { return GetAverage(); }

    // Raises EConvertError, and counts nothing, when the sum would leave the
    // currency range.
    void NewVal(Currency v);
    virtual void Update();
    void Reset();
    // Sum / Count rounded to the nearest 1/10000, halves to even; 0 while
    // nothing has been counted.
    Currency GetAverage() const;

protected:
    Currency FValue;
    Currency FSum;
    Currency FMin;
    Currency FMax;
    int32_t FCount = 0;
};

// Makes `to` equal `from` in every member, without the range check of a
// new value (the source already holds a valid total).
template <class TCalc> void VrnCopyCalc(TCalc &to, const TCalc &from)
{
    to.Reset();
    to.NewVal(from.Value());
    to.SetSum(from.Sum());
    to.SetCount(from.Count());
    to.SetMin(from.Min());
    to.SetMax(from.Max());
}

} // namespace ixo
