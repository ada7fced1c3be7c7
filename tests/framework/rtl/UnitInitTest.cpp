// Unit start-up per shared library: the units of a library loaded after
// ixocore start when it is loaded, in their order and after ixocore's, and
// stop in the reverse order when it is unloaded, while ixocore's stay.
#include "framework/rtl/UnitInit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>

using namespace ixo;

namespace {
long Position(const std::vector<std::string> &names, const char *name)
{
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : long(it - names.begin());
}
} // namespace

TEST(Units, EveryLibraryStartsItsUnitsWhenLoadedAndStopsThemWhenUnloaded)
{
    // ixocore's own units ran when it was loaded, lowest order first.
    const std::vector<std::string> core = StartedUnits();
    ASSERT_GE(Position(core, "Application"), 0);
    EXPECT_LT(Position(core, "Application"), Position(core, "IxoPSet"));
    EXPECT_LT(Position(core, "IxoPSet"), Position(core, "IxoFile"));

    unsetenv("IXO_UNIT_TRACE");
    void *second = dlopen(IXO_SECOND_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(second, nullptr) << dlerror();
    ASSERT_NE(std::getenv("IXO_UNIT_TRACE"), nullptr);
    EXPECT_STREQ(std::getenv("IXO_UNIT_TRACE"), " +early +late");
    std::vector<std::string> both = core;
    both.insert(both.end(), {"SecondEarly", "SecondLate"});
    EXPECT_EQ(StartedUnits(), both);

    // A start and stop pair of the application's own changes neither library.
    InitializeUnits();
    FinalizeUnits();
    EXPECT_EQ(StartedUnits(), both);

    ASSERT_EQ(dlclose(second), 0);
    EXPECT_STREQ(std::getenv("IXO_UNIT_TRACE"), " +early +late -late -early");
    EXPECT_EQ(StartedUnits(), core);
    EXPECT_TRUE(UnitsInitialized());
}
