// Group restarts: the footers of the groups that ended, innermost first, and
// the headers of the groups that begin, outermost first. Only the header of
// the group that broke may start a new page unless GroupPageBreaks says so.
#include "report/VrnPage.h"
#include "report/engine/Engine.h"
#include "report/engine/Scopes.h"

namespace ixo {

using namespace engine;

void TVrnEngine::PrintGroupHeads(int32_t groupLevel)
{
    TStateScope heads(FGroupPageState, gpsPrintGroupHead);
    for (int32_t i = std::max(groupLevel, 0); i < ListCount(FPage.Groups()); ++i) {
        FAtGroupLevel = i;
        TVrnBand *header = (*FPage.Groups())[size_t(i)]->Header();
        if (FPage.GroupPageBreaks() || i == groupLevel) {
            PrintBandList(header, false);
            continue;
        }
        BandListSaveNewPage(header, false);
        try {
            PrintBandList(header, false);
        } catch (...) {
            BandListSaveNewPage(header, true);
            throw;
        }
        BandListSaveNewPage(header, true);
    }
}

void TVrnEngine::PrintGroupFeet(int32_t groupLevel)
{
    TStateScope feet(FGroupPageState, gpsPrintGroupFoot);
    for (int32_t i = ListCount(FPage.Groups()) - 1; i >= groupLevel; --i) {
        if (i < ListCount(FPage.Groups())) PrintBandList((*FPage.Groups())[size_t(i)]->Footer(), false);
        FAtGroupLevel = i - 1;
    }
}

void TVrnEngine::BandListSaveNewPage(TVrnBand *band, bool restore)
{
    if (!band) return;
    band->SaveNewPage(restore);
    if (const TVrnBandList *list = MemberList(band))
        for (const auto &ref : *list)
            if (TVrnBand *member = ref.Get(); member && member != band) BandListSaveNewPage(member, restore);
}

} // namespace ixo
