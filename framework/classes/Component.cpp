#include "framework/classes/Component.h"

#include "framework/classes/Filer.h"
#include "framework/rtl/SysUtils.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace ixo {

namespace {
thread_local TComponentState gNextState = 0;

// The key of a name in an owner's index: names compare as SameText does,
// with only the ASCII letters folded.
QString NameKey(const QString &name)
{
    QString key = name;
    for (QChar &c : key)
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(ushort(c.unicode() - 32));
    return key;
}
} // namespace

struct TComponent::TWatchers {
    // Guarded, so that a watcher freed meanwhile is passed over; a watcher
    // that has left the owner is passed over too.
    std::unordered_map<const TComponent *, std::vector<TComponentRef<TComponent>>> Of;
};

void SetNextComponentState(TComponentState flags)
{
    gNextState = flags;
}

bool IsValidIdent(const QString &ident)
{
    if (ident.isEmpty()) return false;
    auto alpha = [](QChar c) {
        ushort u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
    };
    if (!alpha(ident[0])) return false;
    for (QChar c : ident) {
        ushort u = c.unicode();
        if (!alpha(c) && !(u >= '0' && u <= '9')) return false;
    }
    return true;
}

TComponent::TComponent(TComponent *owner)
{
    FComponentState = gNextState;
    gNextState = 0;
    if (owner) owner->InsertComponent(this);
}

