/*
 * Defines the hook's destructor and finds a component's designer by walking up its owner chain.
 */
#include "framework/classes/DesignerHook.h"

namespace ixo {

IDesignerHook::~IDesignerHook() = default;

IDesignerHook *FindRootDesigner(const TComponent *component)
{
    // An IDesignable with a null designer is passed over and the walk goes on to its owner.
    for (const TComponent *c = component; c; c = c->Owner())
        if (auto *root = dynamic_cast<const IDesignable *>(c))
            if (IDesignerHook *d = root->Designer()) return d;
    return nullptr;
}

} // namespace ixo
