/*
 * Builds the band manager window entirely in code and holds its message handlers and lookup
 * helpers. The constructor makes the two popup menus, the panels, header labels and owner-drawn
 * lists, binds every event to a member through a lambda on `this`, and ends with FormCreate to
 * reset the shared state. Row lookups turn list indexes into live bands and groups through guarded
 * references, so a row whose component has gone yields null. The message handlers rebuild the
 * lists, drive the Data Control Center, which is made on first use and freed in FormDestroy, and
 * start the design reports through the hooks in VrnDesignReports.
 */
#include "design/PageMan.h"

#include "design/PageManShared.h"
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

using namespace pageman;

namespace {

// Name and caption are taken as Latin-1 text; the caller attaches the item to a menu or submenu.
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
    // Every item gets the same handler, so that handler must tell the items apart by Sender, as
    // addbandClick does with Above1 and Below1.
    TMenuItem *menu = NewItem(owner, name, caption);
    for (TMenuItem *item : items) {
        item->OnClick = onClick;
        menu->Add(item);
    }
    return menu;
}

// The caption is cleared so the panel shows no text. Docked panels share their parent's space in
// the order they are made, which is why the constructor makes the bottom panel before the client
// one.
TPanel *NewPanel(TComponent *owner, TWinControl *parent, const char *name, TAlign align)
{
    auto *panel = new TPanel(owner);
    panel->SetName(QString::fromLatin1(name));
    panel->SetCaption(QString());
    panel->SetParent(parent);
    panel->SetAlign(align);
    return panel;
}

// Every header label sits 3 pixels from the top of its strip; `left` picks its column, here 5, 133
// or 259.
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

// The rows are owner-drawn at a fixed 14-pixel height, so nothing shows unless an OnDrawItem
// handler paints each row. The list fills whatever its parent leaves.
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
    // The window opens centred on screen at a fixed 443 by 400 size. A negative font height gives
    // the character height in pixels rather than a point size.
    SetPosition(poScreenCenter);
    SetBounds(283, 116, 443, 400);
    Font().SetName(QStringLiteral("Arial"));
    Font().SetHeight(-11);
    Font().SetColor(clBlack);
    // Each handler captures `this`, so it may run only while the form is alive; the destructor
    // clears OnDestroy for that reason.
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
    // Move Up and Move Down share one handler. The Tag of 1 on MoveDown1 tells it to move down,
    // and the default Tag of 0 means up.
    auto move = [this](TObject *sender) { MoveUp1Click(sender); };
    MoveUp1 = NewItem(this, "MoveUp1", "Move Up");
    MoveUp1->OnClick = move;
    MoveDown1 = NewItem(this, "MoveDown1", "Move Down");
    MoveDown1->SetTag(1);
    MoveDown1->OnClick = move;
    // A caption of "-" makes the item a separator line.
    N1 = NewItem(this, "N1", "-");
    Above1 = NewItem(this, "Above1", "Above");
    Below1 = NewItem(this, "Below1", "Below");
    AddSubBand1 = NewSubMenu(this, "AddSubBand1", "Add Sub Band", {Above1, Below1},
                             [this](TObject *sender) { addbandClick(sender); });
    // Add Data Band gets no handler here, because BandListPopupPopup fills it with one item per
    // guide each time the popup opens.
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
        // ItemAtPos with true gives -1 for a press below the last row, so a press on empty space
        // selects nothing. Double-clicks are left out, so the second press of a double-click does
        // not click the row again.
        if (button == mbLeft && !(shift & ssDouble) && BandList->ItemAtPos({x, y}, true) >= 0) BandListClick(sender);
    };
    BandList->OnDragDrop = [this](TObject *sender, TObject *source, int32_t x, int32_t y) {
        BandListDragDrop(sender, source, x, y);
    };
    BandList->OnDragOver = [this](TObject *sender, TObject *source, int32_t x, int32_t y, TDragState state,
                                  bool &accept) { BandListDragOver(sender, source, x, y, state, accept); };
    BandList->OnDrawItem = [this](TWinControl *c, int i, TRect r, TOwnerDrawState s) { BandListDrawItem(c, i, r, s); };

    // State is reset here directly rather than through an OnCreate event, after every control
    // exists.
    FormCreate(this);
}

