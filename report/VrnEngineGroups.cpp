// Group restarts: the footers of the groups that ended, innermost first, and
// the headers of the groups that begin, outermost first. Only the header of
// the group that broke may start a new page unless GroupPageBreaks says so.
#include "report/VrnEngine.h"

namespace ixo {

using namespace engine;

void TVrnPage::PrintGroupHeads(int32_t groupLevel)
{
    TStateScope heads(*this, gpsPrintGroupHead);
    for (int32_t i = std::max(groupLevel, 0); i < ListCount(FGroups); ++i) {
        FAtGroupLevel = i;
        TVrnBand *header = (*FGroups)[size_t(i)]->Header();
        if (FGroupPageBreaks || i == groupLevel) {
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

void TVrnPage::PrintGroupFeet(int32_t groupLevel)
{
    TStateScope feet(*this, gpsPrintGroupFoot);
    for (int32_t i = ListCount(FGroups) - 1; i >= groupLevel; --i) {
        if (i < ListCount(FGroups)) PrintBandList((*FGroups)[size_t(i)]->Footer(), false);
        FAtGroupLevel = i - 1;
    }
}

void TVrnPage::BandListSaveNewPage(TVrnBand *band, bool restore)
{
    if (!band) return;
    band->SaveNewPage(restore);
    if (const TVrnBandList *list = MemberList(band))
        for (const auto &ref : *list)
            if (TVrnBand *member = ref.Get(); member && member != band) BandListSaveNewPage(member, restore);
}

} // namespace ixo
