// The programs' command lines, read one way by every program: a usage error
// says in its first line what is wrong and ends with exit code 2, before any
// display is asked for; --option=VALUE works everywhere. Beside them: the
// render tool's largest pages, the designer's picture without a display,
// and the scripts that configure, build and check an installation.
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/printers/DevMode.h"
#include "output/IxoFile.h"
#include "output/IxoSetup.h"
#include "tests/common/TestUtil.h"
#include "tests/tools/ToolPath.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <map>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace ixo::test {
namespace {

struct TRun {
    int ExitCode = -1;
    QString Out, Err;
};

// `program` (a path, or a tool's name) run with the display's variables
// (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) removed, then `env` set.
TRun RunProgram(const QString &program, const QStringList &args, const std::map<QString, QString> &env = {},
                int timeoutMs = 60000)
{
    const QString path = program.startsWith(u'/') ? program : ToolPath(program);
    EXPECT_FALSE(path.isEmpty()) << program.toStdString() << " is not built";
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        e.remove(QLatin1String(name));
    for (const auto &[name, value] : env)
        e.insert(name, value);
    p.setProcessEnvironment(e);
    p.start(path, args);
    if (!p.waitForFinished(timeoutMs)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A one-page document on paper of the given size in inches, at 100 pixels
// per inch, with a black bar 0.1 inch wide from 0.5 inch to 1 inch above the
// foot of the page. Recorded straight into the document, so that the
// printer's settings, which a print job's set-up changes for the process,
// stay as they are.
void MakeDocument(const QString &file, int16_t paper, double width, double length)
{
    TIxoPrinterSetup setup;
    setup.SetPaperSize(paper);
    setup.SetWidth(width);
    setup.SetLength(length);
    setup.SetOrientation(DMORIENT_PORTRAIT);
    TIxoIxoFile doc;
    doc.SetIxoPrinterSetup(&setup);
    doc.SetPixelsPerInchX(100);
    doc.SetPixelsPerInchY(100);
    TBrush black;
    black.SetColor(clBlack);
    doc.BeginDoc();
    doc.SetBrush(black);
    doc.FillRect(Rect(100, 50, 110, int32_t(length * 100) - 100));
    doc.EndDoc();
    doc.SaveToFile(file);
}

// The width and height a PNG file's header gives.
QSize PngSize(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = f.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG")) return {};
    return {int(qFromBigEndian<quint32>(head.constData() + 16)), int(qFromBigEndian<quint32>(head.constData() + 20))};
}

} // namespace

// One table a program: each command line is refused with exit code 2 and a
// first line that names the fault, then the usage text, with no display
// (and the designer's also on a platform that shows none); nothing is written.
TEST(CommandLineTest, UsageErrorsNameTheFaultInEveryProgram)
{
    const TempDir dir;
    const QString def = DataDir() + QStringLiteral("/reports/bands.ixr");
    const QString ixo = dir.File(QStringLiteral("in.ixo"));
    const QString png = dir.File(QStringLiteral("out.png"));
    const QString out = dir.File(QStringLiteral("out.ixo"));
    const QString designer = QStringLiteral("tools/designer/ixodesigner");
    const struct {
        QString Program;
        QStringList Args;
        QString Line;
    } cases[] = {
        // ixoreport
        {QStringLiteral("ixoreport"), {}, QStringLiteral("give the definition (.ixr) to run")},
        {QStringLiteral("ixoreport"),
         {QStringLiteral("--version"), QStringLiteral("extra")},
         QStringLiteral("--version goes alone, without extra")},
        {QStringLiteral("ixoreport"),
         {QStringLiteral("--version"), QStringLiteral("--help")},
         QStringLiteral("--version goes alone, without --help")},
        {QStringLiteral("ixoreport"),
         {def, QStringLiteral("--help")},
         QStringLiteral("--help goes alone, without ") + def},
        {QStringLiteral("ixoreport"), {QStringLiteral("--help=all")}, QStringLiteral("--help takes no value")},
        {QStringLiteral("ixoreport"), {QStringLiteral("-h")}, QStringLiteral("unknown option -h")},
        {QStringLiteral("ixoreport"), {def, QStringLiteral("--bogus=1")}, QStringLiteral("unknown option --bogus")},
        {QStringLiteral("ixoreport"), {def, QStringLiteral("--ixo")}, QStringLiteral("--ixo needs a value")},
        {QStringLiteral("ixoreport"),
         {def, QStringLiteral("--ixo"), QStringLiteral("--preview")},
         QStringLiteral("--ixo needs a value")},
        {QStringLiteral("ixoreport"), {def, QStringLiteral("--print=yes")}, QStringLiteral("--print takes no value")},
        {QStringLiteral("ixoreport"),
         {def, QStringLiteral("--preview"), QStringLiteral("--preview")},
         QStringLiteral("--preview is given twice")},
        {QStringLiteral("ixoreport"),
         {def, def, QStringLiteral("--ixo"), out},
         QStringLiteral("unexpected argument ") + def},
        // ixodump
        {QStringLiteral("ixodump"), {}, QStringLiteral("give the document (.ixo) to dump")},
        {QStringLiteral("ixodump"), {QStringLiteral("--bogus")}, QStringLiteral("unknown option --bogus")},
        {QStringLiteral("ixodump"), {ixo, ixo}, QStringLiteral("unexpected argument ") + ixo},
        {QStringLiteral("ixodump"),
         {QStringLiteral("--version"), ixo},
         QStringLiteral("--version goes alone, without ") + ixo},
        // ixorender
        {QStringLiteral("ixorender"),
         {},
         QStringLiteral(
             "give the document (.ixo), the pages to draw (all, 3, 2-4 or 1,3-5) and the image file (.png)")},
        {QStringLiteral("ixorender"), {ixo, QStringLiteral("1")}, QStringLiteral("give the image file (.png)")},
        {QStringLiteral("ixorender"),
         {ixo, QStringLiteral("1"), png, QStringLiteral("extra")},
         QStringLiteral("unexpected argument extra")},
        {QStringLiteral("ixorender"),
         {QStringLiteral("--bogus"), ixo, QStringLiteral("1"), png},
         QStringLiteral("unknown option --bogus")},
        {QStringLiteral("ixorender"), {QStringLiteral("--dpi")}, QStringLiteral("--dpi needs a value")},
        {QStringLiteral("ixorender"),
         {QStringLiteral("--dpi"), QStringLiteral("300"), QStringLiteral("--dpi=200"), ixo, QStringLiteral("1"), png},
         QStringLiteral("--dpi is given twice")},
        {QStringLiteral("ixorender"),
         {ixo, QStringLiteral("1"), png, QStringLiteral("--dpi"), QStringLiteral("300")},
         QStringLiteral("--dpi goes before the file ") + ixo},
        {QStringLiteral("ixorender"),
         {QStringLiteral("--dpi=2401"), ixo, QStringLiteral("1"), png},
         QStringLiteral("the resolution must be 1 to 2400 pixels per inch")},
        // ixodesigner
        {designer, {QStringLiteral("--bogus")}, QStringLiteral("unknown option --bogus")},
        {designer, {QStringLiteral("--open")}, QStringLiteral("--open needs a value")},
        {designer,
         {QStringLiteral("--open"), QStringLiteral("--screenshot"), png},
         QStringLiteral("--open needs a value")},
        {designer, {QStringLiteral("--open=")}, QStringLiteral("--open needs a file name")},
        {designer,
         {QStringLiteral("--screenshot"), png, QStringLiteral("--screenshot=") + png},
         QStringLiteral("--screenshot is given twice")},
        {designer, {def}, QStringLiteral("unexpected argument ") + def},
        {designer, {QStringLiteral("--help"), def}, QStringLiteral("--help goes alone, without ") + def},
    };
    const std::map<QString, QString> none, offscreen{{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}};
    for (const auto &c : cases) {
        const QString name = c.Program.section(u'/', -1);
        for (const auto &display : {none, offscreen}) {
            if (!display.empty() && c.Program != designer) continue;
            SCOPED_TRACE(
                (name + u' ' + c.Args.join(u' ') + (display.empty() ? QString() : QStringLiteral(" (offscreen)")))
                    .toStdString());
            const TRun r = RunProgram(c.Program, c.Args, display);
            EXPECT_EQ(r.ExitCode, 2);
            EXPECT_EQ(r.Err.section(u'\n', 0, 0).toStdString(), (name + QStringLiteral(": ") + c.Line).toStdString());
            EXPECT_TRUE(r.Err.section(u'\n', 1).startsWith(QStringLiteral("usage: ") + name)) << r.Err.toStdString();
            EXPECT_EQ(r.Out.toStdString(), "");
        }
    }
    for (const QString &file : {png, out})
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
}

// The documented largest resolution, 2400 pixels per inch, draws a Letter
// page (20400 x 26400 pixels) a band at a time; a page whose side would pass
// the 16-bit coordinates pages are played in is refused with the largest
// resolution it can have, before any file is written. Bands join without a
// seam: the bar that runs down the page is whole in every row.
TEST(CommandLineTest, RenderDrawsLargePagesInBandsAndNamesThoseTooLarge)
{
    const TempDir dir;
    const QString letter = dir.File(QStringLiteral("letter.ixo"));
    const QString legal = dir.File(QStringLiteral("legal.ixo"));
    MakeDocument(letter, DMPAPER_LETTER, 8.5, 11);
    MakeDocument(legal, DMPAPER_LEGAL, 8.5, 14);

    const QString big = dir.File(QStringLiteral("big.png"));
    TRun r = RunProgram(QStringLiteral("ixorender"), {QStringLiteral("--dpi=2400"), letter, QStringLiteral("1"), big},
                        {}, 600000);
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out.toStdString(), QStringLiteral("page 1: %1 (20400 x 26400)\n").arg(big).toStdString());
    EXPECT_EQ(PngSize(big), QSize(20400, 26400));
    QFile::remove(big);

    const QString tooLarge = dir.File(QStringLiteral("legal.png"));
    r = RunProgram(QStringLiteral("ixorender"),
                   {QStringLiteral("--dpi"), QStringLiteral("2400"), legal, QStringLiteral("all"), tooLarge});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err.toStdString(),
              QStringLiteral("ixorender: page 1 (8.5 x 14 inches) at 2400 pixels per inch would be 20400 x "
                             "33600 pixels, but no side can be longer than 32767 pixels: this page can be "
                             "drawn at up to 2340 pixels per inch\n")
                  .toStdString());
    EXPECT_FALSE(QFileInfo::exists(tooLarge));

