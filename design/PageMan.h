#pragma once
// The band manager: one tool window per group page being designed. It shows
// the page's bands as an indented, colour-coded outline with tree lines and
// its groups as a three-column list, adds, deletes, moves and re-parents
// bands and groups through two popup menus and drags inside the outline,
// and answers the private messages that the page and the design surface
// send it (rebuild, data-source lists, select the page, the Data Control
// Center, the overview and diagnostic reports).
//
// The page's component editor (VrnPageEditor.h) creates it hidden, with the
// application as owner, and stores it in the page's PageManager; the page
// frees it when the page goes. It keeps the page it manages and the
// designer of the module that holds the page, which the latest component
// editor of the page points it at.
//
// Rows of both lists hold guarded references: a band or group freed
// elsewhere (deleted in the designer) leaves a row that draws nothing and
// whose clicks do nothing until the posted rebuild drops it.
#include "framework/designer/DesignIntf.h"
#include "framework/designer/IxoDesignExport.h"
#include "framework/forms/Forms.h"
#include "framework/forms/StdCtrls.h"

#include <functional>
#include <memory>
#include <vector>

namespace ixo {

struct TDBItem;
struct TDsgItem;
struct TExprItem;
struct TTotalItem;
class TCanvas;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TVrnBand;
class TVrnDSGuide;
class TVrnDSVariableOptions;
class TVrnGroup;
class TVrnPage;
class TVrnReport;

// The design-time reports the band manager and the Data Control Center run,
// installed by the units that hold their forms. Each makes its form, runs the
// report held in it and frees the form again, also when the run fails.
// While a hook is empty its request does nothing.
struct IXO_DESIGN_EXPORT TVrnDesignReports {
    // The overview of the report, for the group page it was asked from.
    std::function<void(TVrnReport *report, TVrnPage *page)> Overview;
    // The diagnostic report of the group page it was asked from, reading
    // events through the designer.
    std::function<void(TVrnReport *report, TVrnPage *page, IDesigner *designer)> Diagnostic;
    // The variable report of a page from the Data Control Center's rows.
    std::function<void(TVrnPage *page, const std::vector<std::unique_ptr<TDsgItem>> &dsgList,
                       const std::vector<std::unique_ptr<TExprItem>> &exprList,
                       const std::vector<std::unique_ptr<TTotalItem>> &totalList,
                       const std::vector<std::unique_ptr<TDBItem>> &dbList)>
        Variables;
};
IXO_DESIGN_EXPORT extern TVrnDesignReports VrnDesignReports;

class IXO_DESIGN_EXPORT TVrnPageManager : public TForm {
    IXO_CLASS(TVrnPageManager, TForm)
public:
    explicit TVrnPageManager(TComponent *owner);
    ~TVrnPageManager() override;
    static void Publish(TPublisher<TVrnPageManager> &p);

    // The group page this window manages.
    TComponent *Page() const { return FPage.Get(); }
    void SetPage(TComponent *value) { FPage = value; }
    // The page's groups in the order of the rows of grouplist.
    const std::vector<TComponentRef<TVrnGroup>> &GroupPosList() const { return FGroupPosList; }
    // The designer of the module holding the page. The host keeps it while
    // the module is open, and the page, whose going frees this window, is
    // closed with the module.
    IDesigner *PageDesigner() const { return FPageDesigner; }
    void SetPageDesigner(IDesigner *value) { FPageDesigner = value; }
    // The Data Control Center once the first request made it, else null.
    TVrnDSVariableOptions *DataControl() const;

    // The band of an outline row and the group of a group row; null for an
    // index out of range and for one that has gone.
    TVrnBand *RowBand(int index) const;
    TVrnGroup *RowGroup(int index) const;

