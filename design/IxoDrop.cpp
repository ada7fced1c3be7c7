#include "design/IxoDrop.h"

#include "framework/forms/StdCtrls.h"
#include "report/VrnPage.h"

namespace ixo {

TIxoDropLabels::TIxoDropLabels(TComponent *owner) : TForm(owner)
{
    SetCaption(QStringLiteral("FAST Label Utility"));
    SetBounds(Left(), Top(), 465, 250);
    FSList = new TListBox(this);
    FSList->SetName(QStringLiteral("IxoVariableList"));
    FSList->SetParent(this);
    FSList->SetAlign(alClient);
}

TVrnPage *TIxoDropLabels::Page() const
{
    return static_cast<TVrnPage *>(FPage.Get());
}

void TIxoDropLabels::SetPage(TVrnPage *value)
{
    FPage = value;
}

void TIxoDropLabels::FillComboBoxes() {}

void TIxoDropLabels::DropLabels(TVrnBand *, int32_t, int32_t) {}

} // namespace ixo
