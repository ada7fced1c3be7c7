#include "framework/classes/Component.h"

#include "framework/classes/Filer.h"
#include "framework/rtl/SysUtils.h"

#include <algorithm>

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
    }
    component->FOwner = nullptr;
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
    int i = int(FComponents.size()) - 1;
    while (i >= 0) {
        FComponents[size_t(i)]->Notification(component, operation);
        --i;
        if (i >= int(FComponents.size())) i = int(FComponents.size()) - 1;
    }
}

void TComponent::FreeNotification(TComponent *component)
{
    if (!component || component == this) return;
    if (!FOwner || component->FOwner != FOwner) {
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
            FFreeNotifies.push_back(component);
            component->FreeNotification(this);
        }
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
