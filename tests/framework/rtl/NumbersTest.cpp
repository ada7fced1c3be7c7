/*
 * Tests the numeric, date, parsing and text helpers of SysUtils against fixed expected values. It
 * covers rounding of doubles to 64-bit integers with ties to even, MulDiv's rounding and its -1
 * failure result, Currency's scaled storage, day-count dates, strict integer and float parsing,
 * fifteen-digit float formatting, and ASCII-only case mapping with path helpers. Most tests push a
 * table of cases through one helper and print the input beside any mismatch.
 */
#include "framework/rtl/SysUtils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace ixo;

TEST(Round, HalvesGoToEven)
{
    // Each row pairs an input with the integer Round must give: exact halves go to the even
    // neighbour, so 2.5 gives 2 and 3.5 gives 4, while 2.4999 and 2.5001 go to the nearer integer.
    struct Case {
        double in;
        int64_t out;
    } cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},      {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {0, 0},    {1e10 + 0.5, 10000000000},
    };
    // The row 1e10 + 0.5 is exact in a double, so tie-to-even is also checked above the 32-bit
    // range: 10000000000.5 goes to the even 10000000000.
    for (auto c : cases)
        EXPECT_EQ(Round(c.in), c.out) << c.in;
    // Trunc drops the fraction toward zero, so -2.9 gives -2 where a floor would give -3.
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_EQ(Trunc(2.9), 2);
    // NaN has no integer value and is refused with EInvalidOperation instead of yielding some
    // number.
    EXPECT_THROW(Round(std::nan("")), EInvalidOperation);
    // A finite value that no 64-bit whole number holds is refused by its value.
    for (double huge : {-1e300, 9223372036854775808.0}) {
        // 9223372036854775808.0 is 2^63, one past the largest int64, so a value exactly on the
        // boundary must already be refused.
        try {
            Round(huge);
            // ADD_FAILURE rather than FAIL lets the loop go on, so Trunc is still checked for each
            // value.
            ADD_FAILURE() << huge;
        } catch (const EInvalidOperation &e) {
            // The message is the value as QString::number prints it followed by a fixed phrase.
            EXPECT_EQ(e.Message(), QString::number(huge) + QStringLiteral(" is beyond the whole numbers of 64 bits"));
        }
        EXPECT_THROW(Trunc(huge), EInvalidOperation);
    }
    // -9.2e18 lies inside the int64 range near its low end, so it converts without throwing; a
    // range check that is too tight would fail here.
    EXPECT_EQ(Round(-9.2e18), int64_t(-9200000000000000000));
}

TEST(MulDiv, WindowsSemantics)
{
    // Each row is a*b/c with the quotient rounded half away from zero, unlike Round: 5*1/2 is 2.5
    // and gives 3; a zero divisor or a result beyond int32 gives -1.
    struct Case {
        int32_t a, b, c, out;
    } cases[] = {
        {10, 3, 5, 6},
        {1, 1, 2, 1},   // 0.5 rounds away from zero
        {-1, 1, 2, -1}, // -0.5 rounds away from zero
        {3, 1, 2, 2},   // 1.5 -> 2
        {5, 1, 2, 3},   // 2.5 -> 3 (not to even)
        {-5, 1, 2, -3},
        {5, 1, -2, -3},
        {7, 1, 3, 2},
        {100, 600, 96, 625},
        {1, 1, 0, -1},                                    // zero divisor
        {0x7fffffff, 2, 1, -1},                           // overflow
        {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff}, // 64-bit intermediate
        {-2147483647 - 1, 1, 1, -2147483647 - 1},
    };
    // The product is held in 64 bits, so 0x7fffffff*0x7fffffff/0x7fffffff returns 0x7fffffff,
    // while 0x7fffffff*2/1 does not fit int32 and gives -1.
    for (auto c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.out) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Currency, FromDoubleRoundsHalvesToEven)
{
    // Value holds the amount times 10000: 0.03125 becomes exactly 312.5 units and the tie goes to
    // the even 312; 0.09375 becomes 937.5 and goes to 938.
    EXPECT_EQ(Currency::FromDouble(0.03125).Value, 312); // exactly 312.5 -> even
    EXPECT_EQ(Currency::FromDouble(0.09375).Value, 938); // exactly 937.5 -> even
    EXPECT_EQ(Currency::FromDouble(-2.5).Value, -25000);
    // FromInt scales by 10000 while FromRaw takes units as given: 20000 + 5 = 20005.
    EXPECT_EQ((Currency::FromInt(2) + Currency::FromRaw(5)).Value, 20005);
    // 1e20 times 10000 is beyond int64, so FromDouble refuses it with EConvertError.
    EXPECT_THROW(Currency::FromDouble(1e20), EConvertError);
}

