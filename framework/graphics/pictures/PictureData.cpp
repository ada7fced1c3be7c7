/*
 * These helpers support the picture decoders. TByteView reads untrusted bytes with bounds checks,
 * PeekRest takes a capped copy of a stream without moving it, and CheckDimensions applies the size
 * caps that every decoder shares. DecodeDib and DibHeaderAndColorsSize both start with ReadLayout,
 * which validates a DIB header and its colour table before any pixel is touched. PngLength,
 * GifLength and JpegLength walk a file's structure to find where it ends and check its sizes on
 * the way. DecodeWithQt then decodes with the format forced. Every failure goes through Fail,
 * which raises EInvalidGraphic.
 */
#include "framework/graphics/pictures/PictureData.h"

#include "framework/rtl/Streams.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <bit>

namespace ixo {

namespace pictures {

void Fail(const char *what, const QString &why)
{
    throw EInvalidGraphic(QString::fromLatin1(what) + QStringLiteral(" is not valid: ") + why);
}

void TByteView::Need(size_t offset, size_t count) const
{
    if (!Has(offset, count)) Fail(FWhat, QStringLiteral("the data ends early"));
}

QByteArray PeekRest(TStream &stream, const char *what)
{
    const int64_t pos = stream.Position();
    const int64_t rest = stream.Size() - pos;
    if (rest <= 0) Fail(what, QStringLiteral("the stream holds no data"));
    // A picture inside a longer stream needs only its own bytes; no picture
    // is read beyond the cap.
    const int64_t count = std::min(rest, MaxGraphicBytes);
    QByteArray bytes(count, Qt::Uninitialized);
    const int64_t got = stream.Read(bytes.data(), count);
    // Rewinds before checking the count, so the stream is left where it was found even when the
    // read falls short.
    stream.SetPosition(pos);
    if (got != count) Fail(what, QStringLiteral("the data ends early"));
    return bytes;
}

void CheckDimensions(int64_t width, int64_t height, const char *what)
{
    if (width <= 0 || height <= 0) Fail(what, QStringLiteral("its size is %1 x %2").arg(width).arg(height));
    // The area cap treats Qt's allocation limit as megabytes at 4 bytes per pixel; with a 256 MB
    // limit that allows 67,108,864 pixels, for example 8192 x 8192.
    if (width > MaxGraphicDimension || height > MaxGraphicDimension ||
        width * height > int64_t(QImageReader::allocationLimit()) * 1024 * 1024 / 4)
        Fail(what, QStringLiteral("its size %1 x %2 is above the limit").arg(width).arg(height));
}

namespace {

// The facts of a DIB header that decoding needs. ColorEntrySize is 3 for the 12-byte header, whose
// table holds 3-byte entries, and 4 for the others.
struct TDibLayout {
    uint32_t HeaderSize = 0;
    int32_t Width = 0;
    int32_t Height = 0; // as stored: negative for top-down
    uint32_t BitCount = 0;
    uint32_t Compression = BI_RGB;
    uint32_t Masks[4] = {}; // red, green, blue, alpha
    size_t ColorOffset = 0;
    size_t ColorCount = 0;
    size_t ColorEntrySize = 4;
};

TDibLayout ReadLayout(const TByteView &info)
{
    const char *what = info.What();
    TDibLayout l;
    l.HeaderSize = info.U32(0);
    uint32_t planes = 1, clrUsed = 0;
    if (l.HeaderSize == 12) {
        info.Need(0, 12);
        // The 12-byte header stores a 16-bit width read unsigned and a 16-bit height read signed.
        l.Width = info.U16(4);
        l.Height = info.I16(6);
        planes = info.U16(8);
        l.BitCount = info.U16(10);
        l.ColorEntrySize = 3;
    } else if (l.HeaderSize == 40 || l.HeaderSize == 52 || l.HeaderSize == 56 || l.HeaderSize == 108 ||
               l.HeaderSize == 124) {
        // The longer headers share the first 40 bytes' layout; requiring the whole header here
        // lets later mask reads at fixed offsets succeed.
        info.Need(0, l.HeaderSize);
        l.Width = info.I32(4);
        l.Height = info.I32(8);
        planes = info.U16(12);
        l.BitCount = info.U16(14);
        l.Compression = info.U32(16);
        clrUsed = info.U32(32);
    } else {
        Fail(what, QStringLiteral("unknown header size %1").arg(l.HeaderSize));
    }
    if (planes != 1) Fail(what, QStringLiteral("%1 colour planes").arg(planes));
    switch (l.BitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        Fail(what, QStringLiteral("%1 bits per pixel").arg(l.BitCount));
    }
    size_t afterHeader = l.HeaderSize;
    if (l.Compression == BI_BITFIELDS) {
        if (l.BitCount != 16 && l.BitCount != 32)
            Fail(what, QStringLiteral("bit fields with %1 bits per pixel").arg(l.BitCount));
        // The three masks follow a 40-byte header and are part of the longer ones.
        for (int i = 0; i < 3; ++i)
            l.Masks[i] = info.U32(40 + 4 * i);
        if (l.HeaderSize >= 56) l.Masks[3] = info.U32(52);
        // With a 40-byte header the three masks sit after the header, so the colour table starts
        // 12 bytes later; the longer headers already contain the masks.
        if (l.HeaderSize == 40) afterHeader += 12;
    } else if (l.Compression == BI_RGB) {
        if (l.BitCount == 16) {
            // These are the default masks when none are stored: 5-5-5 for 16 bits, 8-8-8 for 24
            // and 32 bits. No alpha mask is set, so a 32-bit BI_RGB image is opaque unless
            // DecodeDib adds alpha for an icon.
            l.Masks[0] = 0x7C00, l.Masks[1] = 0x03E0, l.Masks[2] = 0x001F;
        } else if (l.BitCount >= 24) {
            l.Masks[0] = 0xFF0000, l.Masks[1] = 0xFF00, l.Masks[2] = 0xFF;
        }
    } else {
        Fail(what, QStringLiteral("compression %1 is not supported").arg(l.Compression));
    }
    if (l.BitCount <= 8) {
        const uint32_t full = 1u << l.BitCount;
        if (clrUsed > full) Fail(what, QStringLiteral("%1 colours for %2 bits per pixel").arg(clrUsed).arg(l.BitCount));
        // A count of zero means a full table; for example, 4 bits per pixel with clrUsed 0 gives
        // 16 entries, while clrUsed 20 at 4 bits raises.
        l.ColorCount = clrUsed ? clrUsed : full;
    } else {
        if (clrUsed > 65536) Fail(what, QStringLiteral("%1 colours").arg(clrUsed));
        l.ColorCount = clrUsed; // an optional palette that true-colour pixels do not use
    }
    l.ColorOffset = afterHeader;
    // Requiring the whole table here means the palette loop in DecodeDib cannot run off the header
    // bytes.
    info.Need(l.ColorOffset, l.ColorCount * l.ColorEntrySize);
    return l;
}

// Extracts one colour channel through its mask and scales it to 0..255 with rounding. For mask
// 0x7C00, Shift is 10 and Max is 31, so a field of 31 gives 255 and a field of 16 gives (4080 +
// 15) / 31 = 132.
struct TMaskField {
    uint32_t Mask = 0;
    int Shift = 0;
    uint32_t Max = 0;
    explicit TMaskField(uint32_t mask) : Mask(mask)
    {
        if (mask) {
            Shift = std::countr_zero(mask);
            // Max has its lowest bit set whenever mask is non-zero, so Value never divides by
            // zero.
            Max = mask >> Shift;
        }
    }
    int Value(uint32_t v, int absent) const
    {
        // With no mask the channel takes the caller's default: 0 for a colour, 255 for alpha.
        if (!Mask) return absent;
        const uint64_t c = (v & Mask) >> Shift;
        return int((c * 255 + Max / 2) / Max);
    }
};

} // namespace

size_t DibHeaderAndColorsSize(const TByteView &info)
{
    const TDibLayout l = ReadLayout(info);
    // This is where the pixel rows begin in a packed DIB.
    return l.ColorOffset + l.ColorCount * l.ColorEntrySize;
}

QImage DecodeDib(const TByteView &info, const TByteView &bits, bool icon, size_t *bitsUsed)
{
    const char *what = info.What();
    TDibLayout l = ReadLayout(info);
    // An icon's 32-bit image keeps its alpha in the fourth byte.
    if (icon && l.BitCount == 32 && l.Compression == BI_RGB) l.Masks[3] = 0xFF000000;
    // INT32_MIN cannot be negated into a positive height.
    if (l.Height == INT32_MIN) Fail(what, QStringLiteral("its height is out of range"));
    const bool bottomUp = l.Height > 0;
    int64_t height = l.Height < 0 ? -int64_t(l.Height) : l.Height;
    if (icon) height /= 2; // the header counts the colour rows and the mask rows
    CheckDimensions(l.Width, height, what);
    const int64_t w = l.Width;
    // Each row is padded to a multiple of 4 bytes; for example, 10 pixels at 24 bits give (240 +
    // 31) / 32 * 4 = 32 bytes.
    const int64_t stride = ((w * l.BitCount + 31) / 32) * 4;
    // The product is taken in 64 bits and checked before any row is read, so the indexing in the
    // loop stays inside bits.
    if (uint64_t(stride) * uint64_t(height) > bits.Size()) Fail(what, QStringLiteral("the pixel data ends early"));
    if (bitsUsed) *bitsUsed = size_t(stride * height);

    const bool alpha = l.Masks[3] != 0;
    QImage img(int(w), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (img.isNull()) Fail(what, QStringLiteral("no memory for the image"));
    // ColorCount is at most 256 for 8 bits or fewer, so the table fits; unused entries stay black.
    QRgb palette[256] = {};
    if (l.BitCount <= 8) {
        for (size_t i = 0; i < l.ColorCount; ++i) {
            const size_t at = l.ColorOffset + i * l.ColorEntrySize;
            palette[i] = qRgb(info.U8(at + 2), info.U8(at + 1), info.U8(at));
        }
    }
    const TMaskField red(l.Masks[0]), green(l.Masks[1]), blue(l.Masks[2]), alph(l.Masks[3]);
    const uint8_t *base = bits.Data();
    for (int64_t y = 0; y < height; ++y) {
        // Bottom-up rows are stored last row first, so output row y reads stored row height - 1 -
        // y.
        const uint8_t *row = base + stride * (bottomUp ? height - 1 - y : y);
        auto *out = reinterpret_cast<QRgb *>(img.scanLine(int(y)));
        for (int64_t x = 0; x < w; ++x) {
            uint32_t index = 0;
            switch (l.BitCount) {
            case 1:
                // Pixels are packed from the high bit down; at 4 bits the high nibble is the left
                // pixel.
                index = (row[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case 4:
                index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
                break;
            case 8:
                index = row[x];
                break;
            case 16: {
                const uint32_t v = uint32_t(row[2 * x] | (row[2 * x + 1] << 8));
                out[x] = qRgba(red.Value(v, 0), green.Value(v, 0), blue.Value(v, 0), alph.Value(v, 255));
                continue;
            }
            case 24:
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                continue;
            default: {
                const uint8_t *p = row + 4 * x;
                const uint32_t v =
                    uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
                out[x] = qRgba(red.Value(v, 0), green.Value(v, 0), blue.Value(v, 0), alph.Value(v, 255));
                continue;
            }
            }
            // An index past the colour table paints black, as GDI does.
            out[x] = index < l.ColorCount ? palette[index] : qRgb(0, 0, 0);
        }
    }
    if (icon) {
        // The 1-bit mask after the colour rows makes its set pixels transparent;
        // a 32-bit image with alpha of its own ignores it.
        bool hasAlpha = false;
        // An alpha channel that is zero everywhere counts as no alpha, so the mask still applies.
        if (alpha)
            for (int y = 0; y < img.height() && !hasAlpha; ++y)
                for (int x = 0; x < img.width() && !hasAlpha; ++x)
                    hasAlpha = qAlpha(img.pixel(x, y)) != 0;
        // The mask rows are 1-bit rows padded to 4 bytes, for example 4 bytes for a width of 10,
        // and they start right after the colour rows.
        const int64_t maskStride = ((w + 31) / 32) * 4;
        const uint64_t maskAt = uint64_t(stride * height);
        // Every icon ends as ARGB32, so transparency can be written whichever format was decoded.
        img = img.convertToFormat(QImage::Format_ARGB32);
        if (!hasAlpha && bits.Has(maskAt, size_t(maskStride * height))) {
            for (int64_t y = 0; y < height; ++y) {
                const uint8_t *row = base + maskAt + maskStride * (bottomUp ? height - 1 - y : y);
                auto *out = reinterpret_cast<QRgb *>(img.scanLine(int(y)));
                for (int64_t x = 0; x < w; ++x) {
                    const QRgb c = out[x];
                    out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? qRgba(0, 0, 0, 0)
                                                                : qRgba(qRed(c), qGreen(c), qBlue(c), 255);
                }
            }
        } else if (!hasAlpha) {
            for (int y = 0; y < img.height(); ++y) {
                auto *out = reinterpret_cast<QRgb *>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    out[x] |= 0xFF000000u;
            }
        }
    }
    return img;
}

namespace {

// Computes the standard table-driven CRC-32 (reflected, initial and final inversion) that PNG
// stores for each chunk; the table is built once, on the first call.
uint32_t Crc32(const uint8_t *p, size_t n)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Sub-blocks of a GIF (a length byte, that many bytes), ended by a 0 length.
size_t SkipGifSubBlocks(const TByteView &v, size_t at)
{
    for (;;) {
        // U8 raises when the data ends before the zero-length terminator.
        const uint8_t n = v.U8(at);
        ++at;
        if (n == 0) return at;
        v.Need(at, n);
        at += n;
    }
}

} // namespace

size_t PngLength(const TByteView &v)
{
    // The walk begins after the first 8 bytes. Each chunk is a 4-byte length, a 4-byte type, the
    // data and a 4-byte CRC over type and data, so a chunk spans length + 12 bytes; an empty end
    // chunk adds 12.
    size_t at = 8;
    bool first = true;
    for (;;) {
        const uint32_t length = v.U32BE(at);
        if (length > 0x7FFFFFFFu) Fail(v.What(), QStringLiteral("a chunk is too long"));
        v.Need(at + 4, size_t(length) + 8);
        const uint32_t type = v.U32BE(at + 4);
        if (Crc32(v.Data() + at + 4, size_t(length) + 4) != v.U32BE(at + 8 + length))
            Fail(v.What(), QStringLiteral("a chunk's CRC is wrong"));
        if (first) {
            if (type != 0x49484452 || length != 13) // IHDR
                Fail(v.What(), QStringLiteral("it does not begin with its header chunk"));
            // The header chunk's data begins with the width and height as big-endian 32-bit
            // values.
            CheckDimensions(v.U32BE(at + 8), v.U32BE(at + 12), v.What());
            first = false;
        }
        at += size_t(length) + 12;
        if (type == 0x49454E44) // IEND
            return at;
    }
}

size_t GifLength(const TByteView &v)
{
    // The 13-byte header carries the logical screen size at bytes 6 and 8 and its flags at byte
    // 10.
    v.Need(0, 13);
    CheckDimensions(v.U16(6), v.U16(8), v.What());
    size_t at = 13;
    // A global colour table holds 3 << (n + 1) bytes; for example, low bits 7 give 3 x 256 = 768
    // bytes.
    if (v.U8(10) & 0x80) at += size_t(3) << ((v.U8(10) & 7) + 1);
    int images = 0;
    for (;;) {
        switch (v.U8(at)) {
        case 0x3B: // trailer
            if (images == 0) Fail(v.What(), QStringLiteral("it holds no image"));
            return at + 1;
        case 0x21: // extension: label, then sub-blocks
            // at + 2 steps past the introducer and the label byte.
            at = SkipGifSubBlocks(v, at + 2);
            break;
        case 0x2C: { // image: descriptor, local colour table, code size, sub-blocks
            const uint8_t flags = v.U8(at + 9);
            // The descriptor is 10 bytes with its width at +5 and height at +7; a local table
            // follows it when the flags' top bit is set, then the code size byte and the data
            // sub-blocks.
            CheckDimensions(v.U16(at + 5), v.U16(at + 7), v.What());
            at += 10;
            if (flags & 0x80) at += size_t(3) << ((flags & 7) + 1);
            v.Need(at, 1);
            at = SkipGifSubBlocks(v, at + 1);
            ++images;
            break;
        }
        default:
            Fail(v.What(), QStringLiteral("unknown block 0x%1").arg(v.U8(at), 2, 16, QLatin1Char('0')));
        }
    }
}

size_t JpegLength(const TByteView &v)
{
    if (v.U16BE(0) != 0xFFD8) Fail(v.What(), QStringLiteral("it does not begin with its start marker"));
    size_t at = 2;
    bool frame = false;
    for (;;) {
        if (v.U8(at) != 0xFF) Fail(v.What(), QStringLiteral("a marker is missing"));
        // Repeated 0xFF bytes before a marker are padding and are skipped.
        while (v.U8(at + 1) == 0xFF) // fill bytes
            ++at;
        const uint8_t m = v.U8(at + 1);
        at += 2;
        if (m == 0xD9) {
            if (!frame) Fail(v.What(), QStringLiteral("it holds no frame"));
            return at;
        }
        // These markers carry no length field, so the walk continues directly after them.
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;
        const uint16_t length = v.U16BE(at);
        // The length counts its own two bytes, so a value below 2 cannot describe a segment.
        if (length < 2) Fail(v.What(), QStringLiteral("a segment is too short"));
        v.Need(at, length);
        if ((m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC)) {
            if (length < 7) Fail(v.What(), QStringLiteral("its frame header is too short"));
            // The frame header holds its length, a precision byte, then the height at +3 and the
            // width at +5.
            CheckDimensions(v.U16BE(at + 5), v.U16BE(at + 3), v.What());
            frame = true;
        }
        at += length;
        if (m == 0xDA) {
            // Entropy-coded data runs to the next marker that is not a stuffed
            // zero or a restart marker.
            for (;;) {
                // The scan continues until 0xFF is followed by a byte that is neither 0 nor 0xD0
                // to 0xD7; U8 raises if the data ends first.
                if (v.U8(at) == 0xFF && v.U8(at + 1) != 0 && !(v.U8(at + 1) >= 0xD0 && v.U8(at + 1) <= 0xD7)) break;
                ++at;
            }
        }
    }
}

QImage DecodeWithQt(const QByteArray &bytes, const char *format, const char *what, QSize *ownSize,
                    const std::function<QSize(QSize)> &drawSize)
{
    // QBuffer needs a modifiable array, so it is given a local copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Both switches keep the reader on the forced format instead of letting it follow the content.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    // The size comes from the file's header before any pixel is decoded. A size the reader cannot
    // report is checked only after decoding.
    if (size.isValid()) CheckDimensions(size.width(), size.height(), what);
    bool scaled = false;
    // JPEG's reader scales while it decodes (its transform yields smaller
    // blocks); the others decode whole and scale after, which saves nothing.
    const bool scales = qstrcmp(format, "jpeg") == 0 && reader.supportsOption(QImageIOHandler::ScaledSize);
    if (size.isValid() && drawSize && scales) {
        // Never larger than the image itself, never below a pixel.
        const QSize want = drawSize(size);
        // For a 4000 x 3000 image, an answer of 200 x 150 decodes at 200 x 150. An answer of 0 x 0
        // becomes 1 x 1. An answer of 8000 x 6000 clamps to the image's own size, so no scaling is
        // requested.
        const QSize target(std::clamp(want.width(), 1, size.width()), std::clamp(want.height(), 1, size.height()));
        if (target != size) {
            reader.setScaledSize(target);
            scaled = true;
        }
    }
    QImage img = reader.read();
    if (img.isNull()) Fail(what, reader.errorString());
    // Checked again because the header size may have been unavailable, and the decoded image is
    // what gets kept.
    CheckDimensions(img.width(), img.height(), what);
    // After scaling, the decoded image is smaller than the file's own size, so the header size is
    // reported instead.
    if (ownSize) *ownSize = scaled ? size : img.size();
    return img;
}

} // namespace pictures
} // namespace ixo
