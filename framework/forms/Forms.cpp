/*
 * Implements scrolling containers and forms on top of Qt widgets. A scrolling control builds an
 * outer QFrame that holds a client widget and two QScrollBar siblings. Scroll positions live in
 * TControlScrollBar objects, and changing one moves every child by the difference. A Qt bar's
 * change becomes a WM_HSCROLL or WM_VSCROLL message, which DefaultHandler hands to the matching
 * TControlScrollBar. LayoutWidget pushes the model back into the widgets under a sync scope, so
 * those pushes do not loop back. Forms add visibility, window flags, menus, MDI hosting, a modal
 * event loop and deferred freeing through posted CM_RELEASE messages.
 */
#include "framework/forms/Forms.h"

#include "framework/forms/Menus.h"
#include "framework/forms/WidgetBridge.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Screen.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/Exceptions.h"

#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>

namespace ixo {

// ---- TControlScrollBar -----------------------------------------------------------------

TControlScrollBar::TControlScrollBar(TScrollingWinControl *control, bool horizontal)
    : FControl(control), FHorizontal(horizontal)
{
}

void TControlScrollBar::Assign(const TPersistent *source)
{
    // The range is copied before the position, so the position is clamped against the new range.
    if (auto *s = dynamic_cast<const TControlScrollBar *>(source)) {
        SetRange(s->FRange);
        SetIncrement(s->FIncrement);
        SetVisible(s->FVisible);
        FTracking = s->FTracking;
        SetPosition(s->FPosition);
        return;
    }
    TPersistent::Assign(source);
}

int32_t TControlScrollBar::ControlSize() const
{
    return FHorizontal ? FControl->ClientWidth() : FControl->ClientHeight();
}

bool TControlScrollBar::IsScrollBarVisible() const
{
    if (!FVisible) return false;
    // Against the extent without this bar's own influence: the client size
    // with the other bar as it stands.
    int32_t b = 2 * FControl->BorderWidth();
    // The extent is the full size less both borders, excluding this bar. The other bar is judged
    // against its full extent, so the two tests never call each other.
    int32_t extent = FHorizontal ? FControl->Width() - b : FControl->Height() - b;
    const TControlScrollBar &other = FHorizontal ? FControl->VertScrollBar() : FControl->HorzScrollBar();
    // Take Width 200 and a horizontal range of 190. That bar shows only when a visible vertical
    // bar, with range above Height minus borders, takes at least 11 pixels.
    if (other.FVisible && other.FRange > (FHorizontal ? FControl->Height() - b : FControl->Width() - b))
        extent -= TScrollingWinControl::ScrollBarSize;
    return FRange > extent;
}

void TControlScrollBar::SetPosition(int32_t value)
{
    // The position ranges from 0 to range minus client size. With range 500 and a client of 200, a
    // request for 350 becomes 300, and a range below the client size pins it at 0.
    int32_t maxPos = std::max(0, FRange - ControlSize());
    value = std::clamp(value, 0, maxPos);
    if (value == FPosition) return;
    // Children move opposite to the position. Going from 0 to 30 shifts every child by -30.
    int32_t delta = FPosition - value;
    FPosition = value;
    if (FHorizontal)
        FControl->ScrollBy(delta, 0);
    else
        FControl->ScrollBy(0, delta);
    // This syncs the Qt bar's value with the new position.
    FControl->UpdateWidget();
}

void TControlScrollBar::SetRange(int32_t value)
{
    value = std::max(value, 0);
    if (value == FRange) return;
    FRange = value;
    FControl->UpdateWidget();
    // A smaller range can lower the maximum position, so the position is clamped again. This may
    // scroll the children back.
    SetPosition(FPosition); // clamp
}

void TControlScrollBar::SetVisible(bool value)
{
    if (value == FVisible) return;
    FVisible = value;
    FControl->UpdateWidget();
}

void TControlScrollBar::ScrollMessage(int32_t code, int32_t pos)
{
    // A page is 90% of the client size, so 180 for a client of 200.
    int32_t page = ControlSize() * 9 / 10;
    switch (code) {
    case SB_LINEUP:
        SetPosition(FPosition - FIncrement);
        break;
    case SB_LINEDOWN:
        SetPosition(FPosition + FIncrement);
        break;
    case SB_PAGEUP:
        SetPosition(FPosition - page);
        break;
    case SB_PAGEDOWN:
        SetPosition(FPosition + page);
        break;
    case SB_THUMBPOSITION:
        SetPosition(pos);
        break;
    case SB_THUMBTRACK:
        SetPosition(pos); // the widget's thumb tracks continuously
        break;
    case SB_TOP:
        SetPosition(0);
        break;
    case SB_BOTTOM:
        // The range is passed as is; SetPosition clamps it to the last reachable position.
        SetPosition(FRange);
        break;
    default:
        break;
    }
}

// ---- TScrollingWinControl --------------------------------------------------------------

TScrollingWinControl::TScrollingWinControl(TComponent *owner)
    : TWinControl(owner), FHorzScrollBar(std::make_unique<TControlScrollBar>(this, true)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, false))
{
}

