// The RTF writer, pinned by the exact bytes of the files it writes.
#include "report/VrnRtf.h"

#include "framework/graphics/Graphics.h"
#include "framework/printers/CupsBackend.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/Exceptions.h"
#include "output/IxoStr.h"
#include "report/PSetup.h"
#include "tests/common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>
#include <sys/resource.h>

using namespace ixo;
using ixo::test::TempDir;
using namespace std::literals;

namespace {

// The font table of a writer that only ever used its default font.
const char kHead[] = "{\\rtf1\\ansi {\\fonttbl{\\f1\\fnil\\fcharset0\\fprq0 MS Sans Serif;}}";
const char kMargins[] = "\\margl720\\margr720\\margt720\\margb720";
// Where every body starts: the default font's switches.
const char kBodyStart[] = " \\pard\\plain \\f1\\fs16 ";

QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

std::unique_ptr<TFont> MakeFont(const char *name, int size, TFontPitch pitch = fpDefault, uint8_t family = 0,
                                TFontStyles style = {})
{
    auto f = std::make_unique<TFont>();
    f->SetName(QLatin1String(name));
    f->SetSize(size);
    f->SetPitch(pitch);
    f->SetFamily(family);
    f->SetStyle(style);
    return f;
}

class RtfWriterTest : public ::testing::Test {
protected:
    // A Letter printer, so that "use current" stays so.
    void SetUp() override
    {
        static int n = 0;
        auto fake = std::make_unique<TFakePrinterBackend>();
        fake->Printers = {TFakePrinterBackend::OfficePrinter(QStringLiteral("RtfOffice-%1").arg(++n))};
        fake->Default = fake->Printers.front().Name;
        SetPrinterBackend(std::move(fake));
    }
    void TearDown() override { SetPrinterBackend(std::make_unique<TCupsBackend>()); }

    // The file a writer leaves after `body` and Finish, with the page set-up
    // given (the writer's own when null).
    QByteArray Run(const std::function<void(TVrnRtfFile &)> &body, const TVrnPageSetup *ps = nullptr)
    {
        const QString name = Dir.File(QStringLiteral("out.rtf"));
        {
            TVrnRtfFile w(name);
            if (ps) w.SetPageSetup(ps);
            if (body) body(w);
            w.Finish();
        }
        return ReadAll(name);
    }
    QByteArray Plain(const QByteArray &body) { return kHead + QByteArray(kMargins) + kBodyStart + body; }

    TempDir Dir;
};

} // namespace

TEST_F(RtfWriterTest, ARunThatPrintedNothing)
{
    TVrnPageSetup ps;
    ps.SetSize(psLetter);
    EXPECT_EQ(Run(nullptr, &ps), QByteArray("{\\rtf1\\ansi {\\fonttbl{\\f1\\fnil\\fcharset0\\fprq0 MS Sans Serif;}}"
                                            "\\paperh15840\\paperw12240\\psz1"
                                            "\\margl720\\margr720\\margt720\\margb720"
                                            " \\pard\\plain \\f1\\fs16 }"));
}

TEST_F(RtfWriterTest, PaperMarginsAndOrientation)
{
    struct Case {
        const char *What;
        std::function<void(TVrnPageSetup &)> Setup;
        const char *Words;
    };
    const Case cases[] = {
        {"A4 in inches", [](TVrnPageSetup &ps) { ps.SetSize(psA4); },
         "\\paperh16838\\paperw11906\\psz9\\margl720\\margr720\\margt720\\margb720"},
        {"A4 landscape",
         [](TVrnPageSetup &ps) {
             ps.SetOrientation(poLandscape);
             ps.SetSize(psA4);
         },
         "\\paperh11906\\paperw16838\\psz9\\margl720\\margr720\\margt720\\margb720\\landscape"},
        {"custom 8.5 x 11",
         [](TVrnPageSetup &ps) {
             ps.SetSize(psCustom);
             ps.SetWidth(8.5);
             ps.SetHeight(11);
         },
         "\\paperw12240\\paperh15840\\psz256\\margl720\\margr720\\margt720\\margb720"},
        {"custom of no size", // the numbers are always written for a custom paper
         [](TVrnPageSetup &ps) {
             ps.SetSize(psCustom);
             ps.SetWidth(0);
             ps.SetHeight(0);
         },
         "\\paperw0\\paperh0\\psz256\\margl720\\margr720\\margt720\\margb720"},
        {"use current", [](TVrnPageSetup &) {}, "\\margl720\\margr720\\margt720\\margb720"},
        {"zero margins",
         [](TVrnPageSetup &ps) {
             ps.SetLeftMargin(0);
             ps.SetRightMargin(0);
             ps.SetTopMargin(0);
             ps.SetBottomMargin(0.0001);
         },
         "\\margl\\margr\\margt\\margb"},
        {"millimetres", // measured in inches whatever the unit
         [](TVrnPageSetup &ps) {
             ps.SetUnits(unitMiliMeters);
             ps.SetSize(psA4);
             ps.SetLeftMargin(25.4);
             ps.SetRightMargin(12.7);
             ps.SetTopMargin(12.7);
             ps.SetBottomMargin(12.7);
         },
         "\\paperh16838\\paperw11906\\psz9\\margl1440\\margr720\\margt720\\margb720"},
    };
    for (const Case &c : cases) {
        TVrnPageSetup ps;
        c.Setup(ps);
        ps.WriteToAPS(); // the paper code the run hands on
        EXPECT_EQ(Run(nullptr, &ps), kHead + QByteArray(c.Words) + kBodyStart + "}") << c.What;
    }
}

