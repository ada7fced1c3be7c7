// A shared library that the unit start-up test loads after ixocore, as an
// application loads a design-time package. Its two units (registered out of
// order) append " +name" when they start and " -name" when they stop to the
// environment variable IXO_UNIT_TRACE, which outlives the library.
#include "framework/rtl/UnitInit.h"

#include <cstdlib>
#include <string>

namespace {
void Trace(const char *what)
{
    const char *old = std::getenv("IXO_UNIT_TRACE");
    std::string text = old ? old : "";
    text += what;
    setenv("IXO_UNIT_TRACE", text.c_str(), 1);
}
} // namespace

IXO_UNIT(
    20, "SecondLate", [] { Trace(" +late"); }, [] { Trace(" -late"); });
IXO_UNIT(
    10, "SecondEarly", [] { Trace(" +early"); }, [] { Trace(" -early"); });

IXO_LIBRARY_UNITS()
