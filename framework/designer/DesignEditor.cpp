// The editor of a module: its view of the selection, deletion, moving by
// keys and the context menu. The mouse and the keys are DesignInput.cpp,
// the clipboard DesignClipboard.cpp.
#include "framework/designer/DesignEditor.h"

#include "framework/designer/DesignSession.h"
#include "framework/ui/UIService.h"

#include <algorithm>

namespace ixo {

TDesignEditor::TDesignEditor(TDesignModule &module) : FModule(&module) {}

TDesignEditor::~TDesignEditor() = default;

TComponent *TDesignEditor::Root() const
{
    return FModule->GetRoot();
}

TWinControl *TDesignEditor::RootControl() const
{
    return dynamic_cast<TWinControl *>(Root());
}

// Walks up the owner chain from the control until it reaches the component the root owns directly.
// A control owned by a frame on the form therefore maps to that frame. For example, a button owned
// by frame F, which the root owns, gives F. When the chain never reaches the root, the root is
// returned, so the result is never null.
TComponent *TDesignEditor::ComponentOf(TControl *control) const
{
    TComponent *root = Root();
    if (control == root) return root;
    for (TComponent *c = control; c; c = c->Owner())
        if (c->Owner() == root) return c;
    return root;
}

// ---- the selection -------------------------------------------------------------------------

std::vector<TComponent *> TDesignEditor::SelectedComponents() const
{
    // The module fills a fresh list on each call. Entries that are not components, or are being
    // destroyed, are dropped, so a component freed mid-operation never reaches the callers.
    auto list = CreateSelectionList();
    FModule->GetSelections(*list);
    std::vector<TComponent *> out;
    for (int i = 0, n = list->Count(); i < n; ++i)
        if (auto *c = dynamic_cast<TComponent *>(list->Get(i)); c && !c->IsDestroying()) out.push_back(c);
    return out;
}

bool TDesignEditor::IsSelected(TComponent *component) const
{
    const std::vector<TComponent *> selected = SelectedComponents();
    return std::find(selected.begin(), selected.end(), component) != selected.end();
}

std::vector<TControl *> TDesignEditor::SelectedControls() const
{
    const std::vector<TComponent *> selected = SelectedComponents();
    // A control with a selected control anywhere among its parents is left out, because moving
    // that parent already moves it. For example, with panel P and its button B both selected, only
    // P is returned.
    auto chosen = [&](const TControl *c) { return std::find(selected.begin(), selected.end(), c) != selected.end(); };
    std::vector<TControl *> out;
    for (TComponent *component : selected) {
        auto *control = dynamic_cast<TControl *>(component);
        if (!control || control == Root() || !control->Parent()) continue;
        bool parentChosen = false;
        for (const TControl *p = control->Parent(); p && !parentChosen; p = p->Parent())
            parentChosen = chosen(p);
        if (!parentChosen) out.push_back(control);
    }
    return out;
}

TControl *TDesignEditor::SingleSelectedControl() const
{
    const std::vector<TComponent *> selected = SelectedComponents();
    // This is null for no selection or several, for the root, for a non-control, for a control
    // without a parent, and for one DrawnInDesigner rejects.
    if (selected.size() != 1 || selected[0] == Root()) return nullptr;
    auto *control = dynamic_cast<TControl *>(selected[0]);
    return control && control->Parent() && DrawnInDesigner(control) ? control : nullptr;
}

void TDesignEditor::Select(const std::vector<TComponent *> &components)
{
    auto list = CreateSelectionList();
    for (TComponent *c : components)
        list->Add(c);
    // An empty list is replaced by the root, so the module's selection never becomes empty.
    if (list->Count() == 0) list->Add(Root());
    FModule->SetSelections(*list);
}

void TDesignEditor::ToggleSelected(TComponent *component)
{
    // The root never shares the selection with its components.
    if (component == Root()) return;
    std::vector<TComponent *> selected = SelectedComponents();
    // The root is removed first, so toggling a component while only the root is selected selects
    // that component alone.
    std::erase(selected, Root());
    if (auto it = std::find(selected.begin(), selected.end(), component); it != selected.end())
        selected.erase(it);
    else
        selected.push_back(component);
    Select(selected);
}

std::vector<TGrabHandleRect> TDesignEditor::Handles()
{
    TWinControl *root = RootControl();
    TControl *one = SingleSelectedControl();
    // There are no handles for a root that is no windowed control, or without one drawn selected
    // control. The rectangles come from the control's bounds converted into the root's client
    // coordinates.
    if (!root || !one) return {};
    return GrabHandles(BoundsInRoot(one, root));
}

// ---- deleting --------------------------------------------------------------------------------

void TDesignEditor::DeleteSelection()
{
    Delete(true);
}

void TDesignEditor::Delete(bool ask)
{
    // These are references rather than raw pointers, and each is read and checked again just
    // before its Free below.
    std::vector<TComponentRef<TComponent>> doomed;
    for (TComponent *c : SelectedComponents()) {
        if (c == Root()) continue;
        // Only what this form introduced may go: an ancestor's components,
        // and those a frame on the form owns, stay.
        if (c->HasState(csAncestor) || c->Owner() != Root()) {
            // One such component refuses the whole selection, before anything has been freed.
            UIService().MessageDlg(
                QStringLiteral("Selection contains a component introduced in an ancestor form which cannot be deleted"),
                mtError, MsgDlgButtons(mbOK));
            return;
        }
        doomed.emplace_back(c);
    }
    if (doomed.empty()) return;
    // Only the first component with a non-empty question is asked about. Yes covers the whole
    // selection; any other answer returns with nothing freed.
    if (ask)
        for (auto &ref : doomed)
            if (const QString question = DeleteQuestion(ref.Get()); !question.isEmpty()) {
                if (UIService().MessageBox(question, QStringLiteral("Confirm Delete"), MB_YESNO) != IDYES) return;
                break;
            }
    // The gesture ends first, so no move or resize goes on over controls that are being freed.
    EndGesture();
    // A child goes with its parent: freed before its turn comes, it is skipped.
    for (auto &ref : doomed)
        if (TComponent *c = ref.Get(); c && !c->IsDestroying()) c->Free();
    FModule->SelectComponent(nullptr);
}

void TDesignEditor::SelectParent()
{
    const std::vector<TComponent *> selected = SelectedComponents();
    // Only the first selected component counts. Nothing happens when the selection is empty or is
    // the root.
    if (selected.empty() || selected[0] == Root()) return;
    TComponent *parent = selected[0]->GetParentComponent();
    // A control parent is mapped to the root's component that holds it, so a parent inside a frame
    // selects the frame. A parent that is no control, or no parent at all, selects the root.
    auto *control = dynamic_cast<TControl *>(parent);
    FModule->SelectComponent(control ? ComponentOf(control) : Root());
}

void TDesignEditor::NudgeSelection(int32_t dx, int32_t dy, bool resize)
{
    bool changed = false;
    for (TControl *c : SelectedControls()) {
        const TRect was = c->BoundsRect();
        // Resizing clamps the size at 0, so Shift+Left on a control 0 pixels wide sets the same
        // bounds again.
        if (resize)
            c->SetBounds(was.Left, was.Top, std::max(was.Width() + dx, 0), std::max(was.Height() + dy, 0));
        else
            c->SetBounds(was.Left + dx, was.Top + dy, was.Width(), was.Height());
        // The bounds are compared after SetBounds, so a set that left them unchanged does not mark
        // the module modified.
        changed |= !(c->BoundsRect() == was);
    }
    if (changed) FModule->Modified();
}

// ---- the context menu -------------------------------------------------------------------------

std::vector<TDesignMenuItem> TDesignEditor::ContextMenu()
{
    std::vector<TDesignMenuItem> items;
    const std::vector<TComponent *> selected = SelectedComponents();
    // Verbs are listed only for exactly one selected component, which may be the root. A new
    // editor is made each time the menu is built.
    if (selected.size() == 1) {
        std::unique_ptr<TComponentEditor> editor = GetComponentEditor(selected[0], FModule);
        for (int i = 0, n = editor->GetVerbCount(); i < n; ++i)
            items.push_back({editor->GetVerb(i), TDesignMenuItem::miVerb, i, true});
    }
    // Cut, Copy, Delete and "Select parent" need some selected component other than the root.
    // Paste depends only on the clipboard.
    const bool components = std::any_of(selected.begin(), selected.end(), [&](TComponent *c) { return c != Root(); });
    items.push_back({QStringLiteral("Cut"), TDesignMenuItem::miCut, -1, components});
    items.push_back({QStringLiteral("Copy"), TDesignMenuItem::miCopy, -1, components});
    items.push_back({QStringLiteral("Paste"), TDesignMenuItem::miPaste, -1, CanPaste()});
    items.push_back({QStringLiteral("Delete"), TDesignMenuItem::miDelete, -1, components});
    items.push_back({QStringLiteral("Select parent"), TDesignMenuItem::miSelectParent, -1, components});
    return items;
}

void TDesignEditor::ExecuteMenuItem(const TDesignMenuItem &item)
{
    if (!item.Enabled) return;
    switch (item.Kind) {
    case TDesignMenuItem::miVerb:
        // The selection is read again when the item runs. If it no longer holds exactly one
        // component, the verb is not run.
        if (const std::vector<TComponent *> selected = SelectedComponents(); selected.size() == 1)
            FModule->ExecuteComponentVerb(selected[0], item.Verb);
        break;
    case TDesignMenuItem::miCut:
        CutSelection();
        break;
    case TDesignMenuItem::miCopy:
        CopySelection();
        break;
    case TDesignMenuItem::miPaste:
        Paste();
        break;
    case TDesignMenuItem::miDelete:
        DeleteSelection();
        break;
    case TDesignMenuItem::miSelectParent:
        SelectParent();
        break;
    }
}

} // namespace ixo