TScrollingWinControl::~TScrollingWinControl()
{
    // The children's widgets go with the client widget; the children themselves
    // are freed by TWinControl, which must not see the scroll bars used.
    DestroyHandle();
}

void TScrollingWinControl::SetAutoScroll(bool value)
{
    // Turning autoscroll off leaves the current ranges in place.
    FAutoScroll = value;
    if (value) CalcAutoRange();
}

int32_t TScrollingWinControl::ClientWidth() const
{
    // The width excludes both borders and, when shown, the vertical bar. It is never negative.
    int32_t w = Width() - 2 * BorderWidth();
    if (FVertScrollBar && FVertScrollBar->IsScrollBarVisible()) w -= ScrollBarSize;
    return std::max(w, 0);
}

int32_t TScrollingWinControl::ClientHeight() const
{
    int32_t h = Height() - 2 * BorderWidth();
    if (FHorzScrollBar && FHorzScrollBar->IsScrollBarVisible()) h -= ScrollBarSize;
    return std::max(h, 0);
}

TPoint TScrollingWinControl::ClientOffset() const
{
    // The client widget sits inside the border on both axes.
    return {BorderWidth(), BorderWidth()};
}

TRect TScrollingWinControl::AlignClientRect() const
{
    int32_t hp = FHorzScrollBar->Position(), vp = FVertScrollBar->Position();
    // The rectangle is in scrolled coordinates. With position 30, range 500 and a client of 200,
    // it runs from -30 to 470.
    return Rect(-hp, -vp, -hp + std::max(FHorzScrollBar->Range(), ClientWidth()),
                -vp + std::max(FVertScrollBar->Range(), ClientHeight()));
}

void TScrollingWinControl::ScrollBy(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0) return;
    // Alignment is held off so moving each child does not realign the others. The catch turns it
    // back on before rethrowing.
    DisableAlign();
    try {
        for (TControl *c : ControlList())
            c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
    } catch (...) {
        EnableAlign();
        throw;
    }
    // Aligned children moved with the rest (the aligned area scrolls too), so
    // there is nothing to align again.
    EnableAlignQuietly();
    // This repaints the client area at its new offset.
    Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl *control)
{
    if (!control || !ContainsControl(control)) return;
    // Left takes precedence over right. A control wider than the client is scrolled so its right
    // edge is in view.
    if (control->Left() < 0)
        FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + control->Left());
    else if (control->Left() + control->Width() > ClientWidth())
        FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + control->Left() + control->Width() - ClientWidth());
    if (control->Top() < 0)
        FVertScrollBar->SetPosition(FVertScrollBar->Position() + control->Top());
    else if (control->Top() + control->Height() > ClientHeight())
        FVertScrollBar->SetPosition(FVertScrollBar->Position() + control->Top() + control->Height() - ClientHeight());
}

void TScrollingWinControl::ScrollMessage(bool horizontal, int32_t code, int32_t pos)
{
    // The code goes in the low 16 bits of WParam and the position in the high 16 bits;
    // DefaultHandler unpacks them.
    Perform(horizontal ? WM_HSCROLL : WM_VSCROLL, intptr_t((uint32_t(pos & 0xFFFF) << 16) | uint32_t(code & 0xFFFF)));
}

void TScrollingWinControl::DefaultHandler(TMessage &message)
{
    if (message.Msg == WM_HSCROLL || message.Msg == WM_VSCROLL) {
        int32_t code = int32_t(message.WParam & 0xFFFF);
        int32_t pos = int32_t((message.WParam >> 16) & 0xFFFF);
        (message.Msg == WM_HSCROLL ? *FHorzScrollBar : *FVertScrollBar).ScrollMessage(code, pos);
        message.Result = 0;
        return;
    }
    TWinControl::DefaultHandler(message);
}

void TScrollingWinControl::AlignControls(TRect &rect)
{
    TWinControl::AlignControls(rect);
    CalcAutoRange();
}

void TScrollingWinControl::CalcAutoRange()
{
    // FUpdatingRange blocks nested calls while the ranges are being set. Setting a range can
    // scroll and move the children this loop reads.
    if (!FAutoScroll || FUpdatingRange || IsDestroying()) return;
    FUpdatingRange = true;
    try {
        // In 64 bits: a control may stand near the end of the coordinate range.
        int64_t h = 0, v = 0;
        const int64_t hp = FHorzScrollBar->Position(), vp = FVertScrollBar->Position();
        for (TControl *c : ControlList()) {
            // Hidden controls do not widen the scrollable area.
            if (!c->Displayed()) continue;
            // Right, bottom and client aligned children follow the client edges, so only these
            // alignments push the range out. The same set applies to both axes.
            if (c->Align() == alNone || c->Align() == alLeft || c->Align() == alTop || c->Align() == alCustom)
                h = std::max(h, hp + c->Left() + c->Width());
            if (c->Align() == alNone || c->Align() == alLeft || c->Align() == alTop || c->Align() == alCustom)
                v = std::max(v, vp + c->Top() + c->Height());
        }
        // The 64-bit extents pass through ClampCoord before becoming int32_t ranges.
        FHorzScrollBar->SetRange(ClampCoord(h));
        FVertScrollBar->SetRange(ClampCoord(v));
    } catch (...) {
        FUpdatingRange = false;
        throw;
    }
    FUpdatingRange = false;
}