    // At 500 pixels per inch the page is drawn in two bands.
    const QString bands = dir.File(QStringLiteral("bands.png"));
    r = RunProgram(QStringLiteral("ixorender"), {QStringLiteral("--dpi=500"), letter, QStringLiteral("1"), bands});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QImage image = QImage(bands).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(4250, 5500));
    EXPECT_EQ(image.dotsPerMeterX(), 500 * 10000 / 254);
    int rowsWithBar = 0, inkElsewhere = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int bar = 0;
        for (int x = 0; x < image.width(); ++x) {
            const bool dark = qGray(row[x]) < 128;
            if (x >= 500 && x < 550 && y >= 250 && y < 5000)
                bar += dark;
            else
                inkElsewhere += dark;
        }
        rowsWithBar += bar == 50;
    }
    EXPECT_EQ(rowsWithBar, 4750);
    EXPECT_EQ(inkElsewhere, 0);
}

// The designer asked only for a picture needs no display: without one it
// draws on the offscreen platform (--option=VALUE as elsewhere); a picture
// it cannot write ends it with exit code 1.
TEST(CommandLineTest, TheDesignersPictureNeedsNoDisplayAndItsFailureIsTold)
{
    const TempDir dir;
    const QString designer = QStringLiteral("tools/designer/ixodesigner");
    const QString shot = dir.File(QStringLiteral("shot.png"));
    TRun r = RunProgram(designer, {QStringLiteral("--screenshot=") + shot});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out.toStdString(), QStringLiteral("Screenshot written to %1\n").arg(shot).toStdString());
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    int differing = 0;
    for (int y = 0; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5)
            differing += image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_GT(differing, 100) << "the main window is drawn";

    const QString nowhere = dir.File(QStringLiteral("no/such/folder/shot.png"));
    r = RunProgram(designer, {QStringLiteral("--screenshot"), nowhere});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Could not write %1\n").arg(nowhere))) << r.Err.toStdString();
}

