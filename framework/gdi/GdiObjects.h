#pragma once
// The objects behind GDI handles. Device-context implementations use their
// insides; everyone else uses the handles and the functions of
// DeviceContext.h.
#include "framework/gdi/GdiTypes.h"

#include <QImage>
#include <QRegion>

namespace ixo {

class TGdiObject;
using HGDIOBJ = TGdiObject *;

class TGdiObject {
public:
    enum class TKind { Font, Pen, Brush, Bitmap, Region };
    explicit TGdiObject(TKind kind);
    virtual ~TGdiObject();
    TGdiObject(const TGdiObject &) = delete;
    TGdiObject &operator=(const TGdiObject &) = delete;

    TKind Kind() const { return FKind; }
    bool IsStock() const { return FStock; }
    int32_t StockIndex() const { return FStockIndex; }

    // Device-context slots (current and saved) that hold the object.
    void AddRef() { ++FRefs; }
    void Release();

private:
    friend bool DeleteObject(HGDIOBJ);
    friend HGDIOBJ GetStockObject(int32_t);
    TKind FKind;
    bool FStock = false;
    int32_t FStockIndex = -1;
    int32_t FRefs = 0;
    bool FDeletePending = false;
};

class TGdiFont : public TGdiObject {
public:
    explicit TGdiFont(const LOGFONTW &lf) : TGdiObject(TKind::Font), Log(lf) {}
    LOGFONTW Log;
};

class TGdiPen : public TGdiObject {
public:
    explicit TGdiPen(const LOGPEN &lp) : TGdiObject(TKind::Pen), Log(lp) {}
    LOGPEN Log;
};

class TGdiBrush : public TGdiObject {
public:
    explicit TGdiBrush(const LOGBRUSH &lb) : TGdiObject(TKind::Brush), Log(lb) {}
    LOGBRUSH Log;
    // BS_PATTERN: the pattern's pixels; a monochrome pattern (Format_Mono)
    // takes its colours from the device context when it is used.
    QImage Pattern;
};

class TGdiBitmap : public TGdiObject {
public:
    TGdiBitmap() : TGdiObject(TKind::Bitmap) {}
    QImage Image; // Format_Mono for 1 bit per pixel, else Format_RGB32
};

class TGdiRegion : public TGdiObject {
public:
    TGdiRegion() : TGdiObject(TKind::Region) {}
    QRegion Region; // device pixels
};

using HFONT = TGdiFont *;
using HPEN = TGdiPen *;
using HBRUSH = TGdiBrush *;
using HBITMAP = TGdiBitmap *;
using HRGN = TGdiRegion *;

// Checked casts: nullptr unless the handle is a live object of that kind.
TGdiFont *AsFont(HGDIOBJ obj);
TGdiPen *AsPen(HGDIOBJ obj);
TGdiBrush *AsBrush(HGDIOBJ obj);
TGdiBitmap *AsBitmap(HGDIOBJ obj);
TGdiRegion *AsRegion(HGDIOBJ obj);

} // namespace ixo
