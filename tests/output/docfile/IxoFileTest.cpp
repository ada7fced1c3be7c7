// The recorded document and its file format: exact bytes, object table,
// paging, saving and the checked loader.
#include "output/IxoFile.h"
#include "framework/gdi/DeviceContext.h"
#include "framework/gdi/PainterDC.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/Graphics.h"
#include "framework/rtl/Streams.h"
#include "output/IxoSetup.h"
#include "output/IxoStr.h"
#include "tests/common/HandMadeIxo.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

using namespace ixo;
using ixo::test::Hex;
using ixo::test::ToHex;

// GoogleTest uses this overload when it prints a QString in a failed expectation, so the message
// shows the text in quotes as UTF-8 rather than as raw bytes.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Builds a font entry through IxoMakeLogFont from a face name, colour and size. Weight 400 and
// charset 1 come from the LOGFONTW passed in, and they show as 90 01 and 01 in the font entry that
// OnePageDocumentBytes expects.
TIxoLogFont Font(const QString &name, int32_t color = 0, uint16_t size = 10)
{
    LOGFONTW lf;
    lf.lfWeight = 400;
    lf.lfCharSet = 1;
    return IxoMakeLogFont(name, color, size, lf);
}

// Sets colour, width and mode; mode 4 is the last byte, 04, of the pen entry expected in
// OnePageDocumentBytes, after colour (4 bytes), style (1) and width (2).
TIxoLogPen Pen(int32_t color, uint16_t width = 1)
{
    TIxoLogPen p;
    p.Color = color;
    p.Width = width;
    p.Mode = 4;
    return p;
}

// Only the colour is set; the saved entry is the tag, then 4 bytes of colour and 1 byte of style,
// five bytes in all as RecordSizes requires.
TIxoLogBrush Brush(int32_t color)
{
    TIxoLogBrush b;
    b.Color = color;
    return b;
}

// Saves into memory and returns the bytes, so tests can compare whole files without touching the
// disk.
QByteArray Saved(TIxoIxoFile &doc)
{
    TMemoryStream out;
    doc.SaveToStream(out);
    return out.Data();
}

// Wraps the bytes in a memory stream and loads them, so a test can feed any cut or patched file to
// the loader.
void Load(TIxoIxoFile &doc, const QByteArray &bytes)
{
    TMemoryStream in(bytes);
    doc.LoadFromStream(in);
}

// Returns the message of a refused load and checks that the refusal left no pages, no objects and
// no stream. A load that succeeds returns an empty string, so any comparison with an expected
// message then fails.
QString LoadError(const QByteArray &bytes)
{
    TIxoIxoFile doc;
    try {
        Load(doc, bytes);
    } catch (const Exception &e) {
        EXPECT_EQ(doc.PageCount(), 0);
        EXPECT_EQ(doc.ObjectCount(), 0);
        EXPECT_EQ(doc.Stream(), nullptr);
        return e.Message();
    }
    return {};
}

