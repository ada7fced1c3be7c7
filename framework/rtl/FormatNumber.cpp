#include "framework/rtl/FormatNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ixo {

namespace {

// A number as sign, significant digits and decimal exponent:
// value = 0.d1d2d3... x 10^Exponent. Zero has no digits and exponent 0.
//
// A double's digits are those of its exact binary value rounded to 18
// digits. Making them is slow, and most doubles a report shows are short
// decimals: such a number starts with the shortest digits that read back as
// the same double (Shortest), which give the same text wherever it is
// rounded at 15 digits or fewer, except at a tie of the shortest digits,
// where only the exact value can tell; RoundAt takes the exact digits then.
struct Decimal {
    bool Negative = false;
    int Exponent = 0;
    std::string Digits; // no trailing zeros
    bool Shortest = false;
    double Value = 0;
};

// A double keeps more precision than anything shown; currency all of its digits.
constexpr int kDoublePrecision = 18;
constexpr int kCurrencyPrecision = 19;
constexpr int kPicturePrecision = 15; // what FormatFloat shows of a double
// The most digits at which the shortest digits round as the exact ones.
constexpr int kShortestPrecision = 15;

void StripZeros(Decimal &d)
{
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    if (d.Digits.empty()) d.Exponent = 0;
}

// The digits and exponent of the text to_chars wrote, "d.ddde[+-]x".
void ReadScientific(Decimal &d, const char *p)
{
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.Digits.push_back(*p);
    d.Exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    StripZeros(d);
}

// The exact binary value rounded correctly to 18 digits, as printf's "%.17e"
// gives them.
Decimal ExactFromDouble(double v)
{
    Decimal d;
    if (v == 0) return d;
    d.Negative = v < 0;
    char buf[64];
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, kDoublePrecision - 1);
    *r.ptr = 0;
    d.Digits.reserve(kDoublePrecision);
    ReadScientific(d, buf);
    return d;
}

Decimal FromDouble(double v)
{
    if (v == 0) return Decimal();
    // Below the normal range the shortest digits say far less than 15 digits' worth.
    if (!std::isnormal(v)) return ExactFromDouble(v);
    char buf[64];
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific);
    *r.ptr = 0;
    Decimal d;
    d.Negative = v < 0;
    ReadScientific(d, buf);
    // A power of ten may lie a hair above its double, whose exact digits then
    // have an exponent one lower: the exact digits from the start.
    if (int(d.Digits.size()) > kShortestPrecision || d.Digits == "1") return ExactFromDouble(v);
    d.Shortest = true;
    d.Value = v;
    return d;
}

Decimal FromCurrency(Currency c)
{
    Decimal d;
    if (c.Value == 0) return d;
    d.Negative = c.Value < 0;
    uint64_t a = c.Value < 0 ? 0 - uint64_t(c.Value) : uint64_t(c.Value);
    d.Digits = std::to_string(a);
    d.Exponent = int(d.Digits.size()) - 4;
    StripZeros(d);
    return d;
}

// Keeps n significant digits, rounding the rest half away from zero.
void RoundAt(Decimal &d, int n)
{
    if (d.Shortest) {
        const int size = int(d.Digits.size());
        const bool tie = n >= 0 && n == size - 1 && d.Digits[size_t(n)] == '5';
        if (n > kShortestPrecision || tie) d = ExactFromDouble(d.Value);
        d.Shortest = false;
    }
    if (d.Digits.empty() || n >= int(d.Digits.size())) return;
    if (n < 0) {
        d.Digits.clear();
        d.Exponent = 0;
        return;
    }
    bool up = d.Digits[size_t(n)] >= '5';
    d.Digits.resize(size_t(n));
    if (up) {
        int i = n - 1;
        while (i >= 0 && d.Digits[size_t(i)] == '9')
            d.Digits[size_t(i--)] = '0';
        if (i < 0) {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        } else {
            ++d.Digits[size_t(i)];
        }
    }
    StripZeros(d);
}

char DigitAt(const Decimal &d, int index)
{
    return index >= 0 && index < int(d.Digits.size()) ? d.Digits[size_t(index)] : '0';
}

void AppendExponent(QString &out, int exponent, bool forceSign, int minDigits)
{
    if (exponent < 0)
        out += QLatin1Char('-');
    else if (forceSign)
        out += QLatin1Char('+');
    QString n = QString::number(exponent < 0 ? -exponent : exponent);
    out += n.rightJustified(minDigits, QLatin1Char('0'));
}

