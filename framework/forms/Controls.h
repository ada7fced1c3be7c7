#pragma once
// Controls: model objects whose Qt widget exists only while they are shown.
//
// A control keeps all of its state itself (bounds, caption, colours, font,
// children), so run-time code and tests work without a window system. A
// windowed control (TWinControl) makes its widget on demand (Handle) and
// mirrors its state into it; a graphic control (TGraphicControl) has no
// widget and is painted by its parent through a canvas.
//
// Mouse, key, scroll and drag input reaches the model through public entry
// points (DoMouseDown, DoKeyDown, ScrollMessage, the drag functions below),
// which the widgets call and tests call directly.
//
// At design time the mouse and key input of a designing control (one whose
// state holds csDesigning: a component of a designed form) goes to its
// root's designer first, as the window message it stands for
// (IDesignerHook::IsDesignMsg); what the designer takes the control never
// sees. Messages sent or posted to a designing control by code go the same
// way. Controls without csDesigning (helpers a designed form shows but does
// not own) get their input as at run time, and drags always reach the
// control under the pointer. A designing control is drawn even while it is
// not Visible (Displayed).
#include "framework/IxoCoreExport.h"
#include "framework/classes/Component.h"
#include "framework/classes/Events.h"
#include "framework/classes/TypInfo.h"
#include "framework/gdi/GdiTypes.h"
#include "framework/graphics/Color.h"

#include <memory>
#include <vector>

class QWidget;

namespace ixo {

class TCanvas;
class TFont;
class TDeviceContext;
class TWinControl;
class TCustomForm;
class TPopupMenu;

// ---- enumerations ---------------------------------------------------------------
enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : uint8_t {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = uint8_t;
enum TDragMode : uint8_t { dmManual, dmAutomatic };
enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
// Form border styles; a control's BorderStyle uses the first two.
enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

using TCursor = int16_t;
enum : TCursor {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
};

// Virtual-key codes, as the key events carry them.
enum : uint16_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F11 = 0x7A,
};

// Window messages that controls handle.
enum : uint32_t {
    // Sent to a windowed control whose position changed: LParam holds the
    // new Left in its low and Top in its high 16 bits.
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_ERASEBKGND = 0x0014,
    WM_GETDLGCODE = 0x0087,
    // Keys: WParam is the virtual-key code (the character for WM_CHAR).
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    // The mouse: WParam holds the MK_ flags, LParam the point (PointToLParam)
    // in the control's client coordinates.
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    // The designer's mouse over a control: LParam holds x in its low and y
    // in its high 16 bits (client coordinates); Result nonzero when the
    // control wants the mouse itself.
    CM_DESIGNHITTEST = 0xB000 + 28,
    CM_RELEASE = 0xB000 + 33,
};
// Scroll-bar codes of WM_HSCROLL / WM_VSCROLL (low word of WParam; the high word is the thumb position).
enum : int32_t {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};
enum : intptr_t { DLGC_WANTARROWS = 1, DLGC_WANTTAB = 2, DLGC_WANTALLKEYS = 4, DLGC_WANTCHARS = 0x80 };
// The WParam flags of the mouse messages.
enum : intptr_t { MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10 };

// Whether the message is one of the mouse messages above, or one of the key messages.
constexpr bool IsMouseMessage(uint32_t msg)
{
    return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK;
}
constexpr bool IsKeyMessage(uint32_t msg)
{
    return msg >= WM_KEYDOWN && msg <= WM_CHAR;
}

// ---- events ---------------------------------------------------------------------
using TMouseEvent = TEvent<void(TObject *sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y)>;
using TMouseMoveEvent = TEvent<void(TObject *sender, TShiftState shift, int32_t x, int32_t y)>;
using TKeyEvent = TEvent<void(TObject *sender, uint16_t &key, TShiftState shift)>;
using TKeyPressEvent = TEvent<void(TObject *sender, QChar &key)>;
using TDragOverEvent =
    TEvent<void(TObject *sender, TObject *source, int32_t x, int32_t y, TDragState state, bool &accept)>;
using TDragDropEvent = TEvent<void(TObject *sender, TObject *source, int32_t x, int32_t y)>;
using TEndDragEvent = TEvent<void(TObject *sender, TObject *target, int32_t x, int32_t y)>;
using TStartDragEvent = TEvent<void(TObject *sender)>;

// ---- TControl -------------------------------------------------------------------
class IXO_CORE_EXPORT TControl : public TComponent {
    IXO_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent *owner);
    ~TControl() override;

