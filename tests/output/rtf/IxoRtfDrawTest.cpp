// The rich-text renderer: measuring slices, drawing them through the device
// context (pinned on the recording device context), its state and the
// reference device.
#include "output/IxoRtfP.h"

#include "framework/gdi/PainterDC.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/Graphics.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "framework/richtext/RichText.h"
#include "framework/rtl/Streams.h"
#include "tests/common/TestUtil.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace ixo;

namespace {

struct TDrawnText {
    int32_t X = 0, Y = 0;
    QString Text;
    std::vector<int32_t> Dx;
};

// The ExtTextOutW calls of a recording.
std::vector<TDrawnText> DrawnTexts(const TRecordingDC &dc)
{
    static const QRegularExpression re(
        uR"re(^ExtTextOutW (-?\d+) (-?\d+) \d+ (?:none|-?\d+ -?\d+ -?\d+ -?\d+) "(.*)"(?: dx(.*))?$)re"_qs);
    std::vector<TDrawnText> out;
    for (const QString &line : dc.Lines()) {
        const auto m = re.match(line);
        if (!m.hasMatch()) continue;
        TDrawnText t;
        t.X = m.captured(1).toInt();
        t.Y = m.captured(2).toInt();
        t.Text = m.captured(3);
        for (const QString &v : m.captured(4).split(u' ', Qt::SkipEmptyParts))
            t.Dx.push_back(v.toInt());
        out.push_back(t);
    }
    return out;
}

QString WithoutBlanks(QString s)
{
    s.remove(QRegularExpression(uR"([\s\x{2028}])"_qs));
    return s;
}

class RtfDraw : public ::testing::Test {
protected:
    void SetUp() override { SetPrinterBackend(std::make_unique<TFakePrinterBackend>()); }

    static void Load(TIxoRtfDraw &d, const QByteArray &data)
    {
        TMemoryStream s(data);
        s.Seek(0, TSeekOrigin::soEnd); // it rewinds
        d.LoadFromStream(s);
    }

    // A renderer as playback makes one: loaded, the range, the resolution
    // of the device, the rectangle and the device.
    static void PrintSlice(const QByteArray &data, int32_t start, int32_t end, const TRect &rect, HDC dc)
    {
        TIxoRtfDraw d;
        Load(d, data);
        d.SetRangeStart(start);
        d.SetRangeEnd(end);
        d.SetPixelsPerInchX(GetDeviceCaps(dc, LOGPIXELSX));
        d.SetPixelsPerInchY(GetDeviceCaps(dc, LOGPIXELSY));
        d.SetOutRect(rect);
        d.SetHandle(dc);
        d.Print();
    }
};

QByteArray LongText()
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}\\f0\\fs20 ";
    for (int p = 0; p < 12; ++p) {
        if (p % 3 == 1) rtf += "\\pard\\qj\\sb60 ";
        if (p % 3 == 2) rtf += "\\pard\\qc\\li360 {\\f1\\fs28\\b Heading " + QByteArray::number(p) + "}\\par\\pard ";
        for (int w = 0; w < 60; ++w) {
            rtf += w % 7 == 3 ? "{\\i word" : "word";
            rtf += QByteArray::number(p * 100 + w);
            rtf += w % 7 == 3 ? "} " : " ";
        }
        rtf += "\\par\n";
    }
    return rtf + "}";
}

} // namespace

TEST_F(RtfDraw, DrawsEachFragmentWithItsFont)
{
    // Layout at 600 dpi (no printer), drawn at 96: each run is one
    // ExtTextOutW at its baseline, its font selected, one advance per
    // character; the font selected before is selected back.
    TRecordingDC dc(TDeviceCaps::Display(800, 600, 96));
    PrintSlice(test::ReadDataFile(QStringLiteral("rtf/hello.rtf")), -1, -1, TRect{10, 20, 410, 220}, &dc);
    EXPECT_EQ(dc.Text().toStdString(), std::string("SaveDC\n"
                                                   "SetBkMode 1\n"
                                                   "SetTextAlign 24\n"
                                                   "SelectObject font -13 0 0 0 400 0 0 0 1 0 0 0 0 \"Arial\"\n"
                                                   "SetTextColor 0x00000000\n"
                                                   "ExtTextOutW 10 32 0 none \"Hello \" dx 10 7 3 3 7 4\n"
                                                   "SelectObject font -13 0 0 0 700 0 0 0 1 0 0 0 0 \"Arial\"\n"
                                                   "ExtTextOutW 44 32 0 none \"world\" dx 10 8 5 4 8\n"
                                                   "SelectObject stock 13\n"
                                                   "RestoreDC 1\n"));
}

