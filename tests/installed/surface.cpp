// One name of every unit of the libraries, reached through the installed
// headers and linked from the installed libraries: a unit whose header is
// not installed fails to compile here, a name the library does not export
// fails to link. scripts/check-install builds it against the moved package.
// Where a unit's interface is spread over several headers, each header has
// a row. Exits 0 after listing them.
#include "design/DesignUnitOrder.h"
#include "design/IxoAlign.h"
#include "design/IxoDrop.h"
#include "design/IxoFAsk.h"
#include "design/IxoOView.h"
#include "design/PageMan.h"
#include "design/VRNVREP.h"
#include "design/VrnPageEditor.h"
#include "design/VrnPropEdit.h"
#include "design/VrnReg.h"
#include "design/VrnVHelp.h"
#include "design/VrnVOpt.h"
#include "design/Vrnrepds.h"
#include "design/ixodiag.h"
#include "framework/richtext/RichText.h"
#include "framework/rtl/StrTable.h"
#include "output/IxoCtrl.h"
#include "output/IxoDeb.h"
#include "output/IxoDest.h"
#include "output/IxoFile.h"
#include "output/IxoFiler.h"
#include "output/IxoGoto.h"
#include "output/IxoImg.h"
#include "output/IxoMemoU.h"
#include "output/IxoMeter.h"
#include "output/IxoOut.h"
#include "output/IxoPSet.h"
#include "output/IxoPStat.h"
#include "output/IxoPlay.h"
#include "output/IxoPrev.h"
#include "output/IxoRtfP.h"
#include "output/IxoSetup.h"
#include "output/IxoStr.h"
#include "output/IxoTypes.h"
#include "output/IxoUnits.h"
#include "output/IxoUtil.h"
#include "output/IxoView.h"
#include "output/IxoXport.h"
#include "report/IxoDS.h"
#include "report/IxoPage.h"
#include "report/IxoRtfC.h"
#include "report/PSetup.h"
#include "report/PSetupTypes.h"
#include "report/ReportUnitOrder.h"
#include "report/VrnBand.h"
#include "report/VrnBandHead.h"
#include "report/VrnBtn.h"
#include "report/VrnCalc.h"
#include "report/VrnCtrl.h"
#include "report/VrnCurr.h"
#include "report/VrnData.h"
#include "report/VrnDest.h"
#include "report/VrnFloat.h"
#include "report/VrnFormat.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnRtf.h"
#include "report/VrnRuler.h"
#include "report/VrnStat.h"
#include "report/VrnUnits.h"
#include "report/VrnUtil.h"
#include "report/VrnVar.h"

#include <cstdio>
#include <vector>

using namespace ixo;

// A package of one's own orders its start-up work after the library's.
static_assert(uoPrinterInfo < uoLabels && uoLabels < uoVrnrepds, "the layers' units start in layer order");

