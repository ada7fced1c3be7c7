// Standard controls driven as a user and as code would: check and radio
// boxes, edits and masked edits, memo, list box (owner-drawn), combo box,
// menus, clipboard and drag and drop.
#include "framework/forms/StdCtrls.h"
#include "framework/forms/Buttons.h"
#include "framework/forms/Clipbrd.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Forms.h"
#include "framework/forms/Grids.h"
#include "framework/forms/Mask.h"
#include "framework/forms/Menus.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/Canvas.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace ixo;

namespace {

TEST(StdCtrls, CheckAndRadioBoxesClickWhenSetInCode)
{
    TForm form(nullptr);
    TGroupBox group(&form);
    group.SetParent(&form);
    // The form owns the buttons; their parent is the group box, the set in which checking one
    // button unchecks the others.
    TRadioButton all(&form), current(&form), pages(&form);
    std::vector<QString> clicks;
    for (TRadioButton *r : {&all, &current, &pages}) {
        r->SetParent(&group);
        // r is captured by value, so each handler records the caption of its own button while the
        // loop moves on.
        r->OnClick = [&clicks, r](TObject *) { clicks.push_back(r->Caption()); };
    }
    all.SetCaption(QStringLiteral("All"));
    current.SetCaption(QStringLiteral("Current"));
    pages.SetCaption(QStringLiteral("Pages"));
    all.SetChecked(true);
    // Checking Pages runs its OnClick and unchecks All without a click for All, so the log holds
    // one entry per button that became checked.
    pages.SetChecked(true);
    EXPECT_FALSE(all.Checked());
    pages.SetChecked(true);  // no change, no click
    pages.SetChecked(false); // unchecking runs no click
    EXPECT_EQ(clicks, (std::vector<QString>{QStringLiteral("All"), QStringLiteral("Pages")}));

    TCheckBox collate(&form);
    collate.SetParent(&form);
    int n = 0;
    collate.OnClick = [&](TObject *) { ++n; };
    // The first SetChecked(true) changes the state and counts one click; the second finds it
    // already checked and counts none.
    collate.SetChecked(true);
    collate.SetChecked(true);
    EXPECT_EQ(n, 1);
    // Toggle from checked gives unchecked and a second click, n = 2.
    collate.Toggle();
    EXPECT_EQ(collate.State(), cbUnchecked);
    // With grayed allowed, Toggle steps unchecked to checked to grayed, one click each, so n goes
    // from 2 to 4.
    collate.SetAllowGrayed(true);
    collate.Toggle();
    collate.Toggle();
    EXPECT_EQ(collate.State(), cbGrayed);
    EXPECT_EQ(n, 4);

    // A user's click on the widget goes through the model.
    form.Show();
    // The handle is taken after Show, so events go to the widget on screen and not through the
    // model's setters.
    auto *w = collate.Handle();
    QPointF at(5, 8);
    // Press and release at (5, 8), inside the box, make one click; both global positions come from
    // the same point.
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    // From grayed, the user's click wraps round to unchecked and runs OnClick a fifth time.
    EXPECT_EQ(collate.State(), cbUnchecked);
    EXPECT_EQ(n, 5);
    form.Hide();
}

// TypeText feeds characters one at a time through OnKeyPress, MaxLength and the read-only flag;
// OnChange runs only when the text really changes.
TEST(StdCtrls, EditTypingAndChanges)
{
    TEdit edit(nullptr);
    std::vector<QString> changes;
    edit.OnChange = [&](TObject *) { changes.push_back(edit.Text()); };
    // At most four characters are kept; keys past the limit are dropped without an OnChange.
    edit.SetMaxLength(4);
    // The handler may rewrite the key in place; a null QChar drops it.
    edit.OnKeyPress = [](TObject *, QChar &k) {
        if (k == QLatin1Char('x'))
            k = QChar(); // swallowed
        else if (k == QLatin1Char('a'))
            k = QLatin1Char('A');
    };
    // Trace: 1 kept, x dropped, a turned into A, 2 and 3 fill the four places, 4, 5 and 6 are
    // refused, leaving 1A23 after four changes.
    edit.TypeText(QStringLiteral("1xa23456"));
    EXPECT_EQ(edit.Text(), QStringLiteral("1A23"));
    EXPECT_TRUE(edit.Modified());
    // A backspace character deletes the character before the caret, the 3: the fifth change.
    edit.TypeText(QStringLiteral("\b"));
    EXPECT_EQ(edit.Text(), QStringLiteral("1A2"));
    // The text is already 1A2, so the count stays at five: 1, 1A, 1A2, 1A23 and 1A2.
    edit.SetText(QStringLiteral("1A2")); // unchanged: no OnChange
    EXPECT_EQ(changes.size(), 5u);
    // Start 1 and length 1 select the second character.
    edit.SetSelStart(1);
    edit.SetSelLength(1);
    EXPECT_EQ(edit.SelText(), QStringLiteral("A"));
    edit.CutToClipboard();
    EXPECT_EQ(Clipboard().AsText(), QStringLiteral("A"));
    EXPECT_EQ(edit.Text(), QStringLiteral("12"));
    // Position 2 is the end of 12, so the paste appends.
    edit.SetSelStart(2);
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.Text(), QStringLiteral("12A"));
    edit.SetReadOnly(true);
    // A read-only edit refuses typed characters.
    edit.TypeText(QStringLiteral("9"));
    EXPECT_EQ(edit.Text(), QStringLiteral("12A"));
    edit.SetReadOnly(false);
    // Setting the case converts the text already there, not only later typing.
    edit.SetCharCase(ecLowerCase);
    EXPECT_EQ(edit.Text(), QStringLiteral("12a"));
}