TEST_F(RtfDraw, SlicesAreContiguousAndEachFitsTheRectangle)
{
    const QByteArray rtf = LongText();
    TIxoRtfDraw d;
    Load(d, rtf);
    d.SetPixelsPerInchX(96);
    d.SetPixelsPerInchY(96);
    const TRect rect{0, 0, 300, 200};
    d.SetOutRect(rect);
    const int32_t length = d.TextLength();
    ASSERT_GT(length, 3000);

    QString drawn;
    int slices = 0;
    while (d.Position() < length) {
        const int32_t start = d.Position();
        const int32_t count = d.PrintCount();
        ASSERT_GT(count, 0) << "at " << start;
        const int32_t height = d.Height();
        EXPECT_GT(height, 0);
        EXPECT_LE(height, rect.Bottom - rect.Top - 1);
        // Drawn alone, the slice stays inside the rectangle.
        TRecordingDC dc(TDeviceCaps::Display(800, 600, 96));
        PrintSlice(rtf, start, start + count, rect, &dc);
        for (const TDrawnText &t : DrawnTexts(dc)) {
            EXPECT_LE(t.Y, rect.Bottom) << t.Text.toStdString();
            int32_t right = t.X;
            for (int32_t a : t.Dx)
                right += a;
            EXPECT_LE(right, rect.Right + 1) << t.Text.toStdString();
            drawn += t.Text;
        }
        d.SetPosition(start + count);
        ++slices;
    }
    EXPECT_EQ(d.Position(), length);
    EXPECT_GT(slices, 5);
    // Together the slices draw every character once, in order.
    TIxoRtfDraw all;
    Load(all, rtf);
    EXPECT_EQ(WithoutBlanks(drawn), WithoutBlanks(all.RichEdit().Text()));
}

TEST_F(RtfDraw, PrintMovesPositionToTheFirstCharacterNotDrawn)
{
    const QByteArray rtf = LongText();
    TIxoRtfDraw d;
    Load(d, rtf);
    d.SetPixelsPerInchX(96);
    d.SetPixelsPerInchY(96);
    d.SetOutRect(TRect{0, 0, 300, 200});
    const int32_t count = d.PrintCount();
    ASSERT_GT(count, 0);
    TRecordingDC dc(TDeviceCaps::Display(800, 600, 96));
    d.SetHandle(&dc);
    d.SetRangeEnd(count);
    d.Print();
    EXPECT_EQ(d.Position(), count);

    // Printing cleared the measurements: the next slice is measured from the new position.
    d.SetRangeEnd(-1);
    EXPECT_GT(d.PrintCount(), 0);
    EXPECT_LE(d.Position() + d.PrintCount(), d.TextLength());
    // Without a device it does nothing.
    d.SetHandle(nullptr);
    d.Print();
    EXPECT_EQ(d.Position(), count);
}

TEST_F(RtfDraw, SameLineBreaksAtAnyResolution)
{
    const QByteArray rtf = LongText();
    TRecordingDC low(TDeviceCaps::Display(800, 600, 96));
    TRecordingDC high(TDeviceCaps::Printer(600, 5100, 6600));
    // The same rectangle in twips: sizes count inclusively, 300 x 400 pixels
    // at 96 dpi are 1875 x 2500 at 600.
    PrintSlice(rtf, -1, 2000, TRect{16, 32, 315, 431}, &low);
    PrintSlice(rtf, -1, 2000, TRect{100, 200, 1974, 2699}, &high);
    const auto a = DrawnTexts(low), b = DrawnTexts(high);
    ASSERT_GT(a.size(), 20u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Text, b[i].Text) << i;
        EXPECT_NEAR(a[i].X * 600.0 / 96, b[i].X, 7) << i;
        EXPECT_NEAR(a[i].Y * 600.0 / 96, b[i].Y, 7) << i;
        int32_t wa = 0, wb = 0;
        for (int32_t v : a[i].Dx)
            wa += v;
        for (int32_t v : b[i].Dx)
            wb += v;
        EXPECT_NEAR(wa * 600.0 / 96, wb, 7) << i;
    }
    // A printer is switched to MM_TEXT inside the saved state; a display is not.
    EXPECT_TRUE(high.Lines().contains(u"SetMapMode 1"_qs));
    EXPECT_FALSE(low.Lines().contains(u"SetMapMode 1"_qs));
    EXPECT_EQ(high.Lines().first().toStdString(), "SaveDC");
    EXPECT_EQ(high.Lines().last().toStdString(), "RestoreDC 1");
}

