#pragma once
// A report page: the container of one page's bands, levels, variables,
// labels, groups and data-source guides, with their registration lists, its
// data link, the print position and the engine that lays its bands out
// (report/engine/). TVrnGrouppage is the page class a report creates and the
// one the grouping objects require.
//
// The private messages WM_USER (0x400) to WM_USER+14 (0x40E) coordinate the
// report's objects with the design-time package; their numbers are below.
#include "framework/IxoCoreExport.h"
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
#include <exception>
#include <memory>

namespace ixo {

class TIxoDataSourceManager;
class TIxoCanvas;
class TIxoOutput;
class TIxoPrinter;
class TIxoViewer;
class TVrnRtfFile;
class TVrnPage;
class TVrnReport;
class TVrnBandHead;
class TVrnEngine;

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
    // The page's own, outside the range above: the second step of adding
    // the main bands of a page placed in the designer.
    WM_VRN_ADDBANDSNOW = WM_USER + 0x101,
    // The page's own: data sources and fields inserted into its owner, told
    // once they are complete.
    WM_VRN_INSERTED = WM_USER + 0x102,
    // The page's own: a band left it in the designer; the bands close up
    // and the design surface's rulers follow.
    WM_VRN_BANDGONE = WM_USER + 0x103,
};

enum TVrnOutputType : uint8_t { otNormal, otRichText };
enum TVrnStatus : uint8_t { ssBegin, ssEnd, ssPrinting, ssNoWhere, ssGenerating };
enum TVrnPageStateFlag : uint8_t { psArrangeBands = 1u << 0, psUpdateVarList = 1u << 1, psInsertBand = 1u << 2 };
using TVrnPageState = uint8_t;
// Holds a page's re-entry flag for the length of a scope and clears it on
// the way out, an exception included, so a failure never leaves a page that
// no longer lays out or updates.
class IXO_CORE_EXPORT TVrnStateScope {
public:
    TVrnStateScope(TVrnPageState &state, TVrnPageState flag) : FState(state), FFlag(flag) { FState |= flag; }
    ~TVrnStateScope() { FState &= TVrnPageState(~FFlag); }
    TVrnStateScope(const TVrnStateScope &) = delete;
    TVrnStateScope &operator=(const TVrnStateScope &) = delete;

private:
    TVrnPageState &FState;
    TVrnPageState FFlag;
};
// What the engine prints now.
enum TVrnGroupPageStateFlag : uint16_t {
    gpsPrintHead = 1u << 0,
    gpsPrintPageHead = 1u << 1,
    gpsPrintDetail = 1u << 2,
    gpsPrintPageFoot = 1u << 3,
    gpsPrintFoot = 1u << 4,
    gpsPrintRepeats = 1u << 5,
    gpsPrintGroupHead = 1u << 6,
    gpsPrintGroupFoot = 1u << 7,
    gpsPrintOverLays = 1u << 8,
};
using TVrnGroupPageState = uint16_t;
// A member list of the engine: a band and the bands attached to it.
using TVrnBandList = std::vector<TComponentRef<TVrnBand>>;

using TVrnOnUpdateStatus = TEvent<void(TVrnPage *page, TVrnStatus stat)>;
using TVrnOnNewPage = TEvent<void(TVrnPage *page, TIxoOutput *printTo, int32_t pageNumber)>;
using TVrnOnBeforeNewPage = TEvent<void(TVrnPage *page, bool &doNewPage)>;
using TVrnPageAfterSkipEvent = TEvent<void(TVrnPage *page)>;

class IXO_CORE_EXPORT TVrnPage : public TScrollBox, public IVrnPageSetupHost {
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
    int32_t LastPagePos() const;
    void SetLastPagePos(int32_t value);
    // The output job of the running pass (the report owns it); null outside
    // a run and for rich-text output.
    TIxoOutput *PrintTo() const { return FPrintTo; }
    void SetPrintTo(TIxoOutput *value) { FPrintTo = value; }

