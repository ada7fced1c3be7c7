#pragma once
// Bands, the space a band keeps free below itself, and groups.
//
// A band is a panel on a page. It registers with its page when its parent is
// set and leaves the page's lists when the parent is cleared or the band is
// freed, so the page always lists exactly its bands of each kind. Attached
// kinds (sub, sub-data, data header and footer bands) hang on another band
// through Band; only a group page takes them.
#include "framework/IxoCoreExport.h"
#include "framework/db/DB.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/graphics/Graphics.h"
#include "output/IxoOut.h"
#include "output/IxoUtil.h"
#include "report/VrnCtrl.h"
#include "report/VrnList.h"
#include "report/VrnVar.h"

#include <memory>

namespace ixo {

class TCheckBox;
class TVrnBand;
class TVrnBandHead;
class TVrnPage;
class TVrnReport;
class TVrnRptDsgn;
class TVrnRtfFile;

using TVrnPrintWhenEvent = TEvent<void(TVrnBand *band, bool &result)>;
using TVrnBandPrintEvent = TEvent<void(TVrnBand *band)>;
using TVrnBandAfterSkipEvent = TEvent<void(TVrnBand *band)>;
using TVrnDataFilterEvent = TEvent<void(TObject *sender, bool &result)>;

enum TVrnDataRange : uint8_t { drAllRecords, drSingleRecord };
enum TVrnBandStateFlag : uint8_t { bsPrinting = 1u << 0 };
using TVrnBandState = uint8_t;

// Space a band keeps free below itself: BandCount times the height of Band,
// plus Space pixels.
class IXO_CORE_EXPORT TVrnReserveSpace : public TPersistent {
    IXO_CLASS(TVrnReserveSpace, TPersistent)
public:
    explicit TVrnReserveSpace(TVrnBand *owner) : FOwner(owner) {}
    static void Publish(TPublisher<TVrnReserveSpace> &p);
    void Assign(const TPersistent *source) override;

    TPanel *Band() const { return FBand.Get(); }
    void SetBand(TPanel *value);
    int32_t BandCount() const { return FBandCount; }
    void SetBandCount(int32_t value) { FBandCount = value; }
    int32_t Space() const { return FSpace; }
    void SetSpace(int32_t value) { FSpace = value; }
    // In 64 bits: a large count times a tall band must not wrap.
    int64_t Reserve() const;
    TVrnBand *Owner() const { return FOwner; }
    TPersistent *GetOwner() const override;

private:
    TVrnBand *FOwner;
    TComponentRef<TPanel> FBand;
    int32_t FBandCount = 1;
    int32_t FSpace = 0;
};

// The kinds of band: a main band (the page's five and the groups' headers
// and footers), and the kinds that hang on another band or print over the
// page. A data footer is a data header's descendant but a kind of its own.
enum TVrnBandKind : uint8_t { bkMain, bkSub, bkSubData, bkDataHead, bkDataFoot, bkOverlay };

class IXO_CORE_EXPORT TVrnBand : public TPanel {
    IXO_CLASS(TVrnBand, TPanel)
public:
    explicit TVrnBand(TComponent *owner);
    // Frees its labels and leaves its page while both are whole.
    ~TVrnBand() override;
    static void Publish(TPublisher<TVrnBand> &p);

