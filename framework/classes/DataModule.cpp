#include "framework/classes/DataModule.h"

namespace ixo {

TDataModule::TDataModule(TComponent *owner) : TComponent(owner) {}

TDataModule::~TDataModule() = default;

void TDataModule::GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root)
{
    if (root != this) return;
    for (TComponent *c : ComponentList())
        if (!c->HasParent()) proc(c);
}

void TDataModule::Notification(TComponent *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (FDesigner) FDesigner->Notification(component, operation);
}

void TDataModule::ValidateRename(TComponent *component, const QString &curName, const QString &newName)
{
    TComponent::ValidateRename(component, curName, newName);
    // A root is asked about its own rename with no component.
    if (FDesigner) FDesigner->ValidateRename(component ? component : this, curName, newName);
}

void TDataModule::ComponentRenamed(TComponent *component, const QString &oldName)
{
    if (FDesigner) FDesigner->ComponentRenamed(component, oldName);
}

// Streams whose root is a data module read without the application
// registering the class first (as for forms).
[[maybe_unused]] const bool gDataModuleClassRegistered = [] {
    try {
        RegisterClass(TDataModule::StaticClass());
    } catch (...) {
    }
    return true;
}();

} // namespace ixo
