/*
 * Bridges Qt widgets to the control tree. TWidgetBridge filters each control's widgets and turns
 * Qt mouse, key, wheel, hint, focus, menu, move, resize and close events into calls on the
 * TWinControl stored in the widget's property, routing mouse input to graphic children drawn
 * inside a TControlWidget. TControl keeps bounds, parent links, font and colour inheritance, and
 * mouse and click handling, passing size changes as messages through Perform and Dispatch, where a
 * designer may take mouse and key messages first. TWinControl owns its child list, creates its
 * widget lazily (parent first, children after), aligns children in top, bottom, left, right and
 * client passes, and paints its background and graphic children through a device context. The drag
 * state and the design capture are file-wide, so only one drag runs at a time, and a SyncScope
 * marks widget changes the code makes itself so that the filter does not feed them back into the
 * controls.
 */
#include "framework/forms/Controls.h"

#include "framework/classes/DesignerHook.h"
#include "framework/forms/Forms.h"
#include "framework/forms/Menus.h"
#include "framework/forms/WidgetBridge.h"
#include "framework/gdi/FontEngine.h"
#include "framework/gdi/PainterDC.h"
#include "framework/graphics/Canvas.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/SysUtils.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace ixo {

namespace {

// The value InputShiftState returns; only an InputShiftScope changes it, so outside any scope it
// keeps its last restored value, initially 0.
TShiftState gInputShift = 0;

// Makes the shift state of an entry point's input known while it is passed on.
class InputShiftScope {
public:
    // Saves the outer value and restores it on destruction, so nested scopes unwind in order even
    // when the wrapped call throws.
    explicit InputShiftScope(TShiftState shift) : FSaved(gInputShift) { gInputShift = shift; }
    ~InputShiftScope() { gInputShift = FSaved; }
    InputShiftScope(const InputShiftScope &) = delete;
    InputShiftScope &operator=(const InputShiftScope &) = delete;

private:
    TShiftState FSaved;
};

uint32_t MouseMessageOf(TMouseButton button, uint32_t left)
{
    // The right and middle buttons' messages follow the left's in steps of three.
    return left + (button == mbRight ? 3 : button == mbMiddle ? 6 : 0);
}

} // namespace

// ---- helpers -----------------------------------------------------------------------

