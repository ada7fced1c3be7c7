// Page breaks: the page footer and closing overlays of the old page, the
// page counters and the range, the next output page with its printer
// settings, then the opening overlays, the border, the page header and the
// repeats of the new one.
#include "framework/forms/Forms.h"
#include "output/IxoOut.h"
#include "output/IxoSetup.h"
#include "report/VrnEngine.h"
#include "report/VrnRtf.h"
#include "report/engine/PageRange.h"

namespace ixo {

using namespace engine;

void TVrnPage::NewPage()
{
    // Nothing below the page header yet: a break would leave an empty page.
    if (FYPos <= FLastPagePos || (FGroupPageState & gpsPrintOverLays)) return;
    if (OnBeforeNewPage) {
        bool doNewPage = true;
        const int32_t before = FYPos;
        OnBeforeNewPage(this, doNewPage);
        // A refusal counts only when the handler made room by moving YPos up.
        if (FYPos >= before) doNewPage = true;
        if (!doNewPage) return;
    }
    // The page footer sees the values of the bands already printed.
    for (size_t i = FUpdateBandLevelList.size(); i-- > 0;)
        if (i < FUpdateBandLevelList.size()) ReverseUpdateDataLevel(FUpdateBandLevelList[i]);
    PrintPageFoot();
    PrintOverLays(false);

    const bool inRange = AdvancePage();
    for (size_t i = 0; i < FUpdateBandLevelList.size(); ++i)
        UpdateDataLevel(FUpdateBandLevelList[i]);
    if (inRange) {
        // The page the document began with serves the first page in range.
        if (FPagesPrinted > 0 && FPrintTo && !FContinuous) StartNextOutputPage();
        PrintOverLays(true);
        PrintBorder();
    }
    {
        // Deep in a band's printing: a form released from the message loop
        // here waits for the loop between records.
        const TReleaseHold hold;
        UpdateStatus(ssGenerating);
    }
    if (!(FGroupPageState & gpsPrintPageHead)) {
        if (!(FGroupPageState & gpsPrintHead)) {
            TStateScope pageHead(*this, gpsPrintPageHead);
            PrintBandList(PageHead(), false);
        }
        PrintNewPageRepeats();
    }
    FLastPagePos = FYPos;
}

bool TVrnPage::AdvancePage()
{
    if (PrintOk()) ++FPagesPrinted;
    ++FPgNum;
    StopPastRange();
    const bool inRange = PrintOk();
    if (!FAbortPrinting) ++FPageNumber;
    Position(0, 0);
    return inRange;
}

void TVrnPage::StopPastRange()
{
    if (PastPageRange(FPgNum, FPageSetup->RangeEnd())) FAbortPrinting = true;
}

void TVrnPage::StartNextOutputPage()
{
    FPrintTo->EndPage();
    if (TIxoPrinterSetup *setup = FPrintTo->IxoPrinterSetup()) {
        setup->ClearSettings();
        if (OnNewPage) {
            // The handler may give the next page settings of its own; a
            // failure here is dropped and the page starts anyway.
            try {
                OnNewPage(this, FPrintTo, FPageNumber);
                FPageSetup->LoadSettings();
                FPageSetup->GetIxoPrinterSetup(setup);
                setup->SetData();
                FPageSetup->KeepCustomPaper(setup);
            } catch (...) {
            }
        }
    }
    FPrintTo->StartPage();
    FPrintTo->SetLoadPercent(FPercentDone);
    FPrintBottom = int64_t(PrintTop()) + PageHeight();
}

void TVrnPage::PrintPageFoot()
{
    if (FGroupPageState & (gpsPrintHead | gpsPrintPageFoot)) return;
    TStateScope footer(*this, gpsPrintPageFoot);
    TVrnBand *foot = PageFoot();
    const TVrnBandList *list = MemberList(foot);
    if (!list) return;
    TVrnLevel *level = foot->Updatelevel();
    if (level)
        for (TVrnTotalvar *total : ListCopy(FTotalVars))
            total->ResetMarkedLevel(level);
    UpdateDataLevel(level);
    // The footers end on the printable bottom, whatever their kind, without
    // room test or stretching.
    int64_t sum = 0;
    const int32_t pageHeight = PageHeight();
    for (const auto &ref : *list) {
        TVrnBand *member = ref.Get();
        if (!member) continue;
        Position(0, int32_t(pageHeight + sum - FPFHeight));
        if (FContinuous) {
            if (FRtfWriter) member->PrintRtf(this, *FRtfWriter);
        } else {
            member->Print(this);
        }
        if (member->Visible()) sum += member->Height();
    }
    RestartTotals(level);
}

void TVrnPage::PrintOverLays(bool first)
{
    if (FGroupPageState & gpsPrintHead) return;
    TStateScope overlays(*this, gpsPrintOverLays);
    for (size_t i = 0; i < FOverLayList.size(); ++i) {
        auto *overlay = dynamic_cast<TVrnOverlayBand *>(FOverLayList[i].Get());
        if (!overlay) continue;
        // Offsets from the printable area, or from the paper's corner.
        if (overlay->UseMargins()) {
            Position(overlay->LeftOffset(), overlay->TopOffset());
        } else {
            FXPos = overlay->LeftOffset();
            FYPos = overlay->TopOffset();
        }
        if (overlay->First() == first) PrintBandList(overlay, false);
        Position(0, 0);
    }
}

void TVrnPage::PrintBorder()
{
    FFirstBorder = false;
    // A page outside the range draws nothing, its border neither.
    if (FBorderType != btSingle || FContinuous || !FPrintTo || !PrintOk()) return;
    VrnDrawBorder(*FPrintTo->IxoCanvas(), Bounds(PrintLeft(), PrintTop(), PageWidth() - 1, PageHeight()), btSingle,
                  false);
}

} // namespace ixo
