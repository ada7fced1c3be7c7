#pragma once
// A report page: the container of one page's bands, levels, variables,
// labels, groups and data-source guides, with their registration lists, its
// data link and the state the engine runs on. TVrnGrouppage is the page class
// a report creates and the one the grouping objects require.
//
// The private messages WM_USER (0x400) to WM_USER+14 (0x40E) coordinate the
// report's objects with the design-time package; their numbers are below.
#include "framework/db/DB.h"
#include "framework/forms/Forms.h"
#include "framework/graphics/Graphics.h"
#include "framework/rtl/SysUtils.h"
#include "report/IxoPage.h"
#include "report/PSetup.h"
#include "report/VrnBand.h"
#include "report/VrnCtrl.h"
#include "report/VrnList.h"
#include "report/VrnVar.h"

#include <QStringList>
#include <memory>

namespace ixo {

class TIxoDataSourceManager;
class TIxoOutput;
class TVrnPage;
class TVrnReport;

// Private messages (handlers by name in the comments).
enum : uint32_t {
    WM_VRN_UPDATEVARLIST = WM_USER + 0,   // page: GPUpdateVarList; Data Control Center: IxoRefreshVarLists
    WM_VRN_UPDATEFORM = WM_USER + 1,      // band manager: UpdateForm
    WM_VRN_SETDATALISTS = WM_USER + 2,    // band manager: SetDataLists
    WM_VRN_CREATEPAGE = WM_USER + 3,      // report: VrnCreatePage
    WM_VRN_ADDBANDS = WM_USER + 4,        // page: VRNAddBands
    WM_VRN_SELECTGROUPPAGE = WM_USER + 5, // band manager: SelectGroupPage
    WM_VRN_DODATACONTROL = WM_USER + 8,   // band manager: DoDataControl
    WM_VRN_DATAUPDATEVARS = WM_USER + 9,  // band manager: DataUpdateVars
    WM_VRN_VARCHANGED = WM_USER + 10,     // band manager: VarChanged
    WM_VRN_RUNOVERREPORT = WM_USER + 11,  // band manager: RunOverReport
    WM_VRN_RUNDIAGREPORT = WM_USER + 12,  // band manager: RunDiagReport
    WM_VRN_MODIFYLABEL = WM_USER + 13,    // band: ModifyLabel
    WM_VRN_NOCOPYREPORT = WM_USER + 14,   // report: NoCopyReport
};

enum TVrnOutputType : uint8_t { otNormal, otRichText };
enum TVrnStatus : uint8_t { ssBegin, ssEnd, ssPrinting, ssNoWhere, ssGenerating };
enum TVrnPageStateFlag : uint8_t { psArrangeBands = 1u << 0, psUpdateVarList = 1u << 1, psInsertBand = 1u << 2 };
using TVrnPageState = uint8_t;

using TVrnOnUpdateStatus = TEvent<void(TVrnPage *page, TVrnStatus stat)>;
using TVrnOnNewPage = TEvent<void(TVrnPage *page, TIxoOutput *printTo, int32_t pageNumber)>;
using TVrnOnBeforeNewPage = TEvent<void(TVrnPage *page, bool &doNewPage)>;
using TVrnPageAfterSkipEvent = TEvent<void(TVrnPage *page)>;

class TVrnPage : public TScrollBox, public IVrnPageSetupHost {
    IXO_CLASS(TVrnPage, TScrollBox)
public:
    explicit TVrnPage(TComponent *owner);
    // Deleting a page is never refused. Groups go with it when AllowDelete is
    // set; its children go while the page is still whole.
    ~TVrnPage() override;
    static void Publish(TPublisher<TVrnPage> &p);

