#pragma once
// The measuring units of the designer and of page set-ups, and the converter
// between them (25.4 millimetres and 2.54 centimetres to the inch).
#include "framework/IxoCoreExport.h"
#include "framework/classes/ClassInfo.h"

#include <cstdint>

namespace ixo {

enum TVrnUnits : uint8_t { unitInches, unitMiliMeters, unitCentiMeters };

// Each conversion answers 0 for a unit outside TVrnUnits, so a damaged unit
// value gives an empty size instead of a wild one.
class IXO_CORE_EXPORT TVrnUnitMaster : public TObject {
public:
    // Value in unit From, answered in inches, millimetres or centimetres.
    virtual double ToIn(double Value, TVrnUnits From) const;
    virtual double ToMM(double Value, TVrnUnits From) const;
    virtual double ToCM(double Value, TVrnUnits From) const;
    // Value in inches, millimetres or centimetres, answered in unit UTo.
    virtual double InTo(double Value, TVrnUnits UTo) const;
    virtual double MMTo(double Value, TVrnUnits UTo) const;
    virtual double CMTo(double Value, TVrnUnits UTo) const;
    // Value in unit From, answered in unit UTo.
    double UnitToUnit(double Value, TVrnUnits From, TVrnUnits UTo) const;
};

} // namespace ixo