// The edit's text and its QLineEdit stay in step both ways: set before Show, typed into the
// widget, set again in code.
TEST(StdCtrls, EditMirrorsItsWidget)
{
    TForm form(nullptr);
    TEdit edit(&form);
    edit.SetParent(&form);
    edit.SetText(QStringLiteral("abc"));
    form.Show();
    auto *line = qobject_cast<QLineEdit *>(edit.Handle());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QStringLiteral("abc"));
    line->setFocus();
    // The caret goes after the third character, so the typed d lands at the end.
    line->setCursorPosition(3);
    // The key event carries its text, which is what QLineEdit inserts.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
    QApplication::sendEvent(line, &key);
    EXPECT_EQ(edit.Text(), QStringLiteral("abcd"));
    edit.SetText(QStringLiteral("z"));
    EXPECT_EQ(line->text(), QStringLiteral("z"));
    form.Hide();
}

// A mask is a pattern, then ';' and a flag deciding whether Text keeps the literal characters (1
// keeps them, 0 strips them), optionally then ';' and the blank character, _ when none is given.
TEST(StdCtrls, MaskEdit)
{
    // One row of the table: the mask, the keys typed, then the expected Text and EditText.
    struct Case {
        const char *Mask;
        const char *Typed;
        const char *Text;
        // What the user sees: literals in place and unfilled places shown by the blank character.
        const char *EditText;
    };
    // Worked rows: 12x3 under 999999 drops the x and leaves three blanks; a seventh digit is
    // refused once six places are full; with ;1 the phone literals stay in Text, with ;0 only the
    // digits; > and < turn letters upper and lower case; the escaped A is a literal, and its
    // unfilled place is a space in Text but _ in EditText.
    const Case cases[] = {
        {"999999;0", "12x3", "123", "123___"},
        {"999999;0", "1234567", "123456", "123456"},
        {"!999999;0; ", "42", "42", "42    "},
        {"(999) 000-0000;1;_", "5551234567", "(555) 123-4567", "(555) 123-4567"},
        {"(999) 000-0000;0;_", "5551234567", "5551234567", "(555) 123-4567"},
        {">LL<ll;0", "abCD", "ABcd", "ABcd"},
        {"\\A00;1", "7", "A7 ", "A7_"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Mask);
        // A new edit for each case, so no text carries over between masks.
        TMaskEdit e(nullptr);
        e.SetEditMask(QString::fromLatin1(c.Mask));
        e.TypeText(QString::fromLatin1(c.Typed));
        EXPECT_EQ(e.Text(), QString::fromLatin1(c.Text));
        EXPECT_EQ(e.EditText(), QString::fromLatin1(c.EditText));
    }
    TMaskEdit phone(nullptr);
    phone.SetEditMask(QStringLiteral("000-0000;0"));
    // Two of seven places filled fails validation with EDBEditError; all seven pass.
    phone.SetText(QStringLiteral("12"));
    EXPECT_THROW(phone.ValidateEdit(), EDBEditError);
    phone.SetText(QStringLiteral("1234567"));
    EXPECT_NO_THROW(phone.ValidateEdit());
    // The text is set without the literal; the mask puts the dash back in EditText.
    EXPECT_EQ(phone.EditText(), QStringLiteral("123-4567"));
    // Backspace takes the last digit, leaving six in Text.
    phone.TypeText(QStringLiteral("\b"));
    EXPECT_EQ(phone.Text(), QStringLiteral("123456"));
}

