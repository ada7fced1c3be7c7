#pragma once
// Start-up orders of the report engine's units, in the order they start when
// the library loads (after the page output layer's own; see
// output/IxoUnits.h and framework/rtl/UnitInit.h).
#include "output/IxoUnits.h"

namespace ixo {

enum ReportUnitOrder {
    uoReport = 200,
};

} // namespace ixo
