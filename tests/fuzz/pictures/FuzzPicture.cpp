// Fuzz entry: the picture readers (see FuzzPicture.h).
#include "tests/fuzz/pictures/FuzzPicture.h"

#include "framework/gdi/PainterDC.h"
#include "framework/gdi/RecordingDC.h"
#include "framework/graphics/pictures/Bitmap.h"
#include "framework/graphics/pictures/Icon.h"
#include "framework/graphics/pictures/Metafile.h"
#include "framework/graphics/pictures/Picture.h"
#include "framework/graphics/pictures/RasterImages.h"
#include "framework/rtl/Streams.h"
#include "output/IxoImg.h"
#include "tests/fuzz/FuzzApp.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

namespace ixo::fuzz {

namespace {

// Draws the graphic on a recording device context into a 120 by 80 rectangle and into a reversed
// one, then into a 64 by 48 image that it fills. It then saves the graphic to bytes and drops
// them. Nothing is caught here, so a throw goes to the caller.
void Exercise(TGraphic &g)
{
    TRecordingDC rec;
    g.Draw(&rec, TRect{0, 0, 120, 80});
    g.Draw(&rec, TRect{50, 40, -10, 3}); // a rectangle given the wrong way round
    TImageDC image(64, 48);
    g.Draw(&image, TRect{0, 0, 64, 48});
    (void)g.SaveToBytes();
}

} // namespace

int PictureFailures(const QByteArray &bytes, const QString &what)
{
    int failures = 0;
    // One instance of each of six graphic classes, each loading the whole input on its own.
    std::vector<std::unique_ptr<TGraphic>> all;
    all.push_back(std::make_unique<TBitmap>());
    all.push_back(std::make_unique<TIcon>());
    all.push_back(std::make_unique<TMetafile>());
    all.push_back(std::make_unique<TPngImage>());
    all.push_back(std::make_unique<TGIFImage>());
    all.push_back(std::make_unique<TJPEGImage>());
    // Any std::exception that gets past a load's own handler, or out of Exercise, lands in the
    // outer catch. It counts as one failure and ends the checks for this input.
    try {
        TPicture picture;
        TMemoryStream s(bytes);
        try {
            // TPicture may refuse the bytes; all that matters is whether it holds a graphic
            // afterwards.
            picture.LoadFromStream(s);
        } catch (const Exception &) {
        }
        if (picture.Graphic()) Exercise(*picture.Graphic());
        // Recognised by content as a stored picture is, blob header or not.
        TMemoryStream stored(bytes);
        if (std::unique_ptr<TGraphic> g = IxoGetGraphic(&stored)) Exercise(*g);
        for (auto &g : all) {
            // A fresh stream per class, so every load starts at the first byte.
            TMemoryStream s2(bytes);
            try {
                g->LoadFromStream(s2);
            } catch (const Exception &) {
                // A refused load counts as a failure when the graphic is not empty or still saves
                // to some bytes.
                if (!g->Empty() || !g->SaveToBytes().isEmpty()) {
                    std::fprintf(stderr, "%s: a failed load left a graphic behind\n", qPrintable(what));
                    ++failures;
                }
                // A refused graphic is not drawn.
                continue;
            }
            Exercise(*g);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: unexpected exception: %s\n", qPrintable(what), e.what());
        ++failures;
    }
    return failures;
}

} // namespace ixo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ixo::fuzz::EnsureApp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Any broken rule aborts, so the fuzzer keeps this input.
    if (ixo::fuzz::PictureFailures(bytes, QStringLiteral("input")) != 0) std::abort();
    return 0;
}
