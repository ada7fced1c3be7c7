#include "report/VrnStat.h"

#include "framework/forms/ExtCtrls.h"
#include "framework/forms/StdCtrls.h"
#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Canvas.h"
#include "framework/messages/Application.h"
#include "framework/rtl/StrTable.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoDest.h"
#include "output/IxoMeter.h"
#include "output/IxoUtil.h"
#include "report/ReportUnitOrder.h"
#include "report/VrnRep.h"

#include <QTimer>
#include <algorithm>

namespace ixo {

namespace {

void BoldArial(TFont &font, int32_t height)
{
    font.SetName(QStringLiteral("Arial"));
    font.SetHeight(height);
    font.SetStyle(TFontStyles{fsBold});
}

// How wide a text is in a font, on the screen.
int32_t TextWidth(const TFont &font, const QString &text)
{
    TNullDC dc;
    TCanvas canvas(&dc);
    canvas.Font().Assign(&font);
    const int32_t width = canvas.TextExtent(text).cx;
    canvas.SetHandle(nullptr);
    return width;
}

// The page a run runs: the report's first.
TVrnPage *RunningPage(const TVrnReport *report)
{
    return report && ListCount(report->Pages()) > 0 ? report->Pages()->front() : nullptr;
}

} // namespace

TFormPrintStatus::TFormPrintStatus(TComponent *AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 302, 131);
    Font().SetName(QStringLiteral("Arial"));
    Font().SetHeight(-13);
    SetCaption(QStringLiteral("Print Status"));

    Panel1 = IxoPlaceControl<TPanel>(this, this, "Panel1", 0, 0, 302, 131);
    Panel1->SetAlign(alClient);
    Panel1->SetBevelInner(bvLowered);
    Panel1->SetBevelWidth(2);
    Panel1->SetCaption(QString());

    lbWait = IxoPlaceControl<TLabel>(this, Panel1, "lbWait", 16, 16, 271, 19);
    lbWait->SetAutoSize(false);
    BoldArial(lbWait->Font(), -16);
    lbWait->Font().SetColor(clBlack);
    lbWait->SetCaption(QStringLiteral("Printing Please Wait..."));

    lbPage = IxoPlaceControl<TLabel>(this, Panel1, "lbPage", 42, 60, 40, 19);
    lbPage->SetAlignment(taRightJustify);
    BoldArial(lbPage->Font(), -16);
    lbPage->Font().SetColor(clBlack);
    lbPage->SetCaption(QStringLiteral("Page:"));

    pagenumber = IxoPlaceControl<TPanel>(this, Panel1, "pagenumber", 92, 58, 81, 23);
    pagenumber->SetBevelOuter(bvNone);
    BoldArial(pagenumber->Font(), -17);
    pagenumber->SetCaption(QStringLiteral("1"));

    abortbutton = IxoPlaceControl<TButton>(this, Panel1, "abortbutton", 180, 50, 109, 33);
    abortbutton->SetCaption(QStringLiteral("Abort"));
    abortbutton->SetDefault(true);

    // The meter's own settings are the window's: red on white, single
    // border, horizontal, 0 to 100 with its percentage shown.
    LoadMeter = IxoPlaceControl<TIxoMeter>(this, Panel1, "LoadMeter", 16, 90, 271, 29);

    // Sized for its texts before it is first shown.
    FitTexts();

    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
    abortbutton->OnClick = [this](TObject *s) { abortbuttonClick(s); };
}

TFormPrintStatus::~TFormPrintStatus()
{
    Detach();
}

void TFormPrintStatus::Attach(TVrnPage *page)
{
    Detach();
    if (!page) return;
    FAttached = page;
    FSavedOnUpdateStatus = page->OnUpdateStatus;
    FSaved = true;
    // Through a guarded reference: the page may outlive the window.
    page->OnUpdateStatus = [self = TComponentRef<TFormPrintStatus>(this)](TVrnPage *p, TVrnStatus stat) {
        if (self) self->UpdateStatus(p, stat);
    };
}

void TFormPrintStatus::Detach()
{
    if (!FSaved) return;
    FSaved = false;
    if (TVrnPage *page = FAttached.Get()) page->OnUpdateStatus = std::move(FSavedOnUpdateStatus);
    FSavedOnUpdateStatus = nullptr;
    FAttached = nullptr;
}

void TFormPrintStatus::FormCreate(TObject *)
{
    Closing = false;
}

