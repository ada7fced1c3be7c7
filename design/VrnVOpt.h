#pragma once
// The Data Control Center: the window that shows every variable of one group
// page. Its grid lists the page's data-source guides with their switch for
// automatic variables and their level; beside it the defined and available
// fields of the current guide's data set; below it the expression, total
// and manual database variables. Every list marks what the report uses
// ("> ", green) and where update levels disagree ("* ", red).
//
// Its band manager creates it, with the application as owner, on the first
// request for it, sets PageManager, and frees it with itself; the window
// reaches the page only as the band manager's Page and the form designer
// only as its PageDesigner. Closing the window only hides it.
//
// The controls and handlers are public, as a form's are to the code and the
// tools that drive it.
#include "framework/designer/IxoDesignExport.h"
#include "framework/forms/Forms.h"
#include "framework/forms/Grids.h"
#include "framework/forms/StdCtrls.h"
#include "output/IxoTypes.h"

#include <memory>
#include <vector>

namespace ixo {

class TButton;
class TDataSource;
class TGraphic;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TStringList;
class TVrnDBVar;
class TVrnDSGuide;
class TVrnPage;
class TVrnPageManager;
class TVrnVar;

enum TIxoDSOptionsStateFlag : uint8_t {
    dsoUpdatingVars = 1u << 0, // UpdateVars runs
    dsoRefreshLists = 1u << 1, // RefreshLists runs
};
using TIxoDSOptionsState = uint8_t;

// The field names of the guide's data set into `list` (emptied first);
// nothing without guide, data source or data set. A data set that raises
// while listing them leaves what it gave before (usually nothing).
IXO_DESIGN_EXPORT void FillDsgFieldList(const TVrnDSGuide *guide, TStringList &list);
// The guide's automatic variables (database variables of the guide's page
// that its data source feeds, kept by the guide) in the page's order, into
// `list` (emptied first); nothing without guide or data source.
IXO_DESIGN_EXPORT void FillDsgVarList(const TVrnDSGuide *guide, std::vector<TVrnDBVar *> &list);

class IXO_DESIGN_EXPORT TVrnDSVariableOptions : public TForm {
    IXO_CLASS(TVrnDSVariableOptions, TForm)
public:
    explicit TVrnDSVariableOptions(TComponent *owner);
    ~TVrnDSVariableOptions() override;
    static void Publish(TPublisher<TVrnDSVariableOptions> &p);

    // The owning band manager; nil until it sets itself.
    TVrnPageManager *PageManager = nullptr;

    // Brings the page's automatic variables in step with its guides; true
    // when the window may be shown. More than 99 variables to make switches
    // the guides concerned off and shows the window modally instead (false).
    // A call made while one runs answers true at once.
    bool UpdateVars();
    // Brings the guide's automatic variables in step with its data set:
    // those of fields gone are deleted (unless inherited), those of new
    // fields made while the guide creates them; field names match whatever
    // their letter case. Marks the form modified.
    void UpdateDSG(TVrnDSGuide *guide);
    // The guide's automatic variable of the field (letter case ignored); null when none.
    TVrnDBVar *GetDbVar(const TVrnDSGuide *guide, const QString &field) const;
    // Makes the guide's automatic variable of the field unless it has one.
    void AddDbVar(TVrnDSGuide *guide, const QString &field);
    // A design-time object of the page changed: a refresh is posted, to run
    // from the message loop (every post refreshes once).
    void ObjectChanged();

    // The rows behind the lists, in list order (the variable report prints them).
    const std::vector<std::unique_ptr<TDsgItem>> &DsgList() const { return FDsgList; }
    const std::vector<std::unique_ptr<TExprItem>> &ExprList() const { return FExprList; }
    const std::vector<std::unique_ptr<TTotalItem>> &TotalList() const { return FTotalList; }
    const std::vector<std::unique_ptr<TDBItem>> &DBList() const { return FDBList; }
    TIxoDSOptionsState DSOptionsState() const { return FDSOptionsState; }
    // How many refreshes ran.
    int Refreshes() const { return FRefreshes; }

    // ---- the form ----
    TPanel *DataSourcePanel;
    TPanel *DataSourceListPanel;
    TLabel *AutoLabel, *DataSourceLabel, *DSLevelLabel;
    TSpeedButton *DataSourceZoom;
    TPanel *Panel6;
    TStringGrid *DataSourceList;

    TPanel *ExprPanel;
    TPanel *ExprVarPanel;
    TLabel *ExprLabel, *ExprLevelLabel, *ExprEventLabel, *ExprTypeLabel;
    TSpeedButton *ExprZoom;
    TListBox *ExprVarList;

    TPanel *totalpanel;
    TPanel *TotalVarPanel;
    TLabel *TotalLabel, *totalLevelLabel, *TotalVariableLabel;
    TSpeedButton *TotalZoom;
    TListBox *TotalVarList;

