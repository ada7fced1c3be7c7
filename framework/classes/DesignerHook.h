#pragma once
// The link between a designed root (a form or a data module that a design
// host has opened) and the designer that edits it. At run time a root has
// no designer and nothing here is called.
//
// A designed root tells its designer of every component it gains or loses
// (its Notification) and of every rename of itself or of a component it
// owns, asking before the rename and telling after it. The mouse and key
// input of the root's designing controls reaches the designer first
// (IsDesignMsg). Run-time code that changes a designed form itself (a report
// laid out in the designer) marks the form changed through
// FindRootDesigner(component)->Modified().
#include "framework/IxoCoreExport.h"
#include "framework/classes/Component.h"

namespace ixo {

class IXO_CORE_EXPORT IDesignerHook {
public:
    virtual ~IDesignerHook();
    // The designed root component.
    virtual TComponent *GetRoot() = 0;
    // Marks the designed module changed.
    virtual void Modified() = 0;
    // The root's Notification: a component was inserted into the root (told
    // from inside its constructor when it is created with the root as owner)
    // or is leaving it (told from its destructor when it is freed); also
    // the free notifications the root receives from components elsewhere.
    virtual void Notification(TComponent *component, TOperation operation) = 0;
    // Asked before a component of the root, or the root itself, is renamed;
    // raises to refuse.
    virtual void ValidateRename(TComponent *component, const QString &curName, const QString &newName) = 0;
    // Told once the rename has taken effect.
    virtual void ComponentRenamed(TComponent *component, const QString &oldName) = 0;
    // A mouse or key message for `sender`, a designing control of the root,
    // before the control handles it: true when the designer took it (the
    // control then never sees it). The default takes nothing.
    virtual bool IsDesignMsg(TComponent *sender, TMessage &message) { return false; }
};

// A root class that a design host can open: it keeps its designer (null at
// run time) and passes the calls above to it.
class IXO_CORE_EXPORT IDesignable {
public:
    virtual IDesignerHook *Designer() const = 0;
    virtual void SetDesigner(IDesignerHook *designer) = 0;

protected:
    ~IDesignable() = default;
};

// The designer of the designed root that `component` belongs to: the first
// designer found going up the owner chain from the component itself, so a
// component owned by a frame (owned by a designed form) finds the form's.
// Null at run time and for null.
IXO_CORE_EXPORT IDesignerHook *FindRootDesigner(const TComponent *component);

} // namespace ixo
