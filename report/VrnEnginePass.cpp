// A pass of the engine: its start (lists, levels, variables, the data walk),
// the report header and first page head, one step per record with the group
// restarts, the closing footers, and the end of the run.
#include "framework/messages/Application.h"
#include "output/IxoOut.h"
#include "report/IxoDS.h"
#include "report/VrnEngine.h"
#include "report/VrnRtf.h"

namespace ixo {

using namespace engine;

namespace {
bool IsDataOrTotalVar(const TVrnVar *var)
{
    return dynamic_cast<const TVrnDBVar *>(var) || dynamic_cast<const TVrnTotalvar *>(var);
}

TVrnLevel *LevelOf(const TVrnBand *band)
{
    return band ? band->Updatelevel() : nullptr;
}

// The message an exception that ended a record step leaves for the run;
// empty for the silent abort.
QString StepMessage(std::exception_ptr ep)
{
    try {
        std::rethrow_exception(ep);
    } catch (const EAbort &) {
        return {};
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}
} // namespace

void TVrnPage::KeepRunFailure(std::exception_ptr failure)
{
    if (FStepExceptionText.isEmpty()) FStepExceptionText = StepMessage(failure);
}

bool TVrnPage::InitReport()
{
    if (FOutputType == otRichText) {
        OpenRtfWriter();
        FContinuous = true;
    } else {
        FContinuous = false;
    }
    FStepExceptionText.clear();
    // What an earlier pass left when it ended early.
    FPrintList.clear();
    FPrintDataList.clear();
    FUpdateBandLevelList.clear();
    FGroupPageState = 0;
    for (TVrnBand *band : ListCopy(FBands))
        band->SetContinued(false);
    FAtGroupLevel = -1;
    FLastPagePos = 0;
    FFirstNewPage = true;
    FAbortPrinting = false;

    OrderBands();
    FPageSetup->SetUnits(unitInches);
    if (!FPageList) MakeList();

    FPFHeight = 0;
    if (const TVrnBandList *foot = MemberList(PageFoot()))
        for (const auto &ref : *foot)
            if (TVrnBand *member = ref.Get(); member && member->Visible()) FPFHeight += member->Height();

    Position(0, 0);
    FPrintBottom = int64_t(PrintTop()) + PageHeight();
    const std::vector<TVrnLevel *> levels = ListCopy(FLevels);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i]->SetLevel(int32_t(i));

    // Variables the data does not feed run whether or not there is a
    // record: an earlier run's end of data must not leave them idle.
    for (TVrnVar *var : ListCopy(FVarList))
        if (!IsDataOrTotalVar(var)) {
            var->SetRunning(true);
            var->Initialize();
        }
    DataStart();
    // Listed afresh: the walk's start runs the application's handlers.
    for (TVrnVar *var : ListCopy(FVarList))
        if (IsDataOrTotalVar(var)) {
            if (!FDataIsFinished) var->SetRunning(true);
            var->Initialize();
        }

