#include "framework/gdi/GdiObjects.h"
#include "framework/gdi/RecordingDC.h"
#include "output/IxoCtrl.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace ixo;

namespace {
// The filled bars of a recording as (left, top, width, height).
struct Bar {
    int x, y, w, h;
    friend bool operator==(const Bar &, const Bar &) = default;
};

std::vector<Bar> Bars(const TRecordingDC &dc)
{
    std::vector<Bar> bars;
    static const QRegularExpression re(QStringLiteral("^FillRect \\(?(-?\\d+),? (-?\\d+),? (-?\\d+),? (-?\\d+)"));
    for (const QString &line : dc.Lines()) {
        auto m = re.match(line);
        if (!m.hasMatch()) continue;
        int l = m.captured(1).toInt(), t = m.captured(2).toInt(), r = m.captured(3).toInt(), b = m.captured(4).toInt();
        bars.push_back({l, t, r - l, b - t});
    }
    return bars;
}

// The extent actually covered by the drawn elements along x.
int DrawnRight(const std::vector<Bar> &bars)
{
    return bars.empty() ? 0 : bars.back().x + bars.back().w;
}

HBRUSH Black()
{
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}
} // namespace

TEST(Code39, PatternTable)
{
    // Nine elements each, exactly three wide, as the standard symbology has them.
    const char *expected[44] = {
        "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101", "100100100",
        "001100100", "000110100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
        "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
        "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
        "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010010100",
        "010101000", "010100010", "010001010", "000101010"};
    for (int i = 0; i < 44; ++i)
        EXPECT_EQ(TIxo3of9BarCode::CharCode(QChar(Bar3of9Char[i])), QLatin1String(expected[i])) << i;
    EXPECT_EQ(TIxo3of9BarCode::CharCode(QLatin1Char('#')), QString());
    EXPECT_EQ(TIxo3of9BarCode::CharCode(QLatin1Char('a')), QString()); // upper-casing is PrintDC's job
}

TEST(Code39, StarAStarBarsAndLength)
{
    TRecordingDC dc;
    TIxo3of9BarCode bc;
    bc.SetHeight(20);
    EXPECT_EQ(bc.BarCodeLength(&dc, QStringLiteral("A")), 48);
    bc.PrintDC(&dc, Black(), 10, 5, QStringLiteral("A"));
    auto bars = Bars(dc);
    // "*" 010010100, "A" 100001001, "*" 010010100, each followed by a narrow gap.
    std::vector<Bar> expected = {
        {10, 5, 1, 20}, {14, 5, 1, 20}, {16, 5, 3, 20}, {20, 5, 3, 20}, {24, 5, 1, 20}, // *
        {26, 5, 3, 20}, {30, 5, 1, 20}, {32, 5, 1, 20}, {36, 5, 1, 20}, {38, 5, 3, 20}, // A
        {42, 5, 1, 20}, {46, 5, 1, 20}, {48, 5, 3, 20}, {52, 5, 3, 20}, {56, 5, 1, 20}, // *
    };
    EXPECT_EQ(bars, expected);
    // The last character's gap ends the code at x + length.
    EXPECT_EQ(DrawnRight(bars) + 1, 10 + 48);
}

TEST(Code39, LowerCaseSkippedCharactersAndEmptyText)
{
    TRecordingDC upper, lower, skipped, empty;
    TIxo3of9BarCode bc;
    bc.SetHeight(10);
    bc.PrintDC(&upper, Black(), 0, 0, QStringLiteral("ABC"));
    bc.PrintDC(&lower, Black(), 0, 0, QStringLiteral("abc"));
    EXPECT_EQ(upper.Lines(), lower.Lines());
    // A character outside the table draws nothing and does not advance, so the
    // code is shorter than its reported length by one character cell (16).
    bc.PrintDC(&skipped, Black(), 0, 0, QStringLiteral("A#%"));
    auto bars = Bars(skipped);
    EXPECT_EQ(bars.size(), size_t(4 * 5)); // *, A, %, * with five bars each
    EXPECT_EQ(DrawnRight(bars) + 1, bc.BarCodeLength(&skipped, QStringLiteral("A#%")) - 16);
    // "ß" upper-cases to itself (never to "SS") and is skipped like any other.
    TRecordingDC sharp;
    bc.PrintDC(&sharp, Black(), 0, 0, QStringLiteral("\u00df"));
    EXPECT_EQ(Bars(sharp).size(), size_t(10));
    bc.PrintDC(&empty, Black(), 0, 0, QString());
    EXPECT_TRUE(Bars(empty).empty());
    EXPECT_EQ(bc.BarCodeLength(&empty, QString()), 2 * (3 * 3 + 7 * 1));
}

TEST(Interleaved2of5, OddLengthPaddingAndLengths)
{
    TIxo2of5BarCode bc;
    bc.SetHeight(8);
    TRecordingDC odd, padded, letters;
    bc.PrintDC(&odd, Black(), 0, 0, QStringLiteral("123"));
    bc.PrintDC(&padded, Black(), 0, 0, QStringLiteral("0123"));
    EXPECT_EQ(odd.Lines(), padded.Lines());
    EXPECT_EQ(bc.BarCodeLength(&odd, QStringLiteral("123")), 45);
    EXPECT_EQ(bc.BarCodeLength(&odd, QStringLiteral("1234")), 45);
    EXPECT_EQ(DrawnRight(Bars(odd)), 45); // the stop bar ends the code
    bc.PrintDC(&letters, Black(), 0, 0, QStringLiteral("12A4"));
    EXPECT_TRUE(Bars(letters).empty());
    EXPECT_EQ(bc.BarCodeLength(&letters, QString()), 3 + 6);
    EXPECT_EQ(TIxo2of5BarCode::GetBarString(QLatin1Char('1'), QLatin1Char('2')), QStringLiteral("2103010123"));
    EXPECT_EQ(TIxo2of5BarCode::GetBarString(QLatin1Char('1'), QLatin1Char('x')), QString());
    // Start "0101": two narrow bars at 0 and 2.
    auto bars = Bars(padded);
    ASSERT_GE(bars.size(), size_t(2));
    EXPECT_EQ(bars[0], (Bar{0, 0, 1, 8}));
    EXPECT_EQ(bars[1], (Bar{2, 0, 1, 8}));
}

TEST(Barcode, VerticalCodesAndInchWidths)
{
    // 300 dpi across, 600 dpi down: inch widths follow the code's direction.
    TDeviceCaps caps = TDeviceCaps::Printer(300, 2550, 3300);
    caps.LogPixelsY = 600;
    TRecordingDC dc(caps);
    TIxo3of9BarCode bc;
    bc.SetWidthInInches_1000(true);
    bc.SetNarrowWidth(10);
    bc.SetWideWidth(30);
    EXPECT_EQ(bc.BarCodeLength(&dc, QStringLiteral("A")), 3 * (3 * 9 + 7 * 3));
    bc.SetVertical(true);
    bc.SetWidth(50);
    EXPECT_EQ(bc.BarCodeLength(&dc, QStringLiteral("A")), 3 * (3 * 18 + 7 * 6));
    bc.PrintDC(&dc, Black(), 100, 200, QStringLiteral("A"));
    auto bars = Bars(dc);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars[0], (Bar{100, 200, 50, 6})); // narrow bar, 6 px at 600 dpi, growing down
    EXPECT_EQ(bars[1], (Bar{100, 224, 50, 6})); // after a wide space of 18
}