TEST_F(RtfWriterTest, FontsShareAnEntryPerFaceAndPitch)
{
    const auto larger = MakeFont("MS Sans Serif", 10);
    const auto bold = MakeFont("MS Sans Serif", 8, fpDefault, 0, {fsBold, fsItalic, fsUnderline, fsStrikeOut});
    const auto arial = MakeFont("Arial", 10, fpVariable, FF_SWISS);
    const auto courier = MakeFont("Courier New", 9, fpFixed, FF_MODERN);
    const auto times = MakeFont("Times New Roman", 12, fpVariable, FF_ROMAN);
    const QByteArray file = Run([&](TVrnRtfFile &w) {
        for (const TFont *f :
             {larger.get(), bold.get(), bold.get(), arial.get(), courier.get(), times.get(), larger.get()}) {
            w.SetFont(f);
            w.TextOut(QStringLiteral("x"));
        }
    });
    EXPECT_EQ(file, QByteArray("{\\rtf1\\ansi {\\fonttbl{\\f1\\fnil\\fcharset0\\fprq0 MS Sans Serif;}"
                               "{\\f2\\fswiss\\fcharset0\\fprq2 Arial;}"
                               "{\\f3\\fmodern\\fcharset0\\fprq1 Courier New;}"
                               "{\\f4\\froman\\fcharset0\\fprq2 Times New Roman;}}") +
                        kMargins + kBodyStart +
                        "{\\f1\\fs20 x}{\\f1\\fs16\\b\\i\\ul xx}{\\f2\\fs20 x}{\\f3\\fs18 x}{\\f4\\fs24 x}"
                        "{\\f1\\fs20 x}}");
}

TEST_F(RtfWriterTest, AFaceNameIsEscapedInTheFontTable)
{
    const auto evil = MakeFont("Evil;}}{\\par INJECTED\\par}{", 10);
    const QByteArray file = Run([&](TVrnRtfFile &w) {
        w.SetFont(evil.get());
        w.TextOut(QStringLiteral("x"));
    });
    EXPECT_EQ(file, QByteArray("{\\rtf1\\ansi {\\fonttbl{\\f1\\fnil\\fcharset0\\fprq0 MS Sans Serif;}"
                               "{\\f2\\fnil\\fcharset0\\fprq0 Evil\\'3b\\}\\}\\{\\\\par INJECTED\\\\par\\}\\{;}}") +
                        kMargins + kBodyStart + "{\\f2\\fs20 x}}");
}

