#pragma once
// What design-time code sees of the design host: the designer of an open
// module (IDesigner), selection lists (CreateSelectionList) and component
// editors with their registry. The host itself, which opens, saves and
// closes modules and tells listeners of changes, is DesignSession.h; the
// palette and the image resources are Registration.h.
//
// Design-time code reaches a designed form only through IDesigner and
// CreateSelectionList. It finds the designer of a component with
// FindDesigner (up the owner chain), or is handed one (a component editor's
// GetDesigner). Everything runs on the user-interface thread.
#include "framework/classes/Component.h"
#include "framework/classes/DesignerHook.h"
#include "framework/classes/PropInfo.h"
#include "framework/designer/IxoDesignExport.h"

#include <QString>
#include <functional>
#include <memory>

namespace ixo {

// A refusal of the design host (a class it cannot create, a root it cannot design).
IXO_DECLARE_EXCEPTION(EDesignError, Exception)

// Called once per name by the designer's enumerations.
using TGetStrProc = std::function<void(const QString &)>;

// A list of persistent objects (components, or objects they own such as a
// font) from which an entry drops out once it is freed: Count and Get see
// only the live entries. An entry that is not a component lives as long as
// the nearest component above it in its owner chain (GetOwner); one with no
// component above it stays until the list is cleared.
class IXO_DESIGN_EXPORT IDesignerSelections {
public:
    virtual ~IDesignerSelections();
    // Appends the item (null is ignored) and returns its index among the live entries.
    virtual int Add(TPersistent *item) = 0;
    virtual int Count() const = 0;
    // The live entry at `index`; raises EListError for a bad index.
    virtual TPersistent *Get(int index) const = 0;
    virtual void Clear() = 0;
    // The same live entries in the same order.
    virtual bool Equals(const IDesignerSelections &other) const = 0;
    // Whether `item` is a live entry.
    bool Contains(const TPersistent *item) const;
};

// A new, empty selection list.
IXO_DESIGN_EXPORT std::unique_ptr<IDesignerSelections> CreateSelectionList();

// The designer of one open root (a designed form or data module), in the
// roles design-time code uses. The host keeps it for as long as the module
// is open; the root finds it through its designer hook.
class IXO_DESIGN_EXPORT IDesigner : public IDesignerHook {
public:
    // ---- IDesignerHook ----
    // GetRoot: the designed root. Modified: marks the module changed and
    // tells the listeners; the designer also marks it itself whenever a
    // component of its root is inserted, removed or renamed, so that no
    // change made by code is lost when the module is closed.

    // ---- upkeep ----
    // Between BeginUpkeep and EndUpkeep (nested calls count) design-time code
    // keeps the form in step on its own (automatic variables that follow the
    // data) while the user only opens a window: what it changes does not
    // mark the module modified, so that a form nobody changed is not offered
    // for saving. What it changes is saved with the next save all the same,
    // and made again on the next opening when the form is not saved.
    virtual void BeginUpkeep() = 0;
    virtual void EndUpkeep() = 0;

    // ---- selection ----
    // Fills `list` (emptied first) with the current selection.
    virtual void GetSelections(IDesignerSelections &list) = 0;
    // Makes the live entries of `list` that belong to this designer's root
    // (the root, a component in its owner chain, or an object one of those
    // owns) the selection, in their order; other entries are left out.
    virtual void SetSelections(const IDesignerSelections &list) = 0;
    // Selects the instance alone; null selects the root. An instance that
    // does not belong to the root leaves the selection as it is.
    virtual void SelectComponent(TPersistent *instance) = 0;

    // ---- components by name ----
    // Calls `proc` with the name of every component of the class `cls` or a
    // descendant: first those the root owns, in its order, by plain name;
    // then those of every other open module, in the order the modules were
    // opened, as "Module.Name". Never a root itself, a component without
    // name, or one being destroyed.
    virtual void GetComponentNames(const TClassInfo &cls, const TGetStrProc &proc) = 0;
    // The component a name gives (as GetComponentNames writes it: plain for
    // the root's, "Module.Name" for any open module's), letter case ignored;
    // null when there is none or it is being destroyed.
    virtual TComponent *GetComponent(const QString &name) = 0;
    // True for a component that the root or another open module owns and
    // that is not being destroyed: one that a property of the root's
    // components may refer to and be saved with.
    virtual bool IsComponentLinkable(TComponent *component) = 0;

    // ---- events and ancestors ----
    // The name of the handler an event holds (GetMethodProp), empty for none.
    virtual QString GetMethodName(const TMethod &method) = 0;
    // Gives the property of the instance the value the ancestor text gives
    // the component of the same name (references by name, events by handler
    // name; a sub-object property by each of its own properties). Nothing
    // happens for an instance that is not a component of the root from the
    // ancestor (csAncestor), for a root opened without ancestor, and for the
    // property Name. A changed value marks the module modified.
    virtual void Revert(TPersistent *instance, const TPropInfo *prop) = 0;

