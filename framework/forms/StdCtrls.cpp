/*
 * Implements the standard controls: label, button, check box, radio button, group box, single-line
 * and multi-line edits, list box and combo box. Each control keeps its state in its own fields.
 * CreateWidget makes the matching Qt widget and wires its user signals through Guard back into the
 * model's setters. UpdateWidget pushes the model's state to the widget inside a
 * TWidgetBridge::SyncScope. PaintWindow or Paint draws the control with a TCanvas. TItemStrings
 * wraps a TStringList and calls the owning control back after each change, coalescing changes made
 * between BeginUpdate and EndUpdate.
 */
#include "framework/forms/StdCtrls.h"

#include "framework/forms/Clipbrd.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Forms.h"
#include "framework/forms/WidgetBridge.h"
#include "framework/graphics/Canvas.h"
#include "framework/messages/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace ixo {

namespace {
// Runs a widget callback into the model, reporting exceptions as the event loop does.
template <class F> void Guard(TComponent *c, F &&f)
{
    // Signals that arrive while TWidgetBridge::Syncing() is true are dropped. The UpdateWidget
    // methods open a SyncScope before writing to their widgets, so the writes do not re-enter the
    // model.
    if (TWidgetBridge::Syncing()) return;
    try {
        f();
    } catch (...) {
        Application->HandleException(c);
    }
}

// Text extents without a device: the screen's resolution.
TSize MeasureText(const TFont &font, const QString &text)
{
    TNullDC dc;
    TCanvas cv(&dc);
    cv.Font().Assign(&font);
    // Empty text is measured as one space to get the font's line height, and its width is then set
    // to 0.
    TSize s = cv.TextExtent(text.isEmpty() ? QStringLiteral(" ") : text);
    if (text.isEmpty()) s.cx = 0;
    // Detaches the canvas from the local TNullDC before both go out of scope.
    cv.SetHandle(nullptr);
    return s;
}
} // namespace

// ---- TItemStrings -----------------------------------------------------------------------

void TItemStrings::Changed()
{
    // While an update is in progress the change is only recorded; EndUpdate sends it later.
    if (FUpdating > 0) {
        FPending = true;
        return;
    }
    if (FChanged) FChanged();
}

void TItemStrings::EndUpdate()
{
    // Only the EndUpdate that brings the count back to zero notifies, and then only when a change
    // was recorded. Extra EndUpdate calls at zero do nothing.
    if (FUpdating > 0 && --FUpdating == 0 && FPending) {
        FPending = false;
        Changed();
    }
}

void TItemStrings::Put(int index, const QString &s)
{
    FList.Put(index, s);
    Changed();
}

void TItemStrings::SetObject(int index, void *obj)
{
    // Changing an object pointer sends no change notice.
    FList.SetObject(index, obj);
}

int TItemStrings::AddObject(const QString &s, void *obj)
{
    int i = FList.AddObject(s, obj);
    Changed();
    return i;
}

void TItemStrings::Insert(int index, const QString &s, void *obj)
{
    FList.Insert(index, s, obj);
    Changed();
}

void TItemStrings::Delete(int index)
{
    FList.Delete(index);
    Changed();
}

void TItemStrings::Clear()
{
    FList.Clear();
    Changed();
}

void TItemStrings::Exchange(int a, int b)
{
    FList.Exchange(a, b);
    Changed();
}

void TItemStrings::SetSorted(bool value)
{
    FList.SetSorted(value);
    Changed();
}

void TItemStrings::SetText(const QString &text)
{
    FList.SetText(text);
    Changed();
}

void TItemStrings::SetCommaText(const QString &text)
{
    FList.SetCommaText(text);
    Changed();
}

void TItemStrings::Assign(const QStringList &list)
{
    // The list is refilled through FList directly, so the owner is told once at the end instead of
    // once per string.
    FList.Clear();
    for (const QString &s : list)
        FList.Add(s);
    Changed();
}

void TItemStrings::Assign(const TStringList &list)
{
    FList.Clear();
    for (int i = 0; i < list.Count(); ++i)
        FList.AddObject(list.Get(i), list.Objects(i));
    Changed();
}

// ---- TLabel --------------------------------------------------------------------------------

TLabel::TLabel(TComponent *owner) : TGraphicControl(owner)
{
    // Default size is 65 by 17 pixels.
    SetBounds(0, 0, 65, 17);
    SetColor(clBtnFace);
    SetParentColor(true);
}

void TLabel::SetAlignment(TAlignment value)
{
    FAlignment = value;
    Invalidate();
}

void TLabel::SetAutoSize(bool value)
{
    FAutoSize = value;
    AdjustBounds();
}

void TLabel::SetLayout(TTextLayout value)
{
    FLayout = value;
    Invalidate();
}

void TLabel::SetTransparent(bool value)
{
    FTransparent = value;
    Invalidate();
}

