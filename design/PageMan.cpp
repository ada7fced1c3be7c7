#include "design/PageMan.h"

#include "design/VrnDataLists.h"
#include "design/VrnVOpt.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Menus.h"
#include "framework/graphics/Canvas.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoUtil.h"
#include "report/IxoPage.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnUtil.h"

#include <algorithm>

namespace ixo {

// Made before the package's units start, which install the hooks.
TVrnDesignReports VrnDesignReports __attribute__((init_priority(1000)));

namespace {

const char *const kAncestorRefusal =
    "Selection contains a component introduced in an ancestor form which cannot be deleted";

// Holds one of the window's re-entry guards for a scope and clears it on the
// way out, an exception included, so one failure never stops the operation
// for good.
class TGuard {
public:
    explicit TGuard(bool &flag) : FFlag(flag) { FFlag = true; }
    ~TGuard() { FFlag = false; }
    TGuard(const TGuard &) = delete;
    TGuard &operator=(const TGuard &) = delete;

private:
    bool &FFlag;
};

// ---- band kinds, told by class ----
bool IsPlain(const TVrnBand *b)
{
    return b && b->ClassType() == &TVrnBand::StaticClass();
}
bool IsSub(const TVrnBand *b)
{
    return dynamic_cast<const TVrnSubBand *>(b) != nullptr;
}
bool IsData(const TVrnBand *b)
{
    return dynamic_cast<const TVrnSubDataBand *>(b) != nullptr;
}
// A data header or its descendant, the data footer.
bool IsDataHF(const TVrnBand *b)
{
    return dynamic_cast<const TVrnDataHeadBand *>(b) != nullptr;
}
bool IsOverlay(const TVrnBand *b)
{
    return dynamic_cast<const TVrnOverlayBand *>(b) != nullptr;
}
bool HangsOnBand(const TVrnBand *b)
{
    return IsSub(b) || IsData(b) || IsDataHF(b);
}

bool Alive(const TComponent *c)
{
    return c && !c->IsDestroying();
}

// Names a new component from `base` (no class prefix stripped). A base that
// gives no identifier, and a name that is refused at every try, count as no
// name at all.
bool NameNew(TComponent *component, const QString &base)
{
    try {
        return VrnAutoSetComponentName(component, base, false);
    } catch (const EComponentError &) {
        return false;
    }
}

// A level of its own for a new band: owner the page's owner, parent the page.
TVrnLevel *NewLevel(TVrnPage *page, TVrnBand *band, bool isHeader)
{
    auto *level = new TVrnLevel(page->Owner());
    try {
        level->SetParent(page);
        NameNew(level, band->Name() + QStringLiteral("Level"));
        level->SetIsHeader(isHeader);
    } catch (...) {
        level->Free();
        throw;
    }
    band->SetUpdatelevel(level);
    return level;
}

void FreeLevelOf(TVrnBand *band)
{
    if (TVrnLevel *level = band->Updatelevel()) {
        level->SetParent(nullptr);
        level->Free();
    }
}

// Takes a band off its page and frees it.
void DropBand(TVrnBand *band)
{
    band->SetParent(nullptr);
    band->SafeDelete();
}

void SizeNewBand(TVrnBand *band)
{
    band->SetHeight(20);
    band->SetTop(0);
    band->SetWidth(200);
}

TMenuItem *NewItem(TComponent *owner, const char *name, const char *caption)
{
    auto *item = new TMenuItem(owner);
    item->SetName(QString::fromLatin1(name));
    item->SetCaption(QString::fromLatin1(caption));
    return item;
}

// A menu item opening a submenu of `items`, which share one handler.
TMenuItem *NewSubMenu(TComponent *owner, const char *name, const char *caption,
                      std::initializer_list<TMenuItem *> items, const TNotifyEvent &onClick)
{
    TMenuItem *menu = NewItem(owner, name, caption);
    for (TMenuItem *item : items) {
        item->OnClick = onClick;
        menu->Add(item);
    }
    return menu;
}

TPanel *NewPanel(TComponent *owner, TWinControl *parent, const char *name, TAlign align)
{
    auto *panel = new TPanel(owner);
    panel->SetName(QString::fromLatin1(name));
    panel->SetCaption(QString());
    panel->SetParent(parent);
    panel->SetAlign(align);
    return panel;
}

TLabel *NewLabel(TComponent *owner, TWinControl *parent, const char *name, int32_t left, const char *caption)
{
    auto *label = new TLabel(owner);
    label->SetName(QString::fromLatin1(name));
    label->SetParent(parent);
    label->SetLeft(left);
    label->SetTop(3);
    label->SetCaption(QString::fromLatin1(caption));
    return label;
}

TListBox *NewList(TComponent *owner, TWinControl *parent, const char *name, TPopupMenu *popup)
{
    auto *list = new TListBox(owner);
    list->SetName(QString::fromLatin1(name));
    list->SetParent(parent);
    list->SetAlign(alClient);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(14);
    list->SetPopupMenu(popup);
    return list;
}

} // namespace

// ---- the window -------------------------------------------------------------------------------

TVrnPageManager::TVrnPageManager(TComponent *owner) : TForm(owner)
{
    SetPosition(poScreenCenter);
    SetBounds(283, 116, 443, 400);
    Font().SetName(QStringLiteral("Arial"));
    Font().SetHeight(-11);
    Font().SetColor(clBlack);
    OnDestroy = [this](TObject *sender) { FormDestroy(sender); };
    OnShow = [this](TObject *sender) { FormShow(sender); };

    GroupListPopup = new TPopupMenu(this);
    GroupListPopup->SetName(QStringLiteral("GroupListPopup"));
    GroupListPopup->OnPopup = [this](TObject *sender) { GroupListPopupPopup(sender); };
    GroupAdd = NewItem(this, "GroupAdd", "&Add");
    GroupAdd->OnClick = [this](TObject *sender) { GroupAddClick(sender); };
    GroupDelete = NewItem(this, "GroupDelete", "&Delete");
    GroupDelete->OnClick = [this](TObject *sender) { GroupDeleteClick(sender); };
    MoveUp = NewItem(this, "MoveUp", "Move&Up");
    MoveUp->OnClick = [this](TObject *sender) { MoveUpClick(sender); };
    MoveDown = NewItem(this, "MoveDown", "Move&Down");
    MoveDown->OnClick = [this](TObject *sender) { MoveDownClick(sender); };
    for (TMenuItem *item : {GroupAdd, GroupDelete, MoveUp, MoveDown})
        GroupListPopup->Items().Add(item);

    BandListPopup = new TPopupMenu(this);
    BandListPopup->SetName(QStringLiteral("BandListPopup"));
    BandListPopup->OnPopup = [this](TObject *sender) { BandListPopupPopup(sender); };
    auto move = [this](TObject *sender) { MoveUp1Click(sender); };
    MoveUp1 = NewItem(this, "MoveUp1", "Move Up");
    MoveUp1->OnClick = move;
    MoveDown1 = NewItem(this, "MoveDown1", "Move Down");
    MoveDown1->SetTag(1);
    MoveDown1->OnClick = move;
    N1 = NewItem(this, "N1", "-");
    Above1 = NewItem(this, "Above1", "Above");
    Below1 = NewItem(this, "Below1", "Below");
    AddSubBand1 = NewSubMenu(this, "AddSubBand1", "Add Sub Band", {Above1, Below1},
                             [this](TObject *sender) { addbandClick(sender); });
    AddDataBand1 = NewItem(this, "AddDataBand1", "Add Data Band");
    DataHeader1 = NewItem(this, "DataHeader1", "Header");
    DataFooter1 = NewItem(this, "DataFooter1", "Footer");
    AddHeadFoot1 = NewSubMenu(this, "AddHeadFoot1", "Add Head/Foot", {DataHeader1, DataFooter1},
                              [this](TObject *sender) { addheadfootbandClick(sender); });
    PrintFirst1 = NewItem(this, "PrintFirst1", "Print First");
    PrintLast1 = NewItem(this, "PrintLast1", "Print Last");
    AddOverlay1 = NewSubMenu(this, "AddOverlay1", "Add Overlay", {PrintFirst1, PrintLast1},
                             [this](TObject *sender) { AddOverLayClick(sender); });
    N2 = NewItem(this, "N2", "-");
    Delete1 = NewItem(this, "Delete1", "Delete");
    Delete1->OnClick = [this](TObject *sender) { btnDeleteClick(sender); };
    for (TMenuItem *item : {MoveUp1, MoveDown1, N1, AddSubBand1, AddDataBand1, AddHeadFoot1, AddOverlay1, N2, Delete1})
        BandListPopup->Items().Add(item);

    // The bottom part first, so that the band part takes what is left.
    GroupPanel = NewPanel(this, this, "GroupPanel", alBottom);
    GroupPanel->SetHeight(151);
    GroupPanel->SetBevelOuter(bvNone);
    Panel5 = NewPanel(this, GroupPanel, "Panel5", alClient);
    Panel5->SetBevelOuter(bvNone);
    Panel1 = NewPanel(this, Panel5, "Panel1", alTop);
    Panel1->SetHeight(21);
    Panel1->SetBorderWidth(1);
    Panel1->SetBorderStyle(bsSingle);
    GroupLabel = NewLabel(this, Panel1, "GroupLabel", 5, "Groups");
    VariableLabel = NewLabel(this, Panel1, "VariableLabel", 133, "Variable");
    EventLabel = NewLabel(this, Panel1, "EventLabel", 259, "OnCheckBroken Event");
    grouplist = NewList(this, Panel5, "grouplist", GroupListPopup);
    grouplist->OnClick = [this](TObject *sender) { grouplistClick(sender); };
    grouplist->OnDrawItem = [this](TWinControl *c, int i, TRect r, TOwnerDrawState s) {
        grouplistDrawItem(c, i, r, s);
    };

    BandPanel = NewPanel(this, this, "BandPanel", alClient);
    BandPanel->SetBevelOuter(bvLowered);
    Panel2 = NewPanel(this, BandPanel, "Panel2", alTop);
    Panel2->SetHeight(21);
    Panel2->SetBorderStyle(bsSingle);
    Panel2->SetBevelOuter(bvNone);
    Label1 = NewLabel(this, Panel2, "Label1", 5, "Bands");
    dslabel = NewLabel(this, Panel2, "dslabel", 259, "DataSources");
    BandList = NewList(this, BandPanel, "BandList", BandListPopup);
    BandList->SetDragMode(dmAutomatic);
    BandList->OnClick = [this](TObject *sender) { BandListClick(sender); };
    // The outline starts a drag on every press, so a release never clicks
    // it: a press on a row, which selects the row, counts as the click.
    BandList->OnMouseDown = [this](TObject *sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
        if (button == mbLeft && !(shift & ssDouble) && BandList->ItemAtPos({x, y}, true) >= 0) BandListClick(sender);
    };
    BandList->OnDragDrop = [this](TObject *sender, TObject *source, int32_t x, int32_t y) {
        BandListDragDrop(sender, source, x, y);
    };
    BandList->OnDragOver = [this](TObject *sender, TObject *source, int32_t x, int32_t y, TDragState state,
                                  bool &accept) { BandListDragOver(sender, source, x, y, state, accept); };
    BandList->OnDrawItem = [this](TWinControl *c, int i, TRect r, TOwnerDrawState s) { BandListDrawItem(c, i, r, s); };

    FormCreate(this);
}

TVrnPageManager::~TVrnPageManager()
{
    // The form's own end would call back into this part once it is gone.
    OnDestroy = nullptr;
    FormDestroy(this);
}

void TVrnPageManager::Publish(TPublisher<TVrnPageManager> &p)
{
    p.Message(WM_VRN_UPDATEFORM, &TVrnPageManager::UpdateForm);
    p.Message(WM_VRN_SETDATALISTS, &TVrnPageManager::SetDataLists);
    p.Message(WM_VRN_SELECTGROUPPAGE, &TVrnPageManager::SelectGroupPage);
    p.Message(WM_VRN_DODATACONTROL, &TVrnPageManager::DoDataControl);
    p.Message(WM_VRN_DATAUPDATEVARS, &TVrnPageManager::DataUpdateVars);
    p.Message(WM_VRN_VARCHANGED, &TVrnPageManager::VarChanged);
    p.Message(WM_VRN_RUNOVERREPORT, &TVrnPageManager::RunOverReport);
    p.Message(WM_VRN_RUNDIAGREPORT, &TVrnPageManager::RunDiagReport);
}

void TVrnPageManager::FormCreate(TObject *)
{
    FGroupPosList.clear();
    InDataControl = InUpdateLists = InUpdateOutline = false;
}

void TVrnPageManager::FormDestroy(TObject *)
{
    FGroupPosList.clear();
    if (TVrnDSVariableOptions *control = FDataControl.Get()) control->Free();
    FDataControl = nullptr;
}

void TVrnPageManager::FormShow(TObject *)
{
    UpdateLists();
}

void TVrnPageManager::Button2Click(TObject *)
{
    Close();
}

// ---- helpers ----------------------------------------------------------------------------------

TVrnPage *TVrnPageManager::GroupPage() const
{
    auto *page = dynamic_cast<TVrnPage *>(FPage.Get());
    return Alive(page) ? page : nullptr;
}

TVrnDSVariableOptions *TVrnPageManager::DataControl() const
{
    return FDataControl.Get();
}

TVrnBand *TVrnPageManager::RowBand(int index) const
{
    if (index < 0 || index >= int(FRows.size())) return nullptr;
    TVrnBand *band = FRows[size_t(index)].Get();
    return Alive(band) ? band : nullptr;
}

TVrnGroup *TVrnPageManager::RowGroup(int index) const
{
    if (index < 0 || index >= int(FGroupPosList.size())) return nullptr;
    TVrnGroup *group = FGroupPosList[size_t(index)].Get();
    return Alive(group) ? group : nullptr;
}

int TVrnPageManager::GroupIndex() const
{
    return grouplist->ItemIndex();
}

int TVrnPageManager::BandIndex() const
{
    return BandList->ItemIndex();
}

TVrnBand *TVrnPageManager::SelectedBand() const
{
    return RowBand(BandIndex());
}

TVrnGroup *TVrnPageManager::SelectedGroup() const
{
    return RowGroup(GroupIndex());
}

void TVrnPageManager::Modified()
{
    if (FPageDesigner) FPageDesigner->Modified();
}

void TVrnPageManager::OrderAndArrange()
{
    if (TVrnPage *page = GroupPage()) {
        page->OrderBands();
        page->ArrangeBands();
    }
}

// ---- messages ---------------------------------------------------------------------------------

void TVrnPageManager::UpdateForm(TMessage &)
{
    UpdateLists();
    RefreshVars();
}

void TVrnPageManager::SetDataLists(TMessage &)
{
    if (TVrnPage *page = GroupPage(); page && FPageDesigner) VrnSetDataLists(*page, *FPageDesigner);
}

void TVrnPageManager::AddDataLists(const QString &S)
{
    if (TVrnPage *page = GroupPage(); page && FPageDesigner) VrnAddDataList(*page, *FPageDesigner, S);
}

void TVrnPageManager::SelectGroupPage(TMessage &)
{
    if (TVrnPage *page = GroupPage()) ComponentSelect(FPageDesigner, page);
}

TVrnDSVariableOptions *TVrnPageManager::NeedDataControl()
{
    if (!FDataControl) {
        auto *control = CreateForm<TVrnDSVariableOptions>(Application);
        control->PageManager = this;
        FDataControl = control;
    }
    return FDataControl.Get();
}

void TVrnPageManager::DoDataControl(TMessage &)
{
    if (InDataControl) return;
    TVrnPage *page = GroupPage();
    if (!page) return;
    TGuard guard(InDataControl);
    page->UpdateVarList();
    TVrnDSVariableOptions *control = NeedDataControl();
    if (control->UpdateVars()) control->Show();
}

void TVrnPageManager::DataUpdateVars(TMessage &)
{
    if (InDataControl || !GroupPage()) return;
    TGuard guard(InDataControl);
    NeedDataControl()->UpdateVars();
}

void TVrnPageManager::VarChanged(TMessage &)
{
    if (TVrnDSVariableOptions *control = FDataControl.Get()) control->ObjectChanged();
}

void TVrnPageManager::RefreshVars()
{
    if (TVrnDSVariableOptions *control = FDataControl.Get()) PostMessage(control, WM_USER);
}

void TVrnPageManager::RunOverReport(TMessage &)
{
    TVrnPage *page = GroupPage();
    if (page && VrnDesignReports.Overview) VrnDesignReports.Overview(page->Report(), page);
}

void TVrnPageManager::RunDiagReport(TMessage &)
{
    TVrnPage *page = GroupPage();
    if (page && VrnDesignReports.Diagnostic) VrnDesignReports.Diagnostic(page->Report(), page, FPageDesigner);
}

// ---- the lists --------------------------------------------------------------------------------

void TVrnPageManager::UpdateLists()
{
    if (InUpdateLists) return;
    TGuard guard(InUpdateLists);
    grouplist->Clear();
    FGroupPosList.clear();
    auto *page = dynamic_cast<TVrnGrouppage *>(GroupPage());
    if (page)
        for (TVrnGroup *group : ListCopy(page->Groups())) {
            grouplist->Items().Add(group->Name());
            FGroupPosList.emplace_back(group);
        }
    SetCaption(QStringLiteral("Band Manager for ") + (FPage ? FPage->Name() : QString()));
    UpdateOutline();
}

void TVrnPageManager::UpdateOutline()
{
    if (InUpdateOutline) return;
    TGuard guard(InUpdateOutline);
    BandList->Clear();
    FRows.clear();
    if (TVrnPage *page = GroupPage())
        for (TVrnBand *band : ListCopy(page->Bands())) {
            FRows.emplace_back(band);
            BandList->Items().Add(band->BandName());
        }
}

void TVrnPageManager::BandListClick(TObject *)
{
    if (TVrnBand *band = SelectedBand()) ComponentSelect(FPageDesigner, band);
    grouplist->SetItemIndex(-1);
}

void TVrnPageManager::grouplistClick(TObject *)
{
    if (TVrnGroup *group = SelectedGroup()) ComponentSelect(FPageDesigner, group);
}

int TVrnPageManager::RowOf(const TVrnBand *band) const
{
    if (!band) return -1;
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Get() == band) return int(i);
    return -1;
}