// Reads a file from the test data's ixo folder. A failed open is reported, and readAll on an
// unopened file gives no bytes, so the test goes on and fails at the load.
QByteArray Fixture(const QString &name)
{
    QFile f(ixo::test::DataDir() + QStringLiteral("/ixo/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Whether a refusal names the place of the damage: a part of the file or a
// page of the page data, by a byte.
bool NamesAPlace(const QString &message)
{
    // Static, so it is compiled once. Anchored only at the start, so text after "of the file" or
    // "of the page data" is allowed; the second form matches the refusal for a page whose page end
    // is missing.
    static const QRegularExpression place(
        QStringLiteral("^ERROR: damaged IXO file: (.* at byte \\d+ of the (file|page data)"
                       "|page \\d+ runs to the end of the page data at byte \\d+ without its page end)"));
    return place.match(message).hasMatch();
}

// A two-page document: font and brush on page 1, text on page 2.
QByteArray TwoPages()
{
    TIxoIxoFile doc;
    // These resolutions are stored in the file info as 60 00 60 00, as the expected bytes of
    // OnePageDocumentBytes show.
    doc.SetPixelsPerInchX(96);
    doc.SetPixelsPerInchY(96);
    doc.BeginDoc();
    doc.SetLogFont(Font(QStringLiteral("Arial")));
    doc.SetBrush(Brush(0xFFFFFF));
    doc.Rectangle(1, 2, 3, 4);
    // The font and brush selected on page 1 carry over: the dump of page 2 begins with Select
    // index=0 and Select index=1 before its own records.
    doc.NewPage();
    doc.Textout(5, 6, QStringLiteral("Page two"));
    doc.PolyDrawType(ptPolyLine, std::array<TPoint, 2>{TPoint{1, 2}, TPoint{3, 4}}.data(), 2);
    doc.EndDoc();
    return Saved(doc);
}

} // namespace

// The record structs must have exactly their sizes in the file. The offsets used below depend on
// them: the 217-byte header puts the file info at 217, and its 10 bytes put the printer set-up at
// 227.
TEST(IxoTypes, RecordSizes)
{
    EXPECT_EQ(sizeof(TIxoFileHeader), 217u);
    EXPECT_EQ(sizeof(TIxoAnsiFileHeader), 116u);
    EXPECT_EQ(sizeof(TIxoFileInfo), 10u);
    EXPECT_EQ(sizeof(TIxoFilePrinterInfo), 37u);
    EXPECT_EQ(sizeof(TIxoLogFont), 82u);
    EXPECT_EQ(sizeof(TIxoAnsiLogFont), 50u);
    EXPECT_EQ(sizeof(TIxoLogPen), 8u);
    EXPECT_EQ(sizeof(TIxoLogBrush), 5u);
}

// Windows-1252 maps 0x80, 0xFC and 0x9F to the euro sign, u-umlaut and Y-diaeresis. The undefined
// 0x81 comes out as U+0081.
TEST(IxoTypes, Windows1252AndInstalledDecoder)
{
    EXPECT_EQ(IxoAnsiToUnicode("\x80\xFC\x9F\x81"), QString::fromUtf8("\u20AC\u00FC\u0178\u0081"));
    // An installed decoder takes over all ANSI decoding; it is set back to nullptr at the end so
    // later tests in the same process do not decode with this upper-casing function.
    IxoAnsiDecoder = [](QByteArrayView b) { return QString::fromLatin1(b.data(), b.size()).toUpper(); };
    EXPECT_EQ(IxoAnsiToUnicode("ab"), QStringLiteral("AB"));
    IxoAnsiDecoder = nullptr;
}

// Pins every byte of a one-page file, first from memory and then as written by recording straight
// into a file.
TEST(IxoFile, OnePageDocumentBytes)
{
    TIxoIxoFile doc;
    doc.SetPixelsPerInchX(96);
    doc.SetPixelsPerInchY(96);
    doc.BeginDoc();
    doc.SetDescription(QStringLiteral("Test"));
    doc.SetLogFont(Font(QStringLiteral("Arial")));
    doc.SetPen(Pen(255));
    doc.SetBrush(Brush(0xFFFFFF));
    doc.Textout(10, 20, QStringLiteral("Hi"));
    doc.EndDoc();
    EXPECT_FALSE(doc.Running());
    EXPECT_EQ(doc.PercentDone(), 100.0f);

    // The printer set-up record: code 101, a 4-byte length of 16, then four 4-byte entries (0,1),
    // (1,1), (6,1), (9,1). The dump shows it as setup={len=16 0=1 1=1 6=1 9=1}. It appears once in
    // the header and again at the start of each page.
    const QByteArray setup = Hex("65 00 10 00 00 00  00 00 01 00  01 00 01 00  06 00 01 00  09 00 01 00");
    // The first seven bytes are what the loader checks before anything else. The float 5.0 follows
    // at offset 7, then the header length 0x166 at offset 11, then the description as UTF-16 from
    // offset 15.
    QByteArray expected = Hex("49 58 4F  CF 8A 01 00  00 00 A0 40  66 01 00 00  54 00 65 00 73 00 74 00");
    // The description field is 202 bytes; after the 8 bytes of "Test" it is padded with zeros, so
    // the header ends at 15 + 202 = 217.
    expected += QByteArray(202 - 8, '\0');
    // File info: page count 1 (4 bytes), object count 3 (2 bytes at 221), then 96 pixels per inch
    // in x and y.
    expected += Hex("01 00 00 00  03 00  60 00  60 00");
    expected += setup;
    // The application data is a 4-byte length followed by that many bytes; here it is empty.
    expected += Hex("00 00 00 00"); // application data
    // The page table holds one 4-byte offset for each page, counted from the start of the page
    // data.
    expected += Hex("00 00 00 00"); // page 1 at 0
    // Font entry: tag 1, colour (4 bytes), size 10 (2), italic, underline and strikeout (1 each),
    // escapement (2), weight 400, charset 1, four more single bytes, then the 64-byte UTF-16 face
    // name. That is 2 + 82 = 84 bytes.
    expected += Hex("01 00  00 00 00 00  0A 00  00 00 00  00 00  90 01  01 00 00 00 00"
                    "41 00 72 00 69 00 61 00 6C 00");
    expected += QByteArray(64 - 10, '\0');
    expected += Hex("02 00  FF 00 00 00  00  01 00  04");
    expected += Hex("03 00  FF FF FF 00  00");
    // 217 + 10 + 22 + 4 + 4 + 84 + 10 + 7 = 358 = 0x166, the header length at offset 11, so the
    // page data starts right after the object table.
    ASSERT_EQ(expected.size(), 0x166); // HeaderLen
    expected += setup;
    // Page start (code 5), then a Select record (code 4) for indices 0, 1 and 2, so the page is
    // drawn with every object that was current.
    expected += Hex("05 00  04 00 00 00  04 00 01 00  04 00 02 00");
    // Textout is code 21 with x=10 and y=20. The count 4 is in bytes, not characters: "Hi" is two
    // UTF-16 units.
    expected += Hex("15 00 0A 00 14 00  04 00 00 00  48 00 69 00");
    expected += Hex("06 00");
    EXPECT_EQ(ToHex(Saved(doc)), ToHex(expected));

    ixo::test::TempDir dir;
    // With CreateFile set, the recording goes to FileName and EndDoc finishes the file. The bytes
    // must equal the memory save, and only one file may be left in the folder, with no temporary
    // beside it.
    doc.SetCreateFile(true);
    doc.SetFileName(dir.File(QStringLiteral("one.ixo")));
    doc.BeginDoc();
    doc.SetDescription(QStringLiteral("Test"));
    doc.SetLogFont(Font(QStringLiteral("Arial")));
    doc.SetPen(Pen(255));
    doc.SetBrush(Brush(0xFFFFFF));
    doc.Textout(10, 20, QStringLiteral("Hi"));
    doc.EndDoc();
    QFile f(doc.FileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(ToHex(f.readAll()), ToHex(expected));
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
}

TEST(IxoFile, TwoPagesCarrySelectionsAndRoundTrip)
{
    const QByteArray bytes = TwoPages();
    TIxoIxoFile doc;
    Load(doc, bytes);
    EXPECT_EQ(doc.PercentDone(), 100.0f);
    EXPECT_FALSE(doc.Running());
    ASSERT_EQ(doc.PageCount(), 2);
    // Page 1: setup (22) + start (2) + two selections (8) + rectangle (10) + end (2).
    EXPECT_EQ(doc.PagePos(0), 0);
    // Page 1 is 22 + 2 + 8 + 10 + 2 = 44 bytes, so page 2 starts at byte 44 of the page data.
    EXPECT_EQ(doc.PagePos(1), 44);
    // Each dump line starts with its page as "pN" and then the record code, so filtering on "^p2 "
    // keeps page 2 in order.
    const QStringList dump = IxoDumpIxoFile(doc);
    const QStringList page2 = dump.filter(QRegularExpression(QStringLiteral("^p2 ")));
    EXPECT_EQ(page2, (QStringList{
                         QStringLiteral("p2 101 PrinterSetup setup={len=16 0=1 1=1 6=1 9=1}"),
                         QStringLiteral("p2 5 PageStart"),
                         QStringLiteral("p2 4 Select index=0"),
                         QStringLiteral("p2 4 Select index=1"),
                         QStringLiteral("p2 21 Textout x=5 y=6 text=\"Page two\""),
                         QStringLiteral("p2 43 PolyDrawType type=1 points=[(1,2) (3,4)]"),
                         QStringLiteral("p2 6 PageEnd"),
                     }));
    // Saving a loaded document gives the same bytes again.
    EXPECT_EQ(ToHex(Saved(doc)), ToHex(bytes));
}

// An equal font, pen or brush reuses its entry, but a Select record is written for every call. The
// fonts take 0, 0, 1 (colour differs) and 2 (case differs). The pens take 3, 4 and 3, the brushes
// 5 and 5: six entries and the nine selects checked below.
TEST(IxoFile, ObjectTableKeepsEachObjectOnce)
{
    TIxoIxoFile doc;
    doc.BeginDoc();
    doc.SetLogFont(Font(QStringLiteral("Arial")));
    doc.SetLogFont(Font(QStringLiteral("Arial")));
    doc.SetLogFont(Font(QStringLiteral("Arial"), 0xFF)); // differs in colour only
    doc.SetLogFont(Font(QStringLiteral("arial")));       // names compare case-sensitively
    doc.SetPen(Pen(1));
    doc.SetPen(Pen(1, 2));
    doc.SetPen(Pen(1));
    doc.SetBrush(Brush(7));
    doc.SetBrush(Brush(7));
    EXPECT_EQ(doc.CurrFont(), 2);
    EXPECT_EQ(doc.CurrPen(), 3);
    EXPECT_EQ(doc.CurrBrush(), 5);
    doc.EndDoc();
    TIxoIxoFile back;
    Load(back, Saved(doc));
    EXPECT_EQ(back.ObjectCount(), 6);
    QStringList selects = IxoDumpIxoFile(back).filter(QStringLiteral(" Select "));
    for (QString &s : selects)
        s = s.section(u'=', 1);
    EXPECT_EQ(selects.join(u','), QStringLiteral("0,0,1,2,3,4,3,5,5"));
}

// 32768 pens of colours 0 to 32767 fill the table with indices 0 to 32767. Colour -1 is new, so it
// needs a 32769th entry and is refused, while Pen(5) finds index 5.
TEST(IxoFile, ObjectTableLimit)
{
    TIxoIxoFile doc;
    doc.BeginDoc();
    ASSERT_EQ(TIxoIxoFile::IxoMaxObjects, 32768);
    for (int32_t i = 0; i < TIxoIxoFile::IxoMaxObjects; ++i)
        doc.SetPen(Pen(i));
    EXPECT_EQ(doc.CurrPen(), 32767); // the last index a record 4 can carry
    const int64_t size = doc.Stream()->Size();
    EXPECT_THROW(doc.SetPen(Pen(-1)), EListError);
    EXPECT_EQ(doc.Stream()->Size(), size); // nothing written for the refused entry
    doc.SetPen(Pen(5));                    // existing entries still select
    EXPECT_EQ(doc.CurrPen(), 5);
    doc.EndDoc();
    TIxoIxoFile back;
    Load(back, Saved(doc));
    EXPECT_EQ(back.ObjectCount(), 32768);
    // The highest index plays like any other.
    TNullDC dc;
    EXPECT_NO_THROW(back.PlayPage(&dc, 1));
    EXPECT_EQ(back.LastPen(), 5);
}

// 150 characters are stored as 100 in the header and stay 100 after a reload.
TEST(IxoFile, DescriptionIsCutTo100Characters)
{
    TIxoIxoFile doc;
    doc.BeginDoc();
    doc.SetDescription(QString(150, u'd'));
    doc.EndDoc();
    EXPECT_EQ(IxoHeaderDescription(doc.IxoFileHeader), QString(100, u'd'));
    TIxoIxoFile back;
    Load(back, Saved(doc));
    EXPECT_EQ(IxoHeaderDescription(back.IxoFileHeader), QString(100, u'd'));
    // The header keeps the loaded description, but Description(), what the document would write,
    // stays empty.
    EXPECT_EQ(back.Description(), QString()); // a loaded document's own description starts empty
}

TEST(IxoFile, RefusalsLeaveTheDocumentEmpty)
{
    QByteArray bytes = TwoPages();
    QByteArray key = bytes;
    // Damages the fourth of the seven signature bytes.
    key[3] = 0;
    EXPECT_EQ(LoadError(key), QStringLiteral("ERROR: not an IXO file"));
    // Two bytes cannot hold the signature, so a too-short file gets the same refusal as a wrong
    // one.
    EXPECT_EQ(LoadError(QByteArray("IX")), QStringLiteral("ERROR: not an IXO file"));
    // The version float at offset 7 is checked for range, so 5.5, NaN and infinity are all
    // refused, with a message that lacks the "ERROR:" prefix.
    for (float v : {5.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        QByteArray ver = bytes;
        std::memcpy(ver.data() + 7, &v, 4);
        EXPECT_EQ(LoadError(ver), QStringLiteral("This IXO File Version is not supported")) << v;
    }
    // A document that held pages is empty after a refused load.
    TIxoIxoFile doc;
    Load(doc, bytes);
    EXPECT_THROW(Load(doc, key), Exception);
    EXPECT_EQ(doc.PageCount(), 0);
    EXPECT_EQ(doc.ObjectCount(), 0);
}

TEST(IxoFile, EveryTruncationIsRefusedWithItsPlace)
{
    const QByteArray bytes = TwoPages();
    // Every prefix of the file: below 7 bytes the signature is incomplete; from 7 bytes on, the
    // refusal must name the part or page where the data ran out.
    for (int n = 0; n < bytes.size(); ++n) {
        const QString err = LoadError(bytes.left(n));
        if (n < 7)
            EXPECT_EQ(err, QStringLiteral("ERROR: not an IXO file")) << n;
        else
            EXPECT_TRUE(NamesAPlace(err)) << n << ": " << err.toStdString();
    }
    // The part the file ends in, by its first byte.
    EXPECT_EQ(LoadError(bytes.left(300)),
              QStringLiteral("ERROR: damaged IXO file: object 0 at byte 261 of the file needs 84 bytes, but the file "
                             "ends at byte 300"));
    // 460 - 352 = 108 bytes of page data remain. The PolyDrawType record at 102 needs its type,
    // its count and 16 bytes of points, so it does not fit.
    EXPECT_EQ(LoadError(bytes.left(460)),
              QStringLiteral("ERROR: damaged IXO file: page 2, record at byte 102 of the page data (code 43) does "
                             "not fit the page data, which ends at byte 108"));
}

TEST(IxoFile, CorruptedCountsAndOffsetsAreRefused)
{
    // The whole file is 478 bytes. That gives the 251 bytes after the file info (478 - 227) and
    // the 126 bytes of page data (478 - 352) that the messages quote.
    const QByteArray good = TwoPages();
    // Offsets in the two-page file: info 217, setup 227, user data 249,
    // page table 253, object table 261, page data 352 (page 2 at 396: its
    // text's count at 434, its point count at 458).
    struct Case {
        // Each case overwrites Bytes at offset At of the good file and expects Message after the
        // common prefix. For example, "setup length huge" puts 00 00 00 7F at 229, just after code
        // 101, which reads little-endian as 0x7F000000 = 2130706432.
        const char *What;
        int At;
        QByteArray Bytes;
        const char *Message; // after "ERROR: damaged IXO file: "
    } cases[] = {
        {"pages huge", 217, Hex("FF FF FF 7F"),
         "the file info at byte 217 of the file counts 2147483647 pages and 2 objects, more than the 251 bytes after "
         "it hold"},
        {"pages negative", 217, Hex("FF FF FF FF"), "the file info at byte 217 of the file counts -1 pages"},
        {"objects huge", 221, Hex("FF FF"),
         "the file info at byte 217 of the file counts 2 pages and 65535 objects, more than the 251 bytes after it "
         "hold"},
        {"setup length huge", 229, Hex("00 00 00 7F"),
         "the printer set-up at byte 227 of the file counts 2130706432 bytes, but the file ends at byte 478"},
        {"user data huge", 249, Hex("00 00 00 10"),
         "the application data at byte 249 of the file counts 268435456 bytes, but the file ends at byte 478"},
        {"page offset past data", 257, Hex("00 10 00 00"),
         "the page table puts page 2 at byte 4096 of the page data, which holds 126 bytes"},
        {"page offset negative", 257, Hex("FC FF FF FF"),
         "the page table puts page 2 at byte -4 of the page data, which holds 126 bytes"},
        {"pages out of order", 253, Hex("2C 00 00 00 00 00 00 00"),
         "the page table puts page 2 at byte 0 of the page data, before the end of page 1 at byte 126"},
        {"page 2 inside page 1", 257, Hex("2B 00 00 00"),
         "the page table puts page 2 at byte 43 of the page data, before the end of page 1 at byte 44"},
        {"string length huge", 434, Hex("FF FF FF 7F"),
         "page 2, record at byte 76 of the page data (code 21) does not fit the page data, which ends at byte 126"},
        {"string length negative", 434, Hex("FE FF FF FF"),
         "page 2, record at byte 76 of the page data (code 21) does not fit the page data, which ends at byte 126"},
        {"point count negative", 458, Hex("FF FF"),
         "page 2, record at byte 102 of the page data (code 43) does not fit the page data, which ends at byte 126"},
        {"point count huge", 458, Hex("FF 7F"),
         "page 2, record at byte 102 of the page data (code 43) does not fit the page data, which ends at byte 126"},
        {"setup record length in page huge", 354, Hex("FF FF FF 7F"),
         "page 1, record at byte 0 of the page data (code 101) does not fit the page data, which ends at byte 126"},
        {"form name past its setup record", 370, Hex("0D 00 10 00"),
         "page 1, record at byte 0 of the page data (code 101) holds a printer set-up entry that runs past the end of "
         "its record"},
        {"object tag unknown", 261, Hex("07 00"),
         "object 0 at byte 261 of the file has the tag 7, which is none of font (1), pen (2) and brush (3), and what "
         "follows it does not read as the document's pages"},
        // The brush is read as page data, which the header puts 7 bytes later.
        {"objects one short", 221, Hex("01 00"),
         "the parts before the page data end at byte 345 of the file, but the header puts the page data at byte 352, "
         "and page 1 at byte 0 of the page data begins with the record code 3 instead of its printer settings (code "
         "101 or 100)"},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh copy, so one change never shows through into the next.
        QByteArray bad = good;
        bad.replace(c.At, c.Bytes.size(), c.Bytes);
        // A case whose bytes equal those already there would test nothing, so it must fail here.
        ASSERT_NE(bad, good) << c.What;
        EXPECT_EQ(LoadError(bad), QStringLiteral("ERROR: damaged IXO file: ") + QLatin1String(c.Message)) << c.What;
    }
}

// Every change of one bit in the object table of a three-page document (and
// in its count in the file info), and every cut of the document: each either
// loads whole, with an entry of a kind for every index, pages that the dump
// reads to their ends and that play, or is refused as damage with its place;
// never a bare refusal, an error of the stream or an entry of no kind.
TEST(IxoFile, EveryDamageOfTheObjectTableIsNamedWithItsPlace)
{
    // A three-page document with one font, one pen and one brush, stored with the test data.
    const QByteArray good = Fixture(QStringLiteral("three_pages.ixo"));
    int32_t dataStart = 0;
    // The header length at offset 11 is where the page data begins.
    std::memcpy(&dataStart, good.constData() + 11, 4);
    // The object table lies right before the page data. Its entries take 84 + 10 + 7 = 101 bytes,
    // so it starts 101 bytes before dataStart.
    const int32_t tableStart = dataStart - 84 - 10 - 7; // a font, a pen and a brush
    // The font tag must be there, or the offsets above are wrong and every flip below tests the
    // wrong bytes.
    ASSERT_EQ(good.mid(tableStart, 2), Hex("01 00"));
    // The 2-byte object count sits after the 4-byte page count in the file info at 217.
    const int32_t countAt = 221;

    // A load must either be refused with a place, or give entries of a kind, three page ends in
    // the dump and pages that all play on an image context.
    const auto check = [](const QByteArray &bytes, const std::string &what) {
        TIxoIxoFile doc;
        try {
            Load(doc, bytes);
        } catch (const Exception &e) {
            EXPECT_TRUE(NamesAPlace(e.Message())) << what << ": " << e.Message().toStdString();
            return;
        }
        for (int32_t i = 0; i < doc.ObjectCount(); ++i)
            EXPECT_NE(doc.Objects(i)->ObjectType, aotNone) << what << ": object " << i;
        EXPECT_EQ(IxoDumpIxoFile(doc).filter(QRegularExpression(QStringLiteral("^p\\d+ 6 PageEnd$"))).size(), 3)
            << what;
        for (int32_t page = 1; page <= doc.PageCount(); ++page) {
            TImageDC dc(120, 160, 10);
            try {
                doc.PlayPage(&dc, page);
            } catch (const Exception &e) {
                ADD_FAILURE() << what << ": page " << page << ": " << e.Message().toStdString();
            }
        }
    };
    check(good, "the document itself");
    // Flips each of the 16 bits of the object count.
    for (int32_t at : {countAt, countAt + 1})
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray bad = good;
            bad[at] = char(bad[at] ^ (1 << bit));
            check(bad, "count byte " + std::to_string(at) + " bit " + std::to_string(bit));
        }
    // Flips each bit of each byte of the three entries, 101 × 8 cases.
    for (int32_t at = tableStart; at < dataStart; ++at)
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray bad = good;
            bad[at] = char(bad[at] ^ (1 << bit));
            check(bad, "byte " + std::to_string(at) + " bit " + std::to_string(bit));
        }
    // Starts at 7 because shorter prefixes get the plain signature refusal, which names no place.
    for (int n = 7; n < good.size(); ++n) {
        const QString err = LoadError(good.left(n));
        EXPECT_TRUE(NamesAPlace(err)) << n << ": " << err.toStdString();
    }
}

// An entry of no known kind is a bare tag that keeps its index (this library
// saves one it read so); with the pages after it in place it loads, and saves
// and loads again unchanged. Damage of its pages is their own.
TEST(IxoFile, AnEntryOfNoKindIsABareTagThatKeepsItsIndex)
{
    QByteArray bytes = Fixture(QStringLiteral("three_pages.ixo"));
    int32_t dataStart = 0;
    std::memcpy(&dataStart, bytes.constData() + 11, 4);
    // A 2-byte entry of tag 9 is added at the end of the table, right before the page data.
    bytes.insert(dataStart, Hex("09 00"));
    // The count goes from 3 to 4 to take in the new entry.
    bytes.replace(221, 2, Hex("04 00"));
    const int32_t headerLen = dataStart + 2;
    // The header length grows by the 2 inserted bytes, so the page offsets still point at the same
    // pages.
    bytes.replace(11, 4, QByteArray(reinterpret_cast<const char *>(&headerLen), 4));
    TIxoIxoFile doc;
    Load(doc, bytes);
    ASSERT_EQ(doc.ObjectCount(), 4);
    // The brush keeps index 2 and the bare tag takes index 3, so selects written for the other
    // entries still resolve.
    EXPECT_EQ(doc.Objects(2)->ObjectType, aotBrush);
    EXPECT_EQ(doc.Objects(3)->ObjectType, aotNone);
    TIxoIxoFile again;
    Load(again, Saved(doc));
    // The header's description is not saved from a loaded document.
    EXPECT_EQ(IxoDumpIxoFile(again).mid(1), IxoDumpIxoFile(doc).mid(1));

    // The page data is everything after the header.
    const int32_t dataSize = int32_t(bytes.size()) - headerLen;
    // Removing the last byte leaves one byte of the 2-byte page end, so page 3 reaches the end of
    // the data at dataSize - 1 without a page end.
    EXPECT_EQ(LoadError(bytes.left(bytes.size() - 1)),
              QStringLiteral("ERROR: damaged IXO file: page 3 runs to the end of the page data at byte %1 without its "
                             "page end")
                  .arg(dataSize - 1));
    // The last page ends with a 6-byte LineTo (code, x, y) and a 2-byte page end, so the LineTo
    // starts at dataSize - 8. Cutting 3 bytes ends the data at dataSize - 3, inside it.
    EXPECT_EQ(LoadError(bytes.left(bytes.size() - 3)),
              QStringLiteral("ERROR: damaged IXO file: page 3, record at byte %1 of the page data (code 24) does not "
                             "fit the page data, which ends at byte %2")
                  .arg(dataSize - 8)
                  .arg(dataSize - 3));
}

TEST(IxoFile, OlderVersionsLoadLikeTheirCurrentEquivalent)
{
    TIxoIxoFile current;
    Load(current, Fixture(QStringLiteral("v5.ixo")));
    const QStringList want = IxoDumpIxoFile(current);
    ASSERT_GE(want.size(), 10);
    // The sixth space-separated field onward of the first dump line is the description, which must
    // survive the UTF-16 and non-ASCII decoding.
    EXPECT_EQ(want[0].section(u' ', 5), QString::fromUtf8("description=\"Fixture \u00DF\""));
    EXPECT_TRUE(want.contains(QString::fromUtf8("p1 21 Textout x=10 y=20 text=\"Gr\u00FC\u00DFe \u20AC5\"")))
        << want.join(u'\n').toStdString();
    EXPECT_TRUE(
        want.contains(QStringLiteral("object 0 font color=0 size=10 italic=0 underline=1 strikeout=0 escapement=0 "
                                     "weight=700 charset=1 outprecision=0 clipprecision=0 quality=0 "
                                     "pitchandfamily=34 name=\"Arial\"")));
    // Drops the first two dump lines and lines starting with "setup", which differ by version, and
    // compares only what the pages and objects hold.
    auto body = [](QStringList l) { return l.mid(2).filter(QRegularExpression(QStringLiteral("^(?!setup)"))); };

    for (int v = 1; v <= 4; ++v) {
        SCOPED_TRACE(v);
        TIxoIxoFile old;
        Load(old, Fixture(QStringLiteral("v%1.ixo").arg(v)));
        // Version() reports the version the file was read as, not the current one.
        EXPECT_EQ(old.Version(), float(v));
        EXPECT_EQ(IxoHeaderDescription(old.IxoFileHeader), QString::fromUtf8("Fixture \u00DF"));
        EXPECT_EQ(old.IxoPrinterSetup()->Orientation(), 2);
        // Saved, it becomes a version-5 file with the same content.
        TIxoIxoFile converted;
        Load(converted, Saved(old));
        EXPECT_EQ(converted.Version(), 5.0f);
        EXPECT_EQ(body(IxoDumpIxoFile(converted)), body(want));
        EXPECT_EQ(body(IxoDumpIxoFile(old)).filter(QStringLiteral(" p")).size(),
                  body(want).filter(QStringLiteral(" p")).size());
    }
    // A paper length that is not a number could never be saved again.
    QByteArray nan = Fixture(QStringLiteral("v3.ixo"));
    // 116 is the older header size and 10 the file info, so the printer information is at 126.
    // Eight bytes written four bytes into it become the paper length that the message reports as
    // nan.
    nan.replace(116 + 10 + 4, 8, Hex("00 00 00 00 00 00 F8 7F"));
    EXPECT_EQ(LoadError(nan), QStringLiteral("ERROR: damaged IXO file: the printer information at byte 126 of the "
                                             "file gives the paper size 8.27 x nan inches, which no printer set-up "
                                             "can hold"));

    // Version 2 and below store 36 bytes of printer settings: collation is on.
    TIxoIxoFile v2;
    Load(v2, Fixture(QStringLiteral("v2.ixo")));
    EXPECT_EQ(v2.IxoFilePrinterInfo.CollatedCopies, 1);
}

TEST(IxoFile, OlderDocumentWithCustomRecordsIsNotSaved)
{
    TIxoIxoFile old;
    // This older document holds records of its own kinds, and saving it must throw rather than
    // write a file.
    Load(old, Fixture(QStringLiteral("v4_custom.ixo")));
    ASSERT_EQ(old.PageCount(), 1);
    TMemoryStream out;
    EXPECT_THROW(old.SaveToStream(out), Exception);
}

TEST(IxoFile, GetPagePrinterInfo)
{
    TIxoIxoFile doc;
    TIxoPrinterSetup aps;
    // With no complete page there is nothing to read, and the call says so with false.
    EXPECT_FALSE(doc.GetPagePrinterInfo(aps, 1)); // no pages

    doc.BeginDoc();
    EXPECT_FALSE(doc.GetPagePrinterInfo(aps, 1)); // page 1 still being recorded
    for (int page = 2; page <= 5; ++page) {
        TIxoPrinterSetup s;
        // Pages 2 to 5 get orientations 2, 1, 2, 1. The set-up given before NewPage is the one the
        // new page records.
        s.SetOrientation(page % 2 ? 1 : 2);
        doc.SetIxoPrinterSetup(&s);
        doc.NewPage();
    }
    // Recording page 5: page 12 is lowered to page 4.
    const int64_t pos = doc.Stream()->Position();
    // While page 5 is being recorded, page 4 is the last complete one, so page 12 gives its
    // orientation 2.
    EXPECT_TRUE(doc.GetPagePrinterInfo(aps, 12));
    EXPECT_EQ(aps.Orientation(), 2);
    EXPECT_TRUE(doc.GetPagePrinterInfo(aps, 3));
    EXPECT_EQ(aps.Orientation(), 1);
    // Page 0 is raised to page 1, whose set-up has orientation 1.
    EXPECT_TRUE(doc.GetPagePrinterInfo(aps, 0)); // page 1
    EXPECT_EQ(aps.Orientation(), 1);
    // Reading an earlier page must put the stream back, or the next recorded record would land in
    // the wrong place.
    EXPECT_EQ(doc.Stream()->Position(), pos);
    doc.EndDoc();
    // After EndDoc page 5 is complete, so 12 now resolves to it, with orientation 1.
    EXPECT_TRUE(doc.GetPagePrinterInfo(aps, 12)); // page 5 once complete
    EXPECT_EQ(aps.Orientation(), 1);
}

// A page may begin with any record: a printer set-up without entries, the
// page start (another recorder's page), printer information, or a record of
// an application's own kind. Such a document loads and plays, and each page
// tells its printer settings as its first record gives them.
TEST(IxoFile, APageMayBeginWithAnyRecord)
{
    using test::Le16;
    using test::Le32;
    TIxoFilePrinterInfo info;
    // Zeroed first so that padding and fields left unset have fixed bytes in the record.
    std::memset(static_cast<void *>(&info), 0, sizeof info);
    info.Orientation = 2;
    info.PaperSize = 9;
    info.Length = 11.69;
    info.Width = 8.27;
    info.Scale = 90;
    info.Copies = 3;
    info.Source = 7;
    info.PrintQuality = -3;
    info.Color = 1;
    info.Duplex = 2;
    info.TTOption = 1;
    const QByteArray infoBytes(reinterpret_cast<const char *>(&info), sizeof info);
    // One text record followed by a page end (code 6) ends each page.
    const QByteArray text = test::TextRecord(0, 10, 20, u'x') + Le16(6);
    // The pages begin with a set-up record of length 0, with only a page start, with printer
    // information (code 100) and with an unknown code 500.
    QByteArray bytes = test::HandMadeRawDocument({test::FontEntry(QStringLiteral("Arial"))},
                                                 {Le16(101) + Le32(0) + Le16(5) + text, Le16(5) + text,
                                                  Le16(100) + infoBytes + Le16(5) + text, Le16(500) + Le16(5) + text});
    // In the -1 pass the bytes stay as built. The 0 pass writes 0 into the header length at offset
    // 11 and changes the bytes for good, so the unchanged pass must come first.
    for (const int32_t headerLen : {-1, 0}) {
        SCOPED_TRACE(headerLen);
        // Also where the header does not say where the page data starts.
        if (headerLen >= 0) bytes.replace(11, 4, Le32(headerLen));
        TIxoIxoFile doc;
        Load(doc, bytes);
        ASSERT_EQ(doc.PageCount(), 4);
        TIxoPrinterSetup aps;
        aps.SetOrientation(2);
        EXPECT_FALSE(doc.GetPagePrinterInfo(aps, 1));
        EXPECT_EQ(aps.Orientation(), 2); // a set-up without entries changes nothing
        EXPECT_FALSE(doc.GetPagePrinterInfo(aps, 2));
        aps.SetOrientation(1);
        // Page 3's printer information replaces every field of aps. CollatedCopies stays false
        // because the record's collate field was zeroed.
        ASSERT_TRUE(doc.GetPagePrinterInfo(aps, 3));
        EXPECT_EQ(aps.Orientation(), 2);
        EXPECT_EQ(aps.PaperSize(), 9);
        EXPECT_EQ(aps.Length(), 11.69);
        EXPECT_EQ(aps.Width(), 8.27);
        EXPECT_EQ(aps.Scale(), 90);
        EXPECT_EQ(aps.Copies(), 3);
        EXPECT_EQ(aps.Source(), 7);
        EXPECT_EQ(aps.PrintQuality(), -3);
        EXPECT_EQ(aps.Color(), 1);
        EXPECT_EQ(aps.Duplex(), 2);
        EXPECT_EQ(aps.TTOption(), 1);
        EXPECT_FALSE(aps.CollatedCopies());
        EXPECT_FALSE(doc.GetPagePrinterInfo(aps, 4));
        for (int32_t page = 1; page <= 4; ++page) {
            // TRecordingDC keeps each drawing call as a text line, so the text record can be found
            // on every page whatever its first record was.
            TRecordingDC dc(TDeviceCaps::Display(800, 800, 96));
            doc.PlayPage(&dc, page);
            EXPECT_TRUE(dc.Lines().contains(QStringLiteral("TextOutW 10 20 \"x\""))) << page;
        }
    }
}

// Documents recorded before every page of custom paper stated its size:
// such a page has the size of the nearest earlier page that stated one (a
// page of another paper in between changes nothing), else the document's
// own, whichever page is asked for first, and also when it is played.
TEST(IxoFile, AnOldCustomPageHasTheSizeLastStatedBeforeIt)
{
    using test::Le16;
    using test::Le32;
    // Lengths and widths are in units of 254 per inch, as the expected values show: 1016 gives 4
    // and 1143 gives 4.5. A zero length leaves the size entries out.
    auto custom = [](int length, int width) {
        QByteArray e = Le16(1) + Le16(256);
        if (length) e += Le16(2) + Le32(length) + Le16(3) + Le32(width);
        return e;
    };
    const QByteArray a4 = Le16(1) + Le16(9);
    const QByteArray bytes =
        test::HandMadeSetupDocument(custom(1016, 1143), {custom(0, 0), custom(1270, 1524), custom(0, 0), a4,
                                                         custom(0, 0), custom(2540, 2286), custom(0, 0)});
    // Page 1 takes the document's 4 × 4.5, page 3 page 2's 5 × 6, and page 5 still 5 × 6 past the
    // A4 page 4. A4 is 297 × 210 mm divided by 25.4.
    const double expected[][2] = {{4, 4.5}, {5, 6}, {5, 6}, {297 / 25.4, 210 / 25.4}, {5, 6}, {10, 9}, {10, 9}};
    // Asking in reverse order and then forward shows that a page's size does not depend on which
    // pages were asked for before.
    for (const int first : {7, 1}) {
        SCOPED_TRACE(first);
        TIxoIxoFile doc;
        Load(doc, bytes);
        const int64_t pos = doc.Stream()->Position();
        for (int i = 0; i < 7; ++i) {
            const int page = first == 7 ? 7 - i : i + 1;
            SCOPED_TRACE(page);
            TIxoPrinterSetup aps;
            ASSERT_TRUE(doc.GetPagePrinterInfo(aps, page));
            EXPECT_DOUBLE_EQ(aps.Length(), expected[page - 1][0]);
            EXPECT_DOUBLE_EQ(aps.Width(), expected[page - 1][1]);
        }
        EXPECT_EQ(doc.Stream()->Position(), pos);
    }
    TIxoIxoFile doc;
    Load(doc, bytes);
    TNullDC dc;
    // Playing page 5 puts its inherited 5 × 6 set-up into the document, so the page width is 6
    // inches × 96 pixels = 576.
    doc.PlayPage(&dc, 5);
    EXPECT_DOUBLE_EQ(doc.IxoPrinterSetup()->Length(), 5);
    EXPECT_DOUBLE_EQ(doc.IxoPrinterSetup()->Width(), 6);
    EXPECT_EQ(doc.PageWidth(), 6 * 96);
}

TEST(IxoFile, SavingWhileRecording)
{
    ixo::test::TempDir dir;
    const QString name = dir.File(QStringLiteral("doc.ixo"));
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    TIxoIxoFile doc;
    doc.BeginDoc();
    // Saving during recording throws, and the existing file must still hold "keep".
    EXPECT_THROW(doc.SaveToFile(name), EInvalidOperation);
    TMemoryStream out;
    doc.SaveToStream(out);
    // SaveToStream writes nothing while recording.
    EXPECT_EQ(out.Size(), 0);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
}

TEST(IxoFile, FailedWritesKeepTheOldFile)
{
    ixo::test::TempDir dir;
    const QString name = dir.File(QStringLiteral("doc.ixo"));
    TIxoIxoFile doc;
    doc.BeginDoc();
    doc.Textout(1, 1, QString(400, u'x'));
    doc.EndDoc();
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("good");
    }
    // A file-size limit makes the write fail half way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 300 bytes is less than the 800 bytes of text alone, so the write fails part way.
    small.rlim_cur = 300;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(doc.SaveToFile(name), EStreamError);
    setrlimit(RLIMIT_FSIZE, &old);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("good"));
    // The old content is intact and no temporary file remains beside it.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // EndDoc into a folder that does not exist: the document is still complete.
    TIxoIxoFile rec;
    rec.SetCreateFile(true);
    rec.SetFileName(dir.File(QStringLiteral("missing/doc.ixo")));
    rec.BeginDoc();
    rec.Textout(1, 1, QStringLiteral("x"));
    // The file cannot be created, yet the recording is finished and can still be saved under
    // another name.
    EXPECT_THROW(rec.EndDoc(), EStreamError);
    EXPECT_FALSE(rec.Running());
    EXPECT_EQ(rec.PercentDone(), 100.0f);
    EXPECT_EQ(rec.PageCount(), 1);
    rec.SaveToFile(name);
    TIxoIxoFile back;
    back.LoadFromFile(name);
    EXPECT_EQ(back.PageCount(), 1);
}