QWidget *TScrollingWinControl::CreateWidget(QWidget *parentWidget)
{
    QWidget *outer = new QFrame(parentWidget);
    FClientWidget = new TControlWidget(this, outer);
    // The bars are siblings of the client widget inside the outer frame, not children of it.
    FHBar = new QScrollBar(Qt::Horizontal, outer);
    FVBar = new QScrollBar(Qt::Vertical, outer);
    auto wire = [this](QScrollBar *bar, bool horz) {
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [this, horz](int v) {
            // Values pushed by LayoutWidget run under a sync scope and are ignored here. Only user
            // changes reach the model.
            if (TWidgetBridge::Syncing()) return;
            try {
                // Every user move of the thumb arrives as SB_THUMBTRACK with the bar's value.
                ScrollMessage(horz, SB_THUMBTRACK, v);
            } catch (...) {
                Application->HandleException(this);
            }
        });
    };
    wire(FHBar, true);
    wire(FVBar, false);
    TWidgetBridge::Attach(outer, this, FClientWidget);
    return outer;
}

void TScrollingWinControl::WidgetDestroyed()
{
    // These widgets are children of the outer frame and are gone with it, so only the pointers are
    // cleared.
    FClientWidget = nullptr;
    FHBar = nullptr;
    FVBar = nullptr;
}

void TScrollingWinControl::LayoutWidget()
{
    if (!FHandle || !FClientWidget) return;
    // The scope marks these geometry and value changes as coming from the model, so the bars'
    // handlers skip them.
    TWidgetBridge::SyncScope sync;
    // Everything sits below WidgetTopExtra, which is the menu bar's height on forms.
    int32_t top = WidgetTopExtra();
    int32_t b = BorderWidth();
    int32_t cw = ClientWidth(), ch = ClientHeight();
    FClientWidget->setGeometry(b, top + b, cw, ch);
    bool hv = FHorzScrollBar->IsScrollBarVisible(), vv = FVertScrollBar->IsScrollBarVisible();
    FHBar->setVisible(hv);
    FVBar->setVisible(vv);
    if (hv) {
        // The horizontal bar goes under the client area and the vertical bar goes to its right.
        FHBar->setGeometry(b, top + b + ch, cw, ScrollBarSize);
        // Qt's maximum matches SetPosition's limit: range 500 with a client of 200 gives 0 to 300.
        FHBar->setRange(0, std::max(0, FHorzScrollBar->Range() - cw));
        // The page step is at least 1, even when the client area has no width.
        FHBar->setPageStep(std::max(cw, 1));
        FHBar->setSingleStep(FHorzScrollBar->Increment());
        FHBar->setValue(FHorzScrollBar->Position());
    }
    if (vv) {
        FVBar->setGeometry(b + cw, top + b, ScrollBarSize, ch);
        FVBar->setRange(0, std::max(0, FVertScrollBar->Range() - ch));
        FVBar->setPageStep(std::max(ch, 1));
        FVBar->setSingleStep(FVertScrollBar->Increment());
        FVBar->setValue(FVertScrollBar->Position());
    }
    // This keeps the bars above the client widget where they meet.
    FHBar->raise();
    FVBar->raise();
    for (TControl *c : ControlList())
        if (auto *w = c->AsWinControl(); w && w->HandleAllocated()) {
            TWidgetBridge::SyncScope s2;
            // Each child's widget is set to its model bounds, which are already shifted by the
            // scroll position.
            w->Handle()->setGeometry(w->Left(), w->Top(), w->Width(), w->Height());
        }
}

void TScrollingWinControl::UpdateWidget()
{
    if (!FHandle) return;
    TWinControl::UpdateWidget();
    LayoutWidget();
    if (FClientWidget) FClientWidget->update();
}

// ---- TScrollBox ----------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent *owner) : TScrollingWinControl(owner)
{
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
    SetTabStop(true);
}

void TScrollBox::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    // The children are realigned before the frame and layout are pushed to the widget.
    Realign();
    UpdateWidget();
}

void TScrollBox::PaintFrame(TDeviceContext *dc)
{
    if (FBorderStyle != bsSingle) return;
    TCanvas &cv = *ControlCanvas();
    // The canvas is pointed at the device context only while drawing and is detached after. The
    // clear brush leaves the inside unpainted.
    cv.SetHandle(dc);
    cv.Brush().SetStyle(bsClear);
    cv.Pen().SetColor(clBtnShadow);
    // This draws a shadow rectangle with a highlight one pixel inside it, giving a sunken look.
    cv.Rectangle(0, 0, Width(), Height());
    cv.Pen().SetColor(clBtnHighlight);
    cv.Rectangle(1, 1, Width() - 1, Height() - 1);
    cv.SetHandle(nullptr);
}