    // ---- published ----
    // While designing the band's strip shows the name, and its check boxes
    // follow the four flags below (outside loading and reading).
    const QString &BandName() const { return FBandName; }
    void SetBandName(const QString &value);
    TVrnLevel *Updatelevel() const { return FUpdatelevel.Get(); }
    void SetUpdatelevel(TVrnLevel *value);
    // The band's print flag; the control itself stays shown.
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) override;
    bool Stretch() const { return FStretch; }
    virtual void SetStretch(bool value);
    bool NewPage() const { return FNewPage; }
    virtual void SetNewPage(bool value);
    bool NewPageRepeat() const { return FNewPageRepeat; }
    // A sub-data band being designed refuses a true value with a message
    // (repeats of a sub-data band are set up otherwise); one read from a
    // stream, or set at run time, is kept.
    virtual void SetNewPageRepeat(bool value);
    TVrnBorderType BorderType() const { return FBorderType; }
    virtual void SetBorderType(TVrnBorderType value);
    TVrnReserveSpace *ReserveSpace() const { return FReserveSpace.get(); }
    bool KeepTogether() const { return FKeepTogether; }
    void SetKeepTogether(bool value) { FKeepTogether = value; }
    TIxoShadePercent Shade() const { return FShade; }
    virtual void SetShade(TIxoShadePercent value);
    TFont *FontObject() const { return &Font(); }
    bool IsColorStored() const { return !ParentColor(); }
    bool IsFontStored() const { return !ParentFont(); }

    TVrnPrintWhenEvent OnPrintWhen;
    TVrnBandPrintEvent OnBeforePrint;
    TVrnBandPrintEvent OnAfterPrint;

    // ---- public ----
    bool AllowDelete() const { return FAllowDelete; }
    void SetAllowDelete(bool value) { FAllowDelete = value; }
    bool OkDelete() const;
    // Frees the band; an exception raised while it goes is dropped.
    void SafeDelete();
    TVrnPage *Page() const;
    TVrnReport *Report() const;
    TVrnBand *MainBand() { return GetMainBand(); }
    // A plain band answers itself, an attached band the main band of the band
    // it hangs on; null for a missing band and for a cycle of attached bands.
    virtual TVrnBand *GetMainBand();
    const TVrnList<TVrnLabel> &Labels() const { return FLabels; }
    void InsertLabel(TVrnLabel *label);
    void RemoveLabel(TVrnLabel *label);
    int32_t Order() const { return FOrder; }
    virtual void SetOrder(int32_t value);
    // Stores a new Order with no further effect (while renumbering).
    void SetOrderDirect(int32_t value) { FOrder = value; }
    TVrnBand *Band() const { return FBand.Get(); }
    void SetBand(TVrnBand *value);
    // The page's (that is the report's) resolution; the screen's without a page.
    int32_t PixelsPerInch() const;
    void SetPixelsPerInch(int32_t value) { FPixelsPerInch = value; }
    TBrush &Brush() const { return *FBrush; }
    TPen &Pen() const { return *FPen; }
    bool EndPrint() const { return FEndPrint; }
    void SetEndPrint(bool value) { FEndPrint = value; }
    bool FirstPass() const { return FFirstPass; }
    void SetFirstPass(bool value) { FFirstPass = value; }
    int32_t ListPos() const { return FListPos; }
    void SetListPos(int32_t value) { FListPos = value; }
    TVrnBandState BandState() const { return FBandState; }
    void SetBandState(TVrnBandState value) { FBandState = value; }
    bool Continued() const { return FContinued; }
    void SetContinued(bool value) { FContinued = value; }
    // For the engine: keeps NewPage aside and clears it (restore false), or
    // puts the kept value back (restore true).
    void SaveNewPage(bool restore)
    {
        if (restore) {
            FNewPage = FSaveNewPage;
        } else {
            FSaveNewPage = FNewPage;
            FNewPage = false;
        }
    }

    // Call OnBeforePrint / OnAfterPrint; an exception goes to the
    // application's exception handler and printing goes on.
    virtual void BeforePrint();
    virtual void AfterPrint();

    // ---- printing, for the page engine ----
    // A band prints at the page's print position (XPos, YPos) and its labels
    // through the label print protocol (VrnCtrl.h): a fixed band with one
    // Print, a stretching band with StartPrint, PrintHeight piece by piece
    // until EndPrint, then FinishedPrint; rich text with PrintRtf.
    //
    // The band's kind, one answer per class: what the engine and the band
    // manager tell bands apart by.
    virtual TVrnBandKind Kind() const { return bkMain; }
    // Whether the band hangs on another one (Band): a sub, sub-data, data
    // header or data footer band.
    bool IsAttached() const { return Kind() != bkMain && Kind() != bkOverlay; }

