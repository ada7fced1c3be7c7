// The RTF reader: text and positions of small fixtures, the formats it
// records, and bounded reading of malformed input.
#include "framework/richtext/RtfReader.h"
#include "framework/richtext/RichText.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace ixo;

namespace {

// The char format at a document position (of the character there).
QTextCharFormat FormatAt(const QTextDocument &doc, int pos)
{
    // QTextCursor takes a non-const document, so the const is cast away; the cursor only moves and
    // reads a format.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    // A cursor's charFormat is that of the character before it, so position pos + 1 yields the
    // character at pos; for pos 0 the cursor stands at 1 and reports the first character.
    c.setPosition(pos + 1);
    return c.charFormat();
}

// One fixture: a name printed on failure, the input bytes, and the plain text expected back.
struct TextCase {
    const char *Name;
    QByteArray Input;
    QString Text; // paragraph ends as \r
};

} // namespace

TEST(RtfReader, TextAndLengthOfSmallFixtures)
{
    const TextCase cases[] = {
        {"plain text", "Hello", u"Hello"_qs},
        {"plain text with CR LF, LF and CR", "a\r\nb\nc\rd", u"a\rb\rc\rd"_qs},
        {"plain text not UTF-8 is Windows-1252", "caf\xe9 \x80", u"café €"_qs},
        {"plain text keeps a trailing line end", "a\r\n", u"a\r"_qs},
        {"group", "{\\rtf1 Hello}", u"Hello"_qs},
        {"the last \\par adds no paragraph", "{\\rtf1 ab\\par cd\\par}", u"ab\rcd"_qs},
        {"an empty paragraph", "{\\rtf1 ab\\par\\par cd}", u"ab\r\rcd"_qs},
        {"line and tab", "{\\rtf1 a\\line b\\tab c}", u"a\u2028b\tc"_qs},
        {"escaped characters", "{\\rtf1 \\\\\\{\\}}", u"\\{}"_qs},
        {"line ends in RTF are not text", "{\\rtf1 a\r\nb}", u"ab"_qs},
        {"backslash line end is \\par", "{\\rtf1 a\\\nb}", u"a\rb"_qs},
        {"hex in Windows-1252", "{\\rtf1\\ansi caf\\'e9 \\'80}", u"café €"_qs},
        {"hex in the document code page", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", u"При"_qs},
        {"hex in the font's charset",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1\\'cf\\f0\\'cf}", u"ПÏ"_qs},
        {"double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", u"あ"_qs},
        {"unicode with one fallback", "{\\rtf1\\uc1 \\u8364? x}", u"€ x"_qs},
        {"unicode fallback of two", "{\\rtf1\\uc2\\u8364 XYz}", u"€z"_qs},
        {"unicode fallback of hex", "{\\rtf1\\u8364\\'80z}", u"€z"_qs},
        {"unicode without fallback", "{\\rtf1\\uc0\\u8364 x}", u"€x"_qs},
        {"unicode surrogate pair", "{\\rtf1\\u-10179?\\u-8704?}", u"\U0001F600"_qs},
        {"\\uc is scoped to its group", "{\\rtf1{\\uc0 }\\u8364?x}", u"€x"_qs},
        {"named characters", "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~}",
         u"—–•‘’“”\u00A0"_qs},
        {"unknown optional destinations", "{\\rtf1{\\*\\unknown hidden}{\\info{\\title T}}{\\*\\generator g;}Visible}",
         u"Visible"_qs},
        {"unknown control words keep the text", "{\\rtf1 \\madeup12 a\\other b}", u"ab"_qs},
        {"pictures and objects are skipped",
         "{\\rtf1 a{\\pict\\pngblip 89504e47}b{\\object{\\*\\objdata 0102}{\\result c}}d}", u"abd"_qs},
        {"a field shows its result", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}",
         u"link"_qs},
        {"binary data is skipped", "{\\rtf1 a\\bin3 }}}b}", u"ab"_qs},
        {"page break ends a paragraph", "{\\rtf1 a\\page b}", u"a\rb"_qs},
        {"numbering text is kept", "{\\rtf1{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb x}}Item}", u"·\tItem"_qs},
        {"table cells and rows", "{\\rtf1 a\\cell b\\cell\\row c}", u"a\tb\t\rc"_qs},
        {"fonts and colours are not text",
         "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red1\\green2\\blue3;}{\\stylesheet{\\s1 Normal;}}x}",
         u"x"_qs},
        {"characters the document reserves", "{\\rtf1 a\\u8233?b\\u-560?c\\u10?d\\u12?e\\u-4?}",
         u"a\rb\uFFFDcde\uFFFD"_qs},
        {"plain text drops control characters",
         "a\x01\x0c\tb\xe2\x80\xa9"
         "c",
         u"a\tb\rc"_qs},
        {"text after the document is ignored", "{\\rtf1 a}b", u"a"_qs},
        {"an unterminated document", "{\\rtf1 a{\\b b", u"ab"_qs},
    };
    for (const TextCase &c : cases) {
        TRichText rt;
        rt.Load(c.Input);
        // For "ab\rcd" this compares the text, and the next check expects a length of 5, with the
        // \r counted as one position.
        EXPECT_EQ(rt.Text(), c.Text) << c.Name;
        // One position per character and per paragraph end between paragraphs.
        EXPECT_EQ(rt.TextLength(), c.Text.size()) << c.Name;
    }
}