// A document read from a file reads its pages where they lie. Saved over
// that file in place (it has another name), it is written whole and as it
// was, also when what goes before the pages grew and puts them further on.
TEST(IxoFile, ADocumentSavedInPlaceOverTheFileItWasReadFrom)
{
    ixo::test::TempDir dir;
    const QString name = dir.File(QStringLiteral("doc.ixo"));
    const QString other = dir.File(QStringLiteral("other.ixo"));
    {
        TIxoIxoFile rec;
        rec.BeginDoc();
        for (int page = 0; page < 60; ++page) {
            if (page > 0) rec.NewPage();
            for (int line = 0; line < 50; ++line)
                rec.Textout(10, line * 20,
                            QStringLiteral("page %1, line %2 ").arg(page).arg(line) + QString(300, u'x'));
        }
        rec.EndDoc();
        rec.SaveToFile(name);
    }
    // A hard link gives the same file a second name. Writing a new file and renaming it over the
    // first name would leave the old bytes under the second name, which the loop below rules out.
    ASSERT_EQ(::link(QFile::encodeName(name).constData(), QFile::encodeName(other).constData()), 0);
    TIxoIxoFile doc;
    doc.LoadFromFile(name);
    // 1000 bytes of application data make the parts before the pages longer, so every page is
    // written further on than where the loader reads it.
    TMemoryStream application(QByteArray(1000, 'a'));
    doc.SetUserStream(application);
    // The memory save is taken first as the reference, while the file is still unchanged.
    const QByteArray expected = Saved(doc);
    // More than the loader's reads keep at once.
    ASSERT_GT(expected.size(), 1500000);
    doc.SaveToFile(name);
    for (const QString &file : {name, other}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == expected) << file.toStdString();
    }
    // After the file is overwritten, the document must still read its pages correctly.
    EXPECT_TRUE(Saved(doc) == expected);
}

