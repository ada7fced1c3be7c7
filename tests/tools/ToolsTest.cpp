// The command-line tools, run as programs on a small document made here: the
// dump tool lists its records, the render tool draws its pages into PNG files
// of the right size with ink where the document put it; the report runner
// runs the golden reports' definitions. The two examples a newcomer runs save
// documents that the tools read back.
#include "framework/classes/DataModule.h"
#include "framework/classes/Filer.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/printers/DevMode.h"
#include "output/IxoFile.h"
#include "output/IxoOut.h"
#include "output/IxoSetup.h"
#include "output/IxoUtil.h"
#include "tests/common/CupsTestUtil.h"
#include "tests/common/ReportRunUtil.h"
#include "tests/common/TestUtil.h"
#include "tests/tools/ToolPath.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace ixo;

namespace {

struct Result {
    int ExitCode = -1;
    QString Out, Err;
    QByteArray OutBytes;
};

// With input, the program's standard input is a pipe that delivers it.
// `prepare` adjusts the process before it starts (its environment, the user
// it runs as).
Result Exec(const QString &tool, const QStringList &args, const QByteArray &input = {},
            const std::function<void(QProcess &)> &prepare = {})
{
    const QString path = ixo::test::ToolPath(tool);
    EXPECT_FALSE(path.isEmpty()) << tool.toStdString() << " is not built";
    QProcess p;
    if (prepare) prepare(p);
    p.start(path, args);
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    EXPECT_TRUE(p.waitForFinished(60000)) << tool.toStdString() << " did not finish";
    const QByteArray out = p.readAllStandardOutput();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(out),
            QString::fromUtf8(p.readAllStandardError()), out};
}

// The program run where the display is as `display` says: its variables
// (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) removed, then those given set.
// A program still running after 30 seconds waits on something: it is killed.
Result ExecWithDisplay(const QString &tool, const QStringList &args, const std::map<QString, QString> &display)
{
    const QString path = ixo::test::ToolPath(tool);
    EXPECT_FALSE(path.isEmpty()) << tool.toStdString() << " is not built";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    for (const auto &[name, value] : display)
        env.insert(name, value);
    p.setProcessEnvironment(env);
    p.start(path, args);
    if (!p.waitForFinished(30000)) {
        ADD_FAILURE() << tool.toStdString() << " did not finish";
        p.kill();
        p.waitForFinished();
    }
    const QByteArray out = p.readAllStandardOutput();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(out),
            QString::fromUtf8(p.readAllStandardError()), out};
}

// Two pages at 100 pixels per inch: a portrait Letter page with a black inch
// square one inch from the corner, and a landscape page with a square at
// (5, 1) inches and a line of text.
class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        File = Dir.File(QStringLiteral("two.ixo"));
        TIxoOutput out;
        out.SetDestination(adIxoFile);
        out.SetFileName(File);
        out.SetPixelsPerInchX(100);
        out.SetPixelsPerInchY(100);
        TIxoPrinterSetup *setup = out.IxoPrinterSetup();
        setup->SetPaperSize(DMPAPER_LETTER);
        setup->SetWidth(8.5);
        setup->SetLength(11);
        setup->SetOrientation(DMORIENT_PORTRAIT);
        TIxoCanvas &c = *out.IxoCanvas();
        out.BeginDoc();
        c.Brush()->SetColor(clBlack);
        c.Brush()->SetStyle(bsSolid);
        c.FillRect(TRect{100, 100, 200, 200});
        setup->SetOrientation(DMORIENT_LANDSCAPE);
        out.NewPage();
        c.FillRect(TRect{500, 100, 600, 200});
        c.Brush()->SetStyle(bsClear); // else the text is drawn on black
        c.Textout(100, 400, QStringLiteral("hello tools"));
        out.EndDoc();
    }

    test::TempDir Dir;
    QString File;
};

// Dark pixels inside and outside a rectangle of the image.
void CountInk(const QImage &img, const QRect &r, int &inside, int &outside)
{
    inside = outside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) (r.contains(x, y) ? inside : outside)++;
}

} // namespace

TEST_F(ToolsTest, DumpListsTheRecordsOfEveryPage)
{
    const Result r = Exec(QStringLiteral("ixodump"), {File});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QStringList lines = r.Out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.value(0).startsWith(QStringLiteral("header "))) << r.Out.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^page \\d pos="))).size(), 2);
    EXPECT_TRUE(r.Out.contains(QStringLiteral("\"hello tools\""))) << r.Out.toStdString();
    EXPECT_FALSE(lines.filter(QRegularExpression(QStringLiteral("^p1 "))).isEmpty());
    EXPECT_FALSE(lines.filter(QRegularExpression(QStringLiteral("^p2 "))).isEmpty());
}

TEST_F(ToolsTest, DumpRefusesWhatIsNotADocument)
{
    const QString junk = Dir.File(QStringLiteral("junk.ixo"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a document at all");
    f.close();
    const Result bad = Exec(QStringLiteral("ixodump"), {junk});
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_TRUE(bad.Err.contains(QStringLiteral("ERROR: not an IXO file"))) << bad.Err.toStdString();
    EXPECT_EQ(Exec(QStringLiteral("ixodump"), {Dir.File(QStringLiteral("missing.ixo"))}).ExitCode, 1);
    EXPECT_EQ(Exec(QStringLiteral("ixodump"), {}).ExitCode, 2);
}

TEST_F(ToolsTest, RenderDrawsEachPageOnItsOwnPaper)
{
    // One page to the file named; at 50 dpi the inch square is 50 pixels.
    const QString one = Dir.File(QStringLiteral("one.png"));
    Result r = Exec(QStringLiteral("ixorender"),
                    {QStringLiteral("--dpi"), QStringLiteral("50"), File, QStringLiteral("1"), one});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QImage img(one);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(425, 550));
    int inside = 0, outside = 0;
    CountInk(img, QRect(50, 50, 50, 50), inside, outside);
    EXPECT_GE(inside, 48 * 48); // edge pixels may be lighter
    EXPECT_EQ(outside, 0);

    // Several pages: one file each, named by page; the landscape page is wide.
    const QString many = Dir.File(QStringLiteral("page.png"));
    r = Exec(QStringLiteral("ixorender"), {File, QStringLiteral("all"), many});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(QImage(Dir.File(QStringLiteral("page-1.png"))).size(), QSize(816, 1056));
    img = QImage(Dir.File(QStringLiteral("page-2.png")));
    EXPECT_EQ(img.size(), QSize(1056, 816));
    CountInk(img, QRect(480, 96, 96, 96), inside, outside);
    EXPECT_GE(inside, 94 * 94);
    int text = 0, elsewhere = 0;
    CountInk(img, QRect(96, 384, 300, 40), text, elsewhere);
    EXPECT_GT(text, 50) << "the text is where it was recorded";
    EXPECT_EQ(elsewhere, inside) << "and nothing else is drawn";
}

TEST_F(ToolsTest, RenderRefusesBadArguments)
{
    const QString png = Dir.File(QStringLiteral("x.png"));
    const struct {
        QStringList Args;
        int Exit;
        const char *Message;
    } cases[] = {
        {{File, QStringLiteral("3"), png}, 1, "page 3 is outside 1 .. 2"},
        {{File, QStringLiteral("2-1"), png}, 2, "bad page list"},
        {{File, QStringLiteral("one"), png}, 2, "bad page list"},
        {{QStringLiteral("--dpi"), QStringLiteral("0"), File, QStringLiteral("1"), png}, 2, "resolution"},
        {{File, QStringLiteral("1")}, 2, "usage"},
        {{Dir.File(QStringLiteral("missing.ixo")), QStringLiteral("1"), png}, 1, "ixorender:"},
        {{File, QStringLiteral("1"), Dir.File(QStringLiteral("no/such/folder/x.png"))},
         1,
         "Cannot create file \"%1\". No such file or directory"},
        {{test::DataDir() + QStringLiteral("/hostile/negative_paper.ixo"), QStringLiteral("1"), png},
         1,
         "the paper size -8.26772 x 11.6929 inches, which is smaller than 0.1 mm"},
    };
    for (const auto &c : cases) {
        const Result r = Exec(QStringLiteral("ixorender"), c.Args);
        EXPECT_EQ(r.ExitCode, c.Exit) << c.Args.join(u' ').toStdString();
        QString message = QString::fromLatin1(c.Message);
        if (message.contains(QLatin1String("%1"))) message = message.arg(c.Args.last());
        EXPECT_TRUE(r.Err.contains(message)) << r.Err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(png));
}

// A document may come through a pipe, which cannot seek: both tools read it
// from there as from a file.
TEST_F(ToolsTest, ToolsReadADocumentFromAPipe)
{
    QFile f(File);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString stdinPath = QStringLiteral("/dev/stdin");
    const Result dump = Exec(QStringLiteral("ixodump"), {stdinPath}, bytes);
    ASSERT_EQ(dump.ExitCode, 0) << dump.Err.toStdString();
    EXPECT_EQ(dump.Out, Exec(QStringLiteral("ixodump"), {File}).Out);
    const QString png = Dir.File(QStringLiteral("piped.png"));
    const Result render = Exec(QStringLiteral("ixorender"), {stdinPath, QStringLiteral("1"), png}, bytes);
    ASSERT_EQ(render.ExitCode, 0) << render.Err.toStdString();
    EXPECT_EQ(QImage(png).size(), QSize(816, 1056));
}

// The main example, as a newcomer runs it but without printing: it records
// and saves its document, and the tools read it back.
TEST_F(ToolsTest, TheOutputDemoSavesADocumentTheToolsRead)
{
    const QString demo = Dir.File(QStringLiteral("demo.ixo"));
    const Result r = Exec(QStringLiteral("examples/outputdemo"), {QStringLiteral("--no-print"), demo});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("The document is ") + QDir::toNativeSeparators(demo)))
        << r.Out.toStdString();

    const Result dump = Exec(QStringLiteral("ixodump"), {demo});
    ASSERT_EQ(dump.ExitCode, 0) << dump.Err.toStdString();
    EXPECT_TRUE(dump.Out.contains(QStringLiteral("info pages=5 "))) << dump.Out.left(400).toStdString();
    for (const char *record :
         {"Print3of9Barcode", "Print2of5Barcode", "RtfDraw", "ShadeRect", "DrawCheckBox", "StretchDraw", "TextJustify"})
        EXPECT_TRUE(dump.Out.contains(QLatin1String(record))) << record;

    const QString png = Dir.File(QStringLiteral("demo.png"));
    const Result render = Exec(QStringLiteral("ixorender"), {demo, QStringLiteral("4"), png});
    ASSERT_EQ(render.ExitCode, 0) << render.Err.toStdString();
    EXPECT_EQ(QImage(png).size(), QSize(1056, 816)) << "the fourth page is landscape";
}