TEST_F(RtfDraw, TinyAndTooSmallRectangles)
{
    // A line taller than the rectangle is still laid out (slicing moves on);
    // the bottom is moved up in 140-twip steps until it ends inside, and the
    // height never exceeds the rectangle's height minus 1.
    const QByteArray big = "{\\rtf1\\fs72 Big words here\\par next}";
    TIxoRtfDraw d;
    Load(d, big);
    d.SetPixelsPerInchX(96);
    d.SetPixelsPerInchY(96);
    d.SetOutRect(TRect{0, 0, 600, 30});
    EXPECT_EQ(d.PrintCount(), 15); // the first paragraph
    EXPECT_GT(d.Height(), 20);
    EXPECT_LE(d.Height(), 29);

    // So small that the last step ends above the top: height 0, not negative.
    d.SetPosition(0);
    d.SetOutRect(TRect{0, 0, 600, 2});
    EXPECT_EQ(d.PrintCount(), 15);
    EXPECT_EQ(d.Height(), 0);
    d.SetOutRect(TRect{0, 100, 600, 40}); // bottom above top
    d.SetPosition(0);
    EXPECT_EQ(d.PrintCount(), 15);
    EXPECT_EQ(d.Height(), 0);
}

TEST_F(RtfDraw, StateAndDefaultFont)
{
    TIxoRtfDraw d;
    TFont font;
    font.SetName(u"Arial"_qs);
    font.SetSize(12);
    font.SetStyle({fsBold});
    d.SetFont(&font);
    d.SetOutRect(TRect{1, 2, 300, 400});
    Load(d, "plain text");
    EXPECT_EQ(d.TextLength(), 10);
    d.SetPosition(3);

    // LoadFromStream keeps Position; Reset keeps only OutRect and Font.
    Load(d, "other text!");
    EXPECT_EQ(d.Position(), 3);
    EXPECT_EQ(d.TextLength(), 11);
    d.SetDefaultFont = true;
    d.SetRangeStart(1);
    d.Reset();
    EXPECT_EQ(d.Position(), 0);
    EXPECT_EQ(d.TextLength(), 0);
    EXPECT_EQ(d.RangeStart(), -1);
    EXPECT_EQ(d.RangeEnd(), -1);
    EXPECT_EQ(d.PixelsPerInchX(), 0);
    EXPECT_FALSE(d.SetDefaultFont);
    EXPECT_EQ(d.Handle(), nullptr);
    EXPECT_EQ(d.OutRect(), (TRect{1, 2, 300, 400}));
    EXPECT_EQ(d.Font()->Name(), u"Arial"_qs);
    EXPECT_EQ(d.PrintCount(), 0); // nothing to measure

    // With SetDefaultFont plain text takes Font; without it the default attributes.
    for (bool useFont : {false, true}) {
        TRecordingDC dc(TDeviceCaps::Display(800, 600, 96));
        Load(d, "abc");
        d.SetDefaultFont = useFont;
        d.SetPixelsPerInchX(96);
        d.SetPixelsPerInchY(96);
        d.SetPosition(0);
        d.SetHandle(&dc);
        d.Print();
        EXPECT_EQ(d.Position(), 3);
        EXPECT_TRUE(dc.Lines().contains(useFont
                                            ? u"SelectObject font -16 0 0 0 700 0 0 0 1 0 0 0 0 \"Arial\""_qs
                                            : u"SelectObject font -11 0 0 0 400 0 0 0 1 0 0 0 0 \"MS Sans Serif\""_qs))
            << dc.Text().toStdString();
        // Past the end nothing is drawn.
        dc.Clear();
        d.Print();
        EXPECT_TRUE(dc.Lines().isEmpty());
    }
}