    TPanel *DBVarPanel;
    TPanel *Panel5;
    TLabel *DBLabel, *DBSourceLabel, *DBFieldLabel, *DBLevelLabel;
    TSpeedButton *DbVarZoom;
    TListBox *DBVarList;

    TPanel *FieldsPanel;
    TPanel *Panel1, *Panel2;
    TSpeedButton *FieldZoom;
    TListBox *flist;

    TPanel *VarPanel;
    TPanel *Panel3, *Panel7;
    TSpeedButton *VarZoom;
    TListBox *clist;

    TPanel *ButtonPanel;
    TLabel *Label1, *Label2;
    TButton *Button1, *Button2, *Button3, *Button4;
    // They hold the glyphs the zoom buttons take: a magnifier with a plus
    // and one with a minus.
    TSpeedButton *ZOOMIN, *ZOOMOUT;

    TPopupMenu *DSListPopup;
    TMenuItem *RevertDsgItem, *DeleteDsgItem, *AddDsgItem;
    TPopupMenu *flistpopup;
    TMenuItem *flistAdd, *flistSelectAll;
    TPopupMenu *clistPopup;
    TMenuItem *Delete1, *SelectAllUnused1, *SelectAll1;
    TPopupMenu *ExprListPopup;
    TMenuItem *ExprDelete, *ExprUnused, *ExprSelectAll, *ExprAdd;
    TMenuItem *String1, *Float1, *Integer1, *Boolean1, *DateTime1, *Blob1, *Memo1, *Graphic1, *Currency1;
    TPopupMenu *TotalListPopup;
    TMenuItem *TotalDelete, *TotalSelectAllUnused, *TotalSelectAll;
    TPopupMenu *DBListPopup;
    TMenuItem *DBDelete, *DBSelectUnused, *DBSelectAll, *Add1;

