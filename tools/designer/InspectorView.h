#pragma once
// The inspector: a selector of every component of the active module's root
// (the invisible ones too: levels, variables, groups, guides), and two
// grids, properties and events, drawn from the host's inspector model. A
// value is typed in place or chosen from the editor's list; a row with a
// dialog opens it on a double click, as do fonts and colours (the
// framework's common dialogs). Below them, the verbs of the selected
// component's editor, as links. What an edit raises is shown as the
// framework shows exceptions, and the property keeps its value.
#include "framework/designer/Inspector.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QTabWidget;

namespace ixo::designer {

class TInspectorPanel final : public QWidget, private IDesignNotification {
public:
    explicit TInspectorPanel(TDesignSession &session, QWidget *parent = nullptr);
    ~TInspectorPanel() override;

    TInspectorModel &Properties() { return FProperties; }
    TInspectorModel &Events() { return FEvents; }
    QTreeWidget *PropertyGrid() const { return FPropertyGrid; }
    QTreeWidget *EventGrid() const { return FEventGrid; }
    QComboBox *Selector() const { return FSelector; }
    // The verbs shown for the selected component.
    QStringList Verbs() const { return FVerbs; }

    // Shows the module's selection (null: nothing).
    void ShowModule(TDesignModule *module);
    // Rebuilds the selector and the grids now (they follow the host on their own, soon after a change).
    void Refresh();

    // The edits a user makes, with errors shown: false when the value was refused.
    bool SetValue(ixo::TInspectorView view, const QString &path, const QString &text);
    // A double click on a row: its dialog, the font or colour dialog, or nothing.
    bool OpenDialog(ixo::TInspectorView view, const QString &path);
    // Whether the row has a dialog that a double click opens.
    bool HasDialog(ixo::TInspectorView view, const QString &path);
    // Selects the component of that name through the selector.
    bool SelectByName(const QString &name);

private:
    void ComponentInserted(TDesignModule &, TComponent *) override { Schedule(); }
    void ComponentRemoved(TDesignModule &, TComponent *) override { Schedule(); }
    void ComponentRenamed(TDesignModule &, TComponent *, const QString &, const QString &) override { Schedule(); }
    void SelectionChanged(TDesignModule &, const IDesignerSelections &) override { Schedule(); }
    void ModuleClosing(TDesignModule &module) override;

    void Schedule();
    void FillSelector();
    void FillGrid(QTreeWidget *grid, TInspectorModel &model);
    void FillVerbs();
    TInspectorModel &ModelOf(ixo::TInspectorView view)
    {
        return view == TInspectorView::ivEvents ? FEvents : FProperties;
    }
    enum class TDialogKind { None, Editor, Font, Color };
    TDialogKind DialogOf(ixo::TInspectorView view, const QString &path);
    bool EditFont(const QString &path);
    bool EditColor(const QString &path);

    TDesignSession &FSession;
    TInspectorModel FProperties;
    TInspectorModel FEvents;
    TDesignModule *FModule = nullptr;
    QComboBox *FSelector = nullptr;
    QTabWidget *FTabs = nullptr;
    QTreeWidget *FPropertyGrid = nullptr;
    QTreeWidget *FEventGrid = nullptr;
    QLabel *FVerbLinks = nullptr;
    QStringList FVerbs;
    TComponentRef<TComponent> FVerbComponent;
    bool FScheduled = false;
    bool FFilling = false;
};

} // namespace ixo::designer
