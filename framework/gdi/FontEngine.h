#pragma once
// The one place where text is measured. Every device context (image, print
// page, recording, null) measures through it, so layout measured on one of
// them holds on any other of the same resolution.
//
// A logical font's height follows GDI: negative = character (em) height in
// pixels, positive = cell height (ascent + descent), 0 = a default of 12
// points at the device's resolution. Kerning is off and a run is as wide as
// the sum of its characters' integer advances.
#include "framework/IxoCoreExport.h"
#include "framework/gdi/GdiTypes.h"

#include <QFont>
#include <QRawFont>

#include <memory>

namespace ixo {

class IXO_CORE_EXPORT TFontFace {
public:
    QFont Font;            // pixel size set, kerning off
    int32_t PixelSize = 0; // the em height in device pixels
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t InternalLeading = 0;
    int32_t ExternalLeading = 0;
    int32_t AveCharWidth = 0;
    int32_t MaxCharWidth = 0;

    int32_t Height() const { return Ascent + Descent; }
    // Advance of one character (a surrogate pair counts as one).
    int32_t Advance(const char16_t *ch, int32_t len) const;
    // Sum of the characters' advances; 0 for count <= 0.
    int32_t TextWidth(const char16_t *text, int32_t count) const;
    int32_t TextWidth(const QString &text) const;
    // The face as one raw font (its glyphs, no fallback), made on first use.
    const QRawFont &Raw() const;

    // Widths of characters beyond 0..255 kept per face at most; past it the
    // table starts again, so a text of many scripts cannot grow it for good.
    static constexpr int MaxOtherAdvances = 4096;

private:
    friend class TFontEngine;
    // Advances of 0..255, each measured on first use (UnknownAdvance before).
    mutable std::unique_ptr<int32_t[]> FAscii;
    static constexpr int32_t UnknownAdvance = INT32_MIN;
    struct TCache;
    mutable std::shared_ptr<TCache> FOther;
    mutable QRawFont FRaw;
    mutable bool FRawMade = false;
};

class IXO_CORE_EXPORT TFontEngine {
public:
    // The face of a logical font at a device height (lf.lfHeight already
    // converted to device pixels, same sign rule) on a device of the given
    // vertical resolution. Faces are cached, the least recently used going
    // first once MaxFaces are held, so no run of documents makes the cache
    // grow without bound; a holder keeps its face alive for as long as it
    // holds it.
    static std::shared_ptr<const TFontFace> Face(const LOGFONTW &lf, int32_t deviceHeight, int32_t logPixelsY);
    // Text metrics in device pixels.
    static void Metrics(const TFontFace &face, const LOGFONTW &lf, TEXTMETRICW &tm);
    // Loads the font configuration and the common faces at the common sizes
    // (WarmUpSizes, in points) with their character widths, raw fonts and
    // glyphs, so that the first page drawn does not pay for them. Once per
    // process.
    static void WarmUp(int32_t logPixelsY);
    static constexpr int32_t WarmUpSizes[] = {8, 9, 10, 11, 12};

    static constexpr int MaxFaces = 256;
    // Faces held by the cache now (for checks of its bound).
    static int CachedFaces();
};

// The face a device context used last: a device draws label after label in
// one font, so asking again for the same logical font, height and resolution
// costs a comparison instead of a look-up.
class IXO_CORE_EXPORT TLastFontFace {
public:
    const TFontFace &Get(const LOGFONTW &lf, int32_t deviceHeight, int32_t logPixelsY);

private:
    LOGFONTW FLf{};
    int32_t FHeight = 0;
    int32_t FLogPixelsY = 0;
    std::shared_ptr<const TFontFace> FFace;
};

} // namespace ixo
