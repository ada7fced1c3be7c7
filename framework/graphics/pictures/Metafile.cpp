/*
 * Loads, checks, sizes and renders enhanced metafiles and placeable Windows metafiles.
 * LoadFromStream recognises the format from its header and walks every record with CheckEmfRecords
 * or CheckWmfRecords before accepting anything. It then derives the picture size in 0.01 mm and
 * keeps only the metafile's own bytes. Draw and ToImage later replay those kept bytes through
 * PlayEmf or PlayWmf, which count the records they leave out.
 */
#include "framework/graphics/pictures/Metafile.h"

#include "framework/gdi/PainterDC.h"
#include "framework/graphics/pictures/MetafilePlayer.h"
#include "framework/graphics/pictures/PictureData.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ixo {

using namespace pictures;

namespace {

const char What[] = "Metafile";

// Walks the records of an enhanced metafile: each at least 8 bytes, a
// multiple of 4, inside the file, at most MaxMetafileRecords, the last one
// EMR_EOF ending the file.
void CheckEmfRecords(const TByteView &v)
{
    size_t at = 0;
    int32_t count = 0;
    for (;;) {
        const uint32_t type = v.U32(at), size = v.U32(at + 4);
        if (size < 8 || size % 4 != 0 || !v.Has(at, size))
            Fail(What, QStringLiteral("record %1 has a bad size").arg(count));
        if (++count > MaxMetafileRecords)
            Fail(What, QStringLiteral("it holds more than %1 records").arg(MaxMetafileRecords));
        if (count == 1 && type != EmfHeaderRecord)
            Fail(What, QStringLiteral("it does not begin with its header record"));
        at += size;
        if (type == EmfEofRecord) {
            if (at != v.Size()) Fail(What, QStringLiteral("its end record is not the last"));
            return;
        }
        // A record that reaches the view's end without being EMR_EOF leaves no room for an end
        // record.
        if (at >= v.Size()) Fail(What, QStringLiteral("it has no end record"));
    }
}

// Walks the records of a Windows metafile after its 18-byte header: sizes
// in 16-bit words, at least 3, inside the file; the end record (function 0)
// closes it. Returns the bytes up to the end record's end.
size_t CheckWmfRecords(const TByteView &v)
{
    size_t at = 18;
    int32_t count = 0;
    for (;;) {
        const uint32_t words = v.U32(at);
        const uint16_t function = v.U16(at + 4);
        // words is checked against half the view's size before Has is asked about words * 2 bytes;
        // 3 words is the smallest record, holding just its size and function fields.
        if (words < 3 || words > v.Size() / 2 || !v.Has(at, size_t(words) * 2))
            Fail(What, QStringLiteral("record %1 has a bad size").arg(count));
        if (++count > MaxMetafileRecords)
            Fail(What, QStringLiteral("it holds more than %1 records").arg(MaxMetafileRecords));
        at += size_t(words) * 2;
        // The end record may come before the declared size is reached; the caller keeps whichever
        // of the two is longer.
        if (function == 0) return at;
        if (at >= v.Size()) Fail(What, QStringLiteral("it has no end record"));
    }
}

} // namespace

int32_t TMetafile::Width() const
{
    // Converts 0.01 mm to pixels at 96 per inch: 2540 (one inch) gives 96.
    return MulDiv(FMMWidth, 96, 2540);
}
int32_t TMetafile::Height() const
{
    return MulDiv(FMMHeight, 96, 2540);
}

void TMetafile::Clear()
{
    FBytes.clear();
    FEnhanced = false;
    FMMWidth = FMMHeight = 0;
    FSkipped = 0;
}

