// Fuzz entry: the form text reader. The input is read as a form's text with
// no root given, so the root and every nested object may be of any class the
// library registers; a form that reads is written back, and what is written
// must read again. Bad text raises the library's exception (and frees all
// that was made); anything else fails the run.
#include "framework/classes/Filer.h"
#include "tests/fuzz/FuzzApp.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace ixo;
    fuzz::EnsureApp();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    std::unique_ptr<TComponent> root;
    try {
        root.reset(TextToComponent(text));
    } catch (const Exception &) {
        return 0;
    }
    QString written;
    try {
        written = ComponentToText(root.get());
    } catch (const Exception &) {
        // A component may refuse to be written in the state the text left it in.
        return 0;
    }
    root.reset();
    try {
        std::unique_ptr<TComponent> back(TextToComponent(written));
    } catch (const Exception &e) {
        // What the writer writes must read back.
        std::fprintf(stderr, "written form does not read back: %s\n%s\n", e.what(), qPrintable(written));
        std::abort();
    }
    return 0;
}
