#pragma once
// The design host: a session holds the modules open for designing (forms
// and data modules), each with its designer (TDesignModule, an IDesigner),
// reads them from and writes them to the text form format, and tells
// listeners what changes. It knows nothing of any component library: one
// registers with it (Registration.h, DesignIntf.h) and is opened through
// it.
//
//     TDesignSession session;
//     TDesignModule *sales = session.OpenFile("sales.xfm"); // a form of its own class
//     TDesignModule *data = session.NewModule(TModuleKind::mkDataModule); // "DataModule1"
//     sales->CreateComponent(TMyLabel::StaticClass(), sales->GetRoot(), 8, 8, 0, 0); // "MyLabel1"
//     sales->SaveToFile("sales.xfm");
//
// Reading a module:
// - A root whose class is registered is made of that class; one of a class
//   no one registered (a saved report form's own class) opens into a
//   stand-in root of the kind asked for (a form unless told otherwise),
//   which keeps the stream's class name and writes it back.
// - The root and everything it owns carry csDesigning, from before their
//   properties are read.
// - Events keep only their handler's name (nothing is compiled to bind them
//   to): they are never called, but count as assigned for streaming and
//   GetMethodName, and are written back unchanged.
// - While a module is read, FindGlobalComponent finds the session's open
//   modules by name, so references written "Module.Name" resolve. A
//   reference to a module that is not open is handed back
//   (UnresolvedReferences) and kept: it is written back while its property
//   stays empty, and resolved when that module is opened. When a module
//   closes, references into it from the other open modules are kept so too.
// - A module opened with its ancestor's text reads that text first: what it
//   creates carries csAncestor, what the descendant's own text adds does
//   not; the root is written with the "inherited" head and every stored
//   property of the inherited components (no delta). The ancestor text
//   stays with the module for Revert.
//
// Saving writes the text to a temporary file beside the target and renames
// it over the old file; a failure raises and leaves the old file as it was.
//
// Editing: every module has its editor (DesignEditor.h), which the mouse and
// the keys of the root's designing controls reach through the module's
// IsDesignMsg, and which holds deletion, the clipboard and the context menu.
// The palette's choice of a class to create is the session's
// (PaletteClass).
//
// Changes: the designer marks its module modified on Modified() and on every
// insertion, removal and renaming of a component that its root owns (and
// of the root), never on selection. Listeners (IDesignNotification) hear
// each change once: modified, selection changed, component inserted,
// removed and renamed, module closing. A component freed while selected
// leaves the selection at once.
#include "framework/designer/DesignEditor.h"
#include "framework/designer/DesignIntf.h"
#include "framework/designer/IxoDesignExport.h"

#include <QStringList>
#include <memory>
#include <vector>

class QObject;

namespace ixo {

class TDesignSession;
class TDesignModule;

// The kind of root a new module, or an opened one of an unregistered class, gets.
enum class TModuleKind { mkForm, mkDataModule };

// Told of the changes of every module of a session. Each call comes once
// per change; the default of each does nothing.
class IXO_DESIGN_EXPORT IDesignNotification {
public:
    virtual ~IDesignNotification();
    // The module was marked modified (its designer's Modified, or a change below).
    virtual void DesignerModified(TDesignModule &module) {}
    // The module's selection changed; `selection` holds it now.
    virtual void SelectionChanged(TDesignModule &module, const IDesignerSelections &selection) {}
    // A component joined the module's root. Told once the component is
    // complete, not from inside its constructor: at the end of
    // CreateComponent, or for a component that code created with the root
    // as owner, the next time the event loop runs (ProcessMessages). A
    // component freed before that is told of neither way.
    virtual void ComponentInserted(TDesignModule &module, TComponent *component) {}
    // A component of the module's root is being freed (or moved to another
    // owner): told from its destructor, so only its address may be used.
    virtual void ComponentRemoved(TDesignModule &module, TComponent *component) {}
    // A component of the module's root, or the root, was renamed. A
    // component not yet told of as inserted is not: it is told of with its
    // new name.
    virtual void ComponentRenamed(TDesignModule &module, TComponent *component, const QString &oldName,
                                  const QString &newName)
    {
    }
    // The module is about to close: its root and everything it owns are
    // still there, and go once the listeners have heard.
    virtual void ModuleClosing(TDesignModule &module) {}
};

// One open module: its root, the designer of that root (the IDesigner the
// design-time code gets) and what the host keeps about it. Made and freed by
// its session.
class IXO_DESIGN_EXPORT TDesignModule final : public IDesigner {
public:
    ~TDesignModule() override;
    TDesignModule(const TDesignModule &) = delete;
    TDesignModule &operator=(const TDesignModule &) = delete;

    TDesignSession &Session() const { return *FSession; }
    // The root's name.
    QString Name() const;

