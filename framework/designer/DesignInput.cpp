// The mouse and the keys on a designed form: what the editor does with the
// messages of the root's designing controls (see DesignEditor.h).
#include "framework/designer/DesignEditor.h"

#include "framework/designer/DesignSession.h"

#include <algorithm>

namespace ixo {

bool TDesignEditor::IsDesignMsg(TControl *sender, TMessage &message)
{
    // A root that is no windowed control takes nothing, since every point is converted into its
    // client area.
    TWinControl *root = RootControl();
    if (!root || !sender) return false;
    // Every key message is taken, so the control never sees it, but only WM_KEYDOWN acts.
    if (IsKeyMessage(message.Msg)) {
        if (message.Msg == WM_KEYDOWN) Key(uint16_t(message.WParam), InputShiftState());
        return true;
    }
    if (!IsMouseMessage(message.Msg)) return false;
    // This reference lets the code notice a sender that the hit test below freed.
    TComponentRef<TControl> alive(sender);
    const TPoint point = PointInRoot(sender, LParamToPoint(message.LParam), root);
    // The grab handles are drawn over everything: a press on one is the
    // designer's, whatever control lies beneath (a band's head strip under
    // the band's bottom handle).
    const bool onHandle = message.Msg == WM_LBUTTONDOWN && FGesture == gsNone && OnGrabHandle(point);
    // A control that wants the mouse itself says so, and hears where it is
    // (the rulers' cross-hair follows it so), also while a gesture keeps it.
    const bool wanted = !onHandle && sender->Perform(CM_DESIGNHITTEST, message.WParam, message.LParam) != 0;
    // A control that wants the mouse gets the message only while no gesture runs. During a gesture
    // it has still heard the hit test, but the designer keeps the message.
    if (wanted && FGesture == gsNone) return false;
    // A sender freed during the hit test leaves the message taken and not acted on.
    if (!alive) return true;
    Mouse(sender, message.Msg, ShiftStateOfMouseKeys(message.WParam), point);
    return true;
}

bool TDesignEditor::OnGrabHandle(TPoint rootPoint) const
{
    TControl *one = SingleSelectedControl();
    if (!one) return false;
    for (const TGrabHandleRect &h : GrabHandles(BoundsInRoot(one, RootControl())))
        if (Contains(h.Rect, rootPoint)) return true;
    return false;
}

void TDesignEditor::Mouse(TControl *sender, uint32_t msg, TShiftState shift, TPoint rootPoint)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
        LeftPress(sender, shift, rootPoint);
        break;
    case WM_MOUSEMOVE:
        Step(rootPoint);
        break;
    case WM_LBUTTONUP:
        Release(rootPoint);
        break;
    case WM_LBUTTONDBLCLK:
        EndGesture();
        // The gesture ends first, so the double click's press does not leave a move running while
        // the editor works.
        FModule->EditComponent(ComponentOf(sender));
        break;
    case WM_RBUTTONDOWN:
        // A right press on a member of a multiple selection keeps the whole selection for the
        // menu.
        if (TComponent *c = ComponentOf(sender); !IsSelected(c)) FModule->SelectComponent(c);
        break;
    case WM_RBUTTONUP:
        // The menu is built only when someone listens. Its point goes from the root's client area
        // to the screen.
        if (OnContextMenu) OnContextMenu(ContextMenu(), RootControl()->ClientToScreen(rootPoint));
        break;
    default:
        break;
    }
}