TEST(IxoFile, RecordsOfEveryKindDump)
{
    TIxoIxoFile doc;
    doc.BeginDoc();
    doc.SetTextAlign(24);
    doc.MoveTo(1, 2);
    doc.LineTo(-3, 32767);
    const char16_t text[] = u"abc";
    doc.PTextout(1, 2, text, 3);
    doc.ExtTextout(1, 2, 4, Rect(1, 2, 3, 4), text, 2);
    doc.TextRect(Rect(1, 2, 3, 4), 5, 6, QStringLiteral("tr"));
    doc.FillRect(Rect(0, 0, 10, 10));
    doc.RoundRect(1, 2, 3, 4, 5, 6);
    doc.Ellipse(1, 2, 3, 4);
    // The same 6-byte payload serves every graphic record; the dump shows its size and a hash.
    TMemoryStream g(QByteArray("GIF89a"));
    doc.Draw(1, 2, gkOther, g);
    doc.StretchDraw(Rect(1, 2, 3, 4), gkBitmap, g);
    TMemoryStream none;
    // An empty stream writes no record, so no Draw for gkIcon appears in the list below.
    doc.Draw(1, 2, gkIcon, none); // nothing for an empty graphic
    doc.DrawBitmap(3, 4, g);
    doc.StretchDrawBitmap(Rect(1, 2, 3, 4), g);
    doc.ShadeRect(Rect(1, 2, 3, 4), spMedium);
    doc.SetBkColor(0x123456);
    doc.TextJustify(Rect(1, 2, 3, 4), 5, 6, QStringLiteral("j"), true, Rect(0, 0, 9, 9));
    TMemoryStream rtf(QByteArray("{\\rtf1}"));
    doc.RtfDraw(Rect(1, 2, 3, 4), rtf, 0, -1, true);
    doc.DrawCheckBox(Rect(1, 2, 3, 4), acsCheck, 255, 2);
    doc.DrawShapeType(dtPie, 1, 2, 3, 4, 5, 6, 7, 8);
    doc.Print3of9Barcode(1, 2, 3, 4, 5, 6, true, false, QStringLiteral("*A*"));
    doc.Print2of5Barcode(1, 2, 3, 4, 5, 6, false, true, QStringLiteral("12"));
    TIxoFilePrinterInfo pi;
    pi.Orientation = 2;
    pi.Length = 11.5;
    pi.Width = 8.25; // a sheet of no width is refused at load
    doc.WritePrinterInfo(pi);
    doc.EndDoc();
    TIxoIxoFile back;
    Load(back, Saved(doc));
    QStringList records = IxoDumpIxoFile(back).filter(QRegularExpression(QStringLiteral("^p1 ")));
    const QStringList want = {
        QStringLiteral("p1 101 PrinterSetup setup={len=16 0=1 1=1 6=1 9=1}"),
        QStringLiteral("p1 5 PageStart"),
        QStringLiteral("p1 20 SetTextAlign flags=24"),
        QStringLiteral("p1 23 MoveTo x=1 y=2"),
        QStringLiteral("p1 24 LineTo x=-3 y=32767"),
        QStringLiteral("p1 25 PTextout x=1 y=2 text=\"abc\""),
        QStringLiteral("p1 26 ExtTextout x=1 y=2 options=4 rect=(1,2,3,4) text=\"ab\""),
        QStringLiteral("p1 27 TextRect rect=(1,2,3,4) x=5 y=6 text=\"tr\""),
        QStringLiteral("p1 28 FillRect rect=(0,0,10,10)"),
        QStringLiteral("p1 30 RoundRect x1=1 y1=2 x2=3 y2=4 x3=5 y3=6"),
        QStringLiteral("p1 31 Ellipse x1=1 y1=2 x2=3 y2=4"),
        QStringLiteral("p1 32 Draw x=1 y=2 kind=3 graphic=<6 bytes fnv=f93debe5>"),
        QStringLiteral("p1 33 StretchDraw rect=(1,2,3,4) kind=1 graphic=<6 bytes fnv=f93debe5>"),
        QStringLiteral("p1 38 DrawBitmap x=3 y=4 bitmap=<6 bytes fnv=f93debe5>"),
        QStringLiteral("p1 39 StretchDrawBitmap rect=(1,2,3,4) bitmap=<6 bytes fnv=f93debe5>"),
        QStringLiteral("p1 34 ShadeRect rect=(1,2,3,4) shade=4"),
        QStringLiteral("p1 35 SetBkColor color=1193046"),
        QStringLiteral("p1 37 TextJustify rect=(1,2,3,4) x=5 y=6 text=\"j\" endparagraph=1 fullrect=(0,0,9,9)"),
        QStringLiteral("p1 40 RtfDraw length=32 rect=(1,2,3,4) setdeffont=1 startpos=0 endpos=-1 "
                       "rtf=<7 bytes fnv=e08393b0>"),
        QStringLiteral("p1 41 DrawCheckBox rect=(1,2,3,4) style=1 color=255 thickness=2"),
        QStringLiteral("p1 42 DrawShapeType type=2 x1=1 x2=3 x3=5 x4=7 y1=2 y2=4 y3=6 y4=8"),
        QStringLiteral("p1 44 Print3of9Barcode left=1 top=2 width=3 height=4 narrow=5 wide=6 inches=1 vertical=0 "
                       "bardata=\"*A*\""),
        QStringLiteral("p1 45 Print2of5Barcode left=1 top=2 width=3 height=4 narrow=5 wide=6 inches=0 vertical=1 "
                       "bardata=\"12\""),
        QStringLiteral("p1 100 PrinterInfo info={orientation=2 papersize=0 length=11.5 width=8.25 scale=0 copies=0 "
                       "source=0 printquality=0 color=0 duplex=0 yresolution=0 ttoption=0 collated=0}"),
        QStringLiteral("p1 6 PageEnd"),
    };
    // Checking the count first prints the whole list when a record is missing or extra.
    ASSERT_EQ(records.size(), want.size()) << records.join(u'\n').toStdString();
    for (int i = 0; i < want.size(); ++i)
        EXPECT_EQ(records[i], want[i]);
}

