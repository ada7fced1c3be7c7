#pragma once
// Where a stretching memo breaks: how many of its lines a piece holds in the
// room it is given, how tall that piece is, and the room it asks for before it
// prints. A memo's first piece starts at the label's top inside its band, so
// it has the band's room less that offset; later pieces start at the top of
// a page and have the whole room.
#include "framework/gdi/GdiTypes.h"

#include <algorithm>
#include <cstdint>

namespace ixo::engine {

// The memo's text as laid out: its line height (at least 1), the margins
// above and below the text together, its line count and the first line the
// next piece prints.
struct TMemoText {
    int32_t LineHeight = 1;
    int32_t Margins = 0;
    int32_t Lines = 0;
    int32_t Row = 0;
};

struct TMemoPiece {
    int32_t Lines = 0;  // lines printed, from TMemoText::Row
    int32_t Height = 0; // pixels the piece takes below its top
    bool Ends = false;  // the last line is printed
};

// The room a piece of a label `top` pixels down its band has, out of the
// band's `bandRoom`.
inline int32_t MemoPieceRoom(int32_t bandRoom, int32_t top, bool firstPiece)
{
    return firstPiece ? ClampCoord(int64_t(bandRoom) - top) : bandRoom;
}

// The piece a memo of design height `height` prints into `space` pixels.
inline TMemoPiece MemoPiece(const TMemoText &text, int32_t space, int32_t height, bool stretch, bool firstPiece,
                            bool atPageTop)
{
    // No room is no room, and a piece never goes back to lines already printed.
    space = std::max(space, 0);
    const int32_t remaining = std::max(0, text.Lines - text.Row);
    TMemoPiece piece;
    if (!stretch) {
        // A fixed-height memo prints what fits, at least one line, and drops the rest.
        piece.Lines = std::min(std::max(1, (height - text.Margins) / text.LineHeight), remaining);
        piece.Height = height;
        piece.Ends = true;
        return piece;
    }
    int32_t n = std::max(0, (space - text.Margins) / text.LineHeight);
    // The first piece, and any piece at the top of a page, prints at least
    // one line: a line taller than a fresh page would otherwise make new
    // pages without end.
    if (n == 0 && (firstPiece || atPageTop)) n = 1;
    n = std::min(n, remaining);
    piece.Lines = n;
    piece.Height = n * text.LineHeight + text.Margins;
    piece.Ends = text.Lines <= 0 || text.Row + n >= text.Lines;
    // Nothing fits: the piece takes all the room and the band goes on on the next page.
    if (n == 0 && text.Lines > 0) piece.Height = space;
    // The first piece is at least the label's design height.
    if (firstPiece) piece.Height = std::max(piece.Height, height);
    return piece;
}

// The room, measured from the band's top on the first piece, that the next
// piece of a stretching memo at `top` asks for out of the band's `bandRoom`.
inline int32_t MemoSpend(const TMemoText &text, int32_t bandRoom, int32_t top, int32_t height, bool firstPiece,
                         bool atPageTop)
{
    const int32_t remaining = std::max(0, text.Lines - text.Row);
    const int32_t space = MemoPieceRoom(std::max(bandRoom, 0), top, firstPiece);
    if (firstPiece) {
        // Short of its design height the label takes that, and the band breaks.
        if (space < height) return top + height;
        const int32_t n = std::max(0, (space - text.Margins) / text.LineHeight);
        return std::max(top + std::min(n, remaining) * text.LineHeight + text.Margins, top + height);
    }
    int32_t n = std::max(0, (space - text.Margins) / text.LineHeight);
    if (n == 0 && atPageTop) n = 1; // as the piece prints it
    return std::min(n, remaining) * text.LineHeight + text.Margins + 1;
}

} // namespace ixo::engine
