/*
 * Sets up the scaled screen: the logical size times the ratio, rounded, gives the image, so 100 by
 * 50 at 1.5 gives 150 by 75.
 */
#include "tests/common/ScreenTestUtil.h"

#include <cmath>

namespace ixo::test {

TScaledScreen::TScaledScreen(int32_t width, int32_t height, double ratio, QColor background)
    : FCaps(TDeviceCaps::Display(width, height)),
      FImage(int(std::lround(width * ratio)), int(std::lround(height * ratio)), QImage::Format_RGB32)
{
    FCaps.DevicePixelRatio = ratio;
    FImage.setDevicePixelRatio(ratio);
    FImage.fill(background);
    FPainter = std::make_unique<QPainter>(&FImage);
    FDC = std::make_unique<TPaintDeviceDC>(FPainter.get(), FCaps);
}

const QImage &TScaledScreen::Image()
{
    // The painter is ended only once, so the image then holds all drawing so far.
    if (FPainter->isActive()) FPainter->end();
    return FImage;
}

} // namespace ixo::test
