// A pass of the engine: its start (lists, levels, variables, the data walk),
// the report header and first page head, one step per record with the group
// restarts, the closing footers, and the end of the run.
#include "framework/messages/Application.h"
#include "output/IxoOut.h"
#include "report/IxoDS.h"
#include "report/VrnPage.h"
#include "report/VrnRtf.h"
#include "report/engine/Engine.h"
#include "report/engine/Scopes.h"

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

// The message an exception that ended a record step of `page` leaves for
// the run; empty for the silent abort.
QString StepMessage(std::exception_ptr ep, const TVrnPage &page)
{
    try {
        std::rethrow_exception(ep);
    } catch (const EAbort &) {
        return {};
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Out of memory while printing the records of %1").arg(page.Name());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}
} // namespace

TVrnEngine::TVrnEngine(TVrnPage &page) : FPage(page) {}

TVrnEngine::~TVrnEngine() = default;

void TVrnEngine::KeepRunFailure(std::exception_ptr failure)
{
    if (FStepExceptionText.isEmpty()) FStepExceptionText = StepMessage(failure, FPage);
}

bool TVrnEngine::InitReport()
{
    if (FPage.OutputType() == otRichText) {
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
    for (TVrnBand *band : ListCopy(FPage.Bands()))
        band->SetContinued(false);
    FAtGroupLevel = -1;
    FLastPagePos = 0;
    FFirstNewPage = true;
    FPage.SetAbortPrinting(false);

    FPage.OrderBands();
    FPage.PageSetup()->SetUnits(unitInches);
    if (!FPageList) MakeList();

    FPFHeight = 0;
    if (const TVrnBandList *foot = MemberList(FPage.PageFoot()))
        for (const auto &ref : *foot)
            if (TVrnBand *member = ref.Get(); member && member->Visible()) FPFHeight += member->Height();

    FPage.Position(0, 0);
    FPrintBottom = int64_t(FPage.PrintTop()) + FPage.PageHeight();
    const std::vector<TVrnLevel *> levels = ListCopy(FPage.Levels());
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i]->SetLevel(int32_t(i));

    // Variables the data does not feed run whether or not there is a
    // record: an earlier run's end of data must not leave them idle.
    for (TVrnVar *var : ListCopy(FPage.VarList()))
        if (!IsDataOrTotalVar(var)) {
            var->SetRunning(true);
            var->Initialize();
        }
    FPage.DataStart();
    // Listed afresh: the walk's start runs the application's handlers.
    for (TVrnVar *var : ListCopy(FPage.VarList()))
        if (IsDataOrTotalVar(var)) {
            if (!FPage.DataIsFinished()) var->SetRunning(true);
            var->Initialize();
        }

    if (!FPage.DataIsFinished()) return true;
    bool answer = true;
    if (FPage.NoDataQuit()) {
        answer = false;
        FPage.SetPrinting(false);
    }
    if (FPage.OnNoData) {
        try {
            FPage.OnNoData(&FPage);
        } catch (...) {
            Application->HandleException(&FPage);
            FPage.SetPrinting(false);
            answer = false;
        }
    }
    return answer;
}

void TVrnEngine::StartReport()
{
    FFirstBorder = true;
    FPrintedHead = false;
    // The first page's top is a page top like any other: a band there that
    // needs more than the room prints its piece and breaks no empty page.
    FLastPagePos = FPage.YPos();
    // The status may let the message loop run: the page may go there.
    const TComponentRef<TVrnPage> self(&FPage);
    FPage.UpdateStatus(ssGenerating);
    if (!self) return;
    // The report header shows the first record's values.
    if (!FPage.DataIsFinished()) FPage.UpdateDataLevel(LevelOf(FPage.Detail()));
    {
        TStateScope head(FGroupPageState, gpsPrintHead);
        PrintBandList(FPage.Head(), false);
    }
    if (FPrintedHead) {
        // The report header keeps its page to itself.
        const bool inRange = AdvancePage();
        FLastPagePos = FPage.YPos();
        // As at any page break, the page the document began with is reused
        // while none was printed: a range that starts after the header
        // gives no blank first page.
        if (!FPage.AbortPrinting() && FPage.PrintTo() && !FContinuous && inRange && FPagesPrinted > 0)
            FPage.PrintTo()->NewPage();
        FPage.UpdateStatus(ssGenerating);
        if (!self) return;
    }
    // A range that ends before the page the pass starts on outputs nothing.
    StopPastRange();
    if (FPage.AbortPrinting()) return;

    FFirstNewPage = true;
    FPage.PrintOverLays(true);
    PrintBorder();
    {
        TStateScope pageHead(FGroupPageState, gpsPrintPageHead);
        PrintBandList(FPage.PageHead(), false);
    }
    FLastPagePos = FPage.YPos();

    PrintGroupHeads(0);
    FPage.ReverseUpdateDataLevel(LevelOf(FPage.Detail()));
    FGroupPageState |= gpsPrintDetail;
    FFirstTime = true;
    FPage.SetPrinting(true);
    FInProcess = false;
}

void TVrnEngine::Process()
{
    if (FInProcess) return;
    FInProcess = true;
    try {
        TVrnLevel *detailLevel = LevelOf(FPage.Detail());
        if (FFirstTime) {
            FFirstTime = false;
        } else {
            // The new record's values against the last ones; groups after
            // the first broken one are not asked.
            FPage.UpdateDataLevel(detailLevel);
            int32_t broken = -1;
            for (int32_t i = 0; i < ListCount(FPage.Groups()); ++i)
                if ((*FPage.Groups())[size_t(i)]->CheckBroken()) {
                    broken = i;
                    break;
                }
            FPage.ReverseUpdateDataLevel(detailLevel);
            if (broken >= 0) {
                // Footers with the previous record's values, headers with the new.
                PrintGroupFeet(broken);
                FPage.AddUpdateBand(FPage.Detail());
                PrintGroupHeads(broken);
                RemoveUpdateLevel(detailLevel);
                FPage.ReverseUpdateDataLevel(detailLevel);
            }
        }
        if (!FPage.DataIsFinished()) {
            // The message loop runs in both: the page may be freed there.
            const TComponentRef<TVrnPage> self(&FPage);
            if (!FPage.PrintTo()) FPage.UpdateStatus(ssGenerating);
            if (!self) return;
            PrintBandList(FPage.Detail(), false);
            if (!FPage.AbortPrinting()) FPage.DataSkip();
            if (!self) return;
        }
        FPage.SetPrinting(!(FPage.DataIsFinished() || FPage.AbortPrinting()));
        FInProcess = false;
    } catch (...) {
        // The pass ends as if the data had ended; the closing footers still
        // print, and the run learns why the report stopped short.
        FInProcess = false;
        FPage.SetPrinting(false);
        FUpdateBandLevelList.clear();
        if (FStepExceptionText.isEmpty()) FStepExceptionText = StepMessage(std::current_exception(), FPage);
    }
}

void TVrnEngine::EndReport()
{
    FGroupPageState &= TVrnGroupPageState(~gpsPrintDetail);
    if (FPage.AbortPrinting()) return;
    PrintGroupFeet(0);
    {
        TStateScope foot(FGroupPageState, gpsPrintFoot);
        PrintBandList(FPage.Foot(), false);
    }
    if (!FPage.OmitLastPgFt()) PrintPageFoot();
    FPage.PrintOverLays(false);
}

void TVrnEngine::UnInitReport()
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
    const TComponentRef<TVrnPage> self(&FPage);
    step([this] { FPage.DataFinish(); });
    if (!self) {
        if (failure) std::rethrow_exception(failure);
        return;
    }
    for (TVrnVar *var : ListCopy(FPage.VarList()))
        step([var] { var->SetRunning(false); });
    FPageList.reset();
    FMainList.reset();
    FOverLayList.clear();
    FPrintList.clear();
    FPrintDataList.clear();
    FUpdateBandLevelList.clear();
    step([this] { CloseRtfWriter(); });
    if (FPage.CloseDataSources()) step([this] { FPage.DataSourceManager()->CloseDataSources(); });
    if (failure) std::rethrow_exception(failure);
}

} // namespace ixo
