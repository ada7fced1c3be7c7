// Copy, cut and paste of a designed form's components through the
// clipboard, in the text form format (see DesignEditor.h).
#include "framework/designer/DesignEditor.h"

#include "framework/classes/Filer.h"
#include "framework/designer/DesignProps.h"
#include "framework/designer/DesignSession.h"
#include "framework/forms/Clipbrd.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"

#include <QRegularExpression>
#include <algorithm>

namespace ixo {

namespace {

// Form text starts with an object's head.
bool IsFormText(const QString &text)
{
    static const QRegularExpression head(QStringLiteral(R"(^\s*(?:object|inline)\s+[A-Za-z_])"),
                                         QRegularExpression::CaseInsensitiveOption);
    return head.match(text).hasMatch();
}

} // namespace

void TDesignEditor::CopySelection()
{
    // Each component once: one whose parent is copied too is written inside it.
    const std::vector<TComponent *> selected = SelectedComponents();
    std::vector<TComponent *> copied;
    for (TComponent *c : selected) {
        if (c == Root() || c->Owner() != Root()) continue;
        bool inside = false;
        for (TComponent *p = c->GetParentComponent(); p && !inside; p = p->GetParentComponent())
            inside = std::find(selected.begin(), selected.end(), p) != selected.end();
        if (!inside) copied.push_back(c);
    }
    if (copied.empty()) return;
    TMemoryStream stream;
    TWriter writer(stream);
    writer.OnUnresolvedReference = [this](TComponent *instance, const QString &path) {
        const TDesignModule::Kept *k = FModule->FindKept(instance, path);
        return k ? k->Name : QString();
    };
    writer.WriteComponents(Root(), copied);
    // At once: a component that rewrites the clipboard from a message it
    // posted while it was written finds the copied text there.
    Clipboard().SetAsText(QString::fromUtf8(stream.Data()));
}

void TDesignEditor::CutSelection()
{
    CopySelection();
    // What is cut is on the clipboard: nothing to ask about.
    Delete(false);
}

bool TDesignEditor::CanPaste() const
{
    return IsFormText(Clipboard().AsText());
}

void TDesignEditor::Paste()
{
    const QString text = Clipboard().AsText();
    if (!IsFormText(text)) return;
    TComponent *root = Root();
    // Into the selected container, or beside the selected control.
    TComponent *parent = RootControl();
    if (const std::vector<TComponent *> selected = SelectedComponents(); !selected.empty()) {
        if (auto *w = dynamic_cast<TWinControl *>(selected[0]))
            parent = w;
        else if (auto *c = dynamic_cast<TControl *>(selected[0]); c && c->Parent())
            parent = c->Parent();
    }
    EndGesture();
    TReader reader(text);
    reader.SetNameOnlyEvents(true);
    reader.OnSetName = [&](TComponent *, QString &name) {
        if (name.isEmpty()) return;
        auto taken = [&](const QString &n) {
            return root->FindComponent(n) || SameText(root->Name(), n) || FModule->Session().FindModule(n);
        };
        const QString base = name;
        for (int n = 1; taken(name); ++n)
            name = base + QString::number(n);
    };
    std::vector<TComponent *> pasted;
    {
        TModuleFinderScope finder(FModule->Session());
        pasted = reader.ReadComponents(root, parent);
    }
    // References into modules that are not open are kept, as for a module
    // read from its file; a plain name named a component that is not here.
    for (const auto &u : reader.UnresolvedReferenceList())
        if (TComponent *instance = u.Instance.Get(); instance && u.Name.contains(QLatin1Char('.')))
            FModule->Keep(instance, u.Path, u.Name);
    for (TComponent *c : pasted)
        if (auto *control = dynamic_cast<TControl *>(c)) PlacePasted(control, pasted);
    if (!pasted.empty()) Select(pasted);
}

void TDesignEditor::PlacePasted(TControl *control, const std::vector<TComponent *> &pasted)
{
    TWinControl *parent = control->Parent();
    if (!parent) return;
    // Never exactly on a control that was there (the copy's original, mostly):
    // a step down and right, as often as it takes.
    auto covers = [&](const TRect &r) {
        for (TControl *other : parent->ControlList())
            if (other != control && std::find(pasted.begin(), pasted.end(), other) == pasted.end() &&
                other->BoundsRect() == r)
                return true;
        return false;
    };
    TRect r = control->BoundsRect();
    for (int i = 0; i < 64 && covers(r); ++i)
        r = Bounds(r.Left + PasteStep, r.Top + PasteStep, r.Width(), r.Height());
    // Inside the container it went into, as far as it fits.
    const int32_t w = parent->ClientWidth(), h = parent->ClientHeight();
    const int32_t left = std::max(0, std::min(r.Left, w - r.Width()));
    const int32_t top = std::max(0, std::min(r.Top, h - r.Height()));
    control->SetBounds(left, top, r.Width(), r.Height());
}

} // namespace ixo
