#pragma once
// Scrolling controls and forms.
//
// TScrollingWinControl scrolls its children: moving a scroll bar moves every
// child control by the difference, as the framework does, so a child's Left
// and Top are always where it is seen. With AutoScroll the ranges follow the
// children's extent.
//
// TForm is a top-level window while shown. Width and Height are its client
// size here (the frame and the menu bar are the window system's). ShowModal
// goes through the UI service: the Qt service runs a local event loop until
// ModalResult is set; a scripted service answers for the form (it gets the
// form object, may set its controls and click its buttons) so tests never
// block. A form closed with caFree frees itself once the event loop runs
// again (Release); freeing it earlier yourself is safe.
#include "framework/IxoCoreExport.h"
#include "framework/classes/DesignerHook.h"
#include "framework/forms/Controls.h"
#include "framework/ui/UIService.h"

#include <QPointer>

class QScrollBar;
class QMenuBar;
class QMdiArea;
class QMdiSubWindow;

namespace ixo {

class TScrollingWinControl;
class TMainMenu;

class IXO_CORE_EXPORT TControlScrollBar : public TPersistent {
public:
    TControlScrollBar(TScrollingWinControl *control, bool horizontal);
    QString ClassName() const override { return QStringLiteral("TControlScrollBar"); }
    void Assign(const TPersistent *source) override;

    bool Horizontal() const { return FHorizontal; }
    // 0 .. Range - the client extent (clamped); moving it scrolls the children.
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t value);
    int32_t Range() const { return FRange; }
    void SetRange(int32_t value);
    int32_t Increment() const { return FIncrement; }
    void SetIncrement(int32_t value) { FIncrement = value > 0 ? value : 1; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    bool Tracking() const { return FTracking; }
    void SetTracking(bool value) { FTracking = value; }
    // Shown: Visible and the range exceeds the client extent.
    bool IsScrollBarVisible() const;
    // The client extent along the bar's direction.
    int32_t ControlSize() const;
    // Handles a scroll-bar code (SB_LINEUP .. SB_BOTTOM) with the thumb position for SB_THUMB*.
    void ScrollMessage(int32_t code, int32_t pos);

private:
    friend class TScrollingWinControl;
    TScrollingWinControl *FControl;
    bool FHorizontal;
    int32_t FPosition = 0;
    int32_t FRange = 0;
    int32_t FIncrement = 8;
    bool FVisible = true;
    bool FTracking = false;
};

class IXO_CORE_EXPORT TScrollingWinControl : public TWinControl {
    IXO_CLASS(TScrollingWinControl, TWinControl)
public:
    explicit TScrollingWinControl(TComponent *owner);
    ~TScrollingWinControl() override;

    TControlScrollBar &HorzScrollBar() { return *FHorzScrollBar; }
    TControlScrollBar &VertScrollBar() { return *FVertScrollBar; }
    const TControlScrollBar &HorzScrollBar() const { return *FHorzScrollBar; }
    const TControlScrollBar &VertScrollBar() const { return *FVertScrollBar; }
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value);
    // Moves every child by (dx, dy).
    void ScrollBy(int32_t dx, int32_t dy);
    // Scrolls so that the child is in view.
    void ScrollInView(TControl *control);
    // Entry point of the scroll bars: sends WM_HSCROLL or WM_VSCROLL to the
    // control with the code and thumb position, as the window system does.
    void ScrollMessage(bool horizontal, int32_t code, int32_t pos = 0);

