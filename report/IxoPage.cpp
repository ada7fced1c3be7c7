/*
 * Implements the data-source guide, a control that only a group page may hold. It ties a data link
 * to one data source and keeps a watched update level and a create-variables flag. Changing the
 * level or the flag makes a live page rebuild its variable list or report a variable change. In
 * design mode, the link's activation changes redraw the page. Changing the parent takes the guide
 * off the old page's list and puts it on the new page's list before the control itself moves; the
 * destructor takes it off as well.
 */
#include "report/IxoPage.h"

#include "framework/rtl/SysUtils.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnParents.h"

namespace ixo {

void TIxoDataLink::ActiveChanged()
{
    TDataLink::ActiveChanged();
    // The link can outlive its tie to the guide (the destructor clears DSG), and redraws are for
    // the design surface only.
    if (!DSG || !DSG->Designing()) return;
    TVrnPage *page = DSG->ParentPage();
    if (page && !page->IsDestroying()) page->Redraw();
}

TVrnDSGuide::TVrnDSGuide(TComponent *owner) : TControl(owner), FDataLink(std::make_unique<TIxoDataLink>())
{
    FDataLink->DSG = this;
}

TVrnDSGuide::~TVrnDSGuide()
{
    if (auto *page = ParentPage()) page->RemoveDataSourceGuide(this);
    // Clearing the back pointer makes any later activation change on the link a no-op.
    FDataLink->DSG = nullptr;
}

void TVrnDSGuide::Publish(TPublisher<TVrnDSGuide> &p)
{
    p.Prop("CreateVariables", &TVrnDSGuide::CreateVariables, &TVrnDSGuide::SetCreateVariables);
    p.Prop("UpdateLevel", &TVrnDSGuide::UpdateLevel, &TVrnDSGuide::SetUpdateLevel);
    p.Prop("DataSource", &TVrnDSGuide::DataSource, &TVrnDSGuide::SetDataSource);
}

TVrnPage *TVrnDSGuide::ParentPage() const
{
    return dynamic_cast<TVrnPage *>(Parent());
}

bool TVrnDSGuide::PageAlive() const
{
    TVrnPage *page = ParentPage();
    return page && !page->IsDestroying();
}

void TVrnDSGuide::SetUpdateLevel(TVrnLevel *value)
{
    if (FUpdateLevel.Holds(value)) return;
    // Null is replaced by the detail band's level while the page lives, so clearing the level (for
    // example, when it is freed) still leaves a working level.
    if (!value && PageAlive()) {
        TVrnBand *detail = ParentPage()->Detail();
        value = detail ? detail->Updatelevel() : nullptr;
    }
    FUpdateLevel.Set(value);
    if (value) FreeNotification(value);
    if (PageAlive()) {
        ParentPage()->PostUpdateVarlist();
        ParentPage()->VarChanged();
    }
}

void TVrnDSGuide::SetCreateVariables(bool value)
{
    if (value == FCreateVariables) return;
    FCreateVariables = value;
    if (PageAlive()) ParentPage()->VarChanged();
}

TDataSource *TVrnDSGuide::GetDataSource() const
{
    return FDataLink->DataSource();
}

void TVrnDSGuide::SetDataSource(TDataSource *value)
{
    FDataLink->SetDataSource(value);
}

void TVrnDSGuide::SetParent(TWinControl *parent)
{
    if (parent == Parent()) return;
    auto *page = dynamic_cast<TVrnGrouppage *>(parent);
    // A wrong parent is refused before the old page lets go, so that page keeps the guide.
    if (parent && !page) VrnRefuseParent(this, parent);
    if (auto *old = ParentPage()) old->RemoveDataSourceGuide(this);
    if (page) page->InsertDataSourceGuide(this);
    TControl::SetParent(parent);
}

void TVrnDSGuide::Notification(TComponent *component, TOperation operation)
{
    TControl::Notification(component, operation);
    // A freed update level falls back through SetUpdateLevel to the detail band's level.
    if (operation == opRemove && FUpdateLevel.WasSetTo(component)) SetUpdateLevel(nullptr);
}

} // namespace ixo
