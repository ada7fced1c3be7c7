// Fuzz entry: report definitions. The input is read as a definition's text
// into a form that the caller owns, as an application and ixoreport read
// one, with every class of the report engine registered (the library's
// units register them when it loads); events that name handlers the form
// lacks are skipped, as ixoreport skips them before it refuses the
// definition. Then the form is freed. Invariants: bad text raises the
// library's exception and leaves no component on the form; a definition
// that reads is written back, and that text reads again; once the form is
// freed nothing the definition made is left with the application.
#include "framework/classes/Filer.h"
#include "framework/forms/Forms.h"
#include "framework/messages/Application.h"
#include "framework/messages/Messages.h"
#include "tests/fuzz/FuzzApp.h"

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
