// Start-up work of the report unit: the object model's classes are found by
// name when report definitions are read.
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/ReportUnitOrder.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

namespace ixo {

namespace {
void RegisterReportClasses()
{
    RegisterClasses<TVrnReport, TVrnPage, TVrnGrouppage, TVrnBand, TVrnSubBand, TVrnOverlayBand, TVrnSubDataBand,
                    TVrnDataHeadBand, TVrnDataFootBand, TVrnGroup, TVrnLevel, TVrnDataSourceGuide, TVrnDBVar,
                    TVrnExprVar, TVrnTotalvar, TVrnDateTimeVar, TVrnPageVar>();
}
} // namespace

IXO_UNIT(uoReport, "VrnRep", RegisterReportClasses, nullptr);

} // namespace ixo