QString StripHotkey(const QString &caption)
{
    // Drops each lone '&' and turns "&&" into one '&': "&File" gives "File", "A&&B" gives "A&B",
    // and a trailing '&' is dropped.
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

QColor QColorOf(TColor color)
{
    // The colour reference keeps red in the low byte, then green, then blue: 0x00FF8000 gives red
    // 0x00, green 0x80, blue 0xFF.
    COLORREF c = ColorToColorRef(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QFont QFontOf(const TFont &font)
{
    LOGFONTW lf = font.LogFont();
    // Rescales the font's height to 96 pixels per inch before asking the engine for a face:
    // lfHeight -24 at 144 pixels per inch gives -16. A height of 0 stays 0.
    int32_t h = lf.lfHeight == 0 ? 0 : MulDiv(lf.lfHeight, 96, font.PixelsPerInch());
    QFont f = TFontEngine::Face(lf, h, 96)->Font;
    // Underline and strike-out come from the font's style and are set on the face the engine
    // returned.
    f.setUnderline(font.Style().Contains(fsUnderline));
    f.setStrikeOut(font.Style().Contains(fsStrikeOut));
    return f;
}

// Lets code reached from a mouse or key entry point read the full shift state, including Alt,
// which the MK_ flags of a mouse message cannot carry.
TShiftState InputShiftState()
{
    return gInputShift;
}

namespace {
// The shift states that have an MK_ flag, and their flags.
constexpr std::pair<TShiftState, intptr_t> MouseKeyFlags[] = {
    {ssLeft, MK_LBUTTON}, {ssRight, MK_RBUTTON}, {ssMiddle, MK_MBUTTON}, {ssShift, MK_SHIFT}, {ssCtrl, MK_CONTROL},
};
} // namespace

intptr_t MouseKeysOf(TShiftState shift)
{
    // ssShift | ssLeft gives MK_SHIFT | MK_LBUTTON; ssAlt and ssDouble have no flag and are
    // dropped.
    intptr_t keys = 0;
    for (const auto &[state, flag] : MouseKeyFlags)
        if (shift & state) keys |= flag;
    return keys;
}

TShiftState ShiftStateOfMouseKeys(intptr_t keys)
{
    // The reverse of MouseKeysOf, so a round trip loses Alt: ssShift | ssAlt becomes ssShift.
    TShiftState shift = 0;
    for (const auto &[state, flag] : MouseKeyFlags)
        if (keys & flag) shift |= state;
    return shift;
}

intptr_t PointToLParam(int32_t x, int32_t y)
{
    // Packs y into the high and x into the low 16 bits, each cut to 16 bits: (3, -1) gives
    // 0x0003FFFF.
    return intptr_t((uint32_t(uint16_t(y)) << 16) | uint32_t(uint16_t(x)));
}

TPoint LParamToPoint(intptr_t lParam)
{
    // The int16_t casts restore negative coordinates: a low word of 0xFFFF comes back as -1.
    return {int16_t(lParam & 0xFFFF), int16_t((lParam >> 16) & 0xFFFF)};
}

TShiftState ShiftStateOf(int qtModifiers, int qtButtons)
{
    // Modifier keys and held mouse buttons share one set; a caller passing only modifiers gets no
    // button states.
    TShiftState s = 0;
    if (qtModifiers & Qt::ShiftModifier) s |= ssShift;
    if (qtModifiers & Qt::AltModifier) s |= ssAlt;
    if (qtModifiers & Qt::ControlModifier) s |= ssCtrl;
    if (qtButtons & Qt::LeftButton) s |= ssLeft;
    if (qtButtons & Qt::RightButton) s |= ssRight;
    if (qtButtons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

uint16_t VirtualKeyOf(int qtKey)
{
    // Letters, digits and F1 to F24 map by offset (Key_F3 gives VK_F1 + 2); any key not handled
    // here gives 0, which callers treat as no virtual key.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return uint16_t('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return uint16_t('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return uint16_t(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

namespace {
// Any button other than right or middle, such as an extra side button, is reported as mbLeft.
TMouseButton ButtonOf(Qt::MouseButton b)
{
    return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

Qt::CursorShape ShapeOf(TCursor c)
{
    // Cursors without a case fall back to the arrow; crDefault is handled by UpdateWidget, which
    // unsets the widget's cursor instead.
    switch (c) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crDrag:
    case crMultiDrag:
        return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Depth of nested SyncScopes; while above zero, the filter does not copy window moves and resizes
// back into the controls.
int SyncDepth = 0;

// The control whose press the designer took: the mouse stays with it until released.
TComponentRef<TControl> gDesignCapture;

// Whether the control's hint shows: it asks for hints, or a control it lies
// in does (a form that shows hints shows those of its buttons).
bool HintsShown(const TControl *control)
{
    for (const TControl *c = control; c; c = c->Parent())
        if (c->ShowHint()) return true;
    return false;
}

// The graphic child of `c` at a client point of `c` (the point made the
// child's), else `c` itself.
TControl *GraphicChildAt(TWinControl *c, TPoint &p)
{
    TControl *hit = c->ControlAtPos(p);
    // A windowed child has its own widget and gets its own events, so only a graphic child is
    // taken; the point is shifted into the child's coordinates.
    if (!hit || hit->AsWinControl()) return c;
    p = {p.X - hit->Left(), p.Y - hit->Top()};
    return hit;
}

// The control under a screen point, in whatever window, and the point in
// its client coordinates; null over no control of the forms layer.
TControl *ControlUnder(QPoint global, TPoint &client)
{
    // Climbs from the widget under the point to the nearest one that carries a control.
    QWidget *w = QApplication::widgetAt(global);
    while (w && !TWidgetBridge::ControlOf(w))
        w = w->parentWidget();
    TWinControl *c = TWidgetBridge::ControlOf(w);
    if (!c || c->IsDestroying()) return nullptr;
    QWidget *cw = c->ClientWidget() ? c->ClientWidget() : w;
    const QPoint local = cw->mapFromGlobal(global);
    client = {local.x(), local.y()};
    // Only a TControlWidget draws graphic children, so only there can the point belong to one.
    return dynamic_cast<TControlWidget *>(w) ? GraphicChildAt(c, client) : c;
}

// The drag under way.
struct TDragState_ {
    // Source is the dragged control and Target the control last moved over; DragMoveTo and
    // EndDragging test both refs before use.
    TComponentRef<TControl> Source;
    TComponentRef<TControl> Target;
    // The last point passed to DragMoveTo, in the target's client coordinates; EndDragging drops
    // there.
    TPoint Point;
    // The current target's answer from its last DragOver; EndDragging drops only when it is true.
    bool Accepted = false;
};
// One drag state serves the whole process, so starting a drag cancels any drag under way.
TDragState_ &Drag()
{
    static TDragState_ d;
    return d;
}
} // namespace

// ---- widget bridge ---------------------------------------------------------------------

TWidgetBridge &TWidgetBridge::Instance()
{
    static TWidgetBridge *bridge = new TWidgetBridge; // lives as long as the widgets it filters
    return *bridge;
}

void TWidgetBridge::Attach(QWidget *widget, TWinControl *control, QWidget *inner)
{
    // The control pointer is stored on the widget and on its inner widget, and both are filtered,
    // so events from either reach the same control.
    widget->setProperty("ixoControl", QVariant::fromValue(quintptr(control)));
    widget->installEventFilter(&Instance());
    if (inner && inner != widget) {
        inner->setProperty("ixoControl", QVariant::fromValue(quintptr(control)));
        inner->installEventFilter(&Instance());
    }
}

TWinControl *TWidgetBridge::ControlOf(const QObject *widget)
{
    // Null for a null object or one without the property.
    QVariant v = widget ? widget->property("ixoControl") : QVariant();
    return v.isValid() ? reinterpret_cast<TWinControl *>(v.value<quintptr>()) : nullptr;
}

bool TWidgetBridge::Syncing()
{
    // True inside any SyncScope, however deeply nested.
    return SyncDepth > 0;
}
TWidgetBridge::SyncScope::SyncScope()
{
    ++SyncDepth;
}
TWidgetBridge::SyncScope::~SyncScope()
{
    --SyncDepth;
}

void TWidgetBridge::FollowWindowSize(TWinControl *c, QSize size)
{
    SyncScope s;
    // The window's height includes WidgetTopExtra, which the control's Height excludes: a window
    // 600 high with an extra of 20 gives Height 580, clamped at 0.
    c->SetBounds(c->Left(), c->Top(), size.width(), std::max(size.height() - c->WidgetTopExtra(), 0));
    c->UpdateWidget(); // the client widget and scroll bars follow
}

bool TWidgetBridge::eventFilter(QObject *watched, QEvent *event)
{
    // Ignores widgets without a control, controls being destroyed, and widgets whose control has
    // already cleared FHandle in DestroyHandle.
    TWinControl *c = ControlOf(watched);
    if (!c || c->IsDestroying() || c->FHandle == nullptr) return false;
    // True for the framework's own widget, false for a wrapped one; own widgets consume their
    // mouse events so Qt does nothing more with them.
    bool own = dynamic_cast<TControlWidget *>(watched) != nullptr;
    try {
        // A window that the window system maximised can take its size
        // without a resize event reaching it (the window system answers the
        // maximising and an older request of its own in either order): the
        // form follows the window's size whenever it next hears of it.
        if (watched == c->FHandle && !Syncing() && c->IsTopLevel() && event->type() != QEvent::Resize &&
            event->type() != QEvent::Paint && WindowPlacedBySystem(c->FHandle)) {
            // Compares against Height plus WidgetTopExtra, the same sum FollowWindowSize takes
            // apart.
            const QSize size = c->FHandle->size();
            if (size.width() != c->Width() || size.height() != c->Height() + c->WidgetTopExtra()) {
                c->FAwaitingSize = false;
                FollowWindowSize(c, size);
            }
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto *me = static_cast<QMouseEvent *>(event);
            // An event from a widget inside the client widget is mapped into the client widget's
            // coordinates, the coordinates of the control's client area.
            QPoint wp = me->position().toPoint();
            QWidget *w = static_cast<QWidget *>(watched);
            QWidget *cw = c->ClientWidget();
            if (w != cw && cw && cw->isAncestorOf(w)) wp = w->mapTo(cw, wp);
            TPoint p{wp.x(), wp.y()};
            // On an own widget, the press may land on a graphic child drawn there; a wrapped
            // widget's events always go to its control.
            TControl *target = own ? GraphicChildAt(c, p) : c;
            TShiftState shift = ShiftStateOf(int(me->modifiers()), int(me->buttons()));
            // While a drag runs, moves and releases go to the drag machinery and no control sees
            // them; a press still reaches the control under it.
            if (DragControl() && event->type() != QEvent::MouseButtonPress) {
                // A drag goes to the control under the pointer, whichever window it is in.
                if (event->type() == QEvent::MouseMove) {
                    TPoint under;
                    DragMoveTo(ControlUnder(me->globalPosition().toPoint(), under), under);
                } else if (event->type() == QEvent::MouseButtonRelease) {
                    EndDragging(true);
                }
                return own;
            }
            // What the designer took keeps the mouse until the button is released.
            if (TControl *held = gDesignCapture.Get(); held && event->type() != QEvent::MouseButtonPress) {
                // The point goes through screen coordinates so it becomes the held control's,
                // wherever the event's window lies.
                const TPoint screen = c->ClientToScreen({wp.x(), wp.y()});
                p = held->ScreenToClient(screen);
                target = held;
            }
            bool took = false;
            if (event->type() == QEvent::MouseButtonPress) {
                // A press the designer took captures the mouse for that control; any other press,
                // and every release, clears the capture.
                took = target->DoMouseDown(ButtonOf(me->button()), shift, p.X, p.Y);
                gDesignCapture = took ? target : nullptr;
            } else if (event->type() == QEvent::MouseButtonRelease) {
                took = target->DoMouseUp(ButtonOf(me->button()), shift, p.X, p.Y);
                gDesignCapture = nullptr;
            } else if (event->type() == QEvent::MouseMove) {
                took = target->DoMouseMove(shift, p.X, p.Y);
            } else {
                took = target->DoDblClick(ButtonOf(me->button()), shift, p.X, p.Y);
            }
            // A wrapped widget still gets the event unless the designer took it.
            return own || took;
        }
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(event);
            // A key with a virtual key is tried as a key-down first; the character is passed on
            // only when that did not consume it.
            uint16_t key = VirtualKeyOf(ke->key());
            TShiftState shift = ShiftStateOf(int(ke->modifiers()));
            if (key && c->DoKeyDown(key, shift)) return true;
            QString t = ke->text();
            // Only single printable characters, Enter and Escape become key presses; other text,
            // such as control characters, is left to the widget.
            if (t.size() == 1 && (t[0].isPrint() || t[0] == QLatin1Char('\r') || t[0] == QLatin1Char('\x1b'))) {
                QChar ch = t[0];
                if (c->DoKeyPress(ch)) return true;
            }
            return false;
        }
        case QEvent::KeyRelease: {
            auto *ke = static_cast<QKeyEvent *>(event);
            uint16_t key = VirtualKeyOf(ke->key());
            return key && c->DoKeyUp(key, ShiftStateOf(int(ke->modifiers())));
        }
        // The search climbs from the control through its parents and stops at the first scrolling
        // control; without one, the widget gets the event.
        case QEvent::Wheel:
            // A wheel turn scrolls the nearest scrolling control by three lines.
            for (TWinControl *w = c; w; w = w->Parent())
                if (auto *sc = dynamic_cast<TScrollingWinControl *>(w)) {
                    auto *we = static_cast<QWheelEvent *>(event);
                    // A Qt wheel notch is 120, so one notch gives 3 steps: +120 gives three
                    // SB_LINEUP, -240 gives six SB_LINEDOWN.
                    int steps = we->angleDelta().y() / 40;
                    // A turn with no vertical part counts as horizontal and uses the horizontal
                    // delta.
                    bool horizontal = we->angleDelta().y() == 0;
                    if (horizontal) steps = we->angleDelta().x() / 40;
                    for (int i = 0; i < std::abs(steps); ++i)
                        sc->ScrollMessage(horizontal, steps > 0 ? SB_LINEUP : SB_LINEDOWN);
                    return true;
                }
            return false;
        case QEvent::ToolTip: {
            // A control without a window of its own (a speed button) shows
            // its hint through the window it is drawn in.
            if (!own) return false;
            auto *he = static_cast<QHelpEvent *>(event);
            QWidget *w = static_cast<QWidget *>(watched);
            QWidget *cw = c->ClientWidget();
            QPoint wp = he->pos();
            if (w != cw && cw && cw->isAncestorOf(w)) wp = w->mapTo(cw, wp);
            TPoint at{wp.x(), wp.y()};
            TControl *target = GraphicChildAt(c, at);
            // Windowed children show their own tooltips, and the designer handles hints while
            // designing.
            if (!target || target == c || target->Designing()) return false;
            // Consumed with no tooltip, so the window's own tooltip does not show over a child
            // without a hint.
            if (!HintsShown(target) || target->Hint().isEmpty()) {
                QToolTip::hideText();
                event->ignore();
                return true;
            }
            // The tooltip's rect is the child's bounds mapped into the watched widget, so Qt hides
            // it once the pointer leaves the child.
            const TRect r = target->BoundsRect();
            QToolTip::showText(he->globalPos(), target->Hint(), w,
                               QRect(w->mapFrom(cw ? cw : w, QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height())));
            return true;
        }
        case QEvent::FocusIn:
            // Keeps the form's ActiveControl in step with Qt focus; the form itself is never made
            // its own active control.
            if (TCustomForm *f = c->GetParentForm(); f && f->ActiveControl() != c && c != f) f->SetActiveControl(c);
            return false;
        case QEvent::ContextMenu:
            // A designed form's menus are designed, not used: the designer has its own.
            if (c->Designing()) return true;
            if (TPopupMenu *pm = c->PopupMenu()) {
                auto *ce = static_cast<QContextMenuEvent *>(event);
                // The menu learns which control it was popped up for before it shows.
                pm->SetPopupComponent(c);
                pm->Popup(ce->globalPos().x(), ce->globalPos().y());
                return true;
            }
            return false;
        case QEvent::Move:
            // A top-level window moved by the user has its new place copied into Left and Top; the
            // scope stops the resulting widget update from being taken as another move.
            if (watched == c->FHandle && !Syncing() && c->IsTopLevel()) {
                QPoint p = c->FHandle->pos();
                SyncScope s;
                c->SetBounds(p.x(), p.y(), c->Width(), c->Height());
            }
            return false;
        case QEvent::Resize:
            if (watched == c->FHandle && !Syncing() && c->IsTopLevel()) {
                QSize size = static_cast<QResizeEvent *>(event)->size();
                // Until the window system has applied the size asked for, its
                // reports are of an older size, not the user's.
                if (size.width() == c->FRequestedWidth && size.height() == c->FRequestedHeight) {
                    c->FAwaitingSize = false;
                    return false;
                }
                // A window the system placed (maximised, for example) is not waiting for an
                // earlier request.
                if (WindowPlacedBySystem(c->FHandle)) c->FAwaitingSize = false;
                if (c->FAwaitingSize) return false;
                FollowWindowSize(c, size);
            }
            return false;
        case QEvent::Close:
            // A form's window close is refused and sent through Close, which decides whether the
            // form closes; a close started by the form itself passes through.
            if (watched == c->FHandle && c->IsTopLevel()) {
                if (auto *f = dynamic_cast<TCustomForm *>(c); f && !f->ClosingFromModel()) {
                    event->ignore();
                    f->Close();
                    return true;
                }
            }
            return false;
        default:
            return false;
        }
    } catch (...) {
        // Exceptions from handlers stop here and go to the application's handler; the event counts
        // as consumed so Qt does not process it further.
        Application->HandleException(c);
        return true;
    }
}

bool TWheelTaker::eventFilter(QObject *, QEvent *event)
{
    // Takes every wheel event of the watched object, passing only the vertical delta; the event is
    // consumed even when the callback throws.
    if (event->type() != QEvent::Wheel) return false;
    try {
        FTurned(static_cast<QWheelEvent *>(event)->angleDelta().y());
    } catch (...) {
        Application->HandleException(FSender);
    }
    return true;
}

TControlWidget::TControlWidget(TWinControl *control, QWidget *parent) : QWidget(parent), FControl(control)
{
    // Mouse tracking delivers moves with no button held, needed for MouseMove, drags and hints;
    // StrongFocus lets both Tab and clicks focus the widget.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TControlWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TPaintDeviceDC dc(&painter, TPaintDeviceDC::CapsOf(this));
    try {
        // Passes false so windowed children, which paint in their own widgets, are not drawn
        // twice.
        FControl->PaintClient(&dc, false);
    } catch (...) {
        Application->HandleException(FControl);
    }
}

// ---- TControl ------------------------------------------------------------------------

TControl::TControl(TComponent *owner) : TComponent(owner), FFont(std::make_unique<TFont>())
{
    // A font change made by hand clears ParentFont; ParentFontChanged sets FSettingParentFont so
    // its own copy keeps ParentFont on.
    FFont->OnChange = [this](TObject *) {
        if (!FSettingParentFont) FParentFont = false;
        FontChanged();
    };
}

void TControl::Publish(TPublisher<TControl> &p)
{
    // Registers the streamed properties by name with their getter and setter; Default marks the
    // value treated as default.
    p.Prop("Left", &TControl::Left, &TControl::SetLeft);
    p.Prop("Top", &TControl::Top, &TControl::SetTop);
    p.Prop("Width", &TControl::Width, &TControl::SetWidth);
    p.Prop("Height", &TControl::Height, &TControl::SetHeight);
    p.Enum("Align", &TControl::Align, &TControl::SetAlign,
           {QStringLiteral("alNone"), QStringLiteral("alTop"), QStringLiteral("alBottom"), QStringLiteral("alLeft"),
            QStringLiteral("alRight"), QStringLiteral("alClient"), QStringLiteral("alCustom")})
        .Default(alNone);
    p.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
    p.Prop("Color", &TControl::Color, &TControl::SetColor).Type("TColor");
    p.Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    p.Prop("Hint", &TControl::Hint, &TControl::SetHint);
    p.Prop("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
    p.Prop("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    p.Prop("OnClick", &TControl::OnClick);
    p.Prop("OnDblClick", &TControl::OnDblClick);
    p.Prop("OnMouseDown", &TControl::OnMouseDown);
    p.Prop("OnMouseMove", &TControl::OnMouseMove);
    p.Prop("OnMouseUp", &TControl::OnMouseUp);
    p.Prop("OnResize", &TControl::OnResize);
    p.Prop("OnDragOver", &TControl::OnDragOver);
    p.Prop("OnDragDrop", &TControl::OnDragDrop);
    p.Prop("OnEndDrag", &TControl::OnEndDrag);
}

TControl::~TControl()
{
    // A control still in the drag state as source or target ends the drag before it goes, so no
    // ref outlives it within the drag.
    if (Drag().Source.Get() == this || Drag().Target.Get() == this) CancelDrag();
    if (FParent) FParent->RemoveControl(this);
}

TComponent *TControl::GetParentComponent() const
{
    return FParent;
}

void TControl::SetParentComponent(TComponent *parent)
{
    // A parent that is not a TWinControl is ignored; the control keeps its current parent.
    if (auto *w = dynamic_cast<TWinControl *>(parent)) SetParent(w);
}

void TControl::SetParent(TWinControl *parent)
{
    // Walks the new parent's chain so a control can never become its own ancestor.
    if (parent == FParent) return;
    if (parent == this) throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
    for (TWinControl *p = parent; p; p = p->Parent())
        if (p == this)
            throw EInvalidOperation(QStringLiteral("A control cannot have a child of its own as its parent"));
    if (FParent) FParent->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Negative sizes become 0 before the no-change test, so SetBounds(0, 0, -5, -5) on a control
    // already 0 by 0 at the origin does nothing.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    bool sized = width != FWidth || height != FHeight;
    bool moved = left != FLeft || top != FTop;
    // An aligned control whose move comes from outside alignment has the whole parent repainted,
    // since Realign below may move its siblings.
    if (FParent && !FParent->FAligning && FAlign != alNone)
        FParent->Invalidate(); // the old place
    else if (!AsWinControl())
        Invalidate(); // a control drawn by its parent leaves its old place to be drawn again
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    Changed();
    // A window hears of its move before its new size, as the window system tells it.
    if (moved && AsWinControl()) Perform(WM_MOVE, 0, PointToLParam(left, top));
    // Height goes in the high word and width in the low: 300 by 200 gives (200 << 16) | 300.
    if (sized) Perform(WM_SIZE, 0, intptr_t((uint32_t(height) << 16) | uint32_t(width & 0xFFFF)));
    // Skipped while the parent is aligning, so the SetBounds calls of AlignControls do not start
    // another alignment.
    if (FParent && !FParent->FAligning) FParent->Realign();
    Invalidate();
}

void TControl::DefaultHandler(TMessage &message)
{
    // Only WM_SIZE has a default reaction here; other messages no handler took end silently.
    if (message.Msg == WM_SIZE) WMSize(message);
}

void TControl::WMSize(TMessage &)
{
    // Windowed controls realign their children for the new size before OnResize runs, so the
    // handler sees the children in their new places.
    if (auto *w = AsWinControl()) w->Realign();
    Resize();
}

void TControl::Resize()
{
    // No OnResize while the control is loading or being destroyed.
    if (OnResize && !HasState(csLoading | csDestroying)) OnResize(this);
}

TPoint TControl::ClientOrigin() const
{
    // Sums the Left and Top of every control up to the top; a control with no parent has its own
    // place as its origin.
    if (!FParent) return {FLeft, FTop};
    TPoint p = FParent->ClientOrigin();
    return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    TPoint o = ClientOrigin();
    return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    TPoint o = ClientOrigin();
    return {p.X - o.X, p.Y - o.Y};
}

void TControl::SetAlign(TAlign value)
{
    if (value == FAlign) return;
    FAlign = value;
    if (FParent) FParent->Realign();
}

void TControl::SetVisible(bool value)
{
    if (value == FVisible) return;
    FVisible = value;
    if (FParent) {
        FParent->Realign();
        FParent->Invalidate();
    }
    Changed();
}

bool TControl::Showing() const
{
    for (const TControl *c = this; c; c = c->FParent)
        if (!c->FVisible) return false;
    return true;
}

void TControl::SetEnabled(bool value)
{
    if (value == FEnabled) return;
    FEnabled = value;
    Changed();
    Invalidate();
}

void TControl::SetText(const QString &value)
{
    if (value == FText) return;
    FText = value;
    Changed();
    Invalidate();
}

void TControl::SetColor(TColor value)
{
    // Setting any colour, even the current one, stops the control from following its parent's
    // colour.
    FParentColor = false;
    if (value == FColor) return;
    FColor = value;
    ColorChanged();
}

void TControl::SetParentColor(bool value)
{
    FParentColor = value;
    // Turning ParentColor on takes the parent's colour at once; turning it off keeps the current
    // colour.
    if (value && FParent) ParentColorChanged();
}

void TControl::ParentColorChanged()
{
    // Nothing happens when the colour already matches, so the change does not repaint or spread to
    // children again.
    if (FParentColor && FParent && FParent->Color() != FColor) {
        FColor = FParent->Color();
        ColorChanged();
    }
}

void TControl::SetFont(const TFont &font)
{
    FFont->Assign(&font);
}

void TControl::SetParentFont(bool value)
{
    FParentFont = value;
    if (value && FParent) ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent) return;
    // Reset on both the normal and the throwing path, so a failed copy does not leave the flag
    // set.
    FSettingParentFont = true;
    try {
        FFont->Assign(&FParent->Font());
    } catch (...) {
        FSettingParentFont = false;
        throw;
    }
    FSettingParentFont = false;
}

void TControl::FontChanged()
{
    Changed();
    Invalidate();
}

void TControl::ColorChanged()
{
    Changed();
    Invalidate();
}

void TControl::SetHint(const QString &value)
{
    FHint = value;
    Changed();
}

void TControl::SetShowHint(bool value)
{
    FShowHint = value;
    Changed();
}

void TControl::SetCursor(TCursor value)
{
    FCursor = value;
    Changed();
}

TPopupMenu *TControl::PopupMenu() const
{
    return FPopupMenu.Get();
}
void TControl::SetPopupMenu(TPopupMenu *menu)
{
    FPopupMenu = menu;
}

void TControl::Changed() {}

void TControl::Invalidate()
{
    // Marks the control's rectangle in the parent's widget for a later repaint; a graphic control
    // has no widget of its own. Nothing happens before the parent has a widget or while the
    // control is not displayed.
    if (FParent && FParent->HandleAllocated() && Displayed()) FParent->FHandle->update(FLeft, FTop, FWidth, FHeight);
}

void TControl::Repaint()
{
    // Like Invalidate but repaints at once instead of scheduling.
    if (FParent && FParent->HandleAllocated() && Displayed()) FParent->FHandle->repaint(FLeft, FTop, FWidth, FHeight);
}

void TControl::Update()
{
    // Repaints the parent's whole widget at once, whether or not this control is displayed.
    if (FParent && FParent->HandleAllocated()) FParent->FHandle->repaint();
}

TCanvas *TControl::ControlCanvas()
{
    // Created on first use and kept for the control's life.
    if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
    return FCanvas.get();
}

void TControl::PaintTo(TDeviceContext *dc, int32_t x, int32_t y)
{
    (void)dc;
    (void)x;
    (void)y;
}

bool TControl::DesignerTook(TMessage &message)
{
    // Only a control in design mode and not being destroyed asks the designer of its root.
    if (!Designing() || IsDestroying()) return false;
    IDesignerHook *designer = FindRootDesigner(this);
    return designer && designer->IsDesignMsg(this, message);
}

void TControl::Dispatch(TMessage &message)
{
    // Only mouse and key messages are offered to the designer; all others go straight to the
    // message handlers.
    if ((IsMouseMessage(message.Msg) || IsKeyMessage(message.Msg)) && DesignerTook(message)) return;
    TComponent::Dispatch(message);
}

bool TControl::DesignerTook(uint32_t msg, TShiftState shift, int32_t x, int32_t y)
{
    if (!Designing()) return false;
    // The scope keeps the full shift state readable through InputShiftState while the designer
    // handles a message whose MK_ flags lack Alt.
    InputShiftScope scope(shift);
    TMessage m{msg, MouseKeysOf(shift), PointToLParam(x, y), 0};
    return DesignerTook(m);
}

bool TControl::DoMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    if (DesignerTook(MouseMessageOf(button, WM_LBUTTONDOWN), shift, x, y)) return true;
    MouseDown(button, shift, x, y);
    return false;
}

bool TControl::DoMouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    if (DesignerTook(MouseMessageOf(button, WM_LBUTTONUP), shift, x, y)) return true;
    MouseUp(button, shift, x, y);
    return false;
}

bool TControl::DoMouseMove(TShiftState shift, int32_t x, int32_t y)
{
    if (DesignerTook(WM_MOUSEMOVE, shift, x, y)) return true;
    MouseMove(shift, x, y);
    return false;
}

bool TControl::DoDblClick(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    if (DesignerTook(MouseMessageOf(button, WM_LBUTTONDBLCLK), shift, x, y)) return true;
    // MouseDown may free the control, so the reference is tested before DblClick runs.
    TComponentRef<TControl> self(this);
    MouseDown(button, shift | ssDouble, x, y);
    if (self) DblClick();
    return false;
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    // A single left press marks a click as possible; MouseUp turns it into Click only if the
    // release lands inside.
    if (button == mbLeft && !(shift & ssDouble)) FMouseCaptured = true;
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
    // Automatic dragging starts on every single left press and clears the capture, so that press
    // never ends in a click.
    if (button == mbLeft && FDragMode == dmAutomatic && !(shift & ssDouble) && !IsDestroying()) {
        FMouseCaptured = false;
        BeginDrag(false);
    }
}

void TControl::MouseMove(TShiftState shift, int32_t x, int32_t y)
{
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    TComponentRef<TControl> self(this);
    // The release must lie inside the control's own rectangle: on a control 80 wide, x = 80 gives
    // no click.
    bool click =
        button == mbLeft && FMouseCaptured && ClicksOnMouseUp() && x >= 0 && y >= 0 && x < FWidth && y < FHeight;
    // Cleared before Click so a handler that starts another press sees a fresh state.
    if (button == mbLeft) FMouseCaptured = false;
    if (click) Click();
    if (self && OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

intptr_t TControl::Perform(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    TMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    // Dispatch is synchronous; Result holds what the handler set, 0 if none did.
    Dispatch(m);
    return m.Result;
}

TCustomForm *TControl::GetParentForm() const
{
    // Climbs to the top control; null when the top is not a form, as for a control with no parent.
    const TControl *c = this;
    while (c->FParent)
        c = c->FParent;
    return dynamic_cast<TCustomForm *>(const_cast<TControl *>(c));
}

// ---- drag and drop ---------------------------------------------------------------------

void TControl::BeginDrag(bool, int32_t)
{
    // A drag already under way ends first, with its leave and end notifications, before this one
    // replaces it.
    if (Drag().Source) CancelDrag();
    Drag() = {};
    Drag().Source = this;
    if (OnStartDrag) OnStartDrag(this);
}

bool TControl::Dragging() const
{
    // True only for the source of the drag currently running.
    return Drag().Source.Get() == this;
}

void TControl::DragOver(TObject *source, int32_t x, int32_t y, TDragState state, bool &accept)
{
    // Without an OnDragOver handler a control refuses every drop; with one, the handler starts
    // from accept true and may clear it.
    accept = bool(OnDragOver);
    if (OnDragOver) OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject *source, int32_t x, int32_t y)
{
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::DoEndDrag(TObject *target, int32_t x, int32_t y)
{
    if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::EndDrag(bool drop)
{
    // A control that is not the drag's source leaves the running drag alone.
    if (Dragging()) EndDragging(drop);
}

TControl *DragControl()
{
    return Drag().Source.Get();
}

bool DragMoveTo(TControl *target, TPoint p)
{
    TDragState_ &d = Drag();
    TControl *source = d.Source.Get();
    if (!source) return false;
    TControl *old = d.Target.Get();
    // The previous target is told it was left before the new one hears of the drag.
    if (old && old != target) {
        bool dummy = false;
        old->DragOver(source, p.X, p.Y, dsDragLeave, dummy);
    }
    d.Target = target;
    d.Point = p;
    d.Accepted = false;
    if (!target) return false;
    bool accept = false;
    target->DragOver(source, p.X, p.Y, old == target ? dsDragMove : dsDragEnter, accept);
    if (d.Source.Get() == source) // the handler may have cancelled the drag
        d.Accepted = accept;
    return accept;
}

void EndDragging(bool drop)
{
    // The state is copied and cleared before any handler runs, so a handler that starts or cancels
    // a drag does not touch this one.
    TDragState_ d = Drag();
    Drag() = {};
    TControl *source = d.Source.Get();
    if (!source) return;
    TControl *target = d.Target.Get();
    // Drops only when asked to, onto a target whose last DragOver accepted; otherwise the target
    // just gets a leave.
    bool dropped = drop && target && d.Accepted;
    if (dropped)
        target->DragDrop(source, d.Point.X, d.Point.Y);
    else if (target) {
        bool dummy = false;
        target->DragOver(source, d.Point.X, d.Point.Y, dsDragLeave, dummy);
    }
    // The source is checked again since the target's handlers may have freed it; without a drop
    // the source hears null and (0, 0).
    if (TControl *s = d.Source.Get())
        s->DoEndDrag(dropped ? target : nullptr, dropped ? d.Point.X : 0, dropped ? d.Point.Y : 0);
}

void CancelDrag()
{
    EndDragging(false);
}

// ---- TWinControl -----------------------------------------------------------------------

TWinControl::TWinControl(TComponent *owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
    // Deleted without Free, the control is marked going here, so that it does
    // not align the children left after each one that goes (which made
    // freeing a form of many controls quadratic).
    IncludeState(csDestroying);
    // Children go first, whoever owns them, so that none keeps a dangling parent.
    while (!FControls.empty()) {
        // Taken from the back; RemoveControl clears the child's parent, and the child is freed
        // here unless it is already going.
        TControl *c = FControls.back();
        RemoveControl(c);
        if (!c->IsDestroying()) c->Free();
    }
    DestroyHandle();
}

TControl *TWinControl::Controls(int index) const
{
    // Valid indexes run from 0 to ControlCount() - 1.
    if (index < 0 || index >= ControlCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FControls[size_t(index)];
}

void TWinControl::InsertControl(TControl *control)
{
    if (!control || control->FParent == this) return;
    // A control moved from another parent is first removed there, so it is never in two lists.
    if (control->FParent) control->FParent->RemoveControl(control);
    FControls.push_back(control);
    control->FParent = this;
    // The new child picks up this control's font and colour where it follows its parent's.
    control->ParentFontChanged();
    control->ParentColorChanged();
    // Once this control has a widget, a windowed child gets its widget at once inside it.
    if (auto *w = control->AsWinControl(); w && HandleAllocated()) w->HandleNeeded();
    Realign();
    control->Invalidate();
}

void TWinControl::RemoveControl(TControl *control)
{
    // From the end: children are freed last first.
    const auto found = std::find(FControls.rbegin(), FControls.rend(), control);
    if (found == FControls.rend()) return;
    // Turns the reverse iterator into a forward one at the same element, for erase.
    const auto it = std::next(found).base();
    // Repainted while the child still has its parent, as Invalidate works through the parent's
    // widget.
    control->Invalidate();
    if (auto *w = control->AsWinControl()) w->DestroyHandle();
    FControls.erase(it);
    control->FParent = nullptr;
    // The form hears of each removal unless it is itself being destroyed.
    if (TCustomForm *f = GetParentForm(); f && !f->IsDestroying()) f->ControlRemoved(control);
    if (!IsDestroying()) Realign();
}

bool TWinControl::ContainsControl(TControl *control) const
{
    // True for children at any depth, found by climbing the control's own parent chain.
    for (TControl *c = control; c; c = c->FParent)
        if (c->FParent == this) return true;
    return false;
}

TControl *TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const
{
    // The search runs from the end, so the control drawn last, on top, wins where children
    // overlap; the right and bottom edges are outside.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl *c = *it;
        if (c->Displayed() && (allowDisabled || c->Enabled()) && p.X >= c->Left() && p.Y >= c->Top() &&
            p.X < c->Left() + c->Width() && p.Y < c->Top() + c->Height())
            return c;
    }
    return nullptr;
}

void TWinControl::GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root)
{
    // Only children owned by root are reported; others are streamed by their own owners.
    for (TControl *c : FControls)
        if (c->Owner() == root) proc(c);
}

int TWinControl::TabOrder() const
{
    if (!Parent()) return -1;
    // Counts only windowed siblings: with children Label (graphic), Edit, Button, Edit is 0 and
    // Button 1. -1 without a parent.
    int n = 0;
    for (TControl *c : Parent()->FControls) {
        if (c == this) return n;
        if (c->AsWinControl()) ++n;
    }
    return -1;
}

void TWinControl::SetTabOrder(int value)
{
    TWinControl *p = Parent();
    if (!p) return;
    auto &list = p->FControls;
    list.erase(std::find(list.begin(), list.end(), this));
    // Position among the windowed siblings; graphic controls keep their places.
    int n = 0;
    // The control goes before the windowed sibling at position value, or at the end if there is
    // none: with [Edit, Label, Memo] and value 1 the list becomes [Edit, Label, this, Memo].
    auto it = list.begin();
    for (; it != list.end(); ++it)
        if ((*it)->AsWinControl() && n++ == value) break;
    list.insert(it, this);
}

QWidget *TWinControl::Handle()
{
    // The widget is made on first request.
    if (!FHandle) CreateHandle();
    return FHandle;
}

void TWinControl::CreateHandle()
{
    // The flag stops a nested call from making a second widget while the first is being made.
    if (FCreatingHandle || IsDestroying()) return;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw EInvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(Name()));
    FCreatingHandle = true;
    try {
        QWidget *pw = nullptr;
        // The parent's widget is made first so this one can be created inside its client widget; a
        // top-level control gets no parent widget.
        if (!IsTopLevel() && Parent()) {
            Parent()->HandleNeeded();
            pw = Parent()->ClientWidget();
        }
        FHandle = CreateWidget(pw);
        UpdateWidget();
        // Windowed children get their widgets after this one exists, as their parent widget is
        // this control's client widget.
        for (TControl *c : FControls)
            if (auto *w = c->AsWinControl()) w->HandleNeeded();
    } catch (...) {
        FCreatingHandle = false;
        throw;
    }
    FCreatingHandle = false;
}

void TWinControl::DestroyHandle()
{
    if (!FHandle) return;
    // Children's widgets go first, each unhooked in turn, before the widget that contains them is
    // deleted.
    for (TControl *c : FControls)
        if (auto *w = c->AsWinControl()) w->DestroyHandle();
    QWidget *h = FHandle;
    // FHandle is cleared before the widget is deleted, so the filter ignores anything the deletion
    // sends.
    FHandle = nullptr;
    WidgetDestroyed();
    // Unhooked so that no later event of the dying widget reaches the control.
    h->setProperty("ixoControl", QVariant());
    h->removeEventFilter(&TWidgetBridge::Instance());
    delete h;
}

QWidget *TWinControl::CreateWidget(QWidget *parentWidget)
{
    auto *w = new TControlWidget(this, parentWidget);
    // The default widget draws the control and its graphic children and is hooked to the bridge.
    TWidgetBridge::Attach(w, this);
    return w;
}

void TWinControl::UpdateWidget()
{
    if (!FHandle) return;
    // The scope keeps the geometry changes below from being copied back into the control by the
    // filter.
    TWidgetBridge::SyncScope sync;
    if (IsTopLevel()) {
        // A form places its own window, with its menu bar above the client area.
        if (!dynamic_cast<TCustomForm *>(this) && !WindowPlacedBySystem(FHandle)) {
            FHandle->move(Left(), Top());
            FHandle->resize(Width(), Height());
        }
    } else {
        FHandle->setGeometry(Left(), Top(), Width(), Height()); // within the parent's client widget
        FHandle->setVisible(Displayed());
    }
    // The tooltip is set only while this control or one it lies in shows hints.
    FHandle->setEnabled(Enabled());
    FHandle->setToolTip(HintsShown(this) ? Hint() : QString());
    FHandle->setFont(QFontOf(Font()));
    // crDefault leaves the widget to inherit its parent's cursor.
    if (Cursor() == crDefault)
        FHandle->unsetCursor();
    else
        FHandle->setCursor(ShapeOf(Cursor()));
}

void TWinControl::Changed()
{
    // Every property change of a windowed control is pushed to its widget at once.
    UpdateWidget();
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    // Children that follow their parent's font or colour are updated after this control.
    for (TControl *c : FControls)
        c->ParentFontChanged();
}

void TWinControl::ColorChanged()
{
    TControl::ColorChanged();
    for (TControl *c : FControls)
        c->ParentColorChanged();
}

bool TWinControl::Focused() const
{
    TCustomForm *f = GetParentForm();
    return f && f->ActiveControl() == this;
}

bool TWinControl::CanFocus() const
{
    // Every control from this one up must be visible and enabled, and the top must be a form.
    for (const TControl *c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return GetParentForm() != nullptr;
}

void TWinControl::SetFocus()
{
    TCustomForm *f = GetParentForm();
    if (!f) return;
    if (f != this) f->SetActiveControl(this);
    if (FHandle) FHandle->setFocus();
}

bool TWinControl::DoKeyDown(uint16_t &key, TShiftState shift)
{
    InputShiftScope scope(shift);
    // Order of handling: the designer, then the form's menu shortcuts, then the form if it
    // previews keys, then the control; each step consumes the key by setting it to 0, and the
    // return tells whether it was consumed.
    if (TMessage m{WM_KEYDOWN, key, 0, 0}; DesignerTook(m)) {
        key = 0;
        return true;
    }
    TCustomForm *f = GetParentForm();
    // Menu shortcuts come before the form's and the control's own key handling.
    if (f && f->IsShortCut(key, shift)) {
        key = 0;
        return true;
    }
    // The form previews only keys of controls other than itself, so its handler does not run
    // twice.
    if (f && f != this && f->KeyPreview()) {
        f->KeyDown(key, shift);
        if (key == 0) return true;
    }
    KeyDown(key, shift);
    return key == 0;
}

bool TWinControl::DoKeyPress(QChar &key)
{
    // Same order as DoKeyDown but with no shortcut step; a key press is consumed by setting it to
    // the null character.
    if (TMessage m{WM_CHAR, key.unicode(), 0, 0}; DesignerTook(m)) {
        key = QChar();
        return true;
    }
    TCustomForm *f = GetParentForm();
    if (f && f != this && f->KeyPreview()) {
        f->KeyPress(key);
        if (key.isNull()) return true;
    }
    KeyPress(key);
    return key.isNull();
}

bool TWinControl::DoKeyUp(uint16_t &key, TShiftState shift)
{
    InputShiftScope scope(shift);
    if (TMessage m{WM_KEYUP, key, 0, 0}; DesignerTook(m)) {
        key = 0;
        return true;
    }
    TCustomForm *f = GetParentForm();
    if (f && f != this && f->KeyPreview()) {
        f->KeyUp(key, shift);
        if (key == 0) return true;
    }
    KeyUp(key, shift);
    return key == 0;
}

void TWinControl::KeyDown(uint16_t &key, TShiftState shift)
{
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(QChar &key)
{
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(uint16_t &key, TShiftState shift)
{
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::EnableAlign()
{
    // A call with alignment already enabled does nothing; the last matching call realigns once.
    if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    // Realign does nothing while loading, so alignment runs once after all properties are read.
    Realign();
}

void TWinControl::Realign()
{
    // FAligning both stops nested alignment and tells SetBounds not to start it; the flag is reset
    // even when alignment throws.
    if (FAlignLevel > 0 || FAligning || HasState(csDestroying | csLoading)) return;
    FAligning = true;
    try {
        TRect r = AlignClientRect();
        AlignControls(r);
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
}

void TWinControl::AlignControls(TRect &r)
{
    // Each pass places the displayed children of one alignment inside r and shrinks r by what they
    // take, so later passes share what remains: in 400 by 300, an alTop of height 30 leaves the
    // alLeft of width 100 at (0, 30, 100, 270) and alClient at (100, 30, 300, 270).
    auto pass = [&](TAlign a, auto less) {
        std::vector<TControl *> list;
        for (TControl *c : FControls)
            if (c->Align() == a && c->Displayed()) list.push_back(c);
        // Stable, so children at equal positions keep their list order.
        std::stable_sort(list.begin(), list.end(), less);
        for (TControl *c : list) {
            switch (a) {
            case alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
                r.Top += c->Height();
                break;
            case alBottom:
                // r.Bottom is the current bottom of the remaining area; the height is kept as the
                // child had it.
                c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                r.Bottom -= c->Height();
                break;
            case alLeft:
                // Left and right children take the full remaining height, never less than 0.
                c->SetBounds(r.Left, r.Top, c->Width(), std::max(r.Height(), 0));
                r.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), std::max(r.Height(), 0));
                r.Right -= c->Width();
                break;
            case alClient:
                c->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
                break;
            default:
                break;
            }
        }
    };
    // Passes run top, bottom, left, right, client: top and bottom children span the full width,
    // and left and right ones fit between them. Bottom and right children sort by their far edge,
    // farthest first, so the one nearest the edge is placed against it.
    pass(alTop, [](TControl *a, TControl *b) { return a->Top() < b->Top(); });
    pass(alBottom, [](TControl *a, TControl *b) { return a->Top() + a->Height() > b->Top() + b->Height(); });
    pass(alLeft, [](TControl *a, TControl *b) { return a->Left() < b->Left(); });
    pass(alRight, [](TControl *a, TControl *b) { return a->Left() + a->Width() > b->Left() + b->Width(); });
    pass(alClient, [](TControl *, TControl *) { return false; });
}

void TWinControl::Invalidate()
{
    if (FHandle) FHandle->update();
}

void TWinControl::Repaint()
{
    if (FHandle) FHandle->repaint();
}

void TWinControl::DefaultHandler(TMessage &message)
{
    if (message.Msg == WM_ERASEBKGND) {
        // WParam carries the device context pointer that PaintClient passes with WM_ERASEBKGND;
        // the client rectangle is filled with the control's colour, and Result 1 marks it erased.
        auto *dc = reinterpret_cast<TDeviceContext *>(message.WParam);
        TCanvas &cv = *ControlCanvas();
        cv.SetHandle(dc);
        cv.Brush().SetColor(Color());
        cv.Brush().SetStyle(bsSolid);
        cv.FillRect(ClientRect());
        cv.SetHandle(nullptr);
        message.Result = 1;
        return;
    }
    TControl::DefaultHandler(message);
}

TPoint TWinControl::ClientOrigin() const
{
    TPoint p = TControl::ClientOrigin();
    TPoint o = ClientOffset();
    return {p.X + o.X, p.Y + o.Y};
}

void TWinControl::PaintClient(TDeviceContext *dc, bool withWindowed)
{
    // The saved level is restored on both paths, so a throwing paint does not leave viewport or
    // clip changed.
    int32_t level = dc->SaveDC();
    try {
        Perform(WM_ERASEBKGND, reinterpret_cast<intptr_t>(dc));
        PaintWindow(dc);
        // Children paint in list order, so later ones draw over earlier ones; windowed children
        // only when asked, as otherwise their own widgets draw them.
        for (TControl *c : FControls)
            if (c->Displayed() && c->Width() > 0 && c->Height() > 0 && (withWindowed || !c->AsWinControl()))
                c->PaintTo(dc, c->Left(), c->Top());
    } catch (...) {
        dc->RestoreDC(level);
        throw;
    }
    dc->RestoreDC(level);
}

void TWinControl::PaintTo(TDeviceContext *dc, int32_t x, int32_t y)
{
    int32_t level = dc->SaveDC();
    try {
        TPoint org;
        dc->GetViewportOrgEx(org);
        // The frame is drawn with the origin at the control's outer corner, then the origin moves
        // by ClientOffset for the client area.
        dc->SetViewportOrgEx(org.X + x, org.Y + y);
        dc->IntersectClipRect(0, 0, Width(), Height());
        PaintFrame(dc);
        TPoint off = ClientOffset();
        dc->SetViewportOrgEx(org.X + x + off.X, org.Y + y + off.Y);
        dc->IntersectClipRect(0, 0, ClientWidth(), ClientHeight());
        // True, so the control and all its windowed descendants are drawn into this one device
        // context.
        PaintClient(dc, true);
    } catch (...) {
        dc->RestoreDC(level);
        throw;
    }
    dc->RestoreDC(level);
}

// ---- TGraphicControl, TCustomControl ---------------------------------------------------

TGraphicControl::TGraphicControl(TComponent *owner) : TControl(owner) {}

void TGraphicControl::PaintTo(TDeviceContext *dc, int32_t x, int32_t y)
{
    int32_t level = dc->SaveDC();
    // The canvas is bound to the context only for the call to Paint and detached on both paths, so
    // it never keeps a context beyond this call.
    TCanvas &cv = Canvas();
    try {
        TPoint org;
        dc->GetViewportOrgEx(org);
        dc->SetViewportOrgEx(org.X + x, org.Y + y);
        dc->IntersectClipRect(0, 0, Width(), Height());
        cv.SetHandle(dc);
        // The canvas takes the control's font before each paint.
        cv.Font().Assign(&Font());
        Paint();
    } catch (...) {
        cv.SetHandle(nullptr);
        dc->RestoreDC(level);
        throw;
    }
    cv.SetHandle(nullptr);
    dc->RestoreDC(level);
}

TCustomControl::TCustomControl(TComponent *owner) : TWinControl(owner) {}

void TCustomControl::PaintWindow(TDeviceContext *dc)
{
    TCanvas &cv = Canvas();
    // The brush is set to the control's colour, solid, before Paint runs; the canvas is detached
    // again even when Paint throws.
    cv.SetHandle(dc);
    try {
        cv.Font().Assign(&Font());
        cv.Brush().SetColor(Color());
        cv.Brush().SetStyle(bsSolid);
        Paint();
    } catch (...) {
        cv.SetHandle(nullptr);
        throw;
    }
    cv.SetHandle(nullptr);
}

} // namespace ixo