void TDesignEditor::LeftPress(TControl *sender, TShiftState shift, TPoint rootPoint)
{
    EndGesture();
    // A chosen palette class wins over everything else, grab handles included.
    if (const TClassInfo *cls = FModule->Session().PaletteClass()) {
        Drop(*cls, rootPoint);
        return;
    }
    // With Shift held the handles are skipped, so Shift on a handle toggles the selection instead
    // of resizing.
    if (TControl *one = SingleSelectedControl(); one && !(shift & ssShift)) {
        for (const TGrabHandleRect &h : GrabHandles(BoundsInRoot(one, RootControl())))
            if (Contains(h.Rect, rootPoint)) {
                FGesture = gsResize;
                FHandle = h.Handle;
                FStart = rootPoint;
                FDelta = {};
                // Only the one control is recorded, with its bounds at the press. Step derives
                // each new rectangle from these and the total offset, not step by step.
                FMoving = {{one, one->BoundsRect()}};
                return;
            }
    }
    TComponent *target = ComponentOf(sender);
    if (shift & ssShift) {
        ToggleSelected(target);
        return;
    }
    FStart = rootPoint;
    FDelta = {};
    if (target == Root()) {
        FModule->SelectComponent(target);
        FGesture = gsBand;
        // The band starts as an empty rectangle at the press point.
        FBand = Rect(rootPoint.X, rootPoint.Y, rootPoint.X, rootPoint.Y);
        return;
    }
    // Pressing on a member of a multiple selection keeps the whole selection, so every selected
    // control moves. SelectedControls leaves out those whose parent also moves.
    if (!IsSelected(target)) FModule->SelectComponent(target);
    FGesture = gsMove;
    FMoving.clear();
    for (TControl *c : SelectedControls())
        FMoving.push_back({c, c->BoundsRect()});
}

void TDesignEditor::Drop(const TClassInfo &cls, TPoint rootPoint)
{
    TPoint local;
    TWinControl *container = DesignContainerAt(RootControl(), rootPoint, local);
    TComponent *made = nullptr;
    try {
        // The control is created with size 0 by 0 at the container-local point. Only EAbort is
        // caught, so any other exception leaves the palette class chosen.
        made = FModule->CreateComponent(cls, container, local.X, local.Y, 0, 0);
    } catch (const EAbort &) {
        return; // the parent refused it: the designer's creation leaves nothing behind
    }
    // The palette class is cleared only after a successful creation, so a refused drop leaves it
    // chosen for another try.
    FModule->Session().SetPaletteClass(nullptr);
    FModule->SelectComponent(made);
}

void TDesignEditor::Step(TPoint rootPoint)
{
    // The offset is the total distance from the press. For example, a press at (10,10) and a
    // pointer at (15,12) give (5,2), and each control is set to its From moved by (5,2).
    const TPoint delta{rootPoint.X - FStart.X, rootPoint.Y - FStart.Y};
    // An unchanged offset sets no bounds again.
    if (FGesture == gsNone || delta == FDelta) return;
    FDelta = delta;
    switch (FGesture) {
    case gsMove:
        for (const Moving &m : FMoving)
            if (TControl *c = m.Control.Get())
                c->SetBounds(m.From.Left + delta.X, m.From.Top + delta.Y, m.From.Width(), m.From.Height());
        break;
    case gsResize:
        for (const Moving &m : FMoving)
            if (TControl *c = m.Control.Get()) c->SetBoundsRect(ResizedBounds(m.From, FHandle, delta.X, delta.Y));
        break;
    case gsBand:
        // The band is normalised, so dragging up and to the left still gives Left <= Right and Top
        // <= Bottom.
        FBand = Rect(std::min(FStart.X, rootPoint.X), std::min(FStart.Y, rootPoint.Y), std::max(FStart.X, rootPoint.X),
                     std::max(FStart.Y, rootPoint.Y));
        break;
    case gsNone:
        break;
    }
}

void TDesignEditor::Release(TPoint rootPoint)
{
    // The release point counts as a last step before the result is judged.
    Step(rootPoint);
    const TGesture gesture = FGesture;
    if (gesture == gsMove || gesture == gsResize) {
        bool changed = std::any_of(FMoving.begin(), FMoving.end(), [](const Moving &m) {
            TControl *c = m.Control.Get();
            return c && !(c->BoundsRect() == m.From);
        });
        // Only a real move can change containers; a resize never does.
        if (gesture == gsMove && changed) {
            changed |= MoveIntoContainers();
            KeepInsideContainers();
        }
        EndGesture();
        if (changed) FModule->Modified();
        return;
    }
    if (gesture != gsBand) return;
    const TRect band = FBand;
    // A click on the root without a drag leaves the root selected.
    const bool dragged = !(FDelta == TPoint{});
    EndGesture();
    if (!dragged) return;
    TWinControl *root = RootControl();
    std::vector<TComponent *> touched;
    // Only the root's direct controls are tested. A control inside a panel is never picked by the
    // band.
    for (TControl *c : root->ControlList()) {
        const TRect b = c->BoundsRect();
        // The band's right and bottom edges count as touching. For example, band (0,0,10,10)
        // touches a control at (10,0,20,5), since 10 <= 10 and 20 > 0.
        if (c->Designing() && DrawnInDesigner(c) && c->Owner() == Root() && b.Left <= band.Right &&
            b.Right > band.Left && b.Top <= band.Bottom && b.Bottom > band.Top)
            touched.push_back(c);
    }
    if (!touched.empty()) Select(touched);
}