    // ---- the document of a run (the report drives these) ----
    // A pass's units: the page set-up's own are kept and it works in inches;
    // PageEnd reports ssEnd and puts them back.
    void PageStart();
    void PageEnd();
    // Starts the document: counters, the job's file name and description,
    // the job begun, the preview of a screen run; then ssBegin.
    void BeginDoc();
    // A screen run's document shown: OnPreview, else CustomPreview, else a viewer.
    void Preview();
    // Ends the document and hands it to its one new owner: the printer,
    // the file (written by the job), or the viewer.
    void EndDoc();
    // The document printer's OnStatus.
    void PrintingStatus(TObject *Sender);
    // The viewer's OnAbort: the pass stops, the viewer keeps what it has.
    void AbortGeneration(TObject *Sender);
    // The viewer of a screen run while its document is recorded.
    TIxoViewer *IxoViewer() const;
    // The job's canvas while the document is open; null otherwise.
    TIxoCanvas *Canvas() const;
    // Drawing at the print position, on a page inside the range.
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    // Prints the labels placed on the page itself.
    virtual void Run();
    // The pages of the last pass that ran to its end (read by "page n of m").
    int32_t PageCount() const { return FPageCount; }
    void SetPageCount(int32_t value) { FPageCount = value; }
    // Called after every status report, guarded.
    TNotifyEvent OnUpdate;
    // The page lets go of its viewer: thrown away with its document
    // (discard), or, for a run that ends before its document does, left open
    // with what it has (one never shown is freed).
    void ReleaseViewer(bool discard);
    // A discarded rich-text pass: the writer goes without writing its file.
    void DiscardRtfWriter();

    // ---- the page being printed ----
    // Whether the physical page PgNum lies in the page set-up's range. Pages
    // outside the range are laid out but draw nothing; the engine stops the
    // pass at the first page past RangeEnd (when set).
    bool PrintOk() const;
    int32_t PgNum() const;
    void SetPgNum(int32_t value);
    // True until the first band other than the page header has printed; a
    // band's NewPage is ignored while it holds.
    bool FirstNewPage() const;
    void SetFirstNewPage(bool value);
    // The printable left edge and width in report pixels, from the page
    // set-up's margins and size in its own units.
    int32_t PrintLeft() const;
    int32_t PageWidth() const;
    // The printable top edge and height in report pixels, the same way.
    int32_t PrintTop() const;
    int32_t PageHeight() const;
    // XPos := x + the printable left edge, YPos := y + the printable top.
    void Position(int32_t x, int32_t y);
    // Fills Rect moved by (XPos, YPos) with the canvas brush, on a page inside the range.
    void FillRect(const TRect &Rect);
    // The page number shown to the report, and the pages that lay inside the range.
    int32_t PageNumber() const;
    void SetPageNumber(int32_t value);
    int32_t PagesPrinted() const;
    void SetPagesPrinted(int32_t value);
    // Tells how the pass goes: the message loop runs (unless the report's
    // SuppressStatus), the viewer shows it, then OnUpdateStatus and OnUpdate
    // (guarded: an exception goes to the application's exception handler).
    virtual void UpdateStatus(TVrnStatus stat);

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
    // The band's level joins the update list and takes its next values.
    virtual void AddUpdateBand(TVrnBand *band);

    // ---- the band-printing engine (its state and steps are the page's
    // TVrnEngine, VrnPageEngine.cpp forwards to it) ----
    // A pass: InitReport, the document begun, StartReport, Process once per
    // record while Printing, EndReport, the document ended; UnInitReport when
    // the run ends. Bands print at (XPos, YPos) in report pixels and move
    // YPos down; a band that no longer fits above the page footer breaks the
    // page. Rich-text output (Continuous) has no page geometry and no breaks.
    //
    // Band order: Bands in print order (main bands, group headers, detail,
    // group footers in reverse, then the overlays), each with its attached
    // bands around it. Nothing while the page loads, a band is being
    // inserted, or Bands or a main band is missing.
    virtual void OrderBands();
    // Place bd and what hangs on it into myBands (a band not in Bands is
    // not placed itself).
    void AddBand(TVrnBand *bd, std::vector<TVrnBand *> &myBands);
    void AddSubBand(TVrnBand *bd, std::vector<TVrnBand *> &myBands);
    // The member lists of the main bands, the group bands and the overlays.
    void MakeList();
    // Band's member list: itself and the bands attached to it, in Bands order.
    void MakeBandList(TVrnBand *band);
    // One member list per main or attached band (a band's own list is
    // PageList[ListPos]); null outside a run.
    const std::vector<TVrnBandList> *PageList() const;
    // The main bands in print order; built with PageList, not read by the engine.
    const TVrnBandList *MainList() const;
    const TVrnBandList &OverLayList() const;
    // Band's member list; null for a band that has none.
    const TVrnBandList *MemberList(const TVrnBand *band) const;

