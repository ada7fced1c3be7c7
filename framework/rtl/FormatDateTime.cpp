/*
 * Formats a TDateTime through a picture and reads date and time text back, both driven by a
 * TFormatSettings. DateTimeWriter decodes the value once into date and time parts, then walks the
 * picture, groups runs of one character into elements and appends their text to Out; elements that
 * stand for a settings format recurse into Append one level deeper. Scanner reads its string left
 * to right from Pos, skipping blanks before each part, and Date and Time leave Pos after what they
 * took, so the Try functions check AtEnd to reject trailing text. The Str forms use the global
 * FormatSettings() and turn a failed Try into EConvertError.
 */
#include "framework/rtl/FormatDateTime.h"

#include <cmath>

namespace ixo {

namespace {

// Answers the upper-case form of an ASCII letter and 0 for anything else; callers treat 0 as "not
// a picture letter", so 'é' or '/' is never an element.
char UpperAscii(QChar c)
{
    ushort u = c.unicode();
    if (u >= 'a' && u <= 'z') return char(u - 32);
    if (u >= 'A' && u <= 'Z') return char(u);
    return 0;
}

// Case-insensitive match of an ASCII word at position i.
bool MatchAt(const QString &s, qsizetype i, const char *word)
{
    for (; *word; ++word, ++i) {
        if (i >= s.size()) return false;
        char u = UpperAscii(s[i]);
        // Letters compare in upper case against the upper-case word, other characters must match
        // exactly: "am/Pm" matches "AM/PM".
        if (u ? u != *word : s[i] != QLatin1Char(*word)) return false;
    }
    return true;
}

class DateTimeWriter {
public:
    DateTimeWriter(TDateTime value, const TFormatSettings &fs) : FValue(value), FSettings(fs)
    {
        // Not a point in time: fail as the arithmetic on it would, instead of printing a made-up date.
        if (!std::isfinite(value)) throw EInvalidOperation(QStringLiteral("Invalid floating point operation"));
        FDate = DecodeDate(value);
        FTime = DecodeTime(value);
        Out.reserve(32);
    }

