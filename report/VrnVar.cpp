#include "report/VrnVar.h"

#include "framework/classes/Filer.h"
#include "framework/rtl/SysUtils.h"
#include "report/VrnPage.h"

namespace ixo {

// ---- TVrnLevel ----------------------------------------------------------------------

TVrnLevel::TVrnLevel(TComponent *owner) : TControl(owner) {}

TVrnLevel::~TVrnLevel()
{
    if (auto *page = dynamic_cast<TVrnPage *>(Parent())) page->RemoveLevel(this);
}

TVrnPage *TVrnLevel::GetPage() const
{
    return dynamic_cast<TVrnPage *>(Parent());
}

void TVrnLevel::SetParent(TWinControl *parent)
{
    if (parent == Parent()) return;
    auto *page = dynamic_cast<TVrnPage *>(parent);
    if (parent && !page) Abort();
    // A level moved straight to another page leaves the old page's list first.
    if (auto *old = GetPage()) old->RemoveLevel(this);
    if (page) page->InsertLevel(this);
    TControl::SetParent(parent);
}

void TVrnLevel::DefineProperties(TFiler *filer)
{
    TControl::DefineProperties(filer);
    filer->DefineProperty(
        QStringLiteral("IsHeader"), [this](TReader &r) { FIsHeader = r.ReadBoolean(); },
        [this](TWriter &w) { w.WriteBoolean(FIsHeader); }, FIsHeader);
}

// ---- TVrnVar ------------------------------------------------------------------------

TVrnVar::TVrnVar(TComponent *owner) : TControl(owner)
{
    SetVisible(false);
}

TVrnVar::~TVrnVar()
{
    if (auto *page = ParentPage()) page->RemoveVar(this);
}

TVrnPage *TVrnVar::ParentPage() const
{
    return dynamic_cast<TVrnPage *>(Parent());
}

void TVrnVar::SetUpdateLevel(TVrnLevel *value)
{
    if (value == FUpdateLevel.Get()) return;
    FUpdateLevel = value;
    // Levels of another owner must still be forgotten when they go.
    if (value) FreeNotification(value);
    if (auto *page = ParentPage()) page->VarChanged();
}

void TVrnVar::SetDataType(TVrnDataTypes value)
{
    if (value == FDataType) return;
    FDataType = value;
    if (auto *page = ParentPage()) page->VarChanged();
}

bool TVrnVar::RefersTo(const TVrnVar *) const
{
    return false;
}

void TVrnVar::SetParent(TWinControl *parent)
{
    if (parent == Parent()) return;
    // A variable moved straight to another page leaves the old page's lists first.
    if (auto *old = ParentPage()) old->RemoveVar(this);
    if (auto *page = dynamic_cast<TVrnPage *>(parent)) page->InsertVar(this);
    TControl::SetParent(parent);
}

void TVrnVar::SetName(const QString &newName)
{
    TControl::SetName(newName);
    if (auto *page = ParentPage()) page->UpdatePageManager();
}

} // namespace ixo
