#pragma once
// Standard controls: label, buttons, check and radio boxes, group box, edit,
// memo, list box and combo box. Each keeps its state in the model; the
// native Qt widget (where there is one) mirrors it while shown, and user
// input in the widget comes back through the same setters and entry points
// that code and tests use.
#include "framework/IxoCoreExport.h"
#include "framework/forms/Controls.h"
#include "framework/rtl/Lists.h"

#include <QIcon>

#include <vector>

class QScrollBar;

namespace ixo {

// A string list that tells its control about every change (Items, Lines).
class IXO_CORE_EXPORT TItemStrings {
public:
    explicit TItemStrings(std::function<void()> changed = {}) : FChanged(std::move(changed)) {}
    int Count() const { return FList.Count(); }
    const QString &Get(int index) const { return FList.Get(index); }
    QString operator[](int index) const { return FList.Get(index); }
    void Put(int index, const QString &s);
    void *Objects(int index) const { return FList.Objects(index); }
    void SetObject(int index, void *obj);
    int Add(const QString &s) { return AddObject(s, nullptr); }
    int AddObject(const QString &s, void *obj);
    void Insert(int index, const QString &s, void *obj = nullptr);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    int IndexOf(const QString &s) const { return FList.IndexOf(s); }
    int IndexOfObject(const void *obj) const { return FList.IndexOfObject(obj); }
    bool Sorted() const { return FList.Sorted(); }
    void SetSorted(bool value);
    QString Text() const { return FList.Text(); }
    void SetText(const QString &text);
    QString CommaText() const { return FList.CommaText(); }
    void SetCommaText(const QString &text);
    void Assign(const QStringList &list);
    void Assign(const TStringList &list);
    QStringList ToQStringList() const { return FList.ToQStringList(); }
    const TStringList &List() const { return FList; }
    // Changes between BeginUpdate and EndUpdate are told once, at the end.
    void BeginUpdate() { ++FUpdating; }
    void EndUpdate();

private:
    void Changed();
    TStringList FList;
    std::function<void()> FChanged;
    int FUpdating = 0;
    bool FPending = false;
};

// ---- TLabel --------------------------------------------------------------------------
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

class IXO_CORE_EXPORT TLabel : public TGraphicControl {
    IXO_CLASS(TLabel, TGraphicControl)
public:
    explicit TLabel(TComponent *owner);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    // Sizes the label to its text whenever the text or font changes.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    TWinControl *FocusControl() const { return FFocusControl.Get(); }
    void SetFocusControl(TWinControl *value) { FFocusControl = value; }
    void SetText(const QString &value) override;

protected:
    void Paint() override;
    void FontChanged() override;
    void AdjustBounds();

private:
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    TTextLayout FLayout = tlTop;
    bool FTransparent = false;
    bool FWordWrap = false;
    TComponentRef<TWinControl> FFocusControl;
};

// ---- buttons ---------------------------------------------------------------------------
class IXO_CORE_EXPORT TButtonControl : public TWinControl {
    IXO_CLASS(TButtonControl, TWinControl)
public:
    explicit TButtonControl(TComponent *owner);
    bool ClicksOnMouseUp() const override { return false; }
};

class IXO_CORE_EXPORT TButton : public TButtonControl {
    IXO_CLASS(TButton, TButtonControl)
public:
    explicit TButton(TComponent *owner);
    ~TButton() override;
    // Enter on the form clicks the default button, Escape the cancel button.
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value);
    // Given to the form as its ModalResult when clicked.
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }
    void SetParent(TWinControl *parent) override;
    // Sets the form's ModalResult to the button's, then OnClick.
    void Click() override;

protected:
    QWidget *CreateWidget(QWidget *parentWidget) override;
    void UpdateWidget() override;
    void PaintFace(TCanvas &canvas);
    void PaintWindow(TDeviceContext *dc) override;
    void DefaultHandler(TMessage &message) override;

private:
    bool FDefault = false;
    bool FCancel = false;
    int FModalResult = 0;
};

enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

class IXO_CORE_EXPORT TCheckBox : public TButtonControl {
    IXO_CLASS(TCheckBox, TButtonControl)
public:
    explicit TCheckBox(TComponent *owner);
    bool Checked() const { return FState == cbChecked; }
    // Changing it runs OnClick, from code as from the user.
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value)
    {
        FAlignment = value;
        Invalidate();
    }
    // What a user's click does: the next state (grayed only with AllowGrayed).
    void Toggle();

protected:
    QWidget *CreateWidget(QWidget *parentWidget) override;
    void UpdateWidget() override;
    void PaintWindow(TDeviceContext *dc) override;
    void KeyPress(QChar &key) override;

