// Fuzz entry: any bytes either load or are refused with the library's own
// exception (damage with its place); a document that loads can be dumped,
// and, when saved, reads back with the same number of pages and objects.
#include "framework/rtl/Streams.h"
#include "output/IxoFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace ixo;
    TIxoIxoFile doc;
    try {
        TMemoryStream in(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        doc.LoadFromStream(in);
    } catch (const Exception &e) {
        if (doc.PageCount() != 0 || doc.ObjectCount() != 0 || doc.Stream())
            std::abort(); // a refused file must leave the document empty
        // Damage is always named with its place.
        if (e.Message() == QLatin1String(IxoDamagedFileText)) std::abort();
        return 0;
    }
    (void)IxoDumpIxoFile(doc);
    TMemoryStream saved;
    try {
        doc.SaveToStream(saved);
    } catch (const Exception &) {
        // An older document with records of an application's own kind cannot be converted.
        if (doc.Version() >= 5.0f) std::abort();
        return 0;
    }
    TIxoIxoFile back;
    saved.SetPosition(0);
    back.LoadFromStream(saved); // must not raise: what we write reads back
    if (back.PageCount() != doc.PageCount() || back.ObjectCount() != doc.ObjectCount()) std::abort();
    return 0;
}