void TFormPrintStatus::FormShow(TObject *)
{
    lbPage->SetCaption(LoadStr(56443));
    abortbutton->SetCaption(LoadStr(56444));
    SetCaption(LoadStr(56445));
    FitTexts();
    // Status reports come at page breaks; the records between them move the
    // meter too, as the run lets the message loop run after each.
    if (!FProgressTimer) {
        FProgressTimer = std::make_unique<QTimer>();
        FProgressTimer->setInterval(100);
        QObject::connect(FProgressTimer.get(), &QTimer::timeout, [this] { ShowProgress(FAttached.Get()); });
    }
    FProgressTimer->start();
}

void TFormPrintStatus::FitTexts()
{
    // The widest text each label may show, in the font it has.
    const int32_t waitWidth =
        std::max({TextWidth(lbWait->Font(), lbWait->Caption()), TextWidth(lbWait->Font(), LoadStr(56441)),
                  TextWidth(lbWait->Font(), LoadStr(56442))}) +
        4;
    if (waitWidth > lbWait->Width()) {
        const int32_t grow = waitWidth - lbWait->Width();
        lbWait->SetWidth(waitWidth);
        SetClientWidth(ClientWidth() + grow);
        LoadMeter->SetWidth(LoadMeter->Width() + grow);
        abortbutton->SetLeft(abortbutton->Left() + grow);
    }
    // "Page:" ends where the number starts and may not begin left of the
    // texts above it.
    const int32_t pageWidth =
        std::max(TextWidth(lbPage->Font(), lbPage->Caption()), TextWidth(lbPage->Font(), LoadStr(56443))) + 2;
    const int32_t left = std::max(lbWait->Left(), pagenumber->Left() - 10 - pageWidth);
    lbPage->SetBounds(left, lbPage->Top(), pageWidth, lbPage->Height());
    if (left + pageWidth + 4 > pagenumber->Left()) pagenumber->SetLeft(left + pageWidth + 4);
}

void TFormPrintStatus::ShowProgress(TVrnPage *Page)
{
    if (!Page) return;
    pagenumber->SetCaption(IntToStr(Page->PageNumber()));
    LoadMeter->SetProgress(int32_t(Round(Page->PercentDone())));
}

void TFormPrintStatus::UpdateStatus(TVrnPage *Page, TVrnStatus Stat)
{
    if (Stat == ssPrinting)
        lbWait->SetCaption(LoadStr(56441));
    else if (Stat == ssGenerating)
        lbWait->SetCaption(LoadStr(56442));
    ShowProgress(Page);
    if (Stat == ssEnd) Finish();
}

void TFormPrintStatus::Finish()
{
    if (FProgressTimer) FProgressTimer->stop();
    Detach();
    Closing = true;
    Close();
}

void TFormPrintStatus::abortbuttonClick(TObject *)
{
    AskAbort();
}

void TFormPrintStatus::AskAbort()
{
    const int32_t answer = IxoAskAbort();
    // The question lets the message loop run: the run may have ended, and
    // the page gone, by the time the user answers.
    TVrnReport *report = Report.Get();
    TVrnPage *page = RunningPage(report);
    if (!page) return;
    if (answer == IDYES) {
        report->SetCancelPrintJob(true);
        page->SetAbortPrinting(true);
    } else if (answer == IDNO) {
        page->SetAbortPrinting(true);
    }
}

void TFormPrintStatus::FormClose(TObject *, TCloseAction &Action)
{
    // A window left behind by a run that is over (or whose report is gone)
    // has nothing to ask about and may go.
    const TVrnReport *report = Report.Get();
    if (Closing || !report || !report->Printing()) {
        Action = caFree;
        return;
    }
    AskAbort();
    Action = caNone;
}

TFormPrintStatus *VrnOpenStatusWindow(TVrnReport *report, TVrnPage *page)
{
    auto *window = CreateForm<TFormPrintStatus>(Application);
    window->Report = report;
    window->Attach(page);
    window->Show();
    return window;
}

namespace {
void StartStatusUnit()
{
    VrnRunWindows.Status = [](TVrnReport *report, TVrnPage *page) -> TCustomForm * {
        return VrnOpenStatusWindow(report, page);
    };
    VrnRunWindows.StatusDone = [](TCustomForm *window) {
        if (auto *status = dynamic_cast<TFormPrintStatus *>(window)) status->Finish();
    };
}
void StopStatusUnit()
{
    VrnRunWindows.Status = nullptr;
    VrnRunWindows.StatusDone = nullptr;
}
} // namespace

IXO_UNIT(uoRunWindows, "VrnStat", StartStatusUnit, StopStatusUnit);

} // namespace ixo
