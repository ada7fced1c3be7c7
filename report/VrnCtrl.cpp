#include "report/VrnCtrl.h"

#include "framework/rtl/SysUtils.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"

namespace ixo {

TVrnLabel::TVrnLabel(TComponent *owner) : TGraphicControl(owner) {}

TVrnLabel::~TVrnLabel()
{
    if (auto *band = dynamic_cast<TVrnBand *>(Parent())) band->RemoveLabel(this);
}

void TVrnLabel::SetParent(TWinControl *parent)
{
    if (parent == Parent()) return;
    auto *band = dynamic_cast<TVrnBand *>(parent);
    if (parent && !band) Abort();
    if (auto *old = dynamic_cast<TVrnBand *>(Parent())) old->RemoveLabel(this);
    if (band) band->InsertLabel(this);
    TGraphicControl::SetParent(parent);
}

TVrnPage *TVrnLabel::Page() const
{
    if (auto *page = dynamic_cast<TVrnPage *>(Parent())) return page;
    if (auto *band = dynamic_cast<TVrnBand *>(Parent())) return band->Page();
    return nullptr;
}

TVrnBand *TVrnLabel::Band() const
{
    return dynamic_cast<TVrnBand *>(Parent());
}

bool TVrnLabel::UsesVariable(const TVrnVar *) const
{
    return false;
}

} // namespace ixo
