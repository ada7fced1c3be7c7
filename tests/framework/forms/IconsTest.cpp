// Stock icons: every one is there, offscreen too, and gives a pixmap of the
// pixels asked for at a device pixel ratio; the ones drawn here are drawn at
// that size, not enlarged, and greyed when disabled.
#include "framework/forms/Icons.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace ixo;

namespace {

// Pixels that are not fully transparent.
int Inked(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

// Every 2 x 2 block of one colour: a smaller image with its pixels doubled.
bool Doubled(const QImage &img)
{
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb c = img.pixel(x, y);
            if (img.pixel(x + 1, y) != c || img.pixel(x, y + 1) != c || img.pixel(x + 1, y + 1) != c) return false;
        }
    return true;
}

bool Grey(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qAlpha(c) == 255 && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))) return false;
        }
    return true;
}

} // namespace

TEST(Icons, EveryStockIconIsThereAtAnyPixelRatio)
{
    for (int i = siOpen; i <= siTwoPages; ++i) {
        SCOPED_TRACE(i);
        const QIcon icon = StockIcon(TStockIcon(i));
        ASSERT_FALSE(icon.isNull());
        const QPixmap one = icon.pixmap(QSize(16, 16), 1);
        const QPixmap two = icon.pixmap(QSize(16, 16), 2);
        EXPECT_EQ(one.size(), QSize(16, 16));
        EXPECT_EQ(two.size(), QSize(32, 32));
        EXPECT_GT(Inked(two.toImage()), 0);
    }
}

// Qt has no standard icon for printing, zooming or a two-page view: unless
// the desktop's theme has one, they are drawn here, finer at twice the
// pixels, and in greys when disabled.
TEST(Icons, DrawnIconsAreDrawnAtTheSizeAskedFor)
{
    for (TStockIcon i : {siPrint, siZoomIn, siZoomOut, siZoomOriginal, siZoomFit, siTwoPages}) {
        SCOPED_TRACE(int(i));
        const QIcon icon = StockIcon(i);
        if (QIcon::hasThemeIcon(icon.name()) && !icon.name().isEmpty()) continue;
        const QImage one = icon.pixmap(QSize(16, 16), 1).toImage();
        const QImage two = icon.pixmap(QSize(16, 16), 2).toImage();
        EXPECT_GT(Inked(two), 3 * Inked(one));
        EXPECT_FALSE(Doubled(two));
        const QImage disabled = icon.pixmap(QSize(16, 16), 1, QIcon::Disabled).toImage();
        EXPECT_TRUE(Grey(disabled));
        EXPECT_NE(disabled, one);
    }
}
