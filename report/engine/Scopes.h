#pragma once
// What the engine's sources share: a sub-data block's bands, and scopes that
// put its state back however a print ends, so that an exception leaving a
// record step leaves no flag set and no band on a stack.
#include "framework/IxoCoreExport.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace ixo::engine {

inline TVrnSubDataBand *AsSubData(TVrnBand *band)
{
    return band->Kind() == bkSubData ? static_cast<TVrnSubDataBand *>(band) : nullptr;
}

// The print position `by` pixels further down, held within 32 bits.
inline int32_t Below(int32_t y, int64_t by)
{
    return int32_t(
        std::clamp<int64_t>(y + by, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The data header (the last one of the list that is not a footer) and the
// data footer (the last one) of a sub-data band's member list.
struct IXO_CORE_AUTOTEST_EXPORT TDataFrame {
    TVrnBand *Head = nullptr;
    TVrnBand *Foot = nullptr;
};

inline TDataFrame FindDataFrame(const TVrnBandList &list)
{
    TDataFrame frame;
    for (const auto &ref : list) {
        TVrnBand *member = ref.Get();
        if (!member) continue;
        if (member->Kind() == bkDataFoot)
            frame.Foot = member;
        else if (member->Kind() == bkDataHead)
            frame.Head = member;
    }
    return frame;
}

// The state flags set for the length of a scope; a flag that was set before
// stays set.
class IXO_CORE_AUTOTEST_EXPORT TStateScope {
public:
    TStateScope(TVrnGroupPageState &state, TVrnGroupPageState flags)
        : FState(state), FAdded(TVrnGroupPageState(flags & ~state))
    {
        FState = TVrnGroupPageState(FState | flags);
    }
    ~TStateScope() { FState = TVrnGroupPageState(FState & ~FAdded); }
    TStateScope(const TStateScope &) = delete;
    TStateScope &operator=(const TStateScope &) = delete;

private:
    TVrnGroupPageState &FState;
    TVrnGroupPageState FAdded;
};

// A band on one of the engine's stacks for the length of a scope.
class IXO_CORE_AUTOTEST_EXPORT TStackScope {
public:
    TStackScope(std::vector<TVrnBand *> &stack, TVrnBand *band) : FStack(stack), FBand(band) { FStack.push_back(band); }
    ~TStackScope()
    {
        // The innermost entry is this band unless a handler changed the stack.
        auto it = std::find(FStack.rbegin(), FStack.rend(), FBand);
        if (it != FStack.rend()) FStack.erase(std::next(it).base());
    }
    TStackScope(const TStackScope &) = delete;
    TStackScope &operator=(const TStackScope &) = delete;

private:
    std::vector<TVrnBand *> &FStack;
    TVrnBand *FBand;
};

// The index of band on a stack, -1 when absent.
inline int32_t StackIndex(const std::vector<TVrnBand *> &stack, const TVrnBand *band)
{
    auto it = std::find(stack.begin(), stack.end(), band);
    return it == stack.end() ? -1 : int32_t(it - stack.begin());
}

} // namespace ixo::engine