    // Whether the band prints at all: visible, not a continued band without
    // NewPageRepeat, and OnPrintWhen (raising counts as false). Asked afresh
    // at every read, except while a TVrnPrintDecision holds the answer.
    bool PrintOk() const { return FPrintOkHeld ? FPrintOkAnswer : GetPrintOk(); }
    // Height when the band prints, else 0.
    int32_t PHeight() const { return PrintOk() ? Height() : 0; }
    void Print(TVrnPage *oPage);
    void StartPrint();
    void FinishedPrint();
    // The room the next piece needs; Space is the room left on the page, -1
    // for no limit. 0 means the piece does not fit here.
    int32_t SpendHeight(TVrnPage *oPage, int32_t Space);
    // Prints the next piece into at most Space (-1: no limit) and answers the
    // height used. At the top of a page a piece always prints; elsewhere a
    // band that does not fit takes all of Space, so that the engine breaks
    // the page before the next piece.
    virtual int32_t PrintHeight(TVrnPage *oPage, int32_t Space);
    // The labels in rows, ordered by their tab stops, until every label has ended.
    void PrintRtf(TVrnPage *oPage, TVrnRtfFile &rtf);
    // On a page outside the range the output job points nowhere while the
    // labels lay out; PopDest puts its destination back.
    void PushDest();
    void PopDest();

    // The page (a group page for the attached kinds) takes the band; any other
    // parent is refused with EAbort and the old parent kept.
    void SetParent(TWinControl *parent) override;
    void SetName(const QString &newName) override;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void Loaded() override;
    void Notification(TComponent *component, TOperation operation) override;

    // ---- design time (VrnBandDesign.cpp) ----
    // Drags over and onto a band being designed go to BandDragOver and
    // BandDragDrop; at run time to the framework's events.
    void DragOver(TObject *source, int32_t x, int32_t y, TDragState state, bool &accept) override;
    void DragDrop(TObject *source, int32_t x, int32_t y) override;
    // Accepts what the report's design object accepts (VrnDropOK), and then
    // moves the rulers' cross-hair there as the mouse would.
    void BandDragOver(TObject *Sender, TObject *Source, int32_t X, int32_t Y, TDragState State, bool &Accept);
    // Hands the drop to the design object (VrnDroplabels), in band coordinates.
    void BandDragDrop(TObject *Sender, TObject *Source, int32_t X, int32_t Y);

protected:
    // The design view: the panel, the shade, a dotted line where the
    // printable width ends, and the border as the designer shows it.
    void Paint() override;
    // The designer's mouse over the band: the rulers follow it; the band
    // leaves the mouse to the designer.
    void MouseMovement(TMessage &message);
    // The page lays its bands out again, and while designing the report
    // places its design buttons.
    void WMSize(TMessage &message);
    void WMMove(TMessage &message);
    // A text label of the band was written in the designer: its object line
    // in the clipboard's text is retyped as a variable label's.
    void ModifyLabel(TMessage &message);

