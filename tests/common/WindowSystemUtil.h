#pragma once
// Input as the window system delivers it: to a window, where Qt first asks
// whether a modal window blocks it, then to the widget under the point.
// QTest's events for a widget go straight to the widget and pass a block
// that a user's click would meet.
#include <QPoint>
#include <QString>
#include <Qt>

#include <functional>

class QAbstractButton;
class QWidget;

namespace ixo::test {

// A click at `local` of `widget`, given to the window the widget is in.
void SystemClick(QWidget *widget, QPoint local, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers keys = Qt::NoModifier);
// A double click at `local` of `widget`, given to its window.
void SystemDoubleClick(QWidget *widget, QPoint local);
// The window manager's close request for the window `widget` is in (its
// title bar's close button).
void SystemClose(QWidget *widget);

// The window manager's activation of the window `widget` is in (as a click
// on it gives), or of no window of this program (null: another program's).
void SystemActivate(QWidget *widget);

// The button of a window whose text, without its hotkey mark, is `text`.
QAbstractButton *ButtonOf(QWidget *window, const QString &text);
// Runs `open`, which shows a modal window and returns once it has ended,
// and `answer` on that window as soon as it is up. False when no modal
// window came.
bool AnswerModal(const std::function<void()> &open, const std::function<void(QWidget *)> &answer);
// How a modal window is ended in AnswerModal: "Escape", "close" (the window
// manager's close) or the text of the button to click.
void EndModal(QWidget *window, const QString &how);

} // namespace ixo::test