    // ---- parent and bounds ----
    TWinControl *Parent() const { return FParent; }
    virtual void SetParent(TWinControl *parent);
    bool HasParent() const override { return true; }
    TComponent *GetParentComponent() const override;
    void SetParentComponent(TComponent *parent) override;

    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    void SetLeft(int32_t v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int32_t v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int32_t v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int32_t v) { SetBounds(FLeft, FTop, FWidth, v); }
    TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
    void SetBoundsRect(const TRect &r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    // Negative sizes become 0. A change of size sends WM_SIZE to the control
    // (whose default handling calls Resize and aligns the children); any
    // change lets the parent realign.
    virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    virtual int32_t ClientWidth() const { return FWidth; }
    virtual int32_t ClientHeight() const { return FHeight; }
    void SetClientWidth(int32_t v) { SetWidth(v + FWidth - ClientWidth()); }
    void SetClientHeight(int32_t v) { SetHeight(v + FHeight - ClientHeight()); }
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
    // The client origin in screen coordinates (the top-level form's Left and
    // Top stand for its screen position).
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);

    // ---- visibility and state ----
    bool Visible() const { return FVisible; }
    // Whether the control is drawn, laid out and found at its place: Visible,
    // or designing (a designed form shows its hidden controls all the same).
    bool Displayed() const { return FVisible || Designing(); }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent up to the form visible.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool value);

    // ---- text, colour, font, hint, cursor ----
    const QString &Caption() const { return FText; }
    void SetCaption(const QString &value) { SetText(value); }
    const QString &Text() const { return FText; }
    virtual void SetText(const QString &value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    TFont &Font() const { return *FFont; }
    void SetFont(const TFont &font);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    const QString &Hint() const { return FHint; }
    void SetHint(const QString &value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);
    TPopupMenu *PopupMenu() const;
    void SetPopupMenu(TPopupMenu *menu);
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode value) { FDragMode = value; }
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor value) { FDragCursor = value; }

    // ---- painting ----
    // Asks for a repaint: the widget's (or, for a graphic control, its
    // parent's widget's) area is updated later; nothing without a widget.
    virtual void Invalidate();
    // Invalidate and paint at once when shown.
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void Update();
    // Paints the control (and its graphic children) into any device context
    // with its top-left corner at (x, y): how the widgets paint, and how
    // tests record a control's drawing.
    virtual void PaintTo(TDeviceContext *dc, int32_t x, int32_t y);

    // ---- input entry points (widgets call them; so can tests) ----
    // The mouse at a point of the control's client area. A designing
    // control's root designer gets the input first (see above): true when it
    // took it. Otherwise a press reaches MouseDown, a release MouseUp, a move
    // MouseMove, and a double click MouseDown (with ssDouble) then DblClick.
    bool DoMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    bool DoMouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    bool DoMouseMove(TShiftState shift, int32_t x, int32_t y);
    bool DoDblClick(TMouseButton button, TShiftState shift, int32_t x, int32_t y);

    // ---- the control's own handling of its input ----
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    virtual void MouseMove(TShiftState shift, int32_t x, int32_t y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    // Whether a left press and release inside the control clicks it (controls
    // on native Qt buttons click through the widget instead).
    virtual bool ClicksOnMouseUp() const { return true; }
    // Sends a message to the control's own handlers (SendMessage to itself).
    intptr_t Perform(uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);

    // ---- drag and drop inside the process ----
    // Starts dragging this control (immediate; the framework's threshold is
    // the widget layer's business).
    void BeginDrag(bool immediate = true, int32_t threshold = -1);
    bool Dragging() const;
    // Accept is true when OnDragOver is assigned (and it may refuse).
    virtual void DragOver(TObject *source, int32_t x, int32_t y, TDragState state, bool &accept);
    virtual void DragDrop(TObject *source, int32_t x, int32_t y);
    virtual void DoEndDrag(TObject *target, int32_t x, int32_t y);
    void EndDrag(bool drop);

    // The form the control sits on, or null.
    TCustomForm *GetParentForm() const;
    virtual TWinControl *AsWinControl() { return nullptr; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnResize;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    TStartDragEvent OnStartDrag;

    // Mouse and key messages for a designing control go to its root's
    // designer first; the rest, and what the designer leaves, go to the
    // message handlers. (Mouse and key messages without a handler do nothing:
    // the control's own input comes through the entry points.)
    void Dispatch(TMessage &message) override;
    // Messages nobody's table handles: WM_SIZE (Resize, then Realign).
    void DefaultHandler(TMessage &message) override;
    static void Publish(TPublisher<TControl> &p);

protected:
    // The WM_SIZE handler: Resize then Realign for windowed controls.
    void WMSize(TMessage &message);
    virtual void Resize();
    // Called after the state that a widget mirrors changed.
    virtual void Changed();
    // Called when the font or colour changed (own or inherited).
    virtual void FontChanged();
    virtual void ColorChanged();
    // Draws the control itself on its canvas (graphic and custom controls).
    virtual void Paint() {}
    TCanvas *ControlCanvas();
    void ParentFontChanged();
    void ParentColorChanged();
    // Hands a mouse or key message of a designing control to its root's
    // designer; true when the designer took it.
    bool DesignerTook(TMessage &message);
    // The same for the mouse message `msg` of an entry point's input.
    bool DesignerTook(uint32_t msg, TShiftState shift, int32_t x, int32_t y);
    bool FMouseCaptured = false;
    friend class TWinControl;

private:
    TWinControl *FParent = nullptr;
    int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    QString FText;
    TColor FColor = clWindow;
    bool FParentColor = false;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FSettingParentFont = false;
    QString FHint;
    bool FShowHint = false;
    TCursor FCursor = crDefault;
    TComponentRef<TPopupMenu> FPopupMenu;
    TDragMode FDragMode = dmManual;
    TCursor FDragCursor = crDrag;
    std::unique_ptr<TCanvas> FCanvas;
};

// ---- TWinControl ----------------------------------------------------------------
class IXO_CORE_EXPORT TWinControl : public TControl {
    IXO_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent *owner);
    // Frees the child controls, whoever owns them, then the widget.
    ~TWinControl() override;

    int ControlCount() const { return int(FControls.size()); }
    TControl *Controls(int index) const; // raises EListError on a bad index
    const std::vector<TControl *> &ControlList() const { return FControls; }
    void InsertControl(TControl *control);
    void RemoveControl(TControl *control);
    bool ContainsControl(TControl *control) const;
    // The visible child (graphic or windowed) at a client point, topmost first; null if none.
    TControl *ControlAtPos(TPoint p, bool allowDisabled = false) const;
    void GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root) override;
    // Aligns the children once: while the control is being read, inserting
    // and placing them does not (it would be once per child, each a walk of
    // all of them).
    void Loaded() override;

    int TabOrder() const;
    void SetTabOrder(int value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value) { FTabStop = value; }

    // ---- the widget ----
    // The Qt widget, made (with the parent's) on first use.
    QWidget *Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }
    // Drops the widget (and the children's); the model stays.
    void DestroyHandle();

    // ---- focus and keys ----
    bool Focused() const;
    bool CanFocus() const;
    virtual void SetFocus();
    // Key entry points: a designing control's root designer first (see
    // above), then the form's KeyPreview handler, then the control's own;
    // true when the key was consumed (set to 0).
    bool DoKeyDown(uint16_t &key, TShiftState shift);
    bool DoKeyPress(QChar &key);
    bool DoKeyUp(uint16_t &key, TShiftState shift);
    virtual void KeyDown(uint16_t &key, TShiftState shift);
    virtual void KeyPress(QChar &key);
    virtual void KeyUp(uint16_t &key, TShiftState shift);

    // Lays the aligned children out in the client area again.
    void Realign();
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    void PaintTo(TDeviceContext *dc, int32_t x, int32_t y) override;
    void Invalidate() override;
    void Repaint() override;
    TWinControl *AsWinControl() override { return this; }
    // The area left for aligned children (the client rect less borders).
    virtual TRect AlignClientRect() const { return ClientRect(); }
    // Space above the client area in the widget (a form's menu bar).
    virtual int32_t WidgetTopExtra() const { return 0; }
    // Where the client area starts within the control (inside a border).
    virtual TPoint ClientOffset() const { return {0, 0}; }
    TPoint ClientOrigin() const override;
    // The widget the children's widgets go into (the client part of Handle).
    virtual QWidget *ClientWidget() const { return FHandle; }
    // Paints the client area in client coordinates: the background (through
    // WM_ERASEBKGND, whose default fills with Color), the control's own
    // drawing and the graphic children; with `withWindowed` the windowed
    // children too (no widgets to do it).
    void PaintClient(TDeviceContext *dc, bool withWindowed);

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    // Makes the widget; the default is a plain widget that paints through
    // PaintTo and routes its input to the model.
    virtual QWidget *CreateWidget(QWidget *parentWidget);
    // Copies the model's state into the widget (called after creation and on changes).
    virtual void UpdateWidget();
    void Changed() override;
    void FontChanged() override;
    void ColorChanged() override;
    // Draws the border outside the client area (the control's coordinates).
    virtual void PaintFrame(TDeviceContext *dc) { (void)dc; }
    // The control's own drawing over the erased background (client coordinates).
    virtual void PaintWindow(TDeviceContext *dc) { (void)dc; }
    void DefaultHandler(TMessage &message) override;
    // Widgets the form shows as windows have no parent widget.
    virtual bool IsTopLevel() const { return false; }
    virtual void AlignControls(TRect &rect);
    // Ends a DisableAlign without aligning.
    void EnableAlignQuietly()
    {
        if (FAlignLevel > 0) --FAlignLevel;
    }
    // Called when the widget is gone: drop pointers to its parts.
    virtual void WidgetDestroyed() {}
    friend class TControl;
    friend class TWidgetBridge;

    QWidget *FHandle = nullptr;
    // The window size last asked of the window system, until it confirms it
    // (size events before that are stale, not the user's).
    int32_t FRequestedWidth = -1, FRequestedHeight = -1;
    bool FAwaitingSize = false;