    // Whether the band may sit on `page` (any page for a plain band).
    virtual bool AcceptsPage(TVrnPage *page) const;
    // Joins the page's list of the band's own kind (leaving is by address,
    // see LeavePage).
    virtual void JoinKindList(TVrnPage *page) {}
    // The page re-sorts and lays out its bands after an order change while designing.
    void Reorder();
    virtual bool GetPrintOk() const;
    // Its vertical dividers take the band's new height.
    void Resize() override;

private:
    // The report's design object while the band is designed, else null.
    TVrnRptDsgn *DesignObject() const;
    // Sets the strip's box to `value` when it differs, while designing.
    void SyncHeadCheck(TCheckBox *(TVrnBandHead::*box)() const, bool value);
    void LeavePage();
    // The labels whose parent is the band, in list order, guarded against
    // labels that go while they print.
    std::vector<TComponentRef<TVrnLabel>> PrintLabels() const;
    // The largest room the labels that have not ended ask for.
    static int32_t LabelsSpend(const std::vector<TComponentRef<TVrnLabel>> &labels, TVrnPage *oPage, int32_t Space);
    // The band's pen (black, width 1) and brush (its Color) on the canvas.
    void SelectPenAndBrush(TIxoCanvas &canvas);
    // The frame of a band, or of one piece of it: the shade inside `shade`,
    // the band's pen and brush, the fill of a coloured band over `fill`
    // (which the page offsets by the print position), and the border
    // around `frame`.
    void PrintFrame(TIxoCanvas &canvas, TVrnPage &oPage, const TRect &frame, const TRect &shade, const TRect &fill);
    TVrnList<TVrnLabel> FLabels;
    bool FVisible = true;
    bool FStretch = false;
    QString FBandName;
    bool FAllowDelete = false;
    TComponentRef<TVrnPage> FPage;
    TComponentRef<TVrnLevel> FUpdatelevel;
    bool FEndPrint = false;
    bool FFirstPass = false;
    int32_t FPixelsPerInch = 0;
    int32_t FListPos = 0;
    bool FNewPage = false;
    bool FSaveNewPage = false;
    bool FNewPageRepeat = false;
    TVrnBandState FBandState = 0;
    bool FContinued = false;
    // The print-when answer held for one printing of the band.
    friend class TVrnPrintDecision;
    bool FPrintOkHeld = false;
    bool FPrintOkAnswer = false;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    TVrnBorderType FBorderType = btNone;
    std::unique_ptr<TVrnReserveSpace> FReserveSpace;
    int32_t FOrder = 0;
    TComponentRef<TVrnBand> FBand;
    bool FKeepTogether = false;
    TIxoShadePercent FShade = spNone;
    TIxoDestination FSaveOutputDest = adPrinter;
};

// One printing of a band asks its print-when test once: the answer is held
// until the scope ends (a failure included) and every PrintOk of the band
// meanwhile reads it, so that OnPrintWhen fires once per printing however
// many steps the printing takes. Inside another decision on the same band
// the outer answer stands.
class TVrnPrintDecision {
public:
    explicit TVrnPrintDecision(TVrnBand *band) : FBand(band)
    {
        if (!band) return;
        FWasHeld = band->FPrintOkHeld;
        FOk = band->PrintOk();
        band->FPrintOkAnswer = FOk;
        band->FPrintOkHeld = true;
    }
    ~TVrnPrintDecision()
    {
        if (TVrnBand *band = FBand.Get()) band->FPrintOkHeld = FWasHeld;
    }
    TVrnPrintDecision(const TVrnPrintDecision &) = delete;
    TVrnPrintDecision &operator=(const TVrnPrintDecision &) = delete;
    bool Ok() const { return FOk; }

private:
    TComponentRef<TVrnBand> FBand;
    bool FWasHeld = false;
    bool FOk = false;
};

// A band printed with its main band, above or below it.
class IXO_CORE_EXPORT TVrnSubBand : public TVrnBand {
    IXO_CLASS(TVrnSubBand, TVrnBand)
public:
    explicit TVrnSubBand(TComponent *owner) : TVrnBand(owner) {}
    TVrnBandKind Kind() const override { return bkSub; }
    static void Publish(TPublisher<TVrnSubBand> &p);
    bool Above() const { return FAbove; }
    virtual void SetAbove(bool value);

protected:
    bool AcceptsPage(TVrnPage *page) const override;
    void JoinKindList(TVrnPage *page) override;

private:
    bool FAbove = false;
};