void TScrollBox::UpdateWidget()
{
    if (auto *f = dynamic_cast<QFrame *>(FHandle))
        f->setFrameStyle(FBorderStyle == bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    TScrollingWinControl::UpdateWidget();
}

// ---- TCustomForm -------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent *owner) : TScrollingWinControl(owner)
{
    // fsCreating stays set until DoCreate clears it after construction.
    FFormState = fsCreating;
    // The TControl version changes only the model. No widget is shown and no OnShow or OnHide runs
    // during construction.
    TControl::SetVisible(false);
    SetBounds(0, 0, 320, 240);
    SetColor(clBtnFace);
}

TCustomForm::~TCustomForm()
{
    // DoDestroy runs once, whether Destroying already ran it or this is the first call.
    DoDestroy();
    if (FSubWindow) {
        // The form's widget is taken out of the sub-window, so deleting the sub-window does not
        // take it along.
        FSubWindow->setWidget(nullptr);
        delete FSubWindow;
        FSubWindow = nullptr;
    }
}

void TCustomForm::GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root)
{
    TScrollingWinControl::GetChildren(proc, root);
    // When streaming from this form as root, owned components with no parent are listed too, for
    // example non-visual ones.
    if (root == this)
        for (TComponent *c : ComponentList())
            if (!c->HasParent()) proc(c);
}

void TCustomForm::Notification(TComponent *component, TOperation operation)
{
    TScrollingWinControl::Notification(component, operation);
    if (FDesigner) FDesigner->Notification(component, operation);
}

void TCustomForm::ValidateRename(TComponent *component, const QString &curName, const QString &newName)
{
    TScrollingWinControl::ValidateRename(component, curName, newName);
    // A root is asked about its own rename with no component.
    if (FDesigner) FDesigner->ValidateRename(component ? component : this, curName, newName);
}

void TCustomForm::ComponentRenamed(TComponent *component, const QString &oldName)
{
    if (FDesigner) FDesigner->ComponentRenamed(component, oldName);
}

void TCustomForm::AfterConstruction()
{
    DoCreate();
}

void TCustomForm::DoCreate()
{
    // fsCreating is cleared on every call, but OnCreate runs only once because of FCreated.
    FFormState &= TFormState(~fsCreating);
    if (FCreated) return;
    FCreated = true;
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy()
{
    if (FDestroyed) return;
    FDestroyed = true;
    if (OnDestroy) {
        try {
            OnDestroy(this);
        } catch (...) {
            Application->HandleException(this); // destructors never throw
        }
    }
}

void TCustomForm::Destroying()
{
    // This is read before the base call marks the form as destroying, so only the first call runs
    // DoDestroy.
    bool first = !IsDestroying();
    TScrollingWinControl::Destroying();
    if (first) DoDestroy();
}

void TCustomForm::SetText(const QString &value)
{
    TControl::SetText(value);
}

void TCustomForm::SetVisible(bool value)
{
    if (value == Visible()) return;
    if (value) {
        // Only top-level forms are placed by FPosition.
        if (Parent() == nullptr) ApplyPosition();
        TControl::SetVisible(true);
        // A modal form is shown later by RunModalLoop, after its modality is set.
        if (!Modal()) ShowWidget();
        DoShow();
    } else {
        TControl::SetVisible(false);
        if (FHandle) {
            // The flag marks this hide as model-driven while the widget hides.
            FClosingFromModel = true;
            (FSubWindow ? static_cast<QWidget *>(FSubWindow) : FHandle)->hide();
            FClosingFromModel = false;
        }
        DoHide();
    }
}

void TCustomForm::ApplyPosition()
{
    // Main-form or owner-form centring with no main form falls back to centring on the screen. A
    // width of 320 on a 1920-wide screen gives Left 800.
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter ||
        ((FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) && !Application->MainForm())) {
        SetBounds((Screen().Width() - Width()) / 2, (Screen().Height() - Height()) / 2, Width(), Height());
    } else if (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
        auto *host =
            dynamic_cast<TControl *>(FPosition == poOwnerFormCenter && Owner() ? Owner() : Application->MainForm());
        if (!host) host = dynamic_cast<TControl *>(Application->MainForm());
        if (host && host != this)
            SetBounds(host->Left() + (host->Width() - Width()) / 2, host->Top() + (host->Height() - Height()) / 2,
                      Width(), Height());
    }
}

namespace {
// The offscreen platform cannot raise windows and says so on the standard
// error each time it is asked, which a program without a display must not.
bool CanRaiseWindows()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}
} // namespace