    int32_t ClientWidth() const override;
    int32_t ClientHeight() const override;
    TRect AlignClientRect() const override;
    TPoint ClientOffset() const override;
    QWidget *ClientWidget() const override { return FClientWidget; }
    void DefaultHandler(TMessage &message) override;
    // The thickness of a scroll bar in pixels.
    static constexpr int32_t ScrollBarSize = 16;

protected:
    // Border width on each side (2 for a single border, as a sunken client edge).
    virtual int32_t BorderWidth() const { return 0; }
    void AlignControls(TRect &rect) override;
    QWidget *CreateWidget(QWidget *parentWidget) override;
    void UpdateWidget() override;
    void CalcAutoRange();
    // Places the client widget and the scroll bars inside the widget.
    void LayoutWidget();
    void WidgetDestroyed() override;
    friend class TControlScrollBar;
    QWidget *FClientWidget = nullptr;
    ::QScrollBar *FHBar = nullptr;
    ::QScrollBar *FVBar = nullptr;

private:
    std::unique_ptr<TControlScrollBar> FHorzScrollBar;
    std::unique_ptr<TControlScrollBar> FVertScrollBar;
    bool FAutoScroll = true;
    bool FUpdatingRange = false;
};

class IXO_CORE_EXPORT TScrollBox : public TScrollingWinControl {
    IXO_CLASS(TScrollBox, TScrollingWinControl)
public:
    explicit TScrollBox(TComponent *owner);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);

protected:
    int32_t BorderWidth() const override { return FBorderStyle == bsSingle ? 2 : 0; }
    void PaintFrame(TDeviceContext *dc) override;
    void UpdateWidget() override;

private:
    TBorderStyle FBorderStyle = bsSingle;
};

// ---- forms --------------------------------------------------------------------------
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
enum TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TPosition : uint8_t {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter,
};
enum TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = uint8_t;
constexpr TBorderIcons BorderIcon(TBorderIcon i)
{
    return TBorderIcons(1u << i);
}
enum TFormStateFlag : uint8_t { fsCreating = 1, fsVisible = 2, fsShowing = 4, fsModal = 8, fsActivated = 16 };
using TFormState = uint8_t;

using TCloseEvent = TEvent<void(TObject *sender, TCloseAction &action)>;
using TCloseQueryEvent = TEvent<void(TObject *sender, bool &canClose)>;

class IXO_CORE_EXPORT TCustomForm : public TScrollingWinControl, public IDesignable {
    IXO_CLASS(TCustomForm, TScrollingWinControl)
public:
    explicit TCustomForm(TComponent *owner);
    ~TCustomForm() override;
    // The designer of a form opened in a design host; null at run time.
    IDesignerHook *Designer() const override { return FDesigner; }
    void SetDesigner(IDesignerHook *designer) override { FDesigner = designer; }
    // Its controls owned by `root`, then, as a root, the components it owns
    // that have no parent (data sources, menus ...), in their order.
    void GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root) override;
    void Notification(TComponent *component, TOperation operation) override;
    // Runs OnCreate; call once a form built in code is complete (CreateForm does).
    virtual void AfterConstruction();
    void Destroying() override;

    void SetVisible(bool value) override;
    void SetText(const QString &value) override;
    void Show();
    void Hide();
    // Shows the form modally and returns its ModalResult (see above). Raises
    // EInvalidOperation "Cannot make a visible window modal" for a shown form.
    int ShowModal();
    // Closes the form: a modal form gets ModalResult mrCancel; otherwise
    // CloseQuery, then OnClose with caHide (caMinimize for an MDI child) and
    // the action taken: caHide hides, caMinimize minimises, caFree releases.
    void Close();
    // Frees the form once the event loop runs again; safe to free it before that.
    void Release();
    virtual bool CloseQuery();
    bool ClosingFromModel() const { return FClosingFromModel; }

    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }
    TFormState FormState() const { return FFormState; }
    bool Modal() const { return FFormState & fsModal; }
    TWinControl *ActiveControl() const { return FActiveControl.Get(); }
    void SetActiveControl(TWinControl *control);
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    TFormStyle FormStyle() const { return FFormStyle; }
    // Between fsNormal and fsStayOnTop a shown window stays shown where it
    // is; the other styles make the window again.
    void SetFormStyle(TFormStyle value);
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons value);
    // The window this top-level form is a tool window of: it stays above
    // that window (null: a window of its own).
    ::QWidget *PopupParent() const;
    void SetPopupParent(::QWidget *parent);
    TMainMenu *Menu() const;
    void SetMenu(TMainMenu *menu);
    // The default and cancel buttons' Click for Enter and Escape (TButton registers itself).
    void SetDefaultButton(TControl *button, bool isDefault);
    void SetCancelButton(TControl *button, bool isCancel);
    TControl *DefaultButton() const { return FDefault.Get(); }
    TControl *CancelButton() const { return FCancel.Get(); }
    // The form's canvas over whatever it paints on (OnPaint).
    TCanvas &Canvas() { return *ControlCanvas(); }
    // Called by a parent when one of the form's controls leaves it.
    void ControlRemoved(TControl *control);
    // MDI children of an MDI form.
    int MDIChildCount() const;
    TCustomForm *MDIChildren(int index) const;

    // A key pressed anywhere in the form first runs the menu item it is the
    // shortcut of; true when one ran.
    virtual bool IsShortCut(uint16_t key, TShiftState shift);
    void KeyDown(uint16_t &key, TShiftState shift) override;
    void KeyPress(QChar &key) override;
    void DefaultHandler(TMessage &message) override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    bool IsTopLevel() const override { return Parent() == nullptr && FFormStyle != fsMDIChild; }
    QWidget *CreateWidget(QWidget *parentWidget) override;
    void UpdateWidget() override;
    void PaintWindow(TDeviceContext *dc) override;
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction &action);
    void DoCreate();
    void DoDestroy();
    void ApplyPosition();
    void MenuChanged();
    int32_t WidgetTopExtra() const override;
    void AlignControls(TRect &rect) override;
    void WidgetDestroyed() override;
    void ValidateRename(TComponent *component, const QString &curName, const QString &newName) override;
    void ComponentRenamed(TComponent *component, const QString &oldName) override;