// A band printed over every page, first or last.
class IXO_CORE_EXPORT TVrnOverlayBand : public TVrnBand {
    IXO_CLASS(TVrnOverlayBand, TVrnBand)
public:
    explicit TVrnOverlayBand(TComponent *owner) : TVrnBand(owner) {}
    TVrnBandKind Kind() const override { return bkOverlay; }
    static void Publish(TPublisher<TVrnOverlayBand> &p);
    bool First() const { return FFirst; }
    virtual void SetFirst(bool value);
    int32_t TopOffset() const { return FTopOffset; }
    void SetTopOffset(int32_t value) { FTopOffset = value; }
    int32_t LeftOffset() const { return FLeftOffset; }
    void SetLeftOffset(int32_t value) { FLeftOffset = value; }
    bool UseMargins() const { return FUseMargins; }
    void SetUseMargins(bool value) { FUseMargins = value; }

protected:
    bool AcceptsPage(TVrnPage *page) const override;
    void JoinKindList(TVrnPage *page) override;

private:
    bool FFirst = true;
    int32_t FTopOffset = 0;
    int32_t FLeftOffset = 0;
    bool FUseMargins = true;
};

// A band that walks a data set of its own for every print of its main band.
class IXO_CORE_EXPORT TVrnSubDataBand : public TVrnBand {
    IXO_CLASS(TVrnSubDataBand, TVrnBand)
public:
    explicit TVrnSubDataBand(TComponent *owner);
    TVrnBandKind Kind() const override { return bkSubData; }
    ~TVrnSubDataBand() override;
    static void Publish(TPublisher<TVrnSubDataBand> &p);

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource *value);
    // The data source's dataset; null without a data source.
    TDataSet *DataSet() const { return FDataLink->DataSet(); }
    TDataLink &DataLink() const { return *FDataLink; }
    bool DataIsFinished() const { return FDataIsFinished; }
    void SetDataIsFinished(bool value) { FDataIsFinished = value; }
    TVrnDataRange DataRange() const { return FDataRange; }
    void SetDataRange(TVrnDataRange value) { FDataRange = value; }
    bool CloseDataSet() const { return FCloseDataSet; }
    void SetCloseDataSet(bool value) { FCloseDataSet = value; }

    TNotifyEvent OnDataStart;
    TNotifyEvent OnDataSkip;
    TNotifyEvent OnDataFinish;
    TVrnBandAfterSkipEvent OnAfterDataSkip;
    TVrnDataFilterEvent OnDataFilter;

    // The band's own walk, run each time its main band prints: the rules of
    // the page's walk, without counters. The data source is opened through
    // the page's data-source manager.
    void DataStart();
    void DataSkip();
    void DataFinish();
    void AfterDataSkip();
    // OnDataFilter's answer; called only while it is assigned.
    bool DoOnDataFilter();

    void Notification(TComponent *component, TOperation operation) override;

protected:
    bool AcceptsPage(TVrnPage *page) const override;
    void JoinKindList(TVrnPage *page) override;
    // Older streams carry "DataSet"; it is read and dropped.
    void DefineProperties(TFiler *filer) override;

private:
    std::unique_ptr<TDataLink> FDataLink;
    const void *FDataSourceId = nullptr; // compared only, to match its free notification
    bool FDataIsFinished = false;
    TVrnDataRange FDataRange = drAllRecords;
    bool FCloseDataSet = false;
};

// The header of a sub-data band's walk; its footer derives from it.
class IXO_CORE_EXPORT TVrnDataHeadBand : public TVrnBand {
    IXO_CLASS(TVrnDataHeadBand, TVrnBand)
public:
    explicit TVrnDataHeadBand(TComponent *owner) : TVrnBand(owner) {}
    TVrnBandKind Kind() const override { return bkDataHead; }
    static void Publish(TPublisher<TVrnDataHeadBand> &p);

protected:
    bool AcceptsPage(TVrnPage *page) const override;
    void JoinKindList(TVrnPage *page) override;
};

