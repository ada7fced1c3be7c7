#pragma once
// Naming of the bands, levels and pages that the object model creates itself:
// the base name when it is free in the owner, else the base followed by 1, 2,
// ... (the first number the owner accepts). Stands in for the library's
// general naming routine until that lands; callers pass bases that are
// already valid identifiers.
#include <QString>

namespace ixo {

class TComponent;

// False (and the name unchanged) when `base` is not a valid identifier.
bool VrnModelAutoName(TComponent *component, const QString &base);

} // namespace ixo
