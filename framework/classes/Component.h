#pragma once
// TComponent: the framework's component model.
//
// - Owner and owned components: a component created with an owner is inserted
//   in the owner's Components and freed by it. Owner is not Parent: the
//   visual parent belongs to controls (forms layer); the streaming hooks
//   (HasParent, GetParentComponent, SetParentComponent, GetChildren,
//   GetChildOwner, GetChildParent) let a component streamed inside another
//   get that one as its parent.
// - Name: empty or a valid identifier, unique within the owner ignoring case
//   (EComponentError otherwise).
// - ComponentState: csLoading, csReading, csWriting, csDestroying, csDesigning,
//   csAncestor, csUpdating, csFixups, csFreeNotification, csInline.
// - Notification(c, opInsert/opRemove) goes to the owner of `c` whenever c is
//   inserted or removed. The owner passes it on only to the components it
//   owns that listen to their fellows (SetHearing(THearing::Fellows)); the
//   others, the default, hear of a fellow only once they asked about it with
//   FreeNotification, and then only of its removal. So a form of many
//   components does not tell each of them of every other one that is read or
//   freed: what an insertion or a removal costs is what was asked about it,
//   not what the form holds. FreeNotification also links two components of
//   different owners, so that each hears opRemove when the other is freed.
// - Freeing: Free() marks the component csDestroying (BeforeDestruction,
//   which calls the virtual Destroying) before any destructor runs, then
//   deletes it. ~TComponent then sends the free notifications, frees the
//   owned components (last first) and leaves the owner. A plain delete works
//   too, but marks the component destroying only when ~TComponent runs.
// - TComponentRef<T>: a guarded reference that reads null once the target's
//   ~TComponent has begun.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Persistent.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace ixo {

class TReader;
class TWriter;

enum TComponentStateFlag : uint32_t {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,
    csDesigning = 1u << 4,
    csAncestor = 1u << 5,
    csUpdating = 1u << 6,
    csFixups = 1u << 7,
    csFreeNotification = 1u << 8,
    csInline = 1u << 9,
    csDesignInstance = 1u << 10,
};
using TComponentState = uint32_t;

enum class TOperation { opInsert, opRemove };
using enum TOperation;

// Horizontal alignment of a text, shared by controls and data fields: one
// definition, so a unit can use both.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// True for a valid identifier: a letter or '_' then letters, digits or '_' (ASCII).
IXO_CORE_EXPORT bool IsValidIdent(const QString &ident);

class TComponent;

// The shared anchor that guarded references watch.
struct IXO_CORE_EXPORT TComponentAnchor {
    TComponent *Target = nullptr;
};

class IXO_CORE_EXPORT TComponent : public TPersistent {
    IXO_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent *owner);
    ~TComponent() override;
    // Published: Name (not stored: the stream's head carries it) and Tag (default 0).
    static void Publish(TPublisher<TComponent> &p);
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    // Marks the component destroying and deletes it (null-safe through FreeAndNil).
    void Free();
    // Sets csDestroying through Destroying, unless already set; Free calls it first.
    void BeforeDestruction();

    // ---- owner and owned components ----
    TComponent *Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent *Components(int index) const; // raises EListError on a bad index
    const std::vector<TComponent *> &ComponentList() const { return FComponents; }
    int ComponentIndex() const; // position in the owner's list, -1 without owner
    void SetComponentIndex(int index);
    // The owned component named `name` (case ignored), or null.
    TComponent *FindComponent(const QString &name) const;
    void InsertComponent(TComponent *component);
    void RemoveComponent(TComponent *component);
    // Frees every owned component, last first.
    void DestroyComponents();

    // ---- name, tag, state ----
    const QString &Name() const { return FName; }
    virtual void SetName(const QString &newName);
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t tag) { FTag = tag; }
    TComponentState ComponentState() const { return FComponentState; }
    bool HasState(TComponentState flags) const { return (FComponentState & flags) != 0; }
    bool Designing() const { return HasState(csDesigning); }
    bool IsDestroying() const { return HasState(csDestroying); }

    // Sets or clears csDesigning here and, with `setChildren`, in every owned component.
    void SetDesigning(bool value, bool setChildren = true);
    void SetAncestor(bool value);
    void SetInline(bool value);
    // Marks the component and its owned components destroying (csDestroying).
    virtual void Destroying();
    virtual void Updating() { FComponentState |= csUpdating; }
    virtual void Updated() { FComponentState &= ~csUpdating; }

    // ---- notifications ----
    // Broadcast: the default removes `component`'s free-notification link on
    // opRemove and passes the call on to every owned component.
    virtual void Notification(TComponent *component, TOperation operation);
    void FreeNotification(TComponent *component);
    void RemoveFreeNotification(TComponent *component);
    // What a component hears of its owner's other components.
    enum class THearing : uint8_t {
        Watched,               // the removals it asked about (the default)
        Fellows,               // every insertion and removal
        FellowsWhileDesigning, // every one while designing, else as Watched
    };
    THearing Hearing() const { return FHearing; }
    // Whether the owner tells this component of every change among its
    // components now.
    bool HearsFellows() const { return FHearsFellows; }

    // ---- streaming hooks ----
    // Called once a whole stream has been read and its references fixed up;
    // the default clears csLoading.
    virtual void Loaded();
    // Called by the reader before the first property is read.
    virtual void Loading() { FComponentState |= csLoading; }
    virtual void ReadState(TReader &reader);
    virtual void WriteState(TWriter &writer);
    // The components written inside this one: the default writes none.
    // A root (form, data module) passes its owned components without parent;
    // a parent passes its children owned by `root`.
    virtual void GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root);
    // The owner given to the components read inside this one (null: the reader's root).
    virtual TComponent *GetChildOwner() { return nullptr; }
    // The parent given to the components read inside this one (default: this).
    virtual TComponent *GetChildParent() { return this; }
    virtual bool HasParent() const { return false; }
    virtual TComponent *GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent *parent) {}
    virtual void SetChildOrder(TComponent *child, int order) {}
    TPersistent *GetOwner() const override { return FOwner; }
    QString GetNamePath() const override;

    // The anchor shared with guarded references (made on first use).
    const std::shared_ptr<TComponentAnchor> &Anchor();

