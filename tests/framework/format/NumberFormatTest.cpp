/*
 * Checks the number-to-text routines against tables of expected strings: `FloatToStrF` in each
 * layout, `FormatFloat` and `FormatCurr` with picture strings, `CurrToStrF` for the fixed-point
 * `Currency` amount, and the short forms that read the process-wide `FormatSettings()`. Most tests
 * build their own `TFormatSettings`, so their results depend only on the defaults and the fields
 * they set. One test instead rounds thousands of seeded random doubles and compares them with a
 * reference built from the exact digits that `printf` gives. The last test changes the shared
 * instance and restores it, so later tests still see the defaults.
 */
#include "framework/rtl/FormatNumber.h"

#include "tests/framework/format/PrintQString.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

using namespace ixo;

namespace {
// Non-finite inputs: the tables expect "NAN", "INF" and "-INF" whatever the layout, picture or
// section.
const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
} // namespace

// Each row gives the value, layout, precision and digits, plus the exact text expected under the
// default settings ("$", "," thousands, "." decimals).
TEST(FloatToStrF, EveryLayoutWithPrecisionAndDigits)
{
    // Default-constructed, so every expectation in the table rests on the built-in currency
    // string, separators and currency layouts.
    const TFormatSettings fs;
    struct Case {
        double v;
        TFloatFormat f;
        int prec, digits;
        const char *out;
    } cases[] = {
        // general: shortest text, scientific beyond the precision or below 0.00001
        {0, ffGeneral, 15, 0, "0"},
        {-0.0, ffGeneral, 15, 0, "0"},
        {1.5, ffGeneral, 15, 0, "1.5"},
        {-1.5, ffGeneral, 15, 0, "-1.5"},
        {123456789012345.0, ffGeneral, 15, 0, "123456789012345"},
        {1234567890123456.0, ffGeneral, 15, 0, "1.23456789012346E15"},
        {1e15, ffGeneral, 15, 0, "1E15"},
        {0.00001, ffGeneral, 15, 0, "0.00001"},
        {0.000001, ffGeneral, 15, 0, "1E-6"},
        {1.23e-7, ffGeneral, 15, 2, "1.23E-07"},
        {1e100, ffGeneral, 15, 4, "1E0100"},
        {1.7976931348623157e308, ffGeneral, 15, 0, "1.79769313486232E308"},
        {4.9406564584124654e-324, ffGeneral, 15, 0, "4.94065645841247E-324"},
        {2.5, ffGeneral, 1, 0, "3"}, // halves away from zero
        {-2.5, ffGeneral, 1, 0, "-3"},
        {0.125, ffGeneral, 2, 0, "0.13"},
        {123.456, ffGeneral, 4, 0, "123.5"},
        {12345, ffGeneral, 4, 0, "1.235E4"},
        {99.99, ffGeneral, 2, 0, "1E2"}, // rounding adds a digit to the left
        {1.0 / 3, ffGeneral, 7, 0, "0.3333333"},
        {0.1, ffGeneral, 99, 0, "0.100000000000000006"}, // precision capped at 18
        // exponent: precision digits in all, sign and least exponent digits always
        {1234.5, ffExponent, 4, 2, "1.235E+03"},
        {0, ffExponent, 4, 2, "0.000E+00"},
        {-0.000123, ffExponent, 3, 0, "-1.23E-4"},
        {1e100, ffExponent, 15, 3, "1.00000000000000E+100"},
        {1.5, ffExponent, 1, 0, "2E+0"},
        {5, ffExponent, 6, 9, "5.00000E+0000"}, // digits capped at 4
        // fixed: digits decimals, at most precision significant digits
        {1234.5678, ffFixed, 15, 2, "1234.57"},
        {1234.5678, ffFixed, 4, 2, "1235.00"},
        {0.5, ffFixed, 15, 0, "1"},
        {-0.5, ffFixed, 15, 0, "-1"},
        {2.5, ffFixed, 15, 0, "3"},
        {1.005, ffFixed, 15, 2, "1.00"}, // the double lies below the half
        {0.125, ffFixed, 15, 2, "0.13"},
        {-0.001, ffFixed, 15, 2, "0.00"}, // no minus sign on a zero
        {0, ffFixed, 15, 3, "0.000"},
        {1.5, ffFixed, 15, 25, "1.500000000000000000"},
        {1e20, ffFixed, 15, 2, "1E20"}, // more integer digits than precision
        {-1e20, ffNumber, 15, 2, "-1E20"},
        // number: fixed with thousand separators
        {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
        {-1234.5, ffNumber, 15, 0, "-1,235"},
        {999.999, ffNumber, 15, 2, "1,000.00"},
        {123456, ffNumber, 15, 0, "123,456"},
        {12, ffNumber, 15, 2, "12.00"},
        {100, ffNumber, 3, 1, "100.0"}, // the meter's percentage
        {100.0 / 3, ffNumber, 3, 1, "33.3"},
        {200.0 / 3, ffNumber, 3, 1, "66.7"},
        {0, ffNumber, 3, 1, "0.0"},
        // currency with the default layouts "$1" and "($1)"
        {1234.5, ffCurrency, 15, 2, "$1,234.50"},
        {-1234.5, ffCurrency, 15, 2, "($1,234.50)"},
        {0, ffCurrency, 15, 2, "$0.00"},
        {-0.001, ffCurrency, 15, 2, "$0.00"},
        {7, ffCurrency, 15, 0, "$7"},
        // not numbers
        {kNan, ffFixed, 15, 2, "NAN"},
        {kInf, ffGeneral, 15, 0, "INF"},
        {-kInf, ffCurrency, 15, 2, "-INF"},
    };
    // The streamed message names the row's inputs, because a failing row is otherwise only visible
    // by its output.
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStrF(c.v, c.f, c.prec, c.digits, fs), QString::fromLatin1(c.out))
            << c.v << " format " << c.f << " " << c.prec << " " << c.digits;
}

