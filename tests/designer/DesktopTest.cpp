// The designer under a window manager, which alone decides how windows are
// stacked: the first test runs this program again under Xvfb with openbox,
// where the tests of DesignerOnADesktop run; elsewhere they are skipped.
#include "DesignerFixture.h"

#include "design/PageMan.h"
#include "design/VrnVOpt.h"
#include "design/Vrnrepds.h"
#include "framework/forms/StdCtrls.h"
#include "framework/ui/UIService.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/common/WindowSystemUtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

namespace ixo::test {

namespace {

const char *const DesktopVariable = "IXO_TEST_DESKTOP";

bool OnADesktop()
{
    return qEnvironmentVariableIsSet(DesktopVariable) && QGuiApplication::platformName() == QLatin1String("xcb");
}

QString RootProperty(const QString &name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), name});
    xprop.waitForFinished(5000);
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

// The windows of the screen from the bottom up, as the window manager has them.
std::vector<WId> Stacking()
{
    const QString line = RootProperty(QStringLiteral("_NET_CLIENT_LIST_STACKING"));
    std::vector<WId> ids;
    for (const QString &id : line.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.push_back(WId(id.trimmed().toULongLong(nullptr, 16)));
    return ids;
}

int PlaceOf(const std::vector<WId> &stacking, QWidget *window)
{
    const auto it = std::find(stacking.begin(), stacking.end(), window->window()->windowHandle()->winId());
    return it == stacking.end() ? -1 : int(it - stacking.begin());
}

// Waits until the window manager stacks the window, then gives its stacking.
std::vector<WId> StackingWith(QWidget *window)
{
    QElapsedTimer waited;
    waited.start();
    std::vector<WId> stacking = Stacking();
    while (PlaceOf(stacking, window) < 0 && waited.elapsed() < 5000) {
        QTest::qWait(50);
        stacking = Stacking();
    }
    QTest::qWait(200); // and whatever it does to the others on the way
    return Stacking();
}

class DesignerOnADesktop : public SampleDesigner {
protected:
    void SetUp() override
    {
        if (!OnADesktop()) GTEST_SKIP() << "runs under a window manager, started by DesignerProgram";
        QElapsedTimer waited;
        waited.start();
        while (!RootProperty(QStringLiteral("_NET_SUPPORTING_WM_CHECK")).contains(QLatin1Char('#')) &&
               waited.elapsed() < 10000)
            QTest::qWait(100);
        SampleDesigner::SetUp();
        page = Find<TVrnGrouppage>(module, "SalesPage");
        ASSERT_NE(page, nullptr);
        design = dynamic_cast<TVrnReportDesign *>(Find<TVrnReport>(module, "SalesReport")->RepDesign());
        ASSERT_NE(design, nullptr);
    }
    // The band manager, the Data Control Center and fast label placement,
    // opened by their buttons on the form.
    std::vector<TCustomForm *> OpenTools()
    {
        QWidget *client = window->FormWidget(module);
        for (TControl *button :
             {static_cast<TControl *>(design->PageManButton()), static_cast<TControl *>(design->DataButton()),
              static_cast<TControl *>(design->AutoLabelButton())}) {
            SystemActivate(client->window());
            SystemClick(client, CentreOf(module, button));
            Pump();
        }
        auto *manager = dynamic_cast<TVrnPageManager *>(page->PageManager());
        if (!manager) return {};
        return {manager, manager->DataControl(), design->DropForm()};
    }

    TVrnGrouppage *page = nullptr;
    TVrnReportDesign *design = nullptr;
};

} // namespace

