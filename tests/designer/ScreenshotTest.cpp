// The program itself under Xvfb: it opens the sample and writes a
// screenshot. Skipped where there is no xvfb-run.
#include "DesignerFixture.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace ixo::test {

TEST(DesignerProgram, OpensTheSampleUnderXvfbAndWritesAScreenshot)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    const QString shot = dir.File(QStringLiteral("designer.png"));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.Path());
    program.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 800x600x24"),
                         QStringLiteral(IXO_DESIGNER_PROGRAM), QStringLiteral("--open"), SampleForm(),
                         QStringLiteral("--screenshot"), shot});
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(5000);
        FAIL() << "the designer did not finish";
    }
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QImage image(shot);
    ASSERT_FALSE(image.isNull()) << "no screenshot at " << shot.toStdString();
    // The screen, with the main window down its left side and the form beside it.
    EXPECT_EQ(image.size(), QSize(800, 600));
    const QRgb first = image.pixel(0, 0);
    int differing = 0;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            differing += image.pixel(x, y) != first;
    EXPECT_GT(differing, 1000);
}

} // namespace ixo::test
