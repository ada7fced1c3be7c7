// The font engine's face cache is bounded: a document of many faces cannot
// make it grow for good, and a face still held stays usable after the cache
// has let it go.
#include "framework/gdi/FontEngine.h"
#include "framework/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <iterator>

using namespace ixo;

namespace {

LOGFONTW Named(const QString &name)
{
    LOGFONTW lf;
    lf.lfHeight = -16;
    lf.lfWeight = FW_NORMAL;
    lf.SetFaceName(name);
    return lf;
}

} // namespace

TEST(FontEngine, FaceCacheIsBoundedAndHeldFacesOutliveIt)
{
    const LOGFONTW first = Named(QStringLiteral("Arial"));
    const auto held = TFontEngine::Face(first, first.lfHeight, 96);
    const int32_t width = held->TextWidth(QStringLiteral("Totals"));
    ASSERT_GT(width, 0);
    for (int i = 0; i < TFontEngine::MaxFaces + 20; ++i) {
        const LOGFONTW lf = Named(QStringLiteral("Cache Face %1").arg(i));
        TFontEngine::Face(lf, lf.lfHeight, 96);
        ASSERT_LE(TFontEngine::CachedFaces(), TFontEngine::MaxFaces);
    }
    // The first face went out of the cache; the holder's copy still measures,
    // and asking again makes an equal face.
    EXPECT_EQ(held->TextWidth(QStringLiteral("Totals")), width);
    const auto again = TFontEngine::Face(first, first.lfHeight, 96);
    EXPECT_NE(again.get(), held.get());
    EXPECT_EQ(again->TextWidth(QStringLiteral("Totals")), width);

    // A device context measures with what it selected, face after face.
    TNullDC dc;
    for (int i = 0; i < 3; ++i) {
        const LOGFONTW lf = Named(i == 1 ? QStringLiteral("Courier New") : QStringLiteral("Arial"));
        HFONT f = CreateFontIndirectW(lf);
        SelectObject(&dc, f);
        TSize size;
        GetTextExtentPoint32W(&dc, QStringLiteral("Totals"), size);
        if (i != 1)
            EXPECT_EQ(size.cx, width);
        else
            EXPECT_NE(size.cx, width);
        SelectObject(&dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
}

// Character widths are measured as they are first asked for: in any order,
// for characters the face lacks too, each is Qt's advance, and a text is the
// sum of its characters.
TEST(FontEngine, CharacterWidthsAreQtsAdvancesInAnyOrder)
{
    const LOGFONTW lf = Named(QStringLiteral("Arial"));
    const auto face = TFontEngine::Face(lf, -23, 96);
    const QFontMetrics fm(face->Font);
    const char16_t chars[] = {u'W', u'\t', u'i', 0xE9, u'W', 0x01, u' ', 0xFF, u'i'};
    int64_t sum = 0;
    for (char16_t c : chars) {
        EXPECT_EQ(face->Advance(&c, 1), fm.horizontalAdvance(QChar(c))) << int(c);
        sum += fm.horizontalAdvance(QChar(c));
    }
    EXPECT_EQ(face->TextWidth(chars, int32_t(std::size(chars))), sum);
}
