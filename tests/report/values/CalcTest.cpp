// Accumulators and the totals the numeric values read through them.
#include "report/VrnCalc.h"
#include "report/VrnCurr.h"
#include "report/VrnFloat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ixo;

namespace {

Currency Amount(int64_t tenThousandths)
{
    return Currency::FromRaw(tenThousandths);
}

} // namespace

TEST(VrnCalc, CountsEveryValueAndReadsByTotalType)
{
    TVrnFloat f;
    for (TVrnTotalType t : {ttSum, ttCount, ttMax, ttMin, ttAverage, ttValue}) {
        f.SetTotalType(t);
        EXPECT_EQ(f.AsFloat(), 0) << t;
    }
    // Three forms of assignment, each counted once.
    f.SetAsFloat(5);
    f.SetAsInteger(3);
    f.SetAsString("7");
    const std::pair<TVrnTotalType, double> expected[] = {{ttSum, 15}, {ttCount, 3},   {ttMax, 7},
                                                         {ttMin, 3},  {ttAverage, 5}, {ttValue, 7}};
    for (const auto &[type, value] : expected) {
        f.SetTotalType(type);
        EXPECT_EQ(f.AsFloat(), value) << type;
    }
    f.Reset();
    EXPECT_EQ(f.TotalType(), ttValue); // the total type is the reader's, not reset
    for (TVrnTotalType t : {ttSum, ttCount, ttMax, ttMin, ttAverage, ttValue}) {
        f.SetTotalType(t);
        EXPECT_EQ(f.AsFloat(), 0) << t;
    }
}

TEST(VrnCalc, FirstValueSetsMinAndMaxAndNaNTakesThemOver)
{
    TVrnCalc c;
    c.NewVal(-4);
    EXPECT_EQ(c.Min(), -4);
    EXPECT_EQ(c.Max(), -4); // not the 0 it started with
    c.NewVal(-9);
    EXPECT_EQ(c.Min(), -9);
    EXPECT_EQ(c.Max(), -4);

    c.NewVal(std::nan(""));
    EXPECT_TRUE(std::isnan(c.Min()));
    EXPECT_TRUE(std::isnan(c.Max()));
    EXPECT_TRUE(std::isnan(c.Sum()));
    EXPECT_EQ(c.Count(), 3);
    // The next number replaces the NaN at both ends.
    c.NewVal(2);
    EXPECT_EQ(c.Min(), 2);
    EXPECT_EQ(c.Max(), 2);
}

TEST(VrnCurrCalc, SumsExactlyAndRoundsTheAverageHalfToEven)
{
    TVrnCurrency cur;
    for (int i = 0; i < 10; ++i)
        cur.SetAsFloat(0.1);
    cur.SetTotalType(ttSum);
    EXPECT_EQ(cur.AsCurrency().Value, 10000);
    EXPECT_EQ(cur.AsFloat(), 1.0);
    cur.SetTotalType(ttCount);
    EXPECT_EQ(cur.AsFloat(), 10);
    EXPECT_EQ(cur.AsCurrency().Value, 100000); // the count as an amount

    TVrnCurrCalc c;
    for (int64_t v : {1, 1, 0})
        c.NewVal(Amount(v));
    EXPECT_EQ(c.Average().Value, 1); // 2/3 of 1/10000 rounds up

    const struct {
        std::vector<int64_t> Values;
        int64_t Average;
    } averages[] = {
        {{1, 2}, 2},    // 1.5 goes to even 2
        {{1, 4}, 2},    // 2.5 goes to even 2
        {{-1, -2}, -2}, // -1.5 goes to even -2
        {{-1, 0}, 0},   // -0.5 goes to even 0
        {{5, 5, 6}, 5}, // 5.33
        {{-5, -5, -6}, -5}, {{}, 0},
    };
    for (const auto &a : averages) {
        TVrnCurrCalc calc;
        for (int64_t v : a.Values)
            calc.NewVal(Amount(v));
        EXPECT_EQ(calc.Average().Value, a.Average) << a.Values.size();
    }
}

TEST(VrnCurrCalc, ASumBeyondTheRangeIsRefusedAndLeavesNoTrace)
{
    TVrnCurrCalc c;
    c.NewVal(Amount(INT64_MAX - 5));
    EXPECT_THROW(c.NewVal(Amount(10)), EConvertError);
    EXPECT_EQ(c.Value().Value, INT64_MAX - 5);
    EXPECT_EQ(c.Sum().Value, INT64_MAX - 5);
    EXPECT_EQ(c.Count(), 1);
}

TEST(VrnCurrency, LargeAmountsReadBackExactly)
{
    // Beyond 2^53 ten-thousandths a double cannot hold every amount.
    TVrnCurrency c;
    const Currency big = Amount((int64_t(1) << 60) + 1);
    c.SetAsCurrency(big);
    EXPECT_EQ(c.AsCurrency(), big);
}