    // ---- handlers ----
    void FormCreate(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormResize(TObject *Sender);
    void FormShow(TObject *Sender);
    void DataSourcePanelResize(TObject *Sender);

    void DataSourceListClick(TObject *Sender);
    void DataSourceListDrawCell(TObject *Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    // The check box of the guide in the row under the mouse.
    void DataSourceListMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
    void ExprVarListClick(TObject *Sender);
    void ExprVarListDrawItem(TWinControl *Control, int Index, TRect Rect, TOwnerDrawState State);
    void TotalVarListClick(TObject *Sender);
    void TotalVarListDragDrop(TObject *Sender, TObject *Source, int32_t X, int32_t Y);
    void TotalVarListDragOver(TObject *Sender, TObject *Source, int32_t X, int32_t Y, TDragState State, bool &Accept);
    void TotalVarListDrawItem(TWinControl *Control, int Index, TRect Rect, TOwnerDrawState State);
    void DBVarListClick(TObject *Sender);
    void DBVarListDragDrop(TObject *Sender, TObject *Source, int32_t X, int32_t Y);
    void DBVarListDragOver(TObject *Sender, TObject *Source, int32_t X, int32_t Y, TDragState State, bool &Accept);
    void DBVarListDrawItem(TWinControl *Control, int Index, TRect Rect, TOwnerDrawState State);
    void flistClick(TObject *Sender);
    void flistDragDrop(TObject *Sender, TObject *Source, int32_t X, int32_t Y);
    void flistDragOver(TObject *Sender, TObject *Source, int32_t X, int32_t Y, TDragState State, bool &Accept);
    void flistDrawItem(TWinControl *Control, int Index, TRect Rect, TOwnerDrawState State);
    void clistClick(TObject *Sender);
    void clistDragDrop(TObject *Sender, TObject *Source, int32_t X, int32_t Y);
    void clistDragOver(TObject *Sender, TObject *Source, int32_t X, int32_t Y, TDragState State, bool &Accept);
    void clistDrawItem(TWinControl *Control, int Index, TRect Rect, TOwnerDrawState State);

    // Close, Help, Optimize, Print.
    void Button1Click(TObject *Sender);
    void Button2Click(TObject *Sender);
    void Button3Click(TObject *Sender);
    void Button4Click(TObject *Sender);
    // The zoom buttons of the left column, and those of the right one (no
    // sender: every button of the column back to the common layout).
    void DataSourceZoomClick(TObject *Sender);
    void FieldZoomClick(TObject *Sender);

    void DSListPopupPopup(TObject *Sender);
    void RevertDsgItemClick(TObject *Sender);
    void DeleteDsgItemClick(TObject *Sender);
    void AddDsgItemClick(TObject *Sender);
    void flistpopupPopup(TObject *Sender);
    void flistAddClick(TObject *Sender);
    void flistSelectAllClick(TObject *Sender);
    void clistPopupPopup(TObject *Sender);
    void Delete1Click(TObject *Sender);
    void SelectAllUnused1Click(TObject *Sender);
    void SelectAll1Click(TObject *Sender);
    void ExprListPopupPopup(TObject *Sender);
    void ExprDeleteClick(TObject *Sender);
    void ExprUnusedClick(TObject *Sender);
    void ExprSelectAllClick(TObject *Sender);
    void ExprAddClick(TObject *Sender);
    void TotalListPopupPopup(TObject *Sender);
    void TotalDeleteClick(TObject *Sender);
    void TotalSelectAllUnusedClick(TObject *Sender);
    void TotalSelectAllClick(TObject *Sender);
    void DBListPopupPopup(TObject *Sender);
    void DBDeleteClick(TObject *Sender);
    void DBSelectUnusedClick(TObject *Sender);
    void DBSelectAllClick(TObject *Sender);
    void Add1Click(TObject *Sender);

private:
    void CreateControls();
    void CreateMenus();
    void IxoRefreshVarLists(TMessage &message);
    // The two ends of a refresh, which it posts to itself: a refresh request
    // that arrives between them was posted while the refresh ran.
    void RefreshBegun(TMessage &message);
    void RefreshEnded(TMessage &message);

    // Refills every list from the page, once at a time.
    void RefreshLists();
    void UpdateDsgList();
    // The defined and available fields of the current guide.
    void UpdateCFList();
    void UpdateDBVarList();
    void UpdateExprList();
    void UpdateTotalList();

    // The band manager's page; nil without band manager.
    TVrnPage *GetGroupPage() const;
    // Whether the grid's current row is one of DsgList.
    bool DsgOk() const;
    // The guide of the current row; nil unless DsgOk (or once it is gone).
    TVrnDSGuide *CurrentGuide() const;
    // The page's first variable named exactly `name`.
    TVrnVar *GetVar(const QString &name) const;
    bool VarUsed(const TVrnVar *var) const;
    // Makes the component, or the page for nil, the designer's selection.
    void SelectComponent(TComponent *c);
    // Clears the selection of every variable list but Sender.
    void UnSelectStuff(TObject *Sender);
    // Selects exactly the items of the list whose variable is not used.
    void SelectUnused(TListBox *list, bool byField);
    // The square of a guide's check box in its grid cell.
    static TRect CheckSquare(const TRect &cell);

    // ---- operations on variables and guides ----
    // Marks the designed form modified; nothing without a designer.
    void MarkModified();
    // A new variable of the page, owned by the designed form and named from
    // `base`; null without page. Freed again when naming or placing fails.
    template <class T> T *NewVar(const QString &base);
    // Takes the variable off the page and frees it.
    static void DeleteVar(TVrnVar *var);
    // Defines the selected available fields, or undefines the selected
    // defined ones, of the current guide.
    void FListDefine();
    void CListDelete();
    // A total of each selected variable of the list, and a manual database
    // variable of each selected field; the new rows selected.
    void AddTotal(TListBox *source);
    void AddManualDBVar(TListBox *source);
    // Selects the rows from `first` to the end, the last current, and lets
    // the list's click select it in the designer.
    void SelectNewRows(TListBox *list, int first, void (TVrnDSVariableOptions::*click)(TObject *));
    // Deletes the variables selected in the list, all but inherited ones.
    void DeleteETList(TListBox *list);
    // Deletes every unused automatic variable of the guides not inherited,
    // and those guides left without one.
    void Optimize();
    // Deletes the guide; its data source, when the page lists it, gets no
    // new guide until "Add" brings it back.
    void DeleteGuide(TVrnDSGuide *guide);
    // After guides went or came back: the form marked modified, the page's
    // variable list and the automatic variables updated, the lists refilled.
    void GuidesChanged();

    std::vector<std::unique_ptr<TDsgItem>> FDsgList;
    // The guide of each row of FDsgList.
    std::vector<TComponentRef<TVrnDSGuide>> FDsgGuides;
    std::vector<std::unique_ptr<TExprItem>> FExprList;
    std::vector<std::unique_ptr<TTotalItem>> FTotalList;
    std::vector<std::unique_ptr<TDBItem>> FDBList;
    TIxoDSOptionsState FDSOptionsState = 0;
    bool DataSourceZoomed = false, ExprZoomed = false, TotalZoomed = false, DBVarZoomed = false;
    bool FieldZoomed = false, VarZoomed = false;
    // The glyphs of ZOOMIN and ZOOMOUT, which the zoom buttons share.
    std::shared_ptr<TGraphic> FZoomInGlyph, FZoomOutGlyph;
    int FRefreshes = 0;
    // Refreshes whose begin mark has come through the message loop and whose
    // end mark has not: a request between the two was posted while they ran.
    int FRefreshesPending = 0;
};

} // namespace ixo
