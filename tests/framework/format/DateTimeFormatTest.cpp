/*
 * Tests date and time formatting and parsing. FormatDateTime is checked picture element by picture
 * element under default settings, then with custom separators, names and nested named formats.
 * TryStrToDate, TryStrToTime and TryStrToDateTime are checked on accepted and rejected text, on
 * the two-digit year window, and on the field order taken from ShortDateFormat. The raising StrTo
 * functions are checked for their messages. A TDateTime counts whole days from 12/30/1899 and
 * keeps the time of day as the fraction, so 0.5 is noon of that day.
 */
#include "framework/rtl/FormatDateTime.h"

#include "tests/framework/format/PrintQString.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace ixo;

namespace {
// Tuesday, 5 March 2024, 14:07:09.045
TDateTime Sample()
{
    // The 45 milliseconds make "zzz" print "045" and a plain "z" would print "45".
    return EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
}
} // namespace

TEST(FormatDateTime, PictureElements)
{
    // The defaults give month/day/year dates and a 12-hour clock with AM and PM, as the expected
    // strings show.
    const TFormatSettings fs;
    const TDateTime noon = EncodeDate(2024, 3, 5) + 0.5;
    const TDateTime midnight = EncodeDate(2024, 3, 5);
    // Single-digit hour, minute, second and millisecond values exercise padding, and November
    // checks the long month name under "MMMM".
    const TDateTime morning = EncodeDate(2024, 11, 23) + EncodeTime(9, 5, 3, 7);
    // Six and seven d's both give the long date, and a single y already prints two digits. Only an
    // hour immediately before decides whether m means minute, so "mm:ss" still prints the month.
    // For -1.25 the whole part steps one day back while the fraction 0.25 is still read as 6 AM.
    struct Case {
        const char *picture;
        TDateTime v;
        const char *out;
    } cases[] = {
        {"d", Sample(), "5"},
        {"dd", Sample(), "05"},
        {"ddd", Sample(), "Tue"},
        {"dddd", Sample(), "Tuesday"},
        {"ddddd", Sample(), "3/5/2024"},
        {"dddddd", Sample(), "Tuesday, March 5, 2024"},
        {"ddddddd", Sample(), "Tuesday, March 5, 2024"},
        {"m", Sample(), "3"},
        {"mm", Sample(), "03"},
        {"mmm", Sample(), "Mar"},
        {"mmmm", Sample(), "March"},
        {"MMMM", morning, "November"},
        {"y", Sample(), "24"},
        {"yy", Sample(), "24"},
        {"yyyy", Sample(), "2024"},
        {"yy", EncodeDate(2007, 1, 1), "07"},
        {"yyyy", EncodeDate(33, 1, 1), "0033"},
        {"h", Sample(), "14"},
        {"hh", morning, "09"},
        {"h", morning, "9"},
        {"n", morning, "5"},
        {"nn", morning, "05"},
        {"s", morning, "3"},
        {"ss", morning, "03"},
        {"z", morning, "7"},
        {"zzz", morning, "007"},
        {"hh:nn:ss:zzz", Sample(), "14:07:09:045"},
        // m right after h (or hh) is the minute, elsewhere the month
        {"h:m", Sample(), "14:7"},
        {"hh:mm", Sample(), "14:07"},
        {"hh mm", Sample(), "14 07"},
        {"hh:mm:ss", Sample(), "14:07:09"},
        {"mm:ss", Sample(), "03:09"},
        {"hh:nn mm", Sample(), "14:07 03"},
        {"dd/mm/yyyy", Sample(), "05/03/2024"},
        {"yyyy-mm-dd hh:nn", Sample(), "2024-03-05 14:07"},
        // 12-hour clock
        {"h am/pm", Sample(), "2 pm"},
        {"h AM/PM", Sample(), "2 PM"},
        {"h Am/Pm", Sample(), "2 Pm"},
        {"hh a/p", Sample(), "02 p"},
        {"h A/P", morning, "9 A"},
        {"h ampm", Sample(), "2 PM"},
        {"h:nn am/pm", midnight, "12:00 am"},
        {"h:nn am/pm", noon, "12:00 pm"},
        {"h \"am/pm\"", Sample(), "14 am/pm"}, // quoted text does not switch the clock
        {"hh h am/pm", Sample(), "14 2 pm"},   // only the hour right before it
        {"a", Sample(), "a"},
        // named formats
        {"t", Sample(), "2:07 PM"},
        {"tt", Sample(), "2:07:09 PM"},
        {"tttt", Sample(), "2:07:09 PM"},
        {"ddddtttt", Sample(), "Tuesday2:07:09 PM"},
        {"c", Sample(), "3/5/2024 2:07:09 PM"},
        {"", Sample(), "3/5/2024 2:07:09 PM"},
        {"c", midnight, "3/5/2024"},
        {"c", 0, "12/30/1899"},
        {"c", 0.5, "12/30/1899 12:00:00 PM"},
        // literals
        {"hh \"h\" nn", Sample(), "14 h 07"},
        {"'day' d", Sample(), "day 5"},
        {"d-m", Sample(), "5-3"},
        {"\"unclosed", Sample(), "unclosed"},
        // the clock of a time span: days are not shown
        {"hh:nn:ss:zzz", 0, "00:00:00:000"},
        {"hh:nn:ss:zzz", 1 + EncodeTime(2, 3, 4, 5), "02:03:04:005"},
        {"dddd", 0, "Saturday"},
        // before 1899-12-30 the time counts away from zero
        {"c", -1.25, "12/29/1899 6:00:00 AM"},
    };
    // The failure message names both the picture and the value.
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.picture), c.v, fs), QString::fromLatin1(c.out))
            << "picture " << c.picture << " value " << c.v;
}