// Decimals are rounded from the double's exact binary value: against a
// reference made from printf's exact digits, for short decimals (the
// usual amounts, ties among them) and for arbitrary doubles.
TEST(FloatToStrF, RoundsTheExactValue)
{
    TFormatSettings fs;
    // Builds the expected fixed-point text from the digits alone, never from double arithmetic, so
    // it rounds the double's exact binary value.
    auto reference = [](double v, int decimals) {
        char buf[64];
        // "%.17e" gives 18 significant digits of the magnitude, e.g. 1.005 prints as
        // "1.00499999999999989e+00"; the sign is added back at the end.
        std::snprintf(buf, sizeof buf, "%.17e", std::fabs(v));
        std::string digits;
        const char *p = buf;
        for (; *p != 'e'; ++p)
            if (*p != '.') digits += *p;
        // Tracing 1.005: digits "100499999999999989" and exponent 0 + 1 = 1.
        const int exponent = std::atoi(p + 1) + 1; // value = 0.digits x 10^exponent
        // Half away from zero at `decimals` decimals, on the digits as text.
        const int keep = exponent + decimals;
        // Only 18 digits exist, so at most 18 are taken. A `keep` of zero or less means every
        // digit lies beyond the last decimal, and nothing is kept.
        std::string kept = keep > 0 ? digits.substr(0, size_t(std::min<int>(keep, 18))) : std::string();
        // Pads with zeros when `keep` exceeds the 18 digits; a negative `keep` becomes an empty
        // string.
        kept.resize(size_t(std::max(keep, 0)), '0');
        // The first dropped digit alone decides. For 1.005 with 2 decimals, `keep` is 3 and
        // `digits[3]` is '4', so there is no carry and the text becomes "1.00". For 0.005
        // (exponent -2), `keep` is 0 and `digits[0]` is '5', which rounds up.
        int carry = keep >= 0 && keep < 18 && digits[size_t(keep)] >= '5' ? 1 : 0;
        // Propagates the carry leftward through trailing nines, e.g. "1999" + 1 becomes "2000".
        for (int i = int(kept.size()) - 1; i >= 0 && carry; --i) {
            if (kept[size_t(i)] == '9') {
                kept[size_t(i)] = '0';
            } else {
                ++kept[size_t(i)];
                carry = 0;
            }
        }
        // A carry past the leading digit lengthens the number, e.g. 9.996 at 2 decimals gives
        // "999" + 1, which becomes "1000" and then "10.00". With an empty `kept` (the 0.005 case)
        // it yields "1".
        if (carry) kept.insert(kept.begin(), '1');
        // Splits off the last `decimals` characters. Fewer characters than that mean a zero
        // integer part: in the 0.005 case, "1" becomes whole "0" and part "01", giving "0.01".
        std::string whole = kept.size() > size_t(decimals) ? kept.substr(0, kept.size() - size_t(decimals)) : "0";
        std::string part = kept.size() >= size_t(decimals) ? kept.substr(kept.size() - size_t(decimals))
                                                           : std::string(size_t(decimals) - kept.size(), '0') + kept;
        // A result that rounds to all zeros carries no minus sign, matching the "-0.001" → "0.00"
        // row above.
        const bool zero = (whole + part).find_first_not_of('0') == std::string::npos;
        return QString::fromStdString((v < 0 && !zero ? "-" : "") + whole + (decimals ? "." + part : ""));
    };
    // A fixed seed keeps the 20000 inputs identical from run to run, so a failure can be
    // reproduced.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        double v;
        // Odd iterations give short decimals. Integers in [-1000000, 999999] divided by 1000 have
        // three decimals; divided by 200 they are multiples of 0.005, which are ties at two
        // decimals in decimal terms but not in binary.
        if (i % 2) {
            // Amounts of up to three decimals: many lie a hair below or above a half.
            v = double(int64_t(random() % 2000000) - 1000000) / (i % 4 == 1 ? 1000.0 : 200.0);
        } else {
            // Even iterations reinterpret 64 random bits as a double, which spreads the inputs
            // over every exponent and mantissa.
            const uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
            // Skips NaN, infinities and magnitudes outside [1e-6, 1e12], so the integer digits
            // plus 3 decimals stay near the 15-digit precision.
            if (!std::isfinite(v) || std::fabs(v) > 1e12 || std::fabs(v) < 1e-6) continue;
        }
        // Precision is fixed at 15 for every case, so only the number of decimals varies.
        for (int decimals : {0, 1, 2, 3}) {
            const QString text = FloatToStrF(v, ffFixed, 15, decimals, fs);
            // Beyond 15 significant digits the layout keeps only 15.
            if (std::fabs(v) >= 1 && int(std::log10(std::fabs(v))) + 1 + decimals > 15) continue;
            // The `ASSERT` stops at the first mismatch rather than flooding the log, and
            // `hexfloat` prints the exact bits of the failing double.
            ASSERT_EQ(text, reference(v, decimals)) << std::hexfloat << v << " with " << decimals << " decimals";
        }
    }
}

