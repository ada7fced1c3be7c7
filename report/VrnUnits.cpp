#include "report/VrnUnits.h"

namespace ixo {

namespace {

constexpr double kMMPerInch = 25.4;
constexpr double kCMPerInch = 2.54;
constexpr double kMMPerCM = 10.0;

} // namespace

double TVrnUnitMaster::ToIn(double Value, TVrnUnits From) const
{
    switch (From) {
    case unitInches:
        return Value;
    case unitMiliMeters:
        return Value / kMMPerInch;
    case unitCentiMeters:
        return Value / kCMPerInch;
    }
    return 0;
}

double TVrnUnitMaster::ToMM(double Value, TVrnUnits From) const
{
    switch (From) {
    case unitInches:
        return Value * kMMPerInch;
    case unitMiliMeters:
        return Value;
    case unitCentiMeters:
        return Value * kMMPerCM;
    }
    return 0;
}

double TVrnUnitMaster::ToCM(double Value, TVrnUnits From) const
{
    switch (From) {
    case unitInches:
        return Value * kCMPerInch;
    case unitMiliMeters:
        return Value / kMMPerCM;
    case unitCentiMeters:
        return Value;
    }
    return 0;
}

double TVrnUnitMaster::InTo(double Value, TVrnUnits UTo) const
{
    switch (UTo) {
    case unitInches:
        return Value;
    case unitMiliMeters:
        return Value * kMMPerInch;
    case unitCentiMeters:
        return Value * kCMPerInch;
    }
    return 0;
}

double TVrnUnitMaster::MMTo(double Value, TVrnUnits UTo) const
{
    switch (UTo) {
    case unitInches:
        return Value / kMMPerInch;
    case unitMiliMeters:
        return Value;
    case unitCentiMeters:
        return Value / kMMPerCM;
    }
    return 0;
}

double TVrnUnitMaster::CMTo(double Value, TVrnUnits UTo) const
{
    switch (UTo) {
    case unitInches:
        return Value / kCMPerInch;
    case unitMiliMeters:
        return Value * kMMPerCM;
    case unitCentiMeters:
        return Value;
    }
    return 0;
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