    // ---- published ----
    bool TwoPass() const { return FTwoPass; }
    void SetTwoPass(bool value) { FTwoPass = value; }
    bool ClipLabels() const { return FClipLabels; }
    void SetClipLabels(bool value) { FClipLabels = value; }
    // Owned; its Page is this page.
    TVrnPageSetup *PageSetup() const { return FPageSetup.get(); }
    TVrnUnits Units() const { return FPageSetup->Units(); }
    TVrnBorderType BorderType() const { return FBorderType; }
    void SetBorderType(TVrnBorderType value);
    TVrnOutputType OutputType() const { return FOutputType; }
    void SetOutputType(TVrnOutputType value) { FOutputType = value; }
    const QString &IxoFileName() const { return FIxoFileName; }
    void SetIxoFileName(const QString &value) { FIxoFileName = value; }
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &value) { FDescription = value; }
    const QString &RtfFile() const { return FRtfFile; }
    void SetRtfFile(const QString &value) { FRtfFile = value; }
    bool CloseDataSet() const { return FCloseDataSet; }
    void SetCloseDataSet(bool value) { FCloseDataSet = value; }
    TVrnDataRange DataRange() const { return FDataRange; }
    void SetDataRange(TVrnDataRange value) { FDataRange = value; }
    bool OmitLastPgFt() const { return FOmitLastPgFt; }
    void SetOmitLastPgFt(bool value) { FOmitLastPgFt = value; }
    TVrnBand *Head() const { return FHead.Get(); }
    void SetHead(TVrnBand *value) { SetMainBand(FHead, value); }
    TVrnBand *Detail() const { return FDetail.Get(); }
    void SetDetail(TVrnBand *value) { SetMainBand(FDetail, value); }
    TVrnBand *Foot() const { return FFoot.Get(); }
    void SetFoot(TVrnBand *value) { SetMainBand(FFoot, value); }
    TVrnBand *PageHead() const { return FPageHead.Get(); }
    void SetPageHead(TVrnBand *value) { SetMainBand(FPageHead, value); }
    TVrnBand *PageFoot() const { return FPageFoot.Get(); }
    void SetPageFoot(TVrnBand *value) { SetMainBand(FPageFoot, value); }
    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *value);
    bool CloseDataSources() const { return FCloseDataSources; }
    void SetCloseDataSources(bool value) { FCloseDataSources = value; }
    bool NoDataQuit() const { return FNoDataQuit; }
    void SetNoDataQuit(bool value) { FNoDataQuit = value; }
    bool NoRecordCount() const { return FNoRecordCount; }
    void SetNoRecordCount(bool value) { FNoRecordCount = value; }
    bool GroupPageBreaks() const { return FGroupPageBreaks; }
    void SetGroupPageBreaks(bool value) { FGroupPageBreaks = value; }
    TFont *FontObject() const { return &Font(); }
    bool IsColorStored() const { return !ParentColor(); }
    bool IsFontStored() const { return !ParentFont(); }

    TNotifyEvent OnPreview;
    TVrnOnUpdateStatus OnUpdateStatus;
    TNotifyEvent OnDataStart;
    TNotifyEvent OnDataSkip;
    TNotifyEvent OnDataFinish;
    TVrnDataFilterEvent OnDataFilter;
    TVrnPageAfterSkipEvent OnAfterDataSkip;
    TNotifyEvent OnNoData;
    TVrnOnNewPage OnNewPage;
    TVrnOnBeforeNewPage OnBeforeNewPage;

    // ---- public state ----
    TVrnReport *Report() const;
    void SetReport(TVrnReport *report);
    // The report's resolution; the screen's without a report.
    int32_t PixelsPerInch() const;
    const QString &PageName() const { return FPageName; }
    virtual void SetPageName(const QString &name);
    int32_t Order() const { return FOrder; }
    // Order := pos and PageName := "Page: <pos>".
    virtual void SetOrder(int32_t pos);
    // The band manager window of the design-time package; freed with the page.
    TWinControl *PageManager() const { return FPageManager.Get(); }
    void SetPageManager(TWinControl *value) { FPageManager = value; }
    TDateTime StartDateTime() const { return FStartDateTime; }
    void SetStartDateTime(TDateTime value) { FStartDateTime = value; }
    bool AllowDelete() const { return FAllowDelete; }
    void SetAllowDelete(bool value) { FAllowDelete = value; }
    bool OkDelete() const;
    // Frees the page (groups included); an exception raised while it goes is dropped.
    void SafeDelete();
    // Deletes every group with its bands.
    void DeleteAllGroups();
    TVrnPageState PageState() const { return FPageState; }
    bool ArrangingBands() const { return FPageState & psArrangeBands; }
    bool InUpdateDataLists() const { return FInUpdateDataLists; }
    bool LetUpdateDataList() const { return FLetUpdateDataList; }
    void SetLetUpdateDataList(bool value) { FLetUpdateDataList = value; }
    // Every data source of the form with its full name, filled by the band manager.
    std::vector<TComponentRef<TDataSource>> &FullDSList() { return FFullDSList; }
    QStringList &FullDSNames() { return FFullDSNames; }
    // Full names of data sources that get no guide.
    QStringList &NoDsgList() { return FNoDsgList; }
    TDataLink &DataLink() const { return *FDataLink; }
    TIxoDataSourceManager *DataSourceManager() const { return FDataSourceManager.get(); }
    TPen &Pen() const { return *FPen; }
    bool AbortPrinting() const { return FAbortPrinting; }
    void SetAbortPrinting(bool value) { FAbortPrinting = value; }
    bool Printing() const { return FPrinting; }
    void SetPrinting(bool value) { FPrinting = value; }
    int32_t XPos() const { return FXPos; }
    void SetXPos(int32_t value) { FXPos = value; }
    int32_t YPos() const { return FYPos; }
    void SetYPos(int32_t value) { FYPos = value; }
    // YPos right below the current page's header and repeats.
    int32_t LastPagePos() const { return FLastPagePos; }
    void SetLastPagePos(int32_t value) { FLastPagePos = value; }
    // The output job of the running pass (the report owns it); null outside
    // a run and for rich-text output.
    TIxoOutput *PrintTo() const { return FPrintTo; }
    void SetPrintTo(TIxoOutput *value) { FPrintTo = value; }

    // ---- the page being printed ----
    // Whether the physical page PgNum lies in the page set-up's range; a page
    // past RangeEnd (when set) also sets AbortPrinting. Pages outside the
    // range are laid out but draw nothing.
    bool PrintOk();
    int32_t PgNum() const { return FPgNum; }
    void SetPgNum(int32_t value) { FPgNum = value; }
    // True until the first band other than the page header has printed; a
    // band's NewPage is ignored while it holds.
    bool FirstNewPage() const { return FFirstNewPage; }
    void SetFirstNewPage(bool value) { FFirstNewPage = value; }
    // The printable left edge and width in report pixels, from the page
    // set-up's margins and size in its own units.
    int32_t PrintLeft() const;
    int32_t PageWidth() const;
    // Fills Rect moved by (XPos, YPos) with the canvas brush, on a page inside the range.
    void FillRect(const TRect &Rect);

    // ---- the data walk: one record per engine step ----
    // The data source's dataset when a data source is set, else the dataset
    // given here in code.
    TDataSet *DataSet() const;
    void SetDataSet(TDataSet *value) { FDataSet = value; }
    bool DataIsFinished() const { return FDataIsFinished; }
    void SetDataIsFinished(bool value) { FDataIsFinished = value; }
    // Record steps taken, and the record count (0 when it was not taken).
    int32_t Skipped() const { return FSkipped; }
    int32_t Records() const { return FRecords; }
    // Skipped in percent of Records; at most 99 while the walk runs.
    float PercentDone() const { return FPercentDone; }
    void SetPercentDone(float value) { FPercentDone = value; }
    // Starts the walk on the first accepted record, or marks the data finished.
    void DataStart();
    // Steps to the next accepted record, then lets the message loop run once.
    void DataSkip();
    // One step: OnDataSkip, or Next of the dataset.
    void DoSkip();
    void DataFinish();
    void AfterDataSkip();
    // Whether OnDataFilter accepts the current record (true when unassigned).
    bool DoOnDataFilter();

    // ---- registration lists (null when empty) ----
    const TVrnList<TVrnLabel> &Labels() const { return FLabels; }
    const TVrnList<TVrnVar> &VarList() const { return FVarList; }
    // The total variables among VarList.
    const TVrnList<TVrnTotalvar> &TotalVars() const { return FTotalVars; }
    const TVrnList<TVrnBand> &Bands() const { return FBands; }
    const TVrnList<TVrnLevel> &Levels() const { return FLevels; }
    const TVrnList<TVrnGroup> &Groups() const { return FGroups; }
    const TVrnList<TVrnBand> &SubBands() const { return FSubBands; }
    const TVrnList<TVrnBand> &SubDataBands() const { return FSubDataBands; }
    const TVrnList<TVrnBand> &DataHFBands() const { return FDataHFBands; }
    const TVrnList<TVrnBand> &OverLayBands() const { return FOverLayBands; }
    const TVrnList<TVrnDSGuide> &DataSourceList() const { return FDataSourceList; }

    void InsertLabel(TVrnLabel *label);
    void RemoveLabel(TVrnLabel *label);
    // A total variable also joins (or leaves) TotalVars.
    void InsertVar(TVrnVar *var);
    void RemoveVar(TVrnVar *var);
    void InsertLevel(TVrnLevel *level);
    void RemoveLevel(TVrnLevel *level);
    virtual void InsertBand(TVrnBand *band);
    virtual void RemoveBand(TVrnBand *band);
    // Each also gives the band the caption " ".
    void InsertSubBand(TVrnBand *band);
    void RemoveSubBand(TVrnBand *band);
    void InsertOverLayBand(TVrnBand *band);
    void RemoveOverLayBand(TVrnBand *band);
    void InsertSubDataBand(TVrnBand *band);
    void RemoveSubDataBand(TVrnBand *band);
    void InsertDataHFBand(TVrnBand *band);
    void RemoveDataHFBand(TVrnBand *band);
    virtual void InsertGroup(TVrnGroup *group);
    virtual void RemoveGroup(TVrnGroup *group);
    void InsertDataSourceGuide(TVrnDSGuide *guide);
    void RemoveDataSourceGuide(TVrnDSGuide *guide);
    // Takes the band (by address) out of the band list and every kind list.
    void RemoveBandEverywhere(const void *band);

    // ---- queries ----
    // The first guide whose data source is the one named FullDSName (upper
    // case compared) in FullDSNames; null when none.
    TVrnDSGuide *GetDataSourceGuide(const QString &fullDSName) const;
    // Whether a label, a total or a group of the page uses the variable.
    bool VarUsed(const TVrnVar *var) const;

    // ---- level bookkeeping: the variables of VarList whose UpdateLevel is
    // the given level, in list order ----
    // Their previous values become copies of the current ones.
    void UpdateVars(TVrnLevel *level);
    void VarMarkUpdate(TVrnLevel *level, TVrnUpdateMode mode);
    // Previous := current, then the next values are computed.
    void UpdateDataLevel(TVrnLevel *level);
    // Previous := current, then the current values become empty and null.
    void ResetDataLevel(TVrnLevel *level);
    // The current values go back to the previous ones.
    void ReverseUpdateDataLevel(TVrnLevel *level);
    // Marks the level of every total variable for a reset at its next
    // accumulation; nothing for a null level.
    void ResetTotalLevel(TVrnLevel *level);
    // Updates every variable of the page.
    void UpdateData();

    // ---- building ----
    // The five main bands (report header, page header, detail, page footer,
    // report footer), each with a level of its own, owned by the page's owner.
    void AddMainBands();

    // ---- design-time upkeep (acts only with a band manager or while designing) ----
    virtual void Redraw();
    virtual void ArrangeBands();
    virtual void OrderBands();
    virtual void UpdateVarList();
    virtual void AddDataSource(TDataSource *ds);
    void UpdateDataLists();
    void UpdatePageManager();
    void VarChanged();
    void PostUpdateVarlist();
    void DesignerModified();
    // A dimension of the page set-up changed while designing.
    void PageSetupChanged() override;

    // Only a report can hold a page; any other parent is refused with EAbort.
    void SetParent(TWinControl *parent) override;
    // The page places itself at a fixed place inside its report.
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void Loaded() override;
    void Notification(TComponent *component, TOperation operation) override;

