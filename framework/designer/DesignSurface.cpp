/*
 * Geometry for a design host: which controls it draws, which owned components it lists apart,
 * where a control lies in the root's client area, which designing container is under a point, and
 * a selection's grab handles and resize. Points cross between controls through screen coordinates,
 * so the functions share one frame without walking parents.
 */
#include "framework/designer/DesignSurface.h"

#include <algorithm>

namespace ixo {

bool DrawnInDesigner(const TControl *control)
{
    return control && control->Displayed() && control->Width() > 0 && control->Height() > 0;
}

std::vector<TComponent *> NonVisualComponents(const TComponent *root)
{
    std::vector<TComponent *> out;
    if (!root) return out;
    for (TComponent *c : root->ComponentList())
        if (!dynamic_cast<TControl *>(c) && !c->IsDestroying()) out.push_back(c);
    return out;
}

TPoint PointInRoot(const TControl *control, TPoint point, const TControl *root)
{
    // Neither pointer may be null.
    return root->ScreenToClient(control->ClientToScreen(point));
}

TRect BoundsInRoot(const TControl *control, const TControl *root)
{
    // A control's bounds are in its parent's client area; one without parent stands alone.
    const TPoint topLeft = control->Parent() ? PointInRoot(control->Parent(), {control->Left(), control->Top()}, root)
                                             : TPoint{control->Left(), control->Top()};
    // Example: a parent whose client origin lies at (10,20) in the root and a control at Left 5,
    // Top 7 give a top left of (15,27).
    return Bounds(topLeft.X, topLeft.Y, control->Width(), control->Height());
}

TWinControl *DesignContainerAt(TWinControl *root, TPoint rootPoint, TPoint &local,
                               const std::function<bool(const TControl *)> &skip)
{
    TWinControl *container = root;
    local = rootPoint;
    for (;;) {
        const std::vector<TControl *> &children = container->ControlList();
        // The topmost first: the last child is drawn over the others.
        auto it = std::find_if(children.rbegin(), children.rend(), [&](TControl *c) {
            // A skipped child is never entered, so its descendants are passed over with it.
            return c->AsWinControl() && c->Designing() && DrawnInDesigner(c) && Contains(c->BoundsRect(), local) &&
                   !(skip && skip(c));
        });
        if (it == children.rend()) return container;
        container = (*it)->AsWinControl();
        // Recomputed from rootPoint through the screen, not by subtracting Left and Top, so a
        // client area offset from the bounds is included.
        local = container->ScreenToClient(root->ClientToScreen(rootPoint));
    }
}

std::vector<TGrabHandleRect> GrabHandles(const TRect &b)
{
    // With GrabHandleSize 5, half is 2: a corner at (10,10) gets Bounds(8,8,5,5).
    const int32_t half = GrabHandleSize / 2;
    const int32_t midX = b.Left + b.Width() / 2;
    const int32_t midY = b.Top + b.Height() / 2;
    const TPoint centres[] = {{b.Left, b.Top},     {midX, b.Top},    {b.Right, b.Top},   {b.Right, midY},
                              {b.Right, b.Bottom}, {midX, b.Bottom}, {b.Left, b.Bottom}, {b.Left, midY}};
    std::vector<TGrabHandleRect> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(
            {TGrabHandle(i), Bounds(centres[i].X - half, centres[i].Y - half, GrabHandleSize, GrabHandleSize)});
    return out;
}

TRect ResizedBounds(const TRect &bounds, TGrabHandle handle, int32_t dx, int32_t dy)
{
    TRect r = bounds;
    const bool left = handle == ghTopLeft || handle == ghLeft || handle == ghBottomLeft;
    const bool right = handle == ghTopRight || handle == ghRight || handle == ghBottomRight;
    const bool top = handle == ghTopLeft || handle == ghTop || handle == ghTopRight;
    const bool bottom = handle == ghBottomLeft || handle == ghBottom || handle == ghBottomRight;
    // Example: Left 0, Right 40, left edge dragged by 50 gives Left min(50,40) = 40, width 0.
    if (left) r.Left = std::min(bounds.Left + dx, bounds.Right);
    if (right) r.Right = std::max(bounds.Right + dx, bounds.Left);
    if (top) r.Top = std::min(bounds.Top + dy, bounds.Bottom);
    if (bottom) r.Bottom = std::max(bounds.Bottom + dy, bounds.Top);
    return r;
}

} // namespace ixo
