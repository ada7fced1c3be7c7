#pragma once
// What the designer draws beside and over a designed form: the tray of its
// non-visual components (data sources, queries ...) by picture and name,
// selectable and deletable, and the overlay on the form's client area with
// the grab handles of the selection, the outline of the controls a gesture
// moves or sizes, and the rubber band.
#include "framework/designer/DesignSession.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QListWidget;

namespace ixo::designer {

// A module as the designer names it: its root's name, with "*" when it is modified.
QString ModuleTitle(TDesignModule *module);

class TComponentTray final : public QWidget {
public:
    explicit TComponentTray(TDesignSession &session, QWidget *parent = nullptr);

    // Shows the module's non-visual components (null: none) and which are selected.
    void ShowModule(TDesignModule *module);
    void Refresh();
    TDesignModule *Module() const { return FModule; }
    QListWidget *List() const { return FList; }
    QComboBox *Modules() const { return FModules; }
    // Told when the user picks another module in the list of open modules.
    std::function<void(TDesignModule *)> OnActivate;
    // Told on a right click over the tray, with the screen point.
    std::function<void(QPoint)> OnContextMenu;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDesignSession &FSession;
    TDesignModule *FModule = nullptr;
    QComboBox *FModules = nullptr;
    QListWidget *FList = nullptr;
    bool FFilling = false;
};

class TFormOverlay final : public QWidget {
public:
    // Covers `client`, the widget of the root's client area, and follows its size.
    TFormOverlay(TDesignModule &module, QWidget *client);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDesignModule &FModule;
};

} // namespace ixo::designer