// The index into each array is the layout number written into the settings.
TEST(FloatToStrF, CurrencyLayouts)
{
    TFormatSettings fs;
    // `CurrencyFormat` 0 to 3: symbol before or after, without or with a space.
    const char *positive[] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
    for (int i = 0; i < 4; ++i) {
        fs.CurrencyFormat = uint8_t(i);
        EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2, fs), QString::fromLatin1(positive[i])) << i;
    }
    // `NegCurrFormat` 0 to 15 places the sign, parentheses, symbol and space.
    const char *negative[] = {"($1.50)", "-$1.50",  "$-1.50",  "$1.50-",  "(1.50$)", "-1.50$",  "1.50-$",   "1.50$-",
                              "-1.50 $", "-$ 1.50", "1.50 $-", "$ 1.50-", "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
    for (int i = 0; i < 16; ++i) {
        fs.NegCurrFormat = uint8_t(i);
        EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2, fs), QString::fromLatin1(negative[i])) << i;
    }
    // Changes the currency string and swaps both separators at once, to show that the currency
    // layout uses the settings' separators rather than fixed characters.
    fs.CurrencyString = QStringLiteral("EUR");
    fs.ThousandSeparator = QLatin1Char('.');
    fs.DecimalSeparator = QLatin1Char(',');
    fs.CurrencyFormat = 3;
    EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2, fs), QStringLiteral("1.234,50 EUR"));
}

