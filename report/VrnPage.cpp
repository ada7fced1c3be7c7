/*
 * Builds, tears down, streams and places a report page. The constructor makes the owned page
 * set-up, data link, data-source manager, pen and engine. The destructor frees groups (only with
 * AllowDelete), then children, the viewer and the band manager window, and finally leaves the
 * report's page list. Publish and DefineProperties give the stream its names and the private
 * messages their handlers. SetParent keeps the report's page list in step and posts the
 * band-adding message, SetBounds pins the page inside its report once reading is over, and Loaded
 * redoes that place and the band layout while designing.
 */
#include "report/VrnPage.h"

#include "framework/classes/Filer.h"
#include "framework/graphics/Screen.h"
#include "framework/messages/Messages.h"
#include "report/IxoDS.h"
#include "report/VrnParents.h"
#include "report/VrnRep.h"
#include "report/VrnRtf.h"
#include "report/VrnUtil.h"

namespace ixo {

TVrnPage::TVrnPage(TComponent *owner)
    : TScrollBox(owner), FPageSetup(std::make_unique<TVrnPageSetup>()), FDataLink(std::make_unique<TDataLink>()),
      FDataSourceManager(std::make_shared<TIxoDataSourceManager>()), FPen(std::make_unique<TPen>()),
      FEngine(MakeEngine(*this))
{
    // Outside design the page hears only of what it lists and refers to.
    SetHearing(THearing::FellowsWhileDesigning);
    // Ties the owned set-up back to this page, the IVrnPageSetupHost that hears of its changes.
    FPageSetup->SetPage(this);
    SetColor(clWhite);
    // Nine inches wide at screen resolution (864 pixels at 96 ppi) and 400 high; this goes through
    // the override below, which fixes left and top at 35, 55 and takes the parent's size when
    // there is a parent.
    SetBounds(Left(), Top(), 9 * Screen().PixelsPerInch(), 400);
    FStartDateTime = Date();
}

TVrnPage::~TVrnPage()
{
    // Marks the page as being destroyed before anything below is freed.
    Destroying();
    // Groups are freed only when AllowDelete was set, as SafeDelete does; an exception is dropped
    // because a destructor must not throw.
    if (FAllowDelete) {
        try {
            DeleteAllGroups();
        } catch (...) {
            // a destructor never throws
        }
    }
    detail::FreeChildControls(this);
    // A page freed during its run leaves its viewer with what it has.
    try {
        ReleaseViewer(false);
    } catch (...) {
    }
    // The band manager window goes with the page; leaving the report's page list comes last.
    if (TWinControl *manager = FPageManager.Get()) manager->Free();
    if (TVrnReport *report = FReport.Get()) report->RemovePage(this);
}

void TVrnPage::Publish(TPublisher<TVrnPage> &p)
{
    // Each name is the property's name in the stream; Color and Font are stored only while
    // ParentColor or ParentFont is off.
    p.Prop("TwoPass", &TVrnPage::TwoPass, &TVrnPage::SetTwoPass).Default(false);
    p.Prop("ClipLabels", &TVrnPage::ClipLabels, &TVrnPage::SetClipLabels);
    p.Prop("PageSetup", &TVrnPage::PageSetup);
    p.Enum("BorderType", &TVrnPage::BorderType, &TVrnPage::SetBorderType,
           {"btNone", "btSingle", "btUnderLine", "btSmall"});
    p.Prop("Color", &TControl::Color, &TControl::SetColor).Stored(&TVrnPage::IsColorStored).Type("TColor");
    p.Prop("Font", &TVrnPage::FontObject).Stored(&TVrnPage::IsFontStored);
    p.Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
    p.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    p.Enum("OutputType", &TVrnPage::OutputType, &TVrnPage::SetOutputType, {"otNormal", "otRichText"}).Default(otNormal);
    p.Prop("OnPreview", &TVrnPage::OnPreview);
    p.Prop("OnUpdateStatus", &TVrnPage::OnUpdateStatus);
    p.Prop("IxoFileName", &TVrnPage::IxoFileName, &TVrnPage::SetIxoFileName);
    p.Prop("Description", &TVrnPage::Description, &TVrnPage::SetDescription);
    p.Prop("RtfFile", &TVrnPage::RtfFile, &TVrnPage::SetRtfFile);
    p.Prop("CloseDataSet", &TVrnPage::CloseDataSet, &TVrnPage::SetCloseDataSet);
    p.Enum("DataRange", &TVrnPage::DataRange, &TVrnPage::SetDataRange, {"drAllRecords", "drSingleRecord"});
    p.Prop("OmitLastPgFt", &TVrnPage::OmitLastPgFt, &TVrnPage::SetOmitLastPgFt);
    p.Prop("OnDataStart", &TVrnPage::OnDataStart);
    p.Prop("OnDataSkip", &TVrnPage::OnDataSkip);
    p.Prop("OnDataFinish", &TVrnPage::OnDataFinish);
    p.Prop("OnDataFilter", &TVrnPage::OnDataFilter);
    p.Prop("OnAfterDataSkip", &TVrnPage::OnAfterDataSkip);
    p.Prop("Head", &TVrnPage::Head, &TVrnPage::SetHead);
    p.Prop("Detail", &TVrnPage::Detail, &TVrnPage::SetDetail);
    p.Prop("Foot", &TVrnPage::Foot, &TVrnPage::SetFoot);
    p.Prop("PageHead", &TVrnPage::PageHead, &TVrnPage::SetPageHead);
    p.Prop("PageFoot", &TVrnPage::PageFoot, &TVrnPage::SetPageFoot);
    p.Prop("DataSource", &TVrnPage::DataSource, &TVrnPage::SetDataSource);
    p.Prop("CloseDataSources", &TVrnPage::CloseDataSources, &TVrnPage::SetCloseDataSources).Default(true);
    p.Prop("NoDataQuit", &TVrnPage::NoDataQuit, &TVrnPage::SetNoDataQuit).Default(false);
    p.Prop("NoRecordCount", &TVrnPage::NoRecordCount, &TVrnPage::SetNoRecordCount).Default(false);
    p.Prop("GroupPageBreaks", &TVrnPage::GroupPageBreaks, &TVrnPage::SetGroupPageBreaks).Default(false);
    p.Prop("OnNoData", &TVrnPage::OnNoData);
    p.Prop("OnNewPage", &TVrnPage::OnNewPage);
    p.Prop("OnBeforeNewPage", &TVrnPage::OnBeforeNewPage);
    // Routes the private messages and the window's size and scroll messages to their handlers.
    p.Message(WM_VRN_UPDATEVARLIST, &TVrnPage::GPUpdateVarList);
    p.Message(WM_VRN_ADDBANDS, &TVrnPage::VRNAddBands);
    p.Message(WM_VRN_ADDBANDSNOW, &TVrnPage::VRNAddBandsNow);
    p.Message(WM_VRN_INSERTED, &TVrnPage::VRNInserted);
    p.Message(WM_VRN_BANDGONE, &TVrnPage::VRNBandGone);
    p.Message(WM_SIZE, &TVrnPage::WMSize);
    p.Message(WM_HSCROLL, &TVrnPage::WMHScroll);
    p.Message(WM_VSCROLL, &TVrnPage::WMVScroll);
}

void TVrnPage::DefineProperties(TFiler *filer)
{
    TScrollBox::DefineProperties(filer);
    // Order is always written; NoDsgList only when it has entries.
    filer->DefineProperty(
        QStringLiteral("Order"), [this](TReader &r) { FOrder = int32_t(r.ReadInteger()); },
        [this](TWriter &w) { w.WriteInteger(FOrder); }, true);
    filer->DefineProperty(
        QStringLiteral("NoDsgList"),
        [this](TReader &r) {
            // Cleared first so the names read replace any held rather than adding to them.
            FNoDsgList.clear();
            r.ReadListBegin();
            while (!r.EndOfList())
                FNoDsgList << r.ReadString();
            r.ReadListEnd();
        },
        [this](TWriter &w) {
            w.WriteListBegin();
            for (const QString &s : FNoDsgList)
                w.WriteString(s);
            w.WriteListEnd();
        },
        !FNoDsgList.isEmpty());
    // Older streams name the page's data set; it is read and dropped.
    filer->DefineProperty(
        QStringLiteral("DataSet"), [](TReader &r) { r.ReadIdent(); }, nullptr, false);
}

// ---- state --------------------------------------------------------------------------------

TVrnReport *TVrnPage::Report() const
{
    return FReport.Get();
}

void TVrnPage::SetReport(TVrnReport *report)
{
    FReport = report;
}

int32_t TVrnPage::PixelsPerInch() const
{
    if (TVrnReport *report = FReport.Get()) return report->PixelsPerInch();
    return Screen().PixelsPerInch();
}

void TVrnPage::SetPageName(const QString &name)
{
    FPageName = name;
}

void TVrnPage::SetOrder(int32_t pos)
{
    FOrder = pos;
    // pos 3 gives Order 3 and the name "Page: 3".
    SetPageName(QStringLiteral("Page: ") + QString::number(pos));
}

void TVrnPage::SetBorderType(TVrnBorderType value)
{
    // An unchanged type causes no repaint.
    if (value == FBorderType) return;
    FBorderType = value;
    Invalidate();
}

void TVrnPage::SetMainBand(TComponentRef<TVrnBand> &slot, TVrnBand *value)
{
    slot = value;
    // A band of another owner must still be forgotten when it goes.
    if (value) FreeNotification(value);
}

void TVrnPage::SetDataSource(TDataSource *value)
{
    FDataLink->SetDataSource(value);
    // The address is kept apart from the link so the data source's removal can still be matched
    // when only its address is left; null clears both.
    FDataSourceId = value;
    if (value) FreeNotification(value);
}

bool TVrnPage::OkDelete() const
{
    // Refused only for a page in the designer that has a parent, is not being destroyed and lacks
    // AllowDelete.
    return !Designing() || FAllowDelete || IsDestroying() || !Parent();
}

void TVrnPage::SafeDelete()
{
    // Set before Free so the destructor also deletes the groups.
    FAllowDelete = true;
    try {
        Free();
    } catch (...) {
        // The page may be half gone: it is not touched again.
    }
}

void TVrnPage::DeleteAllGroups()
{
    // Walks a copy since each group's deletion may take it out of FGroups and free the list; the
    // reset then drops any entry left.
    for (TVrnGroup *group : ListCopy(FGroups))
        group->SafeDelete();
    FGroups.reset();
}

// ---- parent, bounds, loading -------------------------------------------------------------

void TVrnPage::SetParent(TWinControl *parent)
{
    if (parent != Parent()) {
        // A parent that is not a report goes to VrnRefuseParent; the old report forgets the page
        // before the new one registers it, and only then does the window move.
        auto *report = dynamic_cast<TVrnReport *>(parent);
        if (parent && !report) VrnRefuseParent(this, parent);
        if (TVrnReport *old = FReport.Get()) old->RemovePage(this);
        if (report) report->InsertPage(this);
        TScrollBox::SetParent(parent);
    }
    // Posted on every call with a parent, even an unchanged one.
    if (parent) PostMessage(this, WM_VRN_ADDBANDS);
}

void TVrnPage::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // While a stream is read the bounds are taken as stored; the fixed place
    // inside the report applies to every later change.
    if (HasState(csReading | csLoading)) {
        TScrollBox::SetBounds(left, top, width, height);
        return;
    }
    // With a parent the given size is ignored: an 800 by 600 report gives 35, 55, 745, 525;
    // without one only left and top are fixed.
    if (TWinControl *parent = Parent())
        TScrollBox::SetBounds(35, 55, parent->Width() - 55, parent->Height() - 75);
    else
        TScrollBox::SetBounds(35, 55, width, height);
}

void TVrnPage::Loaded()
{
    TScrollBox::Loaded();
    if (Designing()) {
        // The fixed place, the bands in order and laid out, the rulers and
        // the strips in step with what was read.
        SetBounds(Left(), Top(), Width(), Height());
        OrderBands();
        ArrangeBands();
        if (TVrnReport *report = FReport.Get(); report && report->RepDesign()) report->RepDesign()->RulerUpdate();
        RefreshBandHeads();
        return;
    }
    // Outside design only the font is fitted to the page's resolution, and FontChanged runs only
    // when that changed it.
    if (detail::AdoptFontResolution(Font(), ParentFont(), PixelsPerInch())) FontChanged();
}

} // namespace ixo