private:
    friend class TMainMenu;
    IDesignerHook *FDesigner = nullptr;
    // The local loop of the Qt service.
    int RunModalLoop();
    // After a modal result: OnCloseQuery/OnClose; false when the form refused.
    bool CloseModal();
    // Hides the window if it is still shown, then makes it modeless again.
    void EndModality();
    void ShowWidget();
    int FModalResult = 0;
    TFormState FFormState = 0;
    TComponentRef<TWinControl> FActiveControl;
    bool FKeyPreview = false;
    TFormStyle FFormStyle = fsNormal;
    TWindowState FWindowState = wsNormal;
    TPosition FPosition = poDesigned;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = BorderIcon(biSystemMenu) | BorderIcon(biMinimize) | BorderIcon(biMaximize);
    TComponentRef<TMainMenu> FMenu;
    TComponentRef<TControl> FDefault;
    TComponentRef<TControl> FCancel;
    bool FCreated = false;
    bool FDestroyed = false;
    bool FClosingFromModel = false;
    bool FReleased = false;
    void MeasureMenuBar();
    ::QMenuBar *FMenuBar = nullptr;
    int32_t FMenuHeight = 0;
    ::QMdiArea *FMdiArea = nullptr;
    ::QMdiSubWindow *FSubWindow = nullptr;
    QPointer<::QObject> FPopupParent; // a QWidget
};

class IXO_CORE_EXPORT TForm : public TCustomForm {
    IXO_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent *owner);
};

// While one of these lives, forms released (Release, a close with caFree)
// stay until the last one ends, then go at the next turn of the event loop.
// Code deep in a long task that lets the message loop run takes one, so a
// form its callers still use is not freed under them.
class IXO_CORE_EXPORT TReleaseHold {
public:
    TReleaseHold();
    ~TReleaseHold();
    TReleaseHold(const TReleaseHold &) = delete;
    TReleaseHold &operator=(const TReleaseHold &) = delete;
};

// Makes a form of class F and runs its OnCreate (AfterConstruction).
template <class F, class... A> F *CreateForm(A &&...args)
{
    F *f = new F(std::forward<A>(args)...);
    f->AfterConstruction();
    return f;
}

// The form a component belongs to: itself, or the form of its owner chain.
IXO_CORE_EXPORT TCustomForm *GetParentForm(TControl *control);

} // namespace ixo
