// Start-up work of the report unit: the object model's classes are found by
// name when report definitions are read, and the run's replacement hooks
// start empty.
#include "report/IxoPage.h"
#include "report/ReportUnitOrder.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

namespace ixo {

namespace {
void StartReportUnit()
{
    RegisterClasses<TVrnReport, TVrnPage, TVrnGrouppage, TVrnBand, TVrnSubBand, TVrnOverlayBand, TVrnSubDataBand,
                    TVrnDataHeadBand, TVrnDataFootBand, TVrnGroup, TVrnLevel, TVrnDataSourceGuide, TVrnDBVar,
                    TVrnExprVar, TVrnTotalvar, TVrnDateTimeVar, TVrnPageVar>();
    CustomPreview = nullptr;
    CustomPrompt = nullptr;
    CustomStatus = nullptr;
}
} // namespace

IXO_UNIT(uoReport, "VrnRep", StartReportUnit, nullptr);

} // namespace ixo