TVrnGroup *TVrnPageManager::GroupOf(const TVrnBand *band) const
{
    TVrnPage *page = GroupPage();
    if (!page || !band) return nullptr;
    TVrnGroup *found = nullptr;
    for (TVrnGroup *group : ListCopy(page->Groups()))
        if (group->Header() == band || group->Footer() == band) found = group;
    return found;
}

bool TVrnPageManager::IsGroupHeader(const TVrnBand *band) const
{
    TVrnGroup *group = GroupOf(band);
    return group && group->Header() == band;
}

bool TVrnPageManager::IsGroupFooter(const TVrnBand *band) const
{
    TVrnGroup *group = GroupOf(band);
    return group && group->Footer() == band;
}

int TVrnPageManager::Depth(TVrnBand *band) const
{
    int count = 0;
    std::vector<const TVrnBand *> seen;
    TVrnBand *current = band;
    while (current && HangsOnBand(current)) {
        // A chain of attached bands that comes back on itself ends here.
        if (std::find(seen.begin(), seen.end(), current) != seen.end()) return count;
        seen.push_back(current);
        ++count;
        current = current->Band();
    }
    if (!current || IsOverlay(current)) return count;
    TVrnPage *page = GroupPage();
    if (page && current == page->Detail()) return count + 1 + ListCount(page->Groups());
    if (TVrnGroup *group = GroupOf(current)) return count + group->Level() + 1;
    return count;
}

