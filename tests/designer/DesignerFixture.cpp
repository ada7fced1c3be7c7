/*
 * Drives the designer window in tests as a user would. SetUp installs a fake printer and a
 * scripted UI, builds the sample database in the temporary folder, and shows the window. The mouse
 * helpers turn points in a form's client coordinates into Qt mouse events for the widget under
 * them, and each helper pumps afterwards so that posted framework messages settle before the test
 * checks state. The geometry helpers map control points into those same client coordinates.
 */
#include "DesignerFixture.h"

#include "framework/forms/Controls.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "output/IxoView.h"
#include "tests/common/DocTestUtil.h"
#include "tests/common/ReportRunUtil.h"

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

namespace ixo::test {

QString SampleForm()
{
    return DataDir() + QStringLiteral("/../../examples/designer/sales.ixr");
}

void SampleDesigner::SetUp()
{
    Designer::SetUp();
    // Runs after the base SetUp, because opening a file needs the window that SetUp creates.
    module = window->OpenFile(SampleForm());
    ASSERT_NE(module, nullptr);
    Pump();
}

void Designer::SetUp()
{
    InstallFakePrinter(QStringLiteral("Office"));
    auto scripted = std::make_unique<TScriptedUI>();
    // The raw pointer is taken before the move; it stays valid only while uiScope owns the
    // scripted UI.
    ui = scripted.get();
    uiScope = std::make_unique<TUIServiceScope>(std::move(scripted));
    database = dir.File(QStringLiteral("sales.db"));
    MakeSqliteFile(database, DataDir() + QStringLiteral("/../../examples/designer/sales.sql"));
    window = std::make_unique<designer::TDesignerWindow>();
    window->show();
    Pump();
}

void Designer::TearDown()
{
    // Nothing is asked any more: what is left open goes unsaved.
    window.reset();
    // Pumps after the window is gone, so deferred work from closing still sees the scripted UI;
    // uiScope is released only after that.
    Pump();
    uiScope.reset();
}

void Designer::Pump()
{
    // Returns only when two event passes in a row leave no posted messages, since handling Qt
    // events can post new ones. After 50 rounds it gives up without reporting anything.
    for (int i = 0; i < 50; ++i) {
        QApplication::processEvents();
        if (PendingMessageCount() == 0) {
            QApplication::processEvents();
            if (PendingMessageCount() == 0) return;
        }
        ProcessMessages();
    }
}

void Designer::Send(TDesignModule *module, QEvent::Type type, QPoint p, Qt::MouseButton button,
                    Qt::MouseButtons buttons, Qt::KeyboardModifiers keys)
{
    QWidget *client = window->FormWidget(module);
    ASSERT_NE(client, nullptr);
    // Falls back to the client when no child lies at p; the point is remapped so the target gets
    // its own local and global coordinates.
    QWidget *target = client->childAt(p);
    if (!target) target = client;
    const QPoint local = target->mapFrom(client, p);
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons, keys);
    QApplication::sendEvent(target, &event);
}

void Designer::Press(TDesignModule *module, QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    // A press reports the pressed button both as the trigger and as held.
    Send(module, QEvent::MouseButtonPress, p, button, button, keys);
    Pump();
}

void Designer::MoveTo(TDesignModule *module, QPoint p, Qt::MouseButtons buttons)
{
    Send(module, QEvent::MouseMove, p, Qt::NoButton, buttons, Qt::NoModifier);
    Pump();
}

void Designer::Release(TDesignModule *module, QPoint p, Qt::MouseButton button)
{
    // After a release no button is held any more.
    Send(module, QEvent::MouseButtonRelease, p, button, Qt::NoButton, Qt::NoModifier);
    Pump();
}

void Designer::Click(TDesignModule *module, QPoint p, Qt::MouseButton button)
{
    Press(module, p, button);
    Release(module, p, button);
}

void Designer::DoubleClick(TDesignModule *module, QPoint p)
{
    // Follows Qt's order: press, release, double-click event, release.
    Click(module, p);
    Send(module, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Release(module, p);
}

void Designer::Drag(TDesignModule *module, QPoint from, QPoint to)
{
    // For example, from (0,0) to (40,8) the moves go to (10,2), (20,4), (30,6) and (40,8).
    Press(module, from);
    // In steps, as a hand moves the mouse.
    for (int i = 1; i <= 4; ++i)
        MoveTo(module, from + (to - from) * i / 4);
    Release(module, to);
}

QPoint Designer::CentreOf(TDesignModule *module, TControl *control) const
{
    const TRect r = BoundsInRoot(control, dynamic_cast<TControl *>(module->GetRoot()));
    // Integer halves: Left 10 and Width 31 give x 25.
    return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

QPoint Designer::PointIn(TDesignModule *module, TControl *control, QPoint local) const
{
    const TPoint p = PointInRoot(control, {local.x(), local.y()}, dynamic_cast<TControl *>(module->GetRoot()));
    return {p.X, p.Y};
}

QPoint Designer::EmptySpotOf(TDesignModule *module, TWinControl *container) const
{
    // Each control that covers the spot's x pushes it 4 left of that control's Left; for example,
    // a control spanning 550..650 moves x to 546. The loop stops once x reaches 0.
    QPoint spot(600, container->ClientHeight() / 2);
    for (TControl *c : container->ControlList())
        while (spot.x() > 0 && c->BoundsRect().Left <= spot.x() && spot.x() < c->BoundsRect().Right)
            spot.rx() = c->BoundsRect().Left - 4;
    return PointIn(module, container, spot);
}

QStringList Designer::Selection(TDesignModule *module)
{
    auto list = CreateSelectionList();
    module->GetSelections(*list);
    QStringList names;
    for (int i = 0; i < list->Count(); ++i)
        if (auto *c = dynamic_cast<TComponent *>(list->Get(i))) names << c->Name();
    return names;
}

void Designer::SaveAs(TDesignModule *module, const QString &fileName)
{
    // The answer is queued before SaveAs opens the save dialog that consumes it.
    ui->AnswerDialog(QStringLiteral("TSaveDialog"), mrOk, {{QStringLiteral("FileName"), fileName}});
    ASSERT_TRUE(window->SaveAs(module));
}

QToolButton *Designer::PaletteButton(const QString &className) const
{
    QAction *action = window->Palette().ActionFor(className);
    for (QToolButton *b : window->Palette().findChildren<QToolButton *>())
        if (action && b->defaultAction() == action) return b;
    return nullptr;
}

void Designer::ReadTheTestDatabase()
{
    ASSERT_TRUE(window->Inspector().SelectByName(QStringLiteral("Orders")));
    ASSERT_TRUE(window->Inspector().SetValue(TInspectorView::ivProperties, QStringLiteral("DatabaseName"), database));
}

std::vector<TIxoViewer *> Designer::Viewers()
{
    std::vector<TIxoViewer *> out;
    // Viewers are found among the components that Application owns.
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (auto *viewer = dynamic_cast<TIxoViewer *>(Application->Components(i))) out.push_back(viewer);
    return out;
}

} // namespace ixo::test
