#pragma once
// The design package's registration with the design host, which the
// package's start-up makes when the package loads: the report's components
// on the palette page "IxoReporter" (with the pictures the host finds by
// their class names), the classes reports stream, the group page's
// component editor and the property editors of VrnPropEdit.h.
#include "framework/designer/IxoDesignExport.h"
namespace ixo {

// Registers everything with the design host, in a fixed order: the
// palette page lists its fourteen components in the order of the calls.
IXO_DESIGN_EXPORT void Register();

} // namespace ixo
