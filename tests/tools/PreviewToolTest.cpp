// The report runner's preview on an X server with a window manager (Xvfb and
// openbox), worked with the keyboard as a user works it (xdotool). Skipped
// where one of them is missing.
#include "tests/common/ReportRunUtil.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace ixo;

namespace {

// Each wait for a window gives up after 20 seconds, so that the script ends
// also when the window never comes. Prints what the user met: "box" when an
// error box came up after the file was chosen, then the program's exit.
const char kOpenANonDocument[] = R"(
ixoreport=$1 definition=$2 db=$3 file=$4
openbox >/dev/null 2>&1 &
"$ixoreport" "$definition" --set "Db.DatabaseName=$db" --preview >/dev/null &
run=$!
find() { timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
viewer=$(find '^Ixo Viewer$')
[ -n "$viewer" ] || { echo "no viewer"; kill $run; wait $run; exit 0; }
# The File menu is out of reach until the report has run: Ctrl+O until the
# open dialog comes.
dialog=
for _ in $(seq 1 20); do
  xdotool windowactivate --sync "$viewer" key ctrl+o 2>/dev/null
  dialog=$(timeout 1 xdotool search --sync --onlyvisible --name '^Open$' 2>/dev/null | head -n 1)
  [ -n "$dialog" ] && break
done
[ -n "$dialog" ] || { echo "no open dialog"; kill $run; wait $run; exit 0; }
xdotool type --delay 10 "$file"
xdotool key Return
box=$(find '^ixoreport$')
if [ -n "$box" ]; then
  echo box
  xdotool windowactivate --sync "$box" key Return 2>/dev/null
fi
# The window manager's close.
xdotool windowactivate --sync "$viewer" key alt+F4 2>/dev/null
for _ in $(seq 1 200); do kill -0 $run 2>/dev/null || break; sleep 0.1; done
kill -0 $run 2>/dev/null && { echo "still running"; kill $run; }
wait $run
echo "exit $?"
)";

} // namespace

// File > Open of a file that is no document, by its keys, in the preview of a
// report that ran: the error box comes up, and once the viewer is closed the
// program still ends with the run's 0 and says nothing on the standard error.
TEST(ReportToolPreview, AFileThatDoesNotOpenInTheViewerIsToldThereAndTheRunStillSucceeds)
{
    for (const char *needed : {"xvfb-run", "openbox", "xdotool"})
        if (QStandardPaths::findExecutable(QLatin1String(needed)).isEmpty())
            GTEST_SKIP() << needed << " is not installed";
    const QString ixoreport =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/ixoreport"));
    ASSERT_TRUE(QFileInfo(ixoreport).isExecutable()) << ixoreport.toStdString() << " is not built";
    test::TempDir dir;
    const QString db = dir.File(QStringLiteral("golden.db"));
    test::MakeSqliteFile(db, test::DataDir() + QStringLiteral("/reports/golden.sql"));
    const QString notes = dir.File(QStringLiteral("notes.txt"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Just some notes, no report.\n");
    }

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
             QStringLiteral("bash"), QStringLiteral("-c"), QLatin1String(kOpenANonDocument), QStringLiteral("bash"),
             ixoreport, test::DataDir() + QStringLiteral("/reports/bands.ixr"), db, notes});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        FAIL() << "the desktop did not finish";
    }
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), "box\nexit 0\n") << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("ixoreport:"))) << err.toStdString();
}