    // ---- the designed class ----
    // The class the root stands for, as its stream names it ("TSalesForm");
    // a new module's is "T" followed by its first name ("TForm1").
    const QString &DesignClassName() const { return FDesignClassName; }
    // The classes it descends from, nearest first: the designed ancestors
    // (the class of the ancestor text it was opened with, and that one's
    // own when it is open in the session), then the framework classes of
    // the root ("TForm", "TCustomForm", ... "TObject").
    QStringList Ancestry() const;
    // Whether the designed class is `className` or descends from it (ignoring case).
    bool DesignClassInheritsFrom(const QString &className) const;
    bool HasAncestor() const { return !FAncestorText.isEmpty(); }
    // The ancestor text the module was opened with (empty without one).
    const QString &AncestorText() const { return FAncestorText; }

    // ---- state ----
    bool IsModified() const { return FModified; }
    // The file last opened or saved (empty for a module never saved).
    const QString &FileName() const { return FFileName; }
    // References the module's text gives that name no open component, as
    // "Component.Property=Name" (the reader's notation). They are written
    // back while their property stays empty.
    QStringList UnresolvedReferences() const;
    // Forgets a kept reference, for code that empties the property on purpose.
    void DropUnresolvedReference(TComponent *instance, const QString &path);

    // ---- saving ----
    // The module in the text form format.
    QString SaveToText();
    // Writes the text to the file (see above), then clears IsModified and
    // remembers the file name.
    void SaveToFile(const QString &fileName);

    // ---- editing (DesignEditor.h) ----
    TDesignEditor &Editor() { return *FEditor; }
    // Hands the input of a designing control of the root to the editor.
    bool IsDesignMsg(TComponent *sender, TMessage &message) override;

    // ---- component editors ----
    // Each makes a new editor for the component (GetComponentEditor) and frees it afterwards.
    // A double click on the component: the editor's Edit.
    void EditComponent(TComponent *component);
    // The verbs of the component's context menu.
    QStringList ComponentVerbs(TComponent *component);
    void ExecuteComponentVerb(TComponent *component, int index);

    // ---- IDesigner (see DesignIntf.h) ----
    TComponent *GetRoot() override;
    void Modified() override;
    void Notification(TComponent *component, TOperation operation) override;
    void ValidateRename(TComponent *component, const QString &curName, const QString &newName) override;
    void BeginUpkeep() override { ++FUpkeep; }
    void EndUpkeep() override
    {
        if (FUpkeep > 0) --FUpkeep;
    }
    void ComponentRenamed(TComponent *component, const QString &oldName) override;
    void GetSelections(IDesignerSelections &list) override;
    void SetSelections(const IDesignerSelections &list) override;
    void SelectComponent(TPersistent *instance) override;
    void GetComponentNames(const TClassInfo &cls, const TGetStrProc &proc) override;
    TComponent *GetComponent(const QString &name) override;
    bool IsComponentLinkable(TComponent *component) override;
    QString GetMethodName(const TMethod &method) override;
    void Revert(TPersistent *instance, const TPropInfo *prop) override;
    // As IDesigner's; a component its parent refuses leaves no trace: the
    // module stays as modified as it was and the listeners hear nothing.
    TComponent *CreateComponent(const TClassInfo &cls, TComponent *parent, int left, int top, int width,
                                int height) override;

private:
    friend class TDesignSession;
    friend class TDesignEditor;
    struct Kept {
        TComponentRef<TComponent> Instance;
        QString Path;
        QString Name;
    };
    struct Pending {
        TComponent *Component; // compared by address when it leaves
        TComponentRef<TComponent> Ref;
    };
    struct Selected {
        TPersistent *Item;
        TComponent *Keeper; // the component whose life the entry follows
        TComponentRef<TComponent> KeeperRef;
    };

    TDesignModule(TDesignSession &session, TComponent *root, QString designClassName, QStringList ancestry,
                  QString ancestorText);
    // Unhooks the designer from its root, which is about to be freed.
    void Detach();
    // Whether the persistent belongs to the root (see SetSelections).
    bool Belongs(TPersistent *instance) const;
    void ChangeSelection(const std::vector<TPersistent *> &items);
    // Drops the selected entries whose keeper is gone (or is `leaving`); true when any went.
    bool DropDeadSelections(const TComponent *leaving);
    QString UniqueComponentName(const TClassInfo &cls) const;
    bool RevertValue(TComponent *dstComponent, TComponent *srcComponent, TObject *dst, TObject *src,
                     const TPropInfo *prop, const QString &prefix, int depth);
    void TellInserted();
    void PostInserted();
    // Keeps the reader's unresolved references, replacing any kept for the same property.
    void Keep(TComponent *instance, const QString &path, const QString &name);
    // Sets the kept references that now resolve (a module was opened).
    void ResolveKept();
    // Keeps the references from this module's components into `closing`.
    void KeepReferencesInto(TComponent *closing);
    const Kept *FindKept(TComponent *instance, const QString &path) const;
    // The ancestor's components, read from the ancestor text (made on first use).
    TComponent *AncestorCopy();
    void DropAncestorCopy();

