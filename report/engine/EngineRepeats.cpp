// Bands repeated at the top of a new page: the report header while it
// prints, the headers of the open groups, the detail band, the group and
// report footers while they print, and the sub-data blocks inside them.
// Which bands of a member list repeat follows the stack of lists that were
// printing when the page broke.
#include "report/VrnPage.h"
#include "report/VrnRtf.h"
#include "report/engine/Engine.h"
#include "report/engine/Scopes.h"

namespace ixo {

using namespace engine;

namespace {
TVrnBand *Innermost(const std::vector<TVrnBand *> &stack)
{
    return stack.empty() ? nullptr : stack.back();
}

// Every band of the page continued (only repeat bands print) for the
// length of a scope.
class TContinuedScope {
public:
    explicit TContinuedScope(const TVrnList<TVrnBand> &bands)
    {
        for (TVrnBand *band : ListCopy(bands))
            FBands.emplace_back(band);
        Set(true);
    }
    ~TContinuedScope() { Set(false); }
    TContinuedScope(const TContinuedScope &) = delete;
    TContinuedScope &operator=(const TContinuedScope &) = delete;

private:
    void Set(bool value)
    {
        for (const auto &ref : FBands)
            if (TVrnBand *band = ref.Get()) band->SetContinued(value);
    }
    std::vector<TComponentRef<TVrnBand>> FBands;
};
} // namespace

void TVrnEngine::PrintNewPageRepeats()
{
    if (FGroupPageState & gpsPrintRepeats) return;
    TStateScope repeats(FGroupPageState, gpsPrintRepeats);
    TContinuedScope continued(FPage.Bands());
    if (FGroupPageState & gpsPrintHead) PrintRepeats(FPage.Head());
    auto group = [this](int32_t i) { return i < ListCount(FPage.Groups()) ? (*FPage.Groups())[size_t(i)] : nullptr; };
    const int32_t groups = ListCount(FPage.Groups());
    if (groups > 0 && FAtGroupLevel >= 0 && FAtGroupLevel < groups)
        for (int32_t i = 0; i <= FAtGroupLevel; ++i)
            if (TVrnGroup *g = group(i)) PrintRepeats(g->Header());
    if (FGroupPageState & gpsPrintDetail) PrintRepeats(FPage.Detail());
    if (groups > 0 && FAtGroupLevel >= 0 && FAtGroupLevel < groups && (FGroupPageState & gpsPrintGroupFoot))
        for (int32_t i = FAtGroupLevel; i >= 0; --i)
            if (TVrnGroup *g = group(i)) PrintRepeats(g->Footer());
    if (FGroupPageState & gpsPrintFoot) PrintRepeats(FPage.Foot());
}

void TVrnEngine::PrintRepeats(TVrnBand *band)
{
    const TVrnBandList *list = MemberList(band);
    if (!list) return;
    // A sub-data block whose walk is closed has nothing open to repeat.
    if (AsSubData(band) && StackIndex(FPrintDataList, band) < 0) return;
    TVrnBand *innermost = Innermost(FPrintList);
    const int32_t pos = StackIndex(FPrintList, band);
    // Printed before the break: a band not on the stack (a group header
    // printed earlier), or one on it whose own turn came before the list
    // member that is printing deeper down. The innermost band prints after
    // the break anyway.
    bool printed = pos < 0;
    if (pos >= 0 && band != innermost) {
        printed = true;
        for (const auto &ref : *list) {
            TVrnBand *member = ref.Get();
            if (member == band) break;
            if (member && StackIndex(FPrintList, member) > pos) {
                printed = false;
                break;
            }
        }
    }
    if (printed && band->NewPageRepeat()) {
        RepeatPrintBandList(band);
        return;
    }
    for (const auto &ref : *list) {
        TVrnBand *member = ref.Get();
        if (member && member != band) {
            if (member->NewPageRepeat())
                RepeatPrintBandList(member);
            else
                PrintRepeats(member);
        }
        if (member == innermost) break;
    }
}

void TVrnEngine::RepeatPrintBandList(TVrnBand *band)
{
    const TVrnBandList *list = MemberList(band);
    if (!list) return;
    TVrnLevel *level = band->Updatelevel();
    auto *data = AsSubData(band);
    if (!data) {
        if (band == Innermost(FPrintList)) return;
        const bool own = band->Kind() != bkSub && band->NewPageRepeat() && band != FPage.Detail();
        if (own) AddRepeatUpdate(band);
        for (const auto &ref : *list) {
            TVrnBand *member = ref.Get();
            if (!member) continue;
            if (member != band)
                RepeatPrintBandList(member);
            else if (band->NewPageRepeat())
                RepeatPrintBand(band);
        }
        // The level stays listed: the next break loads it again.
        if (own) RestartTotals(level);
        return;
    }

    const TDataFrame frame = FindDataFrame(*list);
    if (!band->NewPageRepeat()) {
        for (const auto &ref : *list)
            if (TVrnBand *member = ref.Get(); member && member != band) RepeatPrintBandList(member);
        return;
    }
    // The whole block again from its first record; its walk is left where
    // it ends.
    data->DataStart();
    if (data->DataIsFinished()) {
        FPage.ResetDataLevel(level);
        RestartTotals(level);
        return;
    }
    if (frame.Head) {
        FPage.AddUpdateBand(band);
        RepeatPrintBandList(frame.Head);
        RemoveUpdateLevel(level);
        FPage.ReverseUpdateDataLevel(level);
    }
    do {
        AddRepeatUpdate(band);
        for (const auto &ref : *list) {
            TVrnBand *member = ref.Get();
            if (!member || member == frame.Head || member == frame.Foot) continue;
            if (member == band) {
                const TVrnPrintDecision decided(band);
                if (!BandFitsHere(band)) FPage.NewPage();
                RepeatPrintBand(band);
            } else {
                RepeatPrintBandList(member);
            }
        }
        RestartTotals(level);
        data->DataSkip();
    } while (!data->DataIsFinished());
    if (frame.Foot) RepeatPrintBandList(frame.Foot);
}

void TVrnEngine::RepeatPrintBand(TVrnBand *band)
{
    const TVrnPrintDecision decided(band);
    if (!band || !decided.Ok()) return;
    if (band->Stretch()) {
        band->StartPrint();
        PrintStretchPieces(band, true);
        band->FinishedPrint();
        return;
    }
    if (!BandFitsHere(band)) FPage.NewPage();
    if (FContinuous) {
        if (FRtfWriter) band->PrintRtf(&FPage, *FRtfWriter);
        return;
    }
    band->Print(&FPage);
    FPage.SetYPos(Below(FPage.YPos(), band->Height()));
}

} // namespace ixo
