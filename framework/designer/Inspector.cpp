/*
 * Runs the headless inspector: session notifications mark the model dirty and fire OnChange, and
 * the row tree is rebuilt lazily when Rows, FindRow or an edit next asks. A rebuild takes the
 * editors GetComponentProperties gives for the module's selection, sorts them by name and turns
 * each into a row, descending into sub-properties only for paths kept in FExpanded. Editors are
 * held in FEditors by upper-cased path as shared pointers, so Run can keep one alive while its
 * edit triggers a rebuild that clears the map. Edits made through Run invalidate afterwards,
 * whether they return or throw.
 */
#include "framework/designer/Inspector.h"

#include "framework/designer/EditorRegistry.h"
#include "framework/rtl/SysUtils.h"

#include <algorithm>

namespace ixo {

namespace {

bool NameLess(const QString &a, const QString &b)
{
    return CompareText(a, b) < 0;
}

const TInspectorRow *FindIn(const std::vector<TInspectorRow> &rows, const QString &path)
{
    for (const TInspectorRow &row : rows) {
        // Matches ignoring case and descends only into a row whose path plus a dot prefixes the
        // target: "Font.Size" is sought under "Font" but not under "Fo". Collapsed rows have no
        // children, so their sub-rows are not found.
        if (SameText(row.Path, path)) return &row;
        if (path.startsWith(row.Path + QLatin1Char('.'), Qt::CaseInsensitive))
            if (const TInspectorRow *found = FindIn(row.Children, path)) return found;
    }
    return nullptr;
}

} // namespace

TInspectorModel::TInspectorModel(TDesignSession &session, TInspectorView view) : FSession(session), FView(view)
{
    // Unregistered in the destructor; the session must outlive the model.
    FSession.AddNotification(this);
}

TInspectorModel::~TInspectorModel()
{
    FSession.RemoveNotification(this);
}

// ---- notifications -----------------------------------------------------------------------------

void TInspectorModel::Invalidate()
{
    FDirty = true;
    if (OnChange) OnChange();
}

void TInspectorModel::DesignerModified(TDesignModule &)
{
    // Any module: a row may show a component of another module.
    Invalidate();
}

void TInspectorModel::SelectionChanged(TDesignModule &module, const IDesignerSelections &)
{
    // Follows whichever module's selection changed last.
    FModule = &module;
    Invalidate();
}

void TInspectorModel::ModuleClosing(TDesignModule &module)
{
    if (FModule != &module) return;
    FModule = nullptr;
    // The editors point into the module: they go now, not at the next refresh.
    FEditors.clear();
    FRows.clear();
    Invalidate();
}

void TInspectorModel::ShowModule(TDesignModule *module)
{
    FModule = module;
    Invalidate();
}

// ---- rows ------------------------------------------------------------------------------------------

void TInspectorModel::Update()
{
    // FDirty starts true, so the first request builds.
    if (FDirty) Build();
}

void TInspectorModel::Build()
{
    FDirty = false;
    // Dropping the old editors frees them unless Run still holds one.
    FEditors.clear();
    FRows.clear();
    // With no module the rows stay empty.
    if (!FModule) return;
    auto selection = CreateSelectionList();
    FModule->GetSelections(*selection);
    TPersistentList instances;
    for (int i = 0; i < selection->Count(); ++i)
        instances.push_back(selection->Get(i));
    std::vector<std::unique_ptr<TPropertyEditor>> editors;
    GetComponentProperties(FModule, instances,
                           FView == TInspectorView::ivEvents ? TPropFilter::pfEvents : TPropFilter::pfProperties,
                           [&](std::unique_ptr<TPropertyEditor> e) { editors.push_back(std::move(e)); });
    AddRows(std::move(editors), QString(), 0, FRows);
    // An expanded row that is gone is forgotten.
    for (auto it = FExpanded.begin(); it != FExpanded.end();)
        it = FEditors.contains(*it) ? std::next(it) : FExpanded.erase(it);
}

void TInspectorModel::AddRows(std::vector<std::unique_ptr<TPropertyEditor>> editors, const QString &prefix, int level,
                              std::vector<TInspectorRow> &out)
{
    // Stable, so names equal ignoring case keep the order GetComponentProperties gave.
    std::stable_sort(editors.begin(), editors.end(),
                     [](const auto &a, const auto &b) { return NameLess(a->GetName(), b->GetName()); });
    for (auto &owned : editors) {
        // Shared so FEditors and Run can own it together.
        std::shared_ptr<TPropertyEditor> editor(std::move(owned));
        TInspectorRow row;
        row.Name = editor->GetName();
        row.Path = prefix + row.Name;
        row.Level = level;
        row.Attributes = editor->GetAttributes();
        row.Value = editor->AllEqual() ? editor->GetValue() : QString();
        // Example: path "Font.Size" is stored under "FONT.SIZE" and found by any case.
        const QString key = UpperCase(row.Path);
        FEditors.insert(key, editor);
        // Sub-editors are made only for expanded rows, so the path of a collapsed row's child has
        // no editor and EditorOf raises for it.
        if (row.Expandable() && FExpanded.contains(key)) {
            row.Expanded = true;
            std::vector<std::unique_ptr<TPropertyEditor>> children;
            editor->GetProperties([&](std::unique_ptr<TPropertyEditor> e) { children.push_back(std::move(e)); });
            AddRows(std::move(children), row.Path + QLatin1Char('.'), level + 1, row.Children);
        }
        out.push_back(std::move(row));
    }
}

const std::vector<TInspectorRow> &TInspectorModel::Rows()
{
    Update();
    return FRows;
}

const TInspectorRow *TInspectorModel::FindRow(const QString &path)
{
    Update();
    return FindIn(FRows, path);
}

// ---- edits -----------------------------------------------------------------------------------------

std::shared_ptr<TPropertyEditor> TInspectorModel::EditorOf(const QString &path)
{
    Update();
    // A missing key gives an empty pointer.
    std::shared_ptr<TPropertyEditor> editor = FEditors.value(UpperCase(path));
    if (!editor) throw EPropertyError(QStringLiteral("Property %1 is not shown").arg(path));
    return editor;
}

void TInspectorModel::Run(const QString &path, const std::function<void(TPropertyEditor &)> &edit)
{
    // Kept alive here: what the edit changes may refresh the rows meanwhile.
    std::shared_ptr<TPropertyEditor> editor = EditorOf(path);
    try {
        edit(*editor);
    } catch (...) {
        // Rows are rebuilt from current values even when the edit fails partway.
        Invalidate();
        throw;
    }
    Invalidate();
}

QStringList TInspectorModel::GetValues(const QString &path)
{
    std::shared_ptr<TPropertyEditor> editor = EditorOf(path);
    const TPropertyAttributes attributes = editor->GetAttributes();
    QStringList values;
    // Editors without paValueList are not asked at all.
    if (!(attributes & paValueList)) return values;
    editor->GetValues([&](const QString &v) { values << v; });
    if (attributes & paSortList) std::stable_sort(values.begin(), values.end(), NameLess);
    return values;
}

void TInspectorModel::SetValue(const QString &path, const QString &text)
{
    Run(path, [&](TPropertyEditor &editor) {
        // Checked inside Run, so this raise also invalidates.
        if (editor.GetAttributes() & paReadOnly)
            throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(editor.GetName()));
        editor.SetValue(text);
    });
}

void TInspectorModel::Edit(const QString &path)
{
    Run(path, [](TPropertyEditor &editor) { editor.Edit(); });
}

void TInspectorModel::Expand(const QString &path)
{
    const TInspectorRow *row = FindRow(path);
    // The key comes from the row's own path, so the argument's case does not matter.
    if (!row || !row->Expandable() || row->Expanded) return;
    FExpanded.insert(UpperCase(row->Path));
    Invalidate();
}

void TInspectorModel::Collapse(const QString &path)
{
    const QString key = UpperCase(path);
    bool changed = false;
    // The rows beneath close with it.
    for (auto it = FExpanded.begin(); it != FExpanded.end();) {
        // Example: collapsing "Font" removes "FONT" and "FONT.STYLE" but keeps "FONTCOLOR".
        if (*it == key || it->startsWith(key + QLatin1Char('.'))) {
            it = FExpanded.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // OnChange fires only when something was expanded.
    if (changed) Invalidate();
}

} // namespace ixo