// Keys on the masked edit's widget: typing goes where the caret is, after
// the caret was moved or places were selected, and Backspace, Delete, Enter
// and Escape do what they do in any edit of a dialog.
TEST(StdCtrls, MaskEditTypesWhereTheCaretIs)
{
    TForm form(nullptr);
    TMaskEdit edit(&form);
    edit.SetParent(&form);
    edit.SetEditMask(QStringLiteral("999999;0"));
    TButton go(&form);
    go.SetParent(&form);
    // Being the form's default button is what lets Return in the edit reach it.
    go.SetDefault(true);
    int clicks = 0;
    go.OnClick = [&](TObject *) { ++clicks; };
    form.Show();
    QWidget *w = edit.Handle();
    QTest::keyClicks(w, QStringLiteral("123"));
    EXPECT_EQ(edit.Text(), QStringLiteral("123"));
    // Everything selected, then typed over.
    QTest::keyClick(w, Qt::Key_End);
    // End, then Shift+Home, selects every place, so 45 replaces 123 instead of joining it.
    QTest::keyClick(w, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(w, QStringLiteral("45"));
    EXPECT_EQ(edit.Text(), QStringLiteral("45"));
    // Home, then a digit: it takes the first place.
    QTest::keyClick(w, Qt::Key_Home);
    // Typing at the first place overwrites the 4 there, giving 75, not 745.
    QTest::keyClicks(w, QStringLiteral("7"));
    EXPECT_EQ(edit.Text(), QStringLiteral("75"));
    // After the 5, Backspace takes it.
    QTest::keyClick(w, Qt::Key_Right);
    // Right puts the caret past the 5, so Backspace removes the 5 and not the 7.
    QTest::keyClick(w, Qt::Key_Backspace);
    EXPECT_EQ(edit.Text(), QStringLiteral("7"));
    QTest::keyClicks(w, QStringLiteral("89"));
    EXPECT_EQ(edit.Text(), QStringLiteral("789"));
    QTest::keyClick(w, Qt::Key_Home);
    // Delete at the first place removes the 7 and the later digits move left: 789 becomes 89.
    QTest::keyClick(w, Qt::Key_Delete);
    EXPECT_EQ(edit.Text(), QStringLiteral("89"));
    QTest::keyClicks(w, QStringLiteral("1"));
    // The 1 typed at the first place overwrites the 8, so 89 becomes 19 and not 189.
    EXPECT_EQ(edit.Text(), QStringLiteral("19"));
    // Enter reaches the form's default button.
    QTest::keyClick(w, Qt::Key_Return);
    // Return in the edit clicks the default button exactly once.
    EXPECT_EQ(clicks, 1);
    form.Hide();
}

TEST(StdCtrls, MemoLinesAndText)
{
    TMemo memo(nullptr);
    memo.Lines().Add(QStringLiteral("one"));
    memo.Lines().Add(QStringLiteral("two"));
    EXPECT_EQ(memo.Text(), QStringLiteral("one\ntwo"));
    // CR LF breaks split the text as LF does: three lines, and the last is c with no stray CR.
    memo.SetText(QStringLiteral("a\r\nb\r\nc"));
    EXPECT_EQ(memo.Lines().Count(), 3);
    EXPECT_EQ(memo.Lines()[2], QStringLiteral("c"));
}

// A 100 x 50 list of 20-pixel rows: painting, ItemAtPos and ItemRect agree that item i covers y 20
// * (i - TopIndex) to 20 more.
TEST(StdCtrls, OwnerDrawnListBox)
{
    TListBox list(nullptr);
    list.SetBounds(0, 0, 100, 50);
    // Owner-drawn at fixed height: every row is 20 pixels and each row's drawing goes to
    // OnDrawItem.
    list.SetStyle(lbOwnerDrawFixed);
    list.SetItemHeight(20);
    int tag = 7;
    // AddObject keeps the pointer beside the string; Objects gives back the same pointer.
    list.Items().AddObject(QStringLiteral("Header"), &tag);
    list.Items().Add(QStringLiteral("Detail"));
    list.Items().Add(QStringLiteral("Footer"));
    list.Items().Add(QStringLiteral("Summary"));
    EXPECT_EQ(list.Items().Objects(0), &tag);
    std::vector<QString> drawn;
    // Logs the index, the row's top and bottom and sel for the selected row, then writes the
    // item's text on the list's canvas so it reaches the recording.
    list.OnDrawItem = [&](TWinControl *c, int index, TRect r, TOwnerDrawState st) {
        auto *lb = static_cast<TListBox *>(c);
        drawn.push_back(
            QStringLiteral("%1 %2-%3%4").arg(index).arg(r.Top).arg(r.Bottom).arg(st & odSelected ? " sel" : ""));
        lb->Canvas().TextOut(r.Left, r.Top, lb->Items()[index]);
    };
    list.SetItemIndex(1);
    TRecordingDC dc;
    // Rows 0-20 and 20-40 fit; the row at 40-60 is cut by the 50-pixel height but still drawn; the
    // fourth, at 60-80, is not.
    list.PaintTo(&dc, 0, 0);
    // Only the rows that fit are drawn.
    EXPECT_EQ(drawn, (std::vector<QString>{QStringLiteral("0 0-20"), QStringLiteral("1 20-40 sel"),
                                           QStringLiteral("2 40-60")}));
    EXPECT_NE(dc.Text().indexOf(QStringLiteral("\"Detail\"")), -1);

    // y 45 lies in the row 40-60, item 2.
    EXPECT_EQ(list.ItemAtPos({5, 45}, true), 2);
    // y 200 is below the last item: when an existing item is required the answer is -1, otherwise
    // the count, 4, the place after the last.
    EXPECT_EQ(list.ItemAtPos({5, 200}, true), -1);
    EXPECT_EQ(list.ItemAtPos({5, 200}, false), 4);
    // With TopIndex 1 the view starts at item 1: y 5 hits it, and item 0 lies above the view at
    // -20 to 0.
    list.SetTopIndex(1);
    EXPECT_EQ(list.ItemAtPos({5, 5}, true), 1);
    EXPECT_EQ(list.ItemRect(0), Rect(0, -20, 100, 0));

    // Multi-select with Ctrl and Shift clicks.
    list.SetTopIndex(0);
    // A plain click picks item 0, Shift extends to item 2 (y 45) for three, Ctrl toggles item 1 (y
    // 25) off for two.
    list.SetMultiSelect(true);
    list.MouseDown(mbLeft, ssLeft, 5, 5);
    list.MouseDown(mbLeft, ssLeft | ssShift, 5, 45);
    EXPECT_EQ(list.SelCount(), 3);
    list.MouseDown(mbLeft, ssLeft | ssCtrl, 5, 25);
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_FALSE(list.Selected(1));
    // Index 9 is outside the four items, so Selected throws EListError rather than answering
    // false.
    EXPECT_THROW(list.Selected(9), EListError);
    list.Items().Delete(3);
    list.Items().Clear();
    EXPECT_EQ(list.ItemIndex(), -1);
}

// Each pass builds a new form and list, so nothing from one drag mode reaches the other.
TEST(StdCtrls, ListBoxClicksWhenAnItemIsChosen)
{
    // Also a list whose presses start drags: the click comes with the press.
    for (TDragMode mode : {dmManual, dmAutomatic}) {
        TForm form(nullptr);
        auto *list = new TListBox(&form);
        list->SetParent(&form);
        list->SetBounds(0, 0, 100, 60);
        list->SetDragMode(mode);
        list->Items().Add(QStringLiteral("one"));
        list->Items().Add(QStringLiteral("two"));
        std::vector<int> clicks;
        list->OnClick = [&](TObject *) { clicks.push_back(list->ItemIndex()); };
        // The press at y 20 lands on the second item and runs OnClick at once, with ItemIndex
        // already 1.
        list->DoMouseDown(mbLeft, ssLeft, 5, 20);
        EXPECT_EQ(clicks, std::vector<int>({1})) << int(mode);
        // In automatic mode the press also began a drag, which is cancelled before the release.
        if (mode == dmAutomatic) EndDragging(false);
        list->DoMouseUp(mbLeft, ssLeft, 5, 20);
        // Below the items, nothing is chosen.
        list->DoMouseDown(mbLeft, ssLeft, 5, 55);
        // The press below both items chose nothing, so it added no click, but in automatic mode it
        // still began a drag.
        if (mode == dmAutomatic) EndDragging(false);
        list->DoMouseUp(mbLeft, ssLeft, 5, 55);
        EXPECT_EQ(clicks, std::vector<int>({1})) << int(mode);
    }
}

TEST(StdCtrls, MultiColumnListBox)
{
    // 100 x 50 in two columns of 20-pixel rows: two rows of 50 pixels each
    // per column (the ten pixels left below hold no row).
    TListBox list(nullptr);
    list.SetBounds(0, 0, 100, 50);
    list.SetStyle(lbOwnerDrawFixed);
    list.SetItemHeight(20);
    // Items fill a column of two rows, then go on in the next 50-pixel column.
    list.SetColumns(2);
    for (const char *s : {"a", "b", "c", "d", "e", "f"})
        list.Items().Add(QString::fromLatin1(s));
    std::vector<QString> drawn;
    list.OnDrawItem = [&](TWinControl *, int index, TRect r, TOwnerDrawState) {
        drawn.push_back(QStringLiteral("%1 %2,%3-%4,%5").arg(index).arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom));
    };
    TRecordingDC dc;
    // Only two columns fit in the 100 pixels, so items 0 to 3 are drawn; 4 and 5 sit in a third
    // column at x 100 to 150.
    list.PaintTo(&dc, 0, 0);
    EXPECT_EQ(drawn, (std::vector<QString>{QStringLiteral("0 0,0-50,20"), QStringLiteral("1 0,20-50,40"),
                                           QStringLiteral("2 50,0-100,20"), QStringLiteral("3 50,20-100,40")}));
    // A point and the ItemAtPos results expected with an existing item required and not.
    struct Hit {
        TPoint At;
        int Existing, Any;
    };
    // (60, 25) is column 1, row 1, item 2 * 1 + 1 = 3; (60, 45) is in the ten leftover pixels and
    // (-1, 5) is left of the list, so both give -1 or the count, 6.
    for (const Hit &h : {Hit{{5, 5}, 0, 0}, Hit{{60, 25}, 3, 3}, Hit{{60, 45}, -1, 6}, Hit{{-1, 5}, -1, 6}})
        EXPECT_EQ((std::pair{list.ItemAtPos(h.At, true), list.ItemAtPos(h.At, false)}), (std::pair{h.Existing, h.Any}))
            << h.At.X << "," << h.At.Y;
    EXPECT_EQ(list.ItemRect(4), Rect(100, 0, 150, 20));

    // Bringing an item into view scrolls by whole columns, either way.
    list.SetItemIndex(5);
    // Item 5 is in the third column, so the view moves on one column of two items: TopIndex 2, and
    // item 1's column moves to x -50 to 0.
    EXPECT_EQ(list.TopIndex(), 2);
    EXPECT_EQ(list.ItemRect(1), Rect(-50, 20, 0, 40));
    // After the scroll, (60, 25) is item 5 instead of 3.
    EXPECT_EQ(list.ItemAtPos({60, 25}, true), 5);
    list.SetItemIndex(1);
    // Item 1 lies before the view, so it scrolls back to the first column.
    EXPECT_EQ(list.TopIndex(), 0);
    list.SetTopIndex(3);
    // TopIndex 3 is rounded down to 2, the first item of its column.
    EXPECT_EQ(list.TopIndex(), 2);
    // Left and right keys move across the columns.
    list.SetTopIndex(0);
    list.SetItemIndex(0);
    uint16_t key = VK_RIGHT;
    // Right from item 0 goes to the same row of the next column, 0 + 2 = 2; Left brings it back.
    list.KeyDown(key, 0);
    EXPECT_EQ(list.ItemIndex(), 2);
    key = VK_LEFT;
    list.KeyDown(key, 0);
    EXPECT_EQ(list.ItemIndex(), 0);
}

