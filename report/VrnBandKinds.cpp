// The attached and overlay band kinds: where each may sit and which list of
// the page it joins.
#include "framework/classes/Filer.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"

namespace ixo {

namespace {
// Every band kind in this file accepts only a group page; a null page fails the dynamic_cast and
// is refused as well.
bool IsGroupPage(TVrnPage *page)
{
    return dynamic_cast<TVrnGrouppage *>(page) != nullptr;
}
} // namespace

// ---- TVrnSubBand --------------------------------------------------------------------------

void TVrnSubBand::Publish(TPublisher<TVrnSubBand> &p)
{
    p.Prop("Above", &TVrnSubBand::Above, &TVrnSubBand::SetAbove);
    // Band and Order are the base band's accessors, published for this kind under the same names.
    p.Prop("Band", &TVrnBand::Band, &TVrnBand::SetBand);
    p.Prop("Order", &TVrnBand::Order, &TVrnBand::SetOrder).Default(0);
}

void TVrnSubBand::SetAbove(bool value)
{
    // An unchanged value returns here, so setting the same flag again does not call Reorder.
    if (value == FAbove) return;
    FAbove = value;
    Reorder();
}

bool TVrnSubBand::AcceptsPage(TVrnPage *page) const
{
    return IsGroupPage(page);
}

void TVrnSubBand::JoinKindList(TVrnPage *page)
{
    // Each kind inserts itself into a different list of the page; this one uses InsertSubBand.
    page->InsertSubBand(this);
}

// ---- TVrnOverlayBand ------------------------------------------------------------------------

void TVrnOverlayBand::Publish(TPublisher<TVrnOverlayBand> &p)
{
    // First and UseMargins default to true and both offsets to zero.
    p.Prop("First", &TVrnOverlayBand::First, &TVrnOverlayBand::SetFirst).Default(true);
    p.Prop("TopOffset", &TVrnOverlayBand::TopOffset, &TVrnOverlayBand::SetTopOffset).Default(0);
    p.Prop("LeftOffset", &TVrnOverlayBand::LeftOffset, &TVrnOverlayBand::SetLeftOffset).Default(0);
    p.Prop("UseMargins", &TVrnOverlayBand::UseMargins, &TVrnOverlayBand::SetUseMargins).Default(true);
    p.Prop("Order", &TVrnBand::Order, &TVrnBand::SetOrder).Default(0);
}

void TVrnOverlayBand::SetFirst(bool value)
{
    // As with Above, Reorder runs only when the value actually changes.
    if (value == FFirst) return;
    FFirst = value;
    Reorder();
}

bool TVrnOverlayBand::AcceptsPage(TVrnPage *page) const
{
    return IsGroupPage(page);
}

void TVrnOverlayBand::JoinKindList(TVrnPage *page)
{
    page->InsertOverLayBand(this);
}

// ---- TVrnSubDataBand ------------------------------------------------------------------------

TVrnSubDataBand::TVrnSubDataBand(TComponent *owner) : TVrnBand(owner), FDataLink(std::make_unique<TDataLink>()) {}

TVrnSubDataBand::~TVrnSubDataBand()
{
    // Resetting in the body frees the data link before any member destructor or the base band's
    // destructor runs.
    FDataLink.reset();
}

void TVrnSubDataBand::Publish(TPublisher<TVrnSubDataBand> &p)
{
    p.Prop("Band", &TVrnBand::Band, &TVrnBand::SetBand);
    p.Prop("Order", &TVrnBand::Order, &TVrnBand::SetOrder).Default(0);
    p.Prop("DataSource", &TVrnSubDataBand::DataSource, &TVrnSubDataBand::SetDataSource);
    // The names are given in the enum's order, so drAllRecords names the first value and
    // drSingleRecord the second.
    p.Enum("DataRange", &TVrnSubDataBand::DataRange, &TVrnSubDataBand::SetDataRange,
           {"drAllRecords", "drSingleRecord"});
    p.Prop("CloseDataSet", &TVrnSubDataBand::CloseDataSet, &TVrnSubDataBand::SetCloseDataSet);
    // The events are published with a getter only, and without defaults.
    p.Prop("OnDataStart", &TVrnSubDataBand::OnDataStart);
    p.Prop("OnDataSkip", &TVrnSubDataBand::OnDataSkip);
    p.Prop("OnDataFinish", &TVrnSubDataBand::OnDataFinish);
    p.Prop("OnAfterDataSkip", &TVrnSubDataBand::OnAfterDataSkip);
    p.Prop("OnDataFilter", &TVrnSubDataBand::OnDataFilter);
}

void TVrnSubDataBand::SetDataSource(TDataSource *value)
{
    FDataLink->SetDataSource(value);
    // The address is kept apart from the link so that a removal notice can be matched by address
    // alone.
    FDataSourceId = value;
    // Asks the data source to send this band a notice when it is freed; a null source registers
    // nothing.
    if (value) FreeNotification(value);
}

void TVrnSubDataBand::Notification(TComponent *component, TOperation operation)
{
    // The base band handles the notice first.
    TVrnBand::Notification(component, operation);
    // A data source that goes leaves the band's data link.
    if (operation == opRemove && component && static_cast<const void *>(component) == FDataSourceId) {
        FDataLink->SetDataSource(nullptr);
        FDataSourceId = nullptr;
    }
}

bool TVrnSubDataBand::AcceptsPage(TVrnPage *page) const
{
    return IsGroupPage(page);
}

void TVrnSubDataBand::JoinKindList(TVrnPage *page)
{
    page->InsertSubDataBand(this);
}

void TVrnSubDataBand::DefineProperties(TFiler *filer)
{
    TVrnBand::DefineProperties(filer);
    // A stored DataSet value is read as an identifier and then discarded; no writer is given and
    // the last argument is false, so it is never written back.
    filer->DefineProperty(
        QStringLiteral("DataSet"), [](TReader &r) { r.ReadIdent(); }, nullptr, false);
}

// ---- TVrnDataHeadBand -----------------------------------------------------------------------

void TVrnDataHeadBand::Publish(TPublisher<TVrnDataHeadBand> &p)
{
    // This kind publishes Band alone, with no Order property.
    p.Prop("Band", &TVrnBand::Band, &TVrnBand::SetBand);
}

bool TVrnDataHeadBand::AcceptsPage(TVrnPage *page) const
{
    return IsGroupPage(page);
}

void TVrnDataHeadBand::JoinKindList(TVrnPage *page)
{
    // Data head bands go to the list that InsertDataHFBand fills.
    page->InsertDataHFBand(this);
}

} // namespace ixo
