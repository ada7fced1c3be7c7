/*
 * Computes new left edges for the selected labels and applies them through the form designer.
 * AlignedLefts holds the rule. It fixes an anchor, from the span of all items for page centring or
 * from the first item otherwise, then subtracts each item's mode offset from it. IxoAlignLabel
 * gathers the page's selected labels, passes their bounds to AlignedLefts and writes each result
 * back in the same order.
 */
#include "design/IxoAlign.h"

#include "framework/designer/DesignIntf.h"
#include "report/VrnCtrl.h"
#include "report/VrnPage.h"

#include <algorithm>
#include <optional>

namespace ixo {

std::vector<int32_t> AlignedLefts(const std::vector<TIxoAlignItem> &items, int32_t mode, int32_t pageWidth)
{
    std::optional<int32_t> anchor;
    if (mode == amPageCenter && !items.empty()) {
        int32_t minLeft = items.front().Left, maxRight = items.front().Left + items.front().Width;
        for (const TIxoAlignItem &item : items) {
            minLeft = std::min(minLeft, item.Left);
            maxRight = std::max(maxRight, item.Left + item.Width);
        }
        // The anchor is the shift that centres the block. For example, page width 600 with labels
        // spanning 100..300 gives 300 - (100 + 100) = 100, and each new Left is 100 - (-Left), so
        // every label moves right by 100.
        anchor = pageWidth / 2 - ((maxRight - minLeft) / 2 + minLeft);
    }
    std::vector<int32_t> lefts;
    lefts.reserve(items.size());
    for (const TIxoAlignItem &item : items) {
        int32_t offset = 0;
        switch (mode) {
        case amCenter:
            offset = item.Width / 2;
            break;
        case amRight:
            offset = item.Width;
            break;
        case amPageCenter:
            offset = -item.Left;
            break;
        default:
            break;
        }
        // For the other modes the first item fixes the anchor at its own left plus its offset (its
        // right edge for amRight), so that label keeps its Left.
        if (!anchor) anchor = item.Left + offset;
        lefts.push_back(*anchor - offset);
    }
    return lefts;
}

void IxoAlignLabel(TVrnPage *page, int32_t mode)
{
    IDesigner *designer = page ? FindDesigner(page) : nullptr;
    if (!designer) return;
    std::unique_ptr<IDesignerSelections> selection = CreateSelectionList();
    designer->GetSelections(*selection);
    // labels and items grow together, so lefts[i] belongs to labels[i]; each reference is checked
    // again before SetLeft.
    std::vector<TComponentRef<TVrnLabel>> labels;
    std::vector<TIxoAlignItem> items;
    for (int i = 0; i < selection->Count(); ++i) {
        auto *label = dynamic_cast<TVrnLabel *>(selection->Get(i));
        // A label counts when it lies on a band of the page.
        if (!label || !label->Parent() || label->Parent()->Parent() != page) continue;
        labels.push_back(label);
        items.push_back({label->Left(), label->Width()});
    }
    const std::vector<int32_t> lefts = AlignedLefts(items, mode, page->PageWidth());
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i]) labels[i]->SetLeft(lefts[i]);
    designer->Modified();
}

} // namespace ixo
