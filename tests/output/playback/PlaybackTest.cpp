// Page playback on the recording device context: scaling, the conditions of
// records, pens of shapes, pages played while recording, failures, custom
// record handlers and export filters.
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/pictures/Graphic.h"
#include "framework/rtl/Lists.h"
#include "framework/rtl/Streams.h"
#include "output/IxoFile.h"
#include "output/IxoPlay.h"
#include "output/IxoPlayPictures.h"
#include "output/IxoStr.h"
#include "output/IxoXport.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>

#include <array>
#include <vector>

using namespace ixo;
using ixo::test::Hex;

// Lets googletest show a QString in a failure message as quoted text; as a global overload it is
// picked up for every QString comparison here.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The Arial 10-point log font the font tests select: a LOGFONTW with only its weight set to 400
// goes to IxoMakeLogFont with the name and the size 10.
TIxoLogFont Font()
{
    LOGFONTW lf;
    lf.lfWeight = 400;
    return IxoMakeLogFont(QStringLiteral("Arial"), 0, 10, lf);
}

// A copy-mode pen of the given width in document pixels. Playback scales this width for shapes but
// not for lines, as ScalesToTheDeviceAndTheZoom shows.
TIxoLogPen Pen(uint16_t width)
{
    TIxoLogPen p;
    p.Width = width;
    p.Mode = pmCopy;
    return p;
}

// A brush of the given color, solid unless another style is given. Fills, clipped text and
// barcodes draw nothing until some brush has been set.
TIxoLogBrush Brush(int32_t color, TBrushStyle style = bsSolid)
{
    TIxoLogBrush b;
    b.Color = color;
    b.Style = style;
    return b;
}

// A document at 96 pixels per inch, recording.
struct Doc : TIxoIxoFile {
    // 96 pixels per inch on both axes keeps the device factors round: 2 on Printer192, 6.25 on
    // Printer600 and 1 on Screen96 at a zoom of 100. BeginDoc starts recording, so records can be
    // written at once.
    Doc()
    {
        SetPixelsPerInchX(96);
        SetPixelsPerInchY(96);
        BeginDoc();
    }
};

// The devices the tests play on. A coordinate is scaled by the device's pixels per inch over the
// document's 96, times the zoom percent.
const TDeviceCaps Printer600 = TDeviceCaps::Printer(600, 5100, 6600);
const TDeviceCaps Printer192 = TDeviceCaps::Printer(192, 1632, 2112);
const TDeviceCaps Screen96 = TDeviceCaps::Display(800, 800, 96);

// Every played page ends with these three stock selections, so each expectation below appends
// them. They are compared as text only.
const QStringList StockSelects = {"SelectObject stock 13", "SelectObject stock 5", "SelectObject stock 7"};

// Plays one page into a fresh recording device context and returns its calls as text lines, one
// per call. Pages count from 1.
QStringList Play(TIxoIxoFile &doc, const TDeviceCaps &caps, int32_t page = 1)
{
    TRecordingDC dc(caps);
    doc.PlayPage(&dc, page);
    return dc.Lines();
}

// Keeps only the calls whose text begins with the prefix, in order, so one kind of call can be
// checked apart from the others.
QStringList Starting(const QStringList &lines, const QString &prefix)
{
    QStringList r;
    for (const QString &l : lines)
        if (l.startsWith(prefix)) r << l;
    return r;
}

// 2 x 2 pixels, OS/2 header, 1 bit per pixel.
const char *const Bmp2x2 = "42 4D 28 00 00 00 00 00 00 00 20 00 00 00"
                           "0C 00 00 00 02 00 02 00 01 00 01 00"
                           "00 00 00 FF FF FF"
                           "40 00 00 00 80 00 00 00";

} // namespace

TEST(PlayPage, ScalesToTheDeviceAndTheZoom)
{
    Doc doc;
    doc.SetPen(Pen(1));
    doc.MoveTo(96, 48);
    doc.LineTo(192, 48);
    doc.Rectangle(0, 0, 96, 48);
    doc.Ellipse(0, 0, 96, 48);
    doc.Textout(6000, 10, QStringLiteral("w"));
    doc.EndDoc();

    struct Case {
        TDeviceCaps Caps;
        int32_t Zoom;
        QStringList Want;
    };
    // On Printer600 at zoom 100 the factor is 600/96 = 6.25. So (96,48) becomes (600,300) and the
    // 1-pixel shape pen becomes 6. The text's y of 10 becomes 62.5, drawn at 63, and its x becomes
    // 37500, which wraps to 37500 - 65536 = -28036. On Screen96 at zoom 200 everything doubles:
    // the shape pen is 2 and the text lands at 12000.
    const Case cases[] = {
        // Lines keep the entry's pen; shapes get its width scaled. 6000 px at
        // 600 dpi is 37500 device pixels, which a 16-bit coordinate wraps.
        {Printer600,
         100,
         {"SelectObject pen 0 1 0x00000000", "MoveToEx 600 300", "LineTo 1200 300", "SelectObject pen 0 6 0x00000000",
          "Rectangle 0 0 600 300", "SelectObject pen 0 1 0x00000000", "SelectObject pen 0 6 0x00000000",
          "Ellipse 0 0 600 300", "SelectObject pen 0 1 0x00000000", "TextOutW -28036 63 \"w\""}},
        {Screen96,
         200,
         {"SelectObject pen 0 1 0x00000000", "MoveToEx 192 96", "LineTo 384 96", "SelectObject pen 0 2 0x00000000",
          "Rectangle 0 0 192 96", "SelectObject pen 0 1 0x00000000", "SelectObject pen 0 2 0x00000000",
          "Ellipse 0 0 192 96", "SelectObject pen 0 1 0x00000000", "TextOutW 12000 20 \"w\""}},
    };
    for (const Case &c : cases) {
        // The zoom is set on the finished document, so each case replays the same recorded page at
        // a new scale.
        doc.SetHorzScale(c.Zoom);
        doc.SetVertScale(c.Zoom);
        EXPECT_EQ(Play(doc, c.Caps), c.Want + StockSelects) << c.Zoom;
        // After a play the last pen index is back at 0, so the next play starts with no pen
        // carried over.
        EXPECT_EQ(doc.LastPen(), 0);
        EXPECT_FALSE(doc.Objects(0)->Pen) << "objects live for one page only";
    }
}

