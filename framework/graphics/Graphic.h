#pragma once
// TGraphic: what a canvas draws with Draw and StretchDraw. The picture
// classes (bitmaps, icons, metafiles, PNG/JPEG/GIF) derive from it.
#include "framework/classes/Persistent.h"
#include "framework/gdi/GdiTypes.h"

namespace ixo {

class TCanvas;

class TGraphic : public TPersistent {
public:
    virtual bool Empty() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // Draws the graphic into rect on the canvas (stretched to it).
    virtual void Draw(TCanvas &canvas, const TRect &rect) = 0;
};

} // namespace ixo