// The report example as the newcomer's first command runs it without a
// display: it makes its database, saves the report and renders page 1, and
// the tools read the document back.
TEST_F(ToolsTest, TheReportDemoSavesAReportTheToolsRead)
{
    const QString demo = Dir.File(QStringLiteral("report.ixo"));
    const QString database = Dir.File(QStringLiteral("sales.db"));
    const Result r =
        Exec(QStringLiteral("examples/reportdemo"), {QStringLiteral("--rows"), QStringLiteral("400"),
                                                     QStringLiteral("--db"), database, QStringLiteral("--ixo"), demo});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QRegularExpressionMatch saved =
        QRegularExpression(QStringLiteral("The document is (.*) \\((\\d+) pages\\)")).match(r.Out);
    ASSERT_TRUE(saved.hasMatch()) << r.Out.toStdString();
    EXPECT_EQ(saved.captured(1), QDir::toNativeSeparators(demo));
    const QString pages = saved.captured(2);
    EXPECT_GT(pages.toInt(), 1);
    EXPECT_TRUE(r.Out.contains(QStringLiteral("Made the database ") + QDir::toNativeSeparators(database)))
        << r.Out.toStdString();
    const QString png = Dir.File(QStringLiteral("report.png"));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("Page 1 is ") + QDir::toNativeSeparators(png))) << r.Out.toStdString();

    const Result dump = Exec(QStringLiteral("ixodump"), {demo});
    ASSERT_EQ(dump.ExitCode, 0) << dump.Err.toStdString();
    EXPECT_TRUE(dump.Out.contains(QStringLiteral("info pages=%1 ").arg(pages))) << dump.Out.left(400).toStdString();
    EXPECT_TRUE(dump.Out.contains(QStringLiteral("\"Page %1 of %1\"").arg(pages)));

    // The tool draws page 1 as the demo did: A4 at 96 pixels per inch.
    const QString rendered = Dir.File(QStringLiteral("rendered.png"));
    const Result render = Exec(QStringLiteral("ixorender"), {demo, QStringLiteral("1"), rendered});
    ASSERT_EQ(render.ExitCode, 0) << render.Err.toStdString();
    const QImage page1(rendered);
    EXPECT_EQ(page1.size(), QSize(794, 1123));
    EXPECT_EQ(QImage(png), page1);
    int inside = 0, outside = 0;
    CountInk(page1, QRect(0, 0, 794, 1123), inside, outside);
    EXPECT_GT(inside, 5000) << "the page has text on it";

    // Run again: the database is there and is used as it is.
    const Result again = Exec(QStringLiteral("examples/reportdemo"),
                              {QStringLiteral("--rows"), QStringLiteral("400"), QStringLiteral("--db"), database,
                               QStringLiteral("--definition"), QStringLiteral("--ixo"), demo});
    ASSERT_EQ(again.ExitCode, 0) << again.Err.toStdString();
    EXPECT_TRUE(again.Out.contains(QStringLiteral("The database is "))) << again.Out.toStdString();
    EXPECT_TRUE(again.Out.contains(QStringLiteral("(%1 pages)").arg(pages))) << again.Out.toStdString();
}

TEST_F(ToolsTest, TheReportDemoRefusesBadArgumentsAndAFileThatIsNoDatabase)
{
    const struct {
        QStringList Args;
        int Exit;
        const char *Message;
    } cases[] = {
        {{QStringLiteral("--rows"), QStringLiteral("0")}, 2, "--rows takes 1 to"},
        {{QStringLiteral("--rows")}, 2, "usage"},
        {{QStringLiteral("--colour")}, 2, "usage"},
        {{QStringLiteral("--db"), File, QStringLiteral("--ixo"), Dir.File(QStringLiteral("x.ixo"))},
         1,
         "is not a sales database"},
    };
    for (const auto &c : cases) {
        const Result r = Exec(QStringLiteral("examples/reportdemo"), c.Args);
        EXPECT_EQ(r.ExitCode, c.Exit) << c.Args.join(u' ').toStdString();
        EXPECT_TRUE(r.Err.contains(QLatin1String(c.Message))) << r.Err.toStdString();
    }
    // The document named as a database is left as it was.
    TIxoIxoFile doc;
    doc.LoadFromFile(File);
    EXPECT_EQ(doc.PageCount(), 2);
}

// The report runner on the golden reports' definitions over a SQLite file
// made here: a run to a document (its pages counted by ixodump) and to rich
// text (the golden file), and every refusal named.
class ReportToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Db = Dir.File(QStringLiteral("golden.db"));
        test::MakeSqliteFile(Db, test::DataDir() + QStringLiteral("/reports/golden.sql"));
    }
    static QString Definition(const char *name)
    {
        return test::DataDir() + QStringLiteral("/reports/") + QLatin1String(name) + QStringLiteral(".ixr");
    }
    static QByteArray Golden(const char *file)
    {
        QFile f(QDir(test::DataDir()).absoluteFilePath(QStringLiteral("../report/golden/expected/")) +
                QLatin1String(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList WithData(QStringList args) const
    {
        return args << QStringLiteral("--set") << QStringLiteral("Db.DatabaseName=") + Db;
    }

    test::TempDir Dir;
    QString Db;
};

TEST_F(ReportToolTest, RunsADefinitionToADocumentAndToRichText)
{
    const QString ixo = Dir.File(QStringLiteral("bands.ixo"));
    Result r = Exec(QStringLiteral("ixoreport"), WithData({Definition("bands"), QStringLiteral("--ixo"), ixo}));
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const Result dump = Exec(QStringLiteral("ixodump"), {ixo});
    ASSERT_EQ(dump.ExitCode, 0) << dump.Err.toStdString();
    const QRegularExpression pages(QStringLiteral("^info pages=(\\d+) "), QRegularExpression::MultilineOption);
    const QString expected = pages.match(QString::fromUtf8(Golden("bands.dump"))).captured(1);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(pages.match(dump.Out).captured(1), expected);

    // A value set on the way: the same report from its second page on.
    r = Exec(QStringLiteral("ixoreport"),
             WithData({Definition("bands"), QStringLiteral("--set"),
                       QStringLiteral("ReportPage.PageSetup.RangeStart=2"), QStringLiteral("--ixo"), ixo}));
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(pages.match(Exec(QStringLiteral("ixodump"), {ixo}).Out).captured(1),
              QString::number(expected.toInt() - 1));

    const QString rtf = Dir.File(QStringLiteral("bands.rtf"));
    r = Exec(QStringLiteral("ixoreport"), WithData({Definition("bands"), QStringLiteral("--rtf"), rtf}));
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QFile written(rtf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The golden run's, but for the paper code, which the printer gives.
    const QRegularExpression paperCode(QStringLiteral("\\\\psz\\d+"));
    EXPECT_EQ(QString::fromLatin1(written.readAll()).remove(paperCode).toStdString(),
              QString::fromLatin1(Golden("bands_rtf.rtf")).remove(paperCode).toStdString());
}

TEST_F(ReportToolTest, TheReportsOwnPaperAndMarginsReachTheOutput)
{
    // The definition's page is a custom 4.5 x 4 inches: the document records
    // it (code 256, 1143 and 1016 tenths of a millimetre) and is drawn so.
    const QString ixo = Dir.File(QStringLiteral("bands.ixo"));
    Result r = Exec(QStringLiteral("ixoreport"), WithData({Definition("bands"), QStringLiteral("--ixo"), ixo}));
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const Result dump = Exec(QStringLiteral("ixodump"), {ixo});
    EXPECT_TRUE(dump.Out.contains(QStringLiteral("setup 0=1 1=256 2=1016 3=1143"))) << dump.Out.left(300).toStdString();
    // Every page, not only the first, is drawn on that paper.
    const QString png = Dir.File(QStringLiteral("bands.png"));
    r = Exec(QStringLiteral("ixorender"), {ixo, QStringLiteral("all"), png});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out.count(QStringLiteral("(432 x 384)")), 3) << r.Out.toStdString();
    EXPECT_EQ(QImage(Dir.File(QStringLiteral("bands-3.png"))).size(), QSize(432, 384));

    // The margins are held beside the published properties, and set all the same.
    const QString rtf = Dir.File(QStringLiteral("bands.rtf"));
    r = Exec(QStringLiteral("ixoreport"),
             WithData({Definition("bands"), QStringLiteral("--set"),
                       QStringLiteral("ReportPage.PageSetup.LeftMargin=0.5"), QStringLiteral("--set"),
                       QStringLiteral("ReportPage.PageSetup.BottomMargin=1"), QStringLiteral("--rtf"), rtf}));
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QFile written(rtf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("\\paperw6480\\paperh5760\\psz256\\margl720\\margr360\\margt360\\margb1440"));
    EXPECT_TRUE(text.contains("Dune Outfitters"));
    written.close();

    // So are the lines of a query, as the definition writes them.
    r = Exec(QStringLiteral("ixoreport"),
             WithData({Definition("bands"), QStringLiteral("--set"),
                       QStringLiteral("Customers.SQL.Strings=('select id, name from customers' 'where id < 3')"),
                       QStringLiteral("--rtf"), rtf}));
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray two = written.readAll();
    EXPECT_TRUE(two.contains("Blue Lake Books"));
    EXPECT_FALSE(two.contains("Dune Outfitters"));

    r = Exec(QStringLiteral("ixoreport"),
             WithData({Definition("bands"), QStringLiteral("--set"),
                       QStringLiteral("ReportPage.PageSetup.LeftMargin=wide"), QStringLiteral("--rtf"), rtf}));
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("--set ReportPage.PageSetup.LeftMargin=wide: "))) << r.Err.toStdString();
}