TEST(PlayPage, ShapesWithoutAPenUseTheCurrentOne)
{
    Doc doc;
    // No pen was ever set, so no pen selection is expected. The rectangle draws with the pen the
    // device context already holds, and (1,2,3,4) doubles to (2,4,6,8) on Printer192.
    doc.Rectangle(1, 2, 3, 4);
    std::vector<TPoint> many(100);
    // The y values start at 70000 and do not fit in 16 bits. Doubled, they start at 140000. The
    // polyline text begins with its count of 100 and then pairs such as 0 140000, ending with 198
    // 140198.
    for (int32_t i = 0; i < 100; ++i)
        many[size_t(i)] = TPoint{i, 70000 + i};
    doc.PolyDrawType(ptPolyLine, many.data(), 100);
    doc.EndDoc();
    const QStringList lines = Play(doc, Printer192);
    // Only two calls are expected before the stock selections: the rectangle and the polyline.
    ASSERT_EQ(lines.size(), 2 + StockSelects.size());
    EXPECT_EQ(lines[0], QStringLiteral("Rectangle 2 4 6 8"));
    // 32-bit coordinates stay 32-bit once scaled.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Polyline 100 0 140000 2 140002 4 140004 ")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" 198 140198"))) << lines[1].toStdString();
}

TEST(PlayPage, BrushConditionsOfFillAndClippedText)
{
    Doc doc;
    const TRect r = Rect(0, 0, 50, 20);
    // This fill comes before any brush and is dropped. Only the later zero-width fill reaches the
    // device.
    doc.FillRect(Rect(10, 10, 10, 20)); // before any brush: nothing
    doc.TextRect(r, 1, 2, QStringLiteral("a"));
    doc.SetBrush(Brush(0xFF, bsClear));
    doc.TextRect(r, 1, 2, QStringLiteral("b"));
    doc.SetBrush(Brush(0xFF));
    doc.TextRect(r, 1, 2, QStringLiteral("c"));
    doc.FillRect(Rect(10, 10, 10, 20)); // zero width
    doc.EndDoc();

    const QStringList screen = Play(doc, Screen96);
    // With no brush, or with a clear brush, the text is only clipped (option 4). The solid brush
    // adds the opaque option 2, giving 6.
    EXPECT_EQ(Starting(screen, QStringLiteral("ExtTextOutW")),
              QStringList({"ExtTextOutW 1 2 4 0 0 50 20 \"a\"", "ExtTextOutW 1 2 4 0 0 50 20 \"b\"",
                           "ExtTextOutW 1 2 6 0 0 50 20 \"c\""}));
    const QStringList fills = Starting(screen, QStringLiteral("FillRect"));
    ASSERT_EQ(fills.size(), 1);
    // On the screen the zero-width fill from x 10 to 10 is widened to 10..11 and filled with the
    // solid brush of color 0xFF.
    EXPECT_TRUE(fills[0].startsWith(QStringLiteral("FillRect 10 10 11 20 brush 0 0x000000FF")))
        << fills[0].toStdString();
    EXPECT_TRUE(screen.contains(QStringLiteral("SetBkMode 1"))); // a clear brush
    EXPECT_TRUE(screen.contains(QStringLiteral("SetBkMode 2"))); // a solid one

    const QStringList printer = Starting(Play(doc, Printer192), QStringLiteral("FillRect"));
    ASSERT_EQ(printer.size(), 1);
    // On the 192-dpi printer the same fill is only doubled, from 10..10 to 20..20, and stays zero
    // wide.
    EXPECT_TRUE(printer[0].startsWith(QStringLiteral("FillRect 20 20 20 40 "))) << printer[0].toStdString();
}

TEST(PlayPage, EveryPageStartsWithoutSelections)
{
    // Page 1 fills before any brush; page 2 selects one. Played 2 then 1,
    // page 1 must not fill with page 2's brush, whose objects are gone.
    Doc doc;
    doc.FillRect(Rect(0, 0, 5, 5));
    doc.NewPage();
    doc.SetBrush(Brush(0xFF00));
    doc.FillRect(Rect(0, 0, 5, 5));
    doc.EndDoc();

    // Page 2, played first, fills once with its own brush. Afterwards LastBrush is 0 and the
    // object table holds no brush, so nothing of page 2 remains.
    EXPECT_EQ(Starting(Play(doc, Printer192, 2), QStringLiteral("FillRect")).size(), 1);
    EXPECT_EQ(doc.LastBrush(), 0);
    EXPECT_FALSE(doc.Objects(0)->Brush);
    // Page 1 then yields only the stock selections, since its fill has no brush. LastBrush reads
    // -1 after it.
    EXPECT_EQ(Play(doc, Printer192, 1), StockSelects);
    EXPECT_EQ(doc.LastBrush(), -1);
}

