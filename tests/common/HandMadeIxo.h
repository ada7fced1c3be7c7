#pragma once
// Documents written byte by byte (version 5, 96 pixels per inch), for tests
// and benchmarks that need a document the recorder would never write: many
// faces, large pictures. Header-only, so that a benchmark can use it
// without the test library.
#include "output/IxoTypes.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>

namespace ixo::test {

inline QByteArray Le16(int v)
{
    const int16_t x = int16_t(v);
    return QByteArray(reinterpret_cast<const char *>(&x), 2);
}

inline QByteArray Le32(int32_t v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

// A document of the object-table entries given and one page for each byte
// string, which holds all of the page's records.
inline QByteArray HandMadeRawDocument(const QList<QByteArray> &objects, const QList<QByteArray> &pages)
{
    QByteArray front("IXO", 3);
    front += Le32(IxoFileKey);
    const float version = 5.0f;
    front += QByteArray(reinterpret_cast<const char *>(&version), 4);
    front += Le32(0) + QByteArray(202, '\0');
    front += Le32(int32_t(pages.size())) + Le16(int(objects.size())) + Le16(96) + Le16(96);
    front += Le16(101) + Le32(0); // the document's printer set-up: no entries
    front += Le32(0);             // no application data
    QByteArray data;
    for (const QByteArray &page : pages) {
        front += Le32(int32_t(data.size()));
        data += page;
    }
    for (const QByteArray &o : objects)
        front += o;
    front.replace(11, 4, Le32(int32_t(front.size()))); // where the page data starts
    return front + data;
}

// A document of the object-table entries given and one page for each list
// of records (those between the page's start and its end).
inline QByteArray HandMadeDocument(const QList<QByteArray> &objects, const QList<QByteArray> &pages)
{
    QList<QByteArray> whole;
    for (const QByteArray &records : pages)
        whole << Le16(101) + Le32(0) + Le16(5) + records + Le16(6);
    return HandMadeRawDocument(objects, whole);
}

// A document of empty pages whose printer-setup records (the document's own,
// then one per page) hold the entries given: each a 16-bit id and its value.
inline QByteArray HandMadeSetupDocument(const QByteArray &docSetup, const QList<QByteArray> &pageSetups)
{
    auto record = [](const QByteArray &entries) { return Le16(101) + Le32(int32_t(entries.size())) + entries; };
    QByteArray front("IXO", 3);
    front += Le32(IxoFileKey);
    const float version = 5.0f;
    front += QByteArray(reinterpret_cast<const char *>(&version), 4);
    front += Le32(0) + QByteArray(202, '\0');
    front += Le32(int32_t(pageSetups.size())) + Le16(0) + Le16(96) + Le16(96);
    front += record(docSetup) + Le32(0);
    QByteArray data;
    for (const QByteArray &entries : pageSetups) {
        front += Le32(int32_t(data.size()));
        data += record(entries) + Le16(5) + Le16(6);
    }
    front.replace(11, 4, Le32(int32_t(front.size())));
    return front + data;
}

// An object-table font: 10 points, the given face.
inline QByteArray FontEntry(const QString &face)
{
    QByteArray f = Le16(1) + Le32(0) + Le16(10) + QByteArray(3, '\0') + Le16(0) + Le16(400);
    f += QByteArray("\x01\x00\x00\x00\x22", 5);
    QByteArray name(reinterpret_cast<const char *>(face.utf16()), face.size() * 2);
    name.resize(64, '\0');
    return f + name;
}

// Record 4: a one-character text at (x, y) in the object-table font `font`.
inline QByteArray TextRecord(int font, int x, int y, QChar c)
{
    const char16_t ch = c.unicode();
    return Le16(4) + Le16(font) + Le16(21) + Le16(x) + Le16(y) + Le32(2) +
           QByteArray(reinterpret_cast<const char *>(&ch), 2);
}

// Record 33: a picture stretched into a rectangle.
inline QByteArray StretchDraw(int left, int top, int right, int bottom, const QByteArray &picture)
{
    return Le16(33) + Le16(left) + Le16(top) + Le16(right) + Le16(bottom) + Le16(3) + Le32(int32_t(picture.size())) +
           picture;
}

inline QByteArray Picture(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

} // namespace ixo::test
