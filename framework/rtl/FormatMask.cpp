/*
 * Renders a text through an edit mask for display in two steps: ParseMask turns the mask's picture
 * into a list of places and literals plus two flags, and FormatMaskText lays the text over that
 * list. With the literals not saved, the text's characters fill the places in order. Otherwise the
 * text's own literals split it into runs that are matched to the mask's runs of places.
 */
#include "framework/rtl/FormatMask.h"

#include <vector>

namespace ixo {

namespace {

enum class CaseMode { None, Upper, Lower };

struct MaskElement {
    bool Place = false; // a character place, else a literal
    QChar Literal;
    CaseMode Case = CaseMode::None;
};

struct ParsedMask {
    std::vector<MaskElement> Elements;
    bool SaveLiterals = true;
    bool AlignEnd = false;
};

bool IsPlaceChar(QChar c)
{
    switch (c.unicode()) {
    case '0':
    case '9':
    case '#':
    case 'L':
    case 'l':
    case 'A':
    case 'a':
    case 'C':
    case 'c':
        return true;
    default:
        return false;
    }
}

// Reads only up to the first ';'. The case set by '>', '<' or '<>' applies to every later place
// until it is changed, and a backslash at the very end of the mask is dropped.
ParsedMask ParseMask(const QString &mask, const TFormatSettings &fs)
{
    ParsedMask r;
    CaseMode mode = CaseMode::None;
    qsizetype i = 0, n = mask.size();
    for (; i < n; ++i) {
        QChar c = mask[i];
        if (c == QLatin1Char(';')) break;
        MaskElement e;
        if (c == QLatin1Char('\\')) {
            if (++i >= n) break;
            e.Literal = mask[i];
        } else if (c == QLatin1Char('>')) {
            mode = CaseMode::Upper;
            continue;
        } else if (c == QLatin1Char('<')) {
            if (i + 1 < n && mask[i + 1] == QLatin1Char('>')) {
                mode = CaseMode::None;
                ++i;
            } else {
                mode = CaseMode::Lower;
            }
            continue;
        } else if (c == QLatin1Char('!')) {
            r.AlignEnd = true;
            continue;
        } else if (IsPlaceChar(c)) {
            e.Place = true;
            e.Case = mode;
        } else if (c == QLatin1Char('_')) {
            e.Literal = QLatin1Char(' ');
        } else if (c == QLatin1Char('/')) {
            e.Literal = fs.DateSeparator;
        } else if (c == QLatin1Char(':')) {
            e.Literal = fs.TimeSeparator;
        } else {
            e.Literal = c;
        }
        r.Elements.push_back(e);
    }
    // The field after the picture says whether the text carries the literals.
    if (i < n && i + 1 < n && mask[i + 1] == QLatin1Char('0')) r.SaveLiterals = false;
    return r;
}

QChar Cased(QChar c, CaseMode mode)
{
    if (mode == CaseMode::Upper) return c.toUpper();
    if (mode == CaseMode::Lower) return c.toLower();
    return c;
}

} // namespace

QString FormatMaskText(const QString &editMask, const QString &value, const TFormatSettings &fs)
{
    const ParsedMask m = ParseMask(editMask, fs);
    const auto &els = m.Elements;
    // A mask with no elements, such as an empty one or ";0", leaves the text unchanged.
    if (els.empty()) return value;
    QString out;
    qsizetype pos = 0;
    if (!m.SaveLiterals) {
        // For "!999;0" and "12" there are three places, so skip is 1 and the result is " 12";
        // without '!' it is "12 ".
        qsizetype places = 0;
        for (const auto &e : els)
            places += e.Place ? 1 : 0;
        // Aligned to the end, the first places of a short text stay blank.
        qsizetype skip = m.AlignEnd && value.size() < places ? places - value.size() : 0;
        for (const auto &e : els) {
            if (!e.Place) {
                out += e.Literal;
            } else if (skip > 0) {
                out += QLatin1Char(' ');
                --skip;
            } else {
                out += pos < value.size() ? Cased(value[pos++], e.Case) : QChar(QLatin1Char(' '));
            }
        }
    } else {
        for (size_t i = 0; i < els.size();) {
            if (!els[i].Place) {
                // A literal already present in the text is consumed so it is not written twice;
                // the mask's literal is written either way.
                if (pos < value.size() && value[pos] == els[i].Literal) ++pos;
                out += els[i].Literal;
                ++i;
                continue;
            }
            // When els[end] exists it is always a literal, because the scan stops at the first
            // non-place. For "99-99" and "1-23", the first run takes only "1" and pads it to "1 ",
            // the literal consumes "-", and the second run takes "23", giving "1 -23".
            size_t end = i;
            while (end < els.size() && els[end].Place)
                ++end;
            const qsizetype width = qsizetype(end - i);
            // The run's characters end at its width or at the literal that follows it.
            qsizetype take = 0;
            while (take < width && pos + take < value.size() &&
                   !(end < els.size() && value[pos + take] == els[end].Literal))
                ++take;
            qsizetype blanks = width - take;
            size_t k = i;
            // Aligned to the end, the blanks come first and k moves past them, so the characters
            // take the case of the run's last places.
            if (m.AlignEnd)
                for (; blanks > 0; --blanks, ++k)
                    out += QLatin1Char(' ');
            for (qsizetype t = 0; t < take; ++t, ++k)
                out += Cased(value[pos + t], els[k].Case);
            for (; blanks > 0; --blanks)
                out += QLatin1Char(' ');
            pos += take;
            i = end;
        }
    }
    // Characters beyond what the mask used are appended unchanged.
    if (pos < value.size()) out += value.mid(pos);
    return out;
}

QString FormatMaskText(const QString &editMask, const QString &value)
{
    // Uses the process-wide settings for the date and time separators.
    return FormatMaskText(editMask, value, FormatSettings());
}

} // namespace ixo
