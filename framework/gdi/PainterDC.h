#pragma once
// Device contexts that paint with QPainter.
//
// TPaintDeviceDC draws on any QPaintDevice (a widget in its paint event, a
// print page, a picture) or through a painter the caller already has active
// (a print job's painter that spans pages). TImageDC draws on an image of its
// own and is also the memory device context: selecting a bitmap into it
// makes it draw on that bitmap.
#include "framework/IxoCoreExport.h"
#include "framework/gdi/DeviceContext.h"

#include <QImage>

#include <memory>

class QPaintDevice;

namespace ixo {

class IXO_CORE_EXPORT TPaintDeviceDC : public TDeviceContext {
public:
    // Begins its own painter on the device; capabilities from the device
    // (its logical resolution and size, a display) unless given.
    explicit TPaintDeviceDC(QPaintDevice *device);
    TPaintDeviceDC(QPaintDevice *device, const TDeviceCaps &caps);
    // Draws through a painter that stays the caller's (not ended here).
    TPaintDeviceDC(QPainter *painter, const TDeviceCaps &caps);
    ~TPaintDeviceDC() override;

    static TDeviceCaps CapsOf(const QPaintDevice *device);

protected:
    QPainter *Painter() override;

private:
    std::unique_ptr<QPainter> FOwn;
    QPainter *FPainter = nullptr;
};

class IXO_CORE_EXPORT TImageDC : public TDeviceContext {
public:
    // A white image of the given size (zero or negative sizes give a 1 x 1
    // image) at the given resolution, a display device. More than 64 M pixels
    // raise EOutOfResources.
    TImageDC(int32_t width, int32_t height, int32_t ppi = 96);
    TImageDC(int32_t width, int32_t height, const TDeviceCaps &caps);
    ~TImageDC() override;

    // The image drawn on: the selected bitmap's.
    QImage &Image();
    const QImage *SourceImage() const override;

protected:
    QPainter *Painter() override;
    void BitmapSelected(HBITMAP bitmap) override;

private:
    void Init(int32_t width, int32_t height);
    std::unique_ptr<QPainter> FPainter;
    QImage *FTarget = nullptr;
    HBITMAP FOwnBitmap = nullptr;
};

} // namespace ixo