TEST(IxoFile, FieldReadersFollowTheRecords)
{
    TIxoIxoFile doc;
    doc.BeginDoc();
    // The position after BeginDoc's opening records, where the fields below are written and then
    // read back in the same order.
    const int64_t at = doc.Stream()->Position();
    doc.WriteType(21);
    doc.WriteSmallInt(-7);
    doc.WriteWord(65535);
    doc.WriteLongInt(-100000);
    doc.WriteRect(Rect(-1, 2, -3, 4));
    doc.WriteString(QStringLiteral("s\u00E9"));
    doc.WritePChar(u"pc", 2);
    TMemoryStream payload(QByteArray("xyz"));
    doc.WriteStream(payload);
    doc.WriteBoolean(true);
    // Each Read method reads from the current stream position, so rewinding to at replays the
    // fields written above.
    doc.Stream()->SetPosition(at);
    EXPECT_EQ(doc.ReadType(), 21);
    EXPECT_EQ(doc.ReadSmallInt(), -7);
    EXPECT_EQ(doc.ReadWord(), 65535);
    EXPECT_EQ(doc.ReadLongInt(), -100000);
    EXPECT_EQ(doc.ReadRect(), Rect(-1, 2, -3, 4));
    EXPECT_EQ(doc.ReadString(), QStringLiteral("s\u00E9"));
    EXPECT_EQ(doc.ReadPChar(), QStringLiteral("pc"));
    TMemoryStream back;
    doc.ReadStream(back);
    EXPECT_EQ(back.Data(), QByteArray("xyz"));
    EXPECT_TRUE(doc.ReadBoolean());
}

