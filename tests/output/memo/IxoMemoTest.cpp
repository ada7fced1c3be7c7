// Memo layout: wrapping, tab segments, suppression, line ranges, and the
// calls a printed memo makes, checked on the recording device context.
#include "output/IxoMemoU.h"

#include "output/IxoOut.h"

#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/Graphics.h"
#include "framework/rtl/Lists.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "tests/output/util/PrintQt.h"

#include <gtest/gtest.h>

using namespace ixo;

namespace {

// Courier New (a monospaced face) at 10 points and 300 pixels per inch: every
// character advances by the same width CW, so positions can be written down.
class MemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        M.SetPixelsPerInch(300);
        M.Font().SetName(QStringLiteral("Courier New"));
        M.Font().SetSize(10);
        M.ParseString(QStringLiteral("W"));
        ASSERT_EQ(M.Parts().size(), 1u);
        CW = M.Parts()[0].Width;
        ASSERT_GT(CW, 0);
        M.ParseString(QStringLiteral("i "));
        ASSERT_EQ(M.Parts()[0].Width, 2 * CW) << "not a monospaced face";
        M.SetWidth(10 * CW);
    }
    void SetText(const QString &text) { SetBytes(text.toUtf8()); }
    void SetBytes(const QByteArray &bytes)
    {
        TMemoryStream s(bytes);
        M.SetMemoStream(s);
    }
    QStringList Lines() const { return M.MemoStrings().ToQStringList(); }
    // Each TextOutW as "text@x,y".
    static QStringList Texts(const TRecordingDC &dc)
    {
        QStringList out;
        for (const QString &l : dc.Lines()) {
            const QStringList f = l.split(QLatin1Char(' '));
            if (f[0] == QLatin1String("TextOutW"))
                out << l.section(QLatin1Char('"'), 1, 1) + QLatin1Char('@') + f[1] + QLatin1Char(',') + f[2];
        }
        return out;
    }

    // A canvas drawing on its own on the recording device context, at the
    // memo's resolution.
    struct Out {
        TRecordingDC DC{TDeviceCaps::Display(2000, 2000, 300)};
        TIxoCanvas Canvas;
        Out()
        {
            Canvas.SetPixelsPerInchX(300);
            Canvas.SetPixelsPerInchY(300);
            Canvas.SetHandle(&DC);
        }
        ~Out() { Canvas.SetHandle(nullptr); }
    };

    TIxoMemo M;
    int32_t CW = 0;
};

TEST_F(MemoTest, Defaults)
{
    TIxoMemo m;
    EXPECT_EQ(m.Width(), m.PixelsPerInch());
    EXPECT_EQ(m.WrapHeightPercent(), 100);
    EXPECT_TRUE(m.WrapText());
    EXPECT_FALSE(m.JustifyLastLine());
    EXPECT_EQ(m.MemoAlignment(), maLeft);
    EXPECT_EQ(m.LineHeight(), 10);
    EXPECT_EQ(m.RangeBegin(), -1);
    EXPECT_EQ(m.RangeEnd(), -1);
    EXPECT_EQ(m.MemoLines(), 0);
    EXPECT_EQ(m.PrintHeight(), 0);
    EXPECT_EQ(GForm().Name(), QStringLiteral("IXO_Invisible_Form"));
    EXPECT_FALSE(GForm().Visible());
    EXPECT_EQ(&GMemo().Parent(), &GForm());
}

TEST_F(MemoTest, TabSegmentsEveryHalfInch)
{
    M.ParseString(QStringLiteral("ab\tcd\t\tef"));
    ASSERT_EQ(M.Parts().size(), 4u);
    const int pos[] = {0, 150, 300, 450};
    const char *text[] = {"ab", "cd", "", "ef"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(M.Parts()[size_t(i)].Pos, pos[i]) << i;
        EXPECT_EQ(M.Parts()[size_t(i)].Text, QLatin1String(text[i])) << i;
        EXPECT_EQ(M.Parts()[size_t(i)].Width, i == 2 ? 0 : 2 * CW) << i;
    }
    EXPECT_EQ(M.TextLen(), 450 + 2 * CW);

    // A trailing tab ends the line with the segment before it.
    M.ParseString(QStringLiteral("ab\t"));
    ASSERT_EQ(M.Parts().size(), 1u);
    EXPECT_EQ(M.TextLen(), 2 * CW);
    M.ParseString(QString());
    EXPECT_TRUE(M.Parts().empty());
    EXPECT_EQ(M.TextLen(), 0);

    // Below 2 pixels per inch the half inch would be 0 pixels: stops fall on every pixel.
    M.SetPixelsPerInch(1);
    M.ParseString(QStringLiteral("a\tb"));
    ASSERT_EQ(M.Parts().size(), 2u);
    EXPECT_EQ(M.Parts()[1].Pos, M.Parts()[0].Width + 1);
}