TEST(FormatDateTime, SettingsAndNesting)
{
    TFormatSettings fs;
    fs.DateSeparator = QLatin1Char('-');
    fs.TimeSeparator = QLatin1Char('.');
    fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    fs.TimeAMString = QStringLiteral("vorm.");
    fs.TimePMString = QStringLiteral("nachm.");
    // "c" joins ShortDateFormat and LongTimeFormat. The "/" and ":" inside them become
    // DateSeparator and TimeSeparator, so dd/mm/yyyy gives 05-03-2024.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), Sample(), fs), QStringLiteral("05-03-2024 14.07.09"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h ampm"), Sample(), fs), QStringLiteral("2 nachm."));
    EXPECT_EQ(DateToStr(Sample(), fs), QStringLiteral("05-03-2024"));
    EXPECT_EQ(TimeToStr(Sample(), fs), QStringLiteral("14.07.09"));
    // A format that names itself ends instead of recursing.
    fs.ShortDateFormat = QStringLiteral("ddddd");
    // Expanding ddddd leads back to ddddd, which yields nothing, while the bracket literals around
    // it are kept.
    EXPECT_EQ(FormatDateTime(QStringLiteral("[ddddd]"), Sample(), fs), QStringLiteral("[]"));

    const TFormatSettings d;
    EXPECT_EQ(DateToStr(Sample(), d), QStringLiteral("3/5/2024"));
    EXPECT_EQ(TimeToStr(0.5, d), QStringLiteral("12:00:00 PM"));
    // When the fraction is zero, DateTimeToStr writes the date alone.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), d), QStringLiteral("3/5/2024"));
    EXPECT_EQ(DateTimeToStr(Sample(), d), QStringLiteral("3/5/2024 2:07:09 PM"));
    // The overload without settings uses the same values as a default-constructed TFormatSettings
    // here.
    EXPECT_EQ(DateToStr(Sample()), QStringLiteral("3/5/2024")); // the process-wide defaults

    // NaN and infinity raise rather than produce text.
    EXPECT_THROW(FormatDateTime(QStringLiteral("c"), std::nan(""), d), EInvalidOperation);
    EXPECT_THROW(DateToStr(std::numeric_limits<double>::infinity(), d), EInvalidOperation);
}