protected:
    void DefineProperties(TFiler *filer) override;
    void GPUpdateVarList(TMessage &message);
    void VRNAddBands(TMessage &message);

private:
    void SetMainBand(TComponentRef<TVrnBand> &slot, TVrnBand *value);
    TVrnBand *MakeMainBand(const QString &bandName, const QString &base, int32_t height, int32_t top, bool isHeader,
                           bool visible);

    bool FTwoPass = false;
    bool FClipLabels = false;
    std::unique_ptr<TVrnPageSetup> FPageSetup;
    TVrnBorderType FBorderType = btNone;
    TVrnOutputType FOutputType = otNormal;
    QString FIxoFileName;
    QString FDescription;
    QString FRtfFile;
    bool FCloseDataSet = false;
    TVrnDataRange FDataRange = drAllRecords;
    bool FOmitLastPgFt = false;
    TComponentRef<TVrnBand> FHead, FDetail, FFoot, FPageHead, FPageFoot;
    bool FCloseDataSources = true;
    bool FNoDataQuit = false;
    bool FNoRecordCount = false;
    bool FGroupPageBreaks = false;

    TComponentRef<TVrnReport> FReport;
    QString FPageName;
    int32_t FOrder = 0;
    TComponentRef<TWinControl> FPageManager;
    TDateTime FStartDateTime = 0;
    bool FAllowDelete = false;
    TVrnPageState FPageState = 0;
    bool FInUpdateDataLists = false;
    bool FLetUpdateDataList = true;
    std::vector<TComponentRef<TDataSource>> FFullDSList;
    QStringList FFullDSNames;
    QStringList FNoDsgList;
    std::unique_ptr<TDataLink> FDataLink;
    const void *FDataSourceId = nullptr; // compared only, to match its free notification
    std::shared_ptr<TIxoDataSourceManager> FDataSourceManager;
    std::unique_ptr<TPen> FPen;
    TComponentRef<TDataSet> FDataSet;
    bool FAbortPrinting = false;
    bool FPrinting = false;
    int32_t FXPos = 0;
    int32_t FYPos = 0;
    int32_t FLastPagePos = 0;
    TIxoOutput *FPrintTo = nullptr;
    int32_t FPgNum = 0;
    bool FFirstNewPage = true;
    bool FDataIsFinished = false;
    int32_t FSkipped = 0;
    int32_t FRecords = 0;
    float FPercentDone = 0;

    TVrnList<TVrnLabel> FLabels;
    TVrnList<TVrnVar> FVarList;
    TVrnList<TVrnTotalvar> FTotalVars;
    TVrnList<TVrnBand> FBands;
    TVrnList<TVrnLevel> FLevels;
    TVrnList<TVrnGroup> FGroups;
    TVrnList<TVrnBand> FSubBands;
    TVrnList<TVrnBand> FSubDataBands;
    TVrnList<TVrnBand> FDataHFBands;
    TVrnList<TVrnBand> FOverLayBands;
    TVrnList<TVrnDSGuide> FDataSourceList;
};

class TVrnGrouppage : public TVrnPage {
    IXO_CLASS(TVrnGrouppage, TVrnPage)
public:
    explicit TVrnGrouppage(TComponent *owner) : TVrnPage(owner) {}
};

} // namespace ixo
