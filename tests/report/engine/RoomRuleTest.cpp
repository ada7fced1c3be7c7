// Whether a band fits above the page footer, and the room a stretching band
// has left there.
#include "report/engine/Room.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ixo::engine {
namespace {

constexpr int64_t Max32 = std::numeric_limits<int32_t>::max();

TEST(RoomRule, ABandFitsWhileItsBottomAndTheFooterStayAboveThePrintableBottom)
{
    struct Row {
        int64_t y, need, foot, bottom;
        bool fits;
    };
    const Row rows[] = {
        {48, 20, 20, 1048, true},
        // Exactly reaching the footer line breaks; one pixel less fits.
        {1008, 20, 20, 1048, false},
        {1007, 20, 20, 1048, true},
        // The report header's page has no footer.
        {1008, 20, 0, 1048, true},
        // Nothing more at a position already on the footer line.
        {1028, 0, 20, 1048, false},
        {48, 0, 0, 1048, true},
        // Heights beyond 32 bits do not wrap round into "fits".
        {48, Max32, Max32, 1048, false},
        {Max32, Max32, Max32, 3 * Max32 + 1, true},
    };
    for (const Row &r : rows)
        EXPECT_EQ(BandFits(r.y, r.need, r.foot, r.bottom), r.fits)
            << "y " << r.y << " need " << r.need << " foot " << r.foot << " bottom " << r.bottom;
}

TEST(RoomRule, RoomLeftIsWhatLiesAboveTheFooterAndNeverNegative)
{
    struct Row {
        int64_t y, foot, bottom;
        int32_t room;
    };
    const Row rows[] = {
        {48, 20, 1048, 980},
        {1028, 20, 1048, 0},
        {1040, 20, 1048, 0},
        {0, 0, 3 * Max32, int32_t(Max32)},
    };
    for (const Row &r : rows)
        EXPECT_EQ(RoomLeft(r.y, r.foot, r.bottom), r.room) << "y " << r.y << " foot " << r.foot;
}

} // namespace
} // namespace ixo::engine