void TLabel::SetWordWrap(bool value)
{
    FWordWrap = value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetText(const QString &value)
{
    TGraphicControl::SetText(value);
    AdjustBounds();
}

void TLabel::FontChanged()
{
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TLabel::AdjustBounds()
{
    // Auto-size is off for word-wrapped labels and while the control is loading.
    if (!FAutoSize || FWordWrap || HasState(csLoading)) return;
    TSize s = MeasureText(Font(), StripHotkey(Caption()));
    int32_t left = Left();
    // Keeps the aligned edge fixed. With Left 10, Width 100 and text 40 wide, right-justified
    // gives left 70 (right edge stays at 110) and centered gives left 40 (centre stays at 60).
    if (FAlignment == taRightJustify)
        left += Width() - s.cx;
    else if (FAlignment == taCenter)
        left += (Width() - s.cx) / 2;
    SetBounds(left, Top(), s.cx, s.cy);
}

void TLabel::Paint()
{
    TCanvas &cv = Canvas();
    TRect r = ClientRect();
    if (!FTransparent) {
        cv.Brush().SetColor(Color());
        cv.Brush().SetStyle(bsSolid);
        cv.FillRect(r);
    }
    cv.Brush().SetStyle(bsClear);
    if (!Enabled()) cv.Font().SetColor(clGrayText);
    QString text = StripHotkey(Caption());
    TSize ext = cv.TextExtent(text);
    // The text is placed inside the client rect by Alignment and Layout; centered positions use
    // integer halves of the spare space.
    int32_t x = FAlignment == taLeftJustify    ? 0
                : FAlignment == taRightJustify ? r.Right - ext.cx
                                               : (r.Right - ext.cx) / 2;
    int32_t y = FLayout == tlTop ? 0 : FLayout == tlBottom ? r.Bottom - ext.cy : (r.Bottom - ext.cy) / 2;
    cv.TextRect(r, x, y, text);
}

// ---- buttons --------------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent *owner) : TWinControl(owner)
{
    SetTabStop(true);
}

TButton::TButton(TComponent *owner) : TButtonControl(owner)
{
    SetBounds(0, 0, 75, 25);
    SetColor(clBtnFace);
}

TButton::~TButton()
{
    // The button unregisters itself as the form's default and cancel button, unless the whole form
    // is being destroyed.
    if (TCustomForm *f = GetParentForm(); f && !f->IsDestroying()) {
        f->SetDefaultButton(this, false);
        f->SetCancelButton(this, false);
    }
}

void TButton::SetParent(TWinControl *parent)
{
    // The button is taken off the old form's default and cancel slots before reparenting, and
    // registered with the new form afterwards if its flags are set.
    if (TCustomForm *f = GetParentForm()) {
        f->SetDefaultButton(this, false);
        f->SetCancelButton(this, false);
    }
    TButtonControl::SetParent(parent);
    if (TCustomForm *f = GetParentForm()) {
        if (FDefault) f->SetDefaultButton(this, true);
        if (FCancel) f->SetCancelButton(this, true);
    }
}

void TButton::SetDefault(bool value)
{
    FDefault = value;
    if (TCustomForm *f = GetParentForm()) f->SetDefaultButton(this, value);
    UpdateWidget();
}

void TButton::SetCancel(bool value)
{
    FCancel = value;
    if (TCustomForm *f = GetParentForm()) f->SetCancelButton(this, value);
}

void TButton::Click()
{
    // The form's ModalResult is set before the base Click runs the OnClick handler.
    if (TCustomForm *f = GetParentForm()) f->SetModalResult(FModalResult);
    TButtonControl::Click();
}

void TButton::DefaultHandler(TMessage &message)
{
    TButtonControl::DefaultHandler(message);
}

QWidget *TButton::CreateWidget(QWidget *parentWidget)
{
    auto *b = new QPushButton(parentWidget);
    TWidgetBridge::Attach(b, this);
    // A widget click goes through Guard, so exceptions from Click are reported and not passed into
    // Qt.
    QObject::connect(b, &QPushButton::clicked, b, [this]() { Guard(this, [this] { Click(); }); });
    return b;
}

void TButton::UpdateWidget()
{
    TButtonControl::UpdateWidget();
    if (auto *b = qobject_cast<QPushButton *>(FHandle)) {
        b->setText(Caption());
        b->setDefault(FDefault);
    }
}

void TButton::PaintWindow(TDeviceContext *dc)
{
    TCanvas &cv = *ControlCanvas();
    cv.SetHandle(dc);
    PaintFace(cv);
    cv.SetHandle(nullptr);
}

void TButton::PaintFace(TCanvas &cv)
{
    TRect r = ClientRect();
    // A default button gets an extra one-pixel frame, and the face is drawn one pixel further in.
    if (FDefault) {
        cv.Brush().SetColor(clWindowFrame);
        cv.FrameRect(r);
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    Frame3D(cv, r, clBtnHighlight, clBtnShadow, 1);
    cv.Font().Assign(&Font());
    if (!Enabled()) cv.Font().SetColor(clGrayText);
    cv.Brush().SetStyle(bsClear);
    QString text = StripHotkey(Caption());
    TSize ext = cv.TextExtent(text);
    // Centres the text. With a 75×25 rect and text 30×13, it starts at (22, 6).
    cv.TextRect(r, (r.Left + r.Right - ext.cx) / 2, (r.Top + r.Bottom - ext.cy) / 2, text);
}

// ---- TCheckBox ---------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent *owner) : TButtonControl(owner)
{
    SetBounds(0, 0, 97, 17);
    SetColor(clBtnFace);
}

void TCheckBox::SetState(TCheckBoxState value)
{
    // Equal states return early, so Click fires only on a real change.
    if (value == FState) return;
    FState = value;
    UpdateWidget();
    Invalidate();
    // Click fires on every state change outside loading, including changes made by code.
    if (!HasState(csLoading)) Click();
}

void TCheckBox::Toggle()
{
    // Cycles unchecked → checked → grayed when AllowGrayed is set, otherwise back to unchecked;
    // grayed always goes to unchecked.
    switch (FState) {
    case cbUnchecked:
        SetState(cbChecked);
        break;
    case cbChecked:
        SetState(FAllowGrayed ? cbGrayed : cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbUnchecked);
        break;
    }
}

void TCheckBox::KeyPress(QChar &key)
{
    TButtonControl::KeyPress(key);
    // Space toggles here only when there is no widget, and the key is cleared so nothing else
    // handles it.
    if (key == QLatin1Char(' ') && !FHandle) {
        key = QChar();
        Toggle();
    }
}

QWidget *TCheckBox::CreateWidget(QWidget *parentWidget)
{
    auto *b = new QCheckBox(parentWidget);
    TWidgetBridge::Attach(b, this);
    // Tristate lets the widget show cbGrayed.
    b->setTristate(true);
    // The model decides the next state (grayed only with AllowGrayed).
    QObject::connect(b, &QCheckBox::clicked, b, [this]() {
        Guard(this, [this] { Toggle(); });
        // Writes the model's state back, overriding whatever state Qt's own click cycle chose.
        UpdateWidget();
    });
    return b;
}

void TCheckBox::UpdateWidget()
{
    TButtonControl::UpdateWidget();
    if (auto *b = qobject_cast<QCheckBox *>(FHandle)) {
        TWidgetBridge::SyncScope s;
        b->setText(Caption());
        b->setCheckState(FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
        // taLeftJustify means the caption is on the left, so the widget is laid out right-to-left
        // to put the box after the text.
        b->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
    }
}

void TCheckBox::PaintWindow(TDeviceContext *dc)
{
    TCanvas &cv = *ControlCanvas();
    cv.SetHandle(dc);
    // A 13-pixel box centred vertically; at Height 17 it starts at y = 2.
    int32_t box = 13, y = (Height() - box) / 2;
    cv.Brush().SetColor(clWindow);
    cv.Pen().SetColor(clBtnShadow);
    cv.Rectangle(0, y, box, y + box);
    if (FState != cbUnchecked) {
        cv.Pen().SetColor(FState == cbGrayed ? clGrayText : clWindowText);
        cv.MoveTo(3, y + 6);
        cv.LineTo(5, y + 9);
        cv.LineTo(10, y + 3);
    }
    cv.Font().Assign(&Font());
    cv.Brush().SetStyle(bsClear);
    QString text = StripHotkey(Caption());
    cv.TextOut(box + 4, (Height() - cv.TextHeight(text)) / 2, text);
    cv.SetHandle(nullptr);
}

// ---- TRadioButton ---------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent *owner) : TButtonControl(owner)
{
    SetBounds(0, 0, 113, 17);
    SetColor(clBtnFace);
}

void TRadioButton::SetChecked(bool value)
{
    if (value == FChecked) return;
    FChecked = value;
    UpdateWidget();
    Invalidate();
    if (value) {
        // Checking one radio button unchecks every other TRadioButton with the same parent. Those
        // calls return early for buttons that are already unchecked.
        if (Parent())
            for (TControl *c : Parent()->ControlList())
                if (auto *r = dynamic_cast<TRadioButton *>(c); r && r != this) r->SetChecked(false);
        // Click fires only when the button becomes checked, never when it is unchecked.
        if (!HasState(csLoading)) Click();
    }
}

QWidget *TRadioButton::CreateWidget(QWidget *parentWidget)
{
    auto *b = new QRadioButton(parentWidget);
    b->setAutoExclusive(false); // the model keeps the group
    TWidgetBridge::Attach(b, this);
    QObject::connect(b, &QRadioButton::clicked, b, [this]() {
        Guard(this, [this] { SetChecked(true); });
        // Without auto-exclusivity, Qt unchecks a checked radio button when it is clicked again.
        // SetChecked(true) then returns early, and this call puts the widget back to checked.
        UpdateWidget();
    });
    return b;
}

void TRadioButton::UpdateWidget()
{
    TButtonControl::UpdateWidget();
    if (auto *b = qobject_cast<QRadioButton *>(FHandle)) {
        TWidgetBridge::SyncScope s;
        b->setText(Caption());
        b->setChecked(FChecked);
        b->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
    }
}

void TRadioButton::PaintWindow(TDeviceContext *dc)
{
    TCanvas &cv = *ControlCanvas();
    cv.SetHandle(dc);
    int32_t d = 12, y = (Height() - d) / 2;
    cv.Brush().SetColor(clWindow);
    cv.Pen().SetColor(clBtnShadow);
    cv.Ellipse(0, y, d, y + d);
    if (FChecked) {
        cv.Brush().SetColor(clWindowText);
        cv.Ellipse(3, y + 3, d - 3, y + d - 3);
    }
    cv.Font().Assign(&Font());
    cv.Brush().SetStyle(bsClear);
    QString text = StripHotkey(Caption());
    cv.TextOut(d + 4, (Height() - cv.TextHeight(text)) / 2, text);
    cv.SetHandle(nullptr);
}

// ---- TGroupBox ---------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent *owner) : TCustomControl(owner)
{
    SetBounds(0, 0, 185, 105);
    SetColor(clBtnFace);
}

TRect TGroupBox::AlignClientRect() const
{
    // The top inset is the height of one line of the control's font, so child controls sit below
    // the caption.
    int32_t h = MeasureText(Font(), QStringLiteral("0")).cy;
    return Rect(2, h, Width() - 2, Height() - 2);
}

QWidget *TGroupBox::CreateWidget(QWidget *parentWidget)
{
    auto *g = new QGroupBox(parentWidget);
    TWidgetBridge::Attach(g, this);
    return g;
}

void TGroupBox::UpdateWidget()
{
    TCustomControl::UpdateWidget();
    if (auto *g = qobject_cast<QGroupBox *>(FHandle)) g->setTitle(Caption());
}

void TGroupBox::Paint()
{
    TCanvas &cv = Canvas();
    int32_t h = cv.TextHeight(QStringLiteral("0"));
    TRect r = Rect(0, h / 2 - 1, Width(), Height());
    // Two frames with swapped colours are drawn over the rect.
    Frame3D(cv, r, clBtnShadow, clBtnHighlight, 1);
    Frame3D(cv, r, clBtnHighlight, clBtnShadow, 1);
    if (!Caption().isEmpty()) {
        // The caption is drawn with a solid brush of the box's colour, so it covers the frame line
        // behind it.
        cv.Brush().SetColor(Color());
        cv.Brush().SetStyle(bsSolid);
        cv.TextOut(8, 0, StripHotkey(Caption()));
    }
}

// ---- TCustomEdit -------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent *owner) : TWinControl(owner)
{
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
}

QString TCustomEdit::Normalize(const QString &text) const
{
    QString t = FCharCase == ecUpperCase ? text.toUpper() : FCharCase == ecLowerCase ? text.toLower() : text;
    // Case is converted first, then the text is cut to MaxLength when MaxLength is above 0. With
    // ecUpperCase and MaxLength 5, "abcdefg" becomes "ABCDE".
    if (FMaxLength > 0 && t.size() > FMaxLength) t.truncate(FMaxLength);
    return t;
}

void TCustomEdit::SetText(const QString &value)
{
    QString t = FCharCase == ecNormal ? value : Normalize(value);
    // Unchanged text fires no OnChange.
    if (t == Text()) return;
    TWinControl::SetText(t);
    // After new text the caret is kept but clamped to the new length, and any selection is
    // dropped.
    FSelStart = std::min<int32_t>(FSelStart, int32_t(t.size()));
    FSelLength = 0;
    Change();
}

void TCustomEdit::Change()
{
    if (!HasState(csLoading) && OnChange) OnChange(this);
}

void TCustomEdit::SetMaxLength(int32_t value)
{
    FMaxLength = std::max(value, 0);
    UpdateWidget();
}

void TCustomEdit::SetReadOnly(bool value)
{
    FReadOnly = value;
    UpdateWidget();
}

void TCustomEdit::SetPasswordChar(QChar value)
{
    FPasswordChar = value;
    UpdateWidget();
}

void TCustomEdit::SetCharCase(TEditCharCase value)
{
    FCharCase = value;
    // Re-applies the case and length rules to the current text; Change fires only if that alters
    // it.
    SetText(Normalize(Text()));
}

void TCustomEdit::SetSelStart(int32_t value)
{
    FSelStart = std::clamp<int32_t>(value, 0, int32_t(Text().size()));
    FSelLength = 0;
    UpdateWidget();
}

void TCustomEdit::SetSelLength(int32_t value)
{
    // The selection cannot run past the end. With 10 characters and SelStart 7, a length of 5
    // becomes 3.
    FSelLength = std::clamp<int32_t>(value, 0, int32_t(Text().size()) - FSelStart);
    UpdateWidget();
}

QString TCustomEdit::SelText() const
{
    return Text().mid(FSelStart, FSelLength);
}

void TCustomEdit::SetSelText(const QString &value)
{
    QString t = Text();
    t.replace(FSelStart, FSelLength, value);
    // The caret position is taken before normalization. For "hello" with SelStart 1 and SelLength
    // 3, inserting "XY" gives "hXYo" with the caret at 3; it is clamped if MaxLength then cuts the
    // text.
    int32_t caret = FSelStart + int32_t(value.size());
    QString n = Normalize(t);
    // Set before SetText, so OnChange handlers already see the edit as modified.
    FModified = true;
    SetText(n);
    FSelStart = std::min<int32_t>(caret, int32_t(Text().size()));
    FSelLength = 0;
    UpdateWidget();
}

void TCustomEdit::SelectAll()
{
    FSelStart = 0;
    FSelLength = int32_t(Text().size());
    UpdateWidget();
}

void TCustomEdit::CopyToClipboard()
{
    // Password edits and empty selections copy nothing.
    if (FSelLength > 0 && FPasswordChar.isNull()) Clipboard().SetAsText(SelText());
}

void TCustomEdit::CutToClipboard()
{
    if (FReadOnly) return;
    CopyToClipboard();
    // Cutting removes only what CopyToClipboard would have copied.
    if (FSelLength > 0 && FPasswordChar.isNull()) ClearSelection();
}

void TCustomEdit::PasteFromClipboard()
{
    if (!FReadOnly) SetSelText(Clipboard().AsText());
}

void TCustomEdit::TypeText(const QString &text)
{
    for (QChar ch : text) {
        QChar k = ch;
        // Each character goes through the key-press handlers first; a handled key or a read-only
        // edit inserts nothing. A handler may also replace the character.
        if (DoKeyPress(k) || FReadOnly) continue;
        if (k == QLatin1Char('\b')) {
            // A backspace with no selection selects the character before the caret and deletes it;
            // at position 0 it deletes nothing.
            if (FSelLength == 0 && FSelStart > 0) {
                --FSelStart;
                FSelLength = 1;
            }
            SetSelText(QString());
        } else if (k.isPrint())
            SetSelText(QString(k));
    }
}

void TCustomEdit::PaintWindow(TDeviceContext *dc)
{
    TCanvas &cv = *ControlCanvas();
    cv.SetHandle(dc);
    TRect r = ClientRect();
    Frame3D(cv, r, clBtnShadow, clBtnHighlight, 1);
    cv.Font().Assign(&Font());
    cv.Brush().SetStyle(bsClear);
    // The password character is repeated once per character of the text, so the length still
    // shows.
    QString shown = FPasswordChar.isNull() ? Text() : QString(Text().size(), FPasswordChar);
    cv.TextRect(r, r.Left + 1, r.Top + 1, shown);
    cv.SetHandle(nullptr);
}

TEdit::TEdit(TComponent *owner) : TCustomEdit(owner) {}

QWidget *TEdit::CreateWidget(QWidget *parentWidget)
{
    auto *e = new QLineEdit(parentWidget);
    TWidgetBridge::Attach(e, this);
    // textEdited fires only for user edits, not for setText calls from UpdateWidget.
    QObject::connect(e, &QLineEdit::textEdited, e, [this, e](const QString &t) {
        // Taken before the text is stored: storing it puts the widget's
        // caret where the control last had it.
        const int32_t caret = e->cursorPosition();
        Guard(this, [&] {
            SetModified(true);
            SetText(t);
            SetSelStart(caret);
        });
        UpdateWidget();
    });
    return e;
}

void TEdit::UpdateWidget()
{
    TCustomEdit::UpdateWidget();
    if (auto *e = qobject_cast<QLineEdit *>(FHandle)) {
        TWidgetBridge::SyncScope s;
        // The text is written only when it differs, so a no-op update does not reset the widget's
        // caret.
        if (e->text() != Text()) e->setText(Text());
        // MaxLength 0 means no limit in the model; 32767 is QLineEdit's own default limit.
        e->setMaxLength(MaxLength() > 0 ? MaxLength() : 32767);
        e->setReadOnly(ReadOnly());
        e->setEchoMode(PasswordChar().isNull() ? QLineEdit::Normal : QLineEdit::Password);
        if (SelLength() > 0)
            e->setSelection(SelStart(), SelLength());
        else
            e->setCursorPosition(SelStart());
    }
}

// ---- TMemo ----------------------------------------------------------------------------------------

TMemo::TMemo(TComponent *owner) : TCustomEdit(owner), FLines([this] { LinesChanged(); })
{
    // FLines calls LinesChanged after each change to the line list.
    SetBounds(0, 0, 185, 89);
}

QString TMemo::Normalize(const QString &text) const
{
    // Line breaks are not counted against MaxLength differently; only case and length.
    return TCustomEdit::Normalize(text);
}

void TMemo::LinesChanged()
{
    // FSyncing breaks the loop Lines → SetText → Lines.
    if (FSyncing) return;
    FSyncing = true;
    try {
        QString t = FLines.Text();
        // The joined lines end with a newline that is not part of the memo's text: lines "a" and
        // "b" give "a\nb\n", stored as "a\nb".
        if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
        // The base SetText is called directly, so this path does not write Lines back.
        TCustomEdit::SetText(t);
    } catch (...) {
        FSyncing = false;
        throw;
    }
    FSyncing = false;
}

void TMemo::SetText(const QString &value)
{
    TCustomEdit::SetText(value);
    // Lines get the stored (normalized) text, unless this call came from LinesChanged.
    if (FSyncing) return;
    FSyncing = true;
    try {
        FLines.SetText(Text());
    } catch (...) {
        FSyncing = false;
        throw;
    }
    FSyncing = false;
}

void TMemo::SetScrollBars(TScrollStyle value)
{
    FScrollBars = value;
    UpdateWidget();
}

void TMemo::SetWordWrap(bool value)
{
    FWordWrap = value;
    UpdateWidget();
}

QWidget *TMemo::CreateWidget(QWidget *parentWidget)
{
    auto *e = new QPlainTextEdit(parentWidget);
    TWidgetBridge::Attach(e, this, e->viewport());
    // textChanged also fires for setPlainText, but UpdateWidget calls that under a SyncScope, so
    // Guard drops it.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, e]() {
        Guard(this, [&] {
            SetModified(true);
            SetText(e->toPlainText());
        });
    });
    return e;
}

void TMemo::UpdateWidget()
{
    TCustomEdit::UpdateWidget();
    if (auto *e = qobject_cast<QPlainTextEdit *>(FHandle)) {
        TWidgetBridge::SyncScope s;
        if (e->toPlainText() != Text()) e->setPlainText(Text());
        e->setReadOnly(ReadOnly());
        e->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        // Each bar is forced on by its ScrollStyle and otherwise shows only as needed.
        e->setHorizontalScrollBarPolicy(FScrollBars == ssHorizontal || FScrollBars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                             : Qt::ScrollBarAsNeeded);
        e->setVerticalScrollBarPolicy(FScrollBars == ssVertical || FScrollBars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                         : Qt::ScrollBarAsNeeded);
        // With WantTabs off, Tab moves focus instead of inserting a tab.
        e->setTabChangesFocus(!FWantTabs);
    }
}

// ---- TListBox -------------------------------------------------------------------------------------

TListBox::TListBox(TComponent *owner) : TCustomControl(owner), FItems([this] { ItemsChanged(); })
{
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    SetTabStop(true);
}

void TListBox::ItemsChanged()
{
    // New entries start unselected.
    FSelected.resize(size_t(FItems.Count()), false);
    // An item index past the end is reset to -1.
    if (FItemIndex >= FItems.Count()) FItemIndex = -1;
    // A top index past the end moves to the last item, or to 0 when the list is empty.
    if (FTopIndex >= std::max(FItems.Count(), 1)) FTopIndex = std::max(FItems.Count() - 1, 0);
    SyncScrollBar();
    Invalidate();
}

QWidget *TListBox::CreateWidget(QWidget *parentWidget)
{
    QWidget *w = TCustomControl::CreateWidget(parentWidget);
    // The list draws itself, so it manages its own scroll bar as a child of the widget, hidden
    // until needed.
    FBar = new QScrollBar(w);
    FBar->hide();
    QObject::connect(FBar, &QScrollBar::valueChanged, FBar, [this](int v) {
        if (TWidgetBridge::Syncing()) return;
        try {
            // A multi-column list scrolls by whole columns.
            SetTopIndex(FColumns > 0 ? v * RowsPerColumn() : v);
        } catch (...) {
            Application->HandleException(this);
        }
    });
    // Wheel turns on the widget are passed to WheelTurned.
    w->installEventFilter(new TWheelTaker(
        this, [this](int delta) { WheelTurned(delta); }, w));
    return w;
}

void TListBox::UpdateWidget()
{
    TCustomControl::UpdateWidget();
    SyncScrollBar();
}

void TListBox::WidgetDestroyed()
{
    // The bar was a child of the destroyed widget, so the pointer is cleared before the widget is
    // rebuilt.
    FBar = nullptr;
    TCustomControl::WidgetDestroyed();
}

int TListBox::MaxTopIndex() const
{
    const int count = FItems.Count();
    if (count == 0) return 0;
    if (FColumns > 0) {
        const int rows = RowsPerColumn();
        // Rounds up to whole columns. With 25 items, 10 rows and 2 visible columns, 3 columns are
        // needed, giving a last top index of 10.
        const int columns = (count + rows - 1) / rows;
        return std::max(columns - FColumns, 0) * rows;
    }
    // Adds item heights from the end until they exceed the client height. With 10 items 20 pixels
    // high and a client height of 100, items 5 to 9 fit and 5 is returned; if every item fits, 0
    // is returned.
    int top = count;
    for (int32_t used = 0; top > 0; --top) {
        used += HeightOf(top - 1);
        if (used > ClientHeight()) break;
    }
    return std::min(top, count - 1);
}

void TListBox::SyncScrollBar()
{
    if (!FBar) return;
    // setValue would emit valueChanged; under the scope the handler ignores it.
    TWidgetBridge::SyncScope sync;
    const int last = MaxTopIndex();
    // The bar stays visible while scrolled, even if all items now fit, so the view can still be
    // scrolled back.
    const bool needed = FTopIndex > 0 || last > 0;
    FBar->setVisible(needed);
    if (!needed) return;
    const int32_t size = TScrollingWinControl::ScrollBarSize;
    if (FColumns > 0) {
        const int rows = RowsPerColumn();
        FBar->setOrientation(Qt::Horizontal);
        FBar->setGeometry(0, std::max(ClientHeight() - size, 0), ClientWidth(), size);
        // In column mode the bar counts whole columns, not items.
        FBar->setRange(0, std::max(last, FTopIndex) / rows);
        FBar->setPageStep(std::max(FColumns, 1));
        FBar->setValue(FTopIndex / rows);
    } else {
        FBar->setOrientation(Qt::Vertical);
        FBar->setGeometry(std::max(ClientWidth() - size, 0), 0, size, ClientHeight());
        FBar->setRange(0, std::max(last, FTopIndex));
        // The page step is about one screen of rows, estimated from the top item's height.
        FBar->setPageStep(std::max(ClientHeight() / std::max(HeightOf(FTopIndex), 1), 1));
        FBar->setValue(FTopIndex);
    }
}

void TListBox::WheelTurned(int delta)
{
    // Three rows a notch, or one column; a part of a notch (a touch pad) at least one.
    int steps = FColumns > 0 ? -delta / 120 : -delta * 3 / 120;
    // One notch is 120 units, Qt's wheel step. With delta -120 the list scrolls 3 rows down, or
    // one column; deltas of 40 or even 20 still move one row.
    if (steps == 0 && delta != 0) steps = delta > 0 ? -1 : 1;
    const int unit = FColumns > 0 ? RowsPerColumn() : 1;
    // The new top is clamped to the last top that still fills the view.
    const int top = std::clamp(FTopIndex + steps * unit, 0, std::max(MaxTopIndex(), 0));
    if (top != FTopIndex) SetTopIndex(top);
}

void TListBox::SetItemIndex(int value)
{
    // Any out-of-range value, including below -1, becomes -1 (no item).
    if (value < -1 || value >= FItems.Count()) value = -1;
    // Single selection keeps only the current item selected.
    if (!FMultiSelect) std::fill(FSelected.begin(), FSelected.end(), false);
    FItemIndex = value;
    // Only a real item is scrolled into view; -1 leaves the scroll position as it is.
    if (value >= 0) {
        FSelected[size_t(value)] = true;
        ScrollInView(value);
        SyncScrollBar();
    }
    Invalidate();
}

void TListBox::ScrollInView(int index)
{
    // Column mode: an earlier item snaps the top to the start of its column, and a later one moves
    // one column at a time until it fits. With 10 rows, 2 columns, top 0 and index 25, the top
    // becomes 20.
    if (FColumns > 0) {
        const int rows = RowsPerColumn();
        if (index < FTopIndex)
            FTopIndex = index - index % rows;
        else
            while (index >= FTopIndex + rows * FColumns)
                FTopIndex += rows;
        return;
    }
    if (index < FTopIndex) {
        FTopIndex = index;
        return;
    }
    // Sums the heights from the top through `index`, then drops top rows until that sum fits the
    // client height.
    int32_t y = 0;
    for (int i = FTopIndex; i <= index; ++i)
        y += HeightOf(i);
    while (y > ClientHeight() && FTopIndex < index)
        y -= HeightOf(FTopIndex++);
}

void TListBox::SetMultiSelect(bool value)
{
    FMultiSelect = value;
    // Leaving multi-select keeps only the item index's selection.
    if (!value) {
        std::fill(FSelected.begin(), FSelected.end(), false);
        if (FItemIndex >= 0) FSelected[size_t(FItemIndex)] = true;
    }
    Invalidate();
}

bool TListBox::Selected(int index) const
{
    if (index < 0 || index >= FItems.Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FSelected[size_t(index)];
}

void TListBox::SetSelected(int index, bool value)
{
    if (index < 0 || index >= FItems.Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // In single-select mode selection is the item index: selecting moves it, and deselecting the
    // current item clears it.
    if (!FMultiSelect) {
        if (value)
            SetItemIndex(index);
        else if (FItemIndex == index)
            SetItemIndex(-1);
        return;
    }
    FSelected[size_t(index)] = value;
    Invalidate();
}

int TListBox::SelCount() const
{
    // -1 signals single-select mode, where the item index is the selection.
    if (!FMultiSelect) return -1;
    return int(std::count(FSelected.begin(), FSelected.end(), true));
}

void TListBox::ClearSelection()
{
    std::fill(FSelected.begin(), FSelected.end(), false);
    // In multi-select mode the focused item index is kept.
    if (!FMultiSelect) FItemIndex = -1;
    Invalidate();
}

void TListBox::SelectAll()
{
    if (!FMultiSelect) return;
    std::fill(FSelected.begin(), FSelected.end(), true);
    Invalidate();
}

void TListBox::SetStyle(TListBoxStyle value)
{
    FStyle = value;
    Invalidate();
}

void TListBox::SetItemHeight(int32_t value)
{
    // Values of 0 or below are ignored, though the bar is still synced.
    if (value > 0) FItemHeight = value;
    SyncScrollBar();
    Invalidate();
}

void TListBox::SetTopIndex(int value)
{
    // Clamped to the last item, not to MaxTopIndex, so the view can scroll past the last full
    // page.
    FTopIndex = std::clamp(value, 0, std::max(FItems.Count() - 1, 0));
    // In column mode the top always starts a column.
    if (FColumns > 0) FTopIndex -= FTopIndex % RowsPerColumn();
    SyncScrollBar();
    Invalidate();
}

void TListBox::SetColumns(int value)
{
    FColumns = std::max(value, 0);
    SyncScrollBar();
    Invalidate();
}

int TListBox::RowsPerColumn() const
{
    // Uses item 0's height for all rows, with at least one row. Client height 100 and rows 17
    // pixels high give 5 rows.
    return std::max(1, ClientHeight() / std::max(HeightOf(0), 1));
}

int32_t TListBox::ColumnWidth() const
{
    return ClientWidth() / std::max(FColumns, 1);
}

int32_t TListBox::HeightOf(int index) const
{
    // Owner-draw fixed lists use FItemHeight as it stands.
    int32_t h = FItemHeight;
    // The rows of a multi-column list are all of one height.
    if (FStyle == lbOwnerDrawVariable && OnMeasureItem && FColumns == 0)
        OnMeasureItem(const_cast<TListBox *>(this), index, h);
    else if (FStyle == lbStandard)
        h = std::max(FItemHeight, MeasureText(Font(), QStringLiteral("Wg")).cy);
    return h;
}

TRect TListBox::ItemRect(int index) const
{
    if (FColumns > 0) {
        const int rows = RowsPerColumn();
        const int32_t w = ColumnWidth(), h = HeightOf(index);
        // Positions are relative to the top item, so items above it get negative coordinates.
        const int k = index - FTopIndex;
        // Division rounds toward zero, so negative offsets are floored by hand. With 5 rows, top
        // 10 and index 7, k is -3, col is -1 and row is 2.
        const int col = k >= 0 ? k / rows : -((rows - 1 - k) / rows); // rounded down
        const int row = k - col * rows;
        return Rect(col * w, row * h, (col + 1) * w, (row + 1) * h);
    }
    int32_t y = 0;
    // Items above the top are placed at negative y, by subtracting heights.
    if (index >= FTopIndex)
        for (int i = FTopIndex; i < index; ++i)
            y += HeightOf(i);
    else
        for (int i = index; i < FTopIndex; ++i)
            y -= HeightOf(i);
    return Rect(0, y, ClientWidth(), y + HeightOf(index));
}

int TListBox::ItemAtPos(TPoint pos, bool existing) const
{
    // With `existing` false a miss gives Count(), one past the last item.
    if (pos.X < 0 || pos.X >= ClientWidth() || pos.Y < 0) // outside
        return existing ? -1 : FItems.Count();
    if (FColumns > 0) {
        const int rows = RowsPerColumn();
        const int32_t w = ColumnWidth();
        const int row = pos.Y / std::max(HeightOf(0), 1);
        if (w > 0 && row < rows) {
            // Index = top + column × rows + row.
            const int i = FTopIndex + pos.X / w * rows + row;
            if (i < FItems.Count()) return i;
        }
        return existing ? -1 : FItems.Count();
    }
    int32_t y = 0;
    for (int i = FTopIndex; i < FItems.Count(); ++i) {
        int32_t h = HeightOf(i);
        if (pos.Y < y + h) return i;
        y += h;
    }
    return existing ? -1 : FItems.Count();
}

void TListBox::DrawItem(int index, const TRect &rect, TOwnerDrawState state)
{
    TCanvas &cv = Canvas();
    // Owner-draw styles use OnDrawItem only when one is set; otherwise the default text drawing
    // runs.
    if ((FStyle == lbOwnerDrawFixed || FStyle == lbOwnerDrawVariable) && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    cv.Brush().SetStyle(bsSolid);
    cv.FillRect(rect);
    cv.Brush().SetStyle(bsClear);
    cv.TextOut(rect.Left + 2, rect.Top, FItems.Get(index));
}

void TListBox::Paint()
{
    TCanvas &cv = Canvas();
    cv.Brush().SetColor(Color());
    cv.FillRect(ClientRect());
    int32_t y = 0;
    for (int i = FTopIndex; i < FItems.Count() && y < ClientHeight(); ++i) {
        int32_t h = HeightOf(i);
        TRect r = Rect(0, y, ClientWidth(), y + h);
        if (FColumns > 0) {
            r = ItemRect(i);
            if (r.Left >= ClientWidth()) break;
            // Column rectangles come from ItemRect, so y stays 0 and the walk ends at the first
            // column past the right edge.
            h = 0; // the columns, not y, end the walk
        }
        // The canvas brush and font are reset for each item, so one item's drawing does not carry
        // over to the next.
        TOwnerDrawState st = 0;
        if (FSelected[size_t(i)]) st |= odSelected;
        if (Focused() && i == FItemIndex) st |= odFocused;
        if (!Enabled()) st |= odDisabled;
        // The canvas is set up as the framework sets it for each item.
        cv.Font().Assign(&Font());
        if (st & odSelected) {
            cv.Brush().SetColor(clHighlight);
            cv.Font().SetColor(clHighlightText);
        } else
            cv.Brush().SetColor(Color());
        cv.Brush().SetStyle(bsSolid);
        DrawItem(i, r, st);
        y += h;
    }
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    // Click handlers may free the list; the base MouseDown runs only if it still exists.
    TComponentRef<TListBox> self(this);
    bool clicked = false;
    FKeptOn = -1;
    // Only single left presses change selection; the second press of a double click does not.
    if (button == mbLeft && !(shift & ssDouble)) {
        int i = ItemAtPos({x, y}, true);
        if (i >= 0) {
            // Shift extends from the anchor to the pressed item; with Ctrl also held, the earlier
            // selection is kept.
            if (FMultiSelect && FExtendedSelect && (shift & ssShift) && FAnchor >= 0) {
                if (!(shift & ssCtrl)) std::fill(FSelected.begin(), FSelected.end(), false);
                for (int k = std::min(FAnchor, i); k <= std::max(FAnchor, i); ++k)
                    FSelected[size_t(k)] = true;
                FItemIndex = i;
            } else if (FMultiSelect && (!FExtendedSelect || (shift & ssCtrl))) {
                // Ctrl, or multi-select without extended select, toggles one item and moves the
                // anchor.
                FSelected[size_t(i)] = !FSelected[size_t(i)];
                FItemIndex = i;
                FAnchor = i;
            } else if (FMultiSelect && DragMode() == dmAutomatic && FSelected[size_t(i)] && SelCount() > 1) {
                FKeptOn = i;
            } else {
                // A plain press selects just this item.
                if (FMultiSelect) std::fill(FSelected.begin(), FSelected.end(), false);
                SetItemIndex(i);
                FAnchor = i;
            }
            Invalidate();
            // Click is held back for the deferred case.
            clicked = FKeptOn < 0;
        }
        SetFocus();
    }
    // The choice is told at once, as the keys tell theirs: a press may go
    // on as a drag, whose release clicks nothing.
    if (clicked) Click();
    if (self) TCustomControl::MouseDown(button, shift, x, y);
}

void TListBox::DoEndDrag(TObject *target, int32_t x, int32_t y)
{
    TComponentRef<TListBox> self(this);
    // Reads and clears the pending item in one step.
    const int kept = std::exchange(FKeptOn, -1);
    // A drag with no target means the press was a plain click, so the selection collapses to the
    // pressed item and Click fires now.
    if (!target && kept >= 0 && kept < FItems.Count()) {
        std::fill(FSelected.begin(), FSelected.end(), false);
        SetItemIndex(kept);
        FAnchor = kept;
        Invalidate();
        Click();
    }
    if (self) TCustomControl::DoEndDrag(target, x, y);
}

void TListBox::KeyDown(uint16_t &key, TShiftState shift)
{
    // The base handler runs first, so key handlers can change or clear the key before it moves the
    // selection.
    TCustomControl::KeyDown(key, shift);
    int n = FItems.Count();
    // An empty list handles no keys.
    if (n == 0) return;
    int i = FItemIndex;
    switch (key) {
    case VK_UP:
        // From no selection (-1), Up and Down both land on item 0.
        i = std::max(i - 1, 0);
        break;
    case VK_DOWN:
        i = std::min(i + 1, n - 1);
        break;
    case VK_HOME:
        i = 0;
        break;
    case VK_END:
        i = n - 1;
        break;
    case VK_LEFT:
    case VK_RIGHT:
        // Across the columns of a multi-column list.
        if (FColumns == 0) return;
        // Left and Right move by one column, clamped to the list.
        i = std::clamp(i + (key == VK_LEFT ? -1 : 1) * RowsPerColumn(), 0, n - 1);
        break;
    default:
        return;
    }
    // Moving by key leaves only the new item selected, even in multi-select mode.
    if (FMultiSelect) std::fill(FSelected.begin(), FSelected.end(), false);
    SetItemIndex(i);
    // A handled key is cleared so nothing else handles it.
    key = 0;
    Click();
}

// ---- TComboBox ----------------------------------------------------------------------------------------

TComboBox::TComboBox(TComponent *owner) : TWinControl(owner), FItems([this] { ItemsChanged(); })
{
    SetBounds(0, 0, 145, 21);
    SetColor(clWindow);
    SetTabStop(true);
}

void TComboBox::ItemsChanged()
{
    // An item index past the end is reset to -1.
    if (FItemIndex >= FItems.Count()) FItemIndex = -1;
    // List-only styles show only the selected item's text, so the text follows the items.
    if (FStyle == csDropDownList || FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable)
        TWinControl::SetText(FItemIndex >= 0 ? FItems.Get(FItemIndex) : QString());
    // The widget's items are rebuilt only when there is a widget, then the icons and state are
    // applied again.
    if (HandleAllocated()) {
        if (auto *c = qobject_cast<QComboBox *>(FHandle)) {
            TWidgetBridge::SyncScope s;
            c->clear();
            c->addItems(FItems.ToQStringList());
        }
        ApplyItemIcons();
        UpdateWidget();
    }
}

QIcon TComboBox::ItemIcon(int index) const
{
    // Icons are stored apart from the strings by index; indexes without one give an empty icon.
    return index >= 0 && size_t(index) < FItemIcons.size() ? FItemIcons[size_t(index)] : QIcon();
}

void TComboBox::SetItemIcon(int index, const QIcon &icon)
{
    if (index < 0) return;
    // The icon list grows to reach the index, padding with empty icons.
    if (size_t(index) >= FItemIcons.size()) FItemIcons.resize(size_t(index) + 1);
    FItemIcons[size_t(index)] = icon;
    ApplyItemIcons();
}

void TComboBox::ApplyItemIcons()
{
    auto *c = qobject_cast<QComboBox *>(FHandle);
    if (!c) return;
    TWidgetBridge::SyncScope s;
    for (int i = 0; i < c->count(); ++i)
        c->setItemIcon(i, ItemIcon(i));
}

void TComboBox::SetItemIndex(int value)
{
    // Out-of-range values become -1 and clear the text. No events fire.
    if (value < -1 || value >= FItems.Count()) value = -1;
    FItemIndex = value;
    TWinControl::SetText(value >= 0 ? FItems.Get(value) : QString());
    UpdateWidget();
}

void TComboBox::SetText(const QString &value)
{
    // An unknown text gives IndexOf -1, so the selection and the text are cleared.
    if (FStyle == csDropDownList || FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) {
        // Only an item's text can be shown.
        SetItemIndex(FItems.IndexOf(value));
        return;
    }
    if (value == Text()) return;
    TWinControl::SetText(value);
    // In editable styles the item index follows the text, and is -1 when no item matches.
    FItemIndex = FItems.IndexOf(value);
    UpdateWidget();
}

void TComboBox::SetStyle(TComboBoxStyle value)
{
    if (value == FStyle) return;
    FStyle = value;
    // The widget is rebuilt, because editability is set only when it is created; a control without
    // a widget stays without one.
    bool had = HandleAllocated();
    DestroyHandle();
    if (had) HandleNeeded();
}

void TComboBox::SetDropDownCount(int value)
{
    FDropDownCount = std::max(value, 1);
    UpdateWidget();
}

void TComboBox::SetDroppedDown(bool value)
{
    if (value == FDroppedDown) return;
    FDroppedDown = value;
    // OnDropDown or OnCloseUp runs before the popup is shown or hidden.
    if (value && OnDropDown) OnDropDown(this);
    if (!value && OnCloseUp) OnCloseUp(this);
    if (auto *c = qobject_cast<QComboBox *>(FHandle)) {
        TWidgetBridge::SyncScope s;
        if (value)
            c->showPopup();
        else
            c->hidePopup();
    }
}

void TComboBox::Clear()
{
    FItems.Clear();
    FItemIndex = -1;
    TWinControl::SetText(QString());
    UpdateWidget();
}

void TComboBox::Select(int index)
{
    if (index < 0 || index >= FItems.Count()) return;
    FItemIndex = index;
    TWinControl::SetText(FItems.Get(index));
    UpdateWidget();
    // Each of Click, OnSelect and OnChange runs only if the combo survived the one before it.
    TComponentRef<TComboBox> self(this);
    Click();
    if (self && OnSelect) OnSelect(this);
    if (self && OnChange) OnChange(this);
}

QWidget *TComboBox::CreateWidget(QWidget *parentWidget)
{
    auto *c = new QComboBox(parentWidget);
    // Only csDropDown and csSimple get an editable line.
    c->setEditable(FStyle == csDropDown || FStyle == csSimple);
    c->addItems(FItems.ToQStringList());
    for (int i = 0; i < c->count(); ++i)
        c->setItemIcon(i, ItemIcon(i));
    TWidgetBridge::Attach(c, this);
    // activated fires for user choices only, and leads to Select and its events.
    QObject::connect(c, &QComboBox::activated, c, [this](int i) { Guard(this, [&] { Select(i); }); });
    // Typing in the editable line updates the text and fires OnChange, but not Click or OnSelect.
    if (c->lineEdit())
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this](const QString &t) {
            Guard(this, [&] {
                SetText(t);
                if (OnChange) OnChange(this);
            });
        });
    return c;
}

void TComboBox::UpdateWidget()
{
    TWinControl::UpdateWidget();
    if (auto *c = qobject_cast<QComboBox *>(FHandle)) {
        TWidgetBridge::SyncScope s;
        c->setMaxVisibleItems(FDropDownCount);
        // An index of -1 leaves the widget with no current item.
        c->setCurrentIndex(FItemIndex);
        // The edit text is written only when it differs, so typing is not disturbed.
        if (c->isEditable() && c->currentText() != Text()) c->setEditText(Text());
    }
}

void TComboBox::PaintWindow(TDeviceContext *dc)
{
    TCanvas &cv = *ControlCanvas();
    cv.SetHandle(dc);
    TRect r = ClientRect();
    Frame3D(cv, r, clBtnShadow, clBtnHighlight, 1);
    // The right 16 pixels are left for the drop-down button; OnDrawItem draws the selected item
    // with odComboBoxEdit.
    if ((FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) && OnDrawItem && FItemIndex >= 0) {
        cv.Font().Assign(&Font());
        OnDrawItem(this, FItemIndex, Rect(r.Left, r.Top, r.Right - 16, r.Bottom), odComboBoxEdit);
    } else {
        cv.Font().Assign(&Font());
        cv.Brush().SetStyle(bsClear);
        cv.TextRect(Rect(r.Left, r.Top, r.Right - 16, r.Bottom), r.Left + 1, r.Top + 1, Text());
    }
    cv.SetHandle(nullptr);
}

} // namespace ixo
