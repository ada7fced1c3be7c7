// The unit converter between inches, millimetres and centimetres.
#include "report/VrnUnits.h"

#include <gtest/gtest.h>

using namespace ixo;

TEST(VrnUnitMaster, ConvertsBetweenEveryPairOfUnits)
{
    const TVrnUnitMaster um;
    // 1 inch in each unit: converting it from any unit into any other must
    // land on the other's figure.
    const double inch[] = {1.0, 25.4, 2.54};
    const TVrnUnits units[] = {unitInches, unitMiliMeters, unitCentiMeters};
    for (TVrnUnits from : units) {
        // The table is indexed by the enum value itself, so its order must follow the enumerators:
        // inches, millimetres, then centimetres.
        const double v = inch[from];
        EXPECT_DOUBLE_EQ(um.ToIn(v, from), 1.0) << int(from);
        EXPECT_DOUBLE_EQ(um.ToMM(v, from), 25.4) << int(from);
        EXPECT_DOUBLE_EQ(um.ToCM(v, from), 2.54) << int(from);
        // This includes from equal to to, so converting a value into its own unit must return it
        // unchanged.
        for (TVrnUnits to : units)
            EXPECT_DOUBLE_EQ(um.UnitToUnit(v, from, to), inch[to]) << int(from) << "->" << int(to);
    }
    EXPECT_DOUBLE_EQ(um.InTo(2.0, unitMiliMeters), 50.8);
    EXPECT_DOUBLE_EQ(um.MMTo(50.8, unitCentiMeters), 5.08);
    // These three close a round trip: 2 in is 50.8 mm, which is 5.08 cm, which is 2 in again.
    EXPECT_DOUBLE_EQ(um.CMTo(5.08, unitInches), 2.0);

    EXPECT_DOUBLE_EQ(um.UnitToUnit(254, unitMiliMeters, unitInches), 10.0);
    EXPECT_DOUBLE_EQ(um.ToCM(1, unitInches), 2.54);
    EXPECT_DOUBLE_EQ(um.InTo(0.5, unitMiliMeters), 12.7);
}

TEST(VrnUnitMaster, UnitOutsideTheEnumerationGivesZero)
{
    const TVrnUnitMaster um;
    // This value lies past the three units listed above; each converter must answer 0 for it
    // rather than throw.
    const auto bad = TVrnUnits(3);
    EXPECT_EQ(um.ToIn(5, bad), 0);
    EXPECT_EQ(um.ToMM(5, bad), 0);
    EXPECT_EQ(um.ToCM(5, bad), 0);
    EXPECT_EQ(um.InTo(5, bad), 0);
    EXPECT_EQ(um.MMTo(5, bad), 0);
    EXPECT_EQ(um.CMTo(5, bad), 0);
    // An unknown unit on either side, source or target, gives 0.
    EXPECT_EQ(um.UnitToUnit(5, bad, unitInches), 0);
    EXPECT_EQ(um.UnitToUnit(5, unitInches, bad), 0);
}
