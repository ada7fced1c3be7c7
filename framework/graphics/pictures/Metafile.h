#pragma once
// TMetafile: an enhanced metafile (EMF) or a placeable Windows metafile (WMF
// behind its 22-byte placeable header). It loads and validates the record
// structure, saves its bytes back unchanged, reports its size and plays its
// common records through a device context, stretched into a rectangle.
//
// Played: lines, polylines, polygons and poly-polygons, Bezier curves (as
// polylines), rectangles, rounded rectangles, ellipses, arcs, chords and
// pies, text, pens, brushes and fonts with their selection and deletion,
// stock objects, colours, background mode, raster op, text alignment, the
// window and viewport of the mapping modes, world transforms that scale and
// translate, clip rectangles, save and restore of the state, and stretched
// device-independent bitmaps. Every other record is skipped (counted in
// SkippedRecords of the latest drawing).
#include "framework/IxoCoreExport.h"
#include "framework/graphics/pictures/Graphic.h"

#include <QByteArray>

namespace ixo {

// The placeable-metafile key of the 22-byte header before a Windows metafile.
inline constexpr uint32_t PlaceableMetafileKey = 0x9AC6CDD7;
// Metafiles hold at most this many records, and objects in their tables.
inline constexpr int32_t MaxMetafileRecords = 1000000;
inline constexpr int32_t MaxMetafileObjects = 65535;

class IXO_CORE_EXPORT TMetafile : public TGraphic {
public:
    QString ClassName() const override { return QStringLiteral("TMetafile"); }
    bool Empty() const override { return FBytes.isEmpty(); }
    // The size in pixels at 96 pixels per inch.
    int32_t Width() const override;
    int32_t Height() const override;
    // The size in 0.01 mm.
    int32_t MMWidth() const { return FMMWidth; }
    int32_t MMHeight() const { return FMMHeight; }
    // True for an enhanced metafile, false for a placeable Windows metafile.
    bool Enhanced() const { return FEnhanced; }
    void Clear() override;
    // Reads one metafile (EMF, or WMF behind its placeable header) and leaves
    // the stream after it; every record's size is checked on loading.
    void LoadFromStream(TStream &stream) override;
    void SaveToStream(TStream &stream) const override;
    void Draw(TDeviceContext *dc, const TRect &rect) const override;
    // The metafile drawn on a white image of its own size.
    QImage ToImage() const override;

    // The records of the latest Draw that were not played.
    int32_t SkippedRecords() const { return FSkipped; }

private:
    QByteArray FBytes;
    bool FEnhanced = false;
    int32_t FMMWidth = 0;
    int32_t FMMHeight = 0;
    mutable int32_t FSkipped = 0;
};

} // namespace ixo