bool TVrnPageManager::IsFirst(int pos, const TVrnBand *band) const
{
    const TVrnBand *family = band->Band();
    for (int r = 0; r < int(FRows.size()); ++r) {
        TVrnBand *b = RowBand(r);
        if (b && (b == family || b->Band() == family)) return r == pos;
    }
    return false;
}

bool TVrnPageManager::IsLast(int pos, const TVrnBand *band) const
{
    const TVrnBand *family = band->Band();
    for (int r = int(FRows.size()) - 1; r >= 0; --r) {
        TVrnBand *b = RowBand(r);
        if (b && b->Band() && (b == family || b->Band() == family)) return r == pos;
    }
    return false;
}

bool TVrnPageManager::IsSameLevel(const TComponent *DataSource, const TVrnBand *Band) const
{
    TVrnPage *page = GroupPage();
    if (!DataSource || !Band || !page) return false;
    for (TVrnDSGuide *guide : ListCopy(page->DataSourceList()))
        if (guide->DataSource() == DataSource) return guide->UpdateLevel() == Band->Updatelevel();
    return false;
}

void TVrnPageManager::DrawTreeLines(TCanvas &cv, int pos, TVrnBand *band, const TRect &row, int32_t left)
{
    TVrnPage *page = GroupPage();
    TVrnBand *detail = page ? page->Detail() : nullptr;
    const bool header = IsGroupHeader(band), footer = IsGroupFooter(band);
    if (!band->Band() && band != detail && !header && !footer) return;

    const int32_t mid = row.Bottom - BandList->ItemHeight() / 2;
    const bool top = IsFirst(pos, band) || band == detail || header;
    bool bottom = IsLast(pos, band) || band == detail || footer;
    if (auto *sub = dynamic_cast<TVrnSubBand *>(band); sub && sub->Above()) bottom = false;
    cv.MoveTo(left - 5, mid);
    cv.LineTo(left - 1, mid);
    if (!bottom) {
        cv.MoveTo(left - 5, mid);
        cv.LineTo(left - 5, row.Bottom + 1);
    }
    if (!top) {
        cv.MoveTo(left - 5, mid);
        cv.LineTo(left - 5, row.Top - 1);
    }

    // The columns of the families this row lies inside, walking up from the
    // band's own.
    const std::vector<TVrnGroup *> groups = page ? ListCopy(page->Groups()) : std::vector<TVrnGroup *>();
    TVrnBand *q = band->Band();
    if (!q) q = band;
    for (int i = Depth(band); i >= 0 && q; --i) {
        const int e = RowOf(q);
        const int below = Depth(q) + 1;
        bool draw;
        if (e > pos)
            draw = (!q->Band() || RowOf(q->Band()) < e) && !(IsGroupHeader(q) && i == below);
        else
            draw = (!IsLast(e, q) || RowOf(q->Band()) > e) && !(IsGroupFooter(q) && i == below);
        if (q == detail && e != pos) draw = false;
        if (draw) {
            const int32_t x = row.Left + 10 * i - 15;
            cv.MoveTo(x, row.Top - 1);
            cv.LineTo(x, row.Bottom + 1);
        }
        if (q->Band()) {
            q = q->Band();
        } else if (q == detail) {
            q = groups.empty() ? nullptr : groups.back()->Footer();
        } else if (TVrnGroup *group = GroupOf(q); group && group->Level() > 0) {
            const bool isHeader = IsGroupHeader(q);
            const size_t outer = size_t(group->Level() - 1);
            q = outer < groups.size() ? (isHeader ? groups[outer]->Header() : groups[outer]->Footer()) : nullptr;
        } else {
            q = nullptr;
        }
    }
}