// A checkout configured where GoogleTest is installed but Qt's private
// headers are not (hidden here by an empty file system over their folders,
// in a mount namespace of the configuration's own) builds without the tests
// and says what they lack; asked for the tests, as scripts/test asks, the
// configuration stops naming it.
TEST(CommandLineTest, WithoutQtsPrivateHeadersTheTestsAreLeftOutOrRefusedLoudly)
{
    if (::geteuid() != 0) GTEST_SKIP() << "hiding Qt's private headers needs a mount namespace (root)";
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) GTEST_SKIP() << "no unshare program";
    // Qt's private headers are in a folder named by Qt's version beside each module's headers.
    QStringList hide;
    const QDir headers(QLibraryInfo::path(QLibraryInfo::HeadersPath));
    for (const QString &module : headers.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString versioned = headers.filePath(module + u'/' + QLatin1String(QT_VERSION_STR));
        if (QFileInfo(versioned).isDir()) hide << versioned;
    }
    if (hide.isEmpty()) GTEST_SKIP() << "Qt's private headers are not installed here";
    QProcess probe;
    probe.start(unshare, {QStringLiteral("-m"), QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"),
                          QStringLiteral("ixo-hidden"), hide[0]});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        GTEST_SKIP() << "no file system can be mounted in a mount namespace here: "
                     << probe.readAllStandardError().toStdString();
    const TempDir dir;
    const QString root = QFileInfo(SourceFile(QStringLiteral("CMakeLists.txt"))).absolutePath();
    const auto configure = [&](const QString &extra) {
        QString script = QStringLiteral("set -e\n");
        for (const QString &d : hide)
            script += QStringLiteral("mount -t tmpfs -o size=1m ixo-hidden '%1'\n").arg(d);
        script += QStringLiteral("exec cmake -S '%1' -B '%2' -G Ninja %3 2>&1\n").arg(root, dir.Path(), extra);
        QProcess p;
        p.start(unshare, {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                          QStringLiteral("bash"), QStringLiteral("-c"), script});
        EXPECT_TRUE(p.waitForFinished(300000));
        // CMake breaks its messages into lines.
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).simplified());
    };
    auto [code, output] = configure(QString());
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("The tests are not built: this machine lacks Qt's private headers (")))
        << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("tests/CTestTestfile.cmake"))));
    EXPECT_TRUE(QFileInfo::exists(dir.File(QStringLiteral("build.ninja"))));
    std::tie(code, output) = configure(QStringLiteral("-DIXO_REQUIRE_TESTS=ON"));
    EXPECT_NE(code, 0);
    EXPECT_TRUE(output.contains(QStringLiteral("The tests cannot be built: this machine lacks Qt's private headers (")))
        << output.toStdString();
}

// scripts/check-install without a build says that the build comes first.
TEST(CommandLineTest, CheckInstallWithoutABuildSaysToBuildFirst)
{
    const TempDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BUILD_DIR"), dir.Path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {SourceFile(QStringLiteral("scripts/check-install"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(p.readAllStandardError().toStdString(),
              QStringLiteral("check-install: there is no build in %1 to install: build it first (bash scripts/build "
                             "release)\n")
                  .arg(dir.Path())
                  .toStdString());
}

} // namespace ixo::test
