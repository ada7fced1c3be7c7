// Where a stretching memo breaks: the lines a piece holds in the room its
// band has, the height it takes, and the room it asks for first.
#include "report/engine/MemoPiece.h"

#include <gtest/gtest.h>

namespace ixo::engine {
namespace {

// Ten lines of 20 pixels, no margins, from the first line.
constexpr TMemoText Ten{20, 0, 10, 0};

// One MemoPiece case: the memo, its band's room, the label's top and design height, whether it
// stretches, whether it is the first piece or starts at a page top, and the lines, height and end
// flag the piece should have.
struct PieceRow {
    const char *what;
    TMemoText text;
    int32_t bandRoom, top, height;
    bool stretch, first, atPageTop;
    TMemoPiece piece;
};

TEST(MemoPieceRule, APieceHoldsTheLinesThatFitBelowTheLabelsTopAndAtLeastOneWhereItMust)
{
    // Worked: with Ten, a first piece 40 down a band of 100 has 60 pixels, three 20-pixel lines;
    // with margin 8 a later piece has 100 - 8 = 92, four lines, height 4 × 20 + 8 = 88.
    const PieceRow rows[] = {
        {"first piece at the band's top", Ten, 100, 0, 20, true, true, false, {5, 100, false}},
        {"first piece 40 down its band has the room below that", Ten, 100, 40, 20, true, true, false, {3, 60, false}},
        {"a later piece starts at the page top: the whole room", Ten, 100, 40, 20, true, false, false, {5, 100, false}},
        {"the whole memo fits", Ten, 1000, 40, 20, true, true, false, {10, 200, true}},
        {"the rest after row 7", {20, 0, 10, 7}, 1000, 0, 20, true, false, false, {3, 60, true}},
        {"margins come off the room and go on the height",
         {20, 8, 10, 0},
         100,
         0,
         20,
         true,
         false,
         false,
         {4, 88, false}},
        {"the first piece is at least the design height", Ten, 100, 0, 70, true, true, false, {5, 100, false}},
        {"a short first piece stands at its design height",
         {20, 0, 2, 0},
         100,
         0,
         70,
         true,
         true,
         false,
         {2, 70, true}},
        {"no line fits a later piece: it takes the room", Ten, 15, 0, 20, true, false, false, {0, 15, false}},
        {"at the page top a line prints even without room", Ten, 15, 0, 20, true, false, true, {1, 20, false}},
        {"the first piece prints a line even without room", Ten, 15, 0, 20, true, true, false, {1, 20, false}},
        {"a band room above the label's top is no room", Ten, 30, 40, 20, true, true, false, {1, 20, false}},
        {"an empty memo ends at once", {20, 0, 0, 0}, 100, 0, 20, true, false, false, {0, 0, true}},
        {"a fixed memo prints what its height holds and ends", Ten, 15, 0, 70, false, true, false, {3, 70, true}},
        {"a fixed memo prints at least a line", Ten, 100, 0, 10, false, true, false, {1, 10, true}},
    };
    for (const PieceRow &r : rows) {
        // MemoPieceRoom takes the label's top off the band's room only for the first piece, so a
        // later piece 40 down still gets all 100.
        const TMemoPiece piece =
            MemoPiece(r.text, MemoPieceRoom(r.bandRoom, r.top, r.first), r.height, r.stretch, r.first, r.atPageTop);
        EXPECT_EQ(piece.Lines, r.piece.Lines) << r.what;
        EXPECT_EQ(piece.Height, r.piece.Height) << r.what;
        EXPECT_EQ(piece.Ends, r.piece.Ends) << r.what;
    }
}

// One MemoSpend case: the height a band must keep for the piece, counted from the band's top.
struct SpendRow {
    const char *what;
    TMemoText text;
    int32_t bandRoom, top, height;
    bool first, atPageTop;
    int32_t spend;
};

TEST(MemoPieceRule, TheRoomAPieceAsksForCountsFromTheBandsTopOnTheFirstPiece)
{
    // Worked: a first piece 40 down with 10 pixels left asks for its top plus design height, 40 +
    // 20 = 60; a later piece asks for its lines plus one pixel, 5 × 20 + 1 = 101, or just 1 when
    // none fit, or 20 + 1 = 21 at a page top where one line must print.
    const SpendRow rows[] = {
        {"the whole memo below its top", Ten, 1000, 40, 20, true, false, 240},
        {"what fits below its top", Ten, 100, 40, 20, true, false, 100},
        {"less room than its design height: the design height", Ten, 50, 40, 20, true, false, 60},
        {"at least its design height", {20, 0, 1, 0}, 1000, 40, 70, true, false, 110},
        {"a later piece: the lines that fit, one pixel more", Ten, 100, 40, 20, false, false, 101},
        {"a later piece without room asks for nothing", Ten, 15, 0, 20, false, false, 1},
        {"a later piece at the page top asks for a line", Ten, 15, 0, 20, false, true, 21},
    };
    for (const SpendRow &r : rows)
        EXPECT_EQ(MemoSpend(r.text, r.bandRoom, r.top, r.height, r.first, r.atPageTop), r.spend) << r.what;
}

} // namespace
} // namespace ixo::engine