TEST(DesignerProgram, ItsWindowsStackAsTheyShouldUnderAWindowManager)
{
    QStringList missing;
    for (const char *tool : {"xvfb-run", "openbox", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) missing << QString::fromLatin1(tool);
    if (!missing.isEmpty()) GTEST_SKIP() << "not installed: " << missing.join(QLatin1Char(' ')).toStdString();
    if (OnADesktop()) GTEST_SKIP() << "already there";
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(DesktopVariable), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral("xvfb-run"),
                  {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                   QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("openbox >/dev/null 2>&1 & exec \"$0\" --gtest_filter='DesignerOnADesktop.*'"),
                   QCoreApplication::applicationFilePath()});
    if (!program.waitForFinished(300000)) {
        program.kill();
        program.waitForFinished(5000);
        FAIL() << "the tests on the desktop did not finish";
    }
    const QString output = QString::fromLocal8Bit(program.readAll());
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    // Run there, not skipped.
    EXPECT_TRUE(output.contains(QStringLiteral("[       OK ] DesignerOnADesktop.")) &&
                !output.contains(QStringLiteral("[  SKIPPED ]")))
        << output.toStdString();
}

// The band manager, moved over the main window, the Data Control Center and
// fast label placement stay on top while the designer is active; each modal
// window of the designer opens above them (a box of the inspector, a modal
// form of the Data Control Center, a property editor's dialog) and stays
// above them when one is raised, as a click on it raises it.
TEST_F(DesignerOnADesktop, AModalWindowIsNeverUnderAToolWindow)
{
    TUIServiceScope real(std::make_unique<TQtUIService>());
    const std::vector<TCustomForm *> tools = OpenTools();
    ASSERT_EQ(tools.size(), 3u);
    for (TCustomForm *tool : tools)
        ASSERT_TRUE(tool && tool->HandleAllocated() && tool->Handle()->isVisible());
    tools[0]->SetBounds(window->x() + 20, window->y() + 60, tools[0]->Width(), tools[0]->Height());
    Pump();
    auto *data = dynamic_cast<TVrnDSVariableOptions *>(tools[1]);
    ASSERT_NE(data, nullptr);

    const struct {
        const char *What;
        std::function<void()> Open;
        const char *End;
    } cases[] = {
        {"a box of the inspector",
         [&] {
             ASSERT_TRUE(window->Inspector().SelectByName(QStringLiteral("GroupCount")));
             window->Inspector().SetValue(TInspectorView::ivProperties, QStringLiteral("TotalVariable"),
                                          QStringLiteral("CustomerName"));
         },
         "OK"},
        {"a modal form of the Data Control Center",
         [&] { SystemClick(data->Button2->Handle(), data->Button2->Handle()->rect().center()); }, "close"},
        {"a property editor's dialog",
         [&] {
             ASSERT_TRUE(window->Inspector().SelectByName(QStringLiteral("Title")));
             window->Inspector().OpenDialog(TInspectorView::ivProperties, QStringLiteral("Font"));
         },
         "Cancel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        SystemActivate(window.get());
        Pump();
        for (TCustomForm *tool : tools)
            ASSERT_TRUE(tool->Handle()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QStringList under;
        const bool shown = AnswerModal(c.Open, [&](QWidget *modal) {
            const auto check = [&](const std::vector<WId> &stacking, const QString &when) {
                for (TCustomForm *tool : tools) {
                    const int place = PlaceOf(stacking, tool->Handle());
                    if (place < 0 || PlaceOf(stacking, modal) < place) under << tool->ClassName() + when;
                }
            };
            check(StackingWith(modal), QString());
            // Raised as a click raises it.
            for (TCustomForm *tool : tools)
                tool->Handle()->windowHandle()->raise();
            QTest::qWait(300);
            check(Stacking(), QStringLiteral(" raised"));
            EndModal(modal, QString::fromLatin1(c.End));
        });
        ASSERT_TRUE(shown);
        EXPECT_TRUE(under.isEmpty()) << "under " << under.join(QStringLiteral(", ")).toStdString();
        // Back on top once it has gone and the window manager has given a
        // window of the designer the focus again.
        const auto allOnTop = [&] {
            return std::all_of(tools.begin(), tools.end(), [](TCustomForm *tool) {
                return tool->Handle()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
            });
        };
        QElapsedTimer waited;
        waited.start();
        while (!allOnTop() && waited.elapsed() < 3000)
            QTest::qWait(50);
        EXPECT_TRUE(allOnTop());
    }
}

} // namespace ixo::test