TEST(PlayPage, BarcodeWidthsInInchesAreThePrintersToConvert)
{
    struct Case {
        TDeviceCaps Caps;
        int32_t Zoom;
        bool Inches;
        int32_t Narrow;
        int32_t WantBar; // width of the first (narrow) bar in device pixels
    };
    // The rounding shows in the numbers: 100/1000 inch at 96 dpi is 9.6 pixels, drawn 10, and 2
    // document pixels times 6.25 is 12.5, drawn 13.
    const Case cases[] = {
        {Printer600, 100, true, 50, 30}, // 50/1000 inch at 600 dpi, unscaled
        {Screen96, 200, true, 50, 10},   // scaled to 100 first, then 100/1000 inch at 96 dpi
        {Printer600, 100, false, 2, 13}, // document pixels, scaled
        {Screen96, 200, false, 2, 4},
    };
    for (const Case &c : cases) {
        Doc doc;
        doc.SetBrush(Brush(0));
        doc.Print3of9Barcode(10, 10, 0, 40, c.Narrow, c.Narrow * 3, c.Inches, false, QStringLiteral("1"));
        doc.EndDoc();
        doc.SetHorzScale(c.Zoom);
        doc.SetVertScale(c.Zoom);
        const QStringList fills = Starting(Play(doc, c.Caps), QStringLiteral("FillRect"));
        ASSERT_FALSE(fills.isEmpty());
        const QStringList f = fills[0].split(u' ');
        // The first FillRect is the first, narrow bar. Its right field minus its left field is
        // that bar's width in device pixels.
        EXPECT_EQ(f[3].toInt() - f[1].toInt(), c.WantBar) << fills[0].toStdString();
    }

    Doc doc;
    // With no brush the barcode draws nothing, so only the stock selections are left.
    doc.Print3of9Barcode(10, 10, 0, 40, 2, 6, false, false, QStringLiteral("1")); // no brush: nothing
    doc.EndDoc();
    EXPECT_EQ(Play(doc, Printer600), StockSelects);
}

TEST(PlayPage, OnlyCompletePagesOfARecordingPlay)
{
    // A document never begun has no pages. Playing it records no call at all, not even the stock
    // selections.
    TIxoIxoFile empty;
    EXPECT_TRUE(Play(empty, Printer192).isEmpty());

    Doc doc;
    doc.Textout(1, 1, QStringLiteral("one"));
    // A page that is still being recorded is incomplete and plays as nothing.
    EXPECT_TRUE(Play(doc, Printer192, 1).isEmpty()) << "page 1 is still being recorded";
    doc.NewPage();
    doc.Textout(2, 2, QStringLiteral("x"));
    EXPECT_TRUE(Play(doc, Printer192, 2).isEmpty());
    // While recording, page 0 also plays as nothing. After EndDoc, page 0 throws EListError, and
    // so do page 3 and INT32_MIN.
    EXPECT_TRUE(Play(doc, Printer192, 0).isEmpty());
    // NewPage completes page 1, so it now plays, with its text at (1,1) doubled to (2,2).
    EXPECT_EQ(Play(doc, Printer192, 1), QStringList{"TextOutW 2 2 \"one\""} + StockSelects);
    // The play leaves the stream at its end, so the next records append to page 2, which is still
    // open.
    EXPECT_EQ(doc.Stream()->Position(), doc.Stream()->Size());
    doc.Textout(3, 3, QStringLiteral("y"));
    doc.EndDoc();
    // Page 2 holds the text written before the earlier play and the text written after it, both
    // doubled.
    EXPECT_EQ(Play(doc, Printer192, 2), QStringList({"TextOutW 4 4 \"x\"", "TextOutW 6 6 \"y\""}) + StockSelects);
    EXPECT_THROW(Play(doc, Printer192, 3), EListError);
    EXPECT_THROW(Play(doc, Printer192, 0), EListError);
    EXPECT_THROW(Play(doc, Printer192, INT32_MIN), EListError);
}

namespace {
// The handlers append one entry per call here, in order. The test that uses them clears it first.
QStringList GHandled;
// Reads the 16-bit value written after the record type and draws "A" at that x. It writes straight
// to the device context, so its coordinate is not scaled, unlike recorded text.
void HandlerA(HDC dc, TIxoIxoFile *doc)
{
    const int16_t v = doc->ReadSmallInt();
    GHandled << QStringLiteral("A %1").arg(v);
    TextOutW(dc, v, 0, QStringLiteral("A"));
}
// Only logs. Because it is registered second for the same code as HandlerA, it is never called in
// the test, and GHandled shows just A's entry.
void HandlerB(HDC, TIxoIxoFile *)
{
    GHandled << QStringLiteral("B");
}
// A record that wraps a record of the format.
void Wrapper(HDC dc, TIxoIxoFile *doc)
{
    // Reads the type of the next record and plays it on the same device context, so the wrapped
    // record is scaled like any other.
    doc->PlayRecord(doc->ReadType(), dc);
}
void Throwing(HDC, TIxoIxoFile *)
{
    // Raises during playback so the failure test can check what a failing handler leaves behind.
    throw Exception(QStringLiteral("handler failed"));
}
} // namespace

TEST(PlayPage, CustomRecordsGoToTheFirstHandler)
{
    // Two handlers share code 36. The log shows that only the one registered first runs.
    IxoAddRecordType(36, HandlerA);
    IxoAddRecordType(36, HandlerB);
    GHandled.clear();
    Doc doc;
    doc.WriteType(36);
    doc.WriteSmallInt(7);
    // Type 22 is written with no data, so the Textout after it is read as the next record and
    // drawn at (2,2).
    doc.WriteType(22); // no handler: skipped, nothing of it read
    doc.Textout(1, 1, QStringLiteral("after"));
    // This handler is registered after recording began but before playing, and the play uses it:
    // the MoveTo it wraps appears as MoveToEx 8 10.
    IxoAddRecordType(1001, Wrapper);
    doc.WriteType(1001);
    doc.MoveTo(4, 5);
    doc.EndDoc();
    EXPECT_EQ(Play(doc, Printer192),
              QStringList({"TextOutW 7 0 \"A\"", "TextOutW 2 2 \"after\"", "MoveToEx 8 10"}) + StockSelects);
    EXPECT_EQ(GHandled, QStringList{"A 7"});
}

