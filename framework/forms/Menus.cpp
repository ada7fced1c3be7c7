/*
 * Keeps menus as a tree of TMenuItem objects and builds Qt menus from that tree on demand. A TMenu
 * owns a hidden root item whose FMenu points back to it, and the menu's visible items are that
 * root's children. Every property setter that affects display calls Changed, which walks up to the
 * root and calls the menu's MenuChanged; a TMainMenu uses that call to have its form set the menu
 * again. FillMenu and FillMenuBar turn the tree into QActions whose triggered signals call back
 * into TMenuItem::Click. Shortcuts are matched by TMenu::IsShortCut rather than by Qt.
 */
#include "framework/forms/Menus.h"

#include "framework/forms/Forms.h"
#include "framework/messages/Application.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/SysUtils.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>

namespace ixo {

// ---- TMenuItem --------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent *owner) : TComponent(owner) {}

// Children are taken off the back one at a time. Each child's FParent is cleared before it is
// freed, so its own destructor skips Remove and does not alter FItems while this loop walks it.
TMenuItem::~TMenuItem()
{
    while (!FItems.empty()) {
        TMenuItem *c = FItems.back();
        FItems.pop_back();
        c->FParent = nullptr;
        // A child that is already being destroyed is only unlinked, not freed a second time.
        if (!c->IsDestroying()) c->Free();
    }
    if (FParent) FParent->Remove(this);
}

void TMenuItem::Changed()
{
    // No menu is notified while an item is being torn down.
    if (IsDestroying()) return;
    if (TMenu *m = GetParentMenu(); m && !m->IsDestroying()) m->MenuChanged();
}

void TMenuItem::SetCaption(const QString &value)
{
    // Setting the same caption again does not rebuild the menu.
    if (value == FCaption) return;
    FCaption = value;
    Changed();
}

void TMenuItem::SetChecked(bool value)
{
    if (value == FChecked) return;
    FChecked = value;
    // A checked radio item unchecks the others of its group.
    if (value && FRadioItem && FParent)
        for (TMenuItem *s : FParent->FItems)
            if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->FChecked = false;
    // The sibling radio items are unchecked directly, without their own Changed calls; this single
    // Changed covers all of them.
    Changed();
}

void TMenuItem::SetEnabled(bool value)
{
    if (value == FEnabled) return;
    FEnabled = value;
    Changed();
}

void TMenuItem::SetVisible(bool value)
{
    if (value == FVisible) return;
    FVisible = value;
    Changed();
}

void TMenuItem::SetRadioItem(bool value)
{
    FRadioItem = value;
    Changed();
}

void TMenuItem::SetDefault(bool value)
{
    FDefault = value;
    Changed();
}

void TMenuItem::SetShortCut(const QString &value)
{
    FShortCut = value;
    Changed();
}

bool TMenuItem::HasShortCut(uint16_t key, TShiftState shift) const
{
    // An empty shortcut or a zero key never matches.
    if (FShortCut.isEmpty() || key == 0) return false;
    const QKeySequence seq(FShortCut, QKeySequence::PortableText);
    // Only single-chord shortcuts can match, so a sequence such as "Ctrl+K, Ctrl+C" never fires
    // through here.
    if (seq.count() != 1) return false;
    const QKeyCombination c = seq[0];
    // Only Shift, Ctrl and Alt are compared, so other bits in `shift`, such as ssDouble, do not
    // stop a match.
    const TShiftState modifiers = ssShift | ssCtrl | ssAlt;
    return VirtualKeyOf(int(c.key())) == key &&
           (ShiftStateOf(int(c.keyboardModifiers())) & modifiers) == (shift & modifiers);
}

void TMenuItem::SetIcon(const QIcon &value)
{
    FIcon = value;
    Changed();
}

TMenuItem *TMenuItem::Items(int index) const
{
    // Valid indexes run from 0 to Count() - 1.
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("Menu index out of range"));
    return FItems[size_t(index)];
}

void TMenuItem::Add(TMenuItem *item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem *item)
{
    if (!item) return;
    // An item can have only one parent at a time; it has to be removed before it is inserted
    // elsewhere.
    if (item->FParent) throw EInvalidOperation(QStringLiteral("Menu inserted twice"));
    // Walks from this item up to the root. Finding `item` on the way means it is this item or one
    // of its ancestors, and inserting it would make a cycle.
    for (TMenuItem *p = this; p; p = p->FParent)
        if (p == item) throw EInvalidOperation(QStringLiteral("Menu inserted into itself"));
    // `index == Count()` is allowed and appends, which is how Add works.
    if (index < 0 || index > Count()) throw EListError(QStringLiteral("Menu index out of range"));
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem *item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    // Removing an item that is not a child does nothing and sends no change notice.
    if (it == FItems.end()) return;
    FItems.erase(it);
    item->FParent = nullptr;
    Changed();
}

