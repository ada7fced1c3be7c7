#pragma once
// Start-up orders of the design-time package's own units, in the order they
// start when the package loads: after the design host's units, which are
// part of the same library (framework/rtl/UnitInit.h).
#include "report/ReportUnitOrder.h"

namespace ixo {

enum DesignUnitOrder {
    // The design surface: the factory of the reports' design objects.
    uoVrnrepds = 290,
    // The registration with the design host.
    uoVrnReg = 300,
    // The palette pictures the host finds by name (the number is given in
    // design/CMakeLists.txt, where their unit is made).
    uoPalettePictures = 310,
    // The button glyphs of the design surface and the Data Control Center
    // (made the same way).
    uoGlyphs = 311,
    // The design-time reports, which install the band manager's and the
    // Data Control Center's hooks.
    uoIxoOView = 320,
    uoVRNVREP = 321,
    uoixodiag = 322,
};

} // namespace ixo