TEST_F(ReportToolTest, RefusalsNameTheProblem)
{
    const QString damaged = Dir.File(QStringLiteral("damaged.ixr"));
    {
        QFile in(Definition("bands"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().left(400));
    }
    const QString ixo = Dir.File(QStringLiteral("out.ixo"));
    const auto set = [](const char *assignment) {
        return QStringList{QStringLiteral("--set"), QLatin1String(assignment)};
    };
    const QStringList out{QStringLiteral("--ixo"), ixo};
    const struct {
        QStringList Args;
        int Exit;
        QString Message;
    } cases[] = {
        {QStringList{damaged} + out, 1, damaged + QStringLiteral(": Line ")},
        {QStringList{Dir.File(QStringLiteral("missing.ixr"))} + out, 1, QStringLiteral("missing.ixr")},
        {WithData(QStringList{Definition("labels")} + out), 1,
         QStringLiteral("needs event handlers, which cannot be bound when it is run here: DrawMark")},
        {QStringList{Definition("twopass")} + out, 1,
         QStringLiteral("needs event handlers, which cannot be bound when it is run here: PageOfPagesGetData")},
        {QStringList{Definition("bands")} + set("Nothing.Caption=x") + out, 1,
         QStringLiteral("--set Nothing.Caption=x: there is no component Nothing")},
        {QStringList{Definition("bands")} + set("Db.Colour=1") + out, 1,
         QStringLiteral("Property Colour does not exist in class TDatabase")},
        {QStringList{Definition("bands")} + set("ReportPage.OnDataStart=Go") + out, 1,
         QStringLiteral("OnDataStart is an event; only values can be set")},
        {QStringList{Definition("bands")} + set("ReportPage.PageSetup.Copies=many") + out, 1,
         QStringLiteral("Invalid property value")},
        {QStringList{Definition("bands")} + set("Db") + out, 2, QStringLiteral("Component.Property=Value expected")},
        {QStringList{Definition("bands")} + set("Db.DatabaseName=/no/such.db") + out, 1,
         QStringLiteral("Db: Cannot open database \"/no/such.db\"")},
        // A relative name is taken from the working folder, which is named.
        {QStringList{Definition("bands")} + set("Db.DatabaseName=no/such.db") + out, 1,
         QStringLiteral("Db: Cannot open database \"no/such.db\" in the folder \"%1\"").arg(QDir::currentPath())},
        {{Definition("bands")}, 2, QStringLiteral("usage: ixoreport")},
        {QStringList{Definition("bands"), QStringLiteral("--print")} + out, 2, QStringLiteral("give one of")},
    };
    for (const auto &c : cases) {
        const Result r = Exec(QStringLiteral("ixoreport"), c.Args);
        EXPECT_EQ(r.ExitCode, c.Exit) << c.Args.join(u' ').toStdString();
        EXPECT_TRUE(r.Err.contains(c.Message)) << r.Err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(ixo));
}

// A run that fails part of the way says why in the database's own words (or
// names the property that is out of range) and leaves the document or rich
// text of the last good run as it was, with no temporary file beside it.
TEST_F(ReportToolTest, AFailedRunSaysWhyAndKeepsThePreviousOutput)
{
    const auto database = [this](const char *name, const char *sql) {
        const QString file = Dir.File(QLatin1String(name));
        const QString script = file + QStringLiteral(".sql");
        QFile out(script);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(sql);
        out.close();
        test::MakeSqliteFile(file, script);
        return QStringLiteral("Db.DatabaseName=") + file;
    };
    // The definition with one text of it changed.
    const auto changed = [this](const char *name, const QByteArray &from, const QByteArray &to) {
        QFile in(Definition("bands"));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray text = in.readAll();
        EXPECT_TRUE(text.contains(from)) << from.toStdString();
        const QString file = Dir.File(QLatin1String(name));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(text).replace(from, to));
        return file;
    };
    const QString golden = QStringLiteral("Db.DatabaseName=") + Db;
    const struct {
        const char *Name;
        QString Definition;
        QStringList Sets;
        QString Message;
    } cases[] = {
        {"the main query",
         Definition("bands"),
         {database("nonames.db", "CREATE TABLE customers(id INTEGER);")},
         QStringLiteral("Customers: Cannot open query: no such column: name")},
        {"a sub-data query",
         Definition("bands"),
         {database("noqty.db", "CREATE TABLE customers(id INTEGER, name TEXT); INSERT INTO customers VALUES (1, 'A');"
                               "CREATE TABLE orders(id INTEGER, customer INTEGER, item TEXT, price REAL);")},
         QStringLiteral("Orders: Cannot open query: no such column: qty")},
        // The second row overflows: the walk's step to it reports it to the
        // application's handler and the run goes on, but its output is thrown away.
        {"a walk that fails after opening",
         changed("overflow.ixr", "from customers order by id",
                 "from customers where abs(-9223372036854775807 - (id - 1)) > 0 order by id"),
         {golden, QStringLiteral("Customers.UniDirectional=True")},
         QStringLiteral("Customers: Cannot read the rows: integer overflow")},
        {"a margin",
         changed("margin.ixr", "PageSetup.LeftMargin = 0.25", "PageSetup.LeftMargin = 1E308"),
         {golden},
         QStringLiteral("The page set-up of ReportPage: LeftMargin (1e+308) is out of range for a page")},
    };
    const QByteArray previous("the last good run's output");
    for (const auto &c : cases) {
        for (const char *kind : {"--ixo", "--rtf"}) {
            SCOPED_TRACE(std::string(c.Name) + " " + kind);
            const QString file = Dir.File(QStringLiteral("out.") + QLatin1String(kind + 2));
            {
                QFile out(file);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(previous);
            }
            QStringList args{c.Definition, QLatin1String(kind), file};
            for (const QString &set : c.Sets)
                args << QStringLiteral("--set") << set;
            const Result r = Exec(QStringLiteral("ixoreport"), args);
            EXPECT_EQ(r.ExitCode, 1);
            EXPECT_TRUE(r.Err.contains(c.Message)) << r.Err.toStdString();
            QFile kept(file);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), previous);
            EXPECT_EQ(QDir(Dir.Path()).entryList({QStringLiteral(".out.*")}, QDir::Files | QDir::Hidden),
                      QStringList());
        }
    }
}

namespace {

const uid_t Nobody = 65534;

// Runs as the unprivileged user when the test runs as the superuser, who may
// write anything: a refusal for want of permission shows only without it.
void DropPrivileges()
{
    if (::geteuid() != 0) return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) ::_exit(99);
}

