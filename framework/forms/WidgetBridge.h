#pragma once
// Internal to the forms layer: the link between the model objects and the Qt
// widgets that mirror them while they are shown.
#include "framework/IxoCoreExport.h"
#include "framework/graphics/Color.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace ixo {

class TObject;
class TWinControl;
class TFont;

// One event filter for every widget of the forms layer: it routes mouse,
// key, focus, resize and close events of a widget to its control.
class IXO_CORE_AUTOTEST_EXPORT TWidgetBridge : public QObject {
public:
    static TWidgetBridge &Instance();
    // Links the widget to the control and filters its events (and those of
    // `inner`, a child widget that receives the input, when given).
    static void Attach(QWidget *widget, TWinControl *control, QWidget *inner = nullptr);
    // Exported in every build: the package's designer program finds the form
    // behind a window through it.
    static IXO_CORE_EXPORT TWinControl *ControlOf(const QObject *widget);
    // While set, the widget's own resize and move events do not flow back into the model.
    static bool Syncing();
    struct SyncScope {
        SyncScope();
        ~SyncScope();
        SyncScope(const SyncScope &) = delete;
        SyncScope &operator=(const SyncScope &) = delete;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The control takes the size of its top-level window (less its menu bar).
    static void FollowWindowSize(TWinControl *c, QSize size);
};

// A plain widget that paints its control through the framework's canvas.
class IXO_CORE_AUTOTEST_EXPORT TControlWidget : public QWidget {
public:
    TControlWidget(TWinControl *control, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    TWinControl *FControl;
};

// A maximised, full-screen or minimised window: its place and size are the
// window system's, so the model follows them instead of setting them (which
// would take the window out of that state).
inline bool WindowPlacedBySystem(const QWidget *window)
{
    return window && (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// Takes the wheel from a control's widget before the widget's usual routing,
// which would scroll the form the control sits on: each turn goes to
// `turned` (eighths of a degree, 120 a notch, positive away from the user),
// an exception from it to the application's handler.
class TWheelTaker final : public QObject {
public:
    TWheelTaker(TObject *sender, std::function<void(int)> turned, QObject *parent)
        : QObject(parent), FSender(sender), FTurned(std::move(turned))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override;

private:
    TObject *FSender;
    std::function<void(int)> FTurned;
};

IXO_CORE_AUTOTEST_EXPORT QColor QColorOf(TColor color);
IXO_CORE_AUTOTEST_EXPORT QFont QFontOf(const TFont &font);

} // namespace ixo