void TCustomForm::ShowWidget()
{
    QWidget *w = Handle();
    // Flags and geometry are applied before the window is shown.
    UpdateWidget();
    // An MDI child shows and raises its sub-window, not its own widget.
    QWidget *top = FSubWindow ? static_cast<QWidget *>(FSubWindow) : w;
    switch (FWindowState) {
    case wsMinimized:
        top->showMinimized();
        break;
    case wsMaximized:
        top->showMaximized();
        break;
    default:
        // A window the window system had maximised or minimised comes back
        // to its own size.
        if (WindowPlacedBySystem(top))
            top->showNormal();
        else
            top->show();
        break;
    }
    if (CanRaiseWindows()) top->raise();
    // The control the form was given, or was left in, has the keyboard
    // once the window is active.
    if (TWinControl *active = FActiveControl.Get();
        active && active->HandleAllocated() && active->Handle()->isVisible())
        active->Handle()->setFocus(Qt::ActiveWindowFocusReason);
}

void TCustomForm::Show()
{
    SetVisible(true);
    // A form shown again comes to the front, as a form shown the first time does.
    if (FHandle) {
        QWidget *top = FSubWindow ? static_cast<QWidget *>(FSubWindow) : FHandle;
        if (CanRaiseWindows()) top->raise();
        top->activateWindow();
    }
}

QWidget *TCustomForm::PopupParent() const
{
    // FPopupParent is cleared when its widget is destroyed; this returns that pointer as a
    // QWidget.
    return static_cast<QWidget *>(FPopupParent.data());
}

void TCustomForm::SetPopupParent(QWidget *parent)
{
    if (FPopupParent == parent) return;
    FPopupParent = parent;
    // UpdateWidget re-applies the window flags and reparents the window under the new parent.
    UpdateWidget();
}

void TCustomForm::Hide()
{
    SetVisible(false);
}

void TCustomForm::DoShow()
{
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction &action)
{
    if (OnClose) OnClose(this, action);
}

bool TCustomForm::CloseQuery()
{
    bool can = true;
    // MDI children are asked first. Any refusal stops before this form's OnCloseQuery.
    for (int i = 0; i < MDIChildCount(); ++i)
        if (TCustomForm *c = MDIChildren(i); c && !c->CloseQuery()) return false;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

void TCustomForm::Close()
{
    if (Modal()) {
        // A modal form only sets the result; the modal loop closes it through CloseModal.
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    // An MDI child minimises if it has a minimise icon and otherwise stays open.
    if (FFormStyle == fsMDIChild) action = (FBorderIcons & BorderIcon(biMinimize)) ? caMinimize : caNone;
    TComponentRef<TCustomForm> self(this);
    DoClose(action);
    // self is null if OnClose freed the form. Nothing more may touch it then.
    if (!self) return;
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        Release();
        break;
    default:
        // For caNone, the form stays open and the application keeps running.
        return;
    }
    // Closing the main form by hiding, minimising or releasing it ends the application.
    if (self && Application->MainForm() == this) Application->Terminate();
}

void TCustomForm::Release()
{
    if (FReleased) return;
    FReleased = true;
    // Posting the message lets the handlers now running return before the form is freed. FReleased
    // keeps a second request from posting again.
    PostMessage(this, CM_RELEASE);
}

namespace {
// Each TReleaseHold raises this count while it lives. Releases arriving meanwhile are kept in
// HeldReleases.
int ReleaseHolds = 0;
std::vector<TComponentRef<TCustomForm>> &HeldReleases()
{
    static std::vector<TComponentRef<TCustomForm>> held;
    return held;
}
} // namespace

TReleaseHold::TReleaseHold()
{
    ++ReleaseHolds;
}

TReleaseHold::~TReleaseHold()
{
    if (--ReleaseHolds > 0) return;
    std::vector<TComponentRef<TCustomForm>> held;
    // The list is swapped out first, so the global list starts empty. Forms freed while held are
    // null refs and are skipped.
    held.swap(HeldReleases());
    for (const TComponentRef<TCustomForm> &form : held)
        if (form) PostMessage(form.Get(), CM_RELEASE);
}

void TCustomForm::DefaultHandler(TMessage &message)
{
    if (message.Msg == CM_RELEASE) {
        if (ReleaseHolds > 0) {
            // The form is kept by weak reference and posted again when the last hold ends.
            HeldReleases().emplace_back(this);
            return;
        }
        Free(); // nothing may touch the form after this
        return;
    }
    TScrollingWinControl::DefaultHandler(message);
}

bool TCustomForm::CloseModal()
{
    // Refusal in CloseQuery, or an OnClose that sets caNone, keeps the form open.
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone) {
        // Resetting the result keeps the modal loop waiting for a new one.
        FModalResult = mrNone;
        return false;
    }
    // caFree is deferred through a posted release; caHide and caMinimize just end the loop.
    if (action == caFree) Release();
    return true;
}

int TCustomForm::RunModalLoop()
{
    TComponentRef<TCustomForm> self(this);
    // Qt takes a window's modality when it is shown: set later, the other
    // windows would still take clicks (and could free what the form uses).
    Handle();
    UpdateWidget();
    QWidget *top = FSubWindow ? static_cast<QWidget *>(FSubWindow) : FHandle;
    if (top->isVisible()) top->hide();
    top->setWindowModality(Qt::ApplicationModal);
    ShowWidget();
    QEventLoop loop;
    for (;;) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
        // The form was freed while handling events.
        if (!self) return mrCancel;
        // An application termination cancels a form that has no result yet.
        if (Application->Terminated() && FModalResult == mrNone) FModalResult = mrCancel;
        // If CloseModal refuses, it resets the result to mrNone and the loop keeps running.
        if (FModalResult != mrNone && CloseModal()) break;
    }
    return FModalResult;
}

