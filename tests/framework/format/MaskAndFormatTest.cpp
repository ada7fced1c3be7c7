/*
 * Tests two text formatters. FormatMaskText lays a text, with or without its literals, into an
 * edit-mask picture. Format is a printf-like formatter over TVarRec arguments, with explicit
 * indexes, star widths and precisions, and settings-driven number and currency output. The last
 * tests check that mismatched, missing or unknown specifiers raise EConvertError, with the two
 * messages quoted.
 */
#include "framework/rtl/FormatMask.h"
#include "framework/rtl/FormatStr.h"
#include "tests/framework/format/PrintQString.h"

#include <gtest/gtest.h>
#include <limits>

using namespace ixo;

TEST(FormatMaskText, DisplayFormatAsEditMask)
{
    const TFormatSettings fs;
    struct Case {
        // A mask reads as picture;save-literals flag;blank character. "!" fills from the right, so
        // "12" ends up in the last places. ">" forces upper case and "<" lower case, while "<>"
        // switches conversion off, so "BC" stays as typed after the upper-cased "A".
        const char *mask, *value, *out;
    } cases[] = {
        // the text without literals ("0" in the second field): literals are put in
        {"(000) 000-0000;0;_", "5551234567", "(555) 123-4567"},
        {"000-0000;0", "12", "12 -    "},  // missing characters show as blanks
        {"!000-0000;0", "12", "   -  12"}, // ... or lead with "!"
        {"000;0", "12345", "12345"},       // nothing of the text is lost
        {">LL-000;0", "ab123", "AB-123"},
        {"<LL;0", "AB", "ab"},
        {">L<ll;0", "aBC", "Abc"},
        {">L<>ll;0", "aBC", "ABC"},
        {"00:00;0", "1230", "12:30"},
        {"00/00/0000;0", "05032024", "05/03/2024"},
        {"\\00;0", "5", "05"}, // an escaped place character is a literal
        {"000_000;0", "123456", "123 456"},
        // the text with its literals (the default)
        {"(000) 000-0000;1;_", "(555) 123-4567", "(555) 123-4567"},
        {"(000) 000-0000", "5551234567", "(555) 123-4567"},
        {"99/99/99", "1/2/03", "1 /2 /03"}, // each run is padded to its width
        {"!99/99/99", "1/2/03", " 1/ 2/03"},
        {"000-000", "", "   -   "},
        {"AAA", "abcdef", "abcdef"},
        // no picture: the text as it is
        {"", "abc", "abc"},
        {";0", "abc", "abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatMaskText(QString::fromLatin1(c.mask), QString::fromLatin1(c.value), fs),
                  QString::fromLatin1(c.out))
            << "mask " << c.mask << " text " << c.value;

    // Mask ":" and "/" print as TimeSeparator and DateSeparator, so 00:00 00/00 becomes 12.30
    // 05-03.
    TFormatSettings own;
    own.TimeSeparator = QLatin1Char('.');
    own.DateSeparator = QLatin1Char('-');
    EXPECT_EQ(FormatMaskText(QStringLiteral("00:00 00/00;0"), QStringLiteral("12300503"), own),
              QStringLiteral("12.30 05-03"));
}

TEST(Format, Specifiers)
{
    const TFormatSettings fs;
    int marker = 0;
    // marker exists only to give %p a real address.
    const void *ptr = &marker;
    struct Case {
        const char *format;
        // The output width of %u and %x follows the argument's type: -1 prints 32 bits as an int
        // and 64 bits as an int64_t. A currency stored raw as 12345 prints as 1.23. After an
        // explicit index, plain specifiers continue from the next argument, so "%1:s %s" prints b
        // then c. A star before ":" takes the index from the arguments: 2 selects "b".
        std::initializer_list<TVarRec> args;
        QString out;
    } cases[] = {
        {"%d", {42}, QStringLiteral("42")},
        {"%5d|", {42}, QStringLiteral("   42|")},
        {"%-5d|", {42}, QStringLiteral("42   |")},
        {"%.4d", {-42}, QStringLiteral("-0042")},
        {"%2d", {12345}, QStringLiteral("12345")},
        {"%d", {int64_t(1000000000000)}, QStringLiteral("1000000000000")},
        {"%d", {std::numeric_limits<uint64_t>::max()}, QStringLiteral("18446744073709551615")},
        {"%u", {-1}, QStringLiteral("4294967295")},
        {"%u", {int64_t(-1)}, QStringLiteral("18446744073709551615")},
        {"%x", {255}, QStringLiteral("FF")},
        {"%.4x", {255}, QStringLiteral("00FF")},
        {"%x", {-1}, QStringLiteral("FFFFFFFF")},
        {"%s", {"abc"}, QStringLiteral("abc")},
        {"%.2s", {QStringLiteral("abc")}, QStringLiteral("ab")},
        {"%5s|", {"abc"}, QStringLiteral("  abc|")},
        {"%-5s|", {"abc"}, QStringLiteral("abc  |")},
        {"%s", {QChar(0x20AC)}, QString(QChar(0x20AC))},
        {"%f", {1234.5678}, QStringLiteral("1234.57")},
        {"%.0f", {2.5}, QStringLiteral("3")},
        {"%.3f", {-0.0005}, QStringLiteral("-0.001")},
        {"%f", {Currency::FromRaw(12345)}, QStringLiteral("1.23")},
        {"%n", {1234567.891}, QStringLiteral("1,234,567.89")},
        {"%.0n", {1234567.891}, QStringLiteral("1,234,568")},
        {"%m", {1234.5}, QStringLiteral("$1,234.50")},
        {"%m", {-5.0}, QStringLiteral("($5.00)")},
        {"%.0m", {Currency::FromInt(7)}, QStringLiteral("$7")},
        {"%e", {1234.5}, QStringLiteral("1.23450000000000E+003")},
        {"%.3e", {-1234.5}, QStringLiteral("-1.23E+003")},
        {"%g", {1234.5}, QStringLiteral("1234.5")},
        {"%.3g", {0.5}, QStringLiteral("0.5")},
        {"%f", {std::numeric_limits<double>::infinity()}, QStringLiteral("INF")},
        {"%p", {ptr}, QString::number(quintptr(ptr), 16).toUpper().rightJustified(16, QLatin1Char('0'))},
        {"%1:s %0:s", {"a", "b"}, QStringLiteral("b a")},
        {"%1:s %s", {"a", "b", "c"}, QStringLiteral("b c")},
        {"%*d|", {5, 42}, QStringLiteral("   42|")},
        {"%-*.*f|", {8, 1, 2.25}, QStringLiteral("2.3     |")},
        {"%*:s", {2, "a", "b"}, QStringLiteral("b")},
        {"%%", {}, QStringLiteral("%")},
        {"100%% of %d", {3}, QStringLiteral("100% of 3")},
        {"no specifiers", {1}, QStringLiteral("no specifiers")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(QString::fromLatin1(c.format), c.args, fs), c.out) << c.format;
    TFormatSettings noCents;
    noCents.CurrencyDecimals = 0;
    // With no currency decimals, 5.5 rounds to $6.
    EXPECT_EQ(Format(QStringLiteral("%m"), {5.5}, noCents), QStringLiteral("$6"));
}

TEST(Format, MismatchedOrMissingArgumentsRaise)
{
    struct Case {
        const char *format;
        std::initializer_list<TVarRec> args;
    } cases[] = {
        {"%d", {1.5}}, {"%d", {"1"}}, {"%f", {1}},  {"%s", {1}}, {"%x", {2.0}},     {"%p", {1}},
        {"%m", {"1"}}, {"%k", {1}},   {"abc%", {}}, {"%-", {1}}, {"%*d", {"a", 1}},
    };
    // Each case raises: the argument type does not fit (%d with a double, %f with an integer), the
    // specifier is unknown (%k), the format ends after % or %-, or a star width is not an integer.
    for (const auto &c : cases)
        EXPECT_THROW(Format(QString::fromLatin1(c.format), c.args), EConvertError) << c.format;
    try {
        Format(QStringLiteral("%d and %d"), {1});
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No argument for format '%d and %d'"));
    }
    try {
        Format(QStringLiteral("%d"), {1.5});
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Format '%d' invalid or incompatible with argument"));
    }
    // Index 5 names an argument past the single one given.
    EXPECT_THROW(Format(QStringLiteral("%5:d"), {1}), EConvertError);
}
