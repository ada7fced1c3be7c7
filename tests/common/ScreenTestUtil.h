#pragma once
// A screen of high density for drawing tests: an image of `ratio` device
// pixels per logical pixel with a painter that scales, as a widget on such a
// screen is painted, and a device context over it that reports the ratio.
#include "framework/gdi/PainterDC.h"

#include <QImage>
#include <QPainter>

#include <memory>

namespace ixo::test {

class TScaledScreen {
public:
    // Logical size; the image has `ratio` times the pixels, filled with `background`.
    TScaledScreen(int32_t width, int32_t height, double ratio, QColor background = Qt::black);
    const TDeviceCaps &Caps() const { return FCaps; }
    TDeviceContext *DC() { return FDC.get(); }
    // The pixels drawn so far (painting ends here).
    const QImage &Image();

private:
    TDeviceCaps FCaps;
    QImage FImage;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TPaintDeviceDC> FDC;
};

} // namespace ixo::test
