// The text dump of a document: one line per part and per record. Engine
// tests compare documents by it, so its lines hold no page-data offsets
// beyond the page table and show strings as text whatever their stored form.
#include "framework/rtl/Streams.h"
#include "output/IxoFile.h"
#include "output/IxoSetup.h"
#include "output/IxoStr.h"

#include <cstring>

namespace ixo {

namespace {

QString Quote(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\', out += c;
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

QString Num(double v)
{
    return QString::number(v, 'g', 15);
}

// Byte count and FNV-1a hash of a range: enough to tell two payloads apart.
QString Blob(TStream &s, int64_t pos, int64_t len)
{
    // Offset basis and prime of 32-bit FNV-1a. Each byte is hashed after its read, and the stream
    // is left at pos+len. A zero length reads nothing and prints the basis as eight hex digits.
    uint32_t h = 2166136261u;
    char buf[8192];
    s.Seek(pos, TSeekOrigin::soBeginning);
    for (int64_t left = len; left > 0;) {
        // The range is read in 8192-byte chunks, so a payload of 20000 bytes takes reads of 8192,
        // 8192 and 3616.
        const int64_t n = std::min<int64_t>(left, sizeof buf);
        s.ReadBuffer(buf, n);
        for (int64_t i = 0; i < n; ++i)
            h = (h ^ uint8_t(buf[i])) * 16777619u;
        left -= n;
    }
    return QStringLiteral("<%1 bytes fnv=%2>").arg(len).arg(h, 8, 16, QLatin1Char('0'));
}

// The entries of a printer-setup record (after its length field).
QString SetupEntries(TStream &s, int64_t pos, int64_t len)
{
    // Entries are read as id/value pairs until len bytes are used. take refuses any read that
    // would pass len, and that ends the loop, so a truncated last entry is left out of the line.
    QStringList parts;
    s.Seek(pos, TSeekOrigin::soBeginning);
    int64_t used = 0;
    auto take = [&](void *p, int64_t n) {
        if (len - used < n) return false;
        s.ReadBuffer(p, n);
        used += n;
        return true;
    };
    while (used < len) {
        int16_t id;
        if (!take(&id, 2)) break;
        QString value;
        // Ids 2 and 3 carry four bytes, 12 one byte, 13 a counted string, and the other ids from 0
        // to 13 two bytes.
        if (id == 2 || id == 3) {
            int32_t v;
            if (!take(&v, 4)) break;
            value = QString::number(v);
        } else if (id == 12) {
            uint8_t v;
            if (!take(&v, 1)) break;
            value = QString::number(v);
        } else if (id == 13) {
            int16_t n;
            // A negative count, or one longer than the bytes left, ends the listing.
            if (!take(&n, 2) || n < 0 || len - used < n) break;
            QByteArray b(n, Qt::Uninitialized);
            take(b.data(), n);
            // The bytes are taken as UTF-16 units in host order, n/2 of them: n=7 gives three
            // characters and drops the last byte.
            value = Quote(QString(reinterpret_cast<const QChar *>(b.constData()), n / 2));
        } else if (id >= 0 && id <= 13) {
            int16_t v;
            if (!take(&v, 2)) break;
            value = QString::number(v);
        } else {
            // An id outside 0..13 has no known value size, so nothing after it can be found. It is
            // shown as "id=?" and the listing stops.
            parts << QStringLiteral("%1=?").arg(id);
            break;
        }
        parts << QStringLiteral("%1=%2").arg(id).arg(value);
    }
    return parts.join(u' ');
}

QString PrinterInfoText(const TIxoFilePrinterInfo &pi)
{
    // The two-argument arg call fills %3 and %4 at once with the Num text of Length and Width.
    return QStringLiteral("orientation=%1 papersize=%2 length=%3 width=%4 scale=%5 copies=%6 source=%7 "
                          "printquality=%8 color=%9 duplex=%10 yresolution=%11 ttoption=%12 collated=%13")
        .arg(pi.Orientation)
        .arg(pi.PaperSize)
        .arg(Num(pi.Length), Num(pi.Width))
        .arg(pi.Scale)
        .arg(pi.Copies)
        .arg(pi.Source)
        .arg(pi.PrintQuality)
        .arg(pi.Color)
        .arg(pi.Duplex)
        .arg(pi.YResolution)
        .arg(pi.TTOption)
        .arg(pi.CollatedCopies);
}

// Integer kinds print V[0], and a rect prints V[0..3]. The other kinds read the stream at the
// field's data and leave its position moved, which is why the caller seeks to the record's end
// afterwards.
QString FieldText(TStream &s, const TIxoFieldValue &f, float version)
{
    switch (f.Kind) {
    case TIxoFieldKind::SmallInt:
    case TIxoFieldKind::Word:
    case TIxoFieldKind::LongInt:
    case TIxoFieldKind::Boolean:
        return QString::number(f.V[0]);
    case TIxoFieldKind::Rect:
        return QStringLiteral("(%1,%2,%3,%4)").arg(f.V[0]).arg(f.V[1]).arg(f.V[2]).arg(f.V[3]);
    case TIxoFieldKind::String:
    case TIxoFieldKind::CountedText:
        // String fields are decoded by IxoReadStringField with the document version. Both stored
        // forms then appear as the same quoted text.
        return Quote(IxoReadStringField(s, f, version));
    case TIxoFieldKind::Stream:
        return Blob(s, f.DataPos, f.DataLen);
    case TIxoFieldKind::Points: {
        QStringList pts;
        s.Seek(f.DataPos, TSeekOrigin::soBeginning);
        // V[0] holds the point count. Each point is two int32 values, and a count of zero prints
        // "[]".
        for (int32_t i = 0; i < f.V[0]; ++i) {
            int32_t xy[2];
            s.ReadBuffer(xy, sizeof xy);
            pts << QStringLiteral("(%1,%2)").arg(xy[0]).arg(xy[1]);
        }
        return u'[' + pts.join(u' ') + u']';
    }
    case TIxoFieldKind::PrinterInfo: {
        TIxoFilePrinterInfo pi;
        s.Seek(f.DataPos, TSeekOrigin::soBeginning);
        // The printer info is copied raw, sizeof the struct, from the field's data position.
        s.ReadBuffer(&pi, sizeof pi);
        return u'{' + PrinterInfoText(pi) + u'}';
    }
    case TIxoFieldKind::PrinterSetup:
        // V[0] is shown as len, and the entries are read over DataLen bytes from DataPos.
        return QStringLiteral("{len=%1 %2}").arg(f.V[0]).arg(SetupEntries(s, f.DataPos, f.DataLen));
    }
    return {};
}

} // namespace

// Lines come in a fixed order: header, info, setup, user data, the page table, objects numbered
// from 0, and then the records of each page numbered from 1.
void IxoDumpIxoFile(TIxoIxoFile &Doc, const std::function<void(const QString &Line)> &Emit)
{
    const TIxoFileHeader &h = Doc.IxoFileHeader;
    Emit(QStringLiteral("header name=%1 key=%2 version=%3 headerlen=%4 description=%5")
             .arg(Quote(QString::fromLatin1(h.Name, 3)))
             .arg(h.Key)
             .arg(Num(h.Version))
             .arg(h.HeaderLen)
             .arg(Quote(IxoHeaderDescription(h))));
    Emit(QStringLiteral("info pages=%1 objects=%2 ppix=%3 ppiy=%4")
             .arg(Doc.PageCount())
             .arg(Doc.ObjectCount())
             .arg(Doc.PixelsPerInchX())
             .arg(Doc.PixelsPerInchY()));
    {
        TMemoryStream rec;
        // The setup is serialised into memory so it is listed the same way as a setup field inside
        // a record.
        Doc.IxoPrinterSetup()->WriteToStream(rec);
        // The entries start six bytes into the written record, so len counts only them.
        const int64_t len = rec.Size() - 6;
        Emit(QStringLiteral("setup %1").arg(SetupEntries(rec, 6, len)));
    }
    Emit(QStringLiteral("userdata %1").arg(Blob(*Doc.UserStream(), 0, Doc.UserStream()->Size())));
    // Blob left the user stream at its end, so it is put back at the start for whoever reads it
    // next.
    Doc.UserStream()->SetPosition(0);
    for (int32_t i = 0; i < Doc.PageCount(); ++i)
        Emit(QStringLiteral("page %1 pos=%2").arg(i + 1).arg(Doc.PagePos(i)));
    for (int32_t i = 0; i < Doc.ObjectCount(); ++i) {
        const TIxoIxoFileObject &o = *Doc.Objects(i);
        switch (o.ObjectType) {
        case aotFont: {
            const TIxoLogFont &f = o.LogFont;
            Emit(QStringLiteral("object %1 font color=%2 size=%3 italic=%4 underline=%5 strikeout=%6 escapement=%7 "
                                "weight=%8 charset=%9 outprecision=%10 clipprecision=%11 quality=%12 "
                                "pitchandfamily=%13 name=%14")
                     .arg(i)
                     .arg(f.Color)
                     .arg(f.Size)
                     .arg(f.Italic)
                     .arg(f.Underline)
                     .arg(f.StrikeOut)
                     .arg(f.Escapement)
                     .arg(f.Weight)
                     .arg(f.CharSet)
                     .arg(f.OutPrecision)
                     .arg(f.ClipPrecision)
                     .arg(f.Quality)
                     .arg(f.PitchAndFamily)
                     .arg(Quote(f.FaceName())));
            break;
        }
        case aotPen:
            Emit(QStringLiteral("object %1 pen color=%2 style=%3 width=%4 mode=%5")
                     .arg(i)
                     .arg(o.LogPen.Color)
                     .arg(o.LogPen.Style)
                     .arg(o.LogPen.Width)
                     .arg(o.LogPen.Mode));
            break;
        case aotBrush:
            Emit(
                QStringLiteral("object %1 brush color=%2 style=%3").arg(i).arg(o.LogBrush.Color).arg(o.LogBrush.Style));
            break;
        case aotNone:
            Emit(QStringLiteral("object %1 none").arg(i));
            break;
        }
    }

    TIxoStream *data = Doc.Stream();
    // A document without page data ends the dump after the object lines.
    if (!data) return;
    TStreamPositionKeeper keep(data);
    const int64_t end = data->Size();
    const float ver = Doc.Version();
    TIxoRecord r;
    for (int32_t i = 0; i < Doc.PageCount(); ++i) {
        // Each page is read from its own table position. A damaged or custom record therefore
        // stops only that page, and the next page is still listed.
        data->Seek(Doc.PagePos(i), TSeekOrigin::soBeginning);
        for (;;) {
            const TIxoReadResult res = IxoReadRecord(*data, end, ver, r);
            // The prefix uses r.Code from this read, before the result is checked.
            const QString prefix = QStringLiteral("p%1 %2 ").arg(i + 1).arg(r.Code);
            if (res == TIxoReadResult::Damaged) {
                Emit(QStringLiteral("p%1 damaged").arg(i + 1));
                break;
            }
            if (res == TIxoReadResult::Custom) {
                // The fields of a custom record are unknown, so its end cannot be found and the
                // page stops here.
                Emit(prefix + QStringLiteral("Custom (fields unknown; rest of page not shown)"));
                break;
            }
            QString line = prefix + QString::fromLatin1(r.Layout->Name);
            for (int k = 0; k < r.FieldCount; ++k)
                line += QStringLiteral(" %1=%2").arg(QString::fromLatin1(r.Layout->Fields[size_t(k)].Name),
                                                     FieldText(*data, r.Fields[k], ver));
            Emit(line);
            // FieldText moved the stream into field data, so the next record is read from this
            // record's end.
            data->Seek(r.End, TSeekOrigin::soBeginning);
            // The page-end record is printed and then closes the page's listing.
            if (r.Code == ircPageEnd) break;
        }
    }
}

// Collects the emitted lines in order, for tests that compare whole dumps.
QStringList IxoDumpIxoFile(TIxoIxoFile &Doc)
{
    QStringList out;
    IxoDumpIxoFile(Doc, [&out](const QString &line) { out << line; });
    return out;
}

} // namespace ixo
