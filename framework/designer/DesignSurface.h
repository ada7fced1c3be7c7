#pragma once
// A designed form as the design host sees it: which of its controls the
// designer draws, which components it lists apart, where a control lies in
// the root's client area, which container is under a point, and the grab
// handles around a selected control. Plain functions over the forms layer.
#include "framework/designer/IxoDesignExport.h"
#include "framework/forms/Controls.h"

#include <functional>
#include <vector>

namespace ixo {

// Whether the designer draws the control: a designing control is drawn
// whether Visible or not (Displayed), a zero-sized one (a level, a
// variable, a group, a guide) never.
IXO_DESIGN_EXPORT bool DrawnInDesigner(const TControl *control);
// The components the root owns that are no controls (data sources, queries,
// menus), in the root's order: the form does not show them, so the designer
// lists them for selection.
IXO_DESIGN_EXPORT std::vector<TComponent *> NonVisualComponents(const TComponent *root);

// A point of `control`'s client area in `root`'s client coordinates.
IXO_DESIGN_EXPORT TPoint PointInRoot(const TControl *control, TPoint point, const TControl *root);
// The control's bounds in `root`'s client coordinates.
IXO_DESIGN_EXPORT TRect BoundsInRoot(const TControl *control, const TControl *root);
// The innermost designing windowed control that the designer shows under a
// point of the root (the root itself when there is none); `local` gets the
// point in its client coordinates. Controls that `skip` names are passed
// over, and what lies inside them with them.
IXO_DESIGN_EXPORT TWinControl *DesignContainerAt(TWinControl *root, TPoint rootPoint, TPoint &local,
                                                 const std::function<bool(const TControl *)> &skip = {});

// ---- grab handles ----------------------------------------------------------------

// The eight handles around a selected control, clockwise from the top left.
enum TGrabHandle : uint8_t { ghTopLeft, ghTop, ghTopRight, ghRight, ghBottomRight, ghBottom, ghBottomLeft, ghLeft };
// The side of a handle's square, centred on a corner or the middle of an edge.
inline constexpr int32_t GrabHandleSize = 5;

struct IXO_DESIGN_EXPORT TGrabHandleRect {
    TGrabHandle Handle;
    TRect Rect;
};
// The handles around `bounds` (in the same coordinates), in TGrabHandle order.
IXO_DESIGN_EXPORT std::vector<TGrabHandleRect> GrabHandles(const TRect &bounds);
// `bounds` after its handle was dragged by (dx, dy): the edges the handle
// holds follow it, the others stay, and an edge dragged past the opposite
// one stops there (no size below 0).
IXO_DESIGN_EXPORT TRect ResizedBounds(const TRect &bounds, TGrabHandle handle, int32_t dx, int32_t dy);

// Whether the point lies in the rectangle (right and bottom edges excluded).
inline bool Contains(const TRect &r, TPoint p)
{
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

} // namespace ixo