TEST(PlayPage, AFailedPageLeavesDeviceAndRecordingIntact)
{
    // Code 1000 raises through Throwing, which is the second case.
    IxoAddRecordType(1000, Throwing);
    struct Case {
        const char *Name;
        std::function<void(TIxoIxoFile &)> Bad;
        const char *Message; // when the page is refused as damaged, its text
    };
    // Each case writes one bad record on page 1, after a font and a brush, then starts page 2.
    // That font and brush are the 2 objects the first case's message counts.
    const Case cases[] = {
        {"object index outside the table",
         [](TIxoIxoFile &d) {
             d.WriteType(4);
             d.WriteSmallInt(99);
         },
         "ERROR: damaged IXO file: page 1, record at byte 32 of the page data selects object 99, but the document "
         "has 2 objects"},
        {"handler raising", [](TIxoIxoFile &d) { d.WriteType(1000); }, nullptr},
        // An unknown code leaves its fields to be read as records: here a
        // text whose count runs past the page data.
        {"record past the end of the data",
         [](TIxoIxoFile &d) {
             d.WriteType(22);
             d.WriteType(21);
             d.WriteLongInt(0);
             d.WriteLongInt(0x7FFFFFFF);
         },
         nullptr},
    };
    for (const Case &c : cases) {
        Doc doc;
        doc.SetLogFont(Font());
        doc.SetBrush(Brush(0xFF));
        c.Bad(doc);
        doc.NewPage();
        TRecordingDC dc(Printer192);
        // Every case must throw. The damaged-file text is compared only where the case gives one.
        try {
            doc.PlayPage(&dc, 1);
            ADD_FAILURE() << c.Name << ": played";
        } catch (const Exception &e) {
            if (c.Message) {
                EXPECT_EQ(e.Message(), QLatin1String(c.Message)) << c.Name;
            }
        }
        // Even after the throw, the output ends with the stock selections, so the device is left
        // with its stock objects selected.
        EXPECT_EQ(dc.Lines().mid(dc.Lines().size() - 3), StockSelects) << c.Name;
        // The font and brush made for the failed page have been released.
        EXPECT_FALSE(doc.Objects(0)->Font) << c.Name;
        EXPECT_FALSE(doc.Objects(1)->Brush) << c.Name;
        // The stream is back at its end, so recording goes on: the text written next lands on page
        // 2 and plays doubled at (10,10).
        EXPECT_EQ(doc.Stream()->Position(), doc.Stream()->Size()) << c.Name;
        doc.Textout(5, 5, QStringLiteral("next"));
        doc.EndDoc();
        EXPECT_TRUE(Play(doc, Printer192, 2).contains(QStringLiteral("TextOutW 10 10 \"next\""))) << c.Name;
    }
}

TEST(PlayPage, OlderFilesPlayLikeTheirCurrentEquivalent)
{
    // Loads a stored document from the test data and plays each page in turn on Printer192,
    // joining all their calls.
    auto playAll = [](const QString &name) {
        QFile f(ixo::test::DataDir() + QStringLiteral("/ixo/") + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        TMemoryStream in(f.readAll());
        TIxoIxoFile doc;
        doc.LoadFromStream(in);
        QStringList lines;
        for (int32_t p = 1; p <= doc.PageCount(); ++p)
            lines += Play(doc, Printer192, p);
        return lines;
    };
    // The newest file is the reference. It must draw something besides the stock selections, and
    // each older file must produce exactly the same calls.
    const QStringList want = playAll(QStringLiteral("v5.ixo"));
    EXPECT_GT(want.size(), StockSelects.size());
    for (const char *old : {"v4.ixo", "v3.ixo", "v2.ixo", "v1.ixo"})
        EXPECT_EQ(playAll(QString::fromLatin1(old)), want) << old;
}

TEST(PlayPage, PicturesAndRichText)
{
    Doc doc;
    TMemoryStream bmp(Hex(Bmp2x2));
    // Besides the good bitmap, three inputs draw nothing: these junk bytes, the bitmap cut after
    // 20 of its 40 bytes, and rich text drawn before any font.
    TMemoryStream junk(QByteArray("not a picture at all"));
    TMemoryStream cut(Hex(Bmp2x2).left(20));
    TMemoryStream rtf(QByteArray("{\\rtf1 hello}"));
    doc.DrawBitmap(5, 5, bmp);
    doc.StretchDrawBitmap(Rect(1, 2, 11, 12), bmp);
    doc.DrawBitmap(5, 5, cut);
    doc.StretchDraw(Rect(1, 2, 11, 12), gkBitmap, junk);
    doc.RtfDraw(Rect(0, 0, 200, 50), rtf, 0, -1, false); // before a font: nothing
    doc.Draw(3, 4, gkBitmap, bmp);
    doc.SetLogFont(Font());
    doc.RtfDraw(Rect(0, 0, 200, 50), rtf, 0, -1, false);
    doc.EndDoc();

    // Two StretchDIBits calls are expected, one each from DrawBitmap and StretchDrawBitmap. Draw
    // gives one DrawImage, and only the RtfDraw made after the font shows "hello".
    const QStringList lines = Play(doc, Printer192);
    const QStringList dibs = Starting(lines, QStringLiteral("StretchDIBits"));
    ASSERT_EQ(dibs.size(), 2) << lines.join(u'\n').toStdString();
    // DrawBitmap at (5,5) lands at (10,10) on Printer192.
    EXPECT_TRUE(dibs[0].startsWith(QStringLiteral("StretchDIBits 10 10 "))) << dibs[0].toStdString();
    EXPECT_TRUE(dibs[1].startsWith(QStringLiteral("StretchDIBits 2 4 21 21 "))) << dibs[1].toStdString();
    const QStringList images = Starting(lines, QStringLiteral("DrawImage"));
    ASSERT_EQ(images.size(), 1) << lines.join(u'\n').toStdString();
    // Draw at (3,4) lands at (6,8).
    EXPECT_TRUE(images[0].startsWith(QStringLiteral("DrawImage 6 8 10 12 "))) << images[0].toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("hello")).size(), 1) << lines.join(u'\n').toStdString();
}