// Changes made in code run no events; Select and the widget's activated signal act as the user's
// choice and run OnClick, then OnChange.
TEST(StdCtrls, ComboBoxSelection)
{
    TForm form(nullptr);
    TComboBox zoom(&form);
    zoom.SetParent(&form);
    zoom.SetStyle(csDropDownList);
    // DropDownCount becomes the widget's maxVisibleItems once the widget exists.
    zoom.SetDropDownCount(15);
    for (const char *s : {"200%", "150%", "100%", "Page Width"})
        zoom.Items().Add(QString::fromLatin1(s));
    std::vector<QString> events;
    zoom.OnChange = [&](TObject *) { events.push_back(QStringLiteral("change %1").arg(zoom.ItemIndex())); };
    zoom.OnClick = [&](TObject *) { events.push_back(QStringLiteral("click")); };
    zoom.SetItemIndex(2); // code: no events
    EXPECT_EQ(zoom.Text(), QStringLiteral("100%"));
    // Text that is no item leaves no item chosen.
    zoom.SetText(QStringLiteral("nonsense")); // a drop-down list shows only items
    EXPECT_EQ(zoom.ItemIndex(), -1);
    zoom.Select(3);
    EXPECT_EQ(zoom.Text(), QStringLiteral("Page Width"));
    // Only Select logged events, click before change; the two code changes above logged nothing.
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("click"), QStringLiteral("change 3")}));

    form.Show();
    // The widget, made at Show, already holds the index chosen in code.
    auto *box = qobject_cast<QComboBox *>(zoom.Handle());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->maxVisibleItems(), 15);
    EXPECT_EQ(box->currentIndex(), 3);
    // Emitting activated as the widget does on a user's pick updates ItemIndex and runs OnChange
    // with 0.
    emit box->activated(0); // the user's choice in the widget
    EXPECT_EQ(zoom.ItemIndex(), 0);
    EXPECT_EQ(events.back(), QStringLiteral("change 0"));
    zoom.Items().Add(QStringLiteral("Whole Page"));
    // Items added after Show reach the widget: 4 + 1 = 5.
    EXPECT_EQ(box->count(), 5);
    // Item icons stay with their positions when the items change.
    QPixmap dot(16, 16);
    dot.fill(Qt::blue);
    zoom.SetItemIcon(1, QIcon(dot));
    EXPECT_FALSE(box->itemIcon(1).isNull());
    EXPECT_TRUE(box->itemIcon(0).isNull());
    zoom.Items().Add(QStringLiteral("10%"));
    // Adding at the end leaves item 1's icon in place.
    EXPECT_FALSE(box->itemIcon(1).isNull());
    // Index 7 is past the six items; ItemIcon gives a null icon rather than throwing.
    EXPECT_TRUE(zoom.ItemIcon(7).isNull());
    form.Hide();
}