bool TDesignEditor::MoveIntoContainers()
{
    TWinControl *root = RootControl();
    // This tells DesignContainerAt which controls are being moved.
    auto moving = [this](const TControl *c) {
        return std::any_of(FMoving.begin(), FMoving.end(), [c](const Moving &m) { return m.Control.Get() == c; });
    };
    bool moved = false;
    for (const Moving &m : FMoving) {
        TControl *c = m.Control.Get();
        if (!c || !c->Parent()) continue;
        // The container under the control's middle takes it, where it lies;
        // one that refuses it (EAbort) leaves it where it was dragged.
        const TRect b = BoundsInRoot(c, root);
        TPoint local;
        // The middle uses integer division. For example, bounds (10,20,50,40) give (30,30).
        TWinControl *target = DesignContainerAt(root, {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}, local, moving);
        if (target == c->Parent()) continue;
        // The new top-left is computed through screen coordinates before SetParent, so the control
        // stays where it was seen.
        const TPoint topLeft = target->ScreenToClient(root->ClientToScreen({b.Left, b.Top}));
        try {
            c->SetParent(target);
        } catch (const EAbort &) {
            continue;
        }
        c->SetBounds(topLeft.X, topLeft.Y, c->Width(), c->Height());
        moved = true;
    }
    return moved;
}

void TDesignEditor::KeepInsideContainers()
{
    // A control dropped on a container starts inside it: one whose edge
    // stuck out above a band would print above it. The root's own controls
    // may lie where they like.
    for (const Moving &m : FMoving) {
        TControl *c = m.Control.Get();
        TWinControl *parent = c ? c->Parent() : nullptr;
        if (!parent || parent == RootControl()) continue;
        const TRect r = c->BoundsRect();
        // Only a negative left or top is pulled in to 0. A control that sticks out on the right or
        // bottom stays as it is.
        if (r.Left < 0 || r.Top < 0) c->SetBounds(std::max(r.Left, 0), std::max(r.Top, 0), r.Width(), r.Height());
    }
}

void TDesignEditor::EndGesture()
{
    // FBand is not reset; RubberBand hides it because it checks FGesture.
    FGesture = gsNone;
    FMoving.clear();
    FDelta = {};
}

void TDesignEditor::Key(uint16_t key, TShiftState shift)
{
    const bool ctrl = shift & ssCtrl;
    const bool resize = shift & ssShift;
    int32_t dx = 0, dy = 0;
    switch (key) {
    case VK_DELETE:
        DeleteSelection();
        return;
    case VK_ESCAPE:
        SelectParent();
        return;
    case 'C':
    case 'X':
    case 'V':
        // Only plain Ctrl counts; with Shift or Alt the letter does nothing.
        if (ctrl && !resize && !(shift & ssAlt)) {
            if (key == 'C')
                CopySelection();
            else if (key == 'X')
                CutSelection();
            else
                Paste();
        }
        return;
    case VK_LEFT:
        dx = -1;
        break;
    case VK_RIGHT:
        dx = 1;
        break;
    case VK_UP:
        dy = -1;
        break;
    case VK_DOWN:
        dy = 1;
        break;
    default:
        return;
    }
    // Exactly one of Ctrl and Shift must be held: Ctrl moves and Shift resizes, while both or
    // neither do nothing. For example, Shift+Right makes the width 1 larger.
    if (ctrl != resize) NudgeSelection(dx, dy, resize);
}

} // namespace ixo