TEST_F(MemoTest, TextEndingOnAStopStartsTheNextSegmentAtTheFollowingStop)
{
    ASSERT_EQ(150 % CW, 0);
    M.ParseString(QString(150 / CW, QLatin1Char('x')) + QStringLiteral("\ty"));
    ASSERT_EQ(M.Parts().size(), 2u);
    EXPECT_EQ(M.Parts()[1].Pos, 300);
}

TEST_F(MemoTest, WrapsAtWordsElseAnywhereAndKeepsTrailingBlanks)
{
    struct Case {
        const char *text;
        QStringList lines;
    } cases[] = {
        {"aaa bbb ccc ddd", {"aaa bbb ", "ccc ddd"}},
        {"abcdefghijklmno", {"abcdefghij", "klmno"}},
        {"aaa bbbbbb    cc", {"aaa bbbbbb    ", "cc"}},
        {"aa bbbbbbbbbbbbb", {"aa ", "bbbbbbbbbb", "bbb"}},
        {"a\r\nb\n\nc\rd\n", {"a", "b", "", "c", "d"}},
        {"", {}},
        {"\n", {""}},
    };
    for (const Case &c : cases) {
        SetText(QString::fromUtf8(c.text));
        M.UpdateMemo();
        EXPECT_EQ(Lines(), c.lines) << c.text;
        EXPECT_EQ(M.MemoLines(), c.lines.size()) << c.text;
    }
}

TEST_F(MemoTest, StreamsAreDecodedByTheirByteOrderMark)
{
    const QString text = QStringLiteral("\u00e4\u00f6 \u00fc\u00df\nzz");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    for (const QByteArray &bytes : {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(), utf16}) {
        SetBytes(bytes);
        M.SetMemoAlignment(maJustify);
        M.UpdateMemo();
        EXPECT_EQ(Lines(), QStringList({QStringLiteral("\u00e4\u00f6 \u00fc\u00df"), QStringLiteral("zz")}));
        EXPECT_EQ(M.CarriageReturnList(), (std::vector<int32_t>{0, 1}));
    }
}

