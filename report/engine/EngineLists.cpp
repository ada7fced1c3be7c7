// The engine's member lists, built at a run's first pass and kept to its
// end: for each main, group, overlay and attached band, the list of the
// bands printed with it, in the page's band order.
#include "report/VrnPage.h"
#include "report/engine/Engine.h"

#include <algorithm>
#include <limits>

namespace ixo {

namespace {
bool Contains(const std::vector<TVrnBand *> &bands, const TVrnBand *band)
{
    return std::find(bands.begin(), bands.end(), band) != bands.end();
}
} // namespace

void TVrnEngine::MakeList()
{
    if (!FPageList) FPageList = std::make_unique<std::vector<TVrnBandList>>();
    if (!FMainList) FMainList = std::make_unique<TVrnBandList>();
    FPageList->clear();
    FMainList->clear();
    FOverLayList.clear();
    // A band whose list is not made here has none, whatever an earlier run left.
    for (TVrnBand *band : ListCopy(FPage.Bands()))
        band->SetListPos(-1);

    const std::vector<TVrnGroup *> groups = ListCopy(FPage.Groups());
    std::vector<TVrnBand *> mains{FPage.Head(), FPage.PageHead()};
    for (TVrnGroup *group : groups)
        mains.push_back(group->Header());
    mains.push_back(FPage.Detail());
    for (TVrnGroup *group : groups)
        mains.push_back(group->Footer());
    mains.push_back(FPage.PageFoot());
    mains.push_back(FPage.Foot());
    for (TVrnBand *band : mains)
        MakeBandList(band);

    for (TVrnBand *band : ListCopy(FPage.Bands()))
        if (band->Kind() == bkOverlay) {
            FOverLayList.emplace_back(band);
            MakeBandList(band);
        }
    for (TVrnBand *band : mains)
        if (band) FMainList->emplace_back(band);
}

void TVrnEngine::MakeBandList(TVrnBand *band)
{
    std::vector<TVrnBand *> building;
    MakeBandList(band, building);
}

void TVrnEngine::MakeBandList(TVrnBand *band, std::vector<TVrnBand *> &building)
{
    if (!band || !FPageList) return;
    building.push_back(band);
    const size_t pos = FPageList->size();
    FPageList->emplace_back();
    band->SetListPos(int32_t(pos));
    TVrnBandList list;
    for (TVrnBand *b : ListCopy(FPage.Bands())) {
        const bool member = b == band || (b->IsAttached() && b->Band() == band && !Contains(building, b));
        if (member) list.emplace_back(b);
    }
    for (const auto &ref : list)
        if (ref.Get() != band) MakeBandList(ref.Get(), building);
    // Moved in last: the lists made above grew the outer vector.
    (*FPageList)[pos] = std::move(list);
    building.pop_back();
}

const TVrnBandList *TVrnEngine::MemberList(const TVrnBand *band) const
{
    if (!band || !FPageList) return nullptr;
    const int32_t pos = band->ListPos();
    if (pos < 0 || size_t(pos) >= FPageList->size()) return nullptr;
    return &(*FPageList)[size_t(pos)];
}

int32_t TVrnEngine::GetBandListHeight(TVrnBand *bd) const
{
    const TVrnBandList *list = MemberList(bd);
    if (!list) return 0;
    int64_t height = 0;
    for (const auto &ref : *list) {
        TVrnBand *member = ref.Get();
        if (!member) continue;
        height += member == bd ? member->PHeight() : GetBandListHeight(member);
    }
    return int32_t(std::min<int64_t>(height, std::numeric_limits<int32_t>::max()));
}

} // namespace ixo