private:
    void CreateHandle();
    std::vector<TControl *> FControls;
    bool FTabStop = false;
    int FAlignLevel = 0;
    bool FAligning = false;
    bool FCreatingHandle = false;
};

// ---- TGraphicControl, TCustomControl --------------------------------------------
class IXO_CORE_EXPORT TGraphicControl : public TControl {
    IXO_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent *owner);
    TCanvas &Canvas() { return *ControlCanvas(); }
    void PaintTo(TDeviceContext *dc, int32_t x, int32_t y) override;
};

class IXO_CORE_EXPORT TCustomControl : public TWinControl {
    IXO_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent *owner);
    TCanvas &Canvas() { return *ControlCanvas(); }

protected:
    // Points the canvas at the device context and calls Paint.
    void PaintWindow(TDeviceContext *dc) override;
};

// ---- drag and drop ----------------------------------------------------------------
// The control being dragged, or null.
IXO_CORE_EXPORT TControl *DragControl();
// Moves the drag over `target` at a point in its client coordinates: dsDragEnter
// when the target changes (dsDragLeave to the old one), then dsDragMove. The
// answer is whether the target accepts the drag there.
IXO_CORE_EXPORT bool DragMoveTo(TControl *target, TPoint clientPoint);
// Ends the drag at the last point: drops on the last target when it accepted
// and `drop`, then the source's OnEndDrag (target null when not dropped).
IXO_CORE_EXPORT void EndDragging(bool drop);
// Ends the drag without dropping.
IXO_CORE_EXPORT void CancelDrag();

// A caption without its accelerator marks ("&&" stays one "&").
IXO_CORE_EXPORT QString StripHotkey(const QString &caption);

// Shift state of Qt keyboard modifiers and mouse buttons (helper for the widget layer).
IXO_CORE_EXPORT TShiftState ShiftStateOf(int qtModifiers, int qtButtons = 0);
// The shift state of the input that an entry point is passing on as a
// message, for those who handle the message (a key message carries none);
// empty for messages sent by code.
IXO_CORE_EXPORT TShiftState InputShiftState();
// The MK_ flags of a shift state, and the shift state of MK_ flags (Alt has no flag).
IXO_CORE_EXPORT intptr_t MouseKeysOf(TShiftState shift);
IXO_CORE_EXPORT TShiftState ShiftStateOfMouseKeys(intptr_t keys);
// A mouse message's LParam: x in the low, y in the high 16 bits, each signed 16-bit.
IXO_CORE_EXPORT intptr_t PointToLParam(int32_t x, int32_t y);
IXO_CORE_EXPORT TPoint LParamToPoint(intptr_t lParam);
// The virtual-key code of a Qt key, 0 when none.
IXO_CORE_EXPORT uint16_t VirtualKeyOf(int qtKey);

} // namespace ixo
