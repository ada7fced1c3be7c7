// The page set-up's settings against the printer's device-mode codes, both ways.
#include "report/PSetup.h"

#include "framework/printers/PaperSizes.h"

#include <gtest/gtest.h>

using namespace ixo;

// All 105 sizes are walked. psUseCurrent writes code 1 and is not read back. Every other size must
// read back from its own code, and each size after psUseCurrent is named "ps" plus the standard
// name of its code.
TEST(PSetupCodes, EveryPaperSizeToItsCodeAndBack)
{
    const QStringList &names = VrnPaperSizeNames();
    ASSERT_EQ(names.size(), 105);
    for (int i = 0; i < VrnPaperSizeCount; ++i) {
        const auto size = TVrnPaperSize(i);
        const int32_t code = PaperSizeToDevMode(size);
        if (size == psUseCurrent) {
            EXPECT_EQ(code, 1);
            continue;
        }
        EXPECT_EQ(DevModeToPaperSize(code), size) << names[i].toStdString();
        // The sizes after "use current" are named after the code's standard name.
        if (size > psUseCurrent) {
            EXPECT_EQ(names[i], QStringLiteral("ps") + StandardPaperName(code)) << code;
        }
    }

    // These pins fix the code of single sizes spread across the table, including sizes whose codes
    // skip numbers.
    const std::pair<TVrnPaperSize, int> pinned[] = {
        {psLetter, 1},
        {psExecutive, 7},
        {psLegal, 5},
        {psA4, 9},
        {psCustom, 256},
        {psLetterSmall, 2},
        {psESheet, 26},
        {psENV_DL, 27},
        {psENV_INVITE, 47},
        {psLETTER_EXTRA, 50},
        {psA6, 70},
        {psLETTER_ROTATED, 75},
        {psA6_ROTATED, 83},
        {psB6_JIS, 88},
        {ps12X11, 90},
        {psP16K, 93},
        {psPENV_10, 105},
        {psPENV_1_ROTATED, 109},
        {psPENV_10_ROTATED, 118},
    };
    for (const auto &[size, code] : pinned)
        EXPECT_EQ(PaperSizeToDevMode(size), code) << names[size].toStdString();

    EXPECT_EQ(names[psLetter], QStringLiteral("psLetter"));
    EXPECT_EQ(names[psUseCurrent], QStringLiteral("psUseCurrent"));
    // Code 1 is Letter, never "use current"; codes without a size are.
    EXPECT_EQ(DevModeToPaperSize(1), psLetter);
    EXPECT_EQ(DevModeToPaperSize(256), psCustom);
    // Zero, negative numbers, codes above the table and codes in its gaps all read as
    // psUseCurrent.
    for (int code : {0, 48, 49, 71, 87, 91, 92, 106, 108, 119, 255, 257, -1})
        EXPECT_EQ(DevModeToPaperSize(code), psUseCurrent) << code;
}

// The twelve sources are checked both ways. A single TVrnPageSetup is kept through all steps
// because reading an unknown bin changes its state.
TEST(PSetupCodes, Bins)
{
    TVrnPageSetup ps;
    const std::pair<TVrnPaperSource, int> bins[] = {
        {psUpper, 1}, {psLower, 2},   {psMiddle, 3},   {psManual, 4},    {psEnvelope, 5},       {psEnvelopeManual, 6},
        {psAuto, 7},  {psTractor, 8}, {psSmallFmt, 9}, {psLargeFmt, 10}, {psLargeCapacity, 11}, {psCassette, 14},
    };
    for (const auto &[source, code] : bins) {
        EXPECT_EQ(ps.SourceDtoW(source), code) << code;
        EXPECT_EQ(ps.SourceWtoD(code), source) << code;
    }
    EXPECT_EQ(ps.SourceNum(), 0);
    // Until an override bin is known, psOverride and ppsUseCurrent both write 7, the same code as
    // psAuto.
    EXPECT_EQ(ps.SourceDtoW(ppsUseCurrent), 7);
    EXPECT_EQ(ps.SourceDtoW(psOverride), 7); // no override bin yet
    // Zero and negative bins read as ppsUseCurrent and leave SourceNum unchanged.
    EXPECT_EQ(ps.SourceWtoD(0), ppsUseCurrent);
    EXPECT_EQ(ps.SourceWtoD(-3), ppsUseCurrent);

    // A bin without a source of its own is kept as the override bin.
    EXPECT_EQ(ps.SourceWtoD(261), psOverride);
    EXPECT_EQ(ps.SourceNum(), 261);
    EXPECT_EQ(ps.SourceDtoW(psOverride), 261);
    EXPECT_EQ(ps.SourceWtoD(15), psOverride);
    EXPECT_EQ(ps.SourceNum(), 15);
}

