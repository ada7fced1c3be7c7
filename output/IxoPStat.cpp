/*
 * Builds the print-status window's controls in code and handles its two events. UpdateStatus
 * copies the document printer's page number into the PageNumber panel, and the abort button asks
 * the user and then sets the printer's stop flags. Both events reach the printer through Preview
 * and do nothing when there is no preview or the preview has no printer.
 */
#include "output/IxoPStat.h"

#include "framework/forms/ExtCtrls.h"
#include "framework/forms/StdCtrls.h"
#include "framework/rtl/StrTable.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoFiler.h"
#include "output/IxoPrev.h"
#include "output/IxoUtil.h"

namespace ixo {

TIxoPreviewStatus::TIxoPreviewStatus(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("IxoPreviewStatus"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 260, 110);

    Label1 = new TLabel(this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetBounds(16, 12, 200, 13);
    Label1->SetParent(this);
    lbPage = new TLabel(this);
    lbPage->SetName(QStringLiteral("lbPage"));
    lbPage->SetBounds(16, 40, 40, 13);
    lbPage->SetParent(this);
    PageNumber = new TPanel(this);
    PageNumber->SetName(QStringLiteral("PageNumber"));
    PageNumber->SetBounds(60, 36, 60, 21);
    PageNumber->SetBevelOuter(bvLowered);
    PageNumber->SetParent(this);
    // The panel shows "1" until the first UpdateStatus call replaces it.
    PageNumber->SetCaption(QStringLiteral("1"));
    AbortButton = new TButton(this);
    AbortButton->SetName(QStringLiteral("AbortButton"));
    AbortButton->SetBounds(150, 34, 90, 25);
    AbortButton->SetDefault(true);
    AbortButton->SetParent(this);

    // The captions come from the string table, and every control must already exist before they
    // are set.
    SetCaption(LoadStr(56445));
    Label1->SetCaption(LoadStr(56441));
    lbPage->SetCaption(LoadStr(56443));
    AbortButton->SetCaption(LoadStr(56444));

    AbortButton->OnClick = [this](TObject *s) { AbortButtonClick(s); };
}

void TIxoPreviewStatus::UpdateStatus(TObject *)
{
    TIxoPreview *pv = Preview;
    // With no preview or no printer, the panel keeps the last page it showed.
    if (TIxoPrinter *printer = pv ? pv->IxoPrinter() : nullptr) PageNumber->SetCaption(IntToStr(printer->PageNumber()));
}

void TIxoPreviewStatus::AbortButtonClick(TObject *)
{
    const int32_t answer = IxoAskAbort();
    // The question runs the message loop, so the print may have ended meanwhile:
    // the printer is looked up only once the user has answered.
    TIxoPreview *pv = Preview;
    TIxoPrinter *printer = pv ? pv->IxoPrinter() : nullptr;
    if (!printer) return;
    // Any other answer leaves both flags as they are, so printing goes on.
    if (answer == IDYES) {
        printer->SetStopPrinting(true);
        printer->SetAbortPrinting(true);
    } else if (answer == IDNO) {
        printer->SetStopPrinting(true);
    }
}

} // namespace ixo