    // Answers whether the pass has a record to print (or prints anyway).
    bool InitReport();
    void StartReport();
    // One record step; an exception that escapes it ends the pass as if the
    // data had ended and is kept in StepExceptionText.
    void Process();
    void EndReport();
    void UnInitReport();
    // The message of the exception that ended a record step of the last
    // pass early (the pass ends at the first), or of the first failure kept
    // with KeepRunFailure; empty when none did. It
    // outlives UnInitReport and is cleared when the next pass starts.
    const QString &StepExceptionText() const;
    // Fails the run without ending the step that met the failure (a dataset
    // that could not open): its message becomes StepExceptionText when that
    // is still empty, so the run raises it and replaces no file.
    void KeepRunFailure(std::exception_ptr failure);
    // The rich-text writer of a rich-text pass, finished by UnInitReport.
    TVrnRtfFile *RtfWriter() const;

    void PrintBandList(TVrnBand *band, bool pageFootBand);
    void PrintBand(TVrnBand *band, bool pageFootBand);
    // Breaks the page when nH more pixels and the page footer reach the
    // printable bottom, or when the band (not an overlay) does not fit so.
    void CheckHeight(int64_t nH);
    void CheckBandHeight(TVrnBand *band);
    int32_t GetPageFootHeight() const;
    int32_t GetBandListHeight(TVrnBand *bd) const;
    virtual void NewPage();
    void PrintPageFoot();
    virtual void PrintOverLays(bool first);
    void PrintBorder();
    void PrintGroupHeads(int32_t groupLevel);
    void PrintGroupFeet(int32_t groupLevel);
    // Saves and clears (restore false) or puts back the NewPage flags of band
    // and of every band of its member lists.
    void BandListSaveNewPage(TVrnBand *band, bool restore);
    void PrintNewPageRepeats();
    void PrintRepeats(TVrnBand *band);
    void RepeatPrintBandList(TVrnBand *band);
    void RepeatPrintBand(TVrnBand *band);

    // ---- run state ----
    TVrnGroupPageState GroupPageState() const;
    void SetGroupPageState(TVrnGroupPageState value);
    // Bands whose member lists print now, outermost first; sub-data bands
    // whose walk is open.
    const std::vector<TVrnBand *> &PrintList() const;
    const std::vector<TVrnBand *> &PrintDataList() const;
    // Levels of bands that have loaded their next values but not printed
    // yet; a page break takes them back for the page footer and reloads them.
    const std::vector<TVrnLevel *> &UpdateBandLevelList() const;
    // Height of the visible members of the page footer's list.
    int32_t PFHeight() const;
    // The group whose header or footer printed last; -1 before any.
    int32_t AtGroupLevel() const;
    void SetAtGroupLevel(int32_t value);
    bool FirstBorder() const;
    bool PrintedHead() const;
    bool Continuous() const;
    bool InProcess() const;

    // ---- building ----
    // The five main bands (report header, page header, detail, page footer,
    // report footer), each with a level of its own, owned by the page's owner.
    void AddMainBands();

    // ---- design time (VrnPageDesign.cpp) ----
    // While the page is designed each band has a strip under it (made
    // without owner, so never written with the form), in the order of Bands
    // once the page has laid its bands out. A strip goes with its band; the
    // strip of a band no longer in Bands is hidden.
    const std::vector<TComponentRef<TVrnBandHead>> &BandHeads() const { return FBandHeads; }
    // The strip under the band, or null.
    TVrnBandHead *BandHeadOf(const TVrnBand *band) const;
    // Shows the strip's check boxes that mean something for the band's kind:
    // no New Page for the report and page headers, no Repeat for the page
    // header and sub-data bands, none of New Page, Repeat and Stretch for
    // the page footer and overlay bands.
    void SetBandLabels(TVrnBand *band, TVrnBandHead *head);
    // The strips' check boxes: a click sets the band's flag to the box's
    // state when they differ, through the band's setter, and marks the form
    // modified.
    virtual void FlipVisible(TObject *sender);
    void FlipNewPage(TObject *sender);
    void FlipNewPageRepeat(TObject *sender);
    void FlipStretch(TObject *sender);
    // A strip's arrow: a solid black triangle pointing up.
    virtual void PaintArrow(TObject *sender);

