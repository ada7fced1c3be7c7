// The engine's update list: the levels of bands that have loaded their next
// values but not printed yet, which a page break takes back for the page
// footer and loads again.
#include "report/VrnPage.h"
#include "report/engine/Engine.h"

#include <QVarLengthArray>

#include <algorithm>

namespace ixo {

void TVrnEngine::ListUpdateBand(TVrnBand *band)
{
    TVrnLevel *level = band ? band->Updatelevel() : nullptr;
    if (!level) return;
    FUpdateBandLevelList.push_back(level);
    FPage.UpdateDataLevel(level);
}

void TVrnEngine::AddRepeatUpdate(TVrnBand *band)
{
    TVrnLevel *level = band ? band->Updatelevel() : nullptr;
    if (!level) return;
    // Listed once: every page a repeat starts would add an entry that
    // stays, and each break would load the level's values again as many
    // times, counting totals and counters over and over.
    if (std::find(FUpdateBandLevelList.begin(), FUpdateBandLevelList.end(), level) == FUpdateBandLevelList.end())
        FUpdateBandLevelList.push_back(level);
    FPage.UpdateDataLevel(level);
}

void TVrnEngine::RemoveUpdateLevel(const TVrnLevel *level)
{
    if (!level) return;
    auto it = std::find(FUpdateBandLevelList.begin(), FUpdateBandLevelList.end(), level);
    if (it != FUpdateBandLevelList.end()) FUpdateBandLevelList.erase(it);
}

void TVrnEngine::RestartTotals(TVrnLevel *level)
{
    if (!level) return;
    FPage.ResetTotalLevel(level);
    // A copy on the stack for the usual page: a total's update may run
    // handlers that change the list, and this runs for every band printed.
    QVarLengthArray<TVrnTotalvar *, 64> totals;
    if (const TVrnList<TVrnTotalvar> &list = FPage.TotalVars()) totals.append(list->data(), qsizetype(list->size()));
    for (TVrnTotalvar *total : totals)
        total->UpdateAtlevel(level);
}

void TVrnEngine::ForgetLevel(const void *level)
{
    std::erase_if(FUpdateBandLevelList,
                  [level](const TVrnLevel *listed) { return static_cast<const void *>(listed) == level; });
}

} // namespace ixo
