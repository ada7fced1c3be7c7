/*
 * Sends mouse, close and activation input to the top-level QWindow rather than the widget, so Qt's
 * modal blocking applies, and answers a modal window from a timer that fires inside its event
 * loop. WindowOf converts the point to top-level coordinates first, since the window takes points
 * in its own coordinates.
 */
#include "tests/common/WindowSystemUtil.h"

#include "framework/messages/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

namespace ixo::test {

namespace {
QWindow *WindowOf(QWidget *widget, QPoint &local)
{
    QWidget *top = widget->window();
    // mapTo rewrites local in place: with a button at (20, 30) in its window, (5, 5) becomes (25,
    // 35).
    local = widget->mapTo(top, local);
    return top->windowHandle();
}
} // namespace

void SystemClick(QWidget *widget, QPoint local, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    QWindow *window = WindowOf(widget, local);
    QTest::mouseClick(window, button, keys, local);
}

void SystemDoubleClick(QWidget *widget, QPoint local)
{
    QWindow *window = WindowOf(widget, local);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, local);
}

void SystemClose(QWidget *widget)
{
    // Synchronous delivery makes the close take effect before this returns.
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        widget->window()->windowHandle());
}

void SystemActivate(QWidget *widget)
{
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        widget ? widget->window()->windowHandle() : nullptr);
}

QAbstractButton *ButtonOf(QWidget *window, const QString &text)
{
    // Ampersands are removed from the button's text, so "&OK" matches "OK"; the first match in
    // findChildren order wins.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (QString(b->text()).remove(QLatin1Char('&')) == text) return b;
    return nullptr;
}

bool AnswerModal(const std::function<void()> &open, const std::function<void(QWidget *)> &answer)
{
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // The answered flag keeps a timeout that fires while answer runs from answering a second
        // time.
        if (answered || !modal || !modal->isVisible()) return;
        answered = true;
        poll.stop();
        answer(modal);
    });
    poll.start();
    open();
    // These rounds let work posted during open finish before the timer is stopped.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        ProcessMessages();
    }
    poll.stop();
    return answered;
}

void EndModal(QWidget *window, const QString &how)
{
    if (how == QLatin1String("Escape")) {
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    } else if (how == QLatin1String("close")) {
        SystemClose(window);
    } else if (QAbstractButton *b = ButtonOf(window, how)) {
        SystemClick(b, b->rect().center());
    } else {
        // An unknown button fails the test but still closes the window, so that open can return.
        ADD_FAILURE() << "no button " << how.toStdString();
        SystemClose(window);
    }
}

} // namespace ixo::test
