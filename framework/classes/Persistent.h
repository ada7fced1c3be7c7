#pragma once
// TPersistent: the base of every object that can be assigned from another
// and streamed with a form. The component model (Component.h) builds on it.
#include "framework/IxoCoreExport.h"
#include "framework/classes/ClassInfo.h"

#include <QString>

namespace ixo {

class TFiler;
class TReader;
class TWriter;

class IXO_CORE_EXPORT TPersistent : public TObject {
public:
    static const TClassInfo &StaticClass();
    const TClassInfo *ClassType() const override { return &StaticClass(); }
    ~TPersistent() override = default;
    // The class name as it is streamed ("TFont", "TVrnReport"): the IXO_CLASS
    // name, else the demangled C++ class name.
    QString ClassName() const override;
    // Copies the source's state. The default asks the source to AssignTo this
    // object; with no way to copy it raises EConvertError
    // "Cannot assign a <source class> to a <this class>".
    virtual void Assign(const TPersistent *source);
    // The object this one belongs to for naming (a component's owner, a font's control); null here.
    virtual TPersistent *GetOwner() const { return nullptr; }
    // "Owner.Name.Prop"-style path used in messages; the class name here.
    virtual QString GetNamePath() const;

protected:
    virtual void AssignTo(TPersistent *dest) const;
    // Properties stored in a form stream beside the published ones; see TFiler.
    virtual void DefineProperties(TFiler *filer);

    friend class TReader;
    friend class TWriter;
};

} // namespace ixo