TEST(RtfReader, WordPadDocument)
{
    TRichText rt;
    rt.Load(test::ReadDataFile(QStringLiteral("rtf/wordpad.rtf")));
    EXPECT_EQ(rt.Text(), u"Plain bold italic under red serif\rcentred\rindented\ttabbed\u2028next"_qs);
    // 33 characters in the first paragraph, its \r, 7 for "centred" and its \r, 8 for "indented",
    // a tab, 6 for "tabbed", the line separator and 4 for "next" make 62.
    EXPECT_EQ(rt.TextLength(), 62);
}

TEST(RtfReader, CharacterFormats)
{
    QTextDocument doc;
    // The colour table begins with an empty entry, so \cf1 is red and \cb2 blue. \deff0 makes
    // Arial the default font that \plain returns to. The space after a control word only ends the
    // word, so X, Y, Z, W, V and U sit at positions 0 to 5.
    TRtfReader().Read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset238 Times New Roman;}}"
                      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                      "\\f1\\fs30\\b\\i\\ul\\strike\\cf1\\cb2 X\\plain Y{\\b Z}W\\b\\b0 V\\cf0\\ul0 U}",
                      doc);
    const QTextCharFormat x = FormatAt(doc, 0);
    EXPECT_EQ(x.fontFamilies().toStringList(), QStringList{u"Times New Roman"_qs});
    // \fs counts half points, so \fs30 gives 15.0.
    EXPECT_EQ(x.fontPointSize(), 15.0);
    EXPECT_EQ(x.fontWeight(), QFont::Bold);
    EXPECT_TRUE(x.fontItalic());
    EXPECT_TRUE(x.fontUnderline());
    EXPECT_TRUE(x.fontStrikeOut());
    EXPECT_EQ(x.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(x.background().color(), QColor(0, 0, 255));
    // The \fcharset of the selected font is kept on the character format under the reader's own
    // property.
    EXPECT_EQ(x.intProperty(TRtfReader::CharsetProperty), 238);

    // \plain goes back to the default font and leaves everything else to
    // the default attributes.
    const QTextCharFormat y = FormatAt(doc, 1);
    EXPECT_EQ(y.fontFamilies().toStringList(), QStringList{u"Arial"_qs});
    EXPECT_FALSE(y.hasProperty(QTextFormat::FontPointSize));
    EXPECT_FALSE(y.hasProperty(QTextFormat::FontWeight));
    EXPECT_FALSE(y.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(y.hasProperty(QTextFormat::BackgroundBrush));

    // Z is bold only inside its group; W after the group has no weight property at all, because
    // the group restored the state left by \plain.
    EXPECT_EQ(FormatAt(doc, 2).fontWeight(), QFont::Bold); // group
    EXPECT_FALSE(FormatAt(doc, 3).hasProperty(QTextFormat::FontWeight));
    // \b then \b0 leaves an explicit Normal weight rather than removing the property.
    EXPECT_EQ(FormatAt(doc, 4).fontWeight(), QFont::Normal); // \b0 is explicit
    EXPECT_FALSE(FormatAt(doc, 5).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(FormatAt(doc, 5).fontUnderline());
}

TEST(RtfReader, ParagraphFormats)
{
    QTextDocument doc;
    // Lengths are expected exactly as written in the RTF (720, 360, -180 and so on), with no unit
    // conversion. \pard before B clears A's settings, and the \qr that comes after B's text still
    // applies to B.
    TRtfReader().Read("{\\rtf1\\deftab360\\pard\\qc\\li720\\ri360\\fi-180\\sb120\\sa240\\tx2880\\tx1440\\tx1440 A\\par"
                      "\\pard B\\qr\\par C\\qj\\page D}",
                      doc);
    // \page ends paragraph C just as \par does, so A, B, C and D make four blocks.
    ASSERT_EQ(doc.blockCount(), 4);
    const QTextBlockFormat a = doc.findBlockByNumber(0).blockFormat();
    EXPECT_EQ(a.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(a.leftMargin(), 720);
    EXPECT_EQ(a.rightMargin(), 360);
    EXPECT_EQ(a.textIndent(), -180);
    EXPECT_EQ(a.topMargin(), 120);
    EXPECT_EQ(a.bottomMargin(), 240);
    ASSERT_EQ(a.tabPositions().size(), 2); // sorted, the duplicate dropped
    EXPECT_EQ(a.tabPositions()[0].position, 1440);
    EXPECT_EQ(a.tabPositions()[1].position, 2880);
    EXPECT_EQ(doc.defaultTextOption().tabStopDistance(), 360);

    // The formatting in force at a paragraph's end is that paragraph's.
    const QTextBlockFormat b = doc.findBlockByNumber(1).blockFormat();
    EXPECT_EQ(b.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(b.leftMargin(), 0);
    EXPECT_TRUE(b.tabPositions().isEmpty());
    EXPECT_EQ(doc.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // The break from \page goes on the paragraph that follows it, D, not on C, which it ends.
    EXPECT_FALSE(doc.findBlockByNumber(2).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_TRUE(doc.findBlockByNumber(3).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

TEST(RtfReader, LimitsBoundTheDocument)
{
    // Groups past the nesting limit are skipped, the rest is read.
    {
        // The closing braces match the opening ones, so once the too-deep groups (and the b inside
        // them) are skipped, reading resumes at the outer level and c is kept.
        const int deep = TRtfReader::MaxDepth + 50;
        TRichText rt;
        rt.Load("{\\rtf1 a" + QByteArray(deep, '{') + "b" + QByteArray(deep, '}') + "c}");
        EXPECT_EQ(rt.Text(), u"ac"_qs);
    }
    // Font and colour tables stop growing at their limits.
    {
        // \f5 lies within the font limit and \f(MaxFonts + 50) lies beyond it; fonts past the
        // limit are not in the table.
        QByteArray rtf = "{\\rtf1{\\fonttbl";
        for (int i = 0; i < TRtfReader::MaxFonts + 100; ++i)
            rtf += "{\\f" + QByteArray::number(i) + " F" + QByteArray::number(i) + ";}";
        // The leading ";" is the empty first colour entry.
        rtf += "}{\\colortbl;";
        for (int i = 0; i < TRtfReader::MaxColors + 100; ++i)
            rtf += "\\red1\\green2\\blue3;";
        rtf += "}\\f5 a\\f" + QByteArray::number(TRtfReader::MaxFonts + 50) + " b\\cf" +
               QByteArray::number(TRtfReader::MaxColors + 50) + " c}";
        QTextDocument doc;
        TRtfReader().Read(rtf, doc);
        EXPECT_EQ(doc.toPlainText(), u"abc"_qs);
        EXPECT_EQ(FormatAt(doc, 0).fontFamilies().toStringList(), QStringList{u"F5"_qs});
        EXPECT_EQ(FormatAt(doc, 1).fontFamilies().toStringList(), QStringList{u"F5"_qs}); // unknown font: unchanged
        // A colour index beyond the colour limit sets no foreground.
        EXPECT_FALSE(FormatAt(doc, 2).hasProperty(QTextFormat::ForegroundBrush));
    }
    // The text stops at its limit, and the reader says so.
    {
        // The MaxText - 2 x's and the paragraph end fill MaxText - 1 positions, so only one y fits
        // and the other three are dropped. characterCount includes the document's final paragraph
        // separator, hence the - 1.
        QByteArray rtf = "{\\rtf1 " + QByteArray(TRtfReader::MaxText - 2, 'x') + "\\par yyyy}";
        QTextDocument doc;
        TRtfReader reader;
        reader.Read(rtf, doc);
        EXPECT_TRUE(reader.Truncated());
        EXPECT_EQ(doc.characterCount() - 1, TRtfReader::MaxText);
        // Truncated reports only the latest Read, so reading a short document with the same reader
        // clears it.
        reader.Read("{\\rtf1 x}", doc);
        EXPECT_FALSE(reader.Truncated());
    }
}

TEST(RtfReader, MalformedCorpusLoadsAndLaysOut)
{
    // Every file of the corpus reads without a crash, and its text can be
    // measured and drawn in slices that always move on.
    const QDir dir(test::DataDir() + QStringLiteral("/rtf/malformed"));
    // Sorting by name keeps the order of failures the same from run to run.
    const QStringList names = dir.entryList(QStringList{u"*.rtf"_qs}, QDir::Files, QDir::Name);
    // Requires a minimum corpus size so that a missing or empty directory cannot pass with no
    // files checked.
    ASSERT_GE(names.size(), 15);
    for (const QString &name : names) {
        TRichText rt;
        rt.Load(test::ReadDataFile(QStringLiteral("rtf/malformed/") + name));
        const int32_t length = rt.TextLength();
        EXPECT_GE(length, 0) << name.toStdString();
        int32_t pos = 0;
        int guard = 0;
        // The guard bounds the loop at 10000 slices. Each slice starts at pos and runs to the end
        // (-1), and the returned position must move forward.
        while (pos < length && ++guard < 10000) {
            TFormatRange fr;
            fr.rc = fr.rcPage = TRect{0, 0, 2880, 1440};
            fr.chrg = TCharRange{pos, -1};
            const int32_t next = rt.FormatRange(&fr, false);
            ASSERT_GT(next, pos) << name.toStdString();
            pos = next;
        }
        // Ending exactly at length means the slices neither stopped short nor overshot; a loop
        // ended by the guard fails here.
        EXPECT_EQ(pos, length) << name.toStdString();
    }
}

TEST(RtfReader, ObjectsAndFieldsLoadNothingExternal)
{
    TRichText rt;
    rt.Load(test::ReadDataFile(QStringLiteral("rtf/malformed/objects.rtf")));
    EXPECT_EQ(rt.Text(), u"shown"_qs);
    // objectType is zero for a format that is not an object, so any image or object format left in
    // the document fails the check.
    for (const QTextFormat &f : rt.Document().allFormats())
        EXPECT_FALSE(f.isImageFormat() || f.objectType());
}
