// The hostile corpus: files made to attack the readers' and the player's
// bounds (tests/data/hostile, written by make_hostile.py there), and two
// large cases made here at run time. Each one is refused with a clear error
// or read and played within its bound; one table holds them all.
#include "framework/classes/Component.h"
#include "framework/classes/Filer.h"
#include "framework/gdi/PainterDC.h"
#include "framework/graphics/pictures/Metafile.h"
#include "framework/rtl/Streams.h"
#include "output/IxoFile.h"
#include "output/IxoPlay.h"
#include "tests/common/HandMadeIxo.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>

#include <functional>

using namespace ixo;
using namespace ixo::test;

namespace {

QByteArray ManyFaces()
{
    // Every character in a face of its own, none of them installed.
    QList<QByteArray> objects;
    QByteArray records;
    for (int i = 0; i < 500; ++i) {
        objects << FontEntry(QStringLiteral("No Such Face %1").arg(i));
        records += TextRecord(i, i % 700, i / 700 * 20, u'x');
    }
    return HandMadeDocument(objects, {records});
}

QByteArray BigJpegsDrawnSmall()
{
    // Ten photographs of 5600 x 5600 pixels (about the largest a picture may
    // be), each drawn an inch wide: whole, they would be 314 M pixels, far more
    // than a page may decode; decoded at the size drawn, a few thousand.
    QImage img(5600, 5600, QImage::Format_RGB32);
    img.fill(QColor(200, 120, 40));
    const QByteArray jpeg = Picture(img, "JPG");
    QByteArray records;
    for (int i = 0; i < 10; ++i)
        records += StretchDraw(i * 10, i * 10, i * 10 + 96, i * 10 + 96, jpeg);
    return HandMadeDocument({}, {records});
}

QByteArray BigPngsBeyondTheAllowance()
{
    // PNG cannot be decoded smaller: three of 5000 x 5000 pixels are more
    // than a page may decode.
    QImage img(5000, 5000, QImage::Format_RGB32);
    img.fill(QColor(40, 120, 200));
    const QByteArray png = Picture(img, "PNG");
    QByteArray records;
    for (int i = 0; i < 3; ++i)
        records += StretchDraw(0, 0, 96, 96, png);
    return HandMadeDocument({}, {records});
}

QByteArray Fixture(const char *name)
{
    QFile f(DataDir() + QStringLiteral("/hostile/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("missing fixture ") + name);
    return f.readAll();
}

enum class TKind { Form, Document, Metafile };

struct HostileCase {
    const char *Name;
    std::function<QByteArray()> Bytes;
    TKind Kind;
    const char *Error; // what the refusal says (a part of it); nullptr: read and played without error
    // Checks the bound on the document once every page has played.
    std::function<void(TIxoIxoFile &)> Bound = {};
};

// Reads a form on a small stack; plays every page of a document on a 600-dpi
// page and on a screen page. Returns the error message, empty when none.
QString ReadAndPlay(const HostileCase &c, TIxoIxoFile &doc)
{
    const QByteArray bytes = c.Bytes();
    QString message;
    try {
        if (c.Kind == TKind::Form) {
            RunOnStack(256 * 1024, [&] {
                TComponent root(nullptr);
                try {
                    TextToComponent(QString::fromUtf8(bytes), &root);
                } catch (const Exception &e) {
                    message = e.Message();
                }
            });
            return message;
        }
        if (c.Kind == TKind::Metafile) {
            // Drawn far larger than any page, as a document's picture may ask.
            TMetafile mf;
            TMemoryStream in(bytes);
            mf.LoadFromStream(in);
            TImageDC image(256, 192);
            mf.Draw(&image, Rect(-1000000000, -1000000000, 1000000000, 1000000000));
            return message;
        }
        TMemoryStream in(bytes);
        doc.LoadFromStream(in);
        for (int32_t page = 1; page <= doc.PageCount(); ++page) {
            TImageDC printer(1000, 1000, TDeviceCaps::Printer(600, 4961, 7016));
            doc.PlayPage(&printer, page);
            TImageDC screen(800, 1100);
            doc.PlayPage(&screen, page);
        }
    } catch (const Exception &e) {
        message = e.Message();
    }
    return message;
}

void NoObjectsLeft(TIxoIxoFile &doc)
{
    // What playback made for a page went with the page.
    for (int32_t i = 0; i < doc.ObjectCount(); ++i)
        ASSERT_TRUE(!doc.Objects(i)->Font && !doc.Objects(i)->SelectFont) << "entry " << i;
}

} // namespace

TEST(HostileCorpus, EachFileIsRefusedClearlyOrPlayedWithinItsBound)
{
    const QString tooDeep = QStringLiteral("nested more than %1 levels deep").arg(MaxFormNesting);
    const std::string tooDeepText = tooDeep.toStdString();
    const std::string pixels =
        QStringLiteral("need more than %1 million pixels").arg(IxoMaxPagePicturePixels / 1000000).toStdString();
    auto file = [](const char *name) { return [name] { return Fixture(name); }; };
    const HostileCase cases[] = {
        {"deep_objects.txt", file("deep_objects.txt"), TKind::Form, tooDeepText.c_str()},
        {"deep_lists.txt", file("deep_lists.txt"), TKind::Form, tooDeepText.c_str()},
        // The smallest integer is read without overflow (Tag holds it).
        {"smallest_integer.txt", file("smallest_integer.txt"), TKind::Form, nullptr},
        // 65535 points, rotated, in text and in justified text: drawn at the
        // device context's largest font height.
        {"huge_rotated_font.ixo", file("huge_rotated_font.ixo"), TKind::Document, nullptr},
        {"extreme_coordinates.ixo", file("extreme_coordinates.ixo"), TKind::Document, nullptr},
        // A metafile with a 16384-pixel font and bitmap sources past 32 bits.
        {"metafile_font_and_bitmap.ixo", file("metafile_font_and_bitmap.ixo"), TKind::Document, nullptr},
        {"negative_paper.ixo", file("negative_paper.ixo"), TKind::Document,
         "ERROR: damaged IXO file: the printer set-up at byte 227 of the file gives the paper size -8.26772 x "
         "11.6929 inches, which is smaller than 0.1 mm"},
        {"zero_paper_page.ixo", file("zero_paper_page.ixo"), TKind::Document,
         "ERROR: damaged IXO file: page 1, record at byte 0 of the page data (code 100) gives the paper size 0 x "
         "11.69 inches, which is smaller than 0.1 mm"},
        // Copies are the print loop's to clamp; reading and playing are unaffected.
        {"many_copies.ixo", file("many_copies.ixo"), TKind::Document, nullptr},
        // Rotated text at the largest height in a character the face lacks:
        // filled as an outline, not cached as a huge rotated image.
        {"fallback_glyph_rotated.emf", file("fallback_glyph_rotated.emf"), TKind::Metafile, nullptr},
        {"many faces", ManyFaces, TKind::Document, nullptr, NoObjectsLeft},
        {"big JPEG pictures drawn small", BigJpegsDrawnSmall, TKind::Document, nullptr},
        {"big PNG pictures", BigPngsBeyondTheAllowance, TKind::Document, pixels.c_str()},
    };
    for (const HostileCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TIxoIxoFile doc;
        const QString message = ReadAndPlay(c, doc);
        if (!c.Error) {
            EXPECT_EQ(message, QString());
            if (c.Bound && message.isEmpty()) c.Bound(doc);
        } else {
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.Error))) << "message: " << message.toStdString();
        }
    }
}