// Items are built at run time under a main menu; after SetMenu the form's widget carries QActions
// that run the same OnClick.
TEST(StdCtrls, MenusWithRuntimeItems)
{
    TForm form(nullptr);
    auto *menu = new TMainMenu(&form);
    auto *file = new TMenuItem(&form);
    file->SetCaption(QStringLiteral("&File"));
    menu->Items().Add(file);
    auto *open = new TMenuItem(&form);
    open->SetCaption(QStringLiteral("&Open"));
    open->SetTag(3);
    file->Add(open);
    auto *line = new TMenuItem(&form);
    // A caption of a single dash makes the item a separator line.
    line->SetCaption(QStringLiteral("-"));
    file->Add(line);
    auto *sync = new TMenuItem(&form);
    sync->SetCaption(QStringLiteral("&Synchronize"));
    sync->SetAutoCheck(true);
    file->Add(sync);
    form.SetMenu(menu);
    int opened = 0;
    // The handler adds the sender's Tag, 3, so opened counts runs in steps of three.
    open->OnClick = [&](TObject *s) { opened += int(static_cast<TMenuItem *>(s)->Tag()); };
    EXPECT_EQ(menu->FindItem(QStringLiteral("Open")), open);
    // Lookup by caption skips the & mark, and Find also ignores case.
    EXPECT_EQ(file->Find(QStringLiteral("synchronize")), sync);
    EXPECT_TRUE(line->IsLine());
    sync->Click();
    EXPECT_TRUE(sync->Checked());
    open->SetEnabled(false);
    // A disabled item's Click runs nothing: opened is still 0 until the action runs below, and
    // ends at 3, not 6.
    open->Click(); // disabled: nothing
    open->SetEnabled(true);
    form.Show();
    // The menu bar's action runs the item.
    QList<QAction *> actions = form.Handle()->findChildren<QAction *>();
    QAction *openAction = nullptr;
    // The action's text keeps the & mark of the caption.
    for (QAction *a : actions)
        if (a->text() == QStringLiteral("&Open")) openAction = a;
    ASSERT_TRUE(openAction);
    openAction->trigger();
    EXPECT_EQ(opened, 3);
    // Freeing an item takes it out of its parent.
    open->Free();
    // Of open, line and sync, two remain after Free.
    EXPECT_EQ(file->Count(), 2);
    form.Hide();

    TPopupMenu popup(nullptr);
    auto *item = new TMenuItem(&popup);
    item->SetCaption(QStringLiteral("Delete"));
    popup.Items().Add(item);
    int popped = 0;
    popup.OnPopup = [&](TObject *) { ++popped; };
    // Popup shows the menu and returns at once, after OnPopup has run.
    popup.Popup(10, 10); // never blocks
    EXPECT_EQ(popped, 1);
    // OpenMenu is the QMenu now shown, one action for the one item; closing it leaves nothing
    // open.
    ASSERT_TRUE(popup.OpenMenu());
    EXPECT_EQ(popup.OpenMenu()->actions().size(), 1);
    popup.OpenMenu()->close();
}

