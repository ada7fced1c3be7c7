// Fuzz entry: page playback. Every page of a document that loads is played on
// a screen image and on an image with a 600-dpi printer's capabilities (the
// top left of the sheet), so that every scaling, font, pen, brush and picture
// record of the input reaches a real painter. A page may be refused with the
// library's exception; anything else fails the run.
#include "framework/gdi/PainterDC.h"
#include "framework/rtl/Streams.h"
#include "output/IxoFile.h"
#include "tests/fuzz/FuzzApp.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace ixo;
    fuzz::EnsureApp();
    TIxoIxoFile doc;
    try {
        TMemoryStream in(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        doc.LoadFromStream(in);
    } catch (const Exception &) {
        return 0;
    }
    TImageDC screen(816, 1056, 96);
    TImageDC printer(850, 1100, TDeviceCaps::Printer(600, 5100, 6600, 75, 75));
    for (int32_t page = 1; page <= doc.PageCount(); ++page) {
        for (TDeviceContext *dc : {static_cast<TDeviceContext *>(&screen), static_cast<TDeviceContext *>(&printer)}) {
            try {
                doc.PlayPage(dc, page);
            } catch (const Exception &) {
            }
        }
    }
    return 0;
}