TEST(PlayPage, APictureOnManyPagesIsDrawnAtEachPagesSize)
{
    // A JPEG decodes no larger than it is drawn: the same picture drawn small
    // on two pages and large on a third is decoded small for the first two
    // and large for the third, whatever was decoded before.
    QImage img(256, 256, QImage::Format_RGB32);
    // A single flat color fills the 256-pixel square, which is the picture's full size.
    img.fill(QColor(200, 40, 40));
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buf, "JPG"));
    Doc doc;
    TMemoryStream picture(jpeg);
    // Pages 1 and 4 share a 32-pixel box, page 2 has a 32-pixel box moved by 10, and page 3 has
    // the full 256. The same stream is recorded on every page.
    const TRect boxes[] = {Rect(0, 0, 32, 32), Rect(10, 10, 42, 42), Rect(0, 0, 256, 256), Rect(0, 0, 32, 32)};
    for (const TRect &box : boxes) {
        // Each box after the first starts a new page, so page N holds box N-1.
        if (&box != boxes) doc.NewPage();
        doc.StretchDraw(box, gkOther, picture);
    }
    doc.EndDoc();

    QStringList drawn;
    for (int32_t page = 1; page <= 4; ++page) {
        const QStringList images = Starting(Play(doc, Screen96, page), QStringLiteral("DrawImage"));
        ASSERT_EQ(images.size(), 1) << page;
        drawn << images[0];
    }
    EXPECT_TRUE(drawn[0].endsWith(QStringLiteral(" 32 32"))) << drawn[0].toStdString();
    EXPECT_TRUE(drawn[1].endsWith(QStringLiteral(" 32 32"))) << drawn[1].toStdString();
    EXPECT_TRUE(drawn[2].endsWith(QStringLiteral(" 256 256"))) << drawn[2].toStdString();
    // Page 4 draws exactly as page 1, even though page 3 decoded the picture large in between.
    EXPECT_EQ(drawn[3], drawn[0]);
}

TEST(PlayPage, KeptPicturesAreBoundedByTheirBytes)
{
    // What the pictures a document keeps may take counts their bytes as well
    // as their pixels: a metafile decodes no pixels but holds its records.
    // Distinct pictures are the same drawing with bytes after its end.
    const QByteArray emf = test::ReadDataFile(QStringLiteral("pictures/drawing.emf"));
    const QByteArray png = test::ReadDataFile(QStringLiteral("pictures/image.png"));
    ASSERT_FALSE(emf.isEmpty());
    ASSERT_FALSE(png.isEmpty());
    // One kept metafile is expected to count twice its bytes, which are the drawing plus three
    // marker bytes. A budget of two and a half such pictures holds two of them but not three.
    const int64_t one = 2 * int64_t(emf.size() + 3);
    struct Budget {
        int64_t Old;
        // On leaving the test, even after a failed assertion, this restores the budget that
        // IxoSetPlayPictureBudget returned as the one before.
        ~Budget() { IxoSetPlayPictureBudget(Old); }
    } budget{IxoSetPlayPictureBudget(2 * one + one / 2)};

    Doc doc;
    std::vector<std::unique_ptr<TMemoryStream>> pictures;
    for (int i = 0; i < 4; ++i) {
        // A different trailing letter, 'a' to 'd', makes four distinct pictures of equal size.
        // Their streams stay alive in the vector until the end of the test.
        pictures.push_back(std::make_unique<TMemoryStream>(emf + QByteArray(3, char('a' + i))));
        if (i) doc.NewPage();
        doc.StretchDraw(Rect(0, 0, 40, 40), gkOther, *pictures.back());
    }
    doc.NewPage(); // page 5: the last picture again
    doc.StretchDraw(Rect(0, 0, 40, 40), gkOther, *pictures.back());
    doc.NewPage(); // page 6: a PNG, whose decoded pixels count too
    TMemoryStream small(png);
    doc.StretchDraw(Rect(0, 0, 40, 40), gkOther, small);
    doc.EndDoc();

    std::vector<int64_t> held;
    for (int32_t page = 1; page <= 6; ++page) {
        // After each page, the bytes held by the document's kept pictures are sampled.
        Play(doc, Screen96, page);
        held.push_back(IxoPlayPicturesHeld(&doc));
    }
    EXPECT_EQ(held[0], one);
    EXPECT_EQ(held[1], 2 * one);
    // Keeping the third picture would pass the budget, so the first is dropped and the total stays
    // at two pictures.
    EXPECT_EQ(held[2], 2 * one); // the first went
    EXPECT_EQ(held[3], 2 * one);
    // Page 5 draws the fourth picture again, which is already kept.
    EXPECT_EQ(held[4], held[3]); // found again, not kept twice
    // The PNG counts its decoded pixels, so the total exceeds twice its file size plus one kept
    // metafile.
    EXPECT_GT(held[5], 2 * int64_t(png.size()) + one);
    for (int64_t h : held)
        EXPECT_LE(h, 2 * one + one / 2);

    // A picture that alone takes more than allowed is drawn and not kept.
    IxoSetPlayPictureBudget(one - 1);
    Doc large;
    large.StretchDraw(Rect(0, 0, 40, 40), gkOther, *pictures.front());
    large.EndDoc();
    // The picture is still drawn even though nothing is kept.
    EXPECT_FALSE(Play(large, Screen96).isEmpty());
    EXPECT_EQ(IxoPlayPicturesHeld(&large), 0);
}