// A menu item's shortcut pressed anywhere in the form runs the item before
// the form's own key handling, but only while the item and every menu above
// it are enabled and visible; the menu shows the key and the icon.
TEST(StdCtrls, MenuShortcutsRunThroughTheForm)
{
    TForm form(nullptr);
    TEdit edit(&form);
    edit.SetParent(&form);
    auto *menu = new TMainMenu(&form);
    auto *file = new TMenuItem(&form);
    file->SetCaption(QStringLiteral("&File"));
    menu->Items().Add(file);
    auto *print = new TMenuItem(&form);
    print->SetCaption(QStringLiteral("&Print"));
    print->SetShortCut(QStringLiteral("Ctrl+P"));
    QPixmap dot(16, 16);
    dot.fill(Qt::blue);
    print->SetIcon(QIcon(dot));
    file->Add(print);
    form.SetMenu(menu);
    int printed = 0, previewed = 0;
    print->OnClick = [&](TObject *) { ++printed; };
    form.SetKeyPreview(true);
    form.OnKeyDown = [&](TObject *, uint16_t &, TShiftState) { ++previewed; };

    // Sends a key to the edit and returns it as the handlers left it; 0 means the shortcut
    // consumed it.
    auto press = [&](uint16_t key, TShiftState shift) {
        edit.DoKeyDown(key, shift);
        return key;
    };
    // Ctrl+P matches: the item runs, the key is cleared, and the form's OnKeyDown never sees it,
    // though KeyPreview is on.
    EXPECT_EQ(press('P', ssCtrl), 0);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(previewed, 0);
    // An extra Alt, no Ctrl or another letter do not match; each comes back unchanged and goes to
    // the form, so previewed reaches 3.
    EXPECT_EQ(press('P', ssCtrl | ssAlt), 'P');
    EXPECT_EQ(press('P', 0), 'P');
    EXPECT_EQ(press('O', ssCtrl), 'O');
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(previewed, 3);
    // Disabling or hiding either the item or the File menu above it blocks the shortcut; four
    // presses, none printing.
    for (TMenuItem *off : {file, print}) {
        off->SetEnabled(false);
        EXPECT_EQ(press('P', ssCtrl), 'P');
        off->SetEnabled(true);
        off->SetVisible(false);
        EXPECT_EQ(press('P', ssCtrl), 'P');
        off->SetVisible(true);
    }
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(press('P', ssCtrl), 0);
    EXPECT_EQ(printed, 2);

    form.Show();
    QAction *action = nullptr;
    for (QAction *a : form.Handle()->findChildren<QAction *>())
        if (a->text() == QStringLiteral("&Print")) action = a;
    ASSERT_TRUE(action);
    // The widget's action shows the shortcut and icon set on the item.
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    EXPECT_FALSE(action->icon().isNull());
    // The key typed into the window reaches the item once.
    QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
    QApplication::sendEvent(edit.Handle(), &ctrlP);
    EXPECT_EQ(printed, 3);
    form.Hide();
}

