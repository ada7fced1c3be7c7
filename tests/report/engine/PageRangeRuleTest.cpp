// Which physical pages a run outputs, and the page that stops it.
#include "report/engine/PageRange.h"

#include <gtest/gtest.h>

namespace ixo::engine {
namespace {

TEST(PageRangeRule, PagesFromTheStartToTheEndAreOutputAndThePageAfterTheEndStopsTheRun)
{
    struct Row {
        int32_t page, start, end;
        bool in, past;
    };
    const Row rows[] = {
        // No range: every page.
        {1, 0, 0, true, false},
        {100000, 0, 0, true, false},
        // Range 3..4.
        {2, 3, 4, false, false},
        {3, 3, 4, true, false},
        {4, 3, 4, true, false},
        {5, 3, 4, false, true},
        // An open end.
        {7, 3, 0, true, false},
        // A one-page range.
        {1, 1, 1, true, false},
        {2, 1, 1, false, true},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(InPageRange(r.page, r.start, r.end), r.in) << r.page << " in " << r.start << ".." << r.end;
        EXPECT_EQ(PastPageRange(r.page, r.end), r.past) << r.page << " past " << r.end;
    }
}

} // namespace
} // namespace ixo::engine
