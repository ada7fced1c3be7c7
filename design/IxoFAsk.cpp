/*
 * Builds the width question in code: a caption, two lines of text, four radio answers with Wrap
 * preselected, and Ok and Cancel buttons. FormCreate fits the client area to the Cancel button and
 * sets Canceled. Only OkBtnClick clears it, so a dialog closed in any other way reads as canceled.
 */
#include "design/IxoFAsk.h"

#include "framework/forms/StdCtrls.h"
#include "framework/graphics/Graphics.h"
#include "output/IxoDest.h"

namespace ixo {

TIxoFastAskForm::TIxoFastAskForm(TComponent *owner) : TForm(owner)
{
    SetCaption(QStringLiteral("Ixo Reporter"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    Font().SetName(QStringLiteral("Arial"));
    Font().SetHeight(-13);
    SetBounds(0, 0, 340, 230);

    Label1 = IxoPlaceControl<TLabel>(this, this, "Label1", 16, 12, 300, 16);
    Label1->SetCaption(QStringLiteral("Labels will be placed beyond the printable width."));
    Label2 = IxoPlaceControl<TLabel>(this, this, "Label2", 16, 32, 300, 16);
    Label2->SetCaption(QStringLiteral("Choose one of the following options."));
    auto radio = [this](const char *name, const char *caption, int32_t top) {
        auto *r = IxoPlaceControl<TRadioButton>(this, this, name, 40, top, 220, 19);
        r->SetCaption(QString::fromLatin1(caption));
        return r;
    };
    Wrap = radio("Wrap", "Wrap labels?", 60);
    Shrink = radio("Shrink", "Shrink labels to fit?", 84);
    Delete = radio("Delete", "Delete excess labels?", 108);
    Ignore = radio("Ignore", "Ignore?", 132);
    Wrap->SetChecked(true);

    OkBtn = IxoPlaceControl<TButton>(this, this, "OkBtn", 152, 166, 75, 25);
    OkBtn->SetCaption(QStringLiteral("Ok"));
    OkBtn->SetDefault(true);
    CancelBtn = IxoPlaceControl<TButton>(this, this, "CancelBtn", 240, 166, 75, 25);
    CancelBtn->SetCaption(QStringLiteral("Cancel"));
    CancelBtn->SetCancel(true);

    // The handlers are assigned before AfterConstruction, the last step of the constructor.
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OkBtn->OnClick = [this](TObject *s) { OkBtnClick(s); };
    CancelBtn->OnClick = [this](TObject *s) { CancelBtnClick(s); };
    AfterConstruction();
}

void TIxoFastAskForm::FormCreate(TObject *)
{
    // With Cancel at left 240, width 75, top 166 and height 25, the client area becomes 330 by
    // 206.
    SetClientWidth(CancelBtn->Left() + CancelBtn->Width() + 15);
    SetClientHeight(CancelBtn->Top() + CancelBtn->Height() + 15);
    Canceled = true;
}

void TIxoFastAskForm::OkBtnClick(TObject *)
{
    Close();
    // Canceled is cleared after Close and is the last thing the click does, so a caller reading it
    // once the modal dialog has returned sees false only for Ok.
    Canceled = false;
}

void TIxoFastAskForm::CancelBtnClick(TObject *)
{
    Canceled = true;
    Close();
}

} // namespace ixo