// Reads a FIFO on a thread of its own until its writer closes it. Opened at
// once, so that a writer that does not wait for a reader finds one.
class TFifoReader {
public:
    explicit TFifoReader(const QString &path)
    {
        FFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        FThread = std::thread([this] {
            char buf[4096];
            for (int idle = 0; FFd >= 0 && idle < 6000;) {
                const ssize_t n = ::read(FFd, buf, sizeof buf);
                if (n > 0) {
                    FBytes.append(buf, n);
                    idle = 0;
                } else if (n == 0 && !FBytes.isEmpty()) {
                    break; // the writer has closed it
                } else {
                    ++idle; // no writer yet, or nothing written yet
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
        });
    }
    ~TFifoReader()
    {
        if (FThread.joinable()) FThread.join();
        if (FFd >= 0) ::close(FFd);
    }
    QByteArray Bytes()
    {
        if (FThread.joinable()) FThread.join();
        return FBytes;
    }

private:
    int FFd = -1;
    QByteArray FBytes;
    std::thread FThread;
};

struct TWritten {
    int ExitCode = -1;
    QString Err;
    QByteArray Out; // what reached the standard output
};

// The definition writer, in a child process: its standard output can be a
// pipe, and it can run as another user.
TWritten WriteDefinition(const QString &target, bool unprivileged)
{
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(err[0]);
        if (unprivileged) DropPrivileges();
        int code = 0;
        try {
            TDataModule root(nullptr);
            root.SetName(QStringLiteral("Module"));
            WriteComponentFile(target, &root);
        } catch (const std::exception &e) {
            const std::string what = e.what();
            (void)!::write(err[1], what.data(), what.size());
            code = 1;
        }
        ::_exit(code);
    }
    ::close(out[1]);
    ::close(err[1]);
    TWritten r;
    QFile o, e;
    o.open(out[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    e.open(err[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    r.Out = o.readAll();
    r.Err = QString::fromUtf8(e.readAll());
    int status = 0;
    ::waitpid(child, &status, 0);
    r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool IsKind(const QString &path, mode_t kind)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

void Chown(const QString &path)
{
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), Nobody, Nobody), 0);
    }
}

struct stat Stat(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// A file system of 1 MB of the test's own, mounted at `path` in a mount
// namespace of the test's own, which the tools it starts share and nothing
// else sees: where a writer runs out of room. It takes the superuser;
// elsewhere nothing is mounted and Why says so.
class TSmallFileSystem {
public:
    explicit TSmallFileSystem(const QString &path) : FPath(path)
    {
        if (::geteuid() != 0) {
            Why = QStringLiteral("mounting a file system of its own takes the superuser");
            return;
        }
        FHome = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
        const QByteArray at = QFile::encodeName(path);
        if (FHome < 0 || ::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !QDir().mkpath(path) ||
            ::mount("ixo-small", at.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") != 0) {
            Why = QStringLiteral("no tmpfs of 1 MB could be mounted in a namespace of the test's own: ") +
                  QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        FMounted = true;
    }
    ~TSmallFileSystem()
    {
        if (FMounted) ::umount2(QFile::encodeName(FPath).constData(), MNT_DETACH);
        if (FHome >= 0) {
            if (::setns(FHome, CLONE_NEWNS) != 0) ADD_FAILURE() << "the test's mount namespace is not left";
            ::close(FHome);
        }
    }
    bool Mounted() const { return FMounted; }
    QString File(const char *name) const { return FPath + u'/' + QLatin1String(name); }
    // Takes every block left with a file of that name.
    void Fill(const char *name) const
    {
        const int fd = ::open(QFile::encodeName(File(name)).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray block(65536, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        ::close(fd);
    }
    // Everything on it, for the next writer.
    void Empty() const
    {
        for (const QFileInfo &entry : QDir(FPath).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
    }

    QString Why;

private:
    QString FPath;
    int FHome = -1;
    bool FMounted = false;
};

// An ACL in the form the kernel takes and gives (what setfacl hands it): a
// version, then entries of tag, permissions and id in the order of the tags.
enum : uint16_t { AclUserObj = 0x01, AclUser = 0x02, AclGroupObj = 0x04, AclMask = 0x10, AclOther = 0x20 };
struct TAclEntry {
    uint16_t Tag;
    uint16_t Perm;
    uint32_t Id = 0xFFFFFFFF; // none: the owner, the owning group, the mask, the others
};
QByteArray Acl(std::initializer_list<TAclEntry> entries)
{
    QByteArray b;
    const uint32_t version = 2;
    b.append(reinterpret_cast<const char *>(&version), 4);
    for (const TAclEntry &e : entries) {
        b.append(reinterpret_cast<const char *>(&e.Tag), 2);
        b.append(reinterpret_cast<const char *>(&e.Perm), 2);
        b.append(reinterpret_cast<const char *>(&e.Id), 4);
    }
    return b;
}

// The extended attribute's value; null when the file has none of that name.
QByteArray Attribute(const QString &path, const char *name)
{
    const QByteArray file = QFile::encodeName(path);
    const ssize_t size = ::getxattr(file.constData(), name, nullptr, 0);
    if (size < 0) return {};
    QByteArray value(size, '\0');
    return ::getxattr(file.constData(), name, value.data(), size_t(size)) == size ? value : QByteArray();
}

// Empty when the attribute can be given, else why not.
QString SetAttribute(const QString &path, const char *name, const QByteArray &value)
{
    if (::setxattr(QFile::encodeName(path).constData(), name, value.constData(), size_t(value.size()), 0) == 0)
        return {};
    return QStringLiteral("%1 cannot be given there: %2")
        .arg(QLatin1String(name), QString::fromLocal8Bit(std::strerror(errno)));
}

// The process's temporary folder while it lives; the earlier one comes back.
class TTempFolder {
public:
    explicit TTempFolder(const QString &path) : FHad(qEnvironmentVariableIsSet("TMPDIR")), FOld(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TTempFolder()
    {
        if (FHad)
            qputenv("TMPDIR", FOld);
        else
            qunsetenv("TMPDIR");
    }

private:
    bool FHad;
    QByteArray FOld;
};

} // namespace

// Every writer of a file a user names (the document, rich text, a definition,
// a page image) treats the name alike: a link is followed and its last target
// replaced whole beside itself, a device or a FIFO is written straight
// through (and its errors told), a folder or a socket is refused, a file the
// writer may not write is kept, and only files a writer made itself are
// cleaned up beside the target. A file keeps its owner, group and other
// names; one that cannot be replaced is written in place, and only once the
// new content has its room.
TEST_F(ReportToolTest, EveryWriterWritesThroughWhatTheNameIs)
{
    const TSmallFileSystem small(Dir.File(QStringLiteral("small")));
    // What the tools read must be readable by the user the permission cases run as.
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.Path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Db).constData(), 0644), 0);
    const QString document = Dir.File(QStringLiteral("source.ixo"));
    {
        TIxoOutput out;
        out.SetDestination(adIxoFile);
        out.SetFileName(document);
        out.BeginDoc();
        out.IxoCanvas()->Textout(100, 100, QStringLiteral("image"));
        out.EndDoc();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(document).constData(), 0644), 0);

    const auto tool = [this](const QString &program, const QStringList &args, bool unprivileged) {
        const Result r = Exec(program, args, {}, [unprivileged](QProcess &p) {
            if (unprivileged) p.setChildProcessModifier(DropPrivileges);
        });
        return TWritten{r.ExitCode, r.Err, r.OutBytes};
    };
    const struct {
        const char *Name;
        QByteArray Magic;
        std::function<TWritten(const QString &, bool)> Write;
    } writers[] = {
        {"document", "IXO",
         [&](const QString &t, bool u) {
             return tool(QStringLiteral("ixoreport"), WithData({Definition("bands"), QStringLiteral("--ixo"), t}), u);
         }},
        {"rich text", "{\\rtf",
         [&](const QString &t, bool u) {
             return tool(QStringLiteral("ixoreport"), WithData({Definition("bands"), QStringLiteral("--rtf"), t}), u);
         }},
        {"definition", "object Module", WriteDefinition},
        {"page image", "\x89PNG",
         [&](const QString &t, bool u) {
             return tool(QStringLiteral("ixorender"), {document, QStringLiteral("1"), t}, u);
         }},
    };

    // What the test's file system keeps beside a file's mode: an access ACL
    // (the owner and Nobody may read and write, the owning group nothing:
    // the mask, which the group bits show, is not the group's own), an ACL
    // that a folder gives new files, and an attribute of the user's.
    const QByteArray accessAcl =
        Acl({{AclUserObj, 6}, {AclUser, 6, Nobody}, {AclGroupObj, 0}, {AclMask, 6}, {AclOther, 0}});
    const QByteArray defaultAcl =
        Acl({{AclUserObj, 7}, {AclUser, 6, Nobody}, {AclGroupObj, 5}, {AclMask, 7}, {AclOther, 5}});
    QString attributesWhy;
    {
        const QString probe = Dir.File(QStringLiteral("probe"));
        WriteFile(probe, "probe");
        attributesWhy = SetAttribute(probe, "system.posix_acl_access", accessAcl);
        if (attributesWhy.isEmpty()) attributesWhy = SetAttribute(probe, "user.origin", "probe");
        QFile::remove(probe);
    }

    const QByteArray old("the user's old file");
    for (const auto &w : writers) {
        SCOPED_TRACE(w.Name);
        // Each writer in a folder of its own, which the unprivileged user owns.
        const QString folder = Dir.File(QString::fromLatin1(w.Name).replace(u' ', u'_'));
        ASSERT_TRUE(QDir().mkpath(folder));
        Chown(folder);
        const auto at = [&folder](const char *name) { return folder + u'/' + QLatin1String(name); };
        const auto expectWritten = [&](const TWritten &r, const QString &file) {
            EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
            EXPECT_TRUE(IsKind(file, S_IFREG));
            EXPECT_TRUE(ReadFile(file).startsWith(w.Magic)) << ReadFile(file).left(40).toStdString();
        };
        const auto expectRefused = [](const TWritten &r, const QString &name, const char *why) {
            EXPECT_EQ(r.ExitCode, 1);
            EXPECT_TRUE(r.Err.contains(name)) << r.Err.toStdString();
            EXPECT_TRUE(r.Err.contains(QLatin1String(why))) << r.Err.toStdString();
        };

        // A regular file is replaced, keeping its mode.
        WriteFile(at("plain"), old);
        ASSERT_EQ(::chmod(QFile::encodeName(at("plain")).constData(), 0640), 0);
        expectWritten(w.Write(at("plain"), false), at("plain"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(at("plain")).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);

        // Links stay links; the last target is written, or made when missing.
        WriteFile(at("real"), old);
        QFile::link(QStringLiteral("real"), at("link"));
        QFile::link(QStringLiteral("link"), at("link2"));
        QFile::link(QStringLiteral("made"), at("dangling"));
        for (const char *link : {"link", "link2"}) {
            WriteFile(at("real"), old);
            expectWritten(w.Write(at(link), false), at("real"));
            EXPECT_TRUE(QFileInfo(at(link)).isSymLink());
        }
        expectWritten(w.Write(at("dangling"), false), at("made"));
        EXPECT_TRUE(QFileInfo(at("dangling")).isSymLink());

        // Devices and a FIFO are written straight through and stay what they are.
        TWritten r = w.Write(QStringLiteral("/dev/null"), false);
        EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        EXPECT_TRUE(IsKind(QStringLiteral("/dev/null"), S_IFCHR));
        r = w.Write(QStringLiteral("/dev/full"), false);
        expectRefused(r, QStringLiteral("/dev/full"), "No space left on device");
        EXPECT_TRUE(IsKind(QStringLiteral("/dev/full"), S_IFCHR));
        r = w.Write(QStringLiteral("/dev/stdout"), false);
        EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        EXPECT_TRUE(r.Out.startsWith(w.Magic)) << r.Out.left(40).toStdString();
        ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
        {
            TFifoReader reader(at("fifo"));
            r = w.Write(at("fifo"), false);
            EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
            EXPECT_TRUE(reader.Bytes().startsWith(w.Magic));
        }
        EXPECT_TRUE(IsKind(at("fifo"), S_IFIFO));
        // Without a reader it is refused at once instead of waiting for one.
        expectRefused(w.Write(at("fifo"), false), at("fifo"), "No such device or address (no program reads the FIFO)");

        // A folder and a socket are refused by name.
        ASSERT_TRUE(QDir().mkpath(at("folder")));
        expectRefused(w.Write(at("folder"), false), at("folder"), "Is a directory");
        EXPECT_TRUE(IsKind(at("folder"), S_IFDIR));
        {
            const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(at("socket"));
            ASSERT_LT(size_t(path.size()), sizeof addr.sun_path);
            std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
            ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
            expectRefused(w.Write(at("socket"), false), at("socket"), "It is a socket");
            EXPECT_TRUE(IsKind(at("socket"), S_IFSOCK));
            ::close(sock);
        }

        // A write-protected file is refused and kept, as the shell keeps it.
        WriteFile(at("protected"), old);
        Chown(at("protected"));
        ASSERT_EQ(::chmod(QFile::encodeName(at("protected")).constData(), 0444), 0);
        expectRefused(w.Write(at("protected"), true), at("protected"), "Permission denied");
        EXPECT_EQ(ReadFile(at("protected")), old);

        // A file that may be written in a folder that takes no new file is
        // written in place.
        const QString locked = at("locked");
        ASSERT_TRUE(QDir().mkpath(locked));
        Chown(locked);
        WriteFile(locked + QStringLiteral("/kept"), old);
        Chown(locked + QStringLiteral("/kept"));
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
        expectWritten(w.Write(locked + QStringLiteral("/kept"), true), locked + QStringLiteral("/kept"));
        EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("kept")});
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);

        // A file with other names (hard links) is written in place: every
        // name shows the new content.
        WriteFile(at("h1"), old);
        ASSERT_EQ(::link(QFile::encodeName(at("h1")).constData(), QFile::encodeName(at("h2")).constData()), 0);
        expectWritten(w.Write(at("h1"), false), at("h1"));
        EXPECT_EQ(ReadFile(at("h2")), ReadFile(at("h1")));
        EXPECT_EQ(Stat(at("h2")).st_ino, Stat(at("h1")).st_ino);
        EXPECT_EQ(Stat(at("h1")).st_nlink, 2u);

        // A file keeps its ACL and its extended attributes: no one gains
        // access and no one loses it. A file without an ACL gets none, also
        // in a folder that gives new files one.
        if (attributesWhy.isEmpty()) {
            WriteFile(at("acl"), old);
            ASSERT_EQ(::chmod(QFile::encodeName(at("acl")).constData(), 0600), 0);
            ASSERT_EQ(SetAttribute(at("acl"), "system.posix_acl_access", accessAcl), QString());
            const QByteArray acl = Attribute(at("acl"), "system.posix_acl_access");
            const mode_t mode = Stat(at("acl")).st_mode;
            expectWritten(w.Write(at("acl"), false), at("acl"));
            EXPECT_EQ(Attribute(at("acl"), "system.posix_acl_access"), acl);
            EXPECT_EQ(Stat(at("acl")).st_mode, mode);

            WriteFile(at("tagged"), old);
            ASSERT_EQ(SetAttribute(at("tagged"), "user.origin", "the user's"), QString());
            expectWritten(w.Write(at("tagged"), false), at("tagged"));
            EXPECT_EQ(Attribute(at("tagged"), "user.origin"), QByteArray("the user's"));

            const QString inherits = at("inherits");
            ASSERT_TRUE(QDir().mkpath(inherits));
            const QString plain = inherits + QStringLiteral("/plain");
            WriteFile(plain, old);
            ASSERT_EQ(::chmod(QFile::encodeName(plain).constData(), 0640), 0);
            ASSERT_EQ(SetAttribute(inherits, "system.posix_acl_default", defaultAcl), QString());
            expectWritten(w.Write(plain, false), plain);
            EXPECT_TRUE(Attribute(plain, "system.posix_acl_access").isNull());
            EXPECT_EQ(Stat(plain).st_mode & 07777, 0640u);
        }

        if (::geteuid() == 0) {
            // Another user's file keeps its owner, group and mode.
            WriteFile(at("theirs"), old);
            Chown(at("theirs"));
            ASSERT_EQ(::chmod(QFile::encodeName(at("theirs")).constData(), 0640), 0);
            expectWritten(w.Write(at("theirs"), false), at("theirs"));
            st = Stat(at("theirs"));
            EXPECT_EQ(st.st_uid, Nobody);
            EXPECT_EQ(st.st_gid, Nobody);
            EXPECT_EQ(st.st_mode & 07777, 0640u);

            // A file the writer may write but could not give to its owner is
            // written in place: in a folder of the writer's, and in a sticky
            // folder of another user's (which lets no one else rename over it).
            const QString sticky = at("sticky");
            ASSERT_TRUE(QDir().mkpath(sticky));
            ASSERT_EQ(::chmod(QFile::encodeName(sticky).constData(), 01777), 0);
            for (const QString &dir : {folder, sticky}) {
                const QString given = dir + QStringLiteral("/given");
                WriteFile(given, old);
                ASSERT_EQ(::chmod(QFile::encodeName(given).constData(), 0666), 0);
                const ino_t inode = Stat(given).st_ino;
                expectWritten(w.Write(given, true), given);
                st = Stat(given);
                EXPECT_EQ(st.st_ino, inode);
                EXPECT_EQ(st.st_uid, 0u);
                EXPECT_EQ(st.st_gid, 0u);
                EXPECT_EQ(st.st_mode & 07777, 0666u);
                EXPECT_EQ(QDir(dir).entryList({QStringLiteral(".given*")}, QDir::Files | QDir::Hidden), QStringList());
            }
        }

        // Written in place on a full file system (the user owns the file but
        // not its folder), only once the new content has its room.
        if (small.Mounted()) {
            // A file of 64 KB that holds no block yet (all of it a hole): the
            // new content needs room the file system does not have, and the
            // file is refused whole.
            const QString full = small.File("full");
            {
                QFile f(full);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                ASSERT_TRUE(f.resize(65536));
            }
            Chown(full);
            small.Fill("filler");
            expectRefused(w.Write(full, true), full, "No space left on device");
            EXPECT_EQ(ReadFile(full), QByteArray(65536, '\0'));
            EXPECT_EQ(QDir(small.File("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList({QStringLiteral("filler"), QStringLiteral("full")}));
            small.Empty();

            // A document of 600 KB makes room for a smaller one, also with the
            // temporary folder on the same full file system.
            const QString kept = small.File("kept");
            WriteFile(kept, old.repeated(600000 / old.size()));
            Chown(kept);
            ASSERT_TRUE(QDir().mkpath(small.File("tmp")));
            ASSERT_EQ(::chmod(QFile::encodeName(small.File("tmp")).constData(), 01777), 0);
            small.Fill("filler");
            {
                const TTempFolder temp(small.File("tmp"));
                expectWritten(w.Write(kept, true), kept);
            }
            EXPECT_FALSE(ReadFile(kept).contains(old));
            EXPECT_EQ(QDir(small.File("")).entryList({QStringLiteral(".kept*")}, QDir::Files | QDir::Hidden),
                      QStringList());
            small.Empty();
        }

        // The user's own files beside the target stay, whatever their names;
        // so does a file with a writer's name that is not marked as a writer's.
        const QStringList alike{QStringLiteral(".sales.ixo.backup"), QStringLiteral(".sales.ixo.old001"),
                                QStringLiteral(".sales.ixo.Ab12Cd"), QStringLiteral(".sales.ixo.ixo-part-Ab12Cd")};
        for (const QString &name : alike)
            WriteFile(folder + u'/' + name, old);
        expectWritten(w.Write(at("sales.ixo"), false), at("sales.ixo"));
        for (const QString &name : alike)
            EXPECT_EQ(ReadFile(folder + u'/' + name), old) << name.toStdString();

        // Any name the file system takes can be written.
        for (const int length : {246, 255}) {
            const QString name = folder + u'/' + QString(length - 4, u'n') + QStringLiteral(".out");
            expectWritten(w.Write(name, false), name);
            EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".nnn*")}, QDir::Files | QDir::Hidden), QStringList());
        }
    }
    if (!attributesWhy.isEmpty())
        GTEST_SKIP() << "The rows of ACLs and extended attributes did not run: " << attributesWhy.toStdString();
    if (!small.Mounted()) GTEST_SKIP() << "The rows on a full file system did not run: " << small.Why.toStdString();
}

// A selection of an object that the document's table never held is damage:
// the loader says so with the record's place (the dump and the viewer load
// through it), and so does playback where the loader could not look (after a
// record of an application's own kind, whose length only its handler knows).
TEST_F(ToolsTest, ASelectionOfAnObjectTheDocumentNeverMadeIsDamage)
{
    const auto make = [this](const char *name, bool custom) {
        const QString file = Dir.File(QLatin1String(name));
        TIxoIxoFile doc;
        doc.SetFileName(file);
        doc.SetCreateFile(true);
        doc.BeginDoc();
        if (custom) doc.WriteType(500);
        doc.WriteType(ircSelectObject);
        doc.WriteSmallInt(-255);
        doc.EndDoc();
        return file;
    };
    const QRegularExpression message(
        QStringLiteral("ERROR: damaged IXO file: page 1, record at byte \\d+ of the page data selects object -255, "
                       "but the document has 0 objects"));
    const QString png = Dir.File(QStringLiteral("damaged.png"));
    const QString damaged = make("select.ixo", false);
    for (const Result &r : {Exec(QStringLiteral("ixodump"), {damaged}),
                            Exec(QStringLiteral("ixorender"), {damaged, QStringLiteral("1"), png}),
                            Exec(QStringLiteral("ixorender"), {make("custom.ixo", true), QStringLiteral("1"), png})}) {
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(message.match(r.Err).hasMatch()) << r.Err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(png));
}

// The command line as every tool's: --help and --version answer on the
// standard output without a display, options take their value also after
// "=", and a malformed --set is a usage error.
TEST_F(ReportToolTest, TheCommandLineFollowsTheUsualConventions)
{
    const auto noDisplay = [](QProcess &p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        p.setProcessEnvironment(env);
    };
    for (const char *tool : {"ixoreport", "ixodump", "ixorender", "tools/designer/ixodesigner"}) {
        SCOPED_TRACE(tool);
        const QString name = QString::fromLatin1(tool).section(u'/', -1);
        Result r = Exec(QLatin1String(tool), {QStringLiteral("--help")}, {}, noDisplay);
        EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        EXPECT_TRUE(r.Out.startsWith(QStringLiteral("usage: ") + name)) << r.Out.toStdString();
        EXPECT_EQ(r.Err, QString());
        r = Exec(QLatin1String(tool), {QStringLiteral("--version")}, {}, noDisplay);
        EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        EXPECT_EQ(r.Out, name + u' ' + IxoVersion() + u'\n');
    }
    const Result dump = Exec(QStringLiteral("ixodump"), {QStringLiteral("--dump")});
    EXPECT_EQ(dump.ExitCode, 2);
    EXPECT_TRUE(dump.Err.startsWith(QStringLiteral("ixodump: unknown option --dump\n"))) << dump.Err.toStdString();

    const QString ixo = Dir.File(QStringLiteral("equals.ixo"));
    Result r = Exec(QStringLiteral("ixoreport"), {Definition("bands"), QStringLiteral("--set=Db.DatabaseName=") + Db,
                                                  QStringLiteral("--ixo=") + ixo});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(ReadFile(ixo).startsWith("IXO"));
    for (const char *bad : {"Db", "Db.DatabaseName", ".DatabaseName=x", "Db.=x"}) {
        r = Exec(QStringLiteral("ixoreport"),
                 {Definition("bands"), QStringLiteral("--set"), QLatin1String(bad), QStringLiteral("--ixo"), ixo});
        EXPECT_EQ(r.ExitCode, 2) << bad;
        EXPECT_TRUE(r.Err.contains(QStringLiteral("Component.Property=Value expected"))) << r.Err.toStdString();
    }
    r = Exec(QStringLiteral("ixoreport"),
             {Definition("bands"), QStringLiteral("--printer"), QStringLiteral("PDF"), QStringLiteral("--ixo"), ixo});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("--printer goes with --print"))) << r.Err.toStdString();
}