    // ---- the window ----
    TPanel *BandPanel = nullptr;
    TPanel *Panel2 = nullptr;
    TLabel *Label1 = nullptr;
    TLabel *dslabel = nullptr;
    TListBox *BandList = nullptr;
    TPanel *GroupPanel = nullptr;
    TPanel *Panel5 = nullptr;
    TPanel *Panel1 = nullptr;
    TLabel *GroupLabel = nullptr;
    TLabel *VariableLabel = nullptr;
    TLabel *EventLabel = nullptr;
    TListBox *grouplist = nullptr;
    TPopupMenu *GroupListPopup = nullptr;
    TMenuItem *GroupAdd = nullptr;
    TMenuItem *GroupDelete = nullptr;
    TMenuItem *MoveUp = nullptr;
    TMenuItem *MoveDown = nullptr;
    TPopupMenu *BandListPopup = nullptr;
    TMenuItem *MoveUp1 = nullptr;
    TMenuItem *MoveDown1 = nullptr;
    TMenuItem *N1 = nullptr;
    TMenuItem *AddSubBand1 = nullptr;
    TMenuItem *Above1 = nullptr;
    TMenuItem *Below1 = nullptr;
    TMenuItem *AddDataBand1 = nullptr;
    TMenuItem *AddHeadFoot1 = nullptr;
    TMenuItem *DataHeader1 = nullptr;
    TMenuItem *DataFooter1 = nullptr;
    TMenuItem *AddOverlay1 = nullptr;
    TMenuItem *PrintFirst1 = nullptr;
    TMenuItem *PrintLast1 = nullptr;
    TMenuItem *N2 = nullptr;
    TMenuItem *Delete1 = nullptr;

    // ---- form events ----
    void FormCreate(TObject *Sender);
    // Frees the Data Control Center.
    void FormDestroy(TObject *Sender);
    void FormShow(TObject *Sender);
    void Button2Click(TObject *Sender);

    // ---- the lists ----
    // The group list from the page's groups, the caption "Band Manager for
    // <page name>", then the outline. Nested calls return at once.
    void UpdateLists();
    // One outline row per band of the page's Bands, in order; drops the
    // selection. Nested calls return at once.
    void UpdateOutline();
    // A band selected makes it the designer's selection; the group list's
    // selection is cleared either way.
    void BandListClick(TObject *Sender);
    void grouplistClick(TObject *Sender);
    void BandListDrawItem(TWinControl *Control, int Index, TRect Rect, TOwnerDrawState State);
    void grouplistDrawItem(TWinControl *Control, int Index, TRect Rect, TOwnerDrawState State);

    // ---- the popup menus ----
    void GroupListPopupPopup(TObject *Sender);
    // Enables the items for the selected band and fills Add Data Band with
    // "No DataSource" and one item per guide of the page.
    void BandListPopupPopup(TObject *Sender);

    // ---- bands ----
    // A sub band above (Above1) or below the selected band.
    void addbandClick(TObject *Sender);
    // A data band on the selected band, with the data source of the guide
    // the item stands for (none for "No DataSource"). When the page's guides
    // changed since the popup opened so that the item's guide is no longer
    // at its place, the band gets no data source and no guide changes.
    void subdataaddClick(TObject *Sender);
    // A data header (DataHeader1) or footer on the selected data band.
    void addheadfootbandClick(TObject *Sender);
    // An overlay printed first (PrintFirst1) or last.
    void AddOverLayClick(TObject *Sender);
    // Moves the selected band up (Tag 0) or down (Tag 1) among its siblings.
    void MoveUp1Click(TObject *Sender);
    // Deletes the selected band with what hangs on it, after asking when
    // there is something on it. Refused when any band or level that would
    // go comes from an ancestor form.
    void btnDeleteClick(TObject *Sender);
    void BandListDragOver(TObject *Sender, TObject *Source, int32_t X, int32_t Y, TDragState State, bool &Accept);
    void BandListDragDrop(TObject *Sender, TObject *Source, int32_t X, int32_t Y);

    // The four deletions of one band, and the cascades over the page's lists.
    void SubdataDelete(TVrnBand *bd);
    void SubbandDelete(TVrnBand *bd);
    void DataHFDelete(TVrnBand *bd);
    void OverlayDelete(TVrnBand *bd);
    void DeleteSubBandsOf(TVrnBand *bd);
    void DeleteSubDataBandsOf(TVrnBand *bd);
    void DeleteHFBandsOf(TVrnBand *bd);

