#pragma once
// Starting Qt outside a desktop session (a server, a terminal over ssh, a
// container, a CI job). Called before the Qt application object is made.
#include "framework/IxoCoreExport.h"

#include <QString>

namespace ixo {

// Without XDG_RUNTIME_DIR Qt picks a private folder of its own and warns
// about it on every start: the same folder is named here (and made, mode
// 0700) so that the program starts quietly.
//
// Unless QT_QPA_PLATFORM names a platform that needs no display, the display
// is asked whether it answers (DISPLAY's X server, WAYLAND_DISPLAY's
// compositor; a short wait at most), not only whether the variable is set:
// a stale DISPLAY after ssh or in tmux would otherwise make Qt abort.
// Without an answering display:
// - with offscreenWithoutDisplay (a program that only writes files), the
//   process runs on Qt's offscreen platform; windows are then never seen,
//   so nothing waits on one (the application's messages go to the standard
//   error). The result is true.
// - without it (a program that needs windows), one line on the standard
//   error says why it cannot start, and the result is false: the program
//   ends with exit code 1 instead of making the application object.
IXO_CORE_EXPORT bool PrepareQtStart(bool offscreenWithoutDisplay = true);

// Why no display answers here; empty when one does (or when the platform
// chosen needs none).
IXO_CORE_EXPORT QString MissingDisplay();

} // namespace ixo
