/*
 * Implements a range-checked list of untyped pointers and a list of strings that each carry an
 * untyped pointer, both stored in a std::vector. Every indexed access checks the index and raises
 * EListError through Error. Neither list deletes the pointers it stores. A sorted string list
 * places each AddObject through Find's binary search and uses Find for IndexOf. It refuses Put and
 * Insert, and it re-sorts when the case rule changes. Text and CommaText convert to and from line
 * and comma forms, and the stream and file methods detect a byte-order mark and save through
 * SaveFileReplacing.
 */
#include "framework/rtl/Lists.h"

#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"

#include <QStringDecoder>
#include <algorithm>

namespace ixo {

void TList::Error(int index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void *TList::Get(int index) const
{
    if (index < 0 || index >= Count()) Error(index);
    return FItems[size_t(index)];
}

void TList::Put(int index, void *item)
{
    if (index < 0 || index >= Count()) Error(index);
    FItems[size_t(index)] = item;
}

void TList::Insert(int index, void *item)
{
    // Insert accepts index == Count, which appends.
    if (index < 0 || index > Count()) Error(index);
    FItems.insert(FItems.begin() + index, item);
}

void TList::Delete(int index)
{
    if (index < 0 || index >= Count()) Error(index);
    FItems.erase(FItems.begin() + index);
}

int TList::IndexOf(const void *item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    // Compares pointer values; the first match wins.
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

int TList::Remove(const void *item)
{
    int i = IndexOf(item);
    if (i >= 0) Delete(i);
    return i;
}

void TList::Exchange(int a, int b)
{
    if (a < 0 || a >= Count()) Error(a);
    if (b < 0 || b >= Count()) Error(b);
    std::swap(FItems[size_t(a)], FItems[size_t(b)]);
}

void TList::Move(int from, int to)
{
    // Equal indexes return before any range check.
    if (from == to) return;
    void *p = Get(from);
    // to must be a current index. After the erase there is one item fewer, so inserting at to puts
    // the item exactly at index to.
    if (to < 0 || to >= Count()) Error(to);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, p);
}

void TList::Pack()
{
    // Removes all null entries in one pass and keeps the order of the rest.
    FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end());
}

// ---- TStringList ---------------------------------------------------------------

void TStringList::Error(int index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int TStringList::Compare(const QString &a, const QString &b) const
{
    return FCaseSensitive ? QString::compare(a, b, Qt::CaseSensitive) : QString::compare(a, b, Qt::CaseInsensitive);
}

const QString &TStringList::Get(int index) const
{
    if (index < 0 || index >= Count()) Error(index);
    return FItems[size_t(index)].S;
}

void TStringList::Put(int index, const QString &s)
{
    // A sorted list keeps its order only through AddObject, so direct writes are refused.
    if (FSorted) throw EListError(QStringLiteral("Operation not allowed on sorted list"));
    if (index < 0 || index >= Count()) Error(index);
    FItems[size_t(index)].S = s;
}

void *TStringList::Objects(int index) const
{
    if (index < 0 || index >= Count()) Error(index);
    return FItems[size_t(index)].Obj;
}

void TStringList::SetObject(int index, void *obj)
{
    if (index < 0 || index >= Count()) Error(index);
    FItems[size_t(index)].Obj = obj;
}

int TStringList::AddObject(const QString &s, void *obj)
{
    if (!FSorted) {
        FItems.push_back({s, obj});
        return Count() - 1;
    }
    int idx;
    // Find gives the insertion point when s is absent, or an equal entry's index when it is
    // present. With Accept, the new item goes in before the equal entries.
    if (Find(s, idx)) {
        if (FDuplicates == Duplicates::Ignore) return idx;
        if (FDuplicates == Duplicates::Error) throw EListError(QStringLiteral("String list does not allow duplicates"));
    }
    FItems.insert(FItems.begin() + idx, Item{s, obj});
    return idx;
}

void TStringList::Insert(int index, const QString &s, void *obj)
{
    if (FSorted) throw EListError(QStringLiteral("Operation not allowed on sorted list"));
    if (index < 0 || index > Count()) Error(index);
    FItems.insert(FItems.begin() + index, Item{s, obj});
}

void TStringList::Delete(int index)
{
    if (index < 0 || index >= Count()) Error(index);
    FItems.erase(FItems.begin() + index);
}

void TStringList::Exchange(int a, int b)
{
    if (a < 0 || a >= Count()) Error(a);
    if (b < 0 || b >= Count()) Error(b);
    std::swap(FItems[size_t(a)], FItems[size_t(b)]);
}

int TStringList::IndexOf(const QString &s) const
{
    // Sorted lists search with Find; others scan linearly. Both follow FCaseSensitive through
    // Compare.
    if (FSorted) {
        int idx;
        return Find(s, idx) ? idx : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Compare(FItems[size_t(i)].S, s) == 0) return i;
    return -1;
}

int TStringList::IndexOfObject(const void *obj) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].Obj == obj) return i;
    return -1;
}