void TVrnPageManager::BandListDrawItem(TWinControl *, int Index, TRect Rect, TOwnerDrawState State)
{
    if (InUpdateLists) return;
    TVrnBand *band = RowBand(Index);
    if (!band) return;
    TVrnPage *page = GroupPage();
    TCanvas &cv = BandList->Canvas();

    TColor kind = clBlack;
    if (GroupOf(band))
        kind = clGreen;
    else if (IsPlain(band))
        kind = clBlue;
    else if (IsData(band))
        kind = clMaroon;
    else if (IsDataHF(band))
        kind = clGreen;
    const bool selected = State & odSelected;
    auto paint = [&](TColor color) {
        if (selected)
            cv.Brush().SetColor(color);
        else
            cv.Font().SetColor(color);
    };
    paint(kind);
    cv.FillRect(Rect);
    TRect text = Rect;
    text.Left += 10 * Depth(band);
    cv.Pen().SetWidth(1);
    cv.Pen().SetColor(clBlack);
    DrawTreeLines(cv, Index, band, Rect, text.Left);
    cv.TextRect(text, text.Left + 2, text.Top + 1, band->BandName());

    TRect right = Rect;
    right.Left = Rect.Right - int32_t(Round(0.4 * (Rect.Right - Rect.Left)));
    QString source;
    TDataSource *dataSource = nullptr;
    if (auto *data = dynamic_cast<TVrnSubDataBand *>(band)) {
        dataSource = data->DataSource();
        source = dataSource ? dataSource->Name() : QStringLiteral("Fill in DataSource.");
    } else if (page && band == page->Detail()) {
        dataSource = page->DataSource();
        source = dataSource ? dataSource->Name() : QStringLiteral("Fill in DataSource");
    }
    if (!source.isEmpty() || dataSource) {
        const bool mismatch = dataSource && !IsSameLevel(dataSource, band);
        if (mismatch) {
            source += QStringLiteral(" (UpdateLevels do not match)");
            paint(clRed);
        }
        cv.TextRect(right, right.Left, right.Top + 1, source);
        if (mismatch) {
            paint(kind);
            if (!Caption().startsWith(QStringLiteral("* "))) SetCaption(QStringLiteral("* ") + Caption());
        }
        dslabel->SetLeft(right.Left);
    } else if (auto *overlay = dynamic_cast<TVrnOverlayBand *>(band)) {
        const QString offset =
            (overlay->First() ? QStringLiteral("PrintFirst at Offset: ") : QStringLiteral("PrintLast at Offset: ")) +
            QString::number(overlay->TopOffset());
        cv.TextRect(right, right.Left, right.Top + 1, offset);
    }
}

