#pragma once
// TGraphic: what a canvas draws with Draw and StretchDraw. The picture
// classes (bitmaps, icons, metafiles, PNG/JPEG/GIF) derive from it.
//
// Every loader reads from the stream's current position and treats its input
// as untrusted: sizes are checked against the bytes present before anything
// is read or allocated, dimensions are capped, and bad data raises
// EInvalidGraphic with the graphic left empty. SaveToStream writes exactly
// what LoadFromStream of the same class reads back; a loaded graphic saves
// its original bytes.
#include "framework/IxoCoreExport.h"
#include "framework/classes/Persistent.h"
#include "framework/gdi/GdiTypes.h"
#include "framework/rtl/Exceptions.h"

class QImage;

namespace ixo {

class TStream;
class TDeviceContext;

IXO_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

// Limits every decoder keeps, whatever its input claims.
inline constexpr int32_t MaxGraphicDimension = 16384;        // pixels per side
inline constexpr int64_t MaxGraphicBytes = 64 * 1024 * 1024; // bytes of one encoded picture

class IXO_CORE_EXPORT TGraphic : public TPersistent {
public:
    virtual bool Empty() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // Draws the graphic stretched into rect (logical units of dc, right and
    // bottom exclusive). An empty graphic or a null dc draws nothing. The
    // canvas's Draw and StretchDraw call it with the canvas's handle.
    virtual void Draw(TDeviceContext *dc, const TRect &rect) const = 0;
    // Makes the graphic empty.
    virtual void Clear() = 0;
    virtual void LoadFromStream(TStream &stream) = 0;
    // An empty graphic writes nothing.
    virtual void SaveToStream(TStream &stream) const = 0;
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    // The saved bytes.
    QByteArray SaveToBytes() const;
    // The graphic's pixels at its own size (a metafile renders itself); a
    // null image when empty.
    virtual QImage ToImage() const = 0;
    // Copies a graphic of the same class through its saved bytes; nullptr
    // empties this one; other classes raise EConvertError.
    void Assign(const TPersistent *source) override;
};

} // namespace ixo
