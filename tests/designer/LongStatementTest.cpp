// A query whose statement never ends, set Active in the inspector: after a
// second the designer shows it is working and offers Cancel; meanwhile its
// other windows take no input, and the window manager's close of one stops
// the statement and then closes it.
#include "DesignerFixture.h"

#include "framework/db/SqlDataSets.h"
#include "tests/common/WindowSystemUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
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
    // Sets Active in the inspector and runs `act` on the window that shows
    // the statement running, as soon as it is up; false when none came.
    bool WhileItRuns(const std::function<void(QDialog *)> &act)
    {
        bool acted = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QDialog *shown = window->Statements().Window();
            if (acted || !shown || !shown->isVisible()) return;
            acted = true;
            act(shown);
        });
        poll.start();
        // A safety net: a statement nobody stops fails the test instead of hanging it.
        QTimer::singleShot(30000, [&] {
            if (QDialog *shown = window->Statements().Window()) shown->reject();
        });
        window->Inspector().SetValue(TInspectorView::ivProperties, QStringLiteral("Active"), QStringLiteral("True"));
        Pump();
        return acted;
    }

    TQuery *orders = nullptr;
};

} // namespace

TEST_F(DesignerLongStatement, CancelStopsItAndLeavesTheQueryClosedWithAMessageThatNamesIt)
{
    QString said;
    QToolButton *paletteButton = PaletteButton(QStringLiteral("TVrnvarlabel"));
    ASSERT_NE(paletteButton, nullptr);
    ASSERT_TRUE(WhileItRuns([&](QDialog *shown) {
        said = shown->findChild<QLabel *>()->text();
        // The designer's other windows take no input meanwhile.
        SystemClick(paletteButton, paletteButton->rect().center());
        QAbstractButton *cancel = ButtonOf(shown, QStringLiteral("Cancel"));
        ASSERT_NE(cancel, nullptr);
        SystemClick(cancel, cancel->rect().center());
    }));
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
    ASSERT_TRUE(WhileItRuns([&](QDialog *) { SystemClose(form); }));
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

} // namespace ixo::test