void TVrnPageManager::grouplistDrawItem(TWinControl *, int Index, TRect Rect, TOwnerDrawState)
{
    TVrnGroup *group = RowGroup(Index);
    if (!group) return;
    TCanvas &cv = grouplist->Canvas();
    QString variable = group->Variable() ? group->Variable()->Name() : QString();
    QString event = IxoGetMethodValue(group, QStringLiteral("OnCheckBroken"), FPageDesigner);
    if (variable.isEmpty() && event.isEmpty()) {
        event = QStringLiteral("Fill in OnCheckBroken event.");
        variable = QStringLiteral("Fill in Variable");
    }
    if (event.isEmpty()) event = QStringLiteral("Not assigned.");
    if (variable.isEmpty()) variable = QStringLiteral("Not assigned.");

    TRect name = Rect, var = Rect, handler = Rect;
    name.Left = Rect.Left + 4;
    name.Right = name.Left + int32_t(Round(0.3 * grouplist->Width()));
    var.Left = name.Right + 1;
    var.Right = var.Left + int32_t(Round(0.4 * (Rect.Right - var.Left)));
    handler.Left = var.Right + 1;
    GroupLabel->SetLeft(name.Left);
    VariableLabel->SetLeft(var.Left);
    EventLabel->SetLeft(handler.Left);

    TRect fill = Rect;
    fill.Left = Rect.Left + 4;
    cv.FillRect(fill);
    cv.TextRect(name, name.Left + 2, name.Top + 1, group->Name());
    cv.TextRect(var, var.Left + 2, var.Top + 1, variable);
    cv.TextRect(handler, handler.Left + 2, handler.Top + 1, event);
}

// ---- the popup menus ---------------------------------------------------------------------------

void TVrnPageManager::GroupListPopupPopup(TObject *)
{
    const int index = GroupIndex(), count = grouplist->Items().Count();
    GroupAdd->SetEnabled(true);
    GroupDelete->SetEnabled(index >= 0 && count > 0);
    MoveUp->SetEnabled(index > 0 && count >= 2);
    MoveDown->SetEnabled(index >= 0 && count >= 2 && index < count - 1);
}

void TVrnPageManager::BandListPopupPopup(TObject *)
{
    TVrnPage *page = GroupPage();
    TVrnBand *band = page ? SelectedBand() : nullptr;
    TVrnBand *pageFoot = page ? page->PageFoot() : nullptr;
    bool move = false, sub = false, data = false, headFoot = false, del = false;
    if (IsData(band)) {
        move = sub = data = headFoot = del = true;
        bool hasHeader = false, hasFooter = false;
        for (TVrnBand *b : ListCopy(page->DataHFBands())) {
            if (b->Band() != band) continue;
            if (dynamic_cast<TVrnDataFootBand *>(b))
                hasFooter = true;
            else
                hasHeader = true;
        }
        DataHeader1->SetEnabled(!hasHeader);
        DataFooter1->SetEnabled(!hasFooter);
    } else if (IsSub(band)) {
        move = del = true;
        data = band->Band() != pageFoot;
    } else if (IsDataHF(band)) {
        sub = data = del = true;
    } else if (IsOverlay(band)) {
        move = del = true;
    } else if (IsPlain(band)) {
        sub = true;
        data = band != pageFoot;
    }
    MoveUp1->SetEnabled(move);
    MoveDown1->SetEnabled(move);
    AddSubBand1->SetEnabled(sub);
    AddDataBand1->SetEnabled(data);
    AddHeadFoot1->SetEnabled(headFoot);
    AddOverlay1->SetEnabled(true);
    Delete1->SetEnabled(del);

    // The submenu is made afresh: one item per guide as the page has them now.
    AddDataBand1->Clear();
    FGuideItems.clear();
    if (!data || !page) return;
    auto add = [this](const QString &caption, intptr_t tag, TVrnDSGuide *guide) {
        auto *item = new TMenuItem(this);
        item->SetCaption(caption);
        item->SetTag(tag);
        item->OnClick = [this](TObject *sender) { subdataaddClick(sender); };
        AddDataBand1->Add(item);
        FGuideItems.push_back({TComponentRef<TMenuItem>(item), TComponentRef<TVrnDSGuide>(guide)});
    };
    add(QStringLiteral("No DataSource"), 0, nullptr);
    const std::vector<TVrnDSGuide *> guides = ListCopy(page->DataSourceList());
    for (size_t i = 0; i < guides.size(); ++i) {
        TDataSource *source = guides[i]->DataSource();
        add(source ? source->Name() : QString(), intptr_t(i) + 1, guides[i]);
    }
}

// ---- adding bands ------------------------------------------------------------------------------

void TVrnPageManager::ShowNewBand(TVrnBand *band)
{
    TComponentRef<TVrnBand> ref(band);
    OrderAndArrange();
    UpdateOutline();
    BandList->SetItemIndex(RowOf(ref.Get()));
    BandListClick(BandList);
}

void TVrnPageManager::addbandClick(TObject *Sender)
{
    TVrnPage *page = GroupPage();
    TVrnBand *selected = SelectedBand();
    if (!page || !selected) return;
    auto *band = new TVrnSubBand(page->Owner());
    try {
        band->SetParent(page);
        if (!NameNew(band, selected->Name() + QStringLiteral("Sub")))
            throw Exception(QStringLiteral("Could not create band."));
        band->SetBand(selected);
        SizeNewBand(band);
        band->SetUpdatelevel(selected->Updatelevel());
        band->SetAbove(Sender == Above1);
        band->SetOrderDirect(999);
        band->SetBandName(band->Name());
    } catch (...) {
        band->Free();
        throw;
    }
    ShowNewBand(band);
}