void TCustomForm::EndModality()
{
    if (!FHandle) return;
    QWidget *top = FSubWindow ? static_cast<QWidget *>(FSubWindow) : FHandle;
    if (top->windowModality() == Qt::NonModal) return;
    // Qt forgets a modal window only when it is hidden while still modal:
    // made modeless first, the window would go on blocking every other
    // window's mouse and the window manager's close after it has gone.
    if (top->isVisible()) {
        FClosingFromModel = true;
        top->hide();
        FClosingFromModel = false;
    }
    top->setWindowModality(Qt::NonModal);
}

int TCustomForm::ShowModal()
{
    // The form must be hidden and not already modal.
    if (Visible() || Modal()) throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    TComponentRef<TCustomForm> self(this);
    FModalResult = mrNone;
    FFormState |= fsModal;
    bool loopRan = false;
    int result = mrNone;
    try {
        // fsModal is already set, so SetVisible skips ShowWidget; RunModalLoop shows the window.
        SetVisible(true);
        TDialogValues values;
        values.insert(QStringLiteral("Name"), Name());
        // ExecuteModal either calls this callback to run the real loop, or returns an answer
        // without calling it.
        result = UIService().ExecuteModal(ClassName(), this, values, [this, &loopRan](TDialogValues &) {
            loopRan = true;
            return RunModalLoop();
        });
        if (!self) return result;
        if (!loopRan) {
            // A scripted answer: the result it gave, else what its actions set.
            if (result != mrNone) FModalResult = result;
            if (FModalResult == mrNone) FModalResult = mrCancel;
            if (!CloseModal())
                throw EInvalidOperation(
                    QStringLiteral("The modal form %1 refused to close after the scripted answer").arg(Name()));
        }
    } catch (...) {
        // On an exception, a surviving form drops its modal state and is hidden before the
        // exception propagates.
        if (self) {
            FFormState &= TFormState(~fsModal);
            if (Visible()) SetVisible(false);
            EndModality();
        }
        throw;
    }
    if (!self) return result;
    FFormState &= TFormState(~fsModal);
    if (Visible()) SetVisible(false);
    EndModality();
    return FModalResult;
}

void TCustomForm::SetActiveControl(TWinControl *control)
{
    if (control == FActiveControl.Get()) return;
    TWinControl *old = FActiveControl.Get();
    // The new control is stored before the handlers run, so OnExit and OnEnter already see it as
    // active.
    FActiveControl = control;
    if (old && old->OnExit) old->OnExit(old);
    if (control && control->OnEnter) control->OnEnter(control);
    // Focus moves only when the widget exists and does not already have it.
    if (control && control->HandleAllocated() && !control->Handle()->hasFocus()) control->Handle()->setFocus();
}

void TCustomForm::ControlRemoved(TControl *control)
{
    auto *w = control->AsWinControl();
    // Removing a container that holds the active control clears the active control too.
    if (w && (w == FActiveControl.Get() || w->ContainsControl(FActiveControl.Get()))) FActiveControl = nullptr;
    if (control == FDefault.Get()) FDefault = nullptr;
    if (control == FCancel.Get()) FCancel = nullptr;
}

void TCustomForm::SetDefaultButton(TControl *button, bool isDefault)
{
    // Clearing the flag unsets the default only if this button is the current one. A different
    // default stays.
    if (isDefault)
        FDefault = button;
    else if (FDefault.Get() == button)
        FDefault = nullptr;
}

void TCustomForm::SetCancelButton(TControl *button, bool isCancel)
{
    if (isCancel)
        FCancel = button;
    else if (FCancel.Get() == button)
        FCancel = nullptr;
}

bool TCustomForm::IsShortCut(uint16_t key, TShiftState shift)
{
    TMainMenu *menu = Menu();
    return menu && menu->IsShortCut(key, shift);
}

void TCustomForm::KeyDown(uint16_t &key, TShiftState shift)
{
    TScrollingWinControl::KeyDown(key, shift);
}

void TCustomForm::KeyPress(QChar &key)
{
    // The base handler runs first. The key is then cleared so later handlers see nothing.
    TScrollingWinControl::KeyPress(key);
    // Enter and Escape press the default and cancel buttons.
    if (key == QLatin1Char('\r') && FDefault && FDefault->Visible() && FDefault->Enabled()) {
        key = QChar();
        FDefault->Click();
    } else if (key == QLatin1Char('\x1b') && FCancel && FCancel->Visible() && FCancel->Enabled()) {
        key = QChar();
        FCancel->Click();
    }
}

