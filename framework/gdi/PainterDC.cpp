/*
 * Implements the QPainter-based device contexts. A paint-device context either begins its own
 * painter on a non-empty device or borrows one the caller already has, and Painter() hands it out
 * only while it is active. An image context creates its own 32-bit bitmap and selects it. The base
 * context then reports each selected bitmap through BitmapSelected, which points FTarget at its
 * image, and Painter() begins a painter on that image when first asked.
 */
#include "framework/gdi/PainterDC.h"

#include "framework/gdi/GdiObjects.h"
#include "framework/rtl/Exceptions.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace ixo {

TDeviceCaps TPaintDeviceDC::CapsOf(const QPaintDevice *device)
{
    // A null device gets a 0 x 0 display.
    if (!device) return TDeviceCaps::Display(0, 0);
    TDeviceCaps caps =
        TDeviceCaps::Display(device->width(), device->height(), device->logicalDpiY() > 0 ? device->logicalDpiY() : 96);
    if (device->devicePixelRatioF() > 0) caps.DevicePixelRatio = device->devicePixelRatioF();
    return caps;
}

TPaintDeviceDC::TPaintDeviceDC(QPaintDevice *device) : TPaintDeviceDC(device, CapsOf(device)) {}

TPaintDeviceDC::TPaintDeviceDC(QPaintDevice *device, const TDeviceCaps &caps) : TDeviceContext(caps)
{
    // No painter begins on a null or empty device, so FPainter stays null and Painter() returns
    // nullptr.
    if (device && device->width() > 0 && device->height() > 0) {
        FOwn = std::make_unique<QPainter>();
        // If begin fails, FPainter stays null, while FOwn still holds the inactive painter.
        if (FOwn->begin(device)) FPainter = FOwn.get();
    }
}

// The painter is borrowed and FOwn stays empty, so the destructor never ends it.
TPaintDeviceDC::TPaintDeviceDC(QPainter *painter, const TDeviceCaps &caps) : TDeviceContext(caps), FPainter(painter) {}

TPaintDeviceDC::~TPaintDeviceDC()
{
    // Only a painter this context began is ended.
    if (FOwn && FOwn->isActive()) FOwn->end();
}

QPainter *TPaintDeviceDC::Painter()
{
    // Every call sets the painter's transform, clip and composition afresh,
    // so a caller's painter is left in our state between calls.
    return FPainter && FPainter->isActive() ? FPainter : nullptr;
}

TImageDC::TImageDC(int32_t width, int32_t height, int32_t ppi)
    : TDeviceContext(TDeviceCaps::Display(std::max(1, width), std::max(1, height), ppi > 0 ? ppi : 96))
{
    Init(width, height);
}

TImageDC::TImageDC(int32_t width, int32_t height, const TDeviceCaps &caps) : TDeviceContext(caps)
{
    Init(width, height);
}

void TImageDC::Init(int32_t width, int32_t height)
{
    // CreateBitmap refuses more than 64 M pixels and returns nullptr, which becomes the exception
    // below.
    FOwnBitmap = CreateBitmap(std::max(1, width), std::max(1, height), 1, 32, nullptr);
    if (!FOwnBitmap)
        throw EOutOfResources(QStringLiteral("Image of %1 x %2 pixels is too large").arg(width).arg(height));
    QImage &img = AsBitmap(FOwnBitmap)->Image;
    img.fill(Qt::white);
    // Pixels per inch become dots per metre; 96 gives 960000 / 254, truncated to 3779.
    const int dpm = int(Caps().LogPixelsX * 10000 / 254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(int(Caps().LogPixelsY * 10000 / 254));
    // FTarget is set only in BitmapSelected, so Image() and Painter() depend on this selection
    // reaching it.
    SelectObject(FOwnBitmap);
}

TImageDC::~TImageDC()
{
    // The painter is ended first, while its image still exists.
    if (FPainter && FPainter->isActive()) FPainter->end();
    FPainter.reset();
    DeleteObject(FOwnBitmap); // freed once the base lets go of it
}

QImage &TImageDC::Image()
{
    return *FTarget;
}

const QImage *TImageDC::SourceImage() const
{
    return FTarget;
}

void TImageDC::BitmapSelected(HBITMAP bitmap)
{
    TGdiBitmap *bmp = AsBitmap(bitmap);
    // Handles that are not live bitmaps leave the current target unchanged.
    if (!bmp) return;
    // The painter is bound to the previous image, so it is ended and Painter() begins it again on
    // the new target.
    if (FPainter && FPainter->isActive()) FPainter->end();
    // QPainter cannot draw on a 1-bit image: the bitmap becomes 32-bit.
    if (bmp->Image.format() != QImage::Format_RGB32) bmp->Image = bmp->Image.convertToFormat(QImage::Format_RGB32);
    FTarget = &bmp->Image;
}

QPainter *TImageDC::Painter()
{
    if (!FTarget || FTarget->isNull()) return nullptr;
    if (!FPainter) FPainter = std::make_unique<QPainter>();
    // Begins lazily on the current target; if begin fails, the result is nullptr.
    if (!FPainter->isActive() && !FPainter->begin(FTarget)) return nullptr;
    return FPainter.get();
}

HDC CreateCompatibleDC(HDC dc)
{
    TDeviceCaps caps = dc ? dc->Caps() : TDeviceCaps::Display(1, 1);
    // Always a 1 x 1 image context that takes the given context's capabilities, or a 1 x 1
    // display's when dc is null.
    return new TImageDC(1, 1, caps);
}

bool DeleteDC(HDC dc)
{
    // Null is refused; any other context is deleted, whichever kind it is.
    if (!dc) return false;
    delete dc;
    return true;
}

} // namespace ixo