// One drag at a time in the process: DragControl is the source, DragMoveTo asks the target's
// OnDragOver and returns its answer, and EndDragging(true) drops at the last move.
TEST(StdCtrls, DragAndDropInsideTheProcess)
{
    TForm form(nullptr);
    TListBox source(&form), target(&form);
    source.SetParent(&form);
    target.SetParent(&form);
    source.SetDragMode(dmAutomatic);
    std::vector<QString> log;
    target.OnDragOver = [&](TObject *, TObject *src, int32_t x, int32_t y, TDragState st, bool &accept) {
        log.push_back(QStringLiteral("over %1 %2 %3").arg(int(st)).arg(x).arg(y));
        // Accepts only the list source, and only above y 50.
        accept = src == &source && y < 50;
    };
    target.OnDragDrop = [&](TObject *, TObject *, int32_t x, int32_t y) {
        log.push_back(QStringLiteral("drop %1 %2").arg(x).arg(y));
    };
    source.OnEndDrag = [&](TObject *, TObject *t, int32_t, int32_t) {
        log.push_back(t ? QStringLiteral("end on target") : QStringLiteral("end nowhere"));
    };
    // A mouse press on an automatic drag source starts the drag.
    source.MouseDown(mbLeft, ssLeft, 3, 3);
    EXPECT_EQ(DragControl(), &source);
    // The first move over the target logs state 0 and is accepted at y 10; the next, at y 60, logs
    // state 2 and is refused.
    EXPECT_TRUE(DragMoveTo(&target, {4, 10}));
    EXPECT_FALSE(DragMoveTo(&target, {4, 60}));
    // Let go over a refusal: the target is asked once more with state 1, then OnEndDrag gets no
    // target.
    EndDragging(true); // refused where it was let go
    EXPECT_EQ(DragControl(), nullptr);
    // A drag begun in code goes the same way; accepted at y 20, it runs OnDragDrop, then OnEndDrag
    // with the target.
    source.BeginDrag();
    DragMoveTo(&target, {5, 20});
    EndDragging(true);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("over 0 4 10"), QStringLiteral("over 2 4 60"),
                                         QStringLiteral("over 1 4 60"), QStringLiteral("end nowhere"),
                                         QStringLiteral("over 0 5 20"), QStringLiteral("drop 5 20"),
                                         QStringLiteral("end on target")}));
    // A target without OnDragOver refuses; freeing the source ends the drag.
    source.BeginDrag();
    EXPECT_FALSE(DragMoveTo(&form, {1, 1}));
    auto *temp = new TPanel(&form);
    temp->BeginDrag();
    temp->Free();
    // After the panel's drag began and the panel was freed, no drag remains, neither the panel's
    // nor the list's.
    EXPECT_EQ(DragControl(), nullptr);
}

} // namespace

namespace {

// A 200 x 40 grid, three columns, no fixed ones, rows 17 high with a one-pixel line between cells;
// with default drawing off, OnDrawCell does all the drawing.
TEST(Grids, OwnerDrawnRowsAndCells)
{
    TStringGrid grid(nullptr);
    grid.SetBounds(0, 0, 200, 40);
    grid.SetColCount(3);
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.SetRowCount(1);
    grid.SetDefaultRowHeight(17);
    grid.SetDefaultDrawing(false);
    grid.SetOptions(grid.Options() | goRowSelect);
    // Column 0 is 20 wide; the others keep the default, 64 here, as 85 - 21 shows.
    grid.SetColWidths(0, 20);
    grid.SetRowCount(4);
    // Cells takes the column, then the row: column 1, row 2.
    grid.SetCells(1, 2, QStringLiteral("Orders"));
    EXPECT_EQ(grid.Cols(1), (QStringList{QString(), QString(), QStringLiteral("Orders"), QString()}));
    // Column 3 is past the three columns.
    EXPECT_THROW(grid.Cells(3, 0), EListError);
    // Zero rows is raised to one; the count goes back to four after.
    grid.SetRowCount(0); // at least one row remains
    EXPECT_EQ(grid.RowCount(), 1);
    grid.SetRowCount(4);

    // Column 1 starts after column 0's 20 pixels and a line, x 21, and runs 64 to 85; row 1 starts
    // after 17 + 1, y 18, to 35.
    EXPECT_EQ(grid.CellRect(1, 1), Rect(21, 18, 85, 35));
    int c = 0, r = 0;
    ASSERT_TRUE(grid.MouseToCell(30, 20, c, r));
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 1);
    // Columns end at 21 + 64 + 1 + 64 = 150, so x 199 is past every cell and MouseToCell returns
    // false.
    EXPECT_FALSE(grid.MouseToCell(199, 20, c, r));

    std::vector<QString> drawn;
    grid.OnDrawCell = [&](TObject *, int col, int row, TRect rect, TGridDrawState st) {
        drawn.push_back(
            QStringLiteral("%1,%2 %3%4").arg(col).arg(row).arg(rect.Top).arg(st & gdSelected ? " sel" : ""));
    };
    int clicked = 0;
    grid.OnClick = [&](TObject *) { ++clicked; };
    // Press and release on cell (1, 1) make row 1 current and run one OnClick.
    grid.MouseDown(mbLeft, ssLeft, 30, 20);
    grid.MouseUp(mbLeft, 0, 30, 20);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(clicked, 1);
    TRecordingDC dc;
    // Cells are painted row by row, columns in order; tops 0, 18 and 36.
    grid.PaintTo(&dc, 0, 0);
    // Rows 0 and 1 fit (17 + 1 each) in 40 pixels, a part of row 2 too; row 1 is selected whole.
    EXPECT_EQ(drawn, (std::vector<QString>{QStringLiteral("0,0 0"), QStringLiteral("1,0 0"), QStringLiteral("2,0 0"),
                                           QStringLiteral("0,1 18 sel"), QStringLiteral("1,1 18 sel"),
                                           QStringLiteral("2,1 18 sel"), QStringLiteral("0,2 36"),
                                           QStringLiteral("1,2 36"), QStringLiteral("2,2 36")}));
    // Moving down past the view scrolls.
    uint16_t key = VK_DOWN;
    grid.DoKeyDown(key, 0);
    // key is set again since DoKeyDown takes it by reference and may clear it.
    grid.DoKeyDown(key = VK_DOWN, 0);
    EXPECT_EQ(grid.Row(), 3);
    // Row 3 at 54 to 71 lies past the 40 pixels, so the view scrolls to TopRow 2, putting rows 2
    // and 3 in view.
    EXPECT_EQ(grid.TopRow(), 2);
    bool refuse = true;
    // can = false vetoes SetRow(0), leaving row 3 current.
    grid.OnSelectCell = [&](TObject *, int, int, bool &can) { can = !refuse; };
    grid.SetRow(0);
    EXPECT_EQ(grid.Row(), 3);
}

} // namespace

