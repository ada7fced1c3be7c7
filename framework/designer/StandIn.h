#pragma once
// Stand-in roots: a module of a class that no one registered (a saved
// report form's own class) opens into a plain form or data module that
// answers with the stream's class name, so it is written back as it came.
#include "framework/classes/DataModule.h"
#include "framework/designer/DesignSession.h"
#include "framework/designer/IxoDesignExport.h"
#include "framework/forms/Forms.h"

namespace ixo {

template <class Root> class TStandIn final : public Root {
public:
    explicit TStandIn(QString className) : Root(nullptr), FClassName(std::move(className)) {}
    QString ClassName() const override { return FClassName; }

private:
    QString FClassName;
};
using TStandInForm = TStandIn<TForm>;
using TStandInDataModule = TStandIn<TDataModule>;

// A stand-in of the kind with the class name.
IXO_DESIGN_AUTOTEST_EXPORT TComponent *MakeStandIn(TModuleKind kind, const QString &className);
// A new root of the same class as `root` (a stand-in of the same kind and class name).
IXO_DESIGN_AUTOTEST_EXPORT TComponent *MakeRootLike(TComponent *root);

} // namespace ixo
