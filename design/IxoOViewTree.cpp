// The overview's band tree: one row of an outline of a group page's bands.
// A row is indented ten pixels per level of depth; a short connector joins
// it to the vertical line of its family (the bands hanging on one band, or
// the main bands), and continuation lines carry on the columns of the
// families it lies inside.
#include "design/IxoOView.h"

#include "framework/graphics/Graphics.h"
#include "output/IxoOut.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace ixo {

namespace {

class TBandTree {
public:
    explicit TBandTree(TVrnPage &page) : Page(page), B(ListCopy(page.Bands())), Groups(ListCopy(page.Groups())) {}

    // The band it is attached to; null for main and overlay bands.
    static TVrnBand *Parent(const TVrnBand *x) { return x && Attached(x) ? x->Band() : nullptr; }
    static bool Attached(const TVrnBand *x)
    {
        return dynamic_cast<const TVrnSubBand *>(x) || dynamic_cast<const TVrnSubDataBand *>(x) ||
               dynamic_cast<const TVrnDataHeadBand *>(x);
    }
    TVrnGroup *Group(const TVrnBand *x) const
    {
        if (!x) return nullptr;
        for (TVrnGroup *group : Groups)
            if (group->Header() == x || group->Footer() == x) return group;
        return nullptr;
    }
    bool IsDetail(const TVrnBand *x) const { return x && x == Page.Detail(); }
    int IndexOf(const TVrnBand *x) const
    {
        const auto at = std::find(B.begin(), B.end(), x);
        return at == B.end() ? -1 : int(at - B.begin());
    }
    TVrnBand *At(int index) const { return index >= 0 && index < int(B.size()) ? B[size_t(index)] : nullptr; }

    int Depth(const TVrnBand *x) const
    {
        int depth = 0;
        // Each band of a chain of attached bands is passed once: a chain
        // that comes back on itself ends the climb.
        std::vector<const TVrnBand *> passed;
        while (x && Attached(x) && std::find(passed.begin(), passed.end(), x) == passed.end()) {
            passed.push_back(x);
            ++depth;
            x = Parent(x);
        }
        if (!x || dynamic_cast<const TVrnOverlayBand *>(x)) return depth;
        if (IsDetail(x)) return depth + 1 + int(Groups.size());
        if (const TVrnGroup *group = Group(x)) return depth + group->Level() + 1;
        return depth;
    }
    bool IsFirst(const TVrnBand *x) const
    {
        const TVrnBand *family = Parent(x);
        for (const TVrnBand *y : B)
            if (Parent(y) == family || (family && y == family)) return y == x;
        return false;
    }
    bool IsLast(const TVrnBand *x) const
    {
        const TVrnBand *family = Parent(x);
        for (auto it = B.rbegin(); it != B.rend(); ++it)
            if (Parent(*it) && (Parent(*it) == family || *it == family)) return *it == x;
        return false;
    }
    // Where the walk of continuation lines goes after `s`.
    TVrnBand *Outer(const TVrnBand *s) const
    {
        if (TVrnBand *parent = Parent(s)) return parent;
        if (IsDetail(s)) return Groups.empty() ? nullptr : Groups.back()->Footer();
        const TVrnGroup *group = Group(s);
        if (!group || group->Level() <= 0) return nullptr;
        // A group of the page's list whose Level points past the list ends the walk.
        const size_t outer = size_t(group->Level() - 1);
        if (outer >= Groups.size()) return nullptr;
        return group->Header() == s ? Groups[outer]->Header() : Groups[outer]->Footer();
    }

    TVrnPage &Page;
    const std::vector<TVrnBand *> B;
    const std::vector<TVrnGroup *> Groups;
};

TColor KindColor(const TBandTree &tree, const TVrnBand &q)
{
    if (tree.Group(&q)) return clGreen;
    if (typeid(q) == typeid(TVrnBand)) return clBlue;
    if (dynamic_cast<const TVrnSubDataBand *>(&q)) return clMaroon;
    if (dynamic_cast<const TVrnDataHeadBand *>(&q)) return clGreen;
    return clBlack;
}

void Line(TIxoCanvas &canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

} // namespace

void IxoDrawBandTreeRow(TIxoCanvas &canvas, const TRect &rect, TVrnPage *page, int index)
{
    if (!page) return;
    const TBandTree tree(*page);
    TVrnBand *q = tree.At(index);
    if (!q) return;
    TVrnGroup *qGroup = tree.Group(q);

    TFont &font = *canvas.Font();
    font.SetColor(KindColor(tree, *q));
    font.SetSize(12);
    font.SetStyle(TFontStyles{fsBold, fsItalic});
    const int depth = tree.Depth(q);
    TRect t = rect;
    t.Left += 10 * depth;
    canvas.FillRect(rect);
    canvas.Pen()->SetWidth(1);
    canvas.Pen()->SetColor(clBlack);

    TVrnBand *qParent = TBandTree::Parent(q);
    if (qParent || tree.IsDetail(q) || qGroup) {
        // The connector to the family's line.
        const int32_t l = t.Left, mid = t.Bottom - (t.Bottom - t.Top) / 2, e = l - 5;
        bool first = tree.IsFirst(q) || tree.IsDetail(q);
        bool last = tree.IsLast(q) || tree.IsDetail(q);
        if (qGroup) {
            if (qGroup->Footer() == q)
                last = true;
            else
                first = true;
        }
        Line(canvas, e, mid, l - 1, mid);
        if (auto *sub = dynamic_cast<TVrnSubBand *>(q); sub && sub->Above()) last = false;
        if (!(first && last)) {
            if (first || !last) Line(canvas, e, mid, e, t.Bottom + 1);
            if (last || !first) Line(canvas, e, mid, e, t.Top - 1);
        }

        // The columns of the families this row lies inside, from the innermost out.
        TVrnBand *s = qParent ? qParent : q;
        const int qAt = tree.IndexOf(q);
        for (int i = depth; i >= 2; --i) {
            if (!s) continue;
            TVrnBand *sParent = TBandTree::Parent(s);
            const TVrnGroup *sGroup = tree.Group(s);
            const int sAt = tree.IndexOf(s);
            bool g;
            if (sAt > qAt) {
                g = sParent ? tree.IndexOf(sParent) < sAt : !tree.IsLast(s);
                if (g && sGroup && sGroup->Footer() != s && i == tree.Depth(s) + 1) g = false;
            } else {
                g = !tree.IsLast(s);
                if (tree.IsLast(s) && sParent) g = tree.IndexOf(sParent) > sAt;
                if (g && sGroup && sGroup->Header() != s && i == tree.Depth(s) + 1) g = false;
            }
            if (g && (!tree.IsDetail(s) || tree.IsDetail(q))) {
                const int32_t x = rect.Left + 10 * i - 15;
                Line(canvas, x, t.Top - 1, x, t.Bottom + 1);
            }
            s = tree.Outer(s);
        }
    }

    canvas.SetTextAlign(0);
    canvas.TextRect(t, t.Left + 2, t.Top + 1, q->BandName());
}

} // namespace ixo
