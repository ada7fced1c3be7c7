/*
 * Implements the two report-total accumulators. NewVal stores a value and Update folds it into the
 * sum, count, minimum and maximum, with the first counted value seeding both bounds. The currency
 * version adds on the raw 64-bit amount under an overflow check. It runs that check before storing
 * anything, so a refused value changes nothing. Its average is rounded to the nearest raw unit,
 * halves to even.
 */
#include "report/VrnCalc.h"

#include <cmath>

namespace ixo {

namespace {

// Works on the raw amounts, so the sum is exact and any overflow is detected rather than wrapped.
int64_t CheckedSum(Currency a, Currency b)
{
    int64_t sum;
    if (__builtin_add_overflow(a.Value, b.Value, &sum))
        throw EConvertError(QStringLiteral("Currency total out of range"));
    return sum;
}

} // namespace

// ---- TVrnCalc ------------------------------------------------------------------

void TVrnCalc::NewVal(double v)
{
    FValue = v;
    Update();
}

void TVrnCalc::Update()
{
    FSum += FValue;
    if (FCount == 0) {
        FMin = FValue;
        FMax = FValue;
    }
    // The negated test lets a NaN value, which is unordered against the maximum, replace it.
    if (!(FMax >= FValue)) FMax = FValue;
    // A NaN compares unordered: it takes the minimum over, as it takes the maximum.
    if (FMin > FValue || std::isunordered(FMin, FValue)) FMin = FValue;
    ++FCount;
}

void TVrnCalc::Reset()
{
    FValue = 0;
    FSum = 0;
    FMin = 0;
    FMax = 0;
    FCount = 0;
}

double TVrnCalc::GetAverage() const
{
    return FCount == 0 ? 0.0 : FSum / FCount;
}

// ---- TVrnCurrCalc --------------------------------------------------------------

void TVrnCurrCalc::NewVal(Currency v)
{
    // Checked before anything changes, so a refused value leaves no trace.
    CheckedSum(FSum, v);
    FValue = v;
    Update();
}

void TVrnCurrCalc::Update()
{
    FSum = Currency::FromRaw(CheckedSum(FSum, FValue));
    if (FCount == 0) {
        FMin = FValue;
        FMax = FValue;
    }
    if (FMax < FValue) FMax = FValue;
    if (FMin > FValue) FMin = FValue;
    ++FCount;
}

void TVrnCurrCalc::Reset()
{
    FValue = Currency();
    FSum = Currency();
    FMin = Currency();
    FMax = Currency();
    FCount = 0;
}

Currency TVrnCurrCalc::GetAverage() const
{
    if (FCount == 0) return Currency();
    // For example, raw sum 27 over count 2 gives q 13 and r 1; twice equals count and q is odd, so
    // the result becomes 14, while raw sum 25 stays at 12.
    const int64_t q = FSum.Value / FCount;
    const int64_t r = FSum.Value % FCount;
    // |r| < |Count| <= 2^31, so doubling it cannot overflow.
    const int64_t twice = 2 * (r < 0 ? -r : r);
    const int64_t count = FCount < 0 ? -int64_t(FCount) : int64_t(FCount);
    const bool negative = (FSum.Value < 0) != (FCount < 0);
    int64_t result = q;
    if (twice > count || (twice == count && (q % 2) != 0)) result += negative ? -1 : 1;
    return Currency::FromRaw(result);
}

} // namespace ixo