// A directory named as a definition or a document is named as a directory.
TEST_F(ReportToolTest, AFolderIsNamedAsOne)
{
    const QString folder = Dir.File(QStringLiteral("adir.ixr"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString why = QStringLiteral("Cannot open file \"%1\". Is a directory").arg(folder);
    for (const Result &r :
         {Exec(QStringLiteral("ixoreport"), {folder, QStringLiteral("--ixo"), Dir.File(QStringLiteral("x.ixo"))}),
          Exec(QStringLiteral("ixodump"), {folder}),
          Exec(QStringLiteral("ixorender"), {folder, QStringLiteral("1"), Dir.File(QStringLiteral("x.png"))})}) {
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(r.Err.contains(why)) << r.Err.toStdString();
    }
}

// A variable whose field the dataset does not have prints the report's
// placeholder; the run goes on and says so once, naming all three.
TEST_F(ReportToolTest, AMissingFieldIsNamedOnce)
{
    const QString rtf = Dir.File(QStringLiteral("missing.rtf"));
    const Result r = Exec(QStringLiteral("ixoreport"),
                          WithData({Definition("bands"), QStringLiteral("--set"),
                                    QStringLiteral("NameVar.DataField=nickname"), QStringLiteral("--rtf"), rtf}));
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(ReadFile(rtf).contains("Unknown type, check to see if field exists."));
    const QString warning =
        QStringLiteral("ixoreport: warning: NameVar reads the field \"nickname\", which Customers "
                       "does not have; it prints \"Unknown type, check to see if field exists.\"\n");
    EXPECT_EQ(r.Err, warning);

    // The golden definitions over in-memory rows run over none here: their
    // empty datasets have no fields at all.
    const Result groups = Exec(QStringLiteral("ixoreport"), {Definition("groups"), QStringLiteral("--rtf"), rtf});
    EXPECT_EQ(groups.ExitCode, 0) << groups.Err.toStdString();
    EXPECT_TRUE(groups.Err.contains(QStringLiteral("ixoreport: warning: RegionVar reads the field \"region\", which "
                                                   "Sales does not have")))
        << groups.Err.toStdString();
}

// --print names the queue it printed on, and counts the pages right.
TEST_F(ReportToolTest, PrintsOnTheNamedPrinter)
{
    const QString why = test::EnsureCupsQueues();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    Result r =
        Exec(QStringLiteral("ixoreport"),
             WithData({Definition("bands"), QStringLiteral("--set"), QStringLiteral("ReportPage.PageSetup.RangeEnd=1"),
                       QStringLiteral("--print"), QStringLiteral("--printer=PDF")}));
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out, QStringLiteral("Printed 1 page on \"PDF\".\n"));
    r = Exec(QStringLiteral("ixoreport"), WithData({Definition("bands"), QStringLiteral("--print"),
                                                    QStringLiteral("--printer"), QStringLiteral("nosuch")}));
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("There is no printer \"nosuch\"; the printers are ")))
        << r.Err.toStdString();
}