TEST(IxoFile, FrameworkObjectsSelectAndPlaybackObjects)
{
    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(10);
    font.SetColor(0xFF);
    font.SetStyle(TFontStyles{fsBold, fsUnderline});
    TPen pen;
    pen.SetWidth(2);
    pen.SetStyle(psDash);
    TBrush brush;
    brush.SetStyle(bsClear);

    TIxoIxoFile doc;
    doc.BeginDoc();
    doc.SetFont(font);
    doc.SetPen(pen);
    doc.SetBrush(brush);
    doc.SetFont(font);
    // The second SetFont with the same TFont reuses entry 0, so there are three entries.
    EXPECT_EQ(doc.ObjectCount(), 3);
    EXPECT_EQ(doc.CurrFont(), 0);
    TIxoIxoFileObject &f = *doc.Objects(0);
    EXPECT_EQ(f.ObjectType, aotFont);
    EXPECT_EQ(+f.LogFont.Color, 0xFF);
    EXPECT_EQ(+f.LogFont.Size, 10);
    EXPECT_EQ(+f.LogFont.Weight, 700);
    EXPECT_EQ(+f.LogFont.Underline, 1);
    EXPECT_EQ(f.LogFont.FaceName(), QStringLiteral("Arial"));
    const TIxoIxoFileObject &p = *doc.Objects(1);
    EXPECT_EQ(+p.LogPen.Width, 2);
    EXPECT_EQ(+p.LogPen.Style, psDash);
    EXPECT_EQ(+p.LogPen.Mode, pmCopy);
    EXPECT_EQ(+doc.Objects(2)->LogBrush.Style, bsClear);
    // Index 3 is one past the end and throws EListError rather than returning nothing.
    EXPECT_THROW(doc.Objects(3), EListError);

    f.CreateObject(600);
    ASSERT_TRUE(f.Font);
    EXPECT_NE(f.SelectFont, nullptr);
    // 10 points at 600 pixels per inch is 10 × 600 / 72 = 83.3, rounded to 83, and made negative.
    EXPECT_EQ(f.Font->Height(), -83); // -MulDiv(10, 600, 72)
    EXPECT_TRUE(f.Font->Style().Contains(fsBold));
    EXPECT_TRUE(f.Font->Style().Contains(fsUnderline));
    EXPECT_FALSE(f.Font->Style().Contains(fsItalic));
    // DeleteObject frees the font and clears its select function together.
    f.DeleteObject();
    EXPECT_FALSE(f.Font);
    EXPECT_EQ(f.SelectFont, nullptr);
    // A pen is created the same way; its width stays 2.
    doc.Objects(1)->CreateObject(96);
    EXPECT_EQ(doc.Objects(1)->Pen->Width(), 2);
    EXPECT_NE(doc.Objects(1)->SelectPen, nullptr);
}