void TVrnPageManager::subdataaddClick(TObject *Sender)
{
    TVrnPage *page = GroupPage();
    TVrnBand *selected = SelectedBand();
    if (!page || !selected) return;
    // The guide the item stood for, as long as it is still at the item's place.
    TVrnDSGuide *guide = nullptr;
    auto *item = dynamic_cast<TMenuItem *>(Sender);
    if (item && item->Tag() > 0) {
        const std::vector<TVrnDSGuide *> guides = ListCopy(page->DataSourceList());
        const size_t index = size_t(item->Tag() - 1);
        auto it = std::find_if(FGuideItems.begin(), FGuideItems.end(),
                               [item](const TGuideItem &g) { return g.Item.Get() == item; });
        if (index < guides.size() && it != FGuideItems.end() && it->Guide.Get() == guides[index]) guide = guides[index];
    }
    auto *band = new TVrnSubDataBand(page->Owner());
    TComponentRef<TVrnLevel> level;
    try {
        band->SetParent(page);
        if (!NameNew(band, QStringLiteral("Data"))) throw Exception(QStringLiteral("Could not create band."));
        band->SetBand(selected);
        SizeNewBand(band);
        level = NewLevel(page, band, false);
        band->SetOrderDirect(999);
        band->SetBandName(band->Name());
        if (guide) {
            guide->SetUpdateLevel(level);
            band->SetDataSource(guide->DataSource());
        }
    } catch (...) {
        if (TVrnLevel *l = level.Get()) l->Free();
        band->Free();
        throw;
    }
    ShowNewBand(band);
    Modified();
}

void TVrnPageManager::addheadfootbandClick(TObject *Sender)
{
    TVrnPage *page = GroupPage();
    TVrnBand *selected = SelectedBand();
    if (!page || !selected) return;
    const bool header = Sender == DataHeader1;
    TVrnBand *band = header ? new TVrnDataHeadBand(page->Owner()) : new TVrnDataFootBand(page->Owner());
    TComponentRef<TVrnLevel> level;
    try {
        band->SetParent(page);
        if (!NameNew(band, selected->Name() + (header ? QStringLiteral("Header") : QStringLiteral("Footer"))))
            throw Exception(QStringLiteral("Invalid band name"));
        band->SetBand(selected);
        SizeNewBand(band);
        level = NewLevel(page, band, header);
        band->SetBandName(band->Name());
    } catch (...) {
        if (TVrnLevel *l = level.Get()) l->Free();
        band->Free();
        throw;
    }
    ShowNewBand(band);
}

void TVrnPageManager::AddOverLayClick(TObject *Sender)
{
    TVrnPage *page = GroupPage();
    if (!page) return;
    auto *band = new TVrnOverlayBand(page->Owner());
    TComponentRef<TVrnLevel> level;
    try {
        band->SetParent(page);
        if (!NameNew(band, QStringLiteral("OverlayBand"))) {
            band->Free();
            return;
        }
        band->SetHeight(20);
        level = NewLevel(page, band, false);
        band->SetFirst(Sender == PrintFirst1);
        band->SetOrderDirect(999);
        band->SetBandName(band->Name());
    } catch (...) {
        if (TVrnLevel *l = level.Get()) l->Free();
        band->Free();
        throw;
    }
    ShowNewBand(band);
}

// ---- moving bands ------------------------------------------------------------------------------

void TVrnPageManager::MoveUp1Click(TObject *Sender)
{
    TVrnBand *band = SelectedBand();
    if (!band) return;
    auto *component = dynamic_cast<TComponent *>(Sender);
    const bool down = component && component->Tag() == 1;
    const int32_t o = band->Order();
    auto *sub = dynamic_cast<TVrnSubBand *>(band);
    auto *overlay = dynamic_cast<TVrnOverlayBand *>(band);
    const bool data = IsData(band);
    if (!sub && !overlay && !data) return;

    auto flagOf = [](TVrnBand *b) {
        if (auto *s = dynamic_cast<TVrnSubBand *>(b)) return s->Above();
        if (auto *v = dynamic_cast<TVrnOverlayBand *>(b)) return v->First();
        return false;
    };
    auto setFlag = [&](bool value) {
        if (sub)
            sub->SetAbove(value);
        else
            overlay->SetFirst(value);
    };
    const bool flag = flagOf(band);
    std::vector<TComponentRef<TVrnBand>> siblings;
    for (int r = 0; r < int(FRows.size()); ++r) {
        TVrnBand *b = RowBand(r);
        if (!b || b == band || b->Band() != band->Band()) continue;
        const bool sameKind = sub ? IsSub(b) : overlay ? IsOverlay(b) : IsData(b);
        if (sameKind && (data || flagOf(b) == flag)) siblings.emplace_back(b);
    }

    int32_t order = down ? o + 1 : o - 1;
    band->SetOrderDirect(order);
    if (!data) {
        // Past the end of its group, the band joins the other group on the
        // far side of its band: the end of those above, the start of those below.
        if (!down && !flag && order < 0) {
            setFlag(true);
            order = 999;
            band->SetOrderDirect(order);
        } else if (down && flag && order > int32_t(siblings.size())) {
            setFlag(false);
            order = -1;
            band->SetOrderDirect(order);
        }
    }
    for (const auto &ref : siblings)
        if (TVrnBand *b = ref.Get(); b && b->Order() == order) b->SetOrderDirect(o);
    OrderAndArrange();
    UpdateLists();
    Modified();
}

// ---- drag and drop -----------------------------------------------------------------------------

bool TVrnPageManager::ValidMove(TVrnBand *moved, TVrnBand *target) const
{
    if (!moved || !target) return false;
    if (IsPlain(moved) || IsOverlay(moved) || IsDataHF(moved)) return false;
    if (IsOverlay(target)) return false;
    if (IsSub(moved) && IsSub(target)) return false;
    TVrnPage *page = GroupPage();
    if (page && target == page->PageFoot() && moved->ClassType() != &TVrnSubBand::StaticClass()) return false;
    if (target == moved) return false;
    std::vector<const TVrnBand *> seen;
    for (const TVrnBand *b = target->Band(); b; b = b->Band()) {
        if (b == moved) return false;
        if (std::find(seen.begin(), seen.end(), b) != seen.end()) break;
        seen.push_back(b);
    }
    return true;
}

