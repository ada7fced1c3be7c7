#pragma once
// Lining up the labels selected in the form designer, for the design
// surface's four alignment buttons. Only the labels of one page count (a
// label on a band of that page); only their Left changes.
#include "framework/designer/IxoDesignExport.h"

#include <cstdint>
#include <vector>

namespace ixo {

class TVrnPage;

enum TIxoAlignMode : int32_t {
    // The first label in selection order stays; the others line up with its
    // left edge, horizontal centre or right edge.
    amLeft = 0,
    amCenter = 1,
    amRight = 2,
    // The labels move together so that the block they span is centred on
    // the page's printable width.
    amPageCenter = 3,
};

// Aligns the labels of `page` that are selected in its form's designer
// (found up the page's owner chain; without one nothing happens), in
// selection order, and tells the designer the form was modified, also
// when no selected label belongs to the page. Any other mode aligns left
// edges.
IXO_DESIGN_EXPORT void IxoAlignLabel(TVrnPage *page, int32_t mode);

// The rule itself: each label's new Left, in the order given.
struct IXO_DESIGN_EXPORT TIxoAlignItem {
    int32_t Left;
    int32_t Width;
};
IXO_DESIGN_EXPORT std::vector<int32_t> AlignedLefts(const std::vector<TIxoAlignItem> &items, int32_t mode,
                                                    int32_t pageWidth);

} // namespace ixo
