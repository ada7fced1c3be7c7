/*
 * Builds the go-to-page dialog in code: a label, a six-digit masked entry that has the focus, and
 * Go and Cancel buttons carrying mrOk and mrCancel, with captions from the string table.
 * ChosenPage turns the entry into a page clamped to the count it is given. Button1Click makes Go
 * with nothing entered a cancel, and tells the user when the number lies outside a known
 * PageCount.
 */
#include "output/IxoGoto.h"

#include "framework/forms/Mask.h"
#include "framework/rtl/StrTable.h"
#include "framework/rtl/SysUtils.h"
#include "framework/ui/UIService.h"

namespace ixo {

TIxoGotoPage::TIxoGotoPage(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("IxoGotoPage"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 220, 90);

    Label1 = new TLabel(this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetBounds(12, 16, 70, 13);
    Label1->SetParent(this);
    PageNum = new TMaskEdit(this);
    PageNum->SetName(QStringLiteral("PageNum"));
    PageNum->SetBounds(90, 12, 110, 21);
    PageNum->SetParent(this);
    PageNum->SetEditMask(QStringLiteral("999999;0"));
    PageNum->SetMaxLength(6);
    Button1 = new TButton(this);
    Button1->SetName(QStringLiteral("Button1"));
    Button1->SetBounds(20, 50, 80, 25);
    Button1->SetDefault(true);
    Button1->SetModalResult(mrOk);
    Button1->SetParent(this);
    Button2 = new TButton(this);
    Button2->SetName(QStringLiteral("Button2"));
    Button2->SetBounds(116, 50, 80, 25);
    Button2->SetCancel(true);
    Button2->SetModalResult(mrCancel);
    Button2->SetParent(this);
    SetActiveControl(PageNum);

    SetCaption(LoadStr(56460));
    Label1->SetCaption(LoadStr(56461));
    Button1->SetCaption(LoadStr(56462));
    Button2->SetCaption(LoadStr(56463));

    // Only Go gets a handler; Cancel relies on its modal result alone.
    Button1->OnClick = [this](TObject *s) { Button1Click(s); };
}

bool TIxoGotoPage::ChosenPage(int32_t PageCount, int32_t &Page) const
{
    const QString text = Trim(PageNum->Text());
    // An empty entry leaves Page untouched.
    if (text.isEmpty()) return false;
    const int32_t n = StrToInt(text);
    // Clamps to 1..PageCount: with 12 pages, 40 gives 12 and 0 gives 1. With PageCount 0, any
    // entry of 0 or more gives 0.
    if (n >= PageCount)
        Page = PageCount;
    else if (n < 1)
        Page = 1;
    else
        Page = n;
    return true;
}

void TIxoGotoPage::Button1Click(TObject *)
{
    const QString text = Trim(PageNum->Text());
    if (text.isEmpty()) {
        // Turns the Go into a cancel, the same case in which ChosenPage returns false.
        SetModalResult(mrCancel);
        return;
    }
    const int32_t n = StrToInt(text);
    // Only warns, and only when the count is known. The page it names is the one ChosenPage clamps
    // to, and the modal result is left alone.
    if (PageCount > 0 && (n < 1 || n > PageCount))
        UIService().ShowMessage(QStringLiteral("There is no page %1: the pages are 1 to %2. Page %3 is shown.")
                                    .arg(n)
                                    .arg(PageCount)
                                    .arg(n < 1 ? 1 : PageCount));
}

} // namespace ixo
