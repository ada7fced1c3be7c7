#pragma once
// The inspector, headless: the rows a designer application shows for the
// selection of a module, and the edits it makes through them. It holds the
// property editors (EditorRegistry.h) of the rows; the application renders
// the rows and hands typed texts, chosen values and dialog requests back.
//
//     TInspectorModel inspector(session);           // follows the selection of every module
//     inspector.OnChange = [&] { view.Repaint(); };
//     for (const TInspectorRow &row : inspector.Rows()) ...
//     inspector.SetValue("Font.Size", "12");        // errors reach the caller
//
// Rows: the properties common to every selected instance (the same name and
// type on each, with an editor that allows several when there are several;
// so Name shows for one component only), sorted by name ignoring case. A
// row's value is empty when the selected instances differ. An expanded row
// (paSubProperties) has the rows of its editor's GetProperties beneath it,
// sorted the same way; rows stay expanded as the model refreshes.
//
// The model refreshes when a module's selection changes (it then shows that
// module's selection), when a module is marked modified, and after each of
// its own edits. A refresh is made when the rows are next asked for, not
// inside the notification (which may come from a destructor): OnChange
// tells the application that it is due.
#include "framework/designer/DesignSession.h"
#include "framework/designer/IxoDesignExport.h"
#include "framework/designer/PropertyEditors.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <vector>

namespace ixo {

// Which properties the inspector lists.
enum class TInspectorView {
    ivProperties, // every property but the events
    ivEvents,     // the events, by handler name
};

struct IXO_DESIGN_EXPORT TInspectorRow {
    QString Name;
    // The names from the top row down, joined by dots ("Font.Size").
    QString Path;
    // The value text; empty when the selected instances differ.
    QString Value;
    TPropertyAttributes Attributes = 0;
    // 0 for a top row.
    int Level = 0;
    bool Expanded = false;
    // The rows beneath, while expanded.
    std::vector<TInspectorRow> Children;

    bool Expandable() const { return Attributes & paSubProperties; }
};

class IXO_DESIGN_EXPORT TInspectorModel final : private IDesignNotification {
public:
    explicit TInspectorModel(TDesignSession &session, TInspectorView view = TInspectorView::ivProperties);
    ~TInspectorModel() override;
    TInspectorModel(const TInspectorModel &) = delete;
    TInspectorModel &operator=(const TInspectorModel &) = delete;

    TInspectorView View() const { return FView; }
    // The module whose selection is shown (null until one is shown, and
    // after it closes).
    TDesignModule *Module() const { return FModule; }
    // Shows the module's selection (null: nothing).
    void ShowModule(TDesignModule *module);

    // The top rows.
    const std::vector<TInspectorRow> &Rows();
    // The row at the path (names compared ignoring case), or null.
    const TInspectorRow *FindRow(const QString &path);

    // The values the row's editor offers (paValueList), sorted by name
    // ignoring case when it asks for a sorted list (paSortList). Asked for
    // when the list opens: an editor may do work to gather them.
    QStringList GetValues(const QString &path);
    // Sets the row's value from the text through its editor. What the
    // editor raises reaches the caller (the property stays as it was);
    // a row that does not exist or is read-only raises EPropertyError.
    void SetValue(const QString &path, const QString &text);
    // Runs the row's dialog (paDialog) through its editor.
    void Edit(const QString &path);
    void Expand(const QString &path);
    void Collapse(const QString &path);

    // Told whenever a refresh is due (the rows are rebuilt when next asked for).
    std::function<void()> OnChange;

private:
    // ---- IDesignNotification ----
    void DesignerModified(TDesignModule &module) override;
    void SelectionChanged(TDesignModule &module, const IDesignerSelections &selection) override;
    void ModuleClosing(TDesignModule &module) override;

    void Invalidate();
    // Rebuilds the rows when a refresh is due.
    void Update();
    void Build();
    void AddRows(std::vector<std::unique_ptr<TPropertyEditor>> editors, const QString &prefix, int level,
                 std::vector<TInspectorRow> &out);
    // The editor of the row at the path; EPropertyError when there is none.
    std::shared_ptr<TPropertyEditor> EditorOf(const QString &path);
    // Runs an edit through the row's editor, which stays alive throughout.
    void Run(const QString &path, const std::function<void(TPropertyEditor &)> &edit);

    TDesignSession &FSession;
    TInspectorView FView;
    TDesignModule *FModule = nullptr;
    bool FDirty = true;
    std::vector<TInspectorRow> FRows;
    QHash<QString, std::shared_ptr<TPropertyEditor>> FEditors; // by upper-case path
    QSet<QString> FExpanded;                                   // upper-case paths
};

} // namespace ixo