void TMetafile::LoadFromStream(TStream &stream)
{
    Clear();
    const int64_t start = stream.Position();
    const QByteArray bytes = PeekRest(stream, What);
    const TByteView v(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()), What);
    size_t length = 0;
    bool enhanced = false;
    int64_t mmWidth = 0, mmHeight = 0;
    // EMF is recognised by the header record type at offset 0 and its signature at offset 40, with
    // 44 bytes present to read both.
    if (v.Has(0, 44) && v.U32(0) == EmfHeaderRecord && v.U32(40) == EmfSignature) {
        const TEmfHeader h = ReadEmfHeader(v);
        if (h.Bytes > v.Size())
            Fail(What, QStringLiteral("it declares %1 bytes, %2 are present").arg(h.Bytes).arg(v.Size()));
        // Only the declared bytes are walked; bytes after them belong to whatever follows in the
        // stream.
        CheckEmfRecords(v.Sub(0, h.Bytes));
        enhanced = true;
        length = h.Bytes;
        // The header's frame is already in 0.01 mm.
        mmWidth = int64_t(h.Frame.Right) - h.Frame.Left;
        mmHeight = int64_t(h.Frame.Bottom) - h.Frame.Top;
    } else if (v.Has(0, 4) && v.U32(0) == PlaceableMetafileKey) {
        const TPlaceableHeader h = ReadPlaceableHeader(v);
        const TByteView wmf = v.Sub(22, v.Size() - 22);
        // The Windows metafile header follows the 22-byte placeable header: type at 0, header size
        // 9 words (18 bytes) at 2, total size in words at 6.
        if (wmf.U16(2) != 9) Fail(What, QStringLiteral("its header size is %1 words").arg(wmf.U16(2)));
        const uint32_t type = wmf.U16(0);
        if (type != 1 && type != 2) Fail(What, QStringLiteral("its type is %1").arg(type));
        const uint64_t declared = uint64_t(wmf.U32(6)) * 2;
        if (declared < 18 || declared > wmf.Size())
            Fail(What, QStringLiteral("it declares %1 bytes, %2 are present").arg(declared).arg(wmf.Size()));
        const size_t used = CheckWmfRecords(wmf.Sub(0, size_t(declared)));
        length = 22 + std::max<size_t>(used, size_t(declared));
        // The box is in h.Inch units per inch: a box 1440 wide at 1440 units per inch gives 2540,
        // one inch; abs accepts a box with its corners swapped.
        mmWidth = int64_t(std::abs(h.Box.Right - h.Box.Left)) * 2540 / h.Inch;
        mmHeight = int64_t(std::abs(h.Box.Bottom - h.Box.Top)) * 2540 / h.Inch;
    } else {
        Fail(What, QStringLiteral("it is neither an enhanced metafile nor a placeable Windows metafile"));
    }
    // The caps keep the size times 96 within 32 bits for Width and Height.
    if (mmWidth <= 0 || mmHeight <= 0 || mmWidth > INT32_MAX / 96 || mmHeight > INT32_MAX / 96)
        Fail(What, QStringLiteral("its size %1 x %2 (0.01 mm) is out of range").arg(mmWidth).arg(mmHeight));
    FBytes = bytes.left(qsizetype(length));
    FEnhanced = enhanced;
    FMMWidth = int32_t(mmWidth);
    FMMHeight = int32_t(mmHeight);
    stream.SetPosition(start + int64_t(length));
}

void TMetafile::SaveToStream(TStream &stream) const
{
    if (!FBytes.isEmpty()) stream.WriteBuffer(FBytes.constData(), FBytes.size());
}

void TMetafile::Draw(TDeviceContext *dc, const TRect &rect) const
{
    // Resetting first makes a draw that returns early report no skipped records.
    FSkipped = 0;
    if (!dc || FBytes.isEmpty() || rect.Right == rect.Left || rect.Bottom == rect.Top) return;
    const TByteView v(reinterpret_cast<const uint8_t *>(FBytes.constData()), size_t(FBytes.size()), What);
    FSkipped = FEnhanced ? PlayEmf(*dc, v, rect) : PlayWmf(*dc, v, rect);
}

QImage TMetafile::ToImage() const
{
    if (Empty()) return QImage();
    // A metafile that claims a huge size renders within the caps.
    int32_t w = std::max(1, Width()), h = std::max(1, Height());
    const double area = double(w) * double(h);
    // Each side is capped at MaxGraphicDimension and the area at 16 million pixels, and the image
    // is never enlarged. Example: 20000 x 10000 gives min(1, 0.8192, 0.2828) = 0.2828, so 5656 x
    // 2828.
    const double scale = std::min({1.0, double(MaxGraphicDimension) / std::max(w, h), std::sqrt(16.0e6 / area)});
    w = std::max(1, int32_t(w * scale));
    h = std::max(1, int32_t(h * scale));
    TImageDC dc(w, h);
    Draw(&dc, TRect{0, 0, w, h});
    // copy gives an image that does not depend on dc, which ends with this function.
    return dc.Image().copy();
}

} // namespace ixo
