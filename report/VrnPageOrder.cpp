// The page's band order, which the engine prints in and the designer lays
// the bands out in: Bands in print order, each main, group and overlay band
// with the bands attached to it around it.
#include "report/VrnPage.h"

#include <algorithm>
#include <limits>

namespace ixo {

namespace {
bool Contains(const std::vector<TVrnBand *> &bands, const TVrnBand *band)
{
    return std::find(bands.begin(), bands.end(), band) != bands.end();
}

// Takes the band with the smallest Order out of `bands` again and again:
// among equal orders the last one wins when lastWins, else the first. Each
// gets Order 0, 1, 2 ... as it is picked. A selection, not a sort: its tie
// rule is what reports rely on.
std::vector<TVrnBand *> PickByOrder(std::vector<TVrnBand *> bands, bool lastWins)
{
    std::vector<TVrnBand *> picked;
    picked.reserve(bands.size());
    while (!bands.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < bands.size(); ++i) {
            const int32_t order = bands[i]->Order(), bestOrder = bands[best]->Order();
            if (order < bestOrder || (lastWins && order == bestOrder)) best = i;
        }
        bands[best]->SetOrderDirect(int32_t(picked.size()));
        picked.push_back(bands[best]);
        bands.erase(bands.begin() + ptrdiff_t(best));
    }
    return picked;
}

// The bands of a kind list attached to `band` that pass `accept`.
template <class Accept> std::vector<TVrnBand *> Attached(const TVrnList<TVrnBand> &list, TVrnBand *band, Accept accept)
{
    std::vector<TVrnBand *> found;
    if (list)
        for (TVrnBand *b : *list)
            if (b->Band() == band && accept(b)) found.push_back(b);
    return found;
}
} // namespace

void TVrnPage::OrderBands()
{
    if (HasState(csLoading | csReading) || (FPageState & psInsertBand) || !FBands) return;
    if (!Head() || !PageHead() || !Detail() || !PageFoot() || !Foot()) return;

    // Groups by level; the one that stood first wins among equal levels.
    if (FGroups) {
        std::stable_sort(FGroups->begin(), FGroups->end(),
                         [](const TVrnGroup *a, const TVrnGroup *b) { return a->Level() < b->Level(); });
        for (size_t i = 0; i < FGroups->size(); ++i)
            (*FGroups)[i]->SetLevelDirect(int32_t(i));
    }
    const std::vector<TVrnGroup *> groups = ListCopy(FGroups);

    std::vector<TVrnBand *> order;
    order.reserve(FBands->size());
    AddSubBand(Head(), order);
    AddSubBand(PageHead(), order);
    for (TVrnGroup *group : groups)
        AddSubBand(group->Header(), order);
    AddSubBand(Detail(), order);
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        AddSubBand((*it)->Footer(), order);
    AddSubBand(PageFoot(), order);
    AddSubBand(Foot(), order);

    // Overlays printed when a page begins come first.
    std::vector<TVrnBand *> first, last;
    for (TVrnBand *band : ListCopy(FOverLayBands))
        if (auto *overlay = dynamic_cast<TVrnOverlayBand *>(band)) (overlay->First() ? first : last).push_back(band);
    for (const auto *part : {&first, &last})
        for (TVrnBand *band : PickByOrder(*part, true))
            AddBand(band, order);

    // A band none of these reach (attached to a band that is not placed)
    // leaves the list.
    if (order.empty())
        FBands.reset();
    else
        *FBands = std::move(order);
}

void TVrnPage::AddBand(TVrnBand *bd, std::vector<TVrnBand *> &myBands)
{
    // Placed once: a band attached in a circle must not place itself again.
    if (!bd || Contains(myBands, bd)) return;
    if (FBands && Contains(*FBands, bd)) myBands.push_back(bd);
    for (TVrnBand *band : PickByOrder(Attached(FSubDataBands, bd, [](TVrnBand *) { return true; }), false))
        AddSubBand(band, myBands);
}

void TVrnPage::AddSubBand(TVrnBand *bd, std::vector<TVrnBand *> &myBands)
{
    if (!bd || Contains(myBands, bd)) return;
    const bool subData = bd->Kind() == bkSubData;
    if (subData)
        for (TVrnBand *head : Attached(FDataHFBands, bd, [](TVrnBand *b) { return b->Kind() == bkDataHead; }))
            AddSubBand(head, myBands);
    auto subBands = [&](bool above) {
        return Attached(FSubBands, bd, [above](TVrnBand *b) {
            auto *sub = dynamic_cast<TVrnSubBand *>(b);
            return sub && sub->Above() == above;
        });
    };
    for (TVrnBand *band : PickByOrder(subBands(true), true))
        AddBand(band, myBands);
    AddBand(bd, myBands);
    for (TVrnBand *band : PickByOrder(subBands(false), true))
        AddBand(band, myBands);
    if (subData)
        for (TVrnBand *foot : Attached(FDataHFBands, bd, [](TVrnBand *b) { return b->Kind() == bkDataFoot; }))
            AddSubBand(foot, myBands);
}

} // namespace ixo