void TComponent::Publish(TPublisher<TComponent> &p)
{
    p.Prop("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    p.Prop("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

TComponent::~TComponent()
{
    FComponentState |= csDestroying;
    if (FAnchor) FAnchor->Target = nullptr;
    // Every component that asked to hear of this one's end, last first.
    while (!FFreeNotifies.empty()) {
        TComponent *c = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        // Unlink the other side so that it does not call back into this one.
        auto &theirs = c->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        if (theirs.empty()) c->FComponentState &= ~csFreeNotification;
        c->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Free()
{
    BeforeDestruction();
    delete this;
}

void TComponent::BeforeDestruction()
{
    if (!(FComponentState & csDestroying)) Destroying();
}

TComponent *TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FComponents[size_t(index)];
}

int TComponent::ComponentIndex() const
{
    if (!FOwner) return -1;
    auto &l = FOwner->FComponents;
    auto it = std::find(l.begin(), l.end(), this);
    return it == l.end() ? -1 : int(it - l.begin());
}

void TComponent::SetComponentIndex(int index)
{
    if (!FOwner) return;
    auto &l = FOwner->FComponents;
    int cur = ComponentIndex();
    if (cur < 0) return;
    int count = int(l.size());
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    if (index == cur) return;
    l.erase(l.begin() + cur);
    l.insert(l.begin() + index, this);
    // The broadcast keeps the order of the list.
    if (FHearsFellows) {
        auto &listeners = FOwner->FListeners;
        listeners.clear();
        for (TComponent *c : l)
            if (c->FHearsFellows) listeners.push_back(c);
    }
}

TComponent *TComponent::FindComponent(const QString &name) const
{
    if (name.isEmpty()) return nullptr;
    auto [first, last] = FNameIndex.equal_range(NameKey(name));
    if (first == last) return nullptr;
    if (std::next(first) == last) return *first;
    // Names are kept unique, but one given past the checks may be shared:
    // the first in the list is found, as a walk of the list would find it.
    for (TComponent *c : FComponents)
        if (SameText(c->FName, name)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent *component)
{
    component->ValidateContainer(this);
    ValidateRename(component, QString(), component->FName);
    ValidateInsert(component);
    Insert(component);
    if (FComponentState & csDesigning) component->SetDesigning(true);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent *component)
{
    Notification(component, opRemove);
    Remove(component);
}

void TComponent::Insert(TComponent *component)
{
    FComponents.push_back(component);
    if (component->FHearsFellows) FListeners.push_back(component);
    component->FOwner = this;
    IndexName(component);
}

void TComponent::Remove(TComponent *component)
{
    // From the end: components are freed last first.
    auto it = std::find(FComponents.rbegin(), FComponents.rend(), component);
    if (it != FComponents.rend()) {
        FComponents.erase(std::next(it).base());
        UnindexName(component);
        if (component->FHearsFellows) {
            auto l = std::find(FListeners.rbegin(), FListeners.rend(), component);
            if (l != FListeners.rend()) FListeners.erase(std::next(l).base());
        }
        if (FWatchers) FWatchers->Of.erase(component);
    }
    component->FOwner = nullptr;
}

void TComponent::SetHearing(THearing hearing)
{
    FHearing = hearing;
    UpdateListening();
}

void TComponent::UpdateListening()
{
    const bool hears = FHearing == THearing::Fellows ||
                       (FHearing == THearing::FellowsWhileDesigning && (FComponentState & csDesigning));
    if (hears == FHearsFellows) return;
    FHearsFellows = hears;
    if (!FOwner) return;
    auto &listeners = FOwner->FListeners;
    if (!hears) {
        auto l = std::find(listeners.rbegin(), listeners.rend(), this);
        if (l != listeners.rend()) listeners.erase(std::next(l).base());
    } else if (!FOwner->FComponents.empty() && FOwner->FComponents.back() == this) {
        // Asked from a constructor, just after the owner took it in.
        listeners.push_back(this);
    } else {
        // The broadcast keeps the order of the list.
        listeners.clear();
        for (TComponent *c : FOwner->FComponents)
            if (c->FHearsFellows) listeners.push_back(c);
    }
}

void TComponent::Watch(TComponent *watched, TComponent *watcher)
{
    if (!FWatchers) FWatchers = std::make_unique<TWatchers>();
    auto &list = FWatchers->Of[watched];
    // Asked again and again (a reference set many times), the list is
    // cleared of repeats and of watchers gone whenever it doubles.
    const size_t n = list.size();
    if (n >= 8 && (n & (n - 1)) == 0) {
        std::vector<TComponentRef<TComponent>> kept;
        std::unordered_set<const TComponent *> seen;
        for (const auto &ref : list) {
            TComponent *c = ref.Get();
            if (c && c->FOwner == this && seen.insert(c).second) kept.push_back(ref);
        }
        list.swap(kept);
    }
    list.emplace_back(watcher);
}

void TComponent::TellWatchers(TComponent *component)
{
    auto it = FWatchers->Of.find(component);
    if (it == FWatchers->Of.end()) return;
    // A copy: the handlers may free components, which changes the table.
    const std::vector<TComponentRef<TComponent>> watchers = it->second;
    // One that asked more than once is told once.
    std::unordered_set<const TComponent *> told;
    for (auto w = watchers.rbegin(); w != watchers.rend(); ++w) {
        TComponent *c = w->Get();
        if (!c || c == component || c->FOwner != this || c->FHearsFellows) continue;
        if (watchers.size() > 1 && !told.insert(c).second) continue;
        c->Notification(component, opRemove);
    }
}

void TComponent::IndexName(TComponent *component)
{
    if (!component->FName.isEmpty()) FNameIndex.insert(NameKey(component->FName), component);
}

void TComponent::UnindexName(TComponent *component)
{
    if (!component->FName.isEmpty()) FNameIndex.remove(NameKey(component->FName), component);
}

void TComponent::ChangeName(const QString &newName)
{
    if (FOwner) FOwner->UnindexName(this);
    FName = newName;
    if (FOwner) FOwner->IndexName(this);
}

void TComponent::DestroyComponents()
{
    FComponentState |= csDestroying;
    while (!FComponents.empty()) {
        TComponent *c = FComponents.back();
        // Taken out of the list first, as the framework does, so that it does
        // not broadcast its removal to its destroyed siblings.
        Remove(c);
        c->Free();
    }
    FWatchers.reset();
}

void TComponent::SetName(const QString &newName)
{
    if (FName == newName) return;
    if (!newName.isEmpty() && !IsValidIdent(newName))
        throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(newName));
    if (FOwner)
        FOwner->ValidateRename(this, FName, newName);
    else
        ValidateRename(nullptr, FName, newName);
    const QString oldName = FName;
    ChangeName(newName);
    if (FOwner)
        FOwner->ComponentRenamed(this, oldName);
    else
        ComponentRenamed(this, oldName);
}

void TComponent::ValidateRename(TComponent *component, const QString &curName, const QString &newName)
{
    if (component && !newName.isEmpty() && !SameText(curName, newName)) {
        TComponent *other = FindComponent(newName);
        if (other && other != component)
            throw EComponentError(QStringLiteral("A component named %1 already exists").arg(newName));
    }
}

void TComponent::SetDesigning(bool value, bool setChildren)
{
    if (value)
        FComponentState |= csDesigning;
    else
        FComponentState &= ~csDesigning;
    if (FHearing == THearing::FellowsWhileDesigning) UpdateListening();
    if (setChildren)
        for (TComponent *c : FComponents)
            c->SetDesigning(value, true);
}

void TComponent::SetAncestor(bool value)
{
    if (value)
        FComponentState |= csAncestor;
    else
        FComponentState &= ~csAncestor;
    for (TComponent *c : FComponents)
        c->SetAncestor(value);
}

void TComponent::SetInline(bool value)
{
    if (value)
        FComponentState |= csInline;
    else
        FComponentState &= ~csInline;
}

void TComponent::Destroying()
{
    if (FComponentState & csDestroying) return;
    FComponentState |= csDestroying;
    for (TComponent *c : FComponents)
        c->Destroying();
}

void TComponent::Notification(TComponent *component, TOperation operation)
{
    if (operation == opRemove && component) RemoveFreeNotification(component);
    // Last first; a handler may free components, so the index is clamped to
    // the list as it is after each call.
    int i = int(FListeners.size()) - 1;
    while (i >= 0) {
        FListeners[size_t(i)]->Notification(component, operation);
        --i;
        if (i >= int(FListeners.size())) i = int(FListeners.size()) - 1;
    }
    if (operation == opRemove && component && FWatchers) TellWatchers(component);
}

void TComponent::FreeNotification(TComponent *component)
{
    if (!component || component == this) return;
    if (!FOwner || component->FOwner != FOwner) {
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
            FFreeNotifies.push_back(component);
            component->FreeNotification(this);
        }
    } else {
        // Fellow components hear of each other through their owner: one out
        // of the broadcast is told of the removal it asked about. Noted for a
        // listener too, which may stop listening (a page out of design).
        FOwner->Watch(component, this);
        FOwner->Watch(this, component);
    }
    FComponentState |= csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent *component)
{
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component);
    if (it == FFreeNotifies.end()) return;
    FFreeNotifies.erase(it);
    if (FFreeNotifies.empty()) FComponentState &= ~csFreeNotification;
    component->RemoveFreeNotification(this);
}

void TComponent::Loaded()
{
    FComponentState &= ~csLoading;
}

void TComponent::ReadState(TReader &reader)
{
    reader.ReadData(this);
}

void TComponent::WriteState(TWriter &writer)
{
    writer.WriteData(this);
}

void TComponent::GetChildren(const std::function<void(TComponent *)> &, TComponent *) {}

QString TComponent::GetNamePath() const
{
    return FName;
}

const std::shared_ptr<TComponentAnchor> &TComponent::Anchor()
{
    if (!FAnchor) {
        FAnchor = std::make_shared<TComponentAnchor>();
        FAnchor->Target = this;
    }
    return FAnchor;
}

} // namespace ixo