// The use-current values write the same code as a named setting: portrait 1, high −4, simplex 1,
// TrueType download 2. On reading, codes outside the known ones fall back to portrait, custom
// quality (any positive dpi too), simplex, no colour and download.
TEST(PSetupCodes, OrientationQualityDuplexColourTrueType)
{
    EXPECT_EQ(OrientationToDevMode(poPortrait), 1);
    EXPECT_EQ(OrientationToDevMode(poLandscape), 2);
    EXPECT_EQ(OrientationToDevMode(poUseCurrent), 1);
    EXPECT_EQ(DevModeToOrientation(2), poLandscape);
    for (int code : {1, 0, 3})
        EXPECT_EQ(DevModeToOrientation(code), poPortrait) << code;

    const std::pair<TVrnPrintQuality, int> quality[] = {{pqHigh, -4},  {pqMedium, -3}, {pqLow, -2},
                                                        {pqDraft, -1}, {pqCustom, 0},  {pqUseCurrent, -4}};
    for (const auto &[q, code] : quality)
        EXPECT_EQ(QualityToDevMode(q), code) << int(q);
    // pqUseCurrent is skipped on reading because −4 reads back as pqHigh.
    for (const auto &[q, code] : quality)
        if (q != pqUseCurrent) {
            EXPECT_EQ(DevModeToQuality(code), q) << code;
        }
    for (int dpi : {300, 600, -5})
        EXPECT_EQ(DevModeToQuality(dpi), pqCustom) << dpi;

    const std::pair<TVrnPaperDuplex, int> duplex[] = {
        {pdSimplex, 1}, {pdDuplexLongEdge, 2}, {pdDuplexShortEdge, 3}, {pdUseCurrent, 1}};
    for (const auto &[d, code] : duplex)
        EXPECT_EQ(DuplexToDevMode(d), code) << int(d);
    EXPECT_EQ(DevModeToDuplex(2), pdDuplexLongEdge);
    EXPECT_EQ(DevModeToDuplex(3), pdDuplexShortEdge);
    for (int code : {1, 0, 4})
        EXPECT_EQ(DevModeToDuplex(code), pdSimplex) << code;

    EXPECT_EQ(ColorToDevMode(true), 2);
    EXPECT_EQ(ColorToDevMode(false), 1);
    EXPECT_TRUE(DevModeToColor(2));
    EXPECT_FALSE(DevModeToColor(1));
    EXPECT_FALSE(DevModeToColor(0));

    const std::pair<TVrnTrueTypeOption, int> tt[] = {
        {ttBitmap, 1}, {ttDownLoad, 2}, {ttSubDev, 3}, {ttDownLoadOutline, 4}, {ttUseCurrent, 2}};
    for (const auto &[t, code] : tt)
        EXPECT_EQ(TrueTypeToDevMode(t), code) << int(t);
    // ttUseCurrent is skipped on reading because code 2 reads back as ttDownLoad.
    for (const auto &[t, code] : tt)
        if (t != ttUseCurrent) {
            EXPECT_EQ(DevModeToTrueType(code), t) << code;
        }
    EXPECT_EQ(DevModeToTrueType(0), ttDownLoad);
}
