// The run of a report: its preparation, the passes over its first page, one
// step at a time from Run's loop, and its end, which puts the page set-up
// back and clears Printing whatever happened on the way.
//
// Events, hooks and the message loop may free the report, or the form that
// owns it, at any call out of here. Every such call is followed by a look
// through a guarded reference; a report that is gone is not touched again
// (its destructor has abandoned the run, see AbortRunOnDestroy).
#include "framework/messages/Application.h"
#include "framework/printers/Printers.h"
#include "framework/rtl/StrTable.h"
#include "output/IxoFile.h"
#include "output/IxoOut.h"
#include "output/IxoPSet.h"
#include "output/IxoSetup.h"
#include "output/IxoView.h"
#include "report/VrnRep.h"

namespace ixo {

// Constructed with the unit registrations, before the library's start-up
// work runs (and clears them).
TVrnOverrideEvent CustomPreview __attribute__((init_priority(1000)));
TVrnOverridePromptEvent CustomPrompt __attribute__((init_priority(1000)));
TVrnOverrideEvent CustomStatus __attribute__((init_priority(1000)));
TVrnRunWindows VrnRunWindows __attribute__((init_priority(1000)));

namespace {
// A run that cannot start; the preparation passes it on to Run.
class ERunRefused : public Exception {
public:
    using Exception::Exception;
};

// Whether a pass opens a status window.
bool WantsStatusWindow(const TVrnPage &page, int32_t pass, int32_t passCount)
{
    const TVrnPageSetup &setup = *page.PageSetup();
    const TVrnDestination dest = setup.Destination();
    return page.OutputType() == otRichText || dest == destPrinter || dest == destFile ||
           (dest == destScreen && setup.PreviewSettings()->ModalPreview() == mpModal) || (passCount == 2 && pass == 1);
}

// The paper the run will use (after the printer's settings came back). A
// sheet of no area, or of less than the tenth of a millimetre the document
// stores, would be written and then refused by every reader of the document.
void CheckPaperSize(const TVrnPage &page)
{
    const TVrnPageSetup &setup = *page.PageSetup();
    const struct {
        const char *Name;
        double Value;
    } sides[] = {{"Width", setup.Width()}, {"Height", setup.Height()}};
    for (const auto &side : sides) {
        const double tenthsMM = setup.UM()->ToIn(side.Value, setup.Units()) * 254;
        if (!(tenthsMM > 0.5))
            throw EInvalidOperation(QStringLiteral("The page set-up of %1: %2 (%3) is too small for a page, which "
                                                   "needs at least 0.1 mm")
                                        .arg(page.Name(), QLatin1String(side.Name), QString::number(side.Value)));
    }
}

// A page's margins, as the definition gives them or as the run will use them.
struct TMargins {
    double Left, Right, Top, Bottom;
};

TMargins MarginsOf(const TVrnPageSetup &setup)
{
    return {setup.LeftMargin(), setup.RightMargin(), setup.TopMargin(), setup.BottomMargin()};
}

QString UnitsText(TVrnUnits units)
{
    switch (units) {
    case unitMiliMeters:
        return QStringLiteral("mm");
    case unitCentiMeters:
        return QStringLiteral("cm");
    case unitInches:
        break;
    }
    return QStringLiteral("inches");
}

// Margins that leave no room between them, or reach out of the sheet,
// would place every band beside, below or above the paper. They are taken
// as the run will use them, after the printer's settings came back: a
// margin raised to the printer's printable area prints, whatever the
// definition held. Zero margins are a page that uses the whole sheet. A
// margin no page can hold is named as the page's arithmetic names it,
// first; rich text has no pages and needs nothing more.
void CheckMargins(const TVrnPage &page, const TMargins &defined)
{
    page.PrintLeft();
    page.PrintTop();
    page.PageWidth();
    page.PageHeight();
    if (page.OutputType() == otRichText) return;
    const TVrnPageSetup &setup = *page.PageSetup();
    const TMargins used = MarginsOf(setup);
    const QString units = UnitsText(setup.Units());
    const auto fail = [&page](const QString &why) {
        throw EInvalidOperation(QStringLiteral("The page set-up of %1: %2").arg(page.Name(), why));
    };
    // A margin the printer raised says so: the definition holds another.
    const auto value = [](double now, double given) {
        QString text = QString::number(now);
        if (now != given)
            text += QStringLiteral(", raised from %1 to the printer's printable area").arg(QString::number(given));
        return text;
    };
    const struct {
        const char *Name;
        double Used, Defined;
    } each[] = {{"LeftMargin", used.Left, defined.Left},
                {"RightMargin", used.Right, defined.Right},
                {"TopMargin", used.Top, defined.Top},
                {"BottomMargin", used.Bottom, defined.Bottom}};
    for (const auto &m : each)
        if (!(m.Used >= 0))
            fail(QStringLiteral("%1 (%2) is below 0 and would put the page off the sheet")
                     .arg(QLatin1String(m.Name), value(m.Used, m.Defined)));
    const struct {
        const char *First, *Second;
        double FirstUsed, FirstDefined, SecondUsed, SecondDefined, Sheet;
        const char *Side;
    } pairs[] = {
        {"LeftMargin", "RightMargin", used.Left, defined.Left, used.Right, defined.Right, setup.Width(), "wide"},
        {"TopMargin", "BottomMargin", used.Top, defined.Top, used.Bottom, defined.Bottom, setup.Height(), "high"}};
    for (const auto &p : pairs)
        if (!(p.FirstUsed + p.SecondUsed < p.Sheet))
            fail(QStringLiteral("%1 (%2) and %3 (%4) leave no room on a sheet %5 %6 %7")
                     .arg(QLatin1String(p.First), value(p.FirstUsed, p.FirstDefined), QLatin1String(p.Second),
                          value(p.SecondUsed, p.SecondDefined), QString::number(p.Sheet), units,
                          QLatin1String(p.Side)));
}

// OnBeforePrint or OnAfterPrint; its exception goes to the application's
// handler and the run goes on.
void FirePassEvent(TVrnReport *report, const TVrnReportPrintEvent &event)
{
    if (!event) return;
    const TComponentRef<TVrnReport> self(report);
    // A copy: the handler may free the report, and the event with it.
    const TVrnReportPrintEvent call = event;
    try {
        call(report);
    } catch (...) {
        Application->HandleException(self.Get());
    }
}
} // namespace

// ---- Run ------------------------------------------------------------------------------------

void TVrnReport::Run()
{
    // A run already going (a call from one of its own events or from the
    // message loop) is left alone, its printer's message included.
    if (FPrinting) return;
    const TComponentRef<TVrnReport> self(this);
    FExceptionText.clear();
    FRunFailure = nullptr;
    if (InitReport()) {
        while (self && FPrinting) {
            ProcessReport();
            if (self && !FExceptionText.isEmpty()) Application->ProcessMessages();
        }
    }
    if (!self) return;
    if (std::exception_ptr failure = std::exchange(FRunFailure, nullptr)) std::rethrow_exception(failure);
    if (!FExceptionText.isEmpty()) throw Exception(FExceptionText);
}

void TVrnReport::KeepFailure(std::exception_ptr failure)
{
    if (!FRunFailure) FRunFailure = std::move(failure);
}

// ---- preparing the run ----------------------------------------------------------------------

bool TVrnReport::InitReport()
{
    if (FPrinting) return false;
    // A run runs the first page: without one there is nothing to run.
    if (ListCount(FPages) == 0) return false;
    const TComponentRef<TVrnReport> self(this);
    FPrinting = true;
    FSavePrompt = FPrompt;
    try {
        TVrnPage *page = FPages->front();
        FGroupPage = page;
        FPrintTo.reset();
        FStatusWin = nullptr;
        FPass = 0;
        FPassOpen = false;
        // Status windows and the viewer's abort replace or clear these.
        FSaveOnUpdateStatus = page->OnUpdateStatus;
        FSaveOnUpdate = page->OnUpdate;
        TVrnPageSetup *setup = page->PageSetup();
        FSaveSetup = std::make_unique<TVrnPageSetup>();
        FSaveSetup->Assign(setup);
        FPassCount = page->TwoPass() ? 2 : 1;
        if (Designing()) {
            if (!Printer().Printing()) setup->LoadSettings();
            // The design surface's left button previews without asking.
            FPrompt = !FDesignPreview;
            if (FDesignPreview) setup->SetDestination(destScreen);
        }
        if (Printer().Printing()) throw ERunRefused(LoadStr(56405));
        if (page->OutputType() == otNormal) {
            try {
                FPrintTo = std::make_unique<TIxoOutput>();
                FPrintTo->SetPixelsPerInchX(FPixelsPerInch);
                FPrintTo->SetPixelsPerInchY(FPixelsPerInch);
            } catch (...) {
                throw ERunRefused(LoadStr(56406));
            }
        }
        IxoResetPrinter();
        setup->LoadSettings();
        bool answer = true;
        if (FPrompt) {
            answer = PromptPrint(page);
            if (!self) return false;
            // The page went while the question was open.
            if (!FGroupPage) answer = false;
        }
        if (answer) {
            // The printer's settings come back; a paper of the report's own
            // size keeps it, whatever the printer made of it.
            const bool custom = setup->Size() == psCustom;
            const double height = setup->Height();
            const double width = setup->Width();
            const TMargins defined = MarginsOf(*setup);
            setup->CopySettings();
            if (custom) {
                setup->SetSize(psCustom);
                setup->SetHeight(height);
                setup->SetWidth(width);
            }
            setup->KeepCustomPaper(setup->IxoPrinterSetup());
            CheckPaperSize(*page);
            CheckMargins(*page, defined);
            if (FPrintTo) {
                setup->GetIxoPrinterSetup(FPrintTo->IxoPrinterSetup());
                FPrintTo->IxoPrinterSetup()->SetData();
                setup->KeepCustomPaper(FPrintTo->IxoPrinterSetup());
            }
            if (page->OutputType() == otRichText) FPassCount = 1;
            // A viewer that nobody can see would never be closed: the run
            // is refused before it starts.
            if (page->OutputType() == otNormal && setup->Destination() == destScreen && !page->OnPreview &&
                !CustomPreview) {
                const QString why = IxoPreviewRefusal();
                if (!why.isEmpty()) throw ERunRefused(why);
            }
        }
        // Declined: the run ends before any pass, with no output.
        if (!answer) EndReport();
        return answer;
    } catch (...) {
        // A run that cannot prepare (a busy printer, a paper size no output
        // can hold) ends without output, and Run says why: ending quietly
        // would pass for a run that worked.
        if (!self) return false;
        KeepFailure(std::current_exception());
        EndReport();
        return false;
    }
}

bool TVrnReport::PromptPrint(TVrnPage *page)
{
    if (OnPromptPrint) return DoOnPromptPrint(page);
    if (CustomPrompt) {
        bool result = false;
        try {
            CustomPrompt(page, result);
        } catch (...) {
            return false;
        }
        return result;
    }
    if (VrnRunWindows.Destination) return VrnRunWindows.Destination(page);
    return true;
}

bool TVrnReport::DoOnPromptPrint(TVrnPage *page)
{
    bool result = false;
    if (!OnPromptPrint) return result;
    const TVrnPromptPrintEvent call = OnPromptPrint;
    try {
        call(page, result);
    } catch (...) {
        return false;
    }
    return result;
}

// ---- passes ---------------------------------------------------------------------------------

void TVrnReport::Process()
{
    const TComponentRef<TVrnReport> self(this);
    ++FPass;
    BeforePrint();
    if (!self) return;
    const TComponentRef<TVrnPage> page = FGroupPage;
    if (!page) {
        EndReport();
        return;
    }
    if (!FSuppressStatus && WantsStatusWindow(*page, FPass, FPassCount)) {
        OpenStatusWindow(page);
        if (!self) return;
        if (!page) {
            EndReport();
            return;
        }
    }
    page->SetPrintTo(FPrintTo.get());
    page->PageStart();
    FPassOpen = true;
    FCancelPrintJob = false;
    // Every run records a document first; the counting pass records nowhere.
    if (FPrintTo) FPrintTo->SetDestination(FPassCount == 2 && FPass == 1 ? adNoWhere : adIxoFile);
    if (page->InitReport()) {
        page->BeginDoc();
        if (!self || !page) return;
        page->StartReport();
        return;
    }
    // Nothing to print (no record and NoDataQuit, or OnNoData failed).
    FPassOpen = false;
    page->PageEnd();
    if (!self) return;
    AfterPrint();
    if (!self) return;
    EndReport();
}

void TVrnReport::OpenStatusWindow(TVrnPage *page)
{
    if (CustomStatus)
        CustomStatus(page);
    else if (VrnRunWindows.Status)
        FStatusWin = VrnRunWindows.Status(this, page);
    else
        return;
    Application->ProcessMessages();
}

void TVrnReport::CloseStatusWindow()
{
    TCustomForm *window = FStatusWin.Get();
    FStatusWin = nullptr;
    if (window && VrnRunWindows.StatusDone) VrnRunWindows.StatusDone(window);
}

void TVrnReport::ProcessReport()
{
    if (!FPrinting) return;
    const TComponentRef<TVrnReport> self(this);
    try {
        TVrnPage *page = FGroupPage.Get();
        if (!page) {
            // The page went during the run.
            EndReport();
            return;
        }
        if (page->Printing()) {
            page->Process();
            return;
        }
        if (FPass > 0) {
            EndPass(page);
            if (!self || !FPrinting) return;
        }
        if (FPass < FPassCount && FGroupPage)
            Process();
        else
            EndReport();
    } catch (...) {
        // A pass that cannot start or end ends the run; Run raises why.
        if (!self) return;
        KeepFailure(std::current_exception());
        EndReport();
    }
}

void TVrnReport::EndPass(TVrnPage *page)
{
    const TComponentRef<TVrnReport> self(this);
    const TComponentRef<TVrnPage> pageRef(page);
    page->EndReport();
    if (!self) return;
    if (!pageRef) {
        EndReport();
        return;
    }
    // Why the engine ended the pass early; raised once the document is out.
    const QString stepMessage = page->StepExceptionText();
    // A failed run replaces no file: the document or the rich text it would
    // have written leaves the previous one as it was.
    if (!stepMessage.isEmpty()) {
        if (const std::shared_ptr<TIxoIxoFile> doc = FPrintTo ? FPrintTo->IxoFile() : nullptr)
            doc->SetCreateFile(false);
        page->DiscardRtfWriter();
    }
    // A failed pass shows, prints and writes nothing either: what it made
    // is not the report.
    if ((FCancelPrintJob || !stepMessage.isEmpty()) && FPrintTo) {
        DiscardJob(page);
    } else {
        // A cancelled rich-text pass leaves no file either.
        if (FCancelPrintJob) page->DiscardRtfWriter();
        page->EndDoc();
        if (!self) return;
        if (!pageRef) {
            EndReport();
            return;
        }
    }
    FPassOpen = false;
    page->PageEnd();
    if (!self) return;
    if (FCancelPrintJob) FPass = 2;
    AfterPrint();
    if (!self) return;
    if (!stepMessage.isEmpty()) KeepFailure(std::make_exception_ptr(Exception(stepMessage)));
}

void TVrnReport::DiscardJob(TVrnPage *page)
{
    // Completing the document writes its file: it is told not to first.
    if (const std::shared_ptr<TIxoIxoFile> &doc = FPrintTo->IxoFile()) doc->SetCreateFile(false);
    FPrintTo->Abort();
    // Its only holders left are the job and a viewer showing it.
    FPrintTo->ReleaseIxoFile();
    page->ReleaseViewer(true);
}

void TVrnReport::StopJob()
{
    const std::shared_ptr<TIxoIxoFile> &doc = FPrintTo->IxoFile();
    if (!doc || !doc->Running()) return;
    doc->SetCreateFile(false);
    FPrintTo->Abort();
}

void TVrnReport::BeforePrint()
{
    FirePassEvent(this, OnBeforePrint);
}

void TVrnReport::AfterPrint()
{
    FirePassEvent(this, OnAfterPrint);
}

void TVrnReport::UpdateStatus(int32_t)
{
    // The status window, the viewer and their abort buttons answer here.
    if (!FSuppressStatus) Application->ProcessMessages();
}

// ---- ending the run -------------------------------------------------------------------------

void TVrnReport::EndReport()
{
    const TComponentRef<TVrnReport> self(this);
    // Every step runs whatever the ones before did; the first failure is
    // raised by Run.
    auto step = [this](auto &&fn) {
        try {
            fn();
        } catch (...) {
            KeepFailure(std::current_exception());
        }
    };
    const TComponentRef<TVrnPage> page = FGroupPage;
    if (page && FPassOpen) {
        // A pass that did not reach its end: its status window hears of it.
        FPassOpen = false;
        step([&] { page->PageEnd(); });
        if (!self) return;
    }
    if (FPrintTo) step([&] { StopJob(); });
    if (page) step([&] { page->ReleaseViewer(false); });
    // Settings read from the printer or chosen in the destination dialog
    // last only for the run.
    if (FSaveSetup && page) step([&] { page->PageSetup()->Assign(FSaveSetup.get()); });
    FSaveSetup.reset();
    if (Designing()) FPrompt = FSavePrompt;
    if (page) {
        // A run that failed writes no rich text over the last good one.
        if (FRunFailure) page->DiscardRtfWriter();
        if (FPass > 0) {
            step([&] { page->UnInitReport(); });
            if (!self) return;
        }
        if (page) {
            page->SetPrintTo(nullptr);
            page->SetPrinting(false);
            page->OnUpdateStatus = std::move(FSaveOnUpdateStatus);
            page->OnUpdate = std::move(FSaveOnUpdate);
        }
    }
    FSaveOnUpdateStatus = nullptr;
    FSaveOnUpdate = nullptr;
    FPrintTo.reset();
    FGroupPage = nullptr;
    FStatusWin = nullptr;
    FPrinting = false;
}

void TVrnReport::AbortRunOnDestroy() noexcept
{
    try {
        if (FPrintTo) StopJob();
        if (TVrnPage *page = FGroupPage.Get()) {
            page->ReleaseViewer(false);
            page->DiscardRtfWriter();
            page->SetPrintTo(nullptr);
            page->SetPrinting(false);
        }
    } catch (...) {
        // a destructor never throws
    }
    FPrintTo.reset();
    FSaveSetup.reset();
    FGroupPage = nullptr;
    FPrinting = false;
}

} // namespace ixo
