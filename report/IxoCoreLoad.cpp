// Runs the start-up work of the run-time library's units when the shared
// library is loaded, and their shut-down work when it is unloaded or the
// process ends (see framework/rtl/UnitInit.h).
#include "framework/rtl/UnitInit.h"

namespace {
__attribute__((constructor(1001))) void IxoCoreLoad()
{
    ixo::InitializeUnits();
}
__attribute__((destructor(1001))) void IxoCoreUnload()
{
    ixo::FinalizeUnits();
}
} // namespace