    void Append(const QString &picture, int level)
    {
        // Formats that name other formats nest at most two deep, so a settings
        // picture that names itself cannot recurse for ever.
        if (level >= 3) return;
        const qsizetype n = picture.size();
        // Updated by every letter, also ones no case uses, so "hh:mm" reads minutes (the ':' is no
        // letter) but in "hh x mm" the 'x' stands between and mm is the month.
        char lastToken = ' ';
        qsizetype i = 0;
        while (i < n) {
            const QChar c = picture[i];
            char token = UpperAscii(c);
            if (token) {
                if (token == 'M' && lastToken == 'H') token = 'N';
                lastToken = token;
            }
            // The run compares exact characters, case included, so "Mm" is two one-letter month
            // elements, not one "mm".
            int count = 1;
            while (i + count < n && picture[i + count] == c)
                ++count;
            switch (token) {
            case 'Y':
                // One or two y give the year mod 100 in two digits; three or more give at least
                // four digits, so year 2024 with "yyy" prints "2024" and year 5 with "yyyy" prints
                // "0005".
                if (count <= 2)
                    Number(FDate.Year % 100, 2);
                else
                    Number(FDate.Year, 4);
                break;
            case 'M':
                // Four or more m give the long name; the name tables are indexed by month minus
                // one and nothing is written for a month below 1.
                if (count <= 2)
                    Number(FDate.Month, count);
                else if (FDate.Month >= 1)
                    Out += (count == 3 ? FSettings.ShortMonthNames : FSettings.LongMonthNames)[FDate.Month - 1];
                break;
            case 'D':
                if (count <= 2)
                    Number(FDate.Day, count);
                else if (count == 3)
                    Out += FSettings.ShortDayNames[DayOfWeek(FValue) - 1];
                else if (count == 4)
                    Out += FSettings.LongDayNames[DayOfWeek(FValue) - 1];
                else if (count == 5)
                    Append(FSettings.ShortDateFormat, level + 1);
                else
                    Append(FSettings.LongDateFormat, level + 1);
                break;
            case 'H': {
                int h = FTime.Hour;
                // TwelveHourClock looks after this run only; hour 0 and 12 both show as 12, hour
                // 13 as 1.
                if (TwelveHourClock(picture, i + count)) {
                    h %= 12;
                    if (h == 0) h = 12;
                }
                Number(h, count == 1 ? 1 : 2);
                break;
            }
            case 'N':
                Number(FTime.Min, count == 1 ? 1 : 2);
                break;
            case 'S':
                Number(FTime.Sec, count == 1 ? 1 : 2);
                break;
            case 'Z':
                // z or zz prints the milliseconds unpadded, three or more z print three digits: 7
                // ms gives "7" or "007".
                Number(FTime.MSec, count <= 2 ? 1 : 3);
                break;
            case 'T':
                Append(count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, level + 1);
                break;
            case 'C':
                Append(FSettings.ShortDateFormat, level + 1);
                // Only hours, minutes and seconds are checked, so 00:00:00.500 prints the date
                // alone.
                if (FTime.Hour != 0 || FTime.Min != 0 || FTime.Sec != 0) {
                    Out += QLatin1Char(' ');
                    Append(FSettings.LongTimeFormat, level + 1);
                }
                break;
            case 'A':
                // The am/pm element advances by the length it matched, not by the run, and
                // continue skips the i += count below.
                i += AmPm(picture, i);
                continue;
            default:
                // Non-letters are handled one character at a time even inside a run, so "//"
                // writes the separator twice.
                if (c == QLatin1Char('/')) {
                    Out += FSettings.DateSeparator;
                } else if (c == QLatin1Char(':')) {
                    Out += FSettings.TimeSeparator;
                } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    // Text runs to the next quote of the same kind; an unclosed quote takes the
                    // rest of the picture, and two quotes together write nothing.
                    qsizetype j = i + 1;
                    while (j < n && picture[j] != c)
                        ++j;
                    Out += picture.mid(i + 1, j - i - 1);
                    i = j < n ? j + 1 : n;
                    continue;
                } else {
                    Out += c;
                    i += 1;
                    continue;
                }
                i += 1;
                continue;
            }
            i += count;
        }
    }

    QString Out;

private:
    // At least `digits` digits, zeros in front; no text made on the way.
    void Number(int v, int digits)
    {
        // Sixteen bytes hold the at most ten digits of any int.
        char buf[16];
        int n = 0;
        const bool negative = v < 0;
        // Unsigned negation gives the magnitude even for the lowest int, whose signed negation
        // overflows; Number(-5, 3) writes "0-5".
        unsigned u = negative ? 0u - unsigned(v) : unsigned(v);
        do {
            buf[n++] = char('0' + u % 10);
            u /= 10;
        } while (u);
        // As rightJustified pads the text of the number: before its sign.
        for (int pad = digits - n - (negative ? 1 : 0); pad > 0; --pad)
            Out += QLatin1Char('0');
        if (negative) Out += QLatin1Char('-');
        while (n > 0)
            Out += QLatin1Char(buf[--n]);
    }

    // An am/pm element between here and the next hour element switches the hour to 12-hour form.
    static bool TwelveHourClock(const QString &p, qsizetype i)
    {
        // Either quote character toggles quoting, whether or not it matches the opening one, and
        // letters inside quotes are ignored.
        bool quoted = false;
        for (; i < p.size(); ++i) {
            QChar c = p[i];
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) quoted = !quoted;
            if (quoted) continue;
            char u = UpperAscii(c);
            if (u == 'H') return false;
            // The first 'A' decides: one that starts none of the three forms ends the search with
            // false.
            if (u == 'A') return MatchAt(p, i, "AM/PM") || MatchAt(p, i, "A/P") || MatchAt(p, i, "AMPM");
        }
        return false;
    }