TVrnPageManager::~TVrnPageManager()
{
    // The form's own end would call back into this part once it is gone.
    OnDestroy = nullptr;
    // Calling FormDestroy directly, with OnDestroy already cleared, frees the Data Control Center
    // once, before this object's members go.
    FormDestroy(this);
}

void TVrnPageManager::Publish(TPublisher<TVrnPageManager> &p)
{
    // Maps each private message number to its handler, so the page and the design surface can
    // reach this window by message.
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
    // FDataControl is a guarded reference: when the Data Control Center was already freed
    // elsewhere, Get returns null and nothing is freed twice.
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
    // FPage may hold any component. A component that is not a page, or a page that has gone, gives
    // null, so every caller checks the result.
    auto *page = dynamic_cast<TVrnPage *>(FPage.Get());
    return Alive(page) ? page : nullptr;
}

TVrnDSVariableOptions *TVrnPageManager::DataControl() const
{
    return FDataControl.Get();
}

TVrnBand *TVrnPageManager::RowBand(int index) const
{
    // An index of -1, as ItemIndex returns when nothing is selected, or one past the rows, gives
    // null.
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
    // Without a designer the change is not reported anywhere.
    if (FPageDesigner) FPageDesigner->Modified();
}

void TVrnPageManager::OrderAndArrange()
{
    if (TVrnPage *page = GroupPage()) {
        // The bands are sorted before they are laid out, so the layout sees the new order.
        page->OrderBands();
        page->ArrangeBands();
    }
}

// ---- messages ---------------------------------------------------------------------------------

void TVrnPageManager::UpdateForm(TMessage &)
{
    // Both lists are rebuilt first, then the Data Control Center, if there is one, is sent its
    // refresh.
    UpdateLists();
    RefreshVars();
}

void TVrnPageManager::SetDataLists(TMessage &)
{
    // Needs both the page and its designer; when either is missing the message is ignored.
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
    // Made once, with the application as owner, and pointed back at this window; later calls
    // return the same window while it lives.
    if (!FDataControl) {
        auto *control = CreateForm<TVrnDSVariableOptions>(Application);
        control->PageManager = this;
        FDataControl = control;
    }
    return FDataControl.Get();
}

void TVrnPageManager::DoDataControl(TMessage &)
{
    // InDataControl stops reentry while the variables are updated, since that update can lead back
    // here or to DataUpdateVars, which checks the same flag.
    if (InDataControl) return;
    TVrnPage *page = GroupPage();
    if (!page) return;
    TGuard guard(InDataControl);
    // `show` is decided inside the upkeep scope, but the window is shown only after that scope has
    // closed.
    bool show = false;
    TVrnDSVariableOptions *control = nullptr;
    {
        // Opening the window keeps the automatic variables in step; that
        // changes nothing the user made.
        TDesignUpkeepScope upkeep(FindDesigner(page));
        page->UpdateVarList();
        control = NeedDataControl();
        show = control->UpdateVars();
    }
    if (show) control->Show();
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
    // The refresh is posted rather than run now, so it runs later from the message queue.
    if (TVrnDSVariableOptions *control = FDataControl.Get()) PostMessage(control, WM_USER);
}

void TVrnPageManager::RunOverReport(TMessage &)
{
    TVrnPage *page = GroupPage();
    // An empty hook leaves the request without effect, for example when the unit holding the
    // overview form is not linked in.
    if (page && VrnDesignReports.Overview) VrnDesignReports.Overview(page->Report(), page);
}

void TVrnPageManager::RunDiagReport(TMessage &)
{
    TVrnPage *page = GroupPage();
    if (page && VrnDesignReports.Diagnostic) VrnDesignReports.Diagnostic(page->Report(), page, FPageDesigner);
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
    // Every published property is checked. The match must be an event property whose name equals
    // PropName exactly, and if several matched, the last one would win.
    for (const TPropInfo *prop : GetPropList(Instance))
        if (prop->Kind == TPropKind::pkMethod && prop->Name == PropName)
            result = Designer->GetMethodName(GetMethodProp(Instance, prop));
    return result;
}

void IxoRevertToAncestor(TPersistent *Instance, IDesigner *Designer)
{
    if (!Instance || !Designer) return;
    // Each property goes to the designer in the order GetPropList returns them.
    for (const TPropInfo *prop : GetPropList(Instance))
        Designer->Revert(Instance, prop);
}

} // namespace ixo