// The integer digits (at least "0") with optional thousand separators.
QString IntegerPart(const Decimal &d, const QChar *thousands)
{
    if (d.Exponent <= 0) return QStringLiteral("0");
    QString s;
    // Room for the decimals that usually follow: built without reallocating.
    s.reserve(d.Exponent + d.Exponent / 3 + 24);
    for (int i = 0; i < d.Exponent; ++i) {
        s += QLatin1Char(DigitAt(d, i));
        int place = d.Exponent - 1 - i;
        if (thousands && place > 0 && place % 3 == 0) s += *thousands;
    }
    return s;
}

// Rounded to `precision` digits already; no trailing zeros.
QString GeneralText(const Decimal &d, int precision, int expDigits, const TFormatSettings &fs)
{
    if (d.Digits.empty()) return QStringLiteral("0");
    QString s;
    s.reserve(32);
    if (d.Negative) s += QLatin1Char('-');
    int n = int(d.Digits.size());
    if (d.Exponent > precision || d.Exponent < -4) {
        s += QLatin1Char(d.Digits[0]);
        if (n > 1) {
            s += fs.DecimalSeparator;
            s += QString::fromLatin1(d.Digits.data() + 1, n - 1);
        }
        s += QLatin1Char('E');
        AppendExponent(s, d.Exponent - 1, false, expDigits);
        return s;
    }
    if (d.Exponent > 0) {
        for (int i = 0; i < d.Exponent; ++i)
            s += QLatin1Char(DigitAt(d, i));
    } else {
        s += QLatin1Char('0');
    }
    if (n > d.Exponent) {
        s += fs.DecimalSeparator;
        for (int i = d.Exponent; i < n; ++i)
            s += QLatin1Char(DigitAt(d, i));
    }
    return s;
}

QString ExponentText(const Decimal &d, int precision, int expDigits, const TFormatSettings &fs)
{
    QString s;
    if (d.Negative && !d.Digits.empty()) s += QLatin1Char('-');
    s += QLatin1Char(DigitAt(d, 0));
    if (precision > 1) {
        s += fs.DecimalSeparator;
        for (int i = 1; i < precision; ++i)
            s += QLatin1Char(DigitAt(d, i));
    }
    s += QLatin1Char('E');
    AppendExponent(s, d.Digits.empty() ? 0 : d.Exponent - 1, true, expDigits);
    return s;
}

// Unsigned fixed-point text with exactly `decimals` decimals.
QString FixedText(const Decimal &d, int decimals, bool thousands, const TFormatSettings &fs)
{
    QString s = IntegerPart(d, thousands ? &fs.ThousandSeparator : nullptr);
    if (decimals > 0) {
        s += fs.DecimalSeparator;
        for (int i = 0; i < decimals; ++i)
            s += QLatin1Char(DigitAt(d, d.Exponent + i));
    }
    return s;
}

QString CurrencyText(const QString &amount, bool negative, const TFormatSettings &fs)
{
    const QString &c = fs.CurrencyString;
    const QString sp = QStringLiteral(" ");
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 1:
            return amount + c;
        case 2:
            return c + sp + amount;
        case 3:
            return amount + sp + c;
        default:
            return c + amount;
        }
    }
    const QString m = QStringLiteral("-");
    switch (fs.NegCurrFormat) {
    case 1:
        return m + c + amount;
    case 2:
        return c + m + amount;
    case 3:
        return c + amount + m;
    case 4:
        return QLatin1Char('(') + amount + c + QLatin1Char(')');
    case 5:
        return m + amount + c;
    case 6:
        return amount + m + c;
    case 7:
        return amount + c + m;
    case 8:
        return m + amount + sp + c;
    case 9:
        return m + c + sp + amount;
    case 10:
        return amount + sp + c + m;
    case 11:
        return c + sp + amount + m;
    case 12:
        return c + sp + m + amount;
    case 13:
        return amount + m + sp + c;
    case 14:
        return QStringLiteral("(") + c + sp + amount + QLatin1Char(')');
    case 15:
        return QLatin1Char('(') + amount + sp + c + QLatin1Char(')');
    default:
        return QLatin1Char('(') + c + amount + QLatin1Char(')');
    }
}

QString DecimalToText(Decimal d, TFloatFormat format, int precision, int digits, const TFormatSettings &fs)
{
    switch (format) {
    case ffExponent:
        RoundAt(d, precision);
        return ExponentText(d, precision, std::clamp(digits, 0, 4), fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        digits = std::clamp(digits, 0, 18);
        RoundAt(d, std::min(precision, d.Exponent + digits));
        if (d.Exponent > precision) return GeneralText(d, precision, 0, fs);
        QString s = FixedText(d, digits, format != ffFixed, fs);
        bool negative = d.Negative && !d.Digits.empty();
        if (format == ffCurrency) return CurrencyText(s, negative, fs);
        return negative ? QLatin1Char('-') + s : s;
    }
    case ffGeneral:
    default:
        RoundAt(d, precision);
        return GeneralText(d, precision, std::clamp(digits, 0, 4), fs);
    }
}

