/*
 * Names a component with the first name its owner accepts: base, then base1, base2 and so on.
 */
#include "report/VrnModelNames.h"

#include "framework/classes/Component.h"
#include "framework/rtl/Exceptions.h"

namespace ixo {

bool VrnModelAutoName(TComponent *component, const QString &base)
{
    if (!component || !IsValidIdent(base))
        return false;
    // Only EComponentError moves on to the next number; with Band and Band1 taken, Band2 is set.
    for (int n = 0;; ++n) {
        const QString name = n == 0 ? base : base + QString::number(n);
        try {
            component->SetName(name);
            return true;
        } catch (const EComponentError &) {
            // taken in this owner: try the next number
        }
    }
}

} // namespace ixo