void TCustomForm::SetFormStyle(TFormStyle value)
{
    if (value == FFormStyle) return;
    const auto plain = [](TFormStyle style) { return style == fsNormal || style == fsStayOnTop; };
    // Switching between normal and stay-on-top changes only the window flag.
    if (plain(value) && plain(FFormStyle)) {
        FFormStyle = value;
        // In place; not above a modal window while one is shown.
        if (FHandle && !FSubWindow && IsTopLevel()) SetStaysOnTop(FHandle, value == fsStayOnTop);
        return;
    }
    bool had = HandleAllocated();
    bool shown = had && Visible();
    // Other changes rebuild the widget, because CreateWidget builds an MDI area or sub-window from
    // the style. A handle is rebuilt only if one existed, and shown again only if the form was
    // visible.
    DestroyHandle();
    FFormStyle = value;
    if (had) HandleNeeded();
    if (shown) ShowWidget();
}

void TCustomForm::SetWindowState(TWindowState value)
{
    if (value == FWindowState) return;
    FWindowState = value;
    // ShowWidget applies the new state to a form on the screen.
    if (FHandle && Visible()) ShowWidget();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value)
{
    FBorderStyle = value;
    UpdateWidget();
}

void TCustomForm::SetBorderIcons(TBorderIcons value)
{
    FBorderIcons = value;
    UpdateWidget();
}

TMainMenu *TCustomForm::Menu() const
{
    return FMenu.Get();
}

void TCustomForm::SetMenu(TMainMenu *menu)
{
    FMenu = menu;
    MenuChanged();
}

void TCustomForm::MenuChanged()
{
    if (!FHandle) return;
    if (FMenu) {
        // The bar is made on demand and filled from the menu. Removing the menu deletes it.
        if (!FMenuBar) FMenuBar = new QMenuBar(FHandle);
        FMenu->FillMenuBar(FMenuBar);
        MeasureMenuBar();
        FMenuBar->show();
    } else if (FMenuBar) {
        delete FMenuBar;
        FMenuBar = nullptr;
    }
    // The menu bar changes WidgetTopExtra, so the client area is laid out again.
    UpdateWidget();
}

int32_t TCustomForm::WidgetTopExtra() const
{
    return FMenuBar ? FMenuHeight : 0;
}

void TCustomForm::MeasureMenuBar()
{
    // Measured once the bar is polished, so that the window and the model agree on it.
    FMenuBar->ensurePolished();
    FMenuHeight = FMenuBar->sizeHint().height();
}

int TCustomForm::MDIChildCount() const
{
    // The count is 0 unless the form has an MDI area.
    return FMdiArea ? int(FMdiArea->subWindowList().size()) : 0;
}

