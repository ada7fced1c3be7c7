#pragma once
// Starting Qt outside a desktop session (a server, a terminal over ssh, a
// container, a CI job). Called before the Qt application object is made.
#include "framework/IxoCoreExport.h"
namespace ixo {

// Without XDG_RUNTIME_DIR Qt picks a private folder of its own and warns
// about it on every start: the same folder is named here (and made, mode
// 0700) so that the program starts quietly. With offscreenWithoutDisplay, a
// process that has no display (neither DISPLAY nor WAYLAND_DISPLAY) and no
// QT_QPA_PLATFORM runs on Qt's offscreen platform instead of failing to
// start; windows are then never seen, so nothing waits on one (the
// application's messages go to the standard error).
IXO_CORE_EXPORT void PrepareQtStart(bool offscreenWithoutDisplay = true);

} // namespace ixo