    // Writes the am/pm element at i and answers the characters it used.
    int AmPm(const QString &p, qsizetype i)
    {
        bool pm = FTime.Hour >= 12;
        if (MatchAt(p, i, "AM/PM")) {
            // Copies "am" or "pm" from the picture itself, so the output keeps the letter case
            // written; at 15:00 "Am/Pm" gives "Pm".
            Out += p.mid(pm ? i + 3 : i, 2);
            return 5;
        }
        if (MatchAt(p, i, "A/P")) {
            Out += p[pm ? i + 2 : i];
            return 3;
        }
        if (MatchAt(p, i, "AMPM")) {
            Out += pm ? FSettings.TimePMString : FSettings.TimeAMString;
            return 4;
        }
        // An 'a' that starts no am/pm form is copied as it stands and uses one character.
        Out += p[i];
        return 1;
    }

    TDateTime FValue;
    const TFormatSettings &FSettings;
    DateParts FDate;
    TimeParts FTime;
};

// ---- parsing -------------------------------------------------------------------

class Scanner {
public:
    // S and FS are held by reference, so the string and settings must outlive the Scanner.
    Scanner(const QString &s, const TFormatSettings &fs) : S(s), FS(fs) {}

    void Blanks()
    {
        while (Pos < S.size() && S[Pos] == QLatin1Char(' '))
            ++Pos;
    }
    bool AtEnd() const { return Pos >= S.size(); }

    // Up to four digits; `length` is how many were read.
    bool Number(int &value, int &length)
    {
        Blanks();
        value = 0;
        length = 0;
        // Stops at four digits: "12345" reads 1234 and leaves the 5, which the next separator
        // check then rejects.
        while (Pos < S.size() && length < 4 && S[Pos].unicode() >= '0' && S[Pos].unicode() <= '9') {
            value = value * 10 + (S[Pos].unicode() - '0');
            ++Pos;
            ++length;
        }
        return length > 0;
    }

