#pragma once
// Pictures in streams. IxoGetGraphic recognises the picture a stream holds (a
// database value, an image label's picture, a graphic stored in a document
// record) and loads it into the picture class that reads its format.
// TIxoBitmap holds a BMP file image and draws it through StretchDIBits, so
// that bitmaps reach printers as device-independent bitmaps, never through a
// device-dependent copy.
#include "framework/IxoCoreExport.h"
#include "framework/gdi/GdiTypes.h"

#include <QByteArray>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

namespace ixo {

class TDeviceContext;
class TGraphic;
class TMemoryStream;
class TStream;
using HDC = TDeviceContext *;

// ---- recognising pictures ------------------------------------------------------

// Rewinds the stream. True when it begins with the 8-byte blob header (Word 1,
// Word 256, DWord the stream's size minus 8), the stream then standing after
// it; otherwise the stream stands at 0. False for a null stream.
IXO_CORE_EXPORT bool IxoIsBlob(TStream *Stream);
// Tests of the bytes at the stream's position, which is put back. False for a
// null stream or one with fewer bytes left than the test reads.
IXO_CORE_EXPORT bool IxoIsBitmap(TStream *Stream);   // 14 bytes: "BM"
IXO_CORE_EXPORT bool IxoIsEMF(TStream *Stream);      // more than 108 bytes: header record 1 with " EMF" at offset 40
IXO_CORE_EXPORT bool IxoIsPlaceWMF(TStream *Stream); // more than 22 bytes: placeable key and header checksum
IXO_CORE_EXPORT bool IxoIsIcon(TStream *Stream);     // 6 bytes: directory type below 2 (a cursor is type 2)
// The picture in the stream, read from its start (less a blob header) by the
// first class that reads it: bitmap, metafile (enhanced, then placeable),
// icon, each behind its format test; then PNG, GIF and JPEG untested. Never
// raises for an unreadable picture; nullptr when no class reads it, the
// stream then standing where the picture began. After a success the stream
// stands where the graphic left it. With DrawSize (the size the picture will
// be drawn at, from its own size), a format that can scale while decoding
// decodes no more pixels than are drawn (TRasterImage::SetDrawSize).
IXO_CORE_EXPORT std::unique_ptr<TGraphic> IxoGetGraphic(TStream *Stream,
                                                        const std::function<QSize(QSize)> &DrawSize = {});

// ---- TIxoBitmap ------------------------------------------------------------------

#pragma pack(push, 1)
struct IXO_CORE_EXPORT BITMAPFILEHEADER {
    uint16_t bfType = 0; // "BM"
    uint32_t bfSize = 0;
    uint16_t bfReserved1 = 0;
    uint16_t bfReserved2 = 0;
    uint32_t bfOffBits = 0;
};
struct IXO_CORE_EXPORT BITMAPCOREHEADER {
    uint32_t bcSize = 12;
    uint16_t bcWidth = 0;
    uint16_t bcHeight = 0;
    uint16_t bcPlanes = 1;
    uint16_t bcBitCount = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(BITMAPCOREHEADER) == 12);

struct IXO_CORE_EXPORT PALETTEENTRY {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
    friend bool operator==(const PALETTEENTRY &, const PALETTEENTRY &) = default;
};

// A logical palette as a bitmap builds it for the device it draws on.
struct IXO_CORE_EXPORT TIxoLogPalette {
    uint16_t palVersion = 0x300;
    std::vector<PALETTEENTRY> palPalEntry;
};

class IXO_CORE_EXPORT TIxoImage {
public:
    virtual ~TIxoImage() = default;
};

enum TIxoBitmapType : uint8_t {
    abtNone,
    abtWindows, // 40-byte BITMAPINFOHEADER
    abtPresMan, // 12-byte BITMAPCOREHEADER
};

// A BMP file image held in memory. Only the 40-byte Windows header and the
// 12-byte OS/2 header are taken; anything else, and any image whose colour
// table, pixels or size do not fit its bytes, leaves the bitmap empty. An
// empty bitmap draws nothing and has size 0.
class IXO_CORE_EXPORT TIxoBitmap : public TIxoImage {
public:
    TIxoBitmap();
    ~TIxoBitmap() override;
    TIxoBitmap(const TIxoBitmap &) = delete;
    TIxoBitmap &operator=(const TIxoBitmap &) = delete;

    // Empties the image and forgets the palette and the device context.
    void Clear();
    // Reads the BMP file that the stream holds from position 0 to its end; the
    // stream is to stand at 0. Nothing is loaded for a null stream, one at its
    // end, one without "BM" or with a header, colour table or pixels that its
    // bytes do not hold. A stream standing past 0 (fewer bytes left after the
    // file header than its size minus 14) raises EReadError.
    void LoadFromStream(TStream *Stream);
    // The whole image stretched to cover Rect inclusively: Right - Left + 1 by
    // Bottom - Top + 1 pixels. The device context's state is kept.
    void StretchDraw(HDC hnd, const TRect &Rect);
    // The image at (x, y) at its natural size on the device context: its pixel
    // size scaled from its resolution to the device's, covering one pixel more
    // each way (the rectangle counts inclusively).
    void Draw(HDC hnd, int32_t x, int32_t y);

    // The size in pixels as the header stores it (a top-down image too is
    // counted positive).
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    // The resolution used when the image's header gives none; the screen's at
    // creation.
    int32_t PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int32_t Value) { FPixelsPerInch = Value; }

    TIxoBitmapType BitmapType() const { return FBitmapType; }
    bool Monochrome() const { return FMonochrome; }
    // The palette built by the latest drawing; nullptr when none was built.
    const TIxoLogPalette *Palette() const { return FPalette.get(); }

private:
    void InitBitmap();
    void CreateBitmapInfo();
    void MakePalette();
    void CreateWinPalette();
    void CreatePMPalette();
    int32_t GetWidth(HDC DC) const;
    int32_t GetHeight(HDC DC) const;
    int32_t Resolution(int32_t PelsPerMeter) const;

    std::unique_ptr<TIxoLogPalette> FPalette;
    const uint8_t *FDIBBits = nullptr; // into FBitmapStream's bytes
    bool FMonochrome = false;
    TIxoBitmapType FBitmapType = abtNone;
    BITMAPFILEHEADER FBitmapFileHeader;
    std::unique_ptr<TMemoryStream> FBitmapStream; // the file after its 14-byte header
    BITMAPCOREHEADER FCoreHeader;
    BITMAPINFOHEADER FInfoHeader;
    uint32_t FColorSize = 0;    // bytes of the colour table, with the bit-field masks
    QByteArray FBitmapInfo;     // BITMAPINFOHEADER and colour table (Windows images)
    QByteArray FBitmapCoreInfo; // BITMAPCOREHEADER and colour table (OS/2 images)
    HDC FDC = nullptr;          // of the drawing in progress
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    int32_t FPixelsPerInch = 96;
};

} // namespace ixo
