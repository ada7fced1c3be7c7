// A query whose statement never ends, set Active in the inspector: after a
// second the designer shows it is working and offers Cancel; meanwhile its
// other windows take no input, and the window manager's close of one stops
// the statement and then closes it.
#include "DesignerFixture.h"

#include "design/Vrnrepds.h"
#include "framework/db/SqlDataSets.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/common/WindowSystemUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace ixo::test {

namespace {

class DesignerLongStatement : public SampleDesigner {
protected:
    void SetUp() override
    {
        SampleDesigner::SetUp();
        orders = Find<TQuery>(module, "Orders");
        ASSERT_NE(orders, nullptr);
        ReadTheTestDatabase();
        orders->SetSQLText(
            QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c"));
        ASSERT_TRUE(window->Inspector().SelectByName(QStringLiteral("Orders")));
    }
    // Runs `start` (by default: Active set in the inspector) and `act` on
    // each window that shows the statement running, as soon as it is up;
    // gives how many came.
    int WhileItRuns(const std::function<void(QDialog *)> &act, const std::function<void()> &start = {})
    {
        int shownCount = 0;
        QPointer<QDialog> last;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QDialog *shown = window->Statements().Window();
            if (!shown || shown == last || !shown->isVisible()) return;
            last = shown;
            ++shownCount;
            // A safety net: a statement nobody stops fails the test instead of hanging it.
            if (shownCount > 5) shown->reject();
            act(shown);
        });
        poll.start();
        if (start)
            start();
        else
            window->Inspector().SetValue(TInspectorView::ivProperties, QStringLiteral("Active"),
                                         QStringLiteral("True"));
        Pump();
        return shownCount;
    }
    static void Cancel(QDialog *shown)
    {
        QAbstractButton *cancel = ButtonOf(shown, QStringLiteral("Cancel"));
        ASSERT_NE(cancel, nullptr);
        SystemClick(cancel, cancel->rect().center());
    }

    TQuery *orders = nullptr;
};

} // namespace

TEST_F(DesignerLongStatement, CancelStopsItAndLeavesTheQueryClosedWithAMessageThatNamesIt)
{
    QString said;
    QToolButton *paletteButton = PaletteButton(QStringLiteral("TVrnvarlabel"));
    ASSERT_NE(paletteButton, nullptr);
    EXPECT_EQ(WhileItRuns([&](QDialog *shown) {
                  said = shown->findChild<QLabel *>()->text();
                  // The designer's other windows take no input meanwhile.
                  SystemClick(paletteButton, paletteButton->rect().center());
                  Cancel(shown);
              }),
              1);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Orders is running its statement"))) << said.toStdString();
    EXPECT_EQ(window->Session().PaletteClass(), nullptr);
    EXPECT_FALSE(orders->Active());
    ASSERT_FALSE(ui->Requests().empty());
    EXPECT_EQ(ui->Requests().back().What, TScriptedUI::Kind::Error);
    EXPECT_EQ(ui->Requests().back().Text, QStringLiteral("Orders: Cannot read the rows: interrupted."));
    EXPECT_EQ(window->Statements().Window(), nullptr);
    EXPECT_EQ(window->Session().ModuleCount(), 1);
}

TEST_F(DesignerLongStatement, TheWindowManagersCloseStopsItAndThenCloses)
{
    QWidget *form = window->FormWidget(module)->window();
    ui->Answer(mrNo); // the database the form reads was changed: not saved
    EXPECT_EQ(WhileItRuns([&](QDialog *) { SystemClose(form); }), 1);
    EXPECT_FALSE(orders->Active());
    ASSERT_FALSE(ui->Requests().empty());
    EXPECT_EQ(ui->Requests().back().Text, QStringLiteral("Orders: Cannot read the rows: interrupted."));
    // The form closes once the statement has stopped.
    for (int i = 0; i < 40 && window->Session().ModuleCount() > 0; ++i) {
        QTest::qWait(25);
        Pump();
    }
    EXPECT_EQ(window->Session().ModuleCount(), 0);
}

// The band manager reads the closed query's column types several times as
// it opens: one Cancel stops them all, and it opens.
TEST_F(DesignerLongStatement, OneCancelStopsTheStatementForTheWholeCommand)
{
    auto *design = dynamic_cast<TVrnReportDesign *>(Find<TVrnReport>(module, "SalesReport")->RepDesign());
    ASSERT_NE(design, nullptr);
    QWidget *client = window->FormWidget(module);
    EXPECT_EQ(WhileItRuns(Cancel, [&] { SystemClick(client, CentreOf(module, design->PageManButton())); }), 1);
    EXPECT_NE(Find<TVrnGrouppage>(module, "SalesPage")->PageManager(), nullptr);
    EXPECT_FALSE(orders->Active());
    // Asked for again, once the designer is back in its loop, it runs again.
    QTest::qWait(100);
    EXPECT_EQ(WhileItRuns(Cancel), 1);
}

} // namespace ixo::test
