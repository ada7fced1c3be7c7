/*
 * Tests the process-wide debug log. A switch turns it on and off, and DebugStatus and DebugTime
 * append lines to a list box held by a single TStatList, whose window is built when the first line
 * is shown. A double click on that list saves every line through a save dialog. The fixture swaps
 * in a clock the test controls and puts the switch back afterwards, so each test sees only its own
 * lines. The start-up test runs this same binary as a child process, because the IXODEBUG variable
 * is read only when a process starts.
 */
#include "output/IxoDeb.h"

#include "framework/forms/Forms.h"
#include "framework/forms/StdCtrls.h"
#include "framework/messages/Application.h"
#include "framework/rtl/Exceptions.h"
#include "framework/ui/ScriptedUI.h"
#include "tests/common/TestUtil.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

namespace ixo {
namespace {

// Gives the log's lines, or an empty list while no log or list box exists, so tests can compare
// against it even when nothing was shown.
QStringList Lines()
{
    TStatList *log = DebugStatList();
    return log && log->List() ? log->List()->Items().ToQStringList() : QStringList();
}

// The "<missing>" marker makes an absent file show up as a visible mismatch rather than as an
// empty file.
QByteArray ReadFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed ASSERT here returns only from this helper; the calling test goes on running.
void WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every test starts with the log on, no window, a fresh time base and a clock
// the test sets; the log is put back as the environment left it.
class DebugLog : public ::testing::Test {
protected:
    // The switch is recorded before EnableIxoDebug so TearDown can restore it. The clock lambda
    // reads FNow through this, so a test moves time just by changing FNow.
    void SetUp() override
    {
        FWasEnabled = IsDebugEnabled();
        EnableIxoDebug();
        ResetTime();
        SetDebugClock([this] { return FNow; });
    }
    void TearDown() override
    {
        // Freeing the log makes the next test start with none; when nothing was shown this deletes
        // a null pointer, which does nothing.
        delete DebugStatList();
        // The clock lambda captures this, so it must be removed before the fixture object goes
        // away.
        SetDebugClock({});
        ResetTime();
        // Toggling only on a difference returns the switch to its earlier state, whichever way the
        // test left it.
        if (FWasEnabled != IsDebugEnabled()) ToggleIxoDebug();
    }

    // Only the time-of-day part, 09:05:07.025, appears in the log lines.
    TDateTime FNow = EncodeDate(2026, 12, 14) + EncodeTime(9, 5, 7, 25);
    bool FWasEnabled = false;
};

TEST_F(DebugLog, SwitchRoutines)
{
    DisableIxoDebug();
    EXPECT_FALSE(IsDebugEnabled());
    // ToggleIxoDebug returns the new state: from off it gives true, and the next call gives false.
    EXPECT_TRUE(ToggleIxoDebug());
    EXPECT_TRUE(IsDebugEnabled());
    EXPECT_FALSE(ToggleIxoDebug());
    EXPECT_FALSE(IsDebugEnabled());
    EnableIxoDebug();
    EXPECT_TRUE(IsDebugEnabled());
}

TEST_F(DebugLog, NothingIsShownWhileOff)
{
    DisableIxoDebug();
    DebugStatus(QStringLiteral("hidden"));
    DebugTime(QStringLiteral("hidden too"));
    // While off, neither call creates a log, and no top-level window is left visible.
    EXPECT_EQ(DebugStatList(), nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

TEST_F(DebugLog, DebugTimeLogsElapsedAndClockTime)
{
    DebugTime(QStringLiteral("first"));
    FNow += EncodeTime(1, 2, 3, 456);
    DebugTime(QStringLiteral("second"));
    // Each DebugTime adds two lines: the elapsed time, then the clock time and the text. The first
    // call after ResetTime shows zero elapsed, and 09:05:07.025 plus 01:02:03.456 gives
    // 10:07:10.481.
    EXPECT_EQ(Lines(), QStringList({
                           QStringLiteral("   Elapsed: 00:00:00:000"),
                           QStringLiteral("09:05:07:025   first"),
                           QStringLiteral("   Elapsed: 01:02:03:456"),
                           QStringLiteral("10:07:10:481   second"),
                       }));
}

TEST_F(DebugLog, ElapsedTimeStartsAgainAfterResetAndWrapsAtADay)
{
    DebugTime(QStringLiteral("a"));
    // A TDateTime counts days in its whole part, so this adds a day and a second; the elapsed line
    // below keeps only 00:00:01:000.
    FNow += 1 + EncodeTime(0, 0, 1, 0); // a day and a second
    DebugTime(QStringLiteral("b"));
    FNow += EncodeTime(0, 0, 5, 0);
    ResetTime();
    DebugTime(QStringLiteral("c"));
    QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[2], QStringLiteral("   Elapsed: 00:00:01:000"));
    EXPECT_EQ(lines[4], QStringLiteral("   Elapsed: 00:00:00:000"));
    EXPECT_EQ(lines[5], QStringLiteral("09:05:13:025   c"));
}

TEST_F(DebugLog, TimeBaseMovesOnWhileOff)
{
    DisableIxoDebug();
    // Although nothing is shown, this call still moves the time base. So "seen" reports 1.5 s
    // elapsed and a clock time of 09:05:08.525.
    DebugTime(QStringLiteral("unseen"));
    EnableIxoDebug();
    FNow += EncodeTime(0, 0, 1, 500);
    DebugTime(QStringLiteral("seen"));
    EXPECT_EQ(Lines(),
              QStringList({QStringLiteral("   Elapsed: 00:00:01:500"), QStringLiteral("09:05:08:525   seen")}));
}

TEST_F(DebugLog, FirstLineOpensTheWindow)
{
    DebugStatus(QStringLiteral("hello"));
    TStatList *log = DebugStatList();
    ASSERT_NE(log, nullptr);
    // The log is owned by Application while its form has no owner, so the form can be freed
    // without freeing the log.
    EXPECT_EQ(log->Owner(), Application);
    TForm *form = log->Form();
    TListBox *list = log->List();
    ASSERT_TRUE(form && list);
    EXPECT_EQ(form->Name(), QStringLiteral("IxoDebugForm"));
    EXPECT_EQ(form->Owner(), nullptr);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(list->Name(), QStringLiteral("IxoDebugList"));
    EXPECT_EQ(list->Owner(), form);
    EXPECT_EQ(list->Parent(), form);
    EXPECT_EQ(list->Align(), alClient);
    // With alClient the list box fills the whole client area of the form.
    EXPECT_EQ(list->BoundsRect(), form->ClientRect());
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("hello")});