// A definition is outside input: its queries only read, the database file is
// left as it was byte for byte and the refusal names the statement, also for
// a query read with Active set, which opens only after the command line's
// values are given (a designer saves its queries so). A paper no output can
// hold fails the run with exit 1 and no file.
class ReportToolInputTest : public ReportToolTest {
protected:
    // bands.ixr with texts of it changed; its database no longer says ReadOnly.
    QString Changed(const char *name, const std::vector<std::pair<QByteArray, QByteArray>> &changes)
    {
        QFile in(Definition("bands"));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        for (auto change : changes) {
            change.first.prepend("    ");
            change.second.prepend("    ");
            EXPECT_TRUE(text.contains(change.first)) << change.first.toStdString();
            text.replace(change.first, change.second);
        }
        text.replace("    ReadOnly = True\n", "");
        const QString file = Dir.File(QLatin1String(name));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return file;
    }
    QByteArray DbBytes() const
    {
        QFile f(Db);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

const QByteArray CustomersSql("'select id, name from customers order by id')\n");
const QByteArray OrdersSql("'select item, qty, price from orders where customer = :id order by id')\n");

TEST_F(ReportToolInputTest, QueriesReadWithActiveSetOpenWithTheValuesGiven)
{
    const QString ixo = Dir.File(QStringLiteral("active.ixo"));
    const struct {
        const char *Name;
        QString Definition;
        QStringList Sets;
    } cases[] = {
        {"the database component",
         Changed("active.ixr", {{CustomersSql, CustomersSql + "    Active = True\n"},
                                {OrdersSql, OrdersSql + "    Active = True\n"}}),
         {QStringLiteral("Db.DatabaseName=") + Db}},
        {"a query's own file",
         Changed("own.ixr",
                 {{"Database = Db\n    SQL.Strings = (\n      " + CustomersSql,
                   "DatabaseName = 'missing.db'\n    SQL.Strings = (\n      " + CustomersSql + "    Active = True\n"}}),
         {QStringLiteral("Customers.DatabaseName=") + Db, QStringLiteral("Db.DatabaseName=") + Db}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(ixo);
        QStringList args{c.Definition, QStringLiteral("--ixo"), ixo};
        for (const QString &set : c.Sets)
            args << QStringLiteral("--set") << set;
        const Result r = Exec(QStringLiteral("ixoreport"), args);
        EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
        const Result dump = Exec(QStringLiteral("ixodump"), {ixo});
        EXPECT_TRUE(dump.Out.contains(QStringLiteral("Dune Outfitters"))) << dump.Err.toStdString();
    }
}

TEST_F(ReportToolInputTest, ADefinitionOnlyReadsItsDatabase)
{
    const QByteArray before = DbBytes();
    const QString ixo = Dir.File(QStringLiteral("writes.ixo"));
    const QString readingOnly = QStringLiteral("the databases are open for reading only");
    const struct {
        const char *Name;
        QString Definition;
        QString Statement;
        QString Refusal;
    } cases[] = {
        {"the main query, opened by the run",
         Changed("update.ixr", {{CustomersSql, "'update customers set name = ''x'' returning id, name')\n"}}),
         QStringLiteral("update customers set name = 'x' returning id, name"), readingOnly},
        {"a detail query read with Active set",
         Changed("delete.ixr", {{OrdersSql, "'delete from orders returning item, qty, price')\n    Active = True\n"}}),
         QStringLiteral("delete from orders returning item, qty, price"), readingOnly},
        {"a pragma that switches the file's journal",
         Changed("wal.ixr", {{CustomersSql, "'pragma journal_mode=wal')\n    Active = True\n"}}),
         QStringLiteral("pragma journal_mode=wal"), QStringLiteral("the pragma journal_mode is refused")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const Result r =
            Exec(QStringLiteral("ixoreport"), {c.Definition, QStringLiteral("--set"),
                                               QStringLiteral("Db.DatabaseName=") + Db, QStringLiteral("--ixo"), ixo});
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(r.Err.contains(c.Refusal) && r.Err.contains(c.Statement)) << r.Err.toStdString();
        EXPECT_EQ(DbBytes(), before);
        EXPECT_FALSE(QFileInfo::exists(ixo));
        EXPECT_FALSE(QFileInfo::exists(Db + QStringLiteral("-wal")));
    }
}

// A value longer than one may hold is refused at once, naming the query and
// the field, before anything of its size is made; memory that runs out ends
// the run saying so and where, never as a bare "std::bad_alloc".
TEST_F(ReportToolInputTest, AHugeValueIsRefusedByNameAndMemoryThatRunsOutIsNamed)
{
    const QString ixo = Dir.File(QStringLiteral("huge.ixo"));
    const auto run = [&](const char *name, const QByteArray &value, rlim_t memory) {
        const QString definition = Changed(name, {{CustomersSql, "'select 1 as id, " + value + " as name')\n"}});
        return Exec(QStringLiteral("ixoreport"),
                    {definition, QStringLiteral("--set"), QStringLiteral("Db.DatabaseName=") + Db,
                     QStringLiteral("--ixo"), ixo},
                    {}, [memory](QProcess &p) {
                        p.setChildProcessModifier([memory] {
                            const rlimit r{memory, memory};
                            if (memory != RLIM_INFINITY) ::setrlimit(RLIMIT_AS, &r);
                        });
                    });
    };
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer maps its shadow memory at start, which a bound on the
    // address space refuses, and ends the process where an allocation fails
    // instead of raising: only the refusal by name is seen here.
    constexpr bool bounded = false;
#else
    constexpr bool bounded = true;
#endif
    Result r = run("long.ixr", "zeroblob(600000000)", bounded ? rlim_t(1) << 30 : RLIM_INFINITY);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, QStringLiteral("ixoreport: Customers: Cannot read the rows: the value of the field \"name\" is "
                                    "longer than 536870912 bytes, the most that one value may hold\n"));
    if (!bounded) GTEST_SKIP() << "memory that runs out is not seen under AddressSanitizer";
    r = run("starved.ixr", "zeroblob(200000000)", rlim_t(300) << 20);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.startsWith(QStringLiteral("ixoreport: ")) &&
                r.Err.contains(QStringLiteral("out of memory"), Qt::CaseInsensitive) &&
                !r.Err.contains(QStringLiteral("bad_alloc")))
        << r.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ixo));
}

