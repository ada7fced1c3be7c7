#pragma once
// Which physical pages of a run are output: those from RangeStart to RangeEnd
// (0: to the last). Pages outside are laid out but draw nothing, and the
// first page past the end stops the run.
#include <cstdint>

namespace ixo::engine {

inline bool PastPageRange(int32_t pgNum, int32_t rangeEnd)
{
    return rangeEnd != 0 && pgNum > rangeEnd;
}

inline bool InPageRange(int32_t pgNum, int32_t rangeStart, int32_t rangeEnd)
{
    return pgNum >= rangeStart && !PastPageRange(pgNum, rangeEnd);
}

} // namespace ixo::engine