    TDesignSession *FSession;
    TComponent *FRoot;
    QString FDesignClassName;
    QStringList FDesignAncestry;
    QString FAncestorText;
    QString FFileName;
    bool FModified = false;
    bool FClosing = false;
    std::vector<Selected> FSelection;
    std::vector<Kept> FKept;
    std::vector<Pending> FPending;
    bool FInsertedPosted = false;
    std::unique_ptr<QObject> FContext; // posted calls die with it
    TComponent *FAncestorCopy = nullptr;
    std::vector<Kept> FAncestorUnresolved;
    // While a component is being created: changes are held back, and told
    // only once it stands.
    int FUpkeep = 0; // BeginUpkeep calls not yet ended
    bool FHolding = false;
    bool FHeldModified = false;
    std::unique_ptr<TDesignEditor> FEditor;
};

class IXO_DESIGN_EXPORT TDesignSession {
public:
    TDesignSession();
    // Closes every module, the last opened first.
    ~TDesignSession();
    TDesignSession(const TDesignSession &) = delete;
    TDesignSession &operator=(const TDesignSession &) = delete;

    // A new, empty module: a form or a data module named by the framework's
    // rule for new components (the class name without its leading T and the
    // lowest number from 1 that no open module's name takes: "Form1",
    // "DataModule1"); a new form's caption is its name.
    TDesignModule *NewModule(TModuleKind kind = TModuleKind::mkForm);

    struct TOpenOptions {
        // The kind of stand-in root for a class no one registered.
        TModuleKind StandIn = TModuleKind::mkForm;
        // The ancestor's text, for a module that inherits from another.
        QString AncestorText;
    };
    // Reads a module from the text form format (see above). Bad text raises
    // what the reader raises (EReadError ...), and nothing stays open; a
    // module whose root has the name of an open one raises EComponentError
    // saying that a form (or module) of that name is already open.
    TDesignModule *OpenModule(const QString &text, const TOpenOptions &options);
    TDesignModule *OpenModule(const QString &text) { return OpenModule(text, TOpenOptions()); }
    // As OpenModule with the file's text; the module remembers the file name.
    TDesignModule *OpenFile(const QString &fileName, const TOpenOptions &options);
    TDesignModule *OpenFile(const QString &fileName) { return OpenFile(fileName, TOpenOptions()); }
    // Frees the module and its root (unsaved changes go with them).
    void CloseModule(TDesignModule *module);

    // The open modules in the order they were opened.
    int ModuleCount() const { return int(FModules.size()); }
    TDesignModule *Modules(int index) const;
    // The open module whose root has that name (case ignored), or null.
    TDesignModule *FindModule(const QString &name) const;
    // The open module whose root is the component or is found up its owner chain, or null.
    TDesignModule *ModuleOf(const TComponent *component) const;
    // Whether the class `className` is `ancestorName` or descends from it:
    // an open module's designed class by its ancestry, any other by the
    // class registry.
    bool DesignClassInheritsFrom(const QString &className, const QString &ancestorName) const;

    // Listeners of every module's changes; the session does not own them.
    void AddNotification(IDesignNotification *listener);
    void RemoveNotification(IDesignNotification *listener);

    // The class the palette has chosen: the next left press on a designed
    // form creates a component of it there (see DesignEditor.h). Null for
    // none. Raises EDesignError for a class the designer cannot create
    // (CanCreateInDesigner).
    const TClassInfo *PaletteClass() const { return FPaletteClass; }
    void SetPaletteClass(const TClassInfo *cls);

private:
    friend class TDesignModule;
    // Calls `fn` for every listener, each still registered when its turn comes.
    void Tell(const std::function<void(IDesignNotification &)> &fn);
    TDesignModule *Open(const QString &text, const TOpenOptions &options, const QString &fileName);
    // Reads `text` into `root` with name-only events and the modules findable.
    void Read(const QString &text, TComponent *root, std::vector<TDesignModule::Kept> *unresolved);
    // The root for a stream's class: of that class when it is registered,
    // else a stand-in of the kind.
    TComponent *MakeRoot(const QString &className, TModuleKind kind) const;

    std::vector<std::unique_ptr<TDesignModule>> FModules;
    std::vector<IDesignNotification *> FListeners;
    const TClassInfo *FPaletteClass = nullptr;
};

// The class a component stands for in the design host: an open module's
// root the designed class ("TSalesForm"), any other component its own.
IXO_DESIGN_EXPORT QString DesignClassName(const TComponent *component);
// Whether the component's class (the designed one for an open module's
// root) is `className` or descends from it, ignoring case. A class is a
// proper descendant of another when it inherits from it and is not it.
IXO_DESIGN_EXPORT bool DesignClassInheritsFrom(const TComponent *component, const QString &className);

} // namespace ixo
