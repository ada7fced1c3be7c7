#pragma once
// The objects behind GDI handles. Device-context implementations use their
// insides; everyone else uses the handles and the functions of
// DeviceContext.h.
#include "framework/IxoCoreExport.h"
#include "framework/gdi/GdiTypes.h"

#include <QImage>
#include <QRegion>

namespace ixo {

class TGdiObject;
using HGDIOBJ = TGdiObject *;

class IXO_CORE_EXPORT TGdiObject {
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
    friend IXO_CORE_EXPORT bool DeleteObject(HGDIOBJ);
    friend IXO_CORE_EXPORT HGDIOBJ GetStockObject(int32_t);
    TKind FKind;
    bool FStock = false;
    int32_t FStockIndex = -1;
    int32_t FRefs = 0;
    bool FDeletePending = false;
};

class IXO_CORE_EXPORT TGdiFont : public TGdiObject {
public:
    explicit TGdiFont(const LOGFONTW &lf) : TGdiObject(TKind::Font), Log(lf) {}
    LOGFONTW Log;
};

class IXO_CORE_EXPORT TGdiPen : public TGdiObject {
public:
    explicit TGdiPen(const LOGPEN &lp) : TGdiObject(TKind::Pen), Log(lp) {}
    LOGPEN Log;
};

class IXO_CORE_EXPORT TGdiBrush : public TGdiObject {
public:
    explicit TGdiBrush(const LOGBRUSH &lb) : TGdiObject(TKind::Brush), Log(lb) {}
    LOGBRUSH Log;
    // BS_PATTERN: the pattern's pixels; a monochrome pattern (Format_Mono)
    // takes its colours from the device context when it is used.
    QImage Pattern;
};

class IXO_CORE_EXPORT TGdiBitmap : public TGdiObject {
public:
    TGdiBitmap() : TGdiObject(TKind::Bitmap) {}
    QImage Image; // Format_Mono for 1 bit per pixel, else Format_RGB32
};

class IXO_CORE_EXPORT TGdiRegion : public TGdiObject {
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
IXO_CORE_EXPORT TGdiFont *AsFont(HGDIOBJ obj);
IXO_CORE_EXPORT TGdiPen *AsPen(HGDIOBJ obj);
IXO_CORE_EXPORT TGdiBrush *AsBrush(HGDIOBJ obj);
IXO_CORE_EXPORT TGdiBitmap *AsBitmap(HGDIOBJ obj);
IXO_CORE_EXPORT TGdiRegion *AsRegion(HGDIOBJ obj);

} // namespace ixo