namespace {

// One printed line, made of the unit a name is filed under, the installed header that declares it
// and the name itself. All three are plain strings used only for the listing.
struct TRow {
    const char *Unit;
    const char *Header;
    const char *Name;
};

// Filled by Reach in call order, so the listing follows the order in which Output, Report and
// Design make their calls.
std::vector<TRow> Rows;

// Keeps the address where the optimiser cannot drop it, so that the program
// refers to the name and the linker must find it in the libraries.
template <typename T> void Reach(const char *unit, const char *header, const char *name, T address)
{
    // There is one static per pointer type, so names of the same type share it and each store
    // overwrites the last. Each store is still a volatile write of that name's address, so every
    // name stays referenced.
    static volatile T kept;
    kept = address;
    (void)kept;
    // One row per call, added after the store, with no check for duplicates.
    Rows.push_back({unit, header, name});
}

// A class's constructor, for a class whose other members are all inline or
// virtual.
template <typename T> void *Make()
{
    // Only taking this instance's address makes the program refer to T's default constructor. The
    // linker then needs that constructor from the libraries; Make itself is never called, so no
    // object is made.
    return new T();
}

// Make serves default constructors only. This editor's constructor takes the page and the
// designer, so it is reached through a function of its own whose address Reach keeps.
TComponentEditor *MakePageEditor(TComponent *page, IDesigner *designer)
{
    return new TVrnGrouppageEditor(page, designer);
}

// Names from the output layer. Several rows may share a unit, as IxoFile, IxoImg and IxoCtrl do,
// each row with its own header or name.
void Output()
{
    // A variable's address works here as a function's does, so the variable too must be exported.
    Reach("IxoTypes", "output/IxoTypes.h", "IxoFaceNameLength", &IxoFaceNameLength);
    Reach("IxoUtil", "output/IxoUtil.h", "IxoIsAncestor", &IxoIsAncestor);
    // A member function arrives as a pointer to member, so T is a member-pointer type with its own
    // kept variable.
    Reach("IxoStr", "output/IxoStr.h", "TIxoStream::Clear", &TIxoStream::Clear);
    Reach("IxoPSet", "output/IxoPSet.h", "TIxoPrinterInfo::Update", &TIxoPrinterInfo::Update);
    Reach("IxoSetup", "output/IxoSetup.h", "TIxoPrinterSetup::SetOrientation", &TIxoPrinterSetup::SetOrientation);
    Reach("IxoOut", "output/IxoOut.h", "TIxoCanvas::SetFont", &TIxoCanvas::SetFont);
    Reach("IxoFile", "output/IxoFile.h", "TIxoIxoFile::NewPage", &TIxoIxoFile::NewPage);
    Reach("IxoFile", "output/IxoPlay.h", "IxoAddRecordType", &IxoAddRecordType);
    Reach("IxoFile", "output/IxoFiler.h", "DuplexNewJob", &DuplexNewJob);
    Reach("IxoImg", "output/IxoImg.h", "IxoIsBlob", &IxoIsBlob);
    Reach("IxoImg", "output/IxoImg.h", "TIxoBitmap::LoadFromStream", &TIxoBitmap::LoadFromStream);
    Reach("IxoCtrl", "output/IxoCtrl.h", "Bar3of9Code", &Bar3of9Code);
    Reach("IxoCtrl", "output/IxoCtrl.h", "TIxo3of9BarCode::CharCode", &TIxo3of9BarCode::CharCode);
    Reach("IxoCtrl", "output/IxoCtrl.h", "TIxo2of5BarCode::GetBarString", &TIxo2of5BarCode::GetBarString);
    Reach("IxoMemoU", "output/IxoMemoU.h", "TIxoMemo::UpdateMemo", &TIxoMemo::UpdateMemo);
    Reach("IxoRtfP", "output/IxoRtfP.h", "TIxoRtfDraw::ScaleRect", &TIxoRtfDraw::ScaleRect);
    // Filed under IxoRtfP although the header named is the framework's rich-text one.
    Reach("IxoRtfP", "framework/richtext/RichText.h", "TRichText::FormatRange", &TRichText::FormatRange);
    Reach("IxoDeb", "output/IxoDeb.h", "DebugStatus", &DebugStatus);
    Reach("IxoXport", "output/IxoXport.h", "ExportFiltersList", &ExportFiltersList);
    Reach("IxoPrev", "output/IxoPrev.h", "TIxoPreview::LoadFromFile", &TIxoPreview::LoadFromFile);
    Reach("IxoView", "output/IxoView.h", "IxoFileView", &IxoFileView);
    Reach("IxoMeter", "output/IxoMeter.h", "TIxoMeter::SetMeterColor", &TIxoMeter::SetMeterColor);
    Reach("IxoDest", "output/IxoDest.h", "TIxoPrintDestination::FormShow", &TIxoPrintDestination::FormShow);
    Reach("IxoPStat", "output/IxoPStat.h", "TIxoPreviewStatus::UpdateStatus", &TIxoPreviewStatus::UpdateStatus);
    Reach("IxoGoto", "output/IxoGoto.h", "TIxoGotoPage::ChosenPage", &TIxoGotoPage::ChosenPage);
}

// Names from the report layer, two of them classes reached only through their constructors.
void Report()
{
    // The unit of the report engine's texts: its strings are in the
    // library's string table, read by number.
    Reach("VrnConst", "framework/rtl/StrTable.h", "LoadStr", &LoadStr);
    Reach("VrnUtil", "report/VrnUtil.h", "VrnMakeValidIDent", &VrnMakeValidIDent);
    Reach("VrnUtil", "report/VrnUnits.h", "TVrnUnitMaster::UnitToUnit", &TVrnUnitMaster::UnitToUnit);
    Reach("VrnUtil", "report/VrnRuler.h", "TVrnRuler::UpdateHair", &TVrnRuler::UpdateHair);
    Reach("VrnData", "report/VrnData.h", "TVrnData::AsFormat", &TVrnData::AsFormat);
    Reach("VrnData", "report/VrnFormat.h", "TVrnRootFormat::SetDisplayFormat", &TVrnRootFormat::SetDisplayFormat);
    // The row gives the class name, while the address kept is that of Make's instance for the
    // class.
    Reach("VrnFloat", "report/VrnFloat.h", "TVrnFloat", &Make<TVrnFloat>);
    Reach("VrnCurr", "report/VrnCurr.h", "TVrnCurrency", &Make<TVrnCurrency>);
    Reach("VrnCalc", "report/VrnCalc.h", "TVrnCalc::NewVal", &TVrnCalc::NewVal);
    Reach("IxoDS", "report/IxoDS.h", "TIxoDataSourceManager::ActivateDataSource",
          &TIxoDataSourceManager::ActivateDataSource);
    Reach("VrnVar", "report/VrnVar.h", "GetIxoDataType", &GetIxoDataType);
    Reach("VrnCtrl", "report/VrnCtrl.h", "VrnDrawBorder", &VrnDrawBorder);
    Reach("IxoRtfC", "report/IxoRtfC.h", "TVrnRichTextLabel::SetVariable", &TVrnRichTextLabel::SetVariable);
    Reach("VrnRtf", "report/VrnRtf.h", "TVrnRtfFile::Finish", &TVrnRtfFile::Finish);
    Reach("PSetup", "report/PSetup.h", "TVrnPageSetup::WriteToAPS", &TVrnPageSetup::WriteToAPS);
    Reach("PSetup", "report/PSetupTypes.h", "VrnDestinationNames", &VrnDestinationNames);
    Reach("VrnDest", "report/VrnDest.h", "VrnAskDestination", &VrnAskDestination);
    Reach("VrnStat", "report/VrnStat.h", "VrnOpenStatusWindow", &VrnOpenStatusWindow);
    Reach("VrnBtn", "report/VrnBtn.h", "VrnBtnDestNames", &VrnBtnDestNames);
    Reach("IxoPage", "report/IxoPage.h", "TVrnDSGuide::ParentPage", &TVrnDSGuide::ParentPage);
    Reach("VrnRep", "report/VrnRep.h", "TVrnReport::Run", &TVrnReport::Run);
    Reach("VrnRep", "report/VrnPage.h", "TVrnPage::RtfWriter", &TVrnPage::RtfWriter);
    Reach("VrnRep", "report/VrnBand.h", "TVrnBand::SetBandName", &TVrnBand::SetBandName);
    Reach("VrnRep", "report/VrnBandHead.h", "TVrnBandHead::SetBand", &TVrnBandHead::SetBand);
}

// Names from the design layer. Unit names appear in the rows in upper, lower or mixed case,
// exactly as written; they are only printed and never looked up.
void Design()
{
    Reach("IxoAlign", "design/IxoAlign.h", "IxoAlignLabel", &IxoAlignLabel);
    Reach("IxoFAsk", "design/IxoFAsk.h", "TIxoFastAskForm::OkBtnClick", &TIxoFastAskForm::OkBtnClick);
    Reach("vrnvhelp", "design/VrnVHelp.h", "TVrnVarHelp::ExitButtonClick", &TVrnVarHelp::ExitButtonClick);
    Reach("VRNVREP", "design/VRNVREP.h", "RunVReport", &RunVReport);
    Reach("VrnVOpt", "design/VrnVOpt.h", "FillDsgFieldList", &FillDsgFieldList);
    Reach("IxoOView", "design/IxoOView.h", "TIxoOverview::VrnReport1", &TIxoOverview::VrnReport1);
    Reach("ixodiag", "design/ixodiag.h", "TIxoDiagForm::VrnReport1", &TIxoDiagForm::VrnReport1);
    Reach("PAGEMAN", "design/PageMan.h", "ComponentSelect", &ComponentSelect);
    Reach("IxoDrop", "design/IxoDrop.h", "TIxoDropLabels::DropLabels", &TIxoDropLabels::DropLabels);
    Reach("Vrnrepds", "design/Vrnrepds.h", "VrnRepDesign", &VrnRepDesign);
    Reach("VRNREG", "design/VrnReg.h", "Register", &Register);
    Reach("VRNREG", "design/VrnPropEdit.h", "TVrnVarProperty::SetDataLists", &TVrnVarProperty::SetDataLists);
    // The row names the editor class, while the address kept is the wrapper's, whose body calls
    // that class's constructor.
    Reach("VRNREG", "design/VrnPageEditor.h", "TVrnGrouppageEditor", &MakePageEditor);
}

} // namespace

// Every name is reached before anything is printed, layer by layer in the order output, report,
// design, so the listing groups its rows the same way.
int main()
{
    Output();
    Report();
    Design();
    // The unit is padded to 9 columns and the header to 32 so the names line up; a longer value
    // pushes its line's later columns out.
    for (const TRow &row : Rows)
        std::printf("%-9s %-32s %s\n", row.Unit, row.Header, row.Name);
    // The count is of Reach calls, so a unit with several rows counts several times.
    std::printf("surface: %zu names reached\n", Rows.size());
    return 0;
}
