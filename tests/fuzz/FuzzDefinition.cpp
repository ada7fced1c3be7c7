// Fuzz entry: report definitions. The input is read as a definition's text
// into a form that the caller owns, as an application and ixoreport read
// one, with every class of the report engine registered (the library's
// units register them when it loads); events that name handlers the form
// lacks are skipped, as ixoreport skips them before it refuses the
// definition. A definition that reads is written back, and then its report
// runs as ixoreport runs it: to a document that is made but not saved, or to
// rich text in a scratch file when the page asks for rich text, its
// databases all an empty database in memory, and stopped after a bounded
// number of records and pages. Then the form is freed. Invariants: bad text
// raises the library's exception and leaves no component on the form; the
// text written back reads again; a run ends (it may fail with the library's
// exception); once the form is freed nothing the definition made is left
// with the application.
#include "framework/classes/Filer.h"
#include "framework/db/SqlDataSets.h"
#include "framework/forms/Forms.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "report/PSetup.h"
#include "report/VrnBand.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"
#include "tests/fuzz/FuzzApp.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace ixo;

[[noreturn]] void Fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "%s\n%s\n", what, qPrintable(detail));
    std::abort();
}

// Reads `text` into `form`; false when the text is refused.
bool Read(const QString &text, TForm &form)
{
    try {
        TReader reader(text);
        reader.OnMethodNotFound = [](const QString &) { return true; };
        reader.ReadRootComponent(&form);
        return true;
    } catch (const Exception &) {
        return false;
    }
}

// Records and pages one run may take: an input whose query never ends, or
// whose bands take no height, must not keep the fuzzer on one input.
constexpr int kMaxSteps = 200;

// Runs the first report of `form` (see the head of this file).
void RunReport(TForm &form)
{
    static QTemporaryDir scratch;
    TVrnReport *report = nullptr;
    for (TComponent *c : form.ComponentList()) {
        // No definition reaches a file of the machine through its data.
        if (auto *db = dynamic_cast<TDatabase *>(c)) {
            db->Close();
            db->SetDatabaseName(QStringLiteral(":memory:"));
            db->SetReadOnly(true);
        } else if (auto *set = dynamic_cast<TDBDataSet *>(c); set && !set->Database()) {
            set->Close();
            set->SetDatabaseName(QStringLiteral(":memory:"));
        }
        if (!report) report = dynamic_cast<TVrnReport *>(c);
    }
    if (!report || ListCount(report->Pages()) == 0) return;
    int steps = 0;
    for (TVrnPage *page : ListCopy(report->Pages())) {
        page->OnUpdateStatus = [&steps](TVrnPage *p, TVrnStatus) {
            if (++steps > kMaxSteps) p->SetAbortPrinting(true);
        };
        page->OnAfterDataSkip = [&steps](TVrnPage *p) {
            if (++steps > kMaxSteps) p->SetAbortPrinting(true);
        };
    }
    for (TComponent *c : form.ComponentList())
        if (auto *band = dynamic_cast<TVrnSubDataBand *>(c))
            band->OnAfterDataSkip = [&steps, report](TVrnBand *) {
                if (++steps > kMaxSteps) report->Pages()->front()->SetAbortPrinting(true);
            };
    TVrnPage *page = report->Pages()->front();
    report->SetPrompt(false);
    report->SetSuppressStatus(true);
    if (page->OutputType() == otRichText) {
        page->SetRtfFile(scratch.filePath(QStringLiteral("run.rtf")));
    } else {
        page->PageSetup()->SetDestination(destFile);
        page->SetIxoFileName(QString());
    }
    // What reaches the application's handler fails the run, as in ixoreport,
    // instead of waiting in a message box.
    Application->OnException = [](TObject *, const Exception &) {};
    try {
        report->Run();
    } catch (const Exception &) {
        // A report may fail to run; it must only fail with the library's exception.
    }
    Application->OnException = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const int applicationOwns = Application->ComponentCount();
    {
        auto form = std::make_unique<TForm>(nullptr);
        if (!Read(text, *form)) {
            if (form->ComponentCount() != 0) Fail("a definition that failed to read left components behind");
        } else {
            QString written;
            try {
                written = ComponentToText(form.get());
            } catch (const Exception &) {
                // A component may refuse to be written in the state the text left it in.
            }
            RunReport(*form);
            form.reset();
            if (!written.isEmpty()) {
                auto again = std::make_unique<TForm>(nullptr);
                if (!Read(written, *again)) Fail("a written definition does not read back", written);
            }
        }
    }
    // Messages the definition's components posted to themselves go with them.
    ProcessMessages();
    if (Application->ComponentCount() != applicationOwns) Fail("a definition left components with the application");
    return 0;
}