    // ---- creating ----
    // Creates a component of a class registered with the designer
    // (Registration.h): owner the root, named by the class name without its
    // leading T and the lowest free number from 1 ("Box1"), bounds set for a
    // control (a width or height of 0 or less keeps the class's default),
    // and parent `parent` (for a control given none, the root when the root
    // is a windowed control). When the parent refuses it, it is freed again
    // and the refusal (the silent abort, EAbort) passes on. Raises
    // EDesignError for a class that the designer does not know or cannot
    // create.
    virtual TComponent *CreateComponent(const TClassInfo &cls, TComponent *parent, int left, int top, int width,
                                        int height) = 0;
};

// BeginUpkeep and EndUpkeep of a designer (none: nothing) for the length of a scope.
class IXO_DESIGN_EXPORT TDesignUpkeepScope {
public:
    explicit TDesignUpkeepScope(IDesigner *designer) : FDesigner(designer)
    {
        if (FDesigner) FDesigner->BeginUpkeep();
    }
    ~TDesignUpkeepScope()
    {
        if (FDesigner) FDesigner->EndUpkeep();
    }
    TDesignUpkeepScope(const TDesignUpkeepScope &) = delete;
    TDesignUpkeepScope &operator=(const TDesignUpkeepScope &) = delete;

private:
    IDesigner *FDesigner;
};

// The designer of the designed root that `component` belongs to, found up
// its owner chain (so a component owned by a frame on a designed form finds
// the form's); null at run time.
IXO_DESIGN_EXPORT IDesigner *FindDesigner(const TComponent *component);

// ---- component editors ------------------------------------------------------------

// What the designer does with a component beyond its properties: a double
// click (Edit) and the verbs of its context menu. The host makes a new
// editor each time it needs one (GetComponentEditor) and frees it
// afterwards, so an editor keeps nothing between uses.
class IXO_DESIGN_EXPORT TComponentEditor {
public:
    TComponentEditor(TComponent *component, IDesigner *designer);
    virtual ~TComponentEditor();
    TComponentEditor(const TComponentEditor &) = delete;
    TComponentEditor &operator=(const TComponentEditor &) = delete;

    // The component being edited.
    TComponent *Component() const { return FComponent; }
    // The designer of the module that holds it.
    IDesigner *GetDesigner() const { return FDesigner; }

    // A double click on the component: runs the first verb when there is one.
    virtual void Edit();
    // Runs the verb at `index` (0 .. GetVerbCount - 1); the default has none.
    virtual void ExecuteVerb(int index);
    // The caption of the verb at `index`.
    virtual QString GetVerb(int index);
    virtual int GetVerbCount();

private:
    TComponent *FComponent;
    IDesigner *FDesigner;
};

using TComponentEditorFactory = std::function<std::unique_ptr<TComponentEditor>(TComponent *, IDesigner *)>;

// Registers the editor that components of the class `componentClass` and
// its descendants get. A component gets the registration of the most
// derived class it inherits from; of two for the same class, the later.
IXO_DESIGN_EXPORT void RegisterComponentEditor(const TClassInfo &componentClass, TComponentEditorFactory factory);
template <class Component, class Editor> void RegisterComponentEditor()
{
    RegisterComponentEditor(Component::StaticClass(),
                            [](TComponent *c, IDesigner *d) -> std::unique_ptr<TComponentEditor> {
                                return std::make_unique<Editor>(c, d);
                            });
}
// A new editor for the component (the plain TComponentEditor, with no
// verbs, when no registration fits).
IXO_DESIGN_EXPORT std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent *component, IDesigner *designer);

// ---- questions before a deletion ------------------------------------------------------------

// What the user is asked (Yes/No) before the designer deletes a component
// at the user's request (the Delete key, the menus), given the component
// about to go: empty asks nothing. Work that one key would lose without a
// trace (a report page with everything on it) is asked about; what the
// component's own code deletes is never asked about.
using TDeleteQuestion = std::function<QString(TComponent *)>;
// Registers the question for components of the class `componentClass` and
// its descendants; every registration that fits is asked in turn, and the
// first text that is not empty is the question.
IXO_DESIGN_EXPORT void RegisterDeleteQuestion(const TClassInfo &componentClass, TDeleteQuestion question);
// The question the deletion of the component needs, or empty.
IXO_DESIGN_EXPORT QString DeleteQuestion(TComponent *component);

} // namespace ixo
