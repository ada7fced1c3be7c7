// The meter's drawing, read from the recording device context: the frame,
// the bar's columns and the percentage text.
#include "output/IxoMeter.h"

#include "framework/gdi/RecordingDC.h"
#include "tests/common/ScreenTestUtil.h"

#include <gtest/gtest.h>

using namespace ixo;

namespace {

QString PaintLog(TIxoMeter &m)
{
    TRecordingDC dc;
    m.PaintTo(&dc, 0, 0);
    return dc.Text();
}

bool Has(const QString &log, const QString &line)
{
    return log.indexOf(line) >= 0;
}

} // namespace

TEST(IxoMeter, Defaults)
{
    TIxoMeter m(nullptr);
    EXPECT_EQ(m.MeterColor(), clRed);
    EXPECT_EQ(m.BackGroundColor(), clWhite);
    EXPECT_EQ(m.BorderStyle(), bsSingle);
    EXPECT_EQ(m.Style(), msHorizontal);
    EXPECT_EQ(m.Max(), 100);
    EXPECT_EQ(m.Min(), 0);
    EXPECT_EQ(m.Progress(), 0);
    EXPECT_TRUE(m.ShowText());
}

TEST(IxoMeter, BarAndTextFollowTheFraction)
{
    struct Case {
        int32_t Min, Max, Progress;
        const char *Bar; // the bar's FillRect, or nullptr for none
        const char *Text;
    } cases[] = {
        {0, 100, 50, "FillRect 1 1 99 19 brush 0 0x000000FF 0", "\"50.0%\""},
        {0, 100, 250, "FillRect 1 1 199 19 brush 0 0x000000FF 0", "\"100.0%\""},
        {0, 100, 0, nullptr, "\"0.0%\""},
        {0, 100, -5, nullptr, "\"0.0%\""},
        // An empty range shows nothing done, whatever the progress.
        {10, 10, 30, "FillRect 1 1 -1 19 brush 0 0x000000FF 0", "\"0.0%\""},
        {20, 120, 45, "FillRect 1 1 49 19 brush 0 0x000000FF 0", "\"25.0%\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Min << ".." << c.Max << " at " << c.Progress);
        TIxoMeter m(nullptr);
        m.SetBounds(0, 0, 200, 20);
        m.SetMax(c.Max);
        m.SetMin(c.Min);
        m.SetProgress(c.Progress);
        const QString log = PaintLog(m);
        // The frame in the background colour with the canvas's pen.
        EXPECT_TRUE(Has(log, QStringLiteral("Rectangle 0 0 200 20\n"))) << log.toStdString();
        if (c.Bar)
            EXPECT_TRUE(Has(log, QLatin1String(c.Bar))) << log.toStdString();
        else
            EXPECT_FALSE(Has(log, QStringLiteral("0x000000FF"))) << log.toStdString();
        // Centred on the middle column; the font's negative height lifts the
        // text by half its size: (-11 + 20) div 2.
        EXPECT_TRUE(Has(log, QStringLiteral("SetTextAlign 6\n"))) << log.toStdString();
        EXPECT_TRUE(Has(log, QStringLiteral("ExtTextOutW 100 4 0 none ") + QLatin1String(c.Text))) << log.toStdString();
        EXPECT_TRUE(Has(log, QStringLiteral("SetBkMode 1\n"))) << log.toStdString();
    }
}

TEST(IxoMeter, WithoutBorderOrTextAndInOtherColours)
{
    TIxoMeter m(nullptr);
    m.SetBounds(0, 0, 100, 10);
    m.SetBorderStyle(bsNone);
    m.SetShowText(false);
    m.SetBackGroundColor(clBlack);
    m.SetMeterColor(clBlue);
    m.SetProgress(30);
    const QString log = PaintLog(m);
    EXPECT_FALSE(Has(log, QStringLiteral("Rectangle "))) << log.toStdString();
    EXPECT_TRUE(Has(log, QStringLiteral("FillRect 0 0 100 10 brush 0 0x00000000 0"))) << log.toStdString();
    EXPECT_TRUE(Has(log, QStringLiteral("FillRect 1 1 29 9 brush 0 0x00FF0000 0"))) << log.toStdString();
    EXPECT_FALSE(Has(log, QStringLiteral("TextOut"))) << log.toStdString();
}

// The meter draws straight on the screen's painter, never through a bitmap
// of logical pixels: on a screen of two device pixels per logical one its
// bar ends on a device pixel, with no half-tone column, and its text is
// drawn at the device's resolution (more than the doubled pixels of a
// logical rendering would hold).
TEST(IxoMeter, SharpAtTheScreensPixelRatio)
{
    TIxoMeter m(nullptr);
    m.SetBounds(0, 0, 200, 20);
    m.SetBorderStyle(bsNone);
    m.SetProgress(50);
    test::TScaledScreen scaled(200, 20, 2);
    m.PaintTo(scaled.DC(), 0, 0);
    const QImage &screen = scaled.Image();
    EXPECT_EQ(screen.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(screen.pixel(197, 30), qRgb(255, 0, 0));
    EXPECT_EQ(screen.pixel(198, 30), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(1, 1), qRgb(255, 255, 255));
    // Text pixels that differ from both neighbours of their 2 x 2 block: the
    // glyphs were drawn at twice the size, not doubled.
    bool finer = false;
    for (int y = 0; y + 1 < 40 && !finer; y += 2)
        for (int x = 200; x + 1 < 280 && !finer; x += 2)
            finer = screen.pixel(x, y) != screen.pixel(x + 1, y) || screen.pixel(x, y) != screen.pixel(x, y + 1);
    EXPECT_TRUE(finer);
}
