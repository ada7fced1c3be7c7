#include "output/IxoFiler.h"

#include "framework/messages/Messages.h"
#include "framework/printers/DevMode.h"
#include "framework/rtl/Exceptions.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoOut.h"
#include "output/IxoSetup.h"
#include "output/IxoTypes.h"

#include <cstring>

namespace ixo {

bool DuplexNewJob = false;

namespace {

// Set while a document prints. The framework's printer runs one job at a
// time, and a print loop pumps messages between pages, so a second print
// started from a handler would break into the running job: there is only
// ever one.
bool PrintLoopActive = false;

bool DocRunning(const TIxoFile *Doc)
{
    const auto *doc = dynamic_cast<const TIxoIxoFile *>(Doc);
    return doc && doc->Running();
}

// A page number limited to the pages there are: while a document is being
// recorded its last page is not complete yet.
int32_t ClampLast(const TIxoFile *Doc, int32_t Page)
{
    const int32_t count = Doc->PageCount();
    if (DocRunning(Doc)) {
        if (Page >= count) Page = count - 1;
    } else if (Page > count) {
        Page = count;
    }
    return Page;
}

int32_t ClampPage(const TIxoFile *Doc, int32_t Page)
{
    Page = ClampLast(Doc, Page);
    return Page < 1 ? 1 : Page;
}

void CheckFileOpens(const QString &FileName)
{
    TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
}

} // namespace

// ---- TIxoPrinter ------------------------------------------------------------------

TIxoPrinter::TIxoPrinter() : FAlive(std::make_shared<bool>(true)) {}

TIxoPrinter::~TIxoPrinter()
{
    *FAlive = false;
}

bool TIxoPrinter::Status(const std::shared_ptr<bool> &Alive)
{
    if (OnStatus) {
        // A copy: the handler may free the printer, and with it OnStatus.
        const TNotifyEvent handler = OnStatus;
        handler(this);
    }
    return *Alive;
}

void TIxoPrinter::LoadPage(TIxoFile *IxoFile, int32_t Page)
{
    if (IxoFile) Page = ClampPage(IxoFile, Page);
    LoadPages(IxoFile, Page, Page);
}

void TIxoPrinter::LoadPages(TIxoFile *IxoFile, int32_t StartPage, int32_t EndPage)
{
    auto *doc = dynamic_cast<TIxoIxoFile *>(IxoFile);
    if (!doc) throw EInvalidOperation(QStringLiteral("Only a recorded document can be printed"));
    if (PrintLoopActive) throw EInvalidOperation(QStringLiteral("A document is already being printed"));

    FAbortPrinting = false;
    FStopPrinting = false;
    EndPage = ClampLast(doc, EndPage);
    if (StartPage < 1) StartPage = 1;
    if (StartPage > EndPage) return;

    struct TLoopFlag {
        TLoopFlag() { PrintLoopActive = true; }
        ~TLoopFlag() { PrintLoopActive = false; }
        TLoopFlag(const TLoopFlag &) = delete;
        TLoopFlag &operator=(const TLoopFlag &) = delete;
    } const loop;
    // The message loop runs after every page, where a window holding the
    // document may close and let go of it: the print holds it too.
    const std::shared_ptr<TIxoFile> keep = doc->weak_from_this().lock();
    const std::shared_ptr<bool> alive = FAlive;
    FExceptionText.clear();
    TIxoPrinterSetup &setup = *doc->IxoPrinterSetup();
    TIxoPrinterSetup compare;
    TIxoOutput job;
    bool jobOpen = false;

    // A job ended is a job submitted; its printer error is what the caller
    // gets to see, also when a later job of the same print succeeds.
    auto endJob = [&] {
        if (!jobOpen) return;
        jobOpen = false;
        job.EndDoc();
        if (!job.ExceptionText().isEmpty()) FExceptionText = job.ExceptionText();
    };
    auto abortJob = [&] {
        if (!jobOpen) return;
        jobOpen = false;
        job.Abort();
    };
    // Jobs and pages are opened only for a page that prints, so that a print
    // stopped before its first page, or right after a new job was due, feeds
    // no blank sheet. A job begins with the settings of the page it opens
    // with; its page origin stays the one taken then.
    auto openPage = [&] {
        if (jobOpen) {
            job.StartPage();
            return;
        }
        TIxoPrinterSetup jobSetup;
        jobSetup.Assign(&setup);
        jobSetup.SetCopies(1);
        job.SetIxoPrinterSetup(&jobSetup);
        jobOpen = true;
        job.BeginDoc();
    };

    try {
        const QString description = IxoHeaderDescription(doc->IxoFileHeader);
        doc->SetDescription(description);
        job.SetDescription(description);
        job.SetDestination(adPrinter);
        doc->GetPagePrinterInfo(setup, StartPage);

        // The printer always prints single copies; the loop makes the copies.
        int32_t copies;
        bool collate;
        if (IgnorePrinterSettings()) {
            setup.GetData();
            copies = IxoClampCopies(setup.Copies());
            collate = setup.CollatedCopies();
            if (copies > 1) {
                setup.SetCopies(1);
                setup.SetData();
            }
        } else {
            // A document file may ask for any number: as many as the print dialog allows.
            copies = IxoClampCopies(setup.Copies());
            setup.SetCopies(1);
            collate = setup.CollatedCopies();
            setup.SetData();
            setup.GetData();
        }

        compare.Assign(&setup);
        FPageNumber = StartPage;
        if (Status(alive)) {
            doc->SetHorzScale(100);
            doc->SetVertScale(100);
            doc->SetSetOrigin(true);
        }
        int32_t lastDuplex = -1;
        int32_t copyCounter = 0;
        int32_t c = StartPage;
        while (*alive && c <= EndPage) {
            FPageNumber = c;
            if (!Status(alive)) break;
            if (!FAbortPrinting && !FStopPrinting) {
                if (DuplexNewJob && lastDuplex != -1) {
                    doc->GetPagePrinterInfo(setup, c);
                    if (setup.Duplex() != lastDuplex) endJob();
                }
                if (c > StartPage || copyCounter > 0) {
                    if (!IgnorePrinterSettings() && (copyCounter == 0 || collate)) {
                        setup.SetCopies(copies);
                        doc->GetPagePrinterInfo(setup, c);
                        bool changed = true;
                        if (c > StartPage) {
                            doc->GetPagePrinterInfo(compare, c - 1);
                            compare.SetCopies(1);
                            changed = !compare.IsRunningEqual(setup);
                        }
                        if (changed) {
                            // Uncollated, each page prints as many copies as it asks for.
                            if (!collate) copies = IxoClampCopies(setup.Copies());
                            setup.SetCopies(1);
                            setup.SetData();
                        }
                    }
                    setup.GetData();
                }
                openPage();
                doc->SetOrgX(-int32_t(Round(setup.LeftPrintArea() * doc->PixelsPerInchX())));
                doc->SetOrgY(-int32_t(Round(setup.TopPrintArea() * doc->PixelsPerInchY())));
                doc->PlayPage(job.Handle(), c);
                job.EndPage();
            }
            ProcessMessages();
            if (!*alive) break;

            if (copies <= 1) {
                ++c;
            } else if (!collate) {
                if (++copyCounter >= copies) {
                    copyCounter = 0;
                    ++c;
                }
            } else if (++c > EndPage && ++copyCounter < copies) {
                c = StartPage;
                // Every copy but a simplex one begins on a sheet of its own.
                if (setup.Duplex() != DMDUP_SIMPLEX) endJob();
            }
            lastDuplex = setup.Duplex();
        }

        doc->SetSetOrigin(false);
        if (!*alive) {
            // The printer was freed from the message loop or the status event.
            abortJob();
            return;
        }
        if (FAbortPrinting)
            abortJob();
        else
            endJob();
        Status(alive);
    } catch (...) {
        doc->SetSetOrigin(false);
        // The error that got us here is the one to report.
        try {
            abortJob();
        } catch (...) {
        }
        throw;
    }
}

void TIxoPrinter::LoadFromFile(const QString &FileName)
{
    TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(s);
}

void TIxoPrinter::LoadIxoFile(TIxoFile *) {}
void TIxoPrinter::LoadFromStream(TStream &) {}
void TIxoPrinter::Send(TIxoFile *) {}
void TIxoPrinter::SendPage(TIxoFile *, int32_t) {}
void TIxoPrinter::SendPages(TIxoFile *, int32_t, int32_t) {}
void TIxoPrinter::SaveToFile(const QString &) {}
void TIxoPrinter::SaveToStream(TStream &) {}
void TIxoPrinter::PlayPage(HDC, int32_t) {}

// ---- TIxoDeviceContext ----------------------------------------------------------

TIxoDeviceContext::TIxoDeviceContext() = default;
TIxoDeviceContext::~TIxoDeviceContext() = default;

void TIxoDeviceContext::LoadPage(TIxoFile *IxoFile, int32_t Page)
{
    if (!IxoFile || !FDC) return;
    IxoFile->PlayPage(FDC, ClampPage(IxoFile, Page));
}

void TIxoDeviceContext::LoadFromFile(const QString &FileName)
{
    CheckFileOpens(FileName);
}

void TIxoDeviceContext::LoadIxoFile(TIxoFile *) {}
void TIxoDeviceContext::LoadPages(TIxoFile *, int32_t, int32_t) {}
void TIxoDeviceContext::LoadFromStream(TStream &) {}
void TIxoDeviceContext::Send(TIxoFile *) {}
void TIxoDeviceContext::SendPage(TIxoFile *, int32_t) {}
void TIxoDeviceContext::SendPages(TIxoFile *, int32_t, int32_t) {}
void TIxoDeviceContext::SaveToFile(const QString &) {}
void TIxoDeviceContext::SaveToStream(TStream &) {}
void TIxoDeviceContext::PlayPage(HDC, int32_t) {}

// ---- TIxoFiler ----------------------------------------------------------------------

TIxoFiler::TIxoFiler() = default;

TIxoFiler::~TIxoFiler() = default;

void TIxoFiler::SetIxoFile(std::shared_ptr<TIxoFile> Value)
{
    FIxoFile = std::move(Value);
}

void TIxoFiler::LoadFromFile(const QString &FileName)
{
    TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(s);
}

void TIxoFiler::LoadFromStream(TStream &Input)
{
    // The header is read twice, so a pipe is first read into a stream that seeks.
    const std::unique_ptr<TStream> buffered = IxoSeekableInput(Input);
    TStream &Stream = buffered ? *buffered : Input;
    const int64_t start = Stream.Position();
    TIxoFileHeader header;
    std::memset(static_cast<void *>(&header), 0, sizeof header);
    int64_t got = 0;
    while (got < int64_t(sizeof header)) {
        const int64_t n = Stream.Read(reinterpret_cast<char *>(&header) + got, int64_t(sizeof header) - got);
        if (n <= 0) break;
        got += n;
    }
    // The key sits in the first seven bytes of every version's header.
    if (got < 7 || header.Key != IxoFileKey) throw Exception(QStringLiteral("ERROR: not an IXO file"));

    auto doc = std::make_shared<TIxoIxoFile>();
    SetIxoFile(doc);
    try {
        // The document is read from where its header was found.
        Stream.Seek(start, TSeekOrigin::soBeginning);
        doc->LoadFromStream(Stream);
    } catch (...) {
        FIxoFile.reset();
        throw;
    }
}

void TIxoFiler::SaveToFile(const QString &FileName)
{
    if (FIxoFile) FIxoFile->SaveToFile(FileName);
}

void TIxoFiler::SaveToStream(TStream &Stream)
{
    if (FIxoFile) FIxoFile->SaveToStream(Stream);
}

void TIxoFiler::Send(TIxoFile *AF)
{
    if (FIxoFile) FIxoFile->Send(AF);
}

void TIxoFiler::SendPage(TIxoFile *AF, int32_t Page)
{
    if (FIxoFile) FIxoFile->SendPage(AF, Page);
}

void TIxoFiler::SendPages(TIxoFile *AF, int32_t StartPage, int32_t EndPage)
{
    if (FIxoFile) FIxoFile->SendPages(AF, StartPage, EndPage);
}

} // namespace ixo