    DebugStatus(QStringLiteral("again"));
    EXPECT_EQ(DebugStatList(), log) << "one log for the process";
    EXPECT_EQ(log->Form(), form);
}

TEST_F(DebugLog, ClosedWindowComesBackWithEveryLine)
{
    DebugStatus(QStringLiteral("one"));
    DebugStatus(QStringLiteral("two"));
    TForm *form = DebugStatList()->Form();
    // Closes through the underlying widget, the same path the window's close button takes.
    form->Handle()->close(); // as the user's close button does
    EXPECT_FALSE(form->Visible());
    ASSERT_EQ(DebugStatList()->Form(), form) << "closing only hides the window";

    // A new line shows the hidden form again, and the earlier lines are still there because the
    // list box was kept.
    DebugStatus(QStringLiteral("three"));
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(form->Handle()->isVisible());
    EXPECT_EQ(Lines(), QStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
}

TEST_F(DebugLog, WindowFreedElsewhereIsMadeAgain)
{
    DebugStatus(QStringLiteral("one"));
    // With its form freed, the log builds a new form whose list starts empty, so "one" is gone.
    delete DebugStatList()->Form();
    DebugStatus(QStringLiteral("two"));
    ASSERT_NE(DebugStatList()->Form(), nullptr);
    EXPECT_TRUE(DebugStatList()->Form()->Visible());
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("two")});
}

TEST_F(DebugLog, ApplicationFreeingTheLogStartsANewOne)
{
    DebugStatus(QStringLiteral("one"));
    // Freeing the log resets DebugStatList to null, and the next line builds a new log from
    // nothing.
    delete DebugStatList();
    EXPECT_EQ(DebugStatList(), nullptr);
    DebugStatus(QStringLiteral("two"));
    EXPECT_EQ(Lines(), QStringList{QStringLiteral("two")});
}

// ---- saving on a double click ----

class DebugLogSave : public DebugLog {
protected:
    // Installs a scripted UI so the save dialog is answered without a user. It then logs four
    // lines, one with non-ASCII letters and one empty, to check how the saved file encodes them.
    void SetUp() override
    {
        DebugLog::SetUp();
        auto ui = std::make_unique<TScriptedUI>();
        // The raw pointer is kept before ownership moves into the scope, so tests can queue
        // answers and read requests.
        FScript = ui.get();
        FUI.emplace(std::move(ui));
        DebugStatus(QStringLiteral("first line"));
        DebugStatus(QString::fromUtf8("Grüße"));
        DebugStatus(QString());
        DebugStatus(QStringLiteral("last"));
    }
    void TearDown() override
    {
        // Each answer a test queued must have been used by a dialog.
        EXPECT_EQ(FScript->PendingAnswers(), 0);
        // The UI scope ends before the base fixture frees the log and restores the switch.
        FUI.reset();
        DebugLog::TearDown();
    }
    TListBox *List() { return DebugStatList()->List(); }