// ---- export filters --------------------------------------------------------------------

namespace {

// Formats a rectangle as its left, top, right and bottom edges, for the log lines.
QString R(const TRect &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

// An export filter whose output calls each append one text line with their arguments to Log, so a
// test can compare what playback sent against a list.
class TLogFilter : public TIxoExportFilter {
public:
    using TIxoExportFilter::TIxoExportFilter;
    QStringList Log;
    void L(const QString &s) { Log << s; }

    void GenerateToFile(TStream &, const QString &, int32_t) override { L("GenerateToFile"); }
    void GenerateToStream(TStream &, TStream &, int32_t) override { L("GenerateToStream"); }
    void BeginDoc() override { L("BeginDoc"); }
    void EndDoc() override { L("EndDoc"); }
    void BeginPage() override { L("BeginPage"); }
    void EndPage() override { L("EndPage"); }
    void SetFont(TFont &) override { L("SetFont"); }
    void SetLogFont(TFont &f, const TIxoLogFont &lf) override
    {
        L(QStringLiteral("SetLogFont %1 %2 %3").arg(f.Name()).arg(f.Height()).arg(lf.Size));
    }
    void SetPen(TPen &p) override { L(QStringLiteral("SetPen %1").arg(p.Width())); }
    void SetBrush(TBrush &b) override { L(QStringLiteral("SetBrush %1").arg(b.Color())); }
    void SetTextAlign(uint16_t f) override { L(QStringLiteral("SetTextAlign %1").arg(f)); }
    void Textout(int32_t x, int32_t y, const QString &t) override
    {
        L(QStringLiteral("Textout %1 %2 %3").arg(x).arg(y).arg(t));
    }
    void MoveTo(int32_t x, int32_t y) override { L(QStringLiteral("MoveTo %1 %2").arg(x).arg(y)); }
    void LineTo(int32_t x, int32_t y) override { L(QStringLiteral("LineTo %1 %2").arg(x).arg(y)); }
    void PTextout(int32_t x, int32_t y, const char16_t *t, int32_t n) override
    {
        L(QStringLiteral("PTextout %1 %2 %3").arg(x).arg(y).arg(QString::fromUtf16(t, n)));
    }
    void ExtTextout(int32_t x, int32_t y, uint16_t o, const TRect &r, const char16_t *t, uint16_t n) override
    {
        L(QStringLiteral("ExtTextout %1 %2 %3 %4 %5").arg(x).arg(y).arg(o).arg(R(r)).arg(QString::fromUtf16(t, n)));
    }
    void TextRect(const TRect &r, int32_t x, int32_t y, const QString &t) override
    {
        L(QStringLiteral("TextRect %1 %2 %3 %4").arg(R(r)).arg(x).arg(y).arg(t));
    }
    void FillRect(const TRect &r) override { L(QStringLiteral("FillRect ") + R(r)); }
    void Rectangle(int32_t a, int32_t b, int32_t c, int32_t d) override
    {
        L(QStringLiteral("Rectangle %1 %2 %3 %4").arg(a).arg(b).arg(c).arg(d));
    }
    void RoundRect(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) override
    {
        L(QStringLiteral("RoundRect %1 %2 %3 %4 %5 %6").arg(a).arg(b).arg(c).arg(d).arg(e).arg(f));
    }
    void Ellipse(int32_t a, int32_t b, int32_t c, int32_t d) override
    {
        L(QStringLiteral("Ellipse %1 %2 %3 %4").arg(a).arg(b).arg(c).arg(d));
    }
    void Draw(int32_t, int32_t, TGraphic &) override { L("Draw"); }
    void StretchDraw(const TRect &r, TGraphic &g) override
    {
        L(QStringLiteral("StretchDraw %1 %2x%3").arg(R(r)).arg(g.Width()).arg(g.Height()));
    }
    void DrawBitmap(int32_t x, int32_t y, TStream &s) override
    {
        // Logs the stream's size and position on arrival. The expectation "40@0" shows the 40-byte
        // bitmap arrives at its start.
        L(QStringLiteral("DrawBitmap %1 %2 %3@%4").arg(x).arg(y).arg(s.Size()).arg(s.Position()));
    }
    void StretchDrawBitmap(const TRect &r, TStream &s) override
    {
        L(QStringLiteral("StretchDrawBitmap %1 %2").arg(R(r)).arg(s.Size()));
    }
    void ShadeRect(const TRect &r, TIxoShadePercent s) override
    {
        L(QStringLiteral("ShadeRect %1 %2").arg(R(r)).arg(s));
    }
    void SetBkColor(int32_t c) override { L(QStringLiteral("SetBkColor %1").arg(c)); }
    void TextJustify(const TRect &r, int32_t x, int32_t y, const QString &t, bool e, const TRect &f) override
    {
        L(QStringLiteral("TextJustify %1 %2 %3 %4 %5 %6").arg(R(r)).arg(x).arg(y).arg(t).arg(e).arg(R(f)));
    }
    void RtfDraw(const TRect &r, TStream &s, int32_t a, int32_t b, bool d) override
    {
        // Reads the stream from its current position as Latin-1 text. The expectation shows the
        // whole rich text, so the stream arrives at its start.
        L(QStringLiteral("RtfDraw %1 %2 %3 %4 %5")
              .arg(R(r))
              .arg(QString::fromLatin1(s.ReadBytes(s.Size())))
              .arg(a)
              .arg(b)
              .arg(d));
    }
    void DrawCheckBox(const TRect &r, TIxoCheckStyle s, TColor c, int32_t t) override
    {
        L(QStringLiteral("DrawCheckBox %1 %2 %3 %4").arg(R(r)).arg(s).arg(c).arg(t));
    }
    void DrawShapeType(TIxoDrawType dt, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                       int32_t h) override
    {
        L(QStringLiteral("DrawShapeType %1 %2 %3 %4 %5 %6 %7 %8 %9")
              .arg(dt)
              .arg(a)
              .arg(b)
              .arg(c)
              .arg(d)
              .arg(e)
              .arg(f)
              .arg(g)
              .arg(h));
    }
    void PolyDrawType(TIxoPolyType pt, const TPoint *p, int32_t n) override
    {
        QString s = QStringLiteral("PolyDrawType %1 %2").arg(pt).arg(n);
        for (int32_t i = 0; i < n; ++i)
            s += QStringLiteral(" %1,%2").arg(p[i].X).arg(p[i].Y);
        L(s);
    }
    void Print3of9Barcode(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, bool i, bool v,
                          const QString &t) override
    {
        L(QStringLiteral("Print3of9Barcode %1 %2 %3 %4 %5 %6 %7 %8 %9")
              .arg(a)
              .arg(b)
              .arg(c)
              .arg(d)
              .arg(e)
              .arg(f)
              .arg(i)
              .arg(v)
              .arg(t));
    }
    void Print2of5Barcode(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, bool i, bool v,
                          const QString &t) override
    {
        L(QStringLiteral("Print2of5Barcode %1 %2 %3 %4 %5 %6 %7 %8 %9")
              .arg(a)
              .arg(b)
              .arg(c)
              .arg(d)
              .arg(e)
              .arg(f)
              .arg(i)
              .arg(v)
              .arg(t));
    }
};

} // namespace

TEST(ExportFilter, RegistersWhileActive)
{
    // No filter is active before this test, so there is no list yet.
    ASSERT_EQ(ExportFiltersList(), nullptr);
    // Constructing a filter makes it active and adds it to the list. The next one follows it.
    auto *a = new TLogFilter(nullptr);
    ASSERT_NE(ExportFiltersList(), nullptr);
    EXPECT_TRUE(a->Active());
    auto *b = new TLogFilter(nullptr);
    EXPECT_EQ(ExportFiltersList()->Count(), 2);
    EXPECT_EQ(ExportFiltersList()->Get(0), a);

    // As a form stream sets it: the published Active, default true.
    const TPropInfo *active = TIxoExportFilter::StaticClass().FindProperty(QStringLiteral("Active"));
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->HasDefault);
    // Setting Active to 0 through the property, as a form stream does, takes the filter out of the
    // list.
    active->SetOrd(a, 0);
    EXPECT_FALSE(a->Active());
    EXPECT_EQ(ExportFiltersList()->Count(), 1);
    EXPECT_EQ(ExportFiltersList()->Get(0), b);
    // Activating twice adds the filter once, at the end after b.
    a->SetActive(true);
    a->SetActive(true);
    EXPECT_EQ(ExportFiltersList()->Count(), 2);
    EXPECT_EQ(ExportFiltersList()->Get(1), a);
    EXPECT_NE(TIxoExportFilter::StaticClass().FindProperty(QStringLiteral("DisplayName")), nullptr);
    EXPECT_NE(TIxoExportFilter::StaticClass().FindProperty(QStringLiteral("FileExtension")), nullptr);