namespace {

TEST(StdCtrls, LabelSizesToItsText)
{
    TLabel label(nullptr);
    label.SetBounds(100, 10, 10, 10);
    label.SetCaption(QStringLiteral("&Page:"));
    // w is the width fitted to &Page:, more than the 10 set.
    int32_t w = label.Width();
    EXPECT_GT(w, 10);
    EXPECT_GT(label.Height(), 0);
    label.SetAlignment(taRightJustify);
    label.SetCaption(QStringLiteral("&Page: 10/10")); // grows to the left, the right edge stays
    // Right-justified, the label grows leftwards: its right edge stays at 100 + w.
    EXPECT_EQ(label.Left() + label.Width(), 100 + w);
    label.SetAutoSize(false);
    label.SetBounds(0, 0, 40, 20);
    label.SetCaption(QStringLiteral("a much longer caption"));
    // Without AutoSize the 40-pixel width holds against a longer caption.
    EXPECT_EQ(label.Width(), 40);
    TRecordingDC dc;
    label.PaintTo(&dc, 0, 0);
    EXPECT_NE(dc.Text().indexOf(QStringLiteral("\"a much longer caption\"")), -1); // the accelerator mark is gone
}

TEST(StdCtrls, BitButtonKindsAndTheWidgetMirror)
{
    TForm form(nullptr);
    TBitBtn ok(&form), close(&form);
    ok.SetParent(&form);
    close.SetParent(&form);
    // The kind fills in caption and modal result; bkOK also makes the button the form's default.
    ok.SetKind(bkOK);
    close.SetKind(bkClose);
    EXPECT_EQ(ok.Caption(), QStringLiteral("OK"));
    EXPECT_EQ(ok.ModalResult(), mrOk);
    EXPECT_EQ(form.DefaultButton(), &ok);
    form.Show();
    auto *w = ok.Handle();
    ok.SetEnabled(false);
    ok.SetHint(QStringLiteral("Print it"));
    ok.SetShowHint(true);
    // Enabled, hint and bounds set after Show reach the existing widget.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(w->toolTip(), QStringLiteral("Print it"));
    ok.SetBounds(5, 6, 70, 24);
    EXPECT_EQ(w->geometry(), QRect(5, 6, 70, 24));
    // A bkClose button's click closes the form, leaving it hidden.
    close.Click(); // closes the form
    EXPECT_FALSE(form.Visible());
}

TEST(Grids, AScrollBarAndTheWheelReachRowsBelowTheGrid)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    TStringGrid grid(&form);
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 200, 90); // five rows of 17 (and a line) in view
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.SetDefaultRowHeight(17);
    grid.SetRowCount(3);
    form.Show();
    // Lets queued layout and show events run before the bar's visibility is read.
    QApplication::processEvents();
    QScrollBar *bar = grid.Handle()->findChild<QScrollBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible()); // the rows fit

    grid.SetRowCount(20);
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    // Rows take 17 + 1 = 18 pixels, so the 90-pixel grid shows five and the greatest TopRow is 20
    // - 5 = 15.
    EXPECT_EQ(grid.MaxTopRow(), 15);
    auto wheel = [&](int delta) {
        const QPoint at(50, 40);
        // An angle delta of (0, -120) is one notch downwards; one notch moves the grid three rows,
        // to TopRow 3.
        QWheelEvent turn(at, grid.Handle()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.Handle(), &turn);
    };
    wheel(-120);
    EXPECT_EQ(grid.TopRow(), 3);
    EXPECT_EQ(bar->value(), 3);
    // A click on the bar below its handle pages down; the wheel stops at the last row.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
    // processEvents lets the bar's paging reach the grid.
    QApplication::processEvents();
    EXPECT_GT(grid.TopRow(), 3);
    for (int i = 0; i < 10; ++i)
        wheel(-120);
    // Ten more notches would go past 15, but TopRow stops there, with row 19's bottom inside the
    // client area.
    EXPECT_EQ(grid.TopRow(), 15);
    EXPECT_LE(grid.CellRect(0, 19).Bottom, grid.ClientHeight());
    wheel(120);
    // One notch up moves back three rows: 15 - 3 = 12.
    EXPECT_EQ(grid.TopRow(), 12);
    // The form around the grid did not scroll instead.
    EXPECT_EQ(form.VertScrollBar().Position(), 0);
    form.Hide();
}

} // namespace