    test::TempDir FDir;
    TScriptedUI *FScript = nullptr;
    std::optional<TUIServiceScope> FUI;
};

TEST_F(DebugLogSave, DoubleClickSavesEveryLine)
{
    const QString name = FDir.File(QStringLiteral("debug.log"));
    // The old file is longer than the new content, so the check below also proves that the whole
    // file is replaced and no tail is left.
    WriteFile(name, QByteArray(200, 'x')); // an older, longer file is replaced whole
    FScript->AnswerDialog(QStringLiteral("TSaveDialog"), mrOk, {{QStringLiteral("FileName"), name}});
    List()->DblClick();

    ASSERT_EQ(FScript->Requests().size(), 1u);
    const TDialogValues &asked = FScript->Requests()[0].Values;
    // The dialog was shown with an empty Filter and an empty DefaultExt.
    EXPECT_EQ(asked.value(QStringLiteral("Filter")).toString(), QString());
    EXPECT_EQ(asked.value(QStringLiteral("DefaultExt")).toString(), QString());
    // Every line ends in "\n", including the last, so the empty line gives two newlines in a row,
    // and the text is written as UTF-8. Comparing hex makes any byte difference readable.
    EXPECT_EQ(test::ToHex(ReadFile(name)), test::ToHex(QByteArray("first line\nGr\xC3\xBC\xC3\x9F"
                                                                  "e\n\nlast\n")));
}

TEST_F(DebugLogSave, CancelWritesNothing)
{
    const QString name = FDir.File(QStringLiteral("debug.log"));
    FScript->AnswerDialog(QStringLiteral("TSaveDialog"), mrCancel, {{QStringLiteral("FileName"), name}});
    List()->DblClick();
    EXPECT_FALSE(QFile::exists(name));
}

TEST_F(DebugLogSave, FailedSaveRaisesAndLeavesNoFile)
{
    // The parent folder does not exist, so creating the file fails with EFCreateError and no
    // folder is made along the way.
    const QString name = FDir.File(QStringLiteral("missing/debug.log"));
    FScript->AnswerDialog(QStringLiteral("TSaveDialog"), mrOk, {{QStringLiteral("FileName"), name}});
    EXPECT_THROW(List()->DblClick(), EFCreateError);
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_FALSE(QFile::exists(FDir.File(QStringLiteral("missing"))));
}

TEST_F(DebugLogSave, SenderMustBeAListBox)
{
    // Passing the form instead of the list box as sender raises EInvalidCast before any dialog is
    // asked for.
    EXPECT_THROW(DebugStatList()->SaveToLog(DebugStatList()->Form()), EInvalidCast);
    EXPECT_TRUE(FScript->Requests().empty()) << "no dialog for a bad sender";
}

// ---- the switch read at start-up ----

// Runs in a child process started by SwitchFollowsTheEnvironment, which sets
// IXODEBUG and tells the expected state in IXODEBUG_TEST_EXPECT.
TEST(DebugLogChild, DISABLED_ReportsSwitchAtStartUp)
{
    // In the child, the switch must match the parent's expectation, and no log may exist yet at
    // start-up.
    EXPECT_EQ(IsDebugEnabled(), qEnvironmentVariable("IXODEBUG_TEST_EXPECT") == QLatin1String("1"));
    EXPECT_EQ(DebugStatList(), nullptr);
}

TEST(DebugLogStartUp, SwitchFollowsTheEnvironment)
{
    struct Case {
        const char *Value; // null: not set
        bool On;
    };
    // Only "YES", in any mix of letter case, turns the log on; "Y", a leading space, an empty
    // value or no variable all leave it off.
    const Case cases[] = {
        {"YES", true}, {"yes", true}, {"yEs", true},   {"Y", false},
        {"no", false}, {"", false},   {" YES", false}, {nullptr, false},
    };
    for (const Case &c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Any IXODEBUG inherited from the parent is removed first, so the unset case really runs
        // without it.
        env.remove(QStringLiteral("IXODEBUG"));
        if (c.Value) env.insert(QStringLiteral("IXODEBUG"), QString::fromLatin1(c.Value));
        env.insert(QStringLiteral("IXODEBUG_TEST_EXPECT"), c.On ? QStringLiteral("1") : QStringLiteral("0"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same test binary filtered to the child test. The DISABLED_ prefix keeps that
        // test out of normal runs, so the extra flag is needed to run it.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=DebugLogChild.DISABLED_ReportsSwitchAtStartUp"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray out = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << "IXODEBUG=" << (c.Value ? c.Value : "(not set)") << "\n" << out.toStdString();
        // An exit code of 0 would also follow if the filter matched no test, so the output must
        // show that exactly one test passed.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }
}

} // namespace
} // namespace ixo