// A query of a definition cannot reach the program's code through SQLite's
// full-text search: fts3_tokenizer is refused, naming the query and the
// function, before the detail query searches the database's full-text table
// (with the function's two arguments that search would call the address given).
TEST_F(ReportToolInputTest, AQueryCannotReachTheProgramsCode)
{
    const QString sql = Dir.File(QStringLiteral("docs.sql"));
    {
        QFile f(sql);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CREATE VIRTUAL TABLE docs USING fts3(name); INSERT INTO docs VALUES ('alpha beta');");
    }
    test::MakeSqliteFile(Db, sql);
    const QString ixo = Dir.File(QStringLiteral("tokenizer.ixo"));
    const QByteArray search("'select name as item, 1 as qty, 1 as price from docs where docs match ''alpha''')\n");
    for (const char *call : {"fts3_tokenizer(''simple'')", "fts3_tokenizer(''simple'', x''4141414141414141'')"}) {
        SCOPED_TRACE(call);
        const QString definition =
            Changed("tokenizer.ixr", {{CustomersSql, QByteArray("'select 1 as id, hex(") + call + ") as name')\n"},
                                      {OrdersSql, search}});
        const Result r =
            Exec(QStringLiteral("ixoreport"), {definition, QStringLiteral("--set"),
                                               QStringLiteral("Db.DatabaseName=") + Db, QStringLiteral("--ixo"), ixo});
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(r.Err.contains(QStringLiteral("Customers: Cannot open query: the function fts3_tokenizer is "
                                                  "refused")) &&
                    r.Err.contains(QStringLiteral("select 1 as id, hex(fts3_tokenizer('simple'")))
            << r.Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ixo));
    }
}

// A database name that leads to a FIFO, or a FIFO where SQLite looks for the
// database's journal or write-ahead log, is refused at once, naming it and
// what it is, where SQLite would wait for a writer for ever.
TEST_F(ReportToolInputTest, AFifoAsTheDatabaseOrBesideItIsRefusedAtOnce)
{
    // bands.ixr names its database 'golden.db', taken from the working folder.
    const QString folder = Dir.File(QStringLiteral("pipes"));
    const QString ixo = Dir.File(QStringLiteral("fifo.ixo"));
    for (const char *fifo : {"golden.db", "golden.db-journal", "golden.db-wal"}) {
        SCOPED_TRACE(fifo);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString place = QDir(folder).canonicalPath();
        const QString name = place + QLatin1Char('/') + QLatin1String(fifo);
        if (name != place + QStringLiteral("/golden.db")) {
            ASSERT_TRUE(QFile::copy(Db, place + QStringLiteral("/golden.db")));
        }
        ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        const Result r = Exec(QStringLiteral("ixoreport"), {Definition("bands"), QStringLiteral("--ixo"), ixo}, {},
                              [&](QProcess &p) { p.setWorkingDirectory(folder); });
        EXPECT_EQ(r.ExitCode, 1);
        const QString what =
            name.endsWith(QStringLiteral(".db")) ? QStringLiteral("it") : QLatin1Char('"') + name + "\" beside it";
        EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot open database \"golden.db\" in the folder \"%1\": %2 is a "
                                                  "FIFO (named pipe), not a regular file")
                                       .arg(place, what)))
            << r.Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ixo));
    }
}

// A user's database commonly holds views over full-text (FTS4, FTS5) and
// R-tree tables and views calling the JSON functions: a report reads them.
TEST_F(ReportToolInputTest, ViewsOverFullTextRTreeAndJsonReport)
{
    const QString sql = Dir.File(QStringLiteral("views.sql"));
    {
        QFile f(sql);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE profiles (id INTEGER, doc TEXT);"
                "INSERT INTO profiles VALUES (1, '{\"name\": \"Json Person\"}');"
                "CREATE VIEW named AS SELECT id, json_extract(doc, '$.name') AS name FROM profiles;"
                "CREATE VIRTUAL TABLE notes4 USING fts4(body); INSERT INTO notes4 VALUES ('alpha four'), ('gamma');"
                "CREATE VIEW alpha4 AS SELECT body FROM notes4 WHERE notes4 MATCH 'alpha';"
                "CREATE VIRTUAL TABLE notes5 USING fts5(body); INSERT INTO notes5 VALUES ('alpha five'), ('gamma');"
                "CREATE VIEW alpha5 AS SELECT body FROM notes5 WHERE notes5 MATCH 'alpha';"
                "CREATE VIRTUAL TABLE boxes USING rtree(id, x0, x1); INSERT INTO boxes VALUES (7, 0, 10), (8, 20, 30);"
                "CREATE VIEW near AS SELECT id FROM boxes WHERE x0 < 15;");
    }
    test::MakeSqliteFile(Db, sql);
    const QString ixo = Dir.File(QStringLiteral("views.ixo"));
    const QString definition = Changed(
        "views.ixr", {{CustomersSql, "'select id, name from named union all select 2, body from alpha4 union all "
                                     "select 3, body from alpha5 union all select 4, ''box '' || id from near "
                                     "order by 1')\n"}});
    const Result r =
        Exec(QStringLiteral("ixoreport"), {definition, QStringLiteral("--set"), QStringLiteral("Db.DatabaseName=") + Db,
                                           QStringLiteral("--ixo"), ixo});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const Result dump = Exec(QStringLiteral("ixodump"), {ixo});
    for (const char *text : {"Json Person", "alpha four", "alpha five", "box 7"})
        EXPECT_TRUE(dump.Out.contains(QLatin1String(text))) << text;
}