protected:
    // Raises EComponentError for a name already taken within this owner.
    virtual void ValidateRename(TComponent *component, const QString &curName, const QString &newName);
    // Told once a rename has taken effect: on the owner with the renamed
    // component, or on a component without owner with itself (as
    // ValidateRename is asked before). A designed root passes it to its
    // designer.
    virtual void ComponentRenamed(TComponent *component, const QString &oldName) {}
    // Lets a component refuse to be inserted into `container` (raise to refuse).
    virtual void ValidateContainer(TComponent *container) {}
    virtual void ValidateInsert(TComponent *component) {}
    // Renames without any check.
    void ChangeName(const QString &newName);
    // For a class whose Notification cares for more than what it asked
    // about with FreeNotification (see above).
    void SetHearing(THearing hearing);
    // Back to the default for a class whose ancestor hears every change: its
    // Notification only forgets what it asked about.
    void ListenOnlyToWatched() { SetHearing(THearing::Watched); }

    // State flags for subclasses and the streaming classes.
    void IncludeState(TComponentState flags) { FComponentState |= flags; }
    void ExcludeState(TComponentState flags) { FComponentState &= ~flags; }

    friend class TReader;
    friend class TWriter;

private:
    void Insert(TComponent *component);
    void Remove(TComponent *component);
    // The owned components by their names in upper case (letter case is
    // ignored in names), so that finding one, and checking a new name while
    // a large form is read, does not walk the list.
    void IndexName(TComponent *component);
    void UnindexName(TComponent *component);
    // Notes, on the owner of both, that `watcher` wants to hear of the
    // removal of `watched`.
    void Watch(TComponent *watched, TComponent *watcher);
    void TellWatchers(TComponent *component);

    TComponent *FOwner = nullptr;
    QString FName;
    intptr_t FTag = 0;
    TComponentState FComponentState = 0;
    std::vector<TComponent *> FComponents;
    QMultiHash<QString, TComponent *> FNameIndex;
    std::vector<TComponent *> FFreeNotifies;
    // Follows the hearing and, for FellowsWhileDesigning, csDesigning: in
    // or out of the owner's list of listeners.
    void UpdateListening();

    // The owned components that hear every change, in list order.
    std::vector<TComponent *> FListeners;
    // For owned components, the owned ones that do not hear every change
    // but asked to hear of their removal (made on first use).
    struct TWatchers;
    std::unique_ptr<TWatchers> FWatchers;
    std::shared_ptr<TComponentAnchor> FAnchor;
    THearing FHearing = THearing::Watched;
    bool FHearsFellows = false;
};

// Frees the component (if any) and sets the pointer to null first.
template <class T> void FreeAndNil(T *&component)
{
    T *c = component;
    component = nullptr;
    if (c) c->Free();
}

// State flags given to the next TComponent constructed on this thread (the
// reader marks components csLoading before their constructors run, as the
// framework does).
IXO_CORE_EXPORT void SetNextComponentState(TComponentState flags);

// A guarded reference: reads null once the target's ~TComponent has begun
// (before its free notifications go out). Copyable; comparing and testing
// work as with a plain pointer.
template <class T> class TComponentRef {
public:
    TComponentRef() = default;
    TComponentRef(std::nullptr_t) {}
    TComponentRef(T *target) { Set(target); }
    TComponentRef &operator=(T *target)
    {
        Set(target);
        return *this;
    }
    TComponentRef &operator=(std::nullptr_t)
    {
        FAnchor.reset();
        return *this;
    }

    T *Get() const { return FAnchor && FAnchor->Target ? static_cast<T *>(FAnchor->Target) : nullptr; }
    T *operator->() const { return Get(); }
    T &operator*() const { return *Get(); }
    operator T *() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { FAnchor.reset(); }

private:
    void Set(T *target)
    {
        if (target)
            FAnchor = static_cast<TComponent *>(target)->Anchor();
        else
            FAnchor.reset();
    }
    std::shared_ptr<TComponentAnchor> FAnchor;
};

} // namespace ixo
