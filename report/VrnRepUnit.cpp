// Start-up work of the report unit: the object model's classes are found by
// name when report definitions are read.
#include "framework/rtl/UnitInit.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

namespace ixo {

namespace {
// After the page output layer's units, whose orders end at 150.
constexpr int kReportUnitOrder = 200;

void RegisterReportClasses()
{
    RegisterClasses<TVrnReport, TVrnPage, TVrnGrouppage, TVrnBand, TVrnSubBand, TVrnOverlayBand, TVrnSubDataBand,
                    TVrnDataHeadBand, TVrnDataFootBand, TVrnGroup, TVrnLevel, TVrnDataSourceGuide, TVrnDBVar,
                    TVrnExprVar, TVrnTotalvar, TVrnDateTimeVar, TVrnPageVar>();
}
} // namespace

IXO_UNIT(kReportUnitOrder, "VrnRep", RegisterReportClasses, nullptr);

} // namespace ixo