    // Freeing an active filter removes it. Deactivating the last one makes the list null again,
    // and freeing an inactive filter changes nothing.
    b->Free();
    EXPECT_EQ(ExportFiltersList()->Count(), 1);
    a->SetActive(false);
    EXPECT_EQ(ExportFiltersList(), nullptr);
    a->Free();
    EXPECT_EQ(ExportFiltersList(), nullptr);
}

TEST(ExportFilter, ReceivesTheRecordsScaled)
{
    Doc doc;
    TMemoryStream bmp(Hex(Bmp2x2));
    TMemoryStream rtf(QByteArray("{\\rtf1 x}"));
    const std::array<TPoint, 2> pts{TPoint{1, 2}, TPoint{3, 4}};
    const char16_t text[] = u"pq";
    // These two records come before any brush or font and never reach the filter, so the log
    // starts with the font.
    doc.FillRect(Rect(0, 0, 1, 1));                                                       // before a brush: not sent
    doc.TextJustify(Rect(0, 0, 1, 1), 0, 0, QStringLiteral("j"), true, Rect(0, 0, 1, 1)); // before a font
    doc.SetLogFont(Font());
    doc.SetPen(Pen(3));
    doc.SetBrush(Brush(0xFF));
    doc.SetTextAlign(24);
    doc.Textout(1, 2, QStringLiteral("t"));
    doc.MoveTo(3, 4);
    doc.LineTo(5, 6);
    doc.PTextout(1, 1, text, 2);
    doc.ExtTextout(1, 1, 4, Rect(1, 2, 3, 4), text, 2);
    doc.TextRect(Rect(1, 2, 3, 4), 5, 6, QStringLiteral("r"));
    doc.FillRect(Rect(1, 2, 3, 4));
    doc.Rectangle(1, 2, 3, 4);
    doc.RoundRect(1, 2, 3, 4, 5, 6);
    doc.Ellipse(1, 2, 3, 4);
    doc.StretchDraw(Rect(1, 2, 3, 4), gkBitmap, bmp);
    doc.Draw(1, 2, gkBitmap, bmp);
    doc.DrawBitmap(1, 2, bmp);
    doc.StretchDrawBitmap(Rect(1, 2, 3, 4), bmp);
    doc.ShadeRect(Rect(1, 2, 3, 4), spDark);
    doc.SetBkColor(0x123456);
    doc.TextJustify(Rect(1, 2, 3, 4), 5, 6, QStringLiteral("j"), true, Rect(7, 8, 9, 10));
    doc.RtfDraw(Rect(1, 2, 3, 4), rtf, 5, 6, true);
    doc.DrawCheckBox(Rect(1, 2, 3, 4), acsCheck, 0xFF, 2);
    doc.DrawShapeType(dtPie, 1, 2, 3, 4, 5, 6, 7, 8);
    doc.PolyDrawType(ptPolygon, pts.data(), 2);
    doc.Print3of9Barcode(1, 2, 3, 4, 5, 6, true, false, QStringLiteral("A"));
    doc.Print2of5Barcode(1, 2, 3, 4, 5, 6, false, true, QStringLiteral("12"));
    doc.EndDoc();

    TLogFilter filter(nullptr);
    doc.SetExporting(true);
    // In an export with a non-graphic filter, the records go to the filter and not to the device
    // context.
    doc.SetExportFilter(&filter);
    EXPECT_EQ(Play(doc, Printer192), StockSelects) << "nothing drawn on the device context";
    // At 192 over 96 the factor is 2, so coordinates, rectangles, the check box thickness and the
    // 2-of-5 widths in pixels all double. The pen width 3, the alignment 24 and the rich text's 5
    // and 6 are sent as they are. Ten points at 192 dpi is 26.67 pixels, sent as -27, and 0x123456
    // is 1193046. Draw arrives as a second StretchDraw of the 2x2 bitmap.
    EXPECT_EQ(filter.Log, QStringList({
                              "SetLogFont Arial -27 10", // made at the destination resolution
                              "SetPen 3",
                              "SetBrush 255",
                              "SetTextAlign 24",
                              "Textout 2 4 t",
                              "MoveTo 6 8",
                              "LineTo 10 12",
                              "PTextout 2 2 pq",
                              "ExtTextout 2 2 4 2 4 6 8 pq",
                              "TextRect 2 4 6 8 10 12 r",
                              "FillRect 2 4 6 8",
                              "Rectangle 2 4 6 8",
                              "RoundRect 2 4 6 8 10 12",
                              "Ellipse 2 4 6 8",
                              "StretchDraw 2 4 6 8 2x2",
                              "StretchDraw 2 4 6 8 2x2",
                              "DrawBitmap 2 4 40@0",
                              "StretchDrawBitmap 2 4 6 8 40",
                              "ShadeRect 2 4 6 8 2",
                              "SetBkColor 1193046",
                              "TextJustify 2 4 6 8 10 12 j 1 14 16 18 20",
                              "RtfDraw 2 4 6 8 {\\rtf1 x} 5 6 1",
                              "DrawCheckBox 2 4 6 8 1 255 4",
                              "DrawShapeType 2 2 4 6 8 10 12 14 16",
                              "PolyDrawType 0 2 2,4 6,8",
                              "Print3of9Barcode 2 4 6 8 5 6 1 0 A", // inches on a printer: widths unscaled
                              "Print2of5Barcode 2 4 6 8 10 12 0 1 12",
                          }));

    // A graphic export plays through the device context.
    filter.Log.clear();
    // A graphic-export filter receives nothing: the page plays on the device context, with the
    // text doubled to (2,4).
    filter.SetIsGraphicExport(true);
    EXPECT_TRUE(Play(doc, Printer192).contains(QStringLiteral("TextOutW 2 4 \"t\"")));
    EXPECT_TRUE(filter.Log.isEmpty());
}