QString SpecialText(double v)
{
    if (std::isnan(v)) return QStringLiteral("NAN");
    return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// ---- pictures ----------------------------------------------------------------

struct Section {
    qsizetype Begin = 0, End = 0;
    bool Empty() const { return Begin == End; }
};

bool IsQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Index just past a quoted literal that starts at i.
qsizetype SkipQuoted(const QString &p, qsizetype i, qsizetype end)
{
    QChar q = p[i++];
    while (i < end && p[i] != q)
        ++i;
    return i < end ? i + 1 : end;
}

bool IsExponentMark(const QString &p, qsizetype i, qsizetype end)
{
    return (p[i] == QLatin1Char('E') || p[i] == QLatin1Char('e')) && i + 1 < end &&
           (p[i + 1] == QLatin1Char('+') || p[i + 1] == QLatin1Char('-'));
}

std::vector<Section> SplitSections(const QString &p)
{
    std::vector<Section> r;
    qsizetype begin = 0, i = 0, n = p.size();
    while (i < n && r.size() < 2) {
        if (IsQuote(p[i])) {
            i = SkipQuoted(p, i, n);
        } else if (p[i] == QLatin1Char(';')) {
            r.push_back({begin, i});
            begin = ++i;
        } else {
            ++i;
        }
    }
    // The last section runs to the next ";"; anything after it is ignored.
    i = begin;
    while (i < n && p[i] != QLatin1Char(';'))
        i = IsQuote(p[i]) ? SkipQuoted(p, i, n) : i + 1;
    r.push_back({begin, i});
    return r;
}

struct SectionScan {
    int IntPlaces = 0, DecPlaces = 0;
    int FirstIntZero = -1, LastDecZero = -1;
    bool Thousands = false, Scientific = false;
};

SectionScan ScanSection(const QString &p, Section s)
{
    SectionScan r;
    bool point = false;
    for (qsizetype i = s.Begin; i < s.End;) {
        QChar c = p[i];
        if (IsQuote(c)) {
            i = SkipQuoted(p, i, s.End);
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!point) {
                if (c == QLatin1Char('0') && r.FirstIntZero < 0) r.FirstIntZero = r.IntPlaces;
                ++r.IntPlaces;
            } else {
                if (c == QLatin1Char('0')) r.LastDecZero = r.DecPlaces;
                ++r.DecPlaces;
            }
        } else if (c == QLatin1Char('.')) {
            point = true;
        } else if (c == QLatin1Char(',')) {
            r.Thousands = true;
        } else if (IsExponentMark(p, i, s.End)) {
            r.Scientific = true;
            i += 2;
            while (i < s.End && p[i] == QLatin1Char('0'))
                ++i;
            continue;
        }
        ++i;
    }
    return r;
}