TEST_F(RtfDraw, AlignmentTabsAndBackground)
{
    // Centred and right-aligned lines end up in the middle and at the right
    // edge; a tab moves to its stop; a background colour fills the run's box.
    const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}\\f0\\fs24"
                           "\\qc mid\\par\\qr right\\par\\ql\\tx1440 a\\tab b\\par{\\cb1 back}}";
    TRecordingDC dc(TDeviceCaps::Display(800, 600, 96));
    PrintSlice(rtf, -1, -1, TRect{0, 0, 479, 400}, &dc); // 480 px = 7200 twips wide
    const auto t = DrawnTexts(dc);
    ASSERT_EQ(t.size(), 5u);
    auto width = [](const TDrawnText &d) {
        int32_t w = 0;
        for (int32_t v : d.Dx)
            w += v;
        return w;
    };
    EXPECT_NEAR(t[0].X + width(t[0]) / 2.0, 240, 2);
    EXPECT_NEAR(t[1].X + width(t[1]), 480, 2);
    EXPECT_EQ(t[2].Text, u"a"_qs);
    EXPECT_EQ(t[2].X, 0);
    EXPECT_EQ(t[3].Text, u"b"_qs);
    EXPECT_EQ(t[3].X, 96); // 1440 twips
    // The background fills the run's box (ETO_OPAQUE), line top to line bottom.
    EXPECT_EQ(dc.Lines()[dc.Lines().size() - 4].toStdString(), "SetBkColor 0x00FF0000");
    EXPECT_EQ(dc.Lines()[dc.Lines().size() - 3].toStdString(), "ExtTextOutW 0 68 2 0 54 34 72 \"back\" dx 9 9 8 8");
}

TEST_F(RtfDraw, ReferenceDeviceIsThePrinterWhenThereIsOne)
{
    EXPECT_EQ(TRichText::ReferenceResolution(), 600);
    auto backend = std::make_unique<TFakePrinterBackend>();
    TFakePrinter p = TFakePrinterBackend::OfficePrinter(u"Office"_qs);
    backend->Printers.push_back(p);
    backend->Default = u"Office"_qs;
    SetPrinterBackend(std::move(backend));
    QString device, driver, port;
    TDevMode *mode = nullptr;
    Printer().GetPrinter(device, driver, port, mode);
    ASSERT_NE(mode, nullptr);
    mode->dmPrintQuality = 300;
    mode->dmYResolution = 300;
    EXPECT_EQ(GetDeviceCaps(Printer().Handle(), LOGPIXELSY), 300);
    EXPECT_EQ(TRichText::ReferenceResolution(), 300);
}

TEST_F(RtfDraw, IndentsJustificationAndPageBreaks)
{
    // The first line starts at the left indent plus the first-line indent;
    // a justified line but the paragraph's last reaches the right edge.
    QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs24\\qj\\li720\\fi-360 ";
    for (int i = 0; i < 30; ++i)
        rtf += "justify ";
    rtf += "end.\\par\\pard after\\page next}";
    TRecordingDC dc(TDeviceCaps::Display(800, 600, 96));
    PrintSlice(rtf, -1, -1, TRect{0, 0, 479, 400}, &dc);
    const auto t = DrawnTexts(dc);
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[0].X, 24);
    EXPECT_EQ(t[1].X, 48);
    for (size_t i = 0; i + 2 < t.size(); ++i) {
        int32_t right = t[i].X;
        for (int32_t v : t[i].Dx)
            right += v;
        EXPECT_NEAR(right, 480, 1) << i;
    }
    // A page break ends the slice even when more would fit.
    EXPECT_EQ(t.back().Text.toStdString(), "after");
    TIxoRtfDraw d;
    Load(d, rtf);
    d.SetPixelsPerInchX(96);
    d.SetPixelsPerInchY(96);
    d.SetOutRect(TRect{0, 0, 479, 400});
    const int32_t count = d.PrintCount();
    EXPECT_EQ(count, d.TextLength() - 4);
    d.SetPosition(count);
    EXPECT_EQ(d.PrintCount(), 4);
}

TEST_F(RtfDraw, PaintsOnAnImageThroughTheSamePath)
{
    // The painting device context draws what the recording shows: ink only
    // inside the rectangle.
    TImageDC dc(400, 200, 96);
    PrintSlice(test::ReadDataFile(QStringLiteral("rtf/wordpad.rtf")), -1, -1, TRect{20, 10, 379, 189}, &dc);
    const QImage &img = dc.Image();
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) (x >= 20 && x < 380 && y >= 10 && y < 190 ? inside : outside)++;
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}
