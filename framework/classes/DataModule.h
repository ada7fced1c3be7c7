#pragma once
// TDataModule: a root component without a window, holding non-visual
// components (data sets, data sources and the like). Streamed as a root it
// writes the components it owns that have no parent, in their order. A
// design host can open it (IDesignable); at run time it has no designer.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Component.h"
#include "framework/classes/DesignerHook.h"

namespace ixo {

class IXO_CORE_EXPORT TDataModule : public TComponent, public IDesignable {
    IXO_CLASS(TDataModule, TComponent)
public:
    explicit TDataModule(TComponent *owner);
    ~TDataModule() override;

    void GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root) override;
    void Notification(TComponent *component, TOperation operation) override;

    IDesignerHook *Designer() const override { return FDesigner; }
    void SetDesigner(IDesignerHook *designer) override { FDesigner = designer; }

protected:
    void ValidateRename(TComponent *component, const QString &curName, const QString &newName) override;
    void ComponentRenamed(TComponent *component, const QString &oldName) override;

private:
    IDesignerHook *FDesigner = nullptr;
};

} // namespace ixo
