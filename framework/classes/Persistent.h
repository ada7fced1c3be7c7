#pragma once
// TPersistent: the base of every object that can be assigned from another
// and streamed with a form. The component model (Component.h) builds on it.
#include <QString>

namespace ixo {

class TFiler;

class TPersistent {
public:
    virtual ~TPersistent() = default;
    // The class name as it is streamed ("TFont", "TVrnReport").
    virtual QString ClassName() const;
    // Copies the source's state. The default asks the source to AssignTo this
    // object; with no way to copy it raises EConvertError
    // "Cannot assign a <source class> to a <this class>".
    virtual void Assign(const TPersistent *source);

protected:
    virtual void AssignTo(TPersistent *dest) const;
    virtual void DefineProperties(TFiler *filer);
};

} // namespace ixo
