// Where the band manager's Move Up and Move Down put a band in its group.
#include "design/BandMove.h"

#include <gtest/gtest.h>

namespace ixo::pageman {
namespace {

// Go through every row of the table, even after one fails, and check the TBandMove that
// MoveInGroup returns for it.
TEST(BandMoveRule, ABandStepsInsideItsGroupAndCrossesOnlyPastItsEnds)
{
    // Each row gives MoveInGroup a band's order, the direction, flag, crosses and the count
    // others, along with the TBandMove it should return. The field what names the row in any
    // failure message.
    struct Row {
        const char *what;
        int32_t order;
        bool down, flag, crosses;
        int32_t others;
        TBandMove to;
    };
    // In the fourth row, order 2 moving down with flag true and others 2 gives Order -1 and Flag
    // false. The band leaves the true side and opens the false one.
    const Row rows[] = {
        {"up inside the group", 2, false, true, true, 2, {1, true}},
        {"down inside the group", 0, true, true, true, 2, {1, true}},
        {"down onto the group's last place", 1, true, true, true, 2, {2, true}},
        {"down past the last of those above: first below", 2, true, true, true, 2, {-1, false}},
        {"up past the first below: last above", 0, false, false, true, 2, {999, true}},
        {"up from the first above stays above", 0, false, true, true, 2, {-1, true}},
        {"down from the last below stays below", 2, true, false, true, 2, {3, false}},
        {"a band alone above crosses at once", 0, true, true, true, 0, {-1, false}},
        {"a sub-data band never crosses", 3, true, false, false, 2, {4, false}},
        {"nor up", 0, false, false, false, 2, {-1, false}},
    };
    for (const Row &r : rows) {
        const TBandMove to = MoveInGroup(r.order, r.down, r.flag, r.crosses, r.others);
        // Order and Flag are compared separately, so a failure shows which of the two came out
        // wrong.
        EXPECT_EQ(to.Order, r.to.Order) << r.what;
        EXPECT_EQ(to.Flag, r.to.Flag) << r.what;
    }
}

} // namespace
} // namespace ixo::pageman
