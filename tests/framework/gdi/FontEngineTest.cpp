// The font engine's face cache is bounded: a document of many faces cannot
// make it grow for good, and a face still held stays usable after the cache
// has let it go.
#include "framework/gdi/FontEngine.h"
#include "framework/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include <iterator>
#include <string>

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

TEST(FontEngine, AFaceTheMachineLacksGetsWhatQtWouldFallBackTo)
{
    // Each face must measure as Qt measures the name asked for, whether the
    // engine passes the name on (installed, or mapped by the font
    // configuration) or goes straight to the fallback of its style.
    struct Case {
        const char *Name;
        uint8_t PitchAndFamily;
        QFont::StyleHint Hint;
        bool Italic;
    };
    const Case cases[] = {
        {"No Such Face 4711", FF_SWISS, QFont::SansSerif, false},
        {"Another Missing Face", FF_ROMAN, QFont::Serif, true},
        {"Missing Fixed Face", FF_MODERN | FIXED_PITCH, QFont::TypeWriter, false},
        {"Arial", FF_SWISS, QFont::SansSerif, false},
        {"Times New Roman", FF_ROMAN, QFont::Serif, false},
        {"DejaVu Sans", FF_SWISS, QFont::SansSerif, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        LOGFONTW lf = Named(QString::fromLatin1(c.Name));
        lf.lfPitchAndFamily = c.PitchAndFamily;
        lf.lfItalic = c.Italic;
        const auto face = TFontEngine::Face(lf, -19, 96);
        QFont asked(QString::fromLatin1(c.Name));
        asked.setStyleHint(c.Hint);
        asked.setPixelSize(19);
        asked.setItalic(c.Italic);
        asked.setKerning(false);
        EXPECT_EQ(QFontInfo(face->Font).family(), QFontInfo(asked).family());
        const QFontMetrics fm(asked);
        EXPECT_EQ(face->Ascent, fm.ascent());
        EXPECT_EQ(face->Descent, fm.descent());
        const char16_t w = u'W';
        EXPECT_EQ(face->Advance(&w, 1), fm.horizontalAdvance(QChar(w)));
    }
}

// A face the machine lacks but the font configuration classes keeps its
// class (monospace, serif, sans-serif) when the logical font leaves the
// pitch and family to the face: a missing Consolas stays fixed-pitch, so
// columns of figures keep their alignment. A name nobody knows keeps the
// fallback of the logical font's own style.
TEST(FontEngine, AMissingFaceKeepsItsClass)
{
    struct Case {
        const char *Name;
        uint8_t PitchAndFamily;
        QFont::StyleHint Class;
    };
    const Case cases[] = {
        {"Consolas", DEFAULT_PITCH, QFont::TypeWriter},
        {"Andale Mono", DEFAULT_PITCH, QFont::TypeWriter},
        {"Consolas", FF_ROMAN, QFont::TypeWriter}, // the face's class wins over the hint
        {"Georgia", DEFAULT_PITCH, QFont::Serif},
        {"Garamond", FF_SWISS, QFont::Serif},
        {"Verdana", DEFAULT_PITCH, QFont::SansSerif},
        {"Tahoma", FF_MODERN, QFont::SansSerif},
        {"No Such Face 4712", DEFAULT_PITCH, QFont::SansSerif},
        {"No Such Face 4713", FF_MODERN | FIXED_PITCH, QFont::TypeWriter},
        {"No Such Face 4714", FF_ROMAN, QFont::Serif},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.PitchAndFamily));
        // A machine that has the face draws it: nothing to check there.
        if (QFontDatabase::hasFamily(QString::fromLatin1(c.Name))) continue;
        LOGFONTW lf = Named(QString::fromLatin1(c.Name));
        lf.lfPitchAndFamily = c.PitchAndFamily;
        const auto face = TFontEngine::Face(lf, -19, 96);
        QFont fallback(QStringLiteral("Ixo No Such Face"));
        fallback.setStyleHint(c.Class);
        EXPECT_EQ(QFontInfo(face->Font).family(), QFontInfo(fallback).family());
        const char16_t narrow = u'i', wide = u'W';
        const bool fixed = face->Advance(&narrow, 1) == face->Advance(&wide, 1);
        EXPECT_EQ(fixed, c.Class == QFont::TypeWriter);
    }
}
