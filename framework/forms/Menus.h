#pragma once
// Menus: TMenuItem trees under a main menu (a form's menu bar) or a popup
// menu. The items are the model; the Qt menus are built from them when a
// menu bar is shown or a popup opens, and built again after a change.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Component.h"
#include "framework/classes/Events.h"
#include "framework/forms/Controls.h"

#include <QIcon>

#include <memory>
#include <vector>

class QMenu;
class QMenuBar;

namespace ixo {

class TMenu;
class TControl;

class IXO_CORE_EXPORT TMenuItem : public TComponent {
    IXO_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent *owner);
    // Frees the sub-items too.
    ~TMenuItem() override;

    // "&File": the & marks the accelerator; "-" is a separator line.
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool value);
    uint8_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(uint8_t value) { FGroupIndex = value; }
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool value) { FAutoCheck = value; }
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    const QString &Hint() const { return FHint; }
    void SetHint(const QString &value) { FHint = value; }
    // A key sequence in Qt's portable text form ("Ctrl+P"); empty for none.
    // The menu shows it beside the caption; the form the menu belongs to
    // runs the item when the key is pressed (TCustomForm::IsShortCut).
    const QString &ShortCut() const { return FShortCut; }
    void SetShortCut(const QString &value);
    // Whether the key with these modifiers is the item's shortcut.
    bool HasShortCut(uint16_t key, TShiftState shift) const;
    // Shown beside the caption.
    const QIcon &Icon() const { return FIcon; }
    void SetIcon(const QIcon &value);
    bool IsLine() const { return FCaption == QLatin1String("-"); }

    // ---- sub-items ----
    int Count() const { return int(FItems.size()); }
    TMenuItem *Items(int index) const; // raises EMenuError-style EListError on a bad index
    TMenuItem *Parent() const { return FParent; }
    void Add(TMenuItem *item);
    void Insert(int index, TMenuItem *item);
    // Takes the item out (not freed).
    void Remove(TMenuItem *item);
    // Frees the item at index.
    void Delete(int index);
    // Frees every sub-item.
    void Clear();
    int IndexOf(const TMenuItem *item) const;
    int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
    // The sub-item whose caption without '&' equals `caption` (case ignored), or null.
    TMenuItem *Find(const QString &caption) const;
    // The menu the item belongs to.
    TMenu *GetParentMenu() const;

    // Runs the item: AutoCheck toggles Checked, then OnClick.
    virtual void Click();
    TNotifyEvent OnClick;

    bool HasParent() const override { return FParent != nullptr; }
    TComponent *GetParentComponent() const override;
    void SetParentComponent(TComponent *parent) override;
    void GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root) override;

    // Adds the item's Qt actions (its sub-items') to a menu.
    void FillMenu(QMenu *menu);

private:
    friend class TMenu;
    void Changed();
    QString FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FRadioItem = false;
    uint8_t FGroupIndex = 0;
    bool FAutoCheck = false;
    bool FDefault = false;
    QString FHint;
    QString FShortCut;
    QIcon FIcon;
    std::vector<TMenuItem *> FItems;
    TMenuItem *FParent = nullptr;
    TMenu *FMenu = nullptr; // set on the root item only
};

class IXO_CORE_EXPORT TMenu : public TComponent {
    IXO_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent *owner);
    ~TMenu() override;
    // The root item; the menu's items are its sub-items.
    TMenuItem &Items() const { return *FItems; }
    // The item whose caption without '&' is `caption`, searched through the whole tree.
    TMenuItem *FindItem(const QString &caption) const;
    // Runs the item whose shortcut the key is, when it and every menu above
    // it are enabled and visible; true when one ran.
    bool IsShortCut(uint16_t key, TShiftState shift);
    void GetChildren(const std::function<void(TComponent *)> &proc, TComponent *root) override;

protected:
    friend class TMenuItem;
    // Something in the tree changed (the menu bar is built again).
    virtual void MenuChanged() {}

private:
    TMenuItem *FItems;
};

class IXO_CORE_EXPORT TMainMenu : public TMenu {
    IXO_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent *owner);
    // Builds the bar's menus from the items.
    void FillMenuBar(QMenuBar *bar);

protected:
    void MenuChanged() override;
};

enum TPopupAlignment : uint8_t { paLeft, paRight, paCenter };

class IXO_CORE_EXPORT TPopupMenu : public TMenu {
    IXO_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent *owner);
    ~TPopupMenu() override;
    // Runs OnPopup, then shows the menu at a screen point without blocking
    // (with a window system); the chosen item's Click runs when it is chosen.
    virtual void Popup(int32_t x, int32_t y);
    // The control the menu was opened over.
    TComponent *PopupComponent() const { return FPopupComponent.Get(); }
    void SetPopupComponent(TComponent *c) { FPopupComponent = c; }
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool value) { FAutoPopup = value; }
    TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment value) { FAlignment = value; }
    // The Qt menu of the last Popup while it is open, else null.
    QMenu *OpenMenu() const;

    TNotifyEvent OnPopup;

private:
    TComponentRef<TComponent> FPopupComponent;
    bool FAutoPopup = true;
    TPopupAlignment FAlignment = paLeft;
    QMenu *FOpen = nullptr;
};

} // namespace ixo
