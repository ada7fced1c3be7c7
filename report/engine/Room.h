#pragma once
// Whether a band fits on the page, and the room a stretching band has left:
// plain arithmetic over the print position, the page footer and the
// printable bottom, so that the engine decides and acts in separate steps.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace ixo::engine {

// A band of `need` pixels fits at `y` when its bottom and the page footer stay
// above the printable bottom: one that exactly reaches the footer line does
// not. Summed in 64 bits, so no height can wrap the test round.
inline bool BandFits(int64_t y, int64_t need, int64_t footHeight, int64_t printBottom)
{
    return y + need + footHeight < printBottom;
}

// The pixels left between `y` and the page footer, at least 0.
inline int32_t RoomLeft(int64_t y, int64_t footHeight, int64_t printBottom)
{
    return int32_t(std::clamp<int64_t>(printBottom - footHeight - y, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace ixo::engine