TEST(DateTime, EncodeDecodeRoundTrip)
{
    // Dates are day counts with 1899-12-30 as day 0: 1900-01-01 is day 2, and earlier dates are
    // negative.
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 29), -1.0);
    // A time is a fraction of a day, so noon is 0.5.
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    // 2001 is not a leap year, so February 29 is refused, as is hour 24.
    EXPECT_THROW(EncodeDate(2001, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    // Each month's last day must survive an encode and decode, across year 1, the leap century
    // 1600, the non-leap 1900 and year 9999.
    for (int y : {1, 1600, 1899, 1900, 2000, 2024, 9999})
        for (int m : {1, 2, 12}) {
            DateParts p = DecodeDate(EncodeDate(y, m, DaysInMonth(y, m)));
            EXPECT_EQ(p.Year, y);
            EXPECT_EQ(p.Month, m);
            EXPECT_EQ(p.Day, DaysInMonth(y, m));
        }
    // With a large day count in front, the time part must still decode to millisecond 999 and not
    // be lost to floating rounding.
    TimeParts t = DecodeTime(EncodeDate(2026, 12, 14) + EncodeTime(23, 59, 59, 999));
    EXPECT_EQ(t.Hour, 23);
    EXPECT_EQ(t.Min, 59);
    EXPECT_EQ(t.Sec, 59);
    EXPECT_EQ(t.MSec, 999);
    // DayOfWeek counts Sunday as 1, so Saturday is 7 and Monday is 2.
    EXPECT_EQ(DayOfWeek(0), 7);                        // 1899-12-30 was a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 14)), 2); // a Monday
}

TEST(StrToInt, StrictParsing)
{
    // Parsing takes an optional sign and a '$' or '0x' hex prefix; surrounding whitespace,
    // fractions, empty text, a lone sign and values outside int32 all fail.
    struct Case {
        const char *in;
        bool ok;
        int32_t out;
    } cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-42", true, -42},
        {"+7", true, 7},
        {"$FF", true, 255},
        {"0x10", true, 16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1.0", false, 0},
        {"abc", false, 0},
    };
    for (auto c : cases) {
        int32_t v = -99;
        EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.in), v), c.ok) << c.in;
        if (c.ok) {
            EXPECT_EQ(v, c.out) << c.in;
        }
    }
    // StrToInt throws where TryStrToInt returns false, and the message quotes the input.
    try {
        StrToInt(QStringLiteral("x1"));
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'x1' is not a valid integer value"));
    }
    // INT32_MIN, whose magnitude does not fit int32, still prints all its digits.
    EXPECT_EQ(IntToStr(std::numeric_limits<int32_t>::min()), QStringLiteral("-2147483648"));
}

TEST(FloatToStr, FifteenDigitsGeneralForm)
{
    // General form with 15 significant digits: 1/3 shows fifteen threes and 2/3 rounds its last
    // digit up; 1e15 needs 16 digits and so goes to exponent form, and 1e-6 does too while 0.00001
    // stays plain.
    struct Case {
        double in;
        const char *out;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {0.0001, "0.0001"},
        {1.23e-7, "1.23E-7"},
        {100, "100"},
        {2.0 / 3, "0.666666666666667"},
    };
    for (auto c : cases)
        EXPECT_EQ(FloatToStr(c.in), QString::fromLatin1(c.out)) << c.in;
    // StrToFloat accepts an exponent, but rejects a leading space and a comma as decimal
    // separator.
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("-1.25E2")), -125.0);
    EXPECT_THROW(StrToFloat(QStringLiteral(" 1")), EConvertError);
    EXPECT_THROW(StrToFloat(QStringLiteral("1,5")), EConvertError);
}

TEST(Text, AsciiOnlyCaseAndTrim)
{
    // Only ASCII letters change case: ß, é and Ä are left as they are.
    EXPECT_EQ(UpperCase(QStringLiteral("abcß\u00e9z")), QStringLiteral("ABCß\u00e9Z"));
    EXPECT_EQ(LowerCase(QStringLiteral("ÄBC")), QStringLiteral("Äbc"));
    // Trim removes spaces, tabs and line ends at both ends but not inside.
    EXPECT_EQ(Trim(QStringLiteral(" \t x y \r\n")), QStringLiteral("x y"));
    EXPECT_EQ(TrimRight(QStringLiteral(" x ")), QStringLiteral(" x"));
    EXPECT_TRUE(SameText(QStringLiteral("TQuery"), QStringLiteral("TQUERY")));
    // Only the last path component is searched for an extension, so the dot in folder "a.b" or
    // "x.d" is ignored; a name without an extension gets the new one appended.
    EXPECT_EQ(ChangeFileExt(QStringLiteral("/a.b/report.ixo"), QStringLiteral(".pdf")),
              QStringLiteral("/a.b/report.pdf"));
    EXPECT_EQ(ChangeFileExt(QStringLiteral("/a.b/report"), QStringLiteral(".ixo")), QStringLiteral("/a.b/report.ixo"));
    EXPECT_EQ(ExtractFileName(QStringLiteral("/tmp/x/y.ixo")), QStringLiteral("y.ixo"));
    // ExtractFilePath keeps the trailing slash.
    EXPECT_EQ(ExtractFilePath(QStringLiteral("/tmp/x/y.ixo")), QStringLiteral("/tmp/x/"));
    EXPECT_EQ(ExtractFileExt(QStringLiteral("/tmp/x.d/y")), QString());
}
