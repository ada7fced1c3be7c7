// Page breaks: the page footer and closing overlays of the old page, the
// page counters and the range, the next output page with its printer
// settings, then the opening overlays, the border, the page header and the
// repeats of the new one.
#include "framework/forms/Forms.h"
#include "output/IxoOut.h"
#include "output/IxoSetup.h"
#include "report/VrnPage.h"
#include "report/VrnRtf.h"
#include "report/engine/Engine.h"
#include "report/engine/PageRange.h"
#include "report/engine/Scopes.h"

namespace ixo {

using namespace engine;

void TVrnEngine::BreakPage()
{
    // Nothing below the page header yet: a break would leave an empty page.
    if (FPage.YPos() <= FLastPagePos || (FGroupPageState & gpsPrintOverLays)) return;
    if (FPage.OnBeforeNewPage) {
        bool doNewPage = true;
        const int32_t before = FPage.YPos();
        FPage.OnBeforeNewPage(&FPage, doNewPage);
        // A refusal counts only when the handler made room by moving YPos up.
        if (FPage.YPos() >= before) doNewPage = true;
        if (!doNewPage) return;
    }
    // The page footer sees the values of the bands already printed.
    for (size_t i = FUpdateBandLevelList.size(); i-- > 0;)
        if (i < FUpdateBandLevelList.size()) FPage.ReverseUpdateDataLevel(FUpdateBandLevelList[i]);
    PrintPageFoot();
    FPage.PrintOverLays(false);

    const bool inRange = AdvancePage();
    for (size_t i = 0; i < FUpdateBandLevelList.size(); ++i)
        FPage.UpdateDataLevel(FUpdateBandLevelList[i]);
    if (inRange) {
        // The page the document began with serves the first page in range.
        if (FPagesPrinted > 0 && FPage.PrintTo() && !FContinuous) StartNextOutputPage();
        FPage.PrintOverLays(true);
        PrintBorder();
    }
    {
        // Deep in a band's printing: a form released from the message loop
        // here waits for the loop between records.
        const TReleaseHold hold;
        FPage.UpdateStatus(ssGenerating);
    }
    if (!(FGroupPageState & gpsPrintPageHead)) {
        if (!(FGroupPageState & gpsPrintHead)) {
            TStateScope pageHead(FGroupPageState, gpsPrintPageHead);
            PrintBandList(FPage.PageHead(), false);
        }
        PrintNewPageRepeats();
    }
    FLastPagePos = FPage.YPos();
}

bool TVrnEngine::AdvancePage()
{
    if (FPage.PrintOk()) ++FPagesPrinted;
    ++FPgNum;
    StopPastRange();
    const bool inRange = FPage.PrintOk();
    if (!FPage.AbortPrinting()) ++FPageNumber;
    FPage.Position(0, 0);
    return inRange;
}

void TVrnEngine::StopPastRange()
{
    if (PastPageRange(FPgNum, FPage.PageSetup()->RangeEnd())) FPage.SetAbortPrinting(true);
}

void TVrnEngine::StartNextOutputPage()
{
    FPage.PrintTo()->EndPage();
    if (TIxoPrinterSetup *setup = FPage.PrintTo()->IxoPrinterSetup()) {
        setup->ClearSettings();
        if (FPage.OnNewPage) {
            // The handler may give the next page settings of its own; a
            // failure here is dropped and the page starts anyway.
            try {
                FPage.OnNewPage(&FPage, FPage.PrintTo(), FPageNumber);
                FPage.PageSetup()->LoadSettings();
                FPage.PageSetup()->GetIxoPrinterSetup(setup);
                setup->SetData();
                FPage.PageSetup()->KeepCustomPaper(setup);
            } catch (...) {
            }
        }
    }
    FPage.PrintTo()->StartPage();
    FPage.PrintTo()->SetLoadPercent(FPage.PercentDone());
    FPrintBottom = int64_t(FPage.PrintTop()) + FPage.PageHeight();
}

void TVrnEngine::PrintPageFoot()
{
    if (FGroupPageState & (gpsPrintHead | gpsPrintPageFoot)) return;
    TStateScope footer(FGroupPageState, gpsPrintPageFoot);
    TVrnBand *foot = FPage.PageFoot();
    const TVrnBandList *list = MemberList(foot);
    if (!list) return;
    TVrnLevel *level = foot->Updatelevel();
    if (level)
        for (TVrnTotalvar *total : ListCopy(FPage.TotalVars()))
            total->ResetMarkedLevel(level);
    FPage.UpdateDataLevel(level);
    // The footers end on the printable bottom, whatever their kind, without
    // room test or stretching.
    int64_t sum = 0;
    const int32_t pageHeight = FPage.PageHeight();
    for (const auto &ref : *list) {
        TVrnBand *member = ref.Get();
        if (!member) continue;
        FPage.Position(0, int32_t(pageHeight + sum - FPFHeight));
        if (FContinuous) {
            if (FRtfWriter) member->PrintRtf(&FPage, *FRtfWriter);
        } else {
            member->Print(&FPage);
        }
        if (member->Visible()) sum += member->Height();
    }
    RestartTotals(level);
}

void TVrnEngine::PrintOverlayBands(bool first)
{
    if (FGroupPageState & gpsPrintHead) return;
    TStateScope overlays(FGroupPageState, gpsPrintOverLays);
    for (size_t i = 0; i < FOverLayList.size(); ++i) {
        auto *overlay = dynamic_cast<TVrnOverlayBand *>(FOverLayList[i].Get());
        if (!overlay) continue;
        // Offsets from the printable area, or from the paper's corner.
        if (overlay->UseMargins()) {
            FPage.Position(overlay->LeftOffset(), overlay->TopOffset());
        } else {
            FPage.SetXPos(overlay->LeftOffset());
            FPage.SetYPos(overlay->TopOffset());
        }
        if (overlay->First() == first) PrintBandList(overlay, false);
        FPage.Position(0, 0);
    }
}

void TVrnEngine::PrintBorder()
{
    FFirstBorder = false;
    // A page outside the range draws nothing, its border neither.
    if (FPage.BorderType() != btSingle || FContinuous || !FPage.PrintTo() || !FPage.PrintOk()) return;
    VrnDrawBorder(*FPage.PrintTo()->IxoCanvas(),
                  Bounds(FPage.PrintLeft(), FPage.PrintTop(), FPage.PageWidth() - 1, FPage.PageHeight()), btSingle,
                  false);
}

} // namespace ixo
