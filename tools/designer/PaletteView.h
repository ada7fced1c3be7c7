#pragma once
// The palette: the host's pages in their order, each a tool bar of its
// classes with their registered pictures, and an arrow that chooses
// nothing. Choosing a class makes it the session's palette class, which the
// next left press on a designed container creates; the tool bar follows the
// session when the choice is used up or cancelled.
#include "framework/designer/DesignSession.h"

#include <QTabWidget>

class QAction;
class QActionGroup;

namespace ixo::designer {

class TPaletteView final : public QTabWidget {
public:
    explicit TPaletteView(TDesignSession &session, QWidget *parent = nullptr);

    // Builds the pages again from the host's registries.
    void Reload();
    // Chooses the class of that name (case ignored) as a click on its
    // button does; an empty name chooses the arrow. False when no page has it.
    bool Choose(const QString &className);
    // Checks the button of the session's palette class (the arrow for none).
    void Sync();
    // The button of the class on its page, or null.
    QAction *ActionFor(const QString &className) const;
    // The picture of a class as the palette shows it: the registered image
    // with its bottom-left colour transparent; a null icon without one.
    static QIcon IconFor(const TClassInfo &cls);

private:
    void Pick(const TClassInfo *cls);

    TDesignSession &FSession;
    struct Page {
        QActionGroup *Group;
        QAction *Arrow;
    };
    std::vector<Page> FPages;
};

} // namespace ixo::designer
