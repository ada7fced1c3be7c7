#pragma once
// Where a sub band or an overlay lands when the band manager moves it one
// place up or down in its group. A sub band's group is the bands above its
// band or those below; an overlay's, those printed first on a page or last.
// Past either end of its group the band crosses to the other group of the
// same band, at the end that faces it. Sub-data bands have one group and
// never cross.
#include <cstdint>

namespace ixo::pageman {

struct TBandMove {
    int32_t Order = 0;
    // Above for a sub band, First for an overlay.
    bool Flag = false;
};

// The band stands at `order` among `others` + 1 bands of its group, on the
// side `flag` says; `crosses` is false for a sub-data band.
inline TBandMove MoveInGroup(int32_t order, bool down, bool flag, bool crosses, int32_t others)
{
    const TBandMove next{down ? order + 1 : order - 1, flag};
    if (!crosses) return next;
    // Up past the first below: the last of those above.
    if (!down && !flag && next.Order < 0) return {999, true};
    // Down past the last above: the first of those below.
    if (down && flag && next.Order > others) return {-1, false};
    return next;
}

} // namespace ixo::pageman