TEST(StrToDateTime, ParsesWhatTheFormatsWrite)
{
    const TFormatSettings fs;
    const TDateTime march5 = EncodeDate(2024, 3, 5);
    // The expected year is read from today's date, so "3/5" passes in any year.
    const int year = DecodeDate(Date()).Year;
    struct Case {
        const char *text;
        bool ok;
        TDateTime v;
    } dates[] = {
        {"3/5/2024", true, march5},
        {" 3 / 5 / 2024 ", true, march5},
        {"03/05/2024", true, march5},
        {"3/5", true, EncodeDate(year, 3, 5)},
        {"2/29/2024", true, EncodeDate(2024, 2, 29)},
        {"2/30/2024", false, 0},
        {"13/1/2024", false, 0},
        {"3-5-2024", false, 0},
        {"3/5/2024x", false, 0},
        {"3/", false, 0},
        {"", false, 0},
        {"3/5/12345", false, 0},
    };
    for (const auto &c : dates) {
        // The value is preset but only checked on success, so what a failed parse leaves there is
        // not tested.
        TDateTime v = -1;
        EXPECT_EQ(TryStrToDate(QString::fromLatin1(c.text), v, fs), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.v) << c.text;
        }
    }
    // Hour 12 with AM gives 0 and hour 12 with PM gives noon. An hour from 13 up, or 0, is
    // rejected when AM or PM is given. Digits after a '.' are a fraction of the second, so ".5" is
    // 500 ms.
    struct TimeCase {
        const char *text;
        bool ok;
        TDateTime v;
    } times[] = {
        {"14:07", true, EncodeTime(14, 7, 0, 0)},
        {"14:07:09", true, EncodeTime(14, 7, 9, 0)},
        {"2:07:09 PM", true, EncodeTime(14, 7, 9, 0)},
        {"2:07:09 pm", true, EncodeTime(14, 7, 9, 0)},
        {"PM 2:00", true, EncodeTime(14, 0, 0, 0)},
        {"12:00 AM", true, 0},
        {"12:00 PM", true, 0.5},
        {"3 PM", true, EncodeTime(15, 0, 0, 0)},
        {"14", true, EncodeTime(14, 0, 0, 0)},
        {"10:00:00.5", true, EncodeTime(10, 0, 0, 500)}, // a fraction of a second
        {"10:00:00.045", true, EncodeTime(10, 0, 0, 45)},
        {"13:00 PM", false, 0},
        {"0:30 AM", false, 0},
        {"25:00", false, 0},
        {"14:60", false, 0},
        {"14:", false, 0},
        {"abc", false, 0},
    };
    for (const auto &c : times) {
        TDateTime v = -1;
        EXPECT_EQ(TryStrToTime(QString::fromLatin1(c.text), v, fs), c.ok) << c.text;
        if (c.ok) {
            // Time values are sums of day fractions, so they are compared with a tolerance of a
            // few ulps.
            EXPECT_DOUBLE_EQ(v, c.v) << c.text;
        }
    }
    TDateTime v = 0;
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("3/5/2024 2:07:09 PM"), v, fs));
    EXPECT_DOUBLE_EQ(v, march5 + EncodeTime(14, 7, 9, 0));
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("3/5/2024"), v, fs));
    EXPECT_EQ(v, march5);
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("14:30"), v, fs)); // a time alone
    EXPECT_DOUBLE_EQ(v, EncodeTime(14, 30, 0, 0));
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("12/29/1899 6:00 AM"), v, fs));
    // Parsing mirrors the formatting: day -1 plus the 0.25 of 6 AM gives -1.25.
    EXPECT_DOUBLE_EQ(v, -1.25);
    EXPECT_FALSE(TryStrToDateTime(QStringLiteral("3/5/2024 25:00"), v, fs));
    // What DateTimeToStr writes reads back to the second.
    ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(Sample(), fs), v, fs));
    // DateTimeToStr drops the 45 milliseconds, so the expected value stops at 9 seconds.
    EXPECT_NEAR(v, march5 + EncodeTime(14, 7, 9, 0), 1e-9);
}

TEST(StrToDateTime, TwoDigitYearsAndDateOrder)
{
    TFormatSettings fs;
    const int year = DecodeDate(Date()).Year;
    auto yearOf = [&](int y) {
        TDateTime v = 0;
        // The year is written as two zero-padded digits. With 2025 as the current year, year - 1
        // gives "1/1/24".
        EXPECT_TRUE(TryStrToDate(QStringLiteral("1/1/%1").arg(y % 100, 2, 10, QLatin1Char('0')), v, fs));
        return DecodeDate(v).Year;
    };
    // Window 50: from 50 years back to 49 years ahead.
    EXPECT_EQ(yearOf(year - 1), year - 1);
    EXPECT_EQ(yearOf(year + 10), year + 10);
    // With 2025 as the current year, 1965 is written as "65". That lies more than 50 years back,
    // so it is read as 2065, which is year + 40.
    EXPECT_EQ(yearOf(year - 60), year + 40);
    fs.TwoDigitYearCenturyWindow = 0; // the current century
    // With 2025 as the current year, year + 60 gives "85", which is read in the current century as
    // 2085.
    EXPECT_EQ(yearOf(year + 60), year / 100 * 100 + (year + 60) % 100);
    TDateTime v = 0;
    ASSERT_TRUE(TryStrToDate(QStringLiteral("1/1/024"), v, fs)); // three digits are taken as written
    EXPECT_EQ(DecodeDate(v).Year, 24);

    fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    // With ShortDateFormat dd/mm/yyyy the day comes first, so 5/3 is the fifth of March.
    ASSERT_TRUE(TryStrToDate(QStringLiteral("5/3/2024"), v, fs));
    EXPECT_EQ(v, EncodeDate(2024, 3, 5));
    fs.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    // The separator is set to match the new order.
    fs.DateSeparator = QLatin1Char('-');
    ASSERT_TRUE(TryStrToDate(QStringLiteral("2024-03-05"), v, fs));
    EXPECT_EQ(v, EncodeDate(2024, 3, 5));
}

TEST(StrToDateTime, ErrorsNameTheText)
{
    // The functions without settings raise EConvertError with the rejected text quoted in the
    // message.
    try {
        StrToDate(QStringLiteral("2/30/2024"));
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'2/30/2024' is not a valid date"));
    }
    try {
        StrToTime(QStringLiteral("25:00"));
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'25:00' is not a valid time"));
    }
    try {
        StrToDateTime(QStringLiteral("yes"));
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'yes' is not a valid date and time"));
    }
    EXPECT_EQ(StrToDate(QStringLiteral("3/5/2024")), EncodeDate(2024, 3, 5));
    // 6 PM is three quarters of a day, which gives 0.75.
    EXPECT_DOUBLE_EQ(StrToTime(QStringLiteral("6:00 PM")), 0.75);
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("12/30/1899 6:00 PM")), 0.75);
}
