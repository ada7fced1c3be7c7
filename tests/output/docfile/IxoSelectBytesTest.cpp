// Object selection must not change a document's bytes, however it finds the
// entry: a label-heavy recording is pinned by the hash of its page data and
// object table.
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/Streams.h"
#include "output/IxoFile.h"
#include "output/IxoStr.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <cstring>

using namespace ixo;

namespace {

TIxoLogFont LabelFont(int i, uint16_t escapement)
{
    static const char *const names[] = {"Arial", "Times New Roman", "Courier New", "Arial Narrow"};
    LOGFONTW lf;
    lf.lfWeight = i % 3 == 0 ? 700 : 400;
    lf.lfItalic = uint8_t(i % 5 == 0);
    lf.lfCharSet = 1;
    lf.lfEscapement = escapement;
    TIxoLogFont f = IxoMakeLogFont(QString::fromLatin1(names[i % 4]), i % 7 == 0 ? 0xFF : 0, uint16_t(8 + i % 3), lf);
    // What follows a name's NUL carries no meaning: equal fonts with different
    // leftovers there share one entry.
    if (i % 2) {
        const char16_t junk = char16_t(u'Z' - i % 3);
        std::memcpy(reinterpret_cast<char *>(&f) + offsetof(TIxoLogFont, Name) + 31 * 2, &junk, 2);
    }
    return f;
}

// Each label takes a brush, a font, the alignment and the font again with its
// angle before its text; frames and rules between them take pens.
void RecordLabels(TIxoIxoFile &doc)
{
    doc.SetPixelsPerInchX(96);
    doc.SetPixelsPerInchY(96);
    doc.BeginDoc();
    for (int page = 0; page < 6; ++page) {
        if (page > 0) doc.NewPage();
        for (int i = 0; i < 170; ++i) {
            const int k = (i * 7 + page) % 23;
            TIxoLogBrush b;
            b.Color = k % 4 == 0 ? 0xFFFFFF : 0xC0C0C0 + k % 2;
            b.Style = uint8_t(k % 3 == 0 ? 1 : 0);
            doc.SetBrush(b);
            doc.SetLogFont(LabelFont(k, 0));
            doc.SetTextAlign(uint16_t(k % 3 == 0 ? 24 : 0));
            doc.SetLogFont(LabelFont(k, uint16_t(k % 9 == 0 ? 900 : 0)));
            doc.TextRect(TRect{10, i * 6, 300, i * 6 + 6}, 12, i * 6,
                         QStringLiteral("Label %1 on page %2").arg(i).arg(page));
            if (i % 10 == 0) {
                TIxoLogPen p;
                p.Color = i % 20;
                p.Width = uint16_t(1 + i % 3);
                p.Mode = 4;
                doc.SetPen(p);
                doc.MoveTo(10, i * 6);
                doc.LineTo(300, i * 6);
            }
        }
    }
    doc.EndDoc();
}

QByteArray PageDataAndObjects(TIxoIxoFile &doc)
{
    TMemoryStream out;
    TIxoStream &data = *doc.Stream();
    const int64_t size = data.Size();
    data.SetPosition(0);
    out.CopyFrom(data, size);
    for (int32_t i = 0; i < doc.ObjectCount(); ++i)
        doc.Objects(i)->Write(out);
    return out.Data();
}

} // namespace

TEST(IxoFile, LabelDocumentBytesArePinned)
{
    TIxoIxoFile doc;
    RecordLabels(doc);
    const QByteArray bytes = PageDataAndObjects(doc);
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(),
              "7a0615beec093191e068a0f4f2159700623fe9aca9f31105bd842b0f5725ee91")
        << "size " << bytes.size() << ", objects " << doc.ObjectCount();
}

// A document opened from its file reads its page data there: it saves the
// same bytes as one read from memory, and a damaged file is refused as from
// memory, with nothing kept.
TEST(IxoFile, DocumentOpenedFromItsFileReadsInPlace)
{
    TIxoIxoFile doc;
    RecordLabels(doc);
    TMemoryStream saved;
    doc.SaveToStream(saved);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("labels.ixo"));
    saved.SaveToFile(name);

    TIxoIxoFile fromFile;
    fromFile.LoadFromFile(name);
    EXPECT_EQ(fromFile.PageCount(), 6);
    TMemoryStream again;
    fromFile.SaveToStream(again);
    EXPECT_EQ(again.Data(), saved.Data());

    // Cut inside the last page: refused at open.
    QByteArray cut = saved.Data();
    cut.chop(7);
    const QString damaged = dir.filePath(QStringLiteral("cut.ixo"));
    TMemoryStream(cut).SaveToFile(damaged);
    TIxoIxoFile bad;
    try {
        bad.LoadFromFile(damaged);
        ADD_FAILURE() << "a cut file loaded";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QString::fromLatin1(IxoDamagedFileText) +
                                   QStringLiteral(": page 6, record at byte 73910 of the page data (code 27) does not "
                                                  "fit the page data, which ends at byte 73961"));
    }
    EXPECT_EQ(bad.PageCount(), 0);
    EXPECT_EQ(bad.Stream(), nullptr);
}