// An empty picture means general format with 15 digits. Sections split on unquoted ';', and a row
// whose value rounds to zero picks the zero section.
TEST(FormatFloat, PictureElements)
{
    // Every row uses the default separators, so "," and "." in a picture and in the output mean
    // thousands and decimals.
    const TFormatSettings fs;
    struct Case {
        const char *picture;
        double v;
        const char *out;
    } cases[] = {
        // empty picture: general with 15 digits
        {"", 1234.5, "1234.5"},
        {"", 1e20, "1E20"},
        {"", -1.0 / 3, "-0.333333333333333"},
        // 0 and #, rounding halves away from zero
        {"0", 0.5, "1"},
        {"0", 1.5, "2"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", -0.4, "0"}, // a negative number that rounds to zero has no sign
        {"#", -0.4, ""},
        {"\"n/a\"", -0.4, "n/a"}, // a section without digits
        {"\"n/a\"", -5, "-n/a"},
        {"0.0", 0.25, "0.3"},
        {"0.0", -0.25, "-0.3"},
        {"0.00", 0.125, "0.13"},
        {"0.00", 1.005, "1.00"},
        {"0.00", -0.001, "0.00"},
        {"00000", 123, "00123"},
        {"000", 12345, "12345"},
        {"#", 0, ""},
        {"#.##", 0.5, ".5"},
        {".00", 1.5, "1.50"},
        {".00", 0.5, ".50"},
        {"0.##", 1, "1"},
        {"0.##", 1.2, "1.2"},
        {"0.0#", 1.2, "1.2"},
        {"0.0#", 1.234, "1.23"},
        {"#0.0#", 0, "0.0"},
        {"###00", 1, "01"}, // hours of a time text: at least two digits, more when needed
        {"###00", 100, "100"},
        {"###00", -1, "-01"},
        {"00", -30, "-30"},
        {"00", 0, "00"},
        {"0.00.00", 1.5, "1.5000"}, // only the first point counts
        // thousand separators, wherever the comma stands
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 0.5, "0.50"},
        {"#,##0", 0, "0"},
        {"0,000", 1234567, "1,234,567"},
        {"#,###", 999, "999"},
        {"#,###", 1000, "1,000"},
        // literals
        {"\"Total: \"0", 5, "Total: 5"},
        {"'x'0'y'", 5, "x5y"},
        {"0 %", 5, "5 %"},
        {"$#,##0.00", -5, "-$5.00"},
        {"0\";\"0", 12, "1;2"},
        // sections: positive;negative;zero
        {"$#,##0.00;($#,##0.00)", 1234.5, "$1,234.50"},
        {"$#,##0.00;($#,##0.00)", -1234.5, "($1,234.50)"},
        {"$#,##0.00;($#,##0.00)", 0, "$0.00"},
        {"0.00;(0.00);\"zero\"", 0, "zero"},
        {"0.00;(0.00);\"zero\"", 0.001, "zero"}, // rounds to zero: the zero section
        {"0.00;(0.00);\"zero\"", -0.001, "zero"},
        {"0.00;(0.00);\"zero\"", -2, "(2.00)"},
        {"0.00;;\"zero\"", -1.5, "-1.50"}, // an empty section falls back to the first
        {"0.00;(0.00);", 0, "0.00"},
        {"0;(0)", -0.4, "(0)"},
        {";(0)", 5, "5"}, // empty positive section: general
        {"0;-0;zero;ignored", 0, "zero"},
        // scientific
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E+00", 0.00012345, "1.23E-04"},
        {"0.00E-00", 1234.5, "1.23E03"},
        {"0.00e-0", 0.00012345, "1.23e-4"},
        {"00.0E+0", 12345, "12.3E+3"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.00E+00", -1234.5, "-1.23E+03"},
        {"0.###E+0", 1.5, "1.5E+0"},
        {"0.0E+000", 1e300, "1.0E+300"},
        {"0.0E+0", 9.96, "1.0E+1"},
        {"0E+0", 15, "2E+1"},
        {"#.##E+0", 0, "0E+0"},
        // large exponents
        {"0", 1e17, "100000000000000000"},
        {"0", 123456789012345678.0, "123456789012346000"},
        {"0", 1e18, "1E18"},
        {"#,##0.00", -1e300, "-1E300"},
        // not numbers
        {"0.00", kNan, "NAN"},
        {"0.00", kInf, "INF"},
        {"0.00;(0.00)", -kInf, "-INF"},
    };
    // The picture is printed on failure, because several rows share a value.
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.picture), c.v, fs), QString::fromLatin1(c.out))
            << "picture " << c.picture << " value " << c.v;
}

// The picture still writes "," and "."; the output must show the settings' characters in their
// place.
TEST(FormatFloat, OwnSeparators)
{
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char(',');
    fs.ThousandSeparator = QLatin1Char('.');
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.891, fs), QStringLiteral("1.234.567,89"));
    // A null picture behaves like the empty one: general format, here with the decimal comma.
    EXPECT_EQ(FormatFloat(QString(), 0.5, fs), QStringLiteral("0,5"));
    // The mantissa of a scientific picture takes the decimal separator too.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.0E+0"), 1234, fs), QStringLiteral("1,2E+3"));
}

