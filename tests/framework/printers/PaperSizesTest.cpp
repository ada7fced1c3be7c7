/*
 * Checks the paper and bin tables: sizes in tenths of a millimetre by code, which entries are
 * measured in inches, standard names with their fallbacks, the reverse lookup from a size in
 * hundredths of a millimetre to a code, and agreement with the output layer's separate table for
 * every code from 0 to 300. Each test is table-driven and needs no printer backend.
 */
#include "framework/printers/PaperSizes.h"
#include "output/IxoUtil.h"

#include <gtest/gtest.h>

namespace ixo {
namespace {

TEST(PaperSizes, SizesInTenthsOfMillimetre)
{
    struct Case {
        int code;
        bool known;
        int32_t width, height;
    } cases[] = {
        {1, true, 2159, 2794}, {9, true, 2100, 2970},  {12, true, 2500, 3540}, // not Qt's 257 x 364
        {4, true, 4318, 2794}, {20, true, 1048, 2413}, {52, true, 2969, 4572}, {256, true, 0, 0},
        {48, false, 0, 0},     {0, false, 0, 0},       {119, false, 0, 0},     {300, false, 0, 0},
    };
    for (const Case &c : cases) {
        // Starting at -1 shows that an unknown code, or the custom code 256, writes 0 x 0 rather
        // than leaving the outputs untouched.
        int32_t w = -1, h = -1;
        EXPECT_EQ(PaperSizeTenthsMM(c.code, w, h), c.known) << c.code;
        EXPECT_EQ(w, c.width) << c.code;
        EXPECT_EQ(h, c.height) << c.code;
    }
    // Inches marks whether an entry's Width and Height are in inches (Letter) or in millimetres
    // (A4).
    const TPaperSizeEntry *a4 = FindPaperSize(9);
    ASSERT_NE(a4, nullptr);
    EXPECT_FALSE(a4->Inches);
    EXPECT_TRUE(FindPaperSize(1)->Inches);
}

TEST(PaperSizes, StandardNames)
{
    struct Case {
        int code;
        const char *name;
    } cases[] = {
        {1, "Letter"},
        {2, "LETTER SMALL"},
        {9, "A4"},
        {16, "10 14"},
        {20, "ENV 10"},
        {26, "E SHEET"},
        {27, "ENV_DL"},
        {28, "ENV_C5"},
        {39, "FANFOLD_US"},
        {44, "9X11"},
        {69, "DBL_JAPANESE_POSTCARD"},
        {93, "P16K"},
        {105, "PENV_10"},
        {118, "PENV_10_ROTATED"},
        {256, "Custom"},
        {0, "Letter"},
        {48, "Letter"},
        {71, "Letter"},
        {87, "Letter"},
        {92, "Letter"},
        {107, "Letter"},
        {119, "Letter"},
        {300, "Letter"},
    };
    // Codes that are outside the table or fall in its gaps (0, 48, 71, 87, 92, 107, 119, 300)
    // still get a name: they fall back to "Letter".
    for (const Case &c : cases)
        EXPECT_EQ(StandardPaperName(c.code), QString::fromLatin1(c.name)) << c.code;

    EXPECT_EQ(StandardBinName(1), QStringLiteral("Upper"));
    EXPECT_EQ(StandardBinName(6), QStringLiteral("Envelope Manual"));
    EXPECT_EQ(StandardBinName(15), QStringLiteral("Form Source"));
    // Bin 12 has no standard name and gets a numbered one instead.
    EXPECT_EQ(StandardBinName(12), QStringLiteral("Override Bin #12"));
}

TEST(PaperSizes, CodeBySize)
{
    EXPECT_EQ(PaperCodeBySize(21590, 27940), 1);
    EXPECT_EQ(PaperCodeBySize(21000, 29700), 9);
    // A4 converted from points comes out as 209.90 x 297.04 mm; the lookup still finds code 9 for
    // it.
    EXPECT_EQ(PaperCodeBySize(20990, 29704), 9);  // A4 from a PPD in points
    EXPECT_EQ(PaperCodeBySize(29700, 21000), 77); // the rotated entry
    EXPECT_EQ(PaperCodeBySize(10160, 15240), 0);  // 4 x 6 in has no code
    // The custom entry's 0 x 0 table size must not match, so a zero size gives 0, not 256.
    EXPECT_EQ(PaperCodeBySize(0, 0), 0);          // never custom
}

// The output layer keeps a paper table of its own; two transcriptions of the
// same list must agree on every code.
TEST(PaperSizes, AgreesWithTheOutputLayersTable)
{
    for (int code = 0; code <= 300; ++code) {
        double w = -1, h = -1;
        // The boolean result must agree with FindPaperSize for every code, so the two tables list
        // the same codes.
        const bool known = IxoPaperSizeUnit(1, code, w, h, 2);
        const TPaperSizeEntry *e = FindPaperSize(code);
        ASSERT_EQ(known, e != nullptr) << code;
        if (e) {
            EXPECT_EQ(w, e->Width) << code;
            EXPECT_EQ(h, e->Height) << code;
            double inchW = 0, inchH = 0;
            IxoPaperSizeInch(1, code, inchW, inchH);
            // For metric entries the inch size is the millimetre width divided by 25.4; inch
            // entries are passed through unchanged.
            EXPECT_DOUBLE_EQ(inchW, e->Inches ? e->Width : e->Width / 25.4) << code;
        }
    }
}

} // namespace
} // namespace ixo