    // ---- groups ----
    void GroupAddClick(TObject *Sender);
    // Deletes the selected group with its bands and what hangs on them; no question.
    void GroupDeleteClick(TObject *Sender);
    void MoveUpClick(TObject *Sender);
    void MoveDownClick(TObject *Sender);

    // ---- data lists ----
    // Appends the data source the designer names `S` to the page's lists,
    // by the rule of VrnAddDataList (VrnDataLists.h).
    void AddDataLists(const QString &S);

private:
    // ---- messages ----
    void UpdateForm(TMessage &message);
    void SetDataLists(TMessage &message);
    void SelectGroupPage(TMessage &message);
    void DoDataControl(TMessage &message);
    void DataUpdateVars(TMessage &message);
    void VarChanged(TMessage &message);
    void RunOverReport(TMessage &message);
    void RunDiagReport(TMessage &message);

    // Posts the Data Control Center its refresh, when it exists.
    void RefreshVars();
    // The Data Control Center, made on first use.
    TVrnDSVariableOptions *NeedDataControl();
    bool IsSameLevel(const TComponent *DataSource, const TVrnBand *Band) const;
    bool ValidMove(TVrnBand *moved, TVrnBand *target) const;
    int GroupIndex() const;
    int BandIndex() const;
    TVrnPage *GroupPage() const;
    TVrnBand *SelectedBand() const;
    TVrnGroup *SelectedGroup() const;
    void Modified();
    // Reorders and lays out the page's bands.
    void OrderAndArrange();
    // The outline rebuilt with `band` selected, and selected in the designer.
    void ShowNewBand(TVrnBand *band);
    // Whether anything that deleting `band` (or `group`) would take is
    // inherited; tells the user so.
    bool RefuseInherited(TVrnBand *band, TVrnGroup *group);
    // One of the four deletions of a band: the page selected, the band freed
    // with the `parts` that go with it, the page ordered and the outline rebuilt.
    void DeleteBand(TVrnBand *bd, unsigned parts);
    // Frees the band with its `parts`, each walked down in turn.
    void Cascade(TVrnBand *band, unsigned parts);

    // ---- outline geometry ----
    int RowOf(const TVrnBand *band) const;
    int Depth(TVrnBand *band) const;
    TVrnGroup *GroupOf(const TVrnBand *band) const;
    bool IsGroupHeader(const TVrnBand *band) const;
    bool IsGroupFooter(const TVrnBand *band) const;
    bool IsFirst(int pos, const TVrnBand *band) const;
    bool IsLast(int pos, const TVrnBand *band) const;
    void DrawTreeLines(TCanvas &cv, int pos, TVrnBand *band, const TRect &row, int32_t left);

    TComponentRef<TComponent> FPage;
    std::vector<TComponentRef<TVrnGroup>> FGroupPosList;
    IDesigner *FPageDesigner = nullptr;
    TComponentRef<TVrnDSVariableOptions> FDataControl;
    bool InDataControl = false;
    bool InUpdateLists = false;
    bool InUpdateOutline = false;
    std::vector<TComponentRef<TVrnBand>> FRows;
    // The items of Add Data Band with the guide each stood for when the popup opened.
    struct TGuideItem {
        TComponentRef<TMenuItem> Item;
        TComponentRef<TVrnDSGuide> Guide;
    };
    std::vector<TGuideItem> FGuideItems;
};

// Makes the component the designer's selection; nothing without a designer.
IXO_DESIGN_EXPORT void ComponentSelect(IDesigner *Designer, TComponent *Component);
// The name of the handler held by the instance's event property whose name
// is exactly PropName (letter case counts); empty when there is no such
// event property, no handler or no designer.
IXO_DESIGN_EXPORT QString IxoGetMethodValue(const TObject *Instance, const QString &PropName, IDesigner *Designer);
// Has the designer revert every published property of the instance, in
// published order, to its ancestor's value.
IXO_DESIGN_EXPORT void IxoRevertToAncestor(TPersistent *Instance, IDesigner *Designer);

} // namespace ixo
