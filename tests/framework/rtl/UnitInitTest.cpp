// Unit start-up per shared library: the units of a library loaded after
// ixocore start when it is loaded, in their order and after ixocore's, and
// stop in the reverse order when it is unloaded, while ixocore's stay.
#include "framework/rtl/UnitInit.h"
#include "report/VrnRep.h"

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

TEST(Units, TheDesignPackageStartsItsUnitsOnceWhenLoadedAndStopsThemWhenUnloaded)
{
    const std::vector<std::string> before = StartedUnits();
    ASSERT_EQ(Position(before, "DesignHost"), -1);
    ASSERT_FALSE(VrnDesignCreate);
    void *design = dlopen(IXO_DESIGN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(design, nullptr) << dlerror();
    const std::vector<std::string> loaded = StartedUnits();
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "DesignHost"), 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), loaded.begin())); // after ixocore's
    // Reports made in the designer ask the package for their design objects
    // from its start-up on, and before it registers with the host.
    EXPECT_TRUE(VrnDesignCreate);
    EXPECT_GE(Position(loaded, "Vrnrepds"), 0);
    EXPECT_LT(Position(loaded, "Vrnrepds"), Position(loaded, "VrnReg"));

    // A second load of the loaded package starts nothing, nor does its unload stop anything.
    void *again = dlopen(IXO_DESIGN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_EQ(again, design);
    EXPECT_EQ(StartedUnits(), loaded);
    ASSERT_EQ(dlclose(again), 0);
    EXPECT_EQ(StartedUnits(), loaded);

    ASSERT_EQ(dlclose(design), 0);
    EXPECT_EQ(StartedUnits(), before);
    // Unloaded, the package takes its factory back: no report calls into it.
    EXPECT_FALSE(VrnDesignCreate);
}
