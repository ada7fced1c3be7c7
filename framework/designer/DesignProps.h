#pragma once
// Helpers of the design host for reaching published properties by path:
// the reference properties of a component (sub-objects' included), and a
// reference written as a name resolved the way the reader resolves it.
#include "framework/classes/Component.h"
#include "framework/classes/PropInfo.h"
#include "framework/designer/IxoDesignExport.h"

#include <vector>

namespace ixo {

class TDesignSession;

struct IXO_DESIGN_AUTOTEST_EXPORT TPropSlot {
    TObject *Object = nullptr;       // the component or its sub-object
    const TPropInfo *Prop = nullptr; // a property of Object's class
    QString Path;                    // dotted from the component ("Font.Name")
};

// The property at the dotted path of the instance (through sub-objects), or
// an empty slot when the path names none.
IXO_DESIGN_AUTOTEST_EXPORT TPropSlot FindPropSlot(TObject *instance, const QString &path);
// Every writable reference property of the component and of its sub-objects.
IXO_DESIGN_AUTOTEST_EXPORT std::vector<TPropSlot> ReferenceSlots(TComponent *component);
// The component a reference name gives from `root` as the reader resolves
// it: a component of the root, the root (its name or "Owner"), or an open
// module of the session, then the components below by name ("Module.Name").
IXO_DESIGN_AUTOTEST_EXPORT TComponent *ResolveReferenceName(TComponent *root, const TDesignSession &session,
                                                            const QString &name);
// The name the writer gives a reference to `target` from another root
// ("Module.Name", or the module's name for its root).
IXO_DESIGN_AUTOTEST_EXPORT QString ForeignReferenceName(const TComponent *target);

// While it lives, readers find the session's open modules by name
// (FindGlobalComponent), so references written "Module.Name" resolve.
class IXO_DESIGN_AUTOTEST_EXPORT TModuleFinderScope {
public:
    explicit TModuleFinderScope(const TDesignSession &session);
    ~TModuleFinderScope();
    TModuleFinderScope(const TModuleFinderScope &) = delete;
    TModuleFinderScope &operator=(const TModuleFinderScope &) = delete;

private:
    int FHandle;
};

} // namespace ixo