void TVrnPageManager::BandListDragOver(TObject *, TObject *Source, int32_t X, int32_t Y, TDragState, bool &Accept)
{
    Accept = Source == static_cast<TObject *>(BandList);
    if (!Accept) return;
    TVrnBand *moved = SelectedBand();
    const int row = BandList->ItemAtPos({X, Y}, true);
    if (moved && row >= 0) Accept = ValidMove(moved, RowBand(row));
}

void TVrnPageManager::BandListDragDrop(TObject *, TObject *, int32_t X, int32_t Y)
{
    TVrnBand *moved = SelectedBand();
    TVrnBand *target = RowBand(BandList->ItemAtPos({X, Y}, true));
    if (!moved || !target || !ValidMove(moved, target)) return;
    TComponentRef<TVrnBand> ref(moved);
    moved->SetBand(target);
    moved->SetOrder(-1);
    if (ref && IsSub(moved)) moved->SetUpdatelevel(target->Updatelevel());
    OrderAndArrange();
    UpdateLists();
    Modified();
}

// ---- deleting bands ----------------------------------------------------------------------------

namespace {

// What goes with a band that is deleted, besides the band itself.
enum : unsigned {
    bpLevel = 1,     // its own level
    bpSubBands = 2,  // the sub bands on it
    bpDataBands = 4, // the data bands on it
    bpHeadFoot = 8,  // the data headers and footers on it
};
// A data band takes everything; a sub band its data bands (its level is its
// band's); a data header or footer its level, sub and data bands; an
// overlay its level.
constexpr unsigned kDataParts = bpLevel | bpSubBands | bpDataBands | bpHeadFoot;
constexpr unsigned kSubParts = bpDataBands;
constexpr unsigned kHeadFootParts = bpLevel | bpSubBands | bpDataBands;
constexpr unsigned kOverlayParts = bpLevel;

// The bands of the list hanging on bd.
std::vector<TVrnBand *> Hanging(const TVrnList<TVrnBand> &list, const TVrnBand *bd)
{
    std::vector<TVrnBand *> found;
    for (TVrnBand *b : ListCopy(list))
        if (b->Band() == bd) found.push_back(b);
    return found;
}

// What deleting a band frees, gathered the way the deletions walk, to tell
// beforehand whether any of it is inherited.
class TCascade {
public:
    explicit TCascade(TVrnPage *page) : FPage(page) {}
    void Band(TVrnBand *band, unsigned parts)
    {
        // A chain of attached bands that comes back on itself is walked once.
        if (!band || Has(band)) return;
        FItems.push_back(band);
        if (parts & bpLevel) Add(band->Updatelevel());
        if (parts & bpSubBands)
            for (TVrnBand *b : Hanging(FPage->SubBands(), band))
                Band(b, kSubParts);
        if (parts & bpDataBands)
            for (TVrnBand *b : Hanging(FPage->SubDataBands(), band))
                Band(b, kDataParts);
        if (parts & bpHeadFoot)
            for (TVrnBand *b : Hanging(FPage->DataHFBands(), band))
                Band(b, kHeadFootParts);
    }
    void Add(TComponent *c)
    {
        if (c && !Has(c)) FItems.push_back(c);
    }
    bool AnyInherited() const
    {
        return std::any_of(FItems.begin(), FItems.end(), [](const TComponent *c) { return IxoIsAncestor(c); });
    }

private:
    bool Has(const TComponent *c) const { return std::find(FItems.begin(), FItems.end(), c) != FItems.end(); }
    TVrnPage *FPage;
    std::vector<TComponent *> FItems;
};

// The bands being deleted, up the recursion of the cascades: one found again
// (a chain that comes back on itself) is not walked a second time.
std::vector<const TVrnBand *> gDeleting;

class TDeleting {
public:
    explicit TDeleting(const TVrnBand *band) { gDeleting.push_back(band); }
    ~TDeleting() { gDeleting.pop_back(); }
    TDeleting(const TDeleting &) = delete;
    TDeleting &operator=(const TDeleting &) = delete;
    static bool Busy(const TVrnBand *band)
    {
        return std::find(gDeleting.begin(), gDeleting.end(), band) != gDeleting.end();
    }
};

// The first band of the list hanging on bd that is not being deleted already.
TVrnBand *NextHanging(const TVrnList<TVrnBand> &list, const TVrnBand *bd)
{
    if (list)
        for (TVrnBand *b : *list)
            if (b->Band() == bd && !TDeleting::Busy(b)) return b;
    return nullptr;
}

} // namespace

bool TVrnPageManager::RefuseInherited(TVrnBand *band, TVrnGroup *group)
{
    TVrnPage *page = GroupPage();
    if (!page) return false;
    TCascade cascade(page);
    if (group) {
        cascade.Add(group);
        cascade.Band(group->Header(), kHeadFootParts);
        cascade.Band(group->Footer(), kHeadFootParts);
    } else if (IsData(band)) {
        cascade.Band(band, kDataParts);
    } else if (IsSub(band)) {
        cascade.Band(band, kSubParts);
    } else if (IsDataHF(band)) {
        cascade.Band(band, kHeadFootParts);
    } else if (IsOverlay(band)) {
        cascade.Band(band, kOverlayParts);
    } else {
        cascade.Add(band);
    }
    if (!cascade.AnyInherited()) return false;
    ShowMessage(QString::fromLatin1(kAncestorRefusal));
    return true;
}

void TVrnPageManager::btnDeleteClick(TObject *)
{
    TVrnBand *band = SelectedBand();
    if (!band || RefuseInherited(band, nullptr)) return;
    bool children = ListCount(band->Labels()) > 0;
    for (int r = 0; r < int(FRows.size()) && !children; ++r)
        if (TVrnBand *b = RowBand(r); b && b->Band() == band) children = true;
    if (children && Application->MessageBox(QStringLiteral("This band contains labels or child bands.  Delete Anyway?"),
                                            QStringLiteral("Confirm Delete"), MB_YESNO) != IDYES)
        return;
    if (IsData(band))
        SubdataDelete(band);
    else if (IsSub(band))
        SubbandDelete(band);
    else if (IsDataHF(band))
        DataHFDelete(band);
    else if (IsOverlay(band))
        OverlayDelete(band);
}