// The rows show that `FromRaw` takes the amount in ten-thousandths, e.g. raw 12345678 is
// 1234.5678, which prints as "1,234.57".
TEST(FormatCurr, ExactDigitsOfTheAmount)
{
    const TFormatSettings fs;
    // The int64 extremes check that every digit of the largest amounts survives formatting, down
    // to the fourth decimal, without overflow.
    const Currency max = Currency::FromRaw(std::numeric_limits<int64_t>::max());
    const Currency min = Currency::FromRaw(std::numeric_limits<int64_t>::min());
    struct Case {
        const char *picture;
        Currency v;
        const char *out;
    } cases[] = {
        {"#,##0.00", Currency::FromRaw(12345678), "1,234.57"},
        {"0.0000", Currency::FromRaw(1), "0.0001"},
        {"0.00", Currency::FromRaw(-50), "-0.01"}, // -0.005: half away from zero
        {"0.00", Currency::FromRaw(-49), "0.00"},
        {"0", Currency::FromRaw(25000), "3"},
        {"0", Currency::FromRaw(-25000), "-3"},
        {"", Currency::FromRaw(12345), "1.2345"},
        {"", Currency::FromRaw(-1000000), "-100"},
        {"0.00", max, "922337203685477.58"},
        {"#,##0.0000", min, "-922,337,203,685,477.5808"},
        {"0.00;(0.00);-", Currency(), "-"},
        {"0.00;(0.00);-", Currency::FromRaw(-20000), "(2.00)"},
        {"0.00E+00", Currency::FromRaw(12345678), "1.23E+03"},
    };
    // Prints the raw value, since the picture alone does not identify the row.
    for (const auto &c : cases)
        EXPECT_EQ(FormatCurr(QString::fromLatin1(c.picture), c.v, fs), QString::fromLatin1(c.out))
            << "picture " << c.picture << " amount " << c.v.Value;
}

// `CurrToStrF` takes no precision; the rows show general and fixed layouts printing all 19 digits
// of the largest amount.
TEST(CurrToStrF, Layouts)
{
    const TFormatSettings fs;
    // The largest raw value, 922337203685477.5807, shows that no digits are lost in the general,
    // fixed and number layouts.
    const Currency max = Currency::FromRaw(std::numeric_limits<int64_t>::max());
    struct Case {
        Currency v;
        TFloatFormat f;
        int digits;
        const char *out;
    } cases[] = {
        {Currency::FromRaw(15000), ffCurrency, 2, "$1.50"},
        {Currency::FromRaw(-15000), ffCurrency, 2, "($1.50)"},
        {Currency::FromRaw(-12345678), ffNumber, 2, "-1,234.57"},
        {Currency::FromRaw(1), ffFixed, 2, "0.00"},
        {Currency::FromRaw(5000), ffFixed, 0, "1"},
        {max, ffFixed, 4, "922337203685477.5807"},
        {max, ffGeneral, 0, "922337203685477.5807"},
        {max, ffNumber, 2, "922,337,203,685,477.58"},
        {Currency::FromRaw(12345), ffGeneral, 0, "1.2345"},
        {Currency(), ffGeneral, 0, "0"},
        {Currency::FromRaw(15000), ffExponent, 2, "1.500000000000000000E+00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CurrToStrF(c.v, c.f, c.digits, fs), QString::fromLatin1(c.out)) << c.v.Value << " format " << c.f;
    // The short form prints -100 with no decimals, like the general layout.
    EXPECT_EQ(CurrToStr(Currency::FromRaw(-1000000), fs), QStringLiteral("-100"));
}

// The overloads without a settings argument read the shared instance that `FormatSettings()`
// returns by reference.
TEST(FormatSettings, ProcessWideInstanceReachesTheShortForms)
{
    TFormatSettings &g = FormatSettings();
    // A copy taken before the changes. `EXPECT` does not end the test on failure, so the restore
    // below always runs and later tests see the defaults again.
    const TFormatSettings saved = g;
    g.DecimalSeparator = QLatin1Char(',');
    g.ThousandSeparator = QLatin1Char(' ');
    g.CurrencyString = QStringLiteral("kr");
    g.CurrencyFormat = 3;
    EXPECT_EQ(FloatToStr(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(FloatToStr(1.5e-7), QStringLiteral("1,5E-7"));
    EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 2), QStringLiteral("1 234,50"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 2), QStringLiteral("2,00"));
    EXPECT_EQ(CurrToStrF(Currency::FromInt(3), ffCurrency, 2), QStringLiteral("3,00 kr"));
    EXPECT_EQ(FormatCurr(QStringLiteral("0.0"), Currency::FromInt(3)), QStringLiteral("3,0"));
    // After the restore, the short forms give the default period separator again.
    g = saved;
    EXPECT_EQ(FloatToStr(1.5), QStringLiteral("1.5"));
    // The fixed defaults.
    const TFormatSettings d;
    EXPECT_EQ(d.CurrencyDecimals, 2);
    EXPECT_EQ(d.ShortDateFormat, QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(d.LongMonthNames[11], QStringLiteral("December"));
    EXPECT_EQ(d.ShortDayNames[0], QStringLiteral("Sun"));
}
