/*
 * Builds, once, a map from number to text out of a compiled-in table of UTF-8 lines, each a
 * number, a tab and the text. LoadStr looks texts up in that map.
 */
#include "framework/rtl/StrTable.h"

#include <QHash>

namespace ixo {

namespace {
const unsigned char kTableBytes[] = {
#include "StrTable.inc"
    0};

// A backslash before n or t gives a newline or a tab; before any other character it gives that
// character. A backslash at the very end is kept.
QString Unescape(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            QChar c = s[++i];
            if (c == QLatin1Char('n'))
                r += QLatin1Char('\n');
            else if (c == QLatin1Char('t'))
                r += QLatin1Char('\t');
            else
                r += c;
        } else {
            r += s[i];
        }
    }
    return r;
}

const QHash<int, QString> &Table()
{
    static const QHash<int, QString> table = [] {
        QHash<int, QString> t;
        // Subtracting one from sizeof leaves out the 0 appended after the included bytes.
        const QString all = QString::fromUtf8(reinterpret_cast<const char *>(kTableBytes), sizeof kTableBytes - 1);
        for (const QString &line : all.split(QLatin1Char('\n'))) {
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            qsizetype tab = line.indexOf(QLatin1Char('\t'));
            // Lines without a tab, or starting with one, are skipped, as are ids that do not
            // parse. A later line with the same id replaces the earlier one.
            if (tab <= 0) continue;
            bool ok = false;
            int id = line.left(tab).toInt(&ok);
            QString text = line.mid(tab + 1);
            if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
            if (ok) t.insert(id, Unescape(text));
        }
        return t;
    }();
    return table;
}
} // namespace

QString LoadStr(int id)
{
    return Table().value(id);
}

} // namespace ixo