// A preview plays at the zoomed resolution: rich text moves and grows with
// the zoom exactly as a text record beside it does.
TEST(PlayPage, RichTextScalesWithTheZoomLikeText)
{
    Doc doc;
    doc.SetLogFont(Font());
    doc.Textout(48, 24, QStringLiteral("T"));
    TMemoryStream rtf(QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 R}"));
    doc.RtfDraw(Rect(48, 96, 400, 200), rtf, 0, -1, false);
    doc.EndDoc();

    struct Case {
        int32_t Zoom;
        int32_t FontHeight; // both texts, 10 points
        QString Text, Rich; // the rich text is placed at its baseline
    };
    // At 96 dpi, 10 points is 13.33 pixels. Zooms of 50, 100 and 200 make that 6.67, 13.33 and
    // 26.67, drawn as -7, -13 and -27. The text at (48,24) moves to (24,12), (48,24) and (96,48),
    // and the rich text's left edge of 48 scales the same way.
    const Case cases[] = {
        {50, -7, "TextOutW 24 12 \"T\"", "ExtTextOutW 24 54 0 none \"R\" dx 5"},
        {100, -13, "TextOutW 48 24 \"T\"", "ExtTextOutW 48 108 0 none \"R\" dx 10"},
        {200, -27, "TextOutW 96 48 \"T\"", "ExtTextOutW 96 216 0 none \"R\" dx 19"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Zoom);
        doc.SetHorzScale(c.Zoom);
        doc.SetVertScale(c.Zoom);
        const QStringList lines = Play(doc, Screen96);
        EXPECT_EQ(Starting(lines, QStringLiteral("TextOutW")), QStringList{c.Text});
        EXPECT_EQ(Starting(lines, QStringLiteral("ExtTextOutW")), QStringList{c.Rich});
        const QStringList fonts = Starting(lines, QStringLiteral("SelectObject font"));
        // Three font selections are expected. Each one, for the plain text and the rich text
        // alike, must carry the zoomed height.
        ASSERT_EQ(fonts.size(), 3);
        for (const QString &f : fonts)
            EXPECT_EQ(f.section(u' ', 2, 2).toInt(), c.FontHeight) << f.toStdString();
    }
}
