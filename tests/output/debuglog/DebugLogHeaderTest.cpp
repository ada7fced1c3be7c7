// The debug log's header compiles on its own: included first, with nothing
// that would complete the window classes it only declares.
#include "output/IxoDeb.h"

#include <gtest/gtest.h>

TEST(DebugLogHeader, StandsAlone)
{
    // Asking for the window needs no definition of it.
    ixo::TForm *(ixo::TStatList::*form)() const = &ixo::TStatList::Form;
    EXPECT_NE(form, nullptr);
}
