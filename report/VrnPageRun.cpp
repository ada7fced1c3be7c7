// The page's side of a run: the units of a pass, the document it begins
// and ends, the viewer of a screen run, the printing of the finished
// document, the status reports and the drawing shortcuts.
//
// The recorded document is shared (output/IxoFile.h): the job holds it while
// it records, the viewer holds its own reference from the moment it shows
// it, and at the end the job lets go of it (ReleaseIxoFile), leaving the
// viewer, the printer loop or nobody (a file already written) as its owner.
// Status reports let the message loop run, where the page, its report or
// their form may be freed: calls out are followed by a look through a
// guarded reference.
#include "framework/messages/Application.h"
#include "output/IxoFile.h"
#include "output/IxoFiler.h"
#include "output/IxoOut.h"
#include "output/IxoView.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "report/VrnRtf.h"

namespace ixo {

namespace {
// An event of the page; its exception goes to the application's handler.
template <class F> void Guarded(const TComponentRef<TVrnPage> &self, F &&call)
{
    try {
        call();
    } catch (...) {
        Application->HandleException(self.Get());
    }
}

TFormStyle ViewerFormStyle(TVrnFormStyle style, bool designing, TFormStyle current)
{
    switch (style) {
    case pfsNormal:
        return fsNormal;
    case pfsMDIChild:
        return designing ? fsNormal : fsMDIChild;
    case pfsStayOnTop:
        return fsStayOnTop;
    case pfsDefault:
        break;
    }
    return current;
}
} // namespace

// ---- units of a pass ---------------------------------------------------------------------

void TVrnPage::PageStart()
{
    FSaveUnits = FPageSetup->Units();
    FPageSetup->SetUnits(unitInches);
}

void TVrnPage::PageEnd()
{
    const TComponentRef<TVrnPage> self(this);
    UpdateStatus(ssEnd);
    if (self) FPageSetup->SetUnits(FSaveUnits);
}

// ---- the document ------------------------------------------------------------------------

TIxoViewer *TVrnPage::IxoViewer() const
{
    return dynamic_cast<TIxoViewer *>(FIxoViewer.Get());
}

TIxoCanvas *TVrnPage::Canvas() const
{
    return FDocOpen && FPrintTo ? FPrintTo->IxoCanvas() : nullptr;
}

void TVrnPage::BeginDoc()
{
    FPercentDone = 0;
    SetPgNum(1);
    SetPageNumber(1);
    SetPagesPrinted(0);
    const TComponentRef<TVrnPage> self(this);
    if (FOutputType == otNormal && FPrintTo) {
        FDocOpen = true;
        // An empty file name writes no file.
        FPrintTo->SetCreateFile(FPageSetup->Destination() == destFile);
        FPrintTo->SetFileName(FIxoFileName);
        FPrintTo->SetDescription(FDescription);
        FPrintTo->BeginDoc();
        if (FPrintTo->Destination() == adIxoFile) {
            Preview();
            if (!self) return;
        } else if (FPrintTo->Destination() == adNoWhere) {
            // The counting pass; the pass after it knows the count.
            FPageCount = 0;
        }
    }
    UpdateStatus(ssBegin);
}

void TVrnPage::Preview()
{
    if (FPageSetup->Destination() != destScreen) return;
    if (OnPreview) {
        // A copy, as for every event here: the handler may free the page.
        const TNotifyEvent call = OnPreview;
        call(this);
        return;
    }
    if (CustomPreview) {
        CustomPreview(this);
        return;
    }
    const TVrnPreviewSettings &settings = *FPageSetup->PreviewSettings();
    const bool designing = Designing();
    TComponent *owner = designing || settings.PreviewOwner() != TVrnPreviewOwner::poFormOwned ? Application : Owner();
    auto *viewer = CreateForm<TIxoViewer>(owner);
    try {
        viewer->SetFormStyle(ViewerFormStyle(settings.FormStyle(), designing, viewer->FormStyle()));
        viewer->SetWindowState(settings.WindowState());
        viewer->SetZoom(settings.Zoom());
        // The viewer's own reference: it shows the document while it grows.
        viewer->SetIxoFile(FPrintTo->IxoFile());
        viewer->OnAbort = [page = TComponentRef<TVrnPage>(this)](TObject *sender) {
            if (page) page->AbortGeneration(sender);
        };
        viewer->SetGenerating(true);
        FIxoViewer = viewer;
        if (settings.ModalPreview() != mpModal) viewer->Show();
    } catch (...) {
        FIxoViewer = nullptr;
        viewer->Free();
        throw;
    }
}

void TVrnPage::EndDoc()
{
    FPageCount = PageNumber();
    FPercentDone = 100;
    if (FOutputType != otNormal || !FPrintTo) {
        FDocOpen = false;
        return;
    }
    const TComponentRef<TVrnPage> self(this);
    TIxoOutput &job = *FPrintTo;
    job.EndPage();
    // Raises when the document file cannot be written.
    job.EndDoc();
    const bool nowhere = job.Destination() == adNoWhere;
    // From here the printer loop, the viewer or nobody holds the document.
    std::shared_ptr<TIxoIxoFile> doc = job.ReleaseIxoFile();
    if (FPageSetup->Destination() == destPrinter && !nowhere && doc) {
        FAbortPrinting = false;
        SetPageNumber(1);
        FPercentDone = 0;
        TIxoPrinter printer;
        FIxoPrinter = &printer;
        printer.OnStatus = [self](TObject *sender) {
            if (self)
                self->PrintingStatus(sender);
            else if (auto *gone = dynamic_cast<TIxoPrinter *>(sender))
                // The page's run was abandoned with it: so is the print.
                gone->SetAbortPrinting(true);
        };
        try {
            doc->SendPages(&printer, 1, doc->PageCount());
        } catch (...) {
            if (self) FIxoPrinter = nullptr;
            throw;
        }
        if (!self) return;
        FIxoPrinter = nullptr;
        if (!printer.ExceptionText().isEmpty())
            if (TVrnReport *report = Report()) report->FExceptionText = printer.ExceptionText();
    }
    doc.reset();
    if (TIxoViewer *viewer = IxoViewer()) {
        viewer->OnAbort = nullptr;
        viewer->SetGenerating(false);
        viewer->UpdatePage();
        FIxoViewer = nullptr;
        if (FPageSetup->PreviewSettings()->ModalPreview() == mpModal) {
            FDocOpen = false;
            // Nothing is generated any more: the status window would only
            // wait behind the viewer, offering to abort a finished report.
            if (TVrnReport *report = Report()) report->CloseStatusWindow();
            if (!self) return;
            // Shown now that the document is complete, and freed when it closes.
            const TComponentRef<TIxoViewer> shown(viewer);
            try {
                viewer->ShowModal();
            } catch (...) {
                if (shown) shown->Free();
                throw;
            }
            if (shown) shown->Free();
            if (!self) return;
        }
    }
    FDocOpen = false;
}

void TVrnPage::ReleaseViewer(bool discard)
{
    TIxoViewer *viewer = IxoViewer();
    FIxoViewer = nullptr;
    if (!viewer) return;
    viewer->OnAbort = nullptr;
    viewer->SetGenerating(false);
    if (discard || !viewer->Visible())
        viewer->Free();
    else
        viewer->UpdatePage();
}

// ---- status -------------------------------------------------------------------------------

void TVrnPage::PrintingStatus(TObject *Sender)
{
    auto *printer = dynamic_cast<TIxoPrinter *>(Sender);
    if (!printer) printer = FIxoPrinter;
    if (!printer) return;
    // Stop keeps what printed; Cancel throws the job away.
    if (FAbortPrinting) printer->SetStopPrinting(true);
    if (TVrnReport *report = Report(); report && report->CancelPrintJob()) printer->SetAbortPrinting(true);
    SetPageNumber(printer->PageNumber());
    FPercentDone = FPageCount == 0 ? 0.0f : float(PageNumber()) / float(FPageCount) * 100.0f;
    UpdateStatus(ssPrinting);
}

void TVrnPage::UpdateStatus(TVrnStatus stat)
{
    const TComponentRef<TVrnPage> self(this);
    if (TVrnReport *report = Report()) {
        report->UpdateStatus(PageNumber());
        if (!self) return;
    }
    if (TIxoViewer *viewer = IxoViewer()) viewer->UpdatePage();
    if (OnUpdateStatus) {
        if ((stat == ssPrinting || stat == ssNoWhere) && FPrintTo && FPrintTo->Destination() == adNoWhere)
            stat = ssNoWhere;
        const TVrnOnUpdateStatus call = OnUpdateStatus;
        Guarded(self, [&] { call(this, stat); });
        if (!self) return;
    }
    if (OnUpdate) {
        const TNotifyEvent call = OnUpdate;
        Guarded(self, [&] { call(this); });
    }
}

void TVrnPage::AbortGeneration(TObject *)
{
    // The engine stops after the current step.
    FAbortPrinting = true;
    OnUpdateStatus = nullptr;
    OnUpdate = nullptr;
    if (FPageSetup->Destination() == destScreen && FPrintTo) {
        // The viewer keeps what was generated; the rest of the pass draws nowhere.
        FPrintTo->EndDoc();
        FPrintTo->ReleaseIxoFile();
        FPrintTo->SetDestination(adNoWhere);
    }
    if (TIxoViewer *viewer = IxoViewer()) {
        viewer->OnAbort = nullptr;
        FIxoViewer = nullptr;
    }
}

// ---- drawing --------------------------------------------------------------------------------

void TVrnPage::MoveTo(int32_t x, int32_t y)
{
    TIxoCanvas *canvas = Canvas();
    if (canvas && PrintOk()) canvas->MoveTo(x + FXPos, y + FYPos);
}

void TVrnPage::LineTo(int32_t x, int32_t y)
{
    TIxoCanvas *canvas = Canvas();
    if (canvas && PrintOk()) canvas->LineTo(x + FXPos, y + FYPos);
}

void TVrnPage::Run()
{
    for (TVrnLabel *label : ListCopy(FLabels))
        if (label->Parent() == this) label->Print(this, Height());
}

} // namespace ixo
