#pragma once
// Start-up orders of the report engine's units, in the order they start when
// the library loads (after the page output layer's own; see
// output/IxoUnits.h and framework/rtl/UnitInit.h).
#include "output/IxoUnits.h"

namespace ixo {

enum ReportUnitOrder {
    // The labels register before the report unit, whose bands they sit in.
    uoLabels = 190,
    uoReport = 200,
    // The run's own windows and the report button, after the report unit
    // whose run they serve.
    uoRunWindows = 210,
};

} // namespace ixo