void TMenuItem::Delete(int index)
{
    TMenuItem *item = Items(index);
    // Unlinked before it is freed, so the destructor finds no parent to remove itself from.
    Remove(item);
    item->Free();
}

void TMenuItem::Clear()
{
    // Deletes from the end, so no item has to shift down on each deletion.
    while (Count() > 0)
        Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem *item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

TMenuItem *TMenuItem::Find(const QString &caption) const
{
    // Looks only at direct children. Both sides are compared with hotkey markers stripped, so
    // "&Open" matches "Open".
    QString want = StripHotkey(caption);
    for (TMenuItem *i : FItems)
        if (SameText(StripHotkey(i->FCaption), want)) return i;
    return nullptr;
}

TMenu *TMenuItem::GetParentMenu() const
{
    // Climbs to the root item; only the root carries FMenu, so a detached subtree gives null.
    const TMenuItem *i = this;
    while (i->FParent)
        i = i->FParent;
    return i->FMenu;
}

void TMenuItem::Click()
{
    // A disabled item ignores clicks and does not toggle its checked state either.
    if (!FEnabled) return;
    if (FAutoCheck) SetChecked(!FChecked);
    if (OnClick) OnClick(this);
}

TComponent *TMenuItem::GetParentComponent() const
{
    // Top-level items report the TMenu itself as their parent component, not the hidden root item;
    // deeper items report their parent item.
    if (FParent && FParent->FMenu) return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent *parent)
{
    // A TMenu parent appends the item to the menu's root; anything else that is neither a menu nor
    // an item is ignored.
    if (auto *m = dynamic_cast<TMenu *>(parent))
        m->Items().Add(this);
    else if (auto *i = dynamic_cast<TMenuItem *>(parent))
        i->Add(this);
}

void TMenuItem::GetChildren(const std::function<void(TComponent *)> &proc, TComponent *)
{
    for (TMenuItem *i : FItems)
        proc(i);
}

void TMenuItem::FillMenu(QMenu *menu)
{
    // Radio groups are keyed by GroupIndex and exist only for this level of the menu, so equal
    // indexes in different submenus form separate groups.
    std::map<int, QActionGroup *> groups;
    for (TMenuItem *item : FItems) {
        if (item->IsLine()) {
            menu->addSeparator()->setVisible(item->FVisible);
            continue;
        }
        QAction *a;
        // An item that has children becomes a submenu and gets no triggered handler of its own.
        if (item->Count() > 0) {
            QMenu *sub = menu->addMenu(item->FIcon, item->FCaption);
            item->FillMenu(sub);
            a = sub->menuAction();
        } else {
            a = menu->addAction(item->FIcon, item->FCaption);
            // The handler holds a TComponentRef and runs Click only while Get() still returns the
            // item, so an action that outlives its item does nothing. Exceptions go to the
            // application's handler instead of into Qt.
            TComponentRef<TMenuItem> ref(item);
            QObject::connect(a, &QAction::triggered, a, [ref]() {
                if (TMenuItem *i = ref.Get()) {
                    try {
                        i->Click();
                    } catch (...) {
                        Application->HandleException(i);
                    }
                }
            });
        }
        a->setEnabled(item->FEnabled);
        a->setVisible(item->FVisible);
        a->setToolTip(item->FHint);
        if (!item->FShortCut.isEmpty()) {
            // Shown here, and run by the form (TMenu::IsShortCut), which knows
            // whether the menus above the item are enabled; Qt's own dispatch
            // is left only to the open menu itself.
            a->setShortcut(QKeySequence(item->FShortCut, QKeySequence::PortableText));
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        // An item becomes checkable when it is checked, a radio item or an AutoCheck item.
        if (item->FChecked || item->FRadioItem || item->FAutoCheck) {
            a->setCheckable(true);
            a->setChecked(item->FChecked);
        }
        if (item->FRadioItem) {
            // The reference into the map creates the group on first use; the group is parented to
            // `menu` and is deleted along with it.
            QActionGroup *&g = groups[item->FGroupIndex];
            if (!g) g = new QActionGroup(menu);
            g->addAction(a);
        }
        if (item->FDefault) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
    }
}

// ---- TMenu, TMainMenu, TPopupMenu ---------------------------------------------------------

TMenu::TMenu(TComponent *owner) : TComponent(owner), FItems(new TMenuItem(nullptr))
{
    // The root item has no owner and no parent; the back pointer is what GetParentMenu climbs to.
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    // FMenu is cleared before the root is freed, so items destroyed during the teardown find no
    // menu to notify.
    TMenuItem *root = FItems;
    FItems = nullptr;
    root->FMenu = nullptr;
    root->Free();
}

TMenuItem *TMenu::FindItem(const QString &caption) const
{
    QString want = StripHotkey(caption);
    // Searches depth-first in menu order and returns the first match at any depth, where Find
    // looks only at one level.
    std::function<TMenuItem *(TMenuItem *)> walk = [&](TMenuItem *i) -> TMenuItem * {
        for (int k = 0; k < i->Count(); ++k) {
            TMenuItem *c = i->Items(k);
            if (SameText(StripHotkey(c->Caption()), want)) return c;
            if (TMenuItem *f = walk(c)) return f;
        }
        return nullptr;
    };
    return walk(FItems);
}

bool TMenu::IsShortCut(uint16_t key, TShiftState shift)
{
    std::function<TMenuItem *(TMenuItem *)> walk = [&](TMenuItem *i) -> TMenuItem * {
        for (TMenuItem *c : i->FItems) {
            // A disabled, hidden or separator item is skipped together with its whole subtree, so
            // a shortcut under a disabled submenu does not run.
            if (!c->Enabled() || !c->Visible() || c->IsLine()) continue;
            // Only leaf items can own a shortcut here; a submenu's own shortcut is never matched.
            if (c->Count() == 0 && c->HasShortCut(key, shift)) return c;
            if (TMenuItem *f = walk(c)) return f;
        }
        return nullptr;
    };
    TMenuItem *item = walk(FItems);
    if (!item) return false;
    item->Click();
    return true;
}

void TMenu::GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root)
{
    FItems->GetChildren(proc, root);
}

TMainMenu::TMainMenu(TComponent *owner) : TMenu(owner) {}

void TMainMenu::FillMenuBar(QMenuBar *bar)
{
    // The bar is rebuilt from scratch on each call.
    bar->clear();
    for (int i = 0; i < Items().Count(); ++i) {
        TMenuItem *item = Items().Items(i);
        // A top-level item without children becomes a plain action on the bar that clicks the item
        // directly.
        if (item->Count() == 0) {
            QAction *a = bar->addAction(item->Caption());
            a->setEnabled(item->Enabled());
            a->setVisible(item->Visible());
            TComponentRef<TMenuItem> ref(item);
            QObject::connect(a, &QAction::triggered, a, [ref]() {
                if (TMenuItem *m = ref.Get()) {
                    try {
                        m->Click();
                    } catch (...) {
                        Application->HandleException(m);
                    }
                }
            });
            continue;
        }
        QMenu *menu = bar->addMenu(item->Caption());
        menu->menuAction()->setEnabled(item->Enabled());
        menu->menuAction()->setVisible(item->Visible());
        item->FillMenu(menu);
    }
}

void TMainMenu::MenuChanged()
{
    // The owner form sets the menu again only when this menu is its current menu and the form is
    // not being destroyed.
    if (auto *f = dynamic_cast<TCustomForm *>(Owner()); f && f->Menu() == this && !f->IsDestroying()) f->SetMenu(this);
}

TPopupMenu::TPopupMenu(TComponent *owner) : TMenu(owner) {}

TPopupMenu::~TPopupMenu()
{
    // The last popup's QMenu is deleted here, because it is created without a parent.
    if (FOpen) {
        QMenu *m = FOpen;
        FOpen = nullptr;
        delete m;
    }
}

QMenu *TPopupMenu::OpenMenu() const
{
    return FOpen;
}

void TPopupMenu::Popup(int32_t x, int32_t y)
{
    // OnPopup may free this menu; the reference detects that before any member is touched again.
    TComponentRef<TPopupMenu> self(this);
    if (OnPopup) OnPopup(this);
    // Without a QApplication, for example under a bare QCoreApplication, no widget menu can be
    // shown, so only OnPopup runs.
    if (!self || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    // Each Popup builds a fresh QMenu, so changes made in OnPopup are shown.
    if (FOpen) {
        QMenu *m = FOpen;
        FOpen = nullptr;
        delete m;
    }
    FOpen = new QMenu;
    // The QMenu is kept after it closes, so FOpen stays valid until the next Popup or the
    // destructor.
    FOpen->setAttribute(Qt::WA_DeleteOnClose, false);
    Items().FillMenu(FOpen);
    QPoint p(x, y);
    // The point marks the left edge by default. With a menu 120 pixels wide at x = 500, paRight
    // places the left edge at 380 and paCenter at 440.
    if (FAlignment != paLeft) {
        int w = FOpen->sizeHint().width();
        p.rx() -= FAlignment == paRight ? w : w / 2;
    }
    FOpen->popup(p);
}

} // namespace ixo