// A text's markup is written as it stands, inside a group of its own when it
// holds a backslash or a brace, so that what it switches on ends with it: a
// destination (\info, \pict, \*\x, \fonttbl) takes in only the text's own
// rest, hidden text hides only it, and a \* whose destination is not there
// (a control symbol, an escaped character, a \bin written as text) makes a
// reader skip only the text's own rest. A text that is one group already
// needs no group of its own; a tab is written as \tab, other control
// characters as blanks, never as raw bytes.
TEST_F(RtfWriterTest, RichTextInATextStaysWithinItsOwnGroups)
{
    const struct {
        std::string_view Text;
        const char *Written;
    } cases[] = {
        {R"({\b bold} \{\}\\ \~\'e9\u233 \binary)", R"({{\b bold} \{\}\\ \~\'e9\u233 \binary})"},
        {R"(}}{\par INJECTED\par}{)", R"({\}\}{\par INJECTED\par}{}})"},
        {R"({\b {\i open)", R"({\b {\i open}})"},
        {R"({\v hidden})", R"({\v hidden})"},
        {R"(FIRST \info )", R"({FIRST \info })"},
        {R"({\pict 0a0b} \*\x hidden \fonttbl )", R"({{\pict 0a0b} \*\x hidden \fonttbl })"},
        {R"(\v )", R"({\v })"},
        {R"(\*\\)", R"({\*\\})"},
        {R"(\*\{)", R"({\*\{})"},
        {R"(\*\'41)", R"({\*\'41})"},
        {R"(x \*\\ y)", R"({x \*\\ y})"},
        {R"(\*\bin3 abc)", R"({\*\\bin3 abc})"},
        {R"(ends in \)", R"({ends in \\})"},
        {R"(\'e9\'4)", R"({\'e9\\'4})"},
        {R"(\'4)", R"({\\'4})"},
        {R"(\bin5 xy)", R"({\\bin5 xy})"},
        {"a\tb\t", "a\\tab b\\tab "},
        {"\\b\tx", "{\\b\\tab x}"},
        {"\\\tx", "{\\\\\\tab x}"}, // a backslash and a tab: no control symbol
        {"a\x01\x1f\x7f"
         "b\tc\r\n",
         "a   b\\tab c  "},
        {"\\b\x00"
         "x"sv,
         "{\\b x}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Written);
        const QByteArray file =
            Run([&](TVrnRtfFile &w) { w.TextOut(QString::fromLatin1(c.Text.data(), qsizetype(c.Text.size()))); });
        EXPECT_EQ(file, Plain(QByteArray(c.Written) + "}"));
    }
}

TEST_F(RtfWriterTest, ParagraphsStartInTheDefaultFont)
{
    const auto bold = MakeFont("MS Sans Serif", 8, fpDefault, 0, {fsBold});
    const QByteArray file = Run([&](TVrnRtfFile &w) {
        w.SetFont(bold.get());
        w.TextOut(QStringLiteral("x"));
        w.NewParagraph();
        w.ParagraphDefault(); // an empty row
        w.NewParagraph();
        w.ParagraphDefault();
        w.SetFont(bold.get());
        w.TextOut(QStringLiteral("y"));
    });
    EXPECT_EQ(file, Plain("{\\f1\\fs16\\b x\\par }\\pard\\f1\\fs16 \\par \\pard\\f1\\fs16 {\\f1\\fs16\\b y}}"));
}

TEST_F(RtfWriterTest, BordersTabsPageBreaksAndFrames)
{
    auto row = [](TVrnRtfFile &w, const char *text) {
        w.ParagraphDefault();
        w.DefineTab(0, TVrnTabAlignment::taLeft);
        w.DefineTab(1440, TVrnTabAlignment::taCenter);
        w.DefineTab(2880, TVrnTabAlignment::taRight);
        w.Tab();
        w.TextOut(QLatin1String(text));
        w.NewParagraph();
    };
    // A left stop at the line's start is not written (word processors skip
    // it and the text would go to the next stop): the text starts the line.
    const char *tabs = "\\tqc\\tx1440 \\tqr\\tx2880 ";
    EXPECT_EQ(Run([&](TVrnRtfFile &w) {
                  w.SetBorderType(rbtBox);
                  w.StartBorder();
                  row(w, "a");
                  row(w, "b");
                  w.EndBorder();
              }),
              Plain(QByteArray("\\pard\\box\\brdrs \\f1\\fs16 ") + tabs + "a\\par \\pard\\box\\brdrs \\f1\\fs16 " +
                    tabs + "b\\par \\pard\\f1\\fs16 \\par }"));
    EXPECT_EQ(Run([&](TVrnRtfFile &w) {
                  w.SetBorderType(rbtBottom);
                  w.StartBorder();
                  w.SetPageBreak(true);
                  row(w, "a");
                  w.EndBorder();
              }),
              Plain(QByteArray("\\pard \\page\\brdrb\\brdrs \\f1\\fs16 ") + tabs + "a\\par }"));
    EXPECT_EQ(Run([&](TVrnRtfFile &w) {
                  w.StartFrame(100, 200, 300, 0);
                  w.TextOut(QStringLiteral("f"));
                  w.EndFrame();
                  w.StartFrame(1, 2, 0, 4);
              }),
              Plain("\\pard\\f1\\fs16 \\posyt\\phmrg\\posx100\\posy200\\absw300\\dxfrtext180\\dfrmtxtx180\\dfrmtxty0 "
                    "f\\par \\pard\\f1\\fs16 "
                    "\\pard\\f1\\fs16 \\posyt\\phmrg\\posx1\\posy2\\absh4\\dxfrtext180\\dfrmtxtx180\\dfrmtxty0 }"));
}

TEST_F(RtfWriterTest, StopsOfALine)
{
    const auto bold = MakeFont("MS Sans Serif", 8, fpDefault, 0, {fsBold});
    EXPECT_EQ(Run([&](TVrnRtfFile &w) {
                  // Two labels at one place: the stop is set once.
                  w.ParagraphDefault();
                  w.DefineTab(1440, TVrnTabAlignment::taLeft);
                  w.DefineTab(1440, TVrnTabAlignment::taLeft);
                  w.DefineTab(2880, TVrnTabAlignment::taRight);
                  w.Tab();
                  w.TextOut(QStringLiteral("a"));
                  w.Tab();
                  w.TextOut(QStringLiteral("b"));
                  w.NewParagraph();
                  // A first label at the start in a font of its own, then
                  // one further on: one tab, for the second.
                  w.ParagraphDefault();
                  w.DefineTab(0, TVrnTabAlignment::taLeft);
                  w.DefineTab(720, TVrnTabAlignment::taLeft);
                  w.SetFont(bold.get());
                  w.Tab();
                  w.TextOut(QStringLiteral("c"));
                  w.Tab();
                  w.TextOut(QStringLiteral("d"));
                  w.NewParagraph();
                  // The next paragraph has stops of its own again.
                  w.ParagraphDefault();
                  w.DefineTab(1440, TVrnTabAlignment::taLeft);
                  w.Tab();
                  w.TextOut(QStringLiteral("e"));
              }),
              Plain("\\pard\\f1\\fs16 \\tx1440 \\tqr\\tx2880 \\tab a\\tab b\\par "
                    "\\pard\\f1\\fs16 \\tx720 {\\f1\\fs16\\b c\\tab d\\par }"
                    "\\pard\\f1\\fs16 \\tx1440 \\tab e}"));
}

TEST_F(RtfWriterTest, ADeferredParagraphIsWrittenOnlyWithSomethingOnIt)
{
    EXPECT_EQ(Run([&](TVrnRtfFile &w) {
                  w.SetPageBreak(true);
                  w.DeferParagraph();
                  EXPECT_FALSE(w.EndDeferred(true)); // left empty: nothing at all
                  w.DeferParagraph();
                  w.DefineTab(720, TVrnTabAlignment::taLeft);
                  w.Tab();
                  w.TextOut(QStringLiteral("a"));
                  EXPECT_TRUE(w.EndDeferred(true));
                  EXPECT_FALSE(w.PageBreak()); // taken by the first paragraph written
                  w.DeferParagraph();
                  w.TextOut(QStringLiteral("b"));
                  EXPECT_TRUE(w.EndDeferred(false)); // a band of no height ends no paragraph
              }),
              Plain("\\pard \\page\\f1\\fs16 \\tx720 \\tab a\\par \\pard\\f1\\fs16 b}"));
}

TEST_F(RtfWriterTest, ALongBodyGoesThroughATemporaryFile)
{
    // The body keeps only its newest bytes in memory; the file gets all of them.
    const int32_t saved = IxoMaximumMemoryUsage;
    IxoMaximumMemoryUsage = 1000;
    QByteArray body;
    const QByteArray file = Run([&](TVrnRtfFile &w) {
        for (int i = 0; i < 5000; ++i) {
            const QString line = QStringLiteral("line %1").arg(i);
            w.TextOut(line);
            w.NewParagraph();
            body += line.toLatin1() + "\\par ";
        }
        EXPECT_EQ(w.Body(), QByteArray("\\pard\\plain \\f1\\fs16 ") + body);
    });
    IxoMaximumMemoryUsage = saved;
    EXPECT_EQ(file, Plain(body + "}"));
}

TEST_F(RtfWriterTest, TextIsSevenBitWithWindows1252AndUnicodeEscapes)
{
    EXPECT_EQ(VrnRtfText(QStringLiteral("a\u00E9\u20AC\u4E2D")), QByteArray("a\\'e9\\'80\\u20013\\'3f"));
    EXPECT_EQ(VrnRtfText(QStringLiteral("\u0178\u00FF\u0080")), QByteArray("\\'9f\\'ff\\u128\\'3f"));
    EXPECT_EQ(VrnRtfText(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("\\u-10179\\'3f\\u-8704\\'3f"));
    // "Łódź": the fallback of one character is never taken for the next.
    EXPECT_EQ(VrnRtfText(QString::fromUtf8("\xC5\x81\xC3\xB3"
                                           "d\xC5\xBA")),
              QByteArray("\\u321\\'3f\\'f3d\\u378\\'3f"));

    QByteArray stream("{\\b rich}");
    EXPECT_EQ(Run([&](TVrnRtfFile &w) {
                  w.TextOut(QStringLiteral("{\\b x}\u00E9")); // typed into the report: RTF stays RTF
                  w.TextOutValue(QStringLiteral("}{\\par x\t\u0001y\u00E9\u4E2D"));
                  TMemoryStream rich(stream);
                  rich.Seek(0, TSeekOrigin::soEnd);
                  w.TextOutStream(rich);
              }),
              Plain("{{\\b x}\\'e9}\\}\\{\\\\par x\\tab  y\\'e9\\u20013\\'3f{\\b rich}}"));
}

// A long value goes out a piece at a time, written as the whole would be:
// a backslash or brace at a piece's edge is escaped with its own character.
TEST_F(RtfWriterTest, ALongValueIsWrittenAsAShortOneWouldBe)
{
    QString value;
    QByteArray written;
    for (int i = 0; i < 100000; ++i) {
        const int at = i % 32768;
        if (at == 32767) {
            value += QLatin1Char('\\');
            written += "\\\\";
        } else if (at == 0) {
            value += QLatin1Char('{');
            written += "\\{";
        } else if (at == 1) {
            value += QChar(0x4E2D);
            written += "\\u20013\\'3f";
        } else if (at == 2) {
            value += QChar(1);
            written += ' ';
        } else {
            value += QLatin1Char(char('a' + at % 26));
            written += char('a' + at % 26);
        }
    }
    EXPECT_EQ(Run([&](TVrnRtfFile &w) { w.TextOutValue(value); }), Plain(written + "}"));
}

TEST_F(RtfWriterTest, FileFailuresLeaveNoFile)
{
    // A folder that does not exist: the run fails at its start, naming the file.
    const QString missing = Dir.File(QStringLiteral("missing/out.rtf"));
    try {
        TVrnRtfFile w(missing);
        ADD_FAILURE() << "made a file in a missing folder";
    } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"%1\".").arg(missing)))
            << e.Message().toStdString();
    }

    const QString name = Dir.File(QStringLiteral("old.rtf"));
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Temporary files beside the target are hidden: they are looked for too.
    const QStringList before = QDir(Dir.Path()).entryList(QDir::Files | QDir::Hidden);

    // Freed without Finish: nothing written, nothing left, and nothing made
    // before Finish (a process killed meanwhile leaves no file behind).
    {
        TVrnRtfFile w(name);
        w.TextOut(QStringLiteral("discarded"));
        EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files | QDir::Hidden), before);
    }
    EXPECT_EQ(ReadAll(name), QByteArray("old"));
    EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files | QDir::Hidden), before);

    // A write that fails half way: the old file stays as it was.
    {
        TVrnRtfFile w(name);
        w.TextOut(QString(4000, QLatin1Char('x')));
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The file and the system's reason, not the stream's bare complaint.
        try {
            w.Finish();
            ADD_FAILURE() << "the write did not fail";
        } catch (const EWriteError &e) {
            EXPECT_EQ(
                e.Message(),
                QStringLiteral("Cannot write file \"%1\". %2").arg(name, QString::fromLocal8Bit(std::strerror(EFBIG))));
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_NO_THROW(w.Finish()); // once only
    }
    EXPECT_EQ(ReadAll(name), QByteArray("old"));
    EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files | QDir::Hidden), before);
}

TEST_F(RtfWriterTest, ABlankNameWritesTheDefaultFile)
{
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dir.Path()));
    {
        TVrnRtfFile w(QStringLiteral("  "));
        w.Finish();
    }
    QDir::setCurrent(cwd);
    EXPECT_EQ(ReadAll(Dir.File(QStringLiteral("IxoRtf.rtf"))), Plain("}"));
}