    bool Char(QChar c)
    {
        Blanks();
        if (Pos < S.size() && S[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }

    bool Word(const QString &w)
    {
        Blanks();
        if (w.isEmpty() || S.mid(Pos, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        Pos += w.size();
        return true;
    }

    bool Date(TDateTime &out)
    {
        enum { MDY, DMY, YMD } order = MDY;
        // The first of Y, M or D in the short date format sets the order: "dd/mm/yyyy" gives DMY;
        // a format with none of them keeps MDY.
        for (QChar c : FS.ShortDateFormat) {
            char u = UpperAscii(c);
            if (u == 'Y')
                order = YMD;
            else if (u == 'M')
                order = MDY;
            else if (u == 'D')
                order = DMY;
            else
                continue;
            break;
        }
        int n1, n2, n3, l1, l2, l3;
        if (!(Number(n1, l1) && Char(FS.DateSeparator) && Number(n2, l2))) return false;
        int y, m, d;
        if (Char(FS.DateSeparator)) {
            if (!Number(n3, l3)) return false;
            int yearLength = l3;
            if (order == MDY)
                y = n3, m = n1, d = n2;
            else if (order == DMY)
                y = n3, m = n2, d = n1;
            else
                y = n1, m = n2, d = n3, yearLength = l1;
            // The year goes into the century of base (current year minus the window), then a
            // century later if that falls before base: in 2024 with window 50, base is 1974, "30"
            // reads 2030 and "80" reads 1980. With window 0 the year is simply put in the current
            // century.
            if (yearLength <= 2) {
                int base = DecodeDate(ixo::Date()).Year - FS.TwoDigitYearCenturyWindow;
                y += base / 100 * 100;
                if (FS.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
            }
        } else {
            y = DecodeDate(ixo::Date()).Year;
            // With two numbers YMD order reads month then day, as MDY does.
            if (order == DMY)
                d = n1, m = n2;
            else
                m = n1, d = n2;
        }
        // One trailing period is accepted, so "1.2.24." reads when the separator is '.'.
        Char(QLatin1Char('.'));
        Blanks();
        return TryEncodeDate(y, m, d, out);
    }

    int Meridiem()
    {
        // Answers the hours to add: 0 for AM, 12 for PM, -1 when neither is there; the settings
        // strings are tried before the plain words, and an empty settings string never matches.
        if (Word(FS.TimeAMString) || Word(QStringLiteral("AM"))) return 0;
        if (Word(FS.TimePMString) || Word(QStringLiteral("PM"))) return 12;
        return -1;
    }

    bool Time(TDateTime &out)
    {
        // Tried before the hour and, when absent, again after the numbers, so "PM 3" and "3 PM"
        // both read as 15:00.
        int base = Meridiem();
        int hour, min = 0, sec = 0, msec = 0, len;
        if (!Number(hour, len)) return false;
        if (Char(FS.TimeSeparator)) {
            if (!Number(min, len)) return false;
            if (Char(FS.TimeSeparator)) {
                if (!Number(sec, len)) return false;
                if (Char(FS.DecimalSeparator)) {
                    // A fraction of a second, not a count of milliseconds: ".5" is 500.
                    if (!Number(msec, len) || len > 3) return false;
                    // Scales the fraction by tens: ".25" reads 25 of length 2 and becomes 250;
                    // four digits such as ".1234" fail above.
                    for (; len < 3; ++len)
                        msec *= 10;
                }
            }
        }
        if (base < 0) base = Meridiem();
        if (base >= 0) {
            // With AM or PM the hour must be 1 to 12; 12 AM becomes 0 and 12 PM stays 12.
            if (hour == 0 || hour > 12) return false;
            if (hour == 12) hour = 0;
            hour += base;
        }
        Blanks();
        return TryEncodeTime(hour, min, sec, msec, out);
    }

    const QString &S;
    const TFormatSettings &FS;
    qsizetype Pos = 0;
};

[[noreturn]] void ConvertError(const char *what, const QString &s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(s, QLatin1String(what)));
}

} // namespace

QString FormatDateTime(const QString &picture, TDateTime value, const TFormatSettings &fs)
{
    DateTimeWriter w(value, fs);
    w.Append(picture.isEmpty() ? QStringLiteral("c") : picture, 0);
    return w.Out;
}

QString FormatDateTime(const QString &picture, TDateTime value)
{
    return FormatDateTime(picture, value, FormatSettings());
}

QString DateToStr(TDateTime value, const TFormatSettings &fs)
{
    return FormatDateTime(QStringLiteral("ddddd"), value, fs);
}
QString TimeToStr(TDateTime value, const TFormatSettings &fs)
{
    return FormatDateTime(QStringLiteral("tt"), value, fs);
}
QString DateTimeToStr(TDateTime value, const TFormatSettings &fs)
{
    return FormatDateTime(QStringLiteral("c"), value, fs);
}
QString DateToStr(TDateTime value)
{
    return DateToStr(value, FormatSettings());
}
QString TimeToStr(TDateTime value)
{
    return TimeToStr(value, FormatSettings());
}
QString DateTimeToStr(TDateTime value)
{
    return DateTimeToStr(value, FormatSettings());
}

bool TryStrToDate(const QString &s, TDateTime &out, const TFormatSettings &fs)
{
    Scanner sc(s, fs);
    // Date has already skipped trailing blanks, so only other text left over fails here.
    return sc.Date(out) && sc.AtEnd();
}

bool TryStrToTime(const QString &s, TDateTime &out, const TFormatSettings &fs)
{
    Scanner sc(s, fs);
    return sc.Time(out) && sc.AtEnd();
}

bool TryStrToDateTime(const QString &s, TDateTime &out, const TFormatSettings &fs)
{
    Scanner sc(s, fs);
    TDateTime date = 0, time = 0;
    // Text that is no date, or a date followed by something other than a time, is read again from
    // the start as a time alone, giving a value on day zero.
    if (!sc.Date(date) || !(sc.AtEnd() || (sc.Time(time) && sc.AtEnd()))) return TryStrToTime(s, out, fs);
    // Before 1899-12-30 the time of day counts away from zero.
    out = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime StrToDate(const QString &s)
{
    TDateTime d;
    // A failed parse raises EConvertError naming the kind of value, with the text quoted.
    if (!TryStrToDate(s, d, FormatSettings())) ConvertError("date", s);
    return d;
}

TDateTime StrToTime(const QString &s)
{
    TDateTime d;
    if (!TryStrToTime(s, d, FormatSettings())) ConvertError("time", s);
    return d;
}

TDateTime StrToDateTime(const QString &s)
{
    TDateTime d;
    if (!TryStrToDateTime(s, d, FormatSettings())) ConvertError("date and time", s);
    return d;
}

} // namespace ixo
