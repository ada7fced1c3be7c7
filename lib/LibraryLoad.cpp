// The load hook of a shared library of the package: compiled into each of
// them, it starts that library's units when the library is loaded and stops
// them when it is unloaded or the process ends (see framework/rtl/UnitInit.h).
#include "framework/rtl/UnitInit.h"

IXO_LIBRARY_UNITS()
