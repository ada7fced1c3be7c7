#pragma once
// Start-up orders of the page output layer's units, in the order they start
// when the library loads (above the platform layer's own orders; see
// framework/rtl/UnitInit.h).
#include "framework/rtl/UnitInit.h"

namespace ixo {

enum OutputUnitOrder {
    uoPrinterInfo = 100,
    uoStream = 110,
    uoMemo = 120,
    uoDebug = 130,
    uoViewer = 135,
    uoOutput = 140,
    uoFile = 150,
};

} // namespace ixo