// Lays one section out; `d` is the unrounded number. Returns false when a
// nonzero number rounded to zero, so that the caller may pick the zero section.
bool ApplySection(const QString &p, Section s, Decimal d, int precision, bool minusSign, const TFormatSettings &fs,
                  QString &out)
{
    const SectionScan sc = ScanSection(p, s);
    const bool wasZero = d.Digits.empty();
    const int minInt = sc.FirstIntZero < 0 ? 0 : sc.IntPlaces - sc.FirstIntZero;
    const int minDec = sc.LastDecZero + 1;
    std::string intDigits, decDigits;
    int shownExponent = 0;
    if (sc.Scientific) {
        int places = std::max(sc.IntPlaces + sc.DecPlaces, 1);
        RoundAt(d, std::min(places, precision));
        if (!d.Digits.empty()) {
            shownExponent = d.Exponent - sc.IntPlaces;
            for (int i = 0; i < sc.IntPlaces; ++i)
                intDigits += DigitAt(d, i);
        } else if (sc.IntPlaces > 0) {
            intDigits.push_back('0'); // a mantissa always shows a digit
        }
        for (int i = 0; i < sc.DecPlaces; ++i)
            decDigits += DigitAt(d, sc.IntPlaces + i);
    } else {
        RoundAt(d, std::min(precision, d.Exponent + sc.DecPlaces));
        for (int i = 0; i < d.Exponent; ++i)
            intDigits += DigitAt(d, i);
        for (int i = 0; i < sc.DecPlaces; ++i)
            decDigits += DigitAt(d, d.Exponent + i);
    }
    if (d.Digits.empty() && !wasZero) return false;
    if (int(intDigits.size()) < minInt) intDigits.insert(0, size_t(minInt - int(intDigits.size())), '0');
    while (int(decDigits.size()) > minDec && decDigits.back() == '0')
        decDigits.pop_back();

    const int intLen = int(intDigits.size());
    const bool thousands = sc.Thousands && !sc.Scientific;
    auto emitInt = [&](int k) {
        out += QLatin1Char(intDigits[size_t(k)]);
        int place = intLen - 1 - k;
        if (thousands && place > 0 && place % 3 == 0) out += fs.ThousandSeparator;
    };

    if (minusSign && d.Negative && !d.Digits.empty()) out += QLatin1Char('-');
    int intSeen = 0, decSeen = 0;
    bool point = false;
    for (qsizetype i = s.Begin; i < s.End;) {
        QChar c = p[i];
        if (IsQuote(c)) {
            qsizetype j = SkipQuoted(p, i, s.End);
            qsizetype close = (j <= s.End && j > i + 1 && p[j - 1] == c) ? j - 1 : j;
            out += p.mid(i + 1, close - i - 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!point) {
                // The first integer place also takes the digits that have no place of their own.
                if (intSeen == 0)
                    for (int k = 0; k < intLen - sc.IntPlaces; ++k)
                        emitInt(k);
                int k = intLen - sc.IntPlaces + intSeen;
                if (k >= 0) emitInt(k);
                ++intSeen;
            } else {
                if (decSeen < int(decDigits.size())) out += QLatin1Char(decDigits[size_t(decSeen)]);
                ++decSeen;
            }
        } else if (c == QLatin1Char('.')) {
            if (!point) {
                point = true;
                if (sc.IntPlaces == 0)
                    for (int k = 0; k < intLen; ++k)
                        emitInt(k);
                if (!decDigits.empty()) out += fs.DecimalSeparator;
            }
        } else if (c == QLatin1Char(',')) {
            // a switch, not a character of the output
        } else if (IsExponentMark(p, i, s.End)) {
            out += c;
            bool plus = p[i + 1] == QLatin1Char('+');
            i += 2;
            int zeros = 0;
            while (i < s.End && p[i] == QLatin1Char('0'))
                ++zeros, ++i;
            AppendExponent(out, shownExponent, plus, std::min(zeros, 4));
            continue;
        } else {
            out += c;
        }
        ++i;
    }
    return true;
}

QString FormatPicture(const QString &picture, const Decimal &value, int precision, const TFormatSettings &fs,
                      const QString &generalText)
{
    const std::vector<Section> sections = SplitSections(picture);
    const bool zero = value.Digits.empty();
    size_t index = 0;
    if (zero) {
        if (sections.size() >= 3 && !sections[2].Empty()) index = 2;
    } else if (value.Negative) {
        if (sections.size() >= 2 && !sections[1].Empty()) index = 1;
    }
    if (sections[index].Empty()) return generalText;
    // Beyond 18 integer digits a picture is no help; the general layout keeps the number readable.
    if (value.Exponent > 18 && !ScanSection(picture, sections[index]).Scientific) return generalText;
    QString out;
    if (ApplySection(picture, sections[index], value, precision, index == 0, fs, out)) return out;
    // Rounded to zero: the zero section, if any, else this section without a sign.
    out.clear();
    if (sections.size() >= 3 && !sections[2].Empty()) {
        ApplySection(picture, sections[2], Decimal(), precision, false, fs, out);
    } else {
        ApplySection(picture, sections[index], Decimal(), precision, false, fs, out);
    }
    return out;
}

} // namespace

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings &fs)
{
    if (!std::isfinite(value)) return SpecialText(value);
    return DecimalToText(FromDouble(value), format, std::clamp(precision, 1, kDoublePrecision), digits, fs);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

QString FormatFloat(const QString &picture, double value, const TFormatSettings &fs)
{
    if (!std::isfinite(value)) return SpecialText(value);
    return FormatPicture(picture, FromDouble(value), kPicturePrecision, fs, FloatToStrF(value, ffGeneral, 15, 0, fs));
}

QString FormatFloat(const QString &picture, double value)
{
    return FormatFloat(picture, value, FormatSettings());
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings &fs)
{
    return DecimalToText(FromCurrency(value), format, kCurrencyPrecision, digits, fs);
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits)
{
    return CurrToStrF(value, format, digits, FormatSettings());
}

QString CurrToStr(Currency value, const TFormatSettings &fs)
{
    return CurrToStrF(value, ffGeneral, 0, fs);
}

QString CurrToStr(Currency value)
{
    return CurrToStr(value, FormatSettings());
}

QString FormatCurr(const QString &picture, Currency value, const TFormatSettings &fs)
{
    return FormatPicture(picture, FromCurrency(value), kCurrencyPrecision, fs, CurrToStr(value, fs));
}

QString FormatCurr(const QString &picture, Currency value)
{
    return FormatCurr(picture, value, FormatSettings());
}

} // namespace ixo