// A text given as text lays out as the stream holding it (FF FE and
// UTF-16LE) would, a byte-order mark that begins the text going with the
// stream's own; the stream holds it once asked for, and the lines come one
// by one as the list has them.
TEST_F(MemoTest, ATextGivenAsTextLaysOutAsItsStreamWould)
{
    for (const QString &text : {QStringLiteral("aaa bbb ccc ddd\n\nxx"), QStringLiteral("\uFEFFaaa bbb"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        QByteArray utf16;
        if (!text.isEmpty())
            utf16 =
                QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        SetBytes(utf16);
        M.UpdateMemo();
        const QStringList fromStream = Lines();
        M.SetMemoText(text);
        M.UpdateMemo();
        EXPECT_EQ(Lines(), fromStream);
        ASSERT_EQ(M.MemoLineCount(), fromStream.size());
        for (int i = 0; i < fromStream.size(); ++i)
            EXPECT_EQ(M.MemoLine(i), fromStream[i]);
        EXPECT_EQ(M.MemoStream().Data(), utf16);
    }
    EXPECT_THROW(M.MemoLine(M.MemoLineCount()), EListError);
}

TEST_F(MemoTest, ParagraphEndsOnlyInJustify)
{
    SetText(QStringLiteral("aaa bbb ccc ddd\n\nxx"));
    M.UpdateMemo();
    EXPECT_TRUE(M.CarriageReturnList().empty());
    M.SetMemoAlignment(maJustify);
    M.UpdateMemo();
    EXPECT_EQ(M.CarriageReturnList(), (std::vector<int32_t>{1, 2, 3}));
    M.FindCarriageReturns();
    EXPECT_EQ(M.CarriageReturnList(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(MemoTest, WrapTextOffCountsOneLineButKeepsAllStrings)
{
    SetText(QStringLiteral("aaa bbb ccc ddd"));
    M.SetWrapText(false);
    M.UpdateMemo();
    EXPECT_EQ(M.MemoLines(), 1);
    EXPECT_EQ(M.MemoStrings().Count(), 2);
    EXPECT_EQ(M.PrintHeight(), M.LineHeight());

    Out out;
    TRecordingDC &dc = out.DC;
    M.Print(out.Canvas, 0, 0);
    // Drawn at natural width (the paragraph's end), trailing blank trimmed.
    QStringList expected;
    const QString first = QStringLiteral("aaa bbb");
    for (int i = 0; i < first.size(); ++i)
        expected << QStringLiteral("%1@%2,0").arg(first[i]).arg(i * CW);
    EXPECT_EQ(Texts(dc), expected);
}

TEST_F(MemoTest, SuppressionSwitches)
{
    struct Case {
        bool blank, white;
        const char *text;
        QStringList lines;
        std::vector<int32_t> ends;
    } cases[] = {
        {false, false, "\n\na\n\nb\n\n", {"", "", "a", "", "b", ""}, {0, 1, 2, 3, 4, 5}},
        {true, false, "\n\na\n\nb\n\n", {"a", "b"}, {0, 1}},
        {false, true, "\n\na\n\nb\n\n", {"a", "", "b"}, {0, 1, 2}},
        {true, true, "\n\na\n\nb\n\n", {"a", "b"}, {0, 1}},
        {true, false, "\n\n\n", {}, {}},
        {false, true, "\n\n\n", {}, {}},
        // A wrapped paragraph keeps its end on its last line.
        {true, false, "\naaa bbb ccc ddd", {"aaa bbb ", "ccc ddd"}, {1}},
    };
    M.SetMemoAlignment(maJustify);
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("blank %1 white %2 text %3").arg(c.blank).arg(c.white).arg(c.text).toStdString());
        M.SetSuppressBlankLines(c.blank);
        M.SetSuppressWhiteSpace(c.white);
        SetText(QString::fromUtf8(c.text));
        M.UpdateMemo();
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(M.MemoLines(), c.lines.size());
        EXPECT_EQ(M.CarriageReturnList(), c.ends);
    }
}

TEST_F(MemoTest, LineHeightFollowsPercentAndNeverFallsToZero)
{
    SetText(QStringLiteral("a"));
    M.UpdateMemo();
    const int32_t full = M.LineHeight();
    EXPECT_GT(full, 0);
    M.SetWrapHeightPercent(150);
    M.UpdateMemo();
    EXPECT_EQ(M.LineHeight(), MulDiv(full, 150, 100));
    M.SetWrapHeightPercent(0);
    M.UpdateMemo();
    EXPECT_EQ(M.LineHeight(), 1);
    EXPECT_EQ(M.PrintHeight(), 1);
}

TEST_F(MemoTest, LineRangesAndPrintHeight)
{
    SetText(QStringLiteral("l0\nl1\nl2\nl3\nl4"));
    M.UpdateMemo();
    const int32_t lh = M.LineHeight();
    struct Case {
        int32_t begin, end, lines;
    } cases[] = {{-1, -1, 5}, {1, 2, 2}, {3, 99, 2}, {3, 5, 2}, {0, 0, 1}, {3, 1, 0}, {7, -1, 0}};
    for (const Case &c : cases) {
        M.SetRangeBegin(c.begin);
        M.SetRangeEnd(c.end);
        EXPECT_EQ(M.PrintHeight(), c.lines * lh) << c.begin << ".." << c.end;
    }

    M.SetRangeBegin(1);
    M.SetRangeEnd(2);
    Out out;
    TRecordingDC &dc = out.DC;
    M.Print(out.Canvas, 10, 20);
    EXPECT_EQ(Texts(dc), QStringList({QStringLiteral("l@10,20"), QStringLiteral("1@%1,20").arg(10 + CW),
                                      QStringLiteral("l@10,%1").arg(20 + lh),
                                      QStringLiteral("2@%1,%2").arg(10 + CW).arg(20 + lh)}));
    // The font, in the memo's size at the canvas's resolution, is selected
    // before the first line and not again for the later ones.
    int fontBefore = 0, fontAfter = 0;
    bool text = false;
    for (const QString &l : dc.Lines()) {
        text = text || l.startsWith(QLatin1String("TextOutW"));
        if (l.startsWith(QLatin1String("SelectObject font"))) {
            EXPECT_TRUE(l.startsWith(QLatin1String("SelectObject font -42 "))) << l.toStdString();
            ++(text ? fontAfter : fontBefore);
        }
    }
    EXPECT_GT(fontBefore, 0);
    EXPECT_EQ(fontAfter, 0);

    // An empty memo prints nothing and has no height.
    SetText(QString());
    M.SetRangeBegin(-1);
    M.SetRangeEnd(-1);
    dc.Clear();
    M.Print(out.Canvas, 0, 0);
    EXPECT_TRUE(Texts(dc).isEmpty());
    EXPECT_EQ(M.MemoLines(), 0);
    EXPECT_EQ(M.PrintHeight(), 0);
}

TEST_F(MemoTest, AlignedLinesPlaceEachSegmentWithinTheWholeLine)
{
    SetText(QStringLiteral("ab\tcd"));
    M.SetWidth(20 * CW);
    Out out;
    TRecordingDC &dc = out.DC;
    const int32_t len = 150 + 2 * CW; // the tab-expanded line
    const int32_t free = 20 * CW - len;

    M.SetMemoAlignment(maRight);
    M.Print(out.Canvas, 100, 0);
    // Drawn from the right, character by character, each segment ending at its own tab position.
    EXPECT_EQ(Texts(dc), QStringList({QStringLiteral("b@%1,0").arg(100 + 2 * CW + free),
                                      QStringLiteral("a@%1,0").arg(100 + CW + free),
                                      QStringLiteral("d@%1,0").arg(100 + 150 + 2 * CW + free),
                                      QStringLiteral("c@%1,0").arg(100 + 150 + CW + free)}));
    EXPECT_TRUE(dc.Lines().contains(QStringLiteral("SetTextAlign 2")));

    dc.Clear();
    M.SetMemoAlignment(maCenter);
    M.Print(out.Canvas, 100, 0);
    EXPECT_EQ(Texts(dc), QStringList({QStringLiteral("a@%1,0").arg(100 + free / 2),
                                      QStringLiteral("b@%1,0").arg(100 + free / 2 + CW),
                                      QStringLiteral("c@%1,0").arg(100 + 150 + free / 2),
                                      QStringLiteral("d@%1,0").arg(100 + 150 + free / 2 + CW)}));
    EXPECT_TRUE(dc.Lines().contains(QStringLiteral("SetTextAlign 6")));

    // Plain text output: one call per segment.
    dc.Clear();
    M.SetMemoAlignment(maLeft);
    M.SetTextDriverCompatibility(true);
    M.Print(out.Canvas, 100, 0);
    EXPECT_EQ(Texts(dc), QStringList({QStringLiteral("ab@100,0"), QStringLiteral("cd@250,0")}));
}

TEST_F(MemoTest, JustifyStretchesAllButParagraphEnds)
{
    // Lines: "aa bb cc " | "dd ee" (ends paragraph 1) | "ff gg" (the memo's last line).
    SetText(QStringLiteral("aa bb cc dd ee\nff gg"));
    M.SetMemoAlignment(maJustify);
    for (bool last : {false, true}) {
        SCOPED_TRACE(last);
        M.SetJustifyLastLine(last);
        Out out;
        TRecordingDC &dc = out.DC;
        M.Print(out.Canvas, 0, 0);
        ASSERT_EQ(M.MemoLines(), 3);
        const int32_t lh = M.LineHeight();
        // The x of the last character drawn on each line.
        auto lastX = [&](int line, QChar ch) {
            int32_t x = -1;
            for (const QString &t : Texts(dc))
                if (t.startsWith(ch) && t.endsWith(QStringLiteral(",%1").arg(line * lh)))
                    x = t.section(QLatin1Char('@'), 1).section(QLatin1Char(','), 0, 0).toInt();
            return x;
        };
        EXPECT_GT(lastX(0, QLatin1Char('c')), 7 * CW); // spread to the right edge
        EXPECT_EQ(lastX(1, QLatin1Char('e')), 4 * CW); // paragraph end: natural width
        if (last)
            EXPECT_GT(lastX(2, QLatin1Char('g')), 4 * CW);
        else
            EXPECT_EQ(lastX(2, QLatin1Char('g')), 4 * CW);
    }
}

TEST_F(MemoTest, JustifySpreadsOnlyTheTextAfterTheLastTab)
{
    // "a b\tc d " is the first line of a longer paragraph, so it is stretched.
    SetText(QStringLiteral("a b\tc d eeeeeeee"));
    M.SetMemoAlignment(maJustify);
    Out out;
    TRecordingDC &dc = out.DC;
    M.Print(out.Canvas, 0, 0);
    ASSERT_EQ(M.MemoLines(), 2);
    const QStringList t = Texts(dc);
    EXPECT_TRUE(t.contains(QStringLiteral("b@%1,0").arg(2 * CW))) << t.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("c@150,0"))) << t.join(QLatin1Char(' ')).toStdString();
    int32_t dx = -1;
    for (const QString &s : t)
        if (s.startsWith(QLatin1Char('d'))) dx = s.section(QLatin1Char('@'), 1).section(QLatin1Char(','), 0, 0).toInt();
    EXPECT_GT(dx, 150 + 2 * CW);
}

} // namespace
