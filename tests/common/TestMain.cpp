// Test entry point: a headless application object and the library's unit
// start-up, as a host application would have them.
#include "framework/rtl/UnitInit.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ixo::TUnitScope units;
    return RUN_ALL_TESTS();
}