    // Repaints the page and every band while designing.
    virtual void Redraw();
    // Lays the bands out top to bottom, each followed by its strip, from the
    // scroll position; only while designing, with five bands at least, and
    // not while loading, reading, inserting a band or laying out already.
    virtual void ArrangeBands();
    // The system variables (once), the data-source lists from the band
    // manager, a guide for every data source without one (unless its full
    // name is in NoDsgList), guides and automatic field variables whose data
    // source is gone freed; then the band manager is told.
    virtual void UpdateVarList();
    // A guide for the data source on the detail band's level, while designing.
    virtual void AddDataSource(TDataSource *ds);
    // Has the band manager fill FullDSList and FullDSNames.
    void UpdateDataLists();
    // Posts the band manager its update.
    void UpdatePageManager();
    // Tells the band manager that a variable changed.
    void VarChanged();
    // Posts the page its variable-list refresh, while designing.
    void PostUpdateVarlist();
    // Marks the designed form (the one up the owner chain) modified.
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
    // A page placed while designing gets its main bands, in a second posted
    // step so that the placing is over first.
    void VRNAddBands(TMessage &message);
    void VRNAddBandsNow(TMessage &message);
    // The components inserted since the last time: a data source updates the
    // band manager, a field refreshes the variable list.
    void VRNInserted(TMessage &message);
    void VRNBandGone(TMessage &message);
    // Has the bands close up after one left in the designer (WM_VRN_BANDGONE).
    void BandLeft();
    void WMSize(TMessage &message);
    void WMHScroll(TMessage &message);
    void WMVScroll(TMessage &message);

private:
    // ---- design time ----
    void AddBandHead(TVrnBand *band);
    // Frees the strip of the band at that address (while designing and not destroyed).
    void DropBandHead(const void *band);
    // Names and check boxes of every strip from its band.
    void RefreshBandHeads();
    void SetHeadChecks(TVrnBandHead *head);
    bool WantsMainBands() const;
    // A component inserted into the owner is told from its constructor,
    // before it is what it will be: it is looked at once it is complete.
    void NoteInserted(TComponent *component);
    struct TInserted {
        TComponentRef<TComponent> Ref;
        bool Tell; // not while the page was loading
    };
    std::vector<TInserted> FInserted;
    // Asks to hear of a member's removal (see VrnPageLists.cpp).
    void WatchMember(TComponent *member);
    bool FBandGonePosted = false;
    // Data sources and fields seen while designing, so that their removal,
    // told when only their address is left, is known for what it was.
    void Watch(TComponent *component, bool field);
    // What a removed component was: 0 none, 1 a data source, 2 a field.
    int Unwatch(const void *component);
    void WatchDataLists();
    struct TWatched {
        const void *Id;
        TComponentRef<TComponent> Ref;
        bool Field;
    };
    std::vector<TWatched> FWatched;
    std::vector<TComponentRef<TVrnBandHead>> FBandHeads;

    void SetMainBand(TComponentRef<TVrnBand> &slot, TVrnBand *value);
    // The engine of the page's passes, made with the page and freed with it
    // where its type is known.
    struct TEngineFree {
        void operator()(TVrnEngine *engine) const;
    };
    static std::unique_ptr<TVrnEngine, TEngineFree> MakeEngine(TVrnPage &page);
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
    TIxoOutput *FPrintTo = nullptr;
    // The document of a run.
    TComponentRef<TCustomForm> FIxoViewer;
    TIxoPrinter *FIxoPrinter = nullptr;
    TVrnUnits FSaveUnits = unitInches;
    int32_t FPageCount = 0;
    bool FDocOpen = false;
    bool FDataIsFinished = false;
    int32_t FSkipped = 0;
    int32_t FRecords = 0;
    float FPercentDone = 0;

    std::unique_ptr<TVrnEngine, TEngineFree> FEngine;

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

class IXO_CORE_EXPORT TVrnGrouppage : public TVrnPage {
    IXO_CLASS(TVrnGrouppage, TVrnPage)
public:
    explicit TVrnGrouppage(TComponent *owner) : TVrnPage(owner) {}
};

} // namespace ixo
