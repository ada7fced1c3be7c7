#pragma once
// Stand-in roots: a module of a class that no one registered (a saved
// report form's own class) opens into a plain form or data module that
// answers with the stream's class name, so it is written back as it came.
#include "framework/classes/DataModule.h"
#include "framework/designer/DesignSession.h"
#include "framework/forms/Forms.h"

namespace ixo {

class TStandInForm final : public TForm {
public:
    explicit TStandInForm(QString className) : TForm(nullptr), FClassName(std::move(className)) {}
    QString ClassName() const override { return FClassName; }

private:
    QString FClassName;
};

class TStandInDataModule final : public TDataModule {
public:
    explicit TStandInDataModule(QString className) : TDataModule(nullptr), FClassName(std::move(className)) {}
    QString ClassName() const override { return FClassName; }

private:
    QString FClassName;
};

// A stand-in of the kind with the class name.
TComponent *MakeStandIn(TModuleKind kind, const QString &className);
// A new root of the same class as `root` (a stand-in of the same kind and class name).
TComponent *MakeRootLike(TComponent *root);

} // namespace ixo