void TVrnPageManager::SubdataDelete(TVrnBand *bd)
{
    DeleteBand(bd, kDataParts);
}

void TVrnPageManager::SubbandDelete(TVrnBand *bd)
{
    DeleteBand(bd, kSubParts);
}

void TVrnPageManager::DataHFDelete(TVrnBand *bd)
{
    DeleteBand(bd, kHeadFootParts);
}

void TVrnPageManager::OverlayDelete(TVrnBand *bd)
{
    DeleteBand(bd, kOverlayParts);
}

void TVrnPageManager::DeleteBand(TVrnBand *bd, unsigned parts)
{
    TVrnPage *page = GroupPage();
    if (!bd || !page) return;
    ComponentSelect(FPageDesigner, page);
    Cascade(bd, parts);
    Modified();
    OrderAndArrange();
    UpdateOutline();
}

void TVrnPageManager::Cascade(TVrnBand *band, unsigned parts)
{
    TComponentRef<TVrnBand> ref(band);
    TDeleting deleting(band);
    if (parts & bpLevel) FreeLevelOf(band);
    if (parts & bpSubBands) DeleteSubBandsOf(band);
    if (parts & bpDataBands) DeleteSubDataBandsOf(band);
    if (parts & bpHeadFoot) DeleteHFBandsOf(band);
    if (ref) DropBand(band);
}

// Each cascade looks for the next band from the start of its list after
// every deletion: a deletion changes the list, and the page frees a list
// that becomes empty.
void TVrnPageManager::DeleteSubBandsOf(TVrnBand *bd)
{
    if (TVrnPage *page = GroupPage(); page && bd)
        while (TVrnBand *sub = NextHanging(page->SubBands(), bd))
            Cascade(sub, kSubParts);
}

void TVrnPageManager::DeleteSubDataBandsOf(TVrnBand *bd)
{
    if (TVrnPage *page = GroupPage(); page && bd)
        while (TVrnBand *data = NextHanging(page->SubDataBands(), bd))
            Cascade(data, kDataParts);
}

void TVrnPageManager::DeleteHFBandsOf(TVrnBand *bd)
{
    if (TVrnPage *page = GroupPage(); page && bd)
        while (TVrnBand *hf = NextHanging(page->DataHFBands(), bd))
            Cascade(hf, kHeadFootParts);
}

// ---- groups ------------------------------------------------------------------------------------

void TVrnPageManager::GroupAddClick(TObject *)
{
    TVrnPage *page = dynamic_cast<TVrnGrouppage *>(GroupPage());
    if (!page) return;
    auto *group = new TVrnGroup(page->Owner());
    TComponentRef<TVrnGroup> ref(group);
    try {
        NameNew(group, QStringLiteral("Group"));
        group->SetParent(page);
        grouplist->Items().Add(group->Name());
        FGroupPosList.emplace_back(group);
        group->AddBands(page);
        group->SetLevel(grouplist->Items().Count());
        OrderAndArrange();
        UpdateOutline();
        grouplistClick(grouplist);
        Modified();
    } catch (...) {
        for (size_t i = FGroupPosList.size(); i-- > 0;)
            if (FGroupPosList[i].Get() == group) {
                FGroupPosList.erase(FGroupPosList.begin() + ptrdiff_t(i));
                if (int(i) < grouplist->Items().Count()) grouplist->Items().Delete(int(i));
            }
        if (ref) group->SafeDelete();
        throw;
    }
}

void TVrnPageManager::GroupDeleteClick(TObject *)
{
    TVrnGroup *group = SelectedGroup();
    TVrnPage *page = GroupPage();
    if (!group || !page) return;
    ComponentSelect(FPageDesigner, page);
    if (RefuseInherited(nullptr, group)) return;
    const TComponentRef<TVrnBand> header(group->Header()), footer(group->Footer());
    TComponentRef<TVrnGroup> ref(group);
    for (const auto *band : {&header, &footer}) {
        DeleteSubBandsOf(band->Get());
        DeleteSubDataBandsOf(band->Get());
    }
    if (!ref) return;
    group->SetParent(nullptr);
    const int index = GroupIndex();
    // The row goes with the group, and the selection with it.
    grouplist->SetItemIndex(-1);
    if (index >= 0 && index < grouplist->Items().Count()) grouplist->Items().Delete(index);
    if (index >= 0 && index < int(FGroupPosList.size())) FGroupPosList.erase(FGroupPosList.begin() + index);
    group->SafeDelete();
    int32_t level = 1;
    for (const auto &entry : FGroupPosList)
        if (TVrnGroup *g = entry.Get(); Alive(g)) g->SetLevel(level++);
    page->ArrangeBands();
    page->OrderBands();
    Modified();
    UpdateOutline();
    grouplistClick(grouplist);
}

void TVrnPageManager::MoveUpClick(TObject *)
{
    TVrnGroup *group = SelectedGroup();
    if (!group) return;
    group->SetLevel(group->Level() - 2);
    OrderAndArrange();
    UpdateLists();
    Modified();
}

void TVrnPageManager::MoveDownClick(TObject *)
{
    TVrnGroup *group = SelectedGroup();
    if (!group) return;
    group->SetLevel(group->Level() + 2);
    OrderAndArrange();
    UpdateLists();
    Modified();
}

// ---- routines on the designer ------------------------------------------------------------------

void ComponentSelect(IDesigner *Designer, TComponent *Component)
{
    if (Designer) Designer->SelectComponent(Component);
}

QString IxoGetMethodValue(const TObject *Instance, const QString &PropName, IDesigner *Designer)
{
    QString result;
    if (!Instance || !Designer) return result;
    for (const TPropInfo *prop : GetPropList(Instance))
        if (prop->Kind == TPropKind::pkMethod && prop->Name == PropName)
            result = Designer->GetMethodName(GetMethodProp(Instance, prop));
    return result;
}

void IxoRevertToAncestor(TPersistent *Instance, IDesigner *Designer)
{
    if (!Instance || !Designer) return;
    for (const TPropInfo *prop : GetPropList(Instance))
        Designer->Revert(Instance, prop);
}

} // namespace ixo