bool TStringList::Find(const QString &s, int &index) const
{
    // Binary search that leaves index at the first position whose item is not less than s, which
    // is also the place to insert. Without Accept, the first match ends the loop at that match;
    // with Accept, the search goes on leftward to the first equal item. For ["a","c"] and s "bb":
    // mid 0 is less, so lo becomes 1; mid 1 is greater, so hi becomes 0; index is 1. This works
    // only on a list sorted under Compare.
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = Compare(FItems[size_t(mid)].S, s);
        if (c < 0)
            lo = mid + 1;
        else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (FDuplicates != Duplicates::Accept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::SetCaseSensitive(bool v)
{
    // The order depends on the comparison, so a sorted list is sorted again under the new rule.
    if (v == FCaseSensitive) return;
    FCaseSensitive = v;
    if (FSorted) Sort();
}

void TStringList::SetSorted(bool v)
{
    if (v == FSorted) return;
    // Sorts before setting the flag; turning sorting off keeps the current order.
    if (v) Sort();
    FSorted = v;
}

void TStringList::Sort()
{
    // stable_sort keeps equal strings in their current relative order.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const Item &a, const Item &b) { return Compare(a.S, b.S) < 0; });
}

QString TStringList::Text() const
{
    QString r;
    // Every line, the last one too, ends with '\n', so an empty list gives an empty text.
    for (const auto &it : FItems) {
        r += it.S;
        r += QLatin1Char('\n');
    }
    return r;
}

void TStringList::SetText(const QString &text)
{
    Clear();
    qsizetype i = 0, n = text.size();
    // CR, LF or CR LF each end one line, and a final line break adds no empty item. "a\r\nb\n"
    // gives "a","b", while "a\n\n" gives "a","".
    while (i < n) {
        qsizetype start = i;
        while (i < n && text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            ++i;
        Add(text.mid(start, i - start));
        if (i < n && text[i] == QLatin1Char('\r')) ++i;
        if (i < n && text[i] == QLatin1Char('\n')) ++i;
    }
}

QString TStringList::CommaText() const
{
    // A lone empty item is written as "" so that it reads back as one item rather than none.
    if (Count() == 1 && FItems[0].S.isEmpty()) return QStringLiteral("\"\"");
    QStringList parts;
    for (const auto &it : FItems) {
        const QString &s = it.S;
        bool quote = false;
        // Any character up to and including blank, which covers control characters, as well as a
        // comma or a quote, forces quoting.
        for (QChar c : s)
            if (c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"')) {
                quote = true;
                break;
            }
        if (quote) {
            QString q = s;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parts << s;
        }
    }
    return parts.join(QLatin1Char(','));
}

void TStringList::SetCommaText(const QString &text)
{
    Clear();
    qsizetype i = 0, n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i].unicode() <= ' ')
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        // Inside quotes a doubled quote stands for one quote; an unclosed quote runs to the end of
        // the text.
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // An unquoted item ends at a blank or a comma, so "a b" reads as two items.
            while (i < n && text[i].unicode() > ' ' && text[i] != QLatin1Char(','))
                item += text[i++];
        }
        Add(item);
        skipBlanks();
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            skipBlanks();
            // A trailing comma yields a final empty item: "a," gives "a","".
            if (i >= n) Add(QString());
        }
    }
}

QString TStringList::Names(int index) const
{
    const QString &s = Get(index);
    qsizetype p = s.indexOf(QLatin1Char('='));
    return p < 0 ? QString() : s.left(p);
}

QString TStringList::Values(const QString &name) const
{
    for (const auto &it : FItems) {
        qsizetype p = it.S.indexOf(QLatin1Char('='));
        // Matches the name with CompareText whatever FCaseSensitive is, and returns the text after
        // the first '='. Returns an empty text when no line matches.
        if (p >= 0 && CompareText(it.S.left(p), name) == 0) return it.S.mid(p + 1);
    }
    return {};
}

QStringList TStringList::ToQStringList() const
{
    QStringList r;
    for (const auto &it : FItems)
        r << it.S;
    return r;
}

void TStringList::LoadFromStream(TStream &stream)
{
    // Reads from the current position; a negative remainder reads nothing.
    int64_t n = stream.Size() - stream.Position();
    QByteArray b = stream.ReadBytes(n < 0 ? 0 : n);
    QString text;
    // Only these two marks are recognized; anything else, including text without a mark, is
    // decoded as UTF-8.
    if (b.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        text = dec(b.mid(2));
    } else if (b.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(b.mid(3));
    } else {
        text = QString::fromUtf8(b);
    }
    SetText(text);
}

void TStringList::SaveToStream(TStream &stream, Encoding enc) const
{
    QString t = Text();
    if (enc == Encoding::Unicode) {
        stream.WriteUnicodeText(t);
    } else {
        stream.WriteBytes(t.toUtf8());
    }
}

void TStringList::LoadFromFile(const QString &fileName)
{
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(f);
}

void TStringList::SaveToFile(const QString &fileName, Encoding enc) const
{
    // SaveFileReplacing hands its stream to SaveToStream, so the file gets the same bytes as any
    // stream would.
    SaveFileReplacing(fileName, [&](TStream &f) { SaveToStream(f, enc); });
}

} // namespace ixo
