/*
 * Expands printf-like specifiers against a list of typed arguments. Format walks the format text
 * once. It copies plain characters and, at each '%', reads an optional index, a '-' flag, a width,
 * a precision and then one type letter. Arguments come from a cursor that take, star and an
 * explicit index all share. Each type checks the argument's kind, turns it into text through
 * WithLeastDigits or the float and currency formatters, and then pads it to the width.
 */
#include "framework/rtl/FormatStr.h"
#include "framework/rtl/FormatNumber.h"

namespace ixo {

namespace {

// Both helpers quote the whole format text, not just the specifier that failed.
[[noreturn]] void InvalidFormat(const QString &format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

[[noreturn]] void MissingArgument(const QString &format)
{
    throw EConvertError(QStringLiteral("No argument for format '%1'").arg(format));
}

// Zero-pads after any minus sign, so "-5" with least 3 gives "-005". A least of -1 (no precision)
// or one below the length leaves the text unchanged.
QString WithLeastDigits(QString digits, int least)
{
    bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative) digits.remove(0, 1);
    if (digits.size() < least) digits = digits.rightJustified(least, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// A signed value from a type of 32 bits or fewer is cut to its low 32 bits, so int -1 gives
// 4294967295 (hex FFFFFFFF); 64-bit or unsigned values keep all 64 bits.
uint64_t UnsignedBits(const TVarRec &a)
{
    uint64_t u = uint64_t(a.AsInt());
    return a.Wide() || a.IsUnsigned() ? u : uint64_t(uint32_t(u));
}

} // namespace

QString Format(const QString &format, std::initializer_list<TVarRec> args, const TFormatSettings &fs)
{
    const TVarRec *argv = args.begin();
    const int argc = int(args.size());
    // next is the cursor shared by take, star and an explicit index; take raises EConvertError
    // once it passes the last argument.
    int next = 0;
    auto take = [&]() -> const TVarRec & {
        if (next >= argc) MissingArgument(format);
        return argv[next++];
    };
    // "*": the next argument, which must be an integer.
    auto star = [&]() -> int {
        const TVarRec &a = take();
        if (a.VType() != TVarRec::vtInteger) InvalidFormat(format);
        return int(a.AsInt());
    };

    QString out;
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        QChar c = format[i++];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // A lone '%' at the end of the format is malformed.
        if (i >= n) InvalidFormat(format);
        if (format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // Reads '*' (consuming an argument) or a run of digits, and returns false when neither is
        // there. Digits stop accumulating once v reaches 100000000, so a long run cannot overflow
        // int.
        auto number = [&](int &v) -> bool {
            if (i < n && format[i] == QLatin1Char('*')) {
                ++i;
                v = star();
                return true;
            }
            bool any = false;
            v = 0;
            while (i < n && format[i].unicode() >= '0' && format[i].unicode() <= '9') {
                if (v < 100000000) v = v * 10 + (format[i].unicode() - '0');
                ++i;
                any = true;
            }
            return any;
        };
        int value = 0;
        bool have = number(value);
        // A number followed by ':' is an index: it moves the cursor, and the width is read again
        // after an optional '-'. Otherwise that first number is the width. For example, "%1:5d"
        // takes argument 1 padded to 5, and later specifiers continue with argument 2.
        if (have && i < n && format[i] == QLatin1Char(':')) {
            ++i;
            next = value;
            have = false;
        }
        bool left = false;
        if (i < n && format[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = 0;
        if (!have) have = number(value);
        if (have) width = value;
        int prec = -1;
        if (i < n && format[i] == QLatin1Char('.')) {
            ++i;
            // A bare '.' means precision 0; -1 stays as "no precision".
            if (!number(prec)) prec = 0;
        }
        if (i >= n) InvalidFormat(format);
        const char type = char(format[i++].toLower().unicode());
        // A negative index, which '*' can supply, is refused before take indexes the array.
        if (next < 0) InvalidFormat(format);
        const TVarRec &a = take();
        QString s;
        switch (type) {
        case 'd':
            if (a.VType() != TVarRec::vtInteger) InvalidFormat(format);
            // Values from unsigned types print as their 64-bit unsigned value; all others print as
            // signed.
            s = a.IsUnsigned() ? QString::number(uint64_t(a.AsInt())) : QString::number(a.AsInt());
            s = WithLeastDigits(s, prec);
            break;
        case 'u':
            if (a.VType() != TVarRec::vtInteger) InvalidFormat(format);
            s = WithLeastDigits(QString::number(UnsignedBits(a)), prec);
            break;
        case 'x':
            if (a.VType() != TVarRec::vtInteger) InvalidFormat(format);
            s = WithLeastDigits(QString::number(UnsignedBits(a), 16).toUpper(), prec);
            break;
        case 'p':
            if (a.VType() != TVarRec::vtPointer) InvalidFormat(format);
            // Always 16 hex digits: 0x1A shows as 000000000000001A.
            s = QString::number(uint64_t(a.AsInt()), 16).toUpper().rightJustified(16, QLatin1Char('0'));
            break;
        case 's':
            if (a.VType() != TVarRec::vtString) InvalidFormat(format);
            s = prec >= 0 ? a.AsString().left(prec) : a.AsString();
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            if (a.VType() != TVarRec::vtFloat && a.VType() != TVarRec::vtCurrency) InvalidFormat(format);
            TFloatFormat ff = ffGeneral;
            // The precision of 18 is what f, n and m pass. e and g use 15 digits and 3 exponent
            // digits unless a precision is given.
            int precision = 18, digits = 0;
            switch (type) {
            case 'e':
                ff = ffExponent, precision = prec < 0 ? 15 : prec, digits = 3;
                break;
            case 'f':
                ff = ffFixed, digits = prec < 0 ? 2 : prec;
                break;
            case 'g':
                ff = ffGeneral, precision = prec < 0 ? 15 : prec, digits = 3;
                break;
            case 'n':
                ff = ffNumber, digits = prec < 0 ? 2 : prec;
                break;
            default:
                ff = ffCurrency, digits = prec < 0 ? fs.CurrencyDecimals : prec;
                break;
            }
            if (a.VType() == TVarRec::vtCurrency) {
                // Currency keeps its exact digits except where a precision limits them.
                Currency cur = Currency::FromRaw(a.AsInt());
                s = (ff == ffExponent || ff == ffGeneral) ? FloatToStrF(cur.ToDouble(), ff, precision, digits, fs)
                                                          : CurrToStrF(cur, ff, digits, fs);
            } else {
                s = FloatToStrF(a.AsFloat(), ff, precision, digits, fs);
            }
            break;
        }
        default:
            InvalidFormat(format);
        }
        // Width only pads and never cuts: "%3s" with "abcdef" prints all six characters.
        if (s.size() < width)
            s = left ? s.leftJustified(width, QLatin1Char(' ')) : s.rightJustified(width, QLatin1Char(' '));
        out += s;
    }
    return out;
}

// Uses the settings that FormatSettings() returns.
QString Format(const QString &format, std::initializer_list<TVarRec> args)
{
    return Format(format, args, FormatSettings());
}

} // namespace ixo
