#include "design/VrnReg.h"

#include "design/DesignUnitOrder.h"
#include "design/VrnPageEditor.h"
#include "design/VrnPropEdit.h"
#include "framework/designer/DesignIntf.h"
#include "framework/designer/EditorRegistry.h"
#include "framework/designer/Registration.h"
#include "framework/rtl/UnitInit.h"
#include "output/IxoMeter.h"
#include "output/IxoPrev.h"
#include "report/IxoPage.h"
#include "report/IxoRtfC.h"
#include "report/VrnBand.h"
#include "report/VrnBtn.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnVar.h"

namespace ixo {

namespace {

// The report's own objects, which the designer creates without a palette
// entry and reports stream.
template <class... C> void NoIconStreamed()
{
    RegisterNoIcon<C...>();
    RegisterClasses<C...>();
}

// The Delete key on a page or a band that holds something asks first, as
// the band manager does for its deletions: one key would otherwise take
// every band, label, variable and group with it, without a trace.
QString PageDeleteQuestion(TComponent *component)
{
    auto *page = static_cast<TVrnPage *>(component);
    if (ListCount(page->Bands()) == 0 && ListCount(page->Labels()) == 0 && ListCount(page->VarList()) == 0) return {};
    return QStringLiteral("This page contains bands, labels and variables.  Delete Anyway?");
}

QString BandDeleteQuestion(TComponent *component)
{
    auto *band = static_cast<TVrnBand *>(component);
    bool children = ListCount(band->Labels()) > 0;
    if (TVrnPage *page = band->Page(); page && page->Bands())
        for (TVrnBand *b : *page->Bands())
            children = children || b->Band() == band;
    return children ? QStringLiteral("This band contains labels or child bands.  Delete Anyway?") : QString();
}

} // namespace

void Register()
{
    const QString page = QStringLiteral("IxoReporter");
    RegisterComponents<TVrnvarlabel, TVrnTotalvarLabel, TVrnLine, TVrnShape, TVrnImageLabel, TVrnVerticalDivider,
                       TVrnCheckLabel, TVrnBarCodeLabel, TVrnCustomLabel>(page);
    RegisterComponents<TVrnReportButton>(page);
    RegisterComponents<TVrnRichTextLabel>(page);
    RegisterComponents<TVrnReport>(page);
    NoIconStreamed<TVrnTextLabel, TVrnGroup, TVrnPage, TVrnBand, TVrnSubBand, TVrnSubDataBand, TVrnGrouppage,
                   TVrnDataSourceGuide, TVrnDataHeadBand, TVrnDataFootBand, TVrnOverlayBand>();
    RegisterPropertyEditor<TVrnDataSetProperty>(TDataSet::StaticClass(), &TVrnGrouppage::StaticClass(), QString());
    RegisterPropertyEditor<TVrnDataSetProperty>(TDataSet::StaticClass(), &TVrnSubDataBand::StaticClass(), QString());
    RegisterClasses<TVrnLevel, TVrnExprVar, TVrnTotalvar, TVrnDateTimeVar, TVrnPageVar>();
    RegisterClasses<TVrnDBVar>();
    RegisterNoIcon<TVrnLevel, TVrnExprVar, TVrnTotalvar>();
    RegisterNoIcon<TVrnDBVar>();
    RegisterComponentEditor<TVrnGrouppage, TVrnGrouppageEditor>();
    RegisterDeleteQuestion(TVrnPage::StaticClass(), PageDeleteQuestion);
    RegisterDeleteQuestion(TVrnBand::StaticClass(), BandDeleteQuestion);
    RegisterPropertyEditor<TVrnVarProperty>(TVrnVar::StaticClass(), nullptr, QString());
    RegisterPropertyEditor<TVrnTotalVarProperty>(TVrnTotalvar::StaticClass(), nullptr, QString());
    RegisterPropertyEditor<TVrnLevelProperty>(TVrnLevel::StaticClass(), nullptr, QString());
    RegisterPropertyEditor<TVrnTotalLevelProperty>(TVrnLevel::StaticClass(), &TVrnTotalvarLabel::StaticClass(),
                                                   QStringLiteral("level"));
    RegisterPropertyEditor<TVrnReadOnlySubProperty>(TVrnBand::StaticClass(), nullptr, QString());
    RegisterPropertyEditor<TVrnReadOnlySubProperty>(TVrnLevel::StaticClass(), &TVrnBand::StaticClass(), QString());
    // The reserve space's Band is a panel (the framework's panel class).
    RegisterPropertyEditor<TVrnReserveBandProperty>(TPanel::StaticClass(), &TVrnReserveSpace::StaticClass(), QString());
    RegisterPropertyEditor<TVrnDataSourceDSGProperty>(TDataSource::StaticClass(), &TVrnDataSourceGuide::StaticClass(),
                                                      QString());
    RegisterComponents<TIxoMeter>(page);
    RegisterComponents<TIxoPreview>(page);
}

// The host calls Register once the package is loaded; unloading the
// package takes the registrations away with the host's registries.
IXO_UNIT(
    uoVrnReg, "VrnReg", [] { Register(); }, nullptr);

} // namespace ixo