private:
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
    TAlignment FAlignment = taRightJustify;
};

class IXO_CORE_EXPORT TRadioButton : public TButtonControl {
    IXO_CLASS(TRadioButton, TButtonControl)
public:
    explicit TRadioButton(TComponent *owner);
    bool Checked() const { return FChecked; }
    // Checking unchecks the other radio buttons of the same parent and runs
    // OnClick (also when set from code, as the framework does).
    void SetChecked(bool value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value)
    {
        FAlignment = value;
        Invalidate();
    }

protected:
    QWidget *CreateWidget(QWidget *parentWidget) override;
    void UpdateWidget() override;
    void PaintWindow(TDeviceContext *dc) override;

private:
    bool FChecked = false;
    TAlignment FAlignment = taRightJustify;
};

class IXO_CORE_EXPORT TGroupBox : public TCustomControl {
    IXO_CLASS(TGroupBox, TCustomControl)
public:
    explicit TGroupBox(TComponent *owner);
    TRect AlignClientRect() const override;

protected:
    QWidget *CreateWidget(QWidget *parentWidget) override;
    void UpdateWidget() override;
    void Paint() override;
};

// ---- edits -------------------------------------------------------------------------------
enum TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };

class IXO_CORE_EXPORT TCustomEdit : public TWinControl {
    IXO_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent *owner);
    // Runs OnChange when the text really changes (code or user).
    void SetText(const QString &value) override;
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase value);
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    int32_t SelStart() const { return FSelStart; }
    void SetSelStart(int32_t value);
    int32_t SelLength() const { return FSelLength; }
    void SetSelLength(int32_t value);
    QString SelText() const;
    // Replaces the selection (typing does this).
    void SetSelText(const QString &value);
    void SelectAll();
    void Clear() { SetText(QString()); }
    void ClearSelection() { SetSelText(QString()); }
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // Types text as a user would: each character through OnKeyPress (a
    // handler can change or swallow it), then into the selection; read-only
    // edits take nothing.
    void TypeText(const QString &text);

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    // The text as the edit would hold it after an edit (case, length).
    virtual QString Normalize(const QString &text) const;
    void PaintWindow(TDeviceContext *dc) override;
    bool FInWidgetEdit = false;

private:
    int32_t FMaxLength = 0;
    bool FReadOnly = false;
    QChar FPasswordChar;
    TEditCharCase FCharCase = ecNormal;
    bool FModified = false;
    int32_t FSelStart = 0;
    int32_t FSelLength = 0;
};

class IXO_CORE_EXPORT TEdit : public TCustomEdit {
    IXO_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(TComponent *owner);

protected:
    QWidget *CreateWidget(QWidget *parentWidget) override;
    void UpdateWidget() override;
};

enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

class IXO_CORE_EXPORT TMemo : public TCustomEdit {
    IXO_CLASS(TMemo, TCustomEdit)
public:
    explicit TMemo(TComponent *owner);
    // The text as lines; changing either changes the other.
    TItemStrings &Lines() { return FLines; }
    void SetText(const QString &value) override;
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool value) { FWantReturns = value; }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool value) { FWantTabs = value; }

protected:
    QWidget *CreateWidget(QWidget *parentWidget) override;
    void UpdateWidget() override;
    QString Normalize(const QString &text) const override;

private:
    void LinesChanged();
    TItemStrings FLines;
    bool FSyncing = false;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FWantTabs = false;
};

// ---- list and combo boxes --------------------------------------------------------------------
enum TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };
enum TOwnerDrawStateFlag : uint16_t {
    odSelected = 1,
    odGrayed = 2,
    odDisabled = 4,
    odChecked = 8,
    odFocused = 16,
    odDefault = 32,
    odComboBoxEdit = 4096,
};
using TOwnerDrawState = uint16_t;
using TDrawItemEvent = TEvent<void(TWinControl *control, int index, TRect rect, TOwnerDrawState state)>;
using TMeasureItemEvent = TEvent<void(TWinControl *control, int index, int32_t &height)>;