TCustomForm *TCustomForm::MDIChildren(int index) const
{
    if (index < 0 || index >= MDIChildCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // This returns null when a sub-window's widget is not a form's.
    return dynamic_cast<TCustomForm *>(TWidgetBridge::ControlOf(FMdiArea->subWindowList()[index]->widget()));
}

QWidget *TCustomForm::CreateWidget(QWidget *parentWidget)
{
    // A top-level form gets no parent widget, so it becomes its own window.
    QWidget *outer = TScrollingWinControl::CreateWidget(IsTopLevel() ? nullptr : parentWidget);
    if (auto *f = dynamic_cast<QFrame *>(outer)) f->setFrameStyle(QFrame::NoFrame);
    if (FFormStyle == fsMDIForm) {
        FMdiArea = new QMdiArea(FClientWidget);
        FMdiArea->show();
    }
    // An MDI child without a parent joins the main form's MDI area if the main form is an MDI
    // form. Otherwise it stays a top-level window.
    if (FFormStyle == fsMDIChild && Parent() == nullptr) {
        auto *host = dynamic_cast<TCustomForm *>(Application->MainForm());
        if (host && host != this && host->FFormStyle == fsMDIForm) {
            // The host's widget, and with it its MDI area, is made first.
            host->HandleNeeded();
            if (host->FMdiArea) FSubWindow = host->FMdiArea->addSubWindow(outer);
        }
    }
    if (FMenu) {
        FMenuBar = new QMenuBar(outer);
        FMenu->FillMenuBar(FMenuBar);
        MeasureMenuBar();
    }
    return outer;
}

void TCustomForm::WidgetDestroyed()
{
    TScrollingWinControl::WidgetDestroyed();
    FMenuBar = nullptr;
    FMdiArea = nullptr;
    if (FSubWindow) {
        QMdiSubWindow *s = FSubWindow;
        FSubWindow = nullptr;
        s->setWidget(nullptr);
        // The sub-window is detached from the form's widget and deleted on a later pass of the
        // event loop.
        s->deleteLater();
    }
}

void TCustomForm::AlignControls(TRect &rect)
{
    TScrollingWinControl::AlignControls(rect);
    // The MDI area fills the aligned rectangle, with negative sizes cut to 0.
    if (FMdiArea) FMdiArea->setGeometry(rect.Left, rect.Top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
}

void TCustomForm::UpdateWidget()
{
    if (!FHandle) return;
    {
        // Changes made here are marked as model-driven for the widget bridge.
        TWidgetBridge::SyncScope sync;
        QWidget *top = FSubWindow ? static_cast<QWidget *>(FSubWindow) : FHandle;
        if (IsTopLevel() || FSubWindow) {
            Qt::WindowFlags flags = FSubWindow ? Qt::SubWindow : Qt::Window;
            if (FBorderStyle == bsDialog)
                flags = Qt::Dialog;
            else if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
                flags = Qt::Tool;
            else if (FBorderStyle == bsNone)
                flags |= Qt::FramelessWindowHint;
            if (FBorderStyle != bsNone) {
                flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
                if (FBorderIcons & BorderIcon(biSystemMenu))
                    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
                // Dialogs get neither minimise nor maximise buttons.
                if ((FBorderIcons & BorderIcon(biMinimize)) && FBorderStyle != bsDialog)
                    flags |= Qt::WindowMinimizeButtonHint;
                if ((FBorderIcons & BorderIcon(biMaximize)) && FBorderStyle != bsDialog)
                    flags |= Qt::WindowMaximizeButtonHint;
                if (FBorderIcons & BorderIcon(biHelp)) flags |= Qt::WindowContextHelpButtonHint;
            }
            if (StaysOnTopNow(top, FFormStyle == fsStayOnTop)) flags |= Qt::WindowStaysOnTopHint;
            // A tool window of another window: the window system keeps it above that one.
            if (FPopupParent && !FSubWindow && (flags & Qt::WindowType_Mask) == Qt::Window)
                flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
            const bool reparent = !FSubWindow && FPopupParent && top->parentWidget() != PopupParent();
            QWindow *window = top->windowHandle();
            if (!FSubWindow && !reparent && top->windowFlags() != flags && window && !window->isVisible()) {
                // Made but not on the screen (a form styled as it is being
                // shown): the window takes its style before the window
                // system maps it, instead of being made again under it.
                top->overrideWindowFlags(flags);
                window->setFlags(flags);
                const Qt::WindowFlags type = flags & Qt::WindowType_Mask;
                // A window that is neither plain nor a dialog does not quit the application when
                // it closes.
                if (type != Qt::Window && type != Qt::Dialog) top->setAttribute(Qt::WA_QuitOnClose, false);
            } else if (!FSubWindow && (top->windowFlags() != flags || reparent)) {
                bool vis = top->isVisible();
                const QPoint at = top->pos();
                // setParent and setWindowFlags hide the widget in Qt. The position is kept and the
                // window shown again if it was visible.
                if (reparent)
                    top->setParent(PopupParent(), flags);
                else
                    top->setWindowFlags(flags);
                top->move(at);
                if (vis) top->show();
            }
            top->setWindowTitle(Caption());
            int32_t extra = WidgetTopExtra();
            // A maximised window is neither moved nor sized: it follows the
            // window system, and the model follows the window.
            if (!WindowPlacedBySystem(top)) {
                // The requested size is recorded and marked as pending whenever the window differs
                // from the model. The height includes the menu bar: 240 plus a 22-pixel bar gives
                // 262.
                if (top == FHandle && (FHandle->width() != Width() || FHandle->height() != Height() + extra)) {
                    FRequestedWidth = Width();
                    FRequestedHeight = Height() + extra;
                    FAwaitingSize = true;
                }
                if (FSubWindow) {
                    FSubWindow->move(Left(), Top());
                    FSubWindow->resize(Width(), Height() + extra);
                } else {
                    top->move(Left(), Top());
                    top->resize(Width(), Height() + extra);
                }
                // These styles are fixed size; the others have their limits reset.
                if (FBorderStyle == bsSingle || FBorderStyle == bsDialog || FBorderStyle == bsToolWindow)
                    top->setFixedSize(Width(), Height() + extra);
                else
                    top->setMinimumSize(0, 0), top->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            }
        }
        if (FMenuBar) FMenuBar->setGeometry(0, 0, Width(), WidgetTopExtra());
    }
    TScrollingWinControl::UpdateWidget();
}

void TCustomForm::PaintWindow(TDeviceContext *dc)
{
    if (!OnPaint) return;
    TCanvas &cv = Canvas();
    // The canvas is bound to the device context only for OnPaint and is detached on both exits.
    cv.SetHandle(dc);
    try {
        cv.Font().Assign(&Font());
        cv.Brush().SetColor(Color());
        OnPaint(this);
    } catch (...) {
        cv.SetHandle(nullptr);
        throw;
    }
    cv.SetHandle(nullptr);
}

TForm::TForm(TComponent *owner) : TCustomForm(owner) {}

// Report definitions and other streams whose root is a plain form read
// without the application registering the class first. At static
// initialisation, as the data classes are: this file may be linked into a
// binary that loads after the units have started.
[[maybe_unused]] const bool gFormClassRegistered = [] {
    // Any exception from registration is dropped, so it cannot escape static initialisation.
    try {
        RegisterClass(TForm::StaticClass());
    } catch (...) {
    }
    return true;
}();

TCustomForm *GetParentForm(TControl *control)
{
    // A null control gives no form.
    return control ? control->GetParentForm() : nullptr;
}

} // namespace ixo
