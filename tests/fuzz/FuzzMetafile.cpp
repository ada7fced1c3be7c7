// Fuzz entry: the metafile player. The input is read as an enhanced or a
// placeable Windows metafile and, when it loads, played on a recording device
// context and on an image, into a small rectangle, into rectangles far larger
// than any page and into one given the wrong way round, so that the player's
// scaling of coordinates from the file meets extreme factors both ways. A
// refused metafile raises the library's exception; anything else fails the run.
#include "framework/gdi/PainterDC.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/pictures/Metafile.h"
#include "framework/rtl/Streams.h"
#include "tests/fuzz/FuzzApp.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace ixo;
    fuzz::EnsureApp();
    TMetafile mf;
    try {
        TMemoryStream in(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        mf.LoadFromStream(in);
    } catch (const Exception &) {
        return 0;
    }
    static const TRect rects[] = {
        {0, 0, 120, 80},
        {-20000, -20000, 40000, 40000},
        {0, 0, 2147483647, 2147483647},
        {-1000000000, -1000000000, 1000000000, 1000000000},
        {50, 40, -10, 3},
    };
    TRecordingDC rec;
    TImageDC image(256, 192);
    for (const TRect &r : rects) {
        try {
            mf.Draw(&rec, r);
            rec.Clear();
            mf.Draw(&image, r);
        } catch (const Exception &) {
        }
    }
    return 0;
}
