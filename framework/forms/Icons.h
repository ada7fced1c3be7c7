#pragma once
// Icons of toolbar buttons and menu items for the common commands. Each comes
// from the desktop's icon theme where that has it, else from Qt's standard
// icons (there on every platform, offscreen too), else one drawn here for the
// commands that Qt has no standard icon for. A drawn icon is painted at
// whatever size and pixel ratio it is asked for, so it stays sharp on a
// high-density screen.
#include "framework/IxoCoreExport.h"

#include <QIcon>

#include <cstdint>

namespace ixo {

enum TStockIcon : uint8_t {
    siOpen,
    siSave,
    siPrint,
    siClose,
    siFirst,
    siPrior,
    siNext,
    siLast,
    siStop,
    siZoomIn,
    siZoomOut,
    siZoomOriginal,
    siZoomFit,
    siTwoPages,
};

// Never null: without the widget application object (no Qt standard icons)
// every icon is drawn here.
IXO_CORE_AUTOTEST_EXPORT QIcon StockIcon(TStockIcon Icon);

} // namespace ixo