class IXO_CORE_EXPORT TVrnDataFootBand : public TVrnDataHeadBand {
    IXO_CLASS(TVrnDataFootBand, TVrnDataHeadBand)
public:
    explicit TVrnDataFootBand(TComponent *owner) : TVrnDataHeadBand(owner) {}
    TVrnBandKind Kind() const override { return bkDataFoot; }
};

// A group break on a group page, with a header and a footer band of its own.
class IXO_CORE_EXPORT TVrnGroup : public TControl {
    IXO_CLASS(TVrnGroup, TControl)
public:
    explicit TVrnGroup(TComponent *owner);
    // Deleted through SafeDelete, a group takes its bands and their levels along.
    ~TVrnGroup() override;
    static void Publish(TPublisher<TVrnGroup> &p);

    TVrnVar *Variable() const { return FVariable.Get(); }
    void SetVariable(TVrnVar *value);
    TVrnBand *Header() const { return FHeader.Get(); }
    void SetHeader(TVrnBand *value);
    TVrnBand *Footer() const { return FFooter.Get(); }
    void SetFooter(TVrnBand *value);
    TNotifyEvent OnCheckBroken;

    bool ShowHead() const { return FShowHead; }
    void SetShowHead(bool value) { FShowHead = value; }
    bool ShowFoot() const { return FShowFoot; }
    void SetShowFoot(bool value) { FShowFoot = value; }
    bool Broken() const { return FBroken; }
    void SetBroken(bool value) { FBroken = value; }
    // Whether the group restarts at the current record: its variable's
    // current value differs from its last one as text (exactly, letter case
    // included), then OnCheckBroken may decide. Reading it runs the test.
    bool IsBroken() { return CheckBroken(); }
    bool CheckBroken();
    // The header (with ShowHead; Broken is cleared after it) or the footer
    // (with ShowFoot) as a fixed band.
    void PrintHead(TVrnPage *oPage);
    void PrintFoot(TVrnPage *oPage);
    int32_t Level() const { return FLevel; }
    // Level := pos and GroupName := "Group: <pos>".
    virtual void SetLevel(int32_t pos);
    // Level := pos alone (the engine renumbering its groups).
    void SetLevelDirect(int32_t pos) { FLevel = pos; }
    const QString &GroupName() const { return FGroupName; }
    virtual void SetGroupName(const QString &value);
    bool AllowDelete() const { return FAllowDelete; }
    void SetAllowDelete(bool value) { FAllowDelete = value; }
    bool OkDelete() const;
    void SafeDelete();
    TVrnPage *Page() const;

    // Creates the header and footer bands, each with a level of its own, on `bandParent`.
    void AddBands(TWinControl *bandParent);
    // Frees the header and footer bands with their levels.
    void DeleteBands();

    void SetParent(TWinControl *parent) override;
    // A group is invisible: its bounds stay 0, 0, 0, 0.
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    // Also names the bands "<name> Header" and "<name> Footer".
    void SetName(const QString &newName) override;

protected:
    void DefineProperties(TFiler *filer) override;

private:
    TVrnBand *MakeBand(TWinControl *bandParent, const QString &suffix, bool isHeader);
    TComponentRef<TVrnVar> FVariable;
    TComponentRef<TVrnBand> FHeader;
    TComponentRef<TVrnBand> FFooter;
    bool FShowHead = true;
    bool FShowFoot = true;
    bool FBroken = false;
    int32_t FLevel = 0;
    QString FGroupName;
    bool FAllowDelete = false;
};

namespace detail {
// Frees a control's children (whoever owns them) while the control is still
// whole, so that each child can leave the control's lists as it goes.
IXO_CORE_EXPORT void FreeChildControls(TWinControl *control);
// Gives a control's own font (not its parent's) the resolution `ppi` while it
// keeps its height in pixels, so a report designed at one resolution keeps
// its fonts' pixel heights on a system at another. True when it changed.
IXO_CORE_EXPORT bool AdoptFontResolution(TFont &font, bool parentFont, int32_t ppi);
} // namespace detail

} // namespace ixo