    if (!FDataIsFinished) return true;
    bool answer = true;
    if (FNoDataQuit) {
        answer = false;
        FPrinting = false;
    }
    if (OnNoData) {
        try {
            OnNoData(this);
        } catch (...) {
            Application->HandleException(this);
            FPrinting = false;
            answer = false;
        }
    }
    return answer;
}

void TVrnPage::StartReport()
{
    FFirstBorder = true;
    FPrintedHead = false;
    // The first page's top is a page top like any other: a band there that
    // needs more than the room prints its piece and breaks no empty page.
    FLastPagePos = FYPos;
    // The status may let the message loop run: the page may go there.
    const TComponentRef<TVrnPage> self(this);
    UpdateStatus(ssGenerating);
    if (!self) return;
    // The report header shows the first record's values.
    if (!FDataIsFinished) UpdateDataLevel(LevelOf(Detail()));
    {
        TStateScope head(*this, gpsPrintHead);
        PrintBandList(Head(), false);
    }
    if (FPrintedHead) {
        // The report header keeps its page to itself.
        const bool inRange = AdvancePage();
        FLastPagePos = FYPos;
        // As at any page break, the page the document began with is reused
        // while none was printed: a range that starts after the header
        // gives no blank first page.
        if (!FAbortPrinting && FPrintTo && !FContinuous && inRange && FPagesPrinted > 0) FPrintTo->NewPage();
        UpdateStatus(ssGenerating);
        if (!self) return;
    }
    // A range that ends before the page the pass starts on outputs nothing.
    StopPastRange();
    if (FAbortPrinting) return;

    FFirstNewPage = true;
    PrintOverLays(true);
    PrintBorder();
    {
        TStateScope pageHead(*this, gpsPrintPageHead);
        PrintBandList(PageHead(), false);
    }
    FLastPagePos = FYPos;

    PrintGroupHeads(0);
    ReverseUpdateDataLevel(LevelOf(Detail()));
    FGroupPageState |= gpsPrintDetail;
    FFirstTime = true;
    FPrinting = true;
    FInProcess = false;
}

void TVrnPage::Process()
{
    if (FInProcess) return;
    FInProcess = true;
    try {
        TVrnLevel *detailLevel = LevelOf(Detail());
        if (FFirstTime) {
            FFirstTime = false;
        } else {
            // The new record's values against the last ones; groups after
            // the first broken one are not asked.
            UpdateDataLevel(detailLevel);
            int32_t broken = -1;
            for (int32_t i = 0; i < ListCount(FGroups); ++i)
                if ((*FGroups)[size_t(i)]->CheckBroken()) {
                    broken = i;
                    break;
                }
            ReverseUpdateDataLevel(detailLevel);
            if (broken >= 0) {
                // Footers with the previous record's values, headers with the new.
                PrintGroupFeet(broken);
                AddUpdateBand(Detail());
                PrintGroupHeads(broken);
                RemoveUpdateLevel(detailLevel);
                ReverseUpdateDataLevel(detailLevel);
            }
        }
        if (!FDataIsFinished) {
            // The message loop runs in both: the page may be freed there.
            const TComponentRef<TVrnPage> self(this);
            if (!FPrintTo) UpdateStatus(ssGenerating);
            if (!self) return;
            PrintBandList(Detail(), false);
            if (!FAbortPrinting) DataSkip();
            if (!self) return;
        }
        FPrinting = !(FDataIsFinished || FAbortPrinting);
        FInProcess = false;
    } catch (...) {
        // The pass ends as if the data had ended; the closing footers still
        // print, and the run learns why the report stopped short.
        FInProcess = false;
        FPrinting = false;
        FUpdateBandLevelList.clear();
        if (FStepExceptionText.isEmpty()) FStepExceptionText = StepMessage(std::current_exception());
    }
}

void TVrnPage::EndReport()
{
    FGroupPageState &= TVrnGroupPageState(~gpsPrintDetail);
    if (FAbortPrinting) return;
    PrintGroupFeet(0);
    {
        TStateScope foot(*this, gpsPrintFoot);
        PrintBandList(Foot(), false);
    }
    if (!FOmitLastPgFt) PrintPageFoot();
    PrintOverLays(false);
}

void TVrnPage::UnInitReport()
{
    // Every step runs; the first failure is raised at the end.
    std::exception_ptr failure;
    auto step = [&failure](auto &&fn) {
        try {
            fn();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    // OnDataFinish may free the form holding the page.
    const TComponentRef<TVrnPage> self(this);
    step([this] { DataFinish(); });
    if (!self) {
        if (failure) std::rethrow_exception(failure);
        return;
    }
    for (TVrnVar *var : ListCopy(FVarList))
        step([var] { var->SetRunning(false); });
    FPageList.reset();
    FMainList.reset();
    FOverLayList.clear();
    FPrintList.clear();
    FPrintDataList.clear();
    FUpdateBandLevelList.clear();
    step([this] { CloseRtfWriter(); });
    if (FCloseDataSources) step([this] { FDataSourceManager->CloseDataSources(); });
    if (failure) std::rethrow_exception(failure);
}

} // namespace ixo
