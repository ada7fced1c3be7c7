#pragma once
// The report designer's main window: the menus, the palette, the inspector
// and the component tray around the modules open in one design session.
// Each designed form is a window of its own, shown by the forms layer in
// design state: its mouse and keys reach the host's editor through the
// controls' own routing, and an overlay draws the grab handles and the
// outline of what moves. The window adds nothing to what the host and the
// design package do; it shows their state and calls their entry points.
//
// Files are the text form format: ".ixr" for a form (the report
// definition that ixoreport runs), ".ixd" for a data module. Questions and
// file choices go through the UI service, so a script can answer them.
#include "framework/db/SqlDataSets.h"
#include "framework/designer/DesignSession.h"
#include "tools/designer/StatementWatch.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include <QMenu>

namespace ixo {
class TCustomForm;
class TVrnReport;
} // namespace ixo

namespace ixo::designer {

class TPaletteView;
class TInspectorPanel;
class TComponentTray;
class TFormOverlay;

// Puts the host's own page of data-access components (database, query,
// table and data source) on the palette, with their pictures. Once is
// enough; again does nothing.
void RegisterDataAccessPage();

class TDesignerWindow final : public QMainWindow, private IDesignNotification {
public:
    explicit TDesignerWindow(QWidget *parent = nullptr);
    ~TDesignerWindow() override;

    TDesignSession &Session() { return FSession; }
    TPaletteView &Palette() const { return *FPalette; }
    TInspectorPanel &Inspector() const { return *FInspector; }
    TComponentTray &Tray() const { return *FTray; }
    TStatementWatch &Statements() { return FStatements; }

    // The module the menus act on: the one last selected in, or opened.
    TDesignModule *ActiveModule() const;
    // The module whose form has the keyboard, else the active one.
    TDesignModule *KeyboardModule() const;
    void Activate(TDesignModule *module);

    // ---- File ----
    TDesignModule *NewForm();
    TDesignModule *NewDataModule();
    // Asks for a file and opens it.
    TDesignModule *Open();
    // Opens the file: an unreadable one is refused with the reader's
    // message (null). A form whose references name a module that is not
    // open says so and offers to open it.
    TDesignModule *OpenFile(const QString &fileName);
    // Saves to the module's file, or asks for one first; false when not saved.
    bool Save(TDesignModule *module);
    bool SaveAs(TDesignModule *module);
    // Asks whether to save a modified module (Yes/No/Cancel); false when
    // the user cancelled or the save failed (the module stays open).
    bool CloseModule(TDesignModule *module);
    // Closes every module, the last opened first; false when one stays.
    bool CloseAll();

    // ---- Report ----
    // The report the menus run: the selected one, or the one the selection
    // lies on, else the first report of the active form.
    TVrnReport *SelectedReport() const;
    // Runs it as its Run button's left click does: to the viewer.
    void Preview();
    // Runs it with the destination question.
    void Print();

    // The menu command of that caption without its "&" ("New form", "Preview" ...).
    QAction *Action(const QString &caption) const;
    // The widget of a form's client area, where the designed controls are
    // drawn and the mouse is read; null for a module without a window.
    QWidget *FormWidget(TDesignModule *module) const;
    // The context menu last shown for a designed form (null when none is open).
    QMenu *ContextMenu() const { return FContextMenu; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Shown;
    // ---- IDesignNotification ----
    void DesignerModified(TDesignModule &module) override;
    void SelectionChanged(TDesignModule &module, const IDesignerSelections &selection) override;
    void ComponentInserted(TDesignModule &module, TComponent *component) override;
    void ComponentRemoved(TDesignModule &module, TComponent *component) override;
    void ComponentRenamed(TDesignModule &module, TComponent *component, const QString &oldName,
                          const QString &newName) override;
    void ModuleClosing(TDesignModule &module) override;

    void BuildMenus();
    QAction *AddAction(QMenu *menu, const QString &caption, const QKeySequence &keys, std::function<void()> run);
    // Shows a form module's root as a window of its own beside the panels.
    void ShowModule(TDesignModule *module);
    Shown *ShownOf(const TDesignModule *module) const;
    void UpdateTitle();
    // Repaints what the views show of the active module, soon.
    void Changed();
    void OfferModules(TDesignModule *module);
    // Runs `fn`, showing what it raises as the framework shows exceptions.
    bool Guard(const std::function<void()> &fn);
    // Runs the selected report as its Run button does: to the viewer
    // (`preview`, the left click) or after the destination question.
    void RunReport(bool preview);
    void ShowContextMenu(TDesignModule *module, const std::vector<TDesignMenuItem> &items, QPoint screen);
    // A left press on a widget of a designed form that lies on a grab
    // handle goes to the form's client widget, where the designer takes it.
    bool PressOnHandle(QObject *watched, QEvent *event);
    // The design package's tool windows stay above every other window
    // while a window of the designer (this one, a designed form or a tool
    // window) is the active one, and only then.
    void KeepToolsAbove();

    // A designer only reads the databases of the forms it holds: their
    // queries run when a form opens with them active, when a field list is
    // shown and when a report is previewed. First, so that it outlives them.
    TReadOnlyDataScope FReadOnlyData;
    // A statement that runs long can be stopped, and the windows answer meanwhile.
    TStatementWatch FStatements;
    TDesignSession FSession;
    TPaletteView *FPalette = nullptr;
    TInspectorPanel *FInspector = nullptr;
    TComponentTray *FTray = nullptr;
    TDesignModule *FActive = nullptr;
    std::vector<std::unique_ptr<Shown>> FShown;
    std::vector<TComponentRef<TCustomForm>> FTools;
    // The menu commands whose keys also work in the forms' and tool windows.
    QList<QAction *> FWindowKeys;
    QPointer<QMenu> FContextMenu;
    int FPlaced = 0; // forms placed so far, for the cascade
};

} // namespace ixo::designer