TEST_F(ReportToolInputTest, APaperNoOutputCanHoldFailsTheRun)
{
    const QString ixo = Dir.File(QStringLiteral("paper.ixo"));
    const struct {
        const char *Width;
        QStringList Output;
        QString Message;
    } cases[] = {
        {"1E308", {QStringLiteral("--ixo"), ixo}, QStringLiteral("A paper size of 1e+308 inches is out of range")},
        {"1E308", {QStringLiteral("--print")}, QStringLiteral("A paper size of 1e+308 inches is out of range")},
        {"0", {QStringLiteral("--ixo"), ixo}, QStringLiteral("ReportPage: Width (0) is too small for a page")},
        {"-5", {QStringLiteral("--rtf"), ixo}, QStringLiteral("ReportPage: Width (-5) is too small for a page")},
        {"0.00001", {QStringLiteral("--ixo"), ixo}, QStringLiteral("ReportPage: Width (1e-05) is too small")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Width) + " " + c.Output.join(u' ').toStdString());
        const QString definition =
            Changed("paper.ixr", {{"  PageSetup.Width = 4.5\n", QByteArray("  PageSetup.Width = ") + c.Width + "\n"}});
        const Result r = Exec(QStringLiteral("ixoreport"), WithData(QStringList{definition} + c.Output));
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(r.Err.contains(c.Message)) << r.Err.toStdString();
        EXPECT_FALSE(r.Out.contains(QStringLiteral("Printed"))) << r.Out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ixo));
    }
}

namespace {

// A display number no X server serves here.
const QString kDeadDisplay = QStringLiteral(":4173");

} // namespace

// Without a display, or with one that does not answer (a stale DISPLAY), the
// programs that need windows say so in one line and end with 1, at once; a
// preview asked for on the offscreen platform is refused with the reason; a
// run that only writes a file goes on without a display.
TEST_F(ReportToolTest, WithoutADisplayTheWindowsAreRefusedAndFilesStillWritten)
{
    const QString preview = QStringLiteral("--preview");
    const std::map<QString, QString> none;
    const std::map<QString, QString> dead{{QStringLiteral("DISPLAY"), kDeadDisplay}};
    const std::map<QString, QString> deadTcp{{QStringLiteral("DISPLAY"), QStringLiteral("127.0.0.1:4173")}};
    const std::map<QString, QString> offscreen{{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}};
    const QString noDisplay = QStringLiteral("cannot show its windows: there is no display (DISPLAY is not set)\n");
    struct Case {
        const char *Name;
        QString Tool;
        QStringList Args;
        std::map<QString, QString> Display;
        QString Err;
    };
    const Case cases[] = {
        {"preview, no display", QStringLiteral("ixoreport"), WithData({Definition("bands"), preview}), none,
         QStringLiteral("ixoreport: ") + noDisplay},
        {"preview, stale display", QStringLiteral("ixoreport"), WithData({Definition("bands"), preview}), dead,
         QStringLiteral("ixoreport: cannot show its windows: the display DISPLAY=:4173 does not answer\n")},
        {"preview, display on the network", QStringLiteral("ixoreport"), WithData({Definition("bands"), preview}),
         deadTcp,
         QStringLiteral("ixoreport: cannot show its windows: the display DISPLAY=127.0.0.1:4173 does not answer\n")},
        {"preview, offscreen", QStringLiteral("ixoreport"), WithData({Definition("bands"), preview}), offscreen,
         QStringLiteral("ixoreport: A preview needs a display, and there is none here (platform \"offscreen\"): "
                        "choose the printer or a file as the destination.\n")},
        {"designer, no display",
         QStringLiteral("tools/designer/ixodesigner"),
         {},
         none,
         QStringLiteral("ixodesigner: ") + noDisplay},
        {"designer, stale display",
         QStringLiteral("tools/designer/ixodesigner"),
         {},
         dead,
         QStringLiteral("ixodesigner: cannot show its windows: the display DISPLAY=:4173 does not answer\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const Result r = ExecWithDisplay(c.Tool, c.Args, c.Display);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_EQ(r.Err, c.Err);
        EXPECT_EQ(r.Out, QString());
    }
    const QString ixo = Dir.File(QStringLiteral("nodisplay.ixo"));
    for (const auto &display : {none, dead}) {
        QFile::remove(ixo);
        const Result r = ExecWithDisplay(QStringLiteral("ixoreport"),
                                         WithData({Definition("bands"), QStringLiteral("--ixo"), ixo}), display);
        EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        EXPECT_TRUE(QFile::exists(ixo));
    }
}

// Damage the loader finds is named with its place by both tools, which end
// with exit code 1: one changed byte of the object table (the pen's tag) and
// a document cut inside its object table. Nothing of such a file is dumped
// as an entry of no kind or a record of unknown kind, and no page is drawn.
TEST_F(ToolsTest, DamageIsNamedWithItsPlaceByEveryTool)
{
    const QString tag = test::DataDir() + QStringLiteral("/ixo/damaged_object_tag.ixo");
    const QString cut = Dir.File(QStringLiteral("cut.ixo"));
    {
        QFile in(test::DataDir() + QStringLiteral("/ixo/three_pages.ixo"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().left(362));
    }
    const struct {
        QString File;
        QString Message;
    } cases[] = {
        {tag, QStringLiteral("ERROR: damaged IXO file: object 1 at byte 349 of the file has the tag 66, which is none "
                             "of font (1), pen (2) and brush (3), and what follows it does not read as the "
                             "document's pages\n")},
        {cut, QStringLiteral("ERROR: damaged IXO file: object 2 at byte 359 of the file needs 7 bytes, but the file "
                             "ends at byte 362\n")},
    };
    const QString png = Dir.File(QStringLiteral("damaged.png"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        const Result dump = Exec(QStringLiteral("ixodump"), {c.File});
        EXPECT_EQ(dump.ExitCode, 1);
        EXPECT_EQ(dump.Err.toStdString(), (QStringLiteral("ixodump: ") + c.Message).toStdString());
        EXPECT_FALSE(dump.Out.contains(QStringLiteral(" none")) || dump.Out.contains(QStringLiteral("Custom")))
            << dump.Out.toStdString();
        const Result render = Exec(QStringLiteral("ixorender"), {c.File, QStringLiteral("all"), png});
        EXPECT_EQ(render.ExitCode, 1);
        EXPECT_EQ(render.Err.toStdString(), (QStringLiteral("ixorender: ") + c.Message).toStdString());
        EXPECT_EQ(render.Out, QString());
    }
}

// A command line that makes no run says in one line what is wrong with it
// and ends with exit code 2, a usage error, in both tools.
TEST_F(ReportToolTest, UsageErrorsSayWhatIsWrong)
{
    const QString ixo = Dir.File(QStringLiteral("usage.ixo"));
    const QString two = Dir.File(QStringLiteral("two.ixo"));
    const struct {
        QString Tool;
        QStringList Args;
        QString Message;
    } cases[] = {
        {QStringLiteral("ixoreport"),
         {Definition("bands")},
         QStringLiteral("ixoreport: give one of --ixo, --rtf, --print and --preview\n")},
        {QStringLiteral("ixoreport"), {QStringLiteral("--ixo"), ixo}, QStringLiteral("ixoreport: give the definition")},
        {QStringLiteral("ixoreport"),
         {Definition("bands"), QStringLiteral("--ixo=") + ixo, QStringLiteral("--ixo=") + two},
         QStringLiteral("ixoreport: --ixo is given twice\n")},
        {QStringLiteral("ixoreport"),
         {Definition("bands"), QStringLiteral("--ixo"), ixo, QStringLiteral("--rtf"), two},
         QStringLiteral("ixoreport: give one of --ixo, --rtf, --print and --preview, not both --ixo and --rtf\n")},
        {QStringLiteral("ixoreport"),
         {Definition("bands"), QStringLiteral("--print"), QStringLiteral("--printer=A"), QStringLiteral("--printer=B")},
         QStringLiteral("ixoreport: --printer is given twice\n")},
        {QStringLiteral("ixorender"),
         {ixo, QStringLiteral("0"), two},
         QStringLiteral("ixorender: bad page list \"0\" (all, 3, 2-4 or 1,3-5)\n")},
        {QStringLiteral("ixorender"),
         {ixo, QStringLiteral("2-1"), two},
         QStringLiteral("ixorender: bad page list \"2-1\" (all, 3, 2-4 or 1,3-5)\n")},
        {QStringLiteral("ixorender"),
         {QStringLiteral("--dpi"), QStringLiteral("0"), ixo, QStringLiteral("1"), two},
         QStringLiteral("ixorender: the resolution must be 1 to 2400 pixels per inch\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Args.join(u' ').toStdString());
        const Result r = Exec(c.Tool, c.Args);
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_TRUE(r.Err.startsWith(c.Message)) << r.Err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(ixo));
    EXPECT_FALSE(QFileInfo::exists(two));
}

// The designer where no window can be seen: on the offscreen platform it is
// refused at once, as a preview is, unless only a screenshot is asked for;
// then a definition it cannot open ends it with the reason and the file's
// name on the standard error, instead of a message box nobody can close.
TEST_F(ReportToolTest, TheDesignerNeverWaitsWhereNobodyCanAnswer)
{
    const std::map<QString, QString> offscreen{{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}};
    const QString designer = QStringLiteral("tools/designer/ixodesigner");
    Result r = ExecWithDisplay(designer, {}, offscreen);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, QStringLiteral("ixodesigner: cannot show its windows: the platform \"offscreen\" shows none\n"));

    const QString bad = Dir.File(QStringLiteral("stamp.ixr"));
    WriteFile(bad, "object StampForm: TForm\n  object Stamp: TStampLabel\n  end\nend\n");
    const QString png = Dir.File(QStringLiteral("shot.png"));
    r = ExecWithDisplay(designer, {QStringLiteral("--open"), bad, QStringLiteral("--screenshot"), png}, offscreen);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("ixodesigner: %1: Line 2: Class TStampLabel not found").arg(bad)))
        << r.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(png));
}