// A list box drawn by the framework itself (so owner drawing gets the same
// canvas on screen and in tests), with a vertical scroll by TopIndex. With
// Columns set it is a multi-column list: the items run down a column of
// ItemHeight rows as far as the client height takes them, then on in the
// next column to the right, Columns of them in view, each the client width
// divided by Columns wide; TopIndex then scrolls by whole columns. While
// the items do not fit, a scroll bar along the right edge (a single list)
// or the bottom edge (columns) scrolls them, and the mouse wheel does: three
// rows, or one column, a notch.
class IXO_CORE_EXPORT TListBox : public TCustomControl {
    IXO_CLASS(TListBox, TCustomControl)
public:
    explicit TListBox(TComponent *owner);
    TItemStrings &Items() { return FItems; }
    // -1 for none; with MultiSelect the focused item.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool value) { FExtendedSelect = value; }
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    int SelCount() const;
    void ClearSelection();
    void SelectAll();
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle value);
    int32_t ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int32_t value);
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int value);
    bool Sorted() const { return FItems.Sorted(); }
    void SetSorted(bool value) { FItems.SetSorted(value); }
    bool IntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool value) { FIntegralHeight = value; }
    // 0 for a single list; negative values count as 0.
    int Columns() const { return FColumns; }
    void SetColumns(int value);
    void Clear() { FItems.Clear(); }
    // The item at a client point; with `existing` false the index one past
    // the last item below the items, else -1 there.
    int ItemAtPos(TPoint pos, bool existing) const;
    TRect ItemRect(int index) const;
    int32_t HeightOf(int index) const;

    // Draws one item: OnDrawItem for the owner-drawn styles, else the text.
    virtual void DrawItem(int index, const TRect &rect, TOwnerDrawState state);
    // A left press on an item chooses it and clicks (OnClick) at once; so
    // do the arrow and Home/End keys. The release clicks nothing. A plain
    // press on a selected item of a multiple selection that drags
    // automatically keeps the selection, to be dragged whole: when the drag
    // drops nowhere (a click) the item is then chosen alone.
    void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
    void DoEndDrag(TObject *target, int32_t x, int32_t y) override;
    bool ClicksOnMouseUp() const override { return false; }
    void KeyDown(uint16_t &key, TShiftState shift) override;

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    // The scroll bar shown while the items do not fit (null without a widget).
    ::QScrollBar *ScrollBar() const { return FBar; }
    // The largest TopIndex that leaves no empty room below (or right of) the items.
    int MaxTopIndex() const;
    // The wheel turned by `delta` (eighths of a degree, 120 a notch; positive away from the user).
    void WheelTurned(int delta);

protected:
    void Paint() override;
    QWidget *CreateWidget(QWidget *parentWidget) override;
    void UpdateWidget() override;
    void WidgetDestroyed() override;

private:
    void ItemsChanged();
    void SyncScrollBar();
    // Items per column of a multi-column list (at least 1), and its column width.
    int RowsPerColumn() const;
    int32_t ColumnWidth() const;
    // Moves TopIndex so that the item is in view.
    void ScrollInView(int index);
    TItemStrings FItems;
    int FItemIndex = -1;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    std::vector<bool> FSelected;
    TListBoxStyle FStyle = lbStandard;
    int32_t FItemHeight = 13;
    int FTopIndex = 0;
    bool FIntegralHeight = false;
    int FColumns = 0;
    int FAnchor = -1;
    // The item a press kept the selection on (-1: none).
    int FKeptOn = -1;
    ::QScrollBar *FBar = nullptr;
};

enum TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class IXO_CORE_EXPORT TComboBox : public TWinControl {
    IXO_CLASS(TComboBox, TWinControl)
public:
    explicit TComboBox(TComponent *owner);
    TItemStrings &Items() { return FItems; }
    // Setting it in code shows the item's text and runs no event.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle value);
    // Rows shown when the list drops down.
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int value);
    bool Sorted() const { return FItems.Sorted(); }
    void SetSorted(bool value) { FItems.SetSorted(value); }
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t value) { FMaxLength = value; }
    void SetText(const QString &value) override;
    bool DroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool value);
    void Clear();
    // What the user's choice of an item does: ItemIndex and Text, then
    // OnClick, OnSelect and OnChange.
    void Select(int index);
    // An icon shown beside the item at that position (it stays with the
    // position when the items change); null for none.
    QIcon ItemIcon(int index) const;
    void SetItemIcon(int index, const QIcon &icon);

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;

protected:
    QWidget *CreateWidget(QWidget *parentWidget) override;
    void UpdateWidget() override;
    void PaintWindow(TDeviceContext *dc) override;
    bool ClicksOnMouseUp() const override { return false; }

private:
    void ItemsChanged();
    void ApplyItemIcons();
    TItemStrings FItems;
    std::vector<QIcon> FItemIcons;
    int FItemIndex = -1;
    TComboBoxStyle FStyle = csDropDown;
    int FDropDownCount = 8;
    int32_t FMaxLength = 0;
    bool FDroppedDown = false;
};

} // namespace ixo
