#include "report/VrnUnits.h"

namespace ixo {

namespace {

// One conversion step from unit to unit (by TVrnUnits ordinals): multiply or
// divide by the factor, so that each conversion rounds once, as its formula
// is written (a millimetre figure divided by 25.4, not multiplied by 1/25.4).
struct TStep {
    double Factor;
    bool Divide;
};
constexpr TStep kSteps[3][3] = {
    {{1, false}, {25.4, false}, {2.54, false}}, // from inches
    {{25.4, true}, {1, false}, {10, true}},     // from millimetres
    {{2.54, true}, {10, false}, {1, false}},    // from centimetres
};

double Convert(double Value, TVrnUnits From, TVrnUnits To)
{
    if (From > unitCentiMeters || To > unitCentiMeters) return 0;
    const TStep &s = kSteps[From][To];
    return s.Divide ? Value / s.Factor : Value * s.Factor;
}

} // namespace

double TVrnUnitMaster::ToIn(double Value, TVrnUnits From) const
{
    return Convert(Value, From, unitInches);
}

double TVrnUnitMaster::ToMM(double Value, TVrnUnits From) const
{
    return Convert(Value, From, unitMiliMeters);
}

double TVrnUnitMaster::ToCM(double Value, TVrnUnits From) const
{
    return Convert(Value, From, unitCentiMeters);
}

double TVrnUnitMaster::InTo(double Value, TVrnUnits UTo) const
{
    return Convert(Value, unitInches, UTo);
}

double TVrnUnitMaster::MMTo(double Value, TVrnUnits UTo) const
{
    return Convert(Value, unitMiliMeters, UTo);
}

double TVrnUnitMaster::CMTo(double Value, TVrnUnits UTo) const
{
    return Convert(Value, unitCentiMeters, UTo);
}

double TVrnUnitMaster::UnitToUnit(double Value, TVrnUnits From, TVrnUnits UTo) const
{
    switch (From) {
    case unitInches:
        return InTo(Value, UTo);
    case unitMiliMeters:
        return MMTo(Value, UTo);
    case unitCentiMeters:
        return CMTo(Value, UTo);
    }
    return 0;
}

} // namespace ixo
