/*
 * Converts the text fields of packed records (font face names, the file header's description)
 * between fixed UTF-16 arrays and QString, decodes single-byte text, and parses one record at a
 * time from page data. IxoRecordLayout maps a record code, and for one code the file version, to a
 * list of field kinds. IxoReadRecord walks that list against a stream while checking every field
 * against an end position. It keeps only the offset and length of variable data such as text,
 * graphics and points, and skips past them. IxoReadStringField later seeks back to those bytes and
 * turns them into a QString.
 */
#include "output/IxoTypes.h"

#include "framework/rtl/Streams.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace ixo {

// ---- texts of the packed records ------------------------------------------------

namespace {

// Counts units up to the first zero but never past max, so an array with no terminator still gives
// a string of max units; for example, 32 non-zero units give a 32-character name.
QString TextUpToNul(const char16_t *units, int max)
{
    int n = 0;
    while (n < max && units[n] != 0)
        ++n;
    return QString(reinterpret_cast<const QChar *>(units), n);
}

// Zeroes all size units first, then copies at most maxChars units, so whatever follows the text is
// zero; a longer text is cut, e.g. a 40-unit name stored with maxChars 31 keeps its first 31.
void StoreText(char16_t *units, int size, const QString &text, int maxChars)
{
    std::memset(static_cast<void *>(units), 0, size_t(size) * sizeof(char16_t));
    const int n = int(std::min<qsizetype>(text.size(), maxChars));
    std::memcpy(static_cast<void *>(units), text.constData(), size_t(n) * sizeof(char16_t));
}

} // namespace

QString TIxoLogFont::FaceName() const
{
    // Copied to an aligned local array first, because the packed record's Name field may not be
    // aligned for char16_t reads.
    char16_t units[32];
    std::memcpy(units, Name, sizeof units);
    return TextUpToNul(units, 32);
}

// Gives the number of units before the first zero, at most 32.
int IxoFaceNameLength(const TIxoLogFont &lf)
{
    // The record is packed: the name is read unit by unit, never as an array.
    const char *p = reinterpret_cast<const char *>(&lf) + offsetof(TIxoLogFont, Name);
    int n = 0;
    for (; n < 32; ++n) {
        char16_t u;
        std::memcpy(&u, p + n * 2, 2);
        if (u == 0) break;
    }
    return n;
}

// Only the units before each terminator are compared, so differing bytes after it do not matter;
// the comparison is exact, with no case folding.
bool IxoSameFaceName(const TIxoLogFont &a, const TIxoLogFont &b)
{
    const int n = IxoFaceNameLength(a);
    if (n != IxoFaceNameLength(b)) return false;
    return std::memcmp(reinterpret_cast<const char *>(&a) + offsetof(TIxoLogFont, Name),
                       reinterpret_cast<const char *>(&b) + offsetof(TIxoLogFont, Name), size_t(n) * 2) == 0;
}

void TIxoLogFont::SetFaceName(const QString &name)
{
    // Only 31 of the 32 units can take text, so the last unit always stays a terminator; the local
    // array is then copied into the packed field in one piece.
    char16_t units[32];
    StoreText(units, 32, name, 31);
    std::memcpy(Name, units, sizeof units);
}

QString IxoHeaderDescription(const TIxoFileHeader &header)
{
    // The 101-unit field is read in the same way as the face name: copied out, then cut at the
    // first zero.
    char16_t units[101];
    std::memcpy(units, header.Description, sizeof units);
    return TextUpToNul(units, 101);
}

void IxoSetHeaderDescription(TIxoFileHeader &header, const QString &text)
{
    char16_t units[101];
    // The text is cut to IxoDescriptionLength units and the rest of the 101 units is zeroed.
    StoreText(units, 101, text, IxoDescriptionLength);
    std::memcpy(header.Description, units, sizeof units);
}

// ---- ANSI text --------------------------------------------------------------------

std::function<QString(QByteArrayView)> IxoAnsiDecoder;

// Each byte becomes exactly one UTF-16 unit, so the result has as many characters as there are
// bytes. Bytes below 0x80 and from 0xA0 up keep their value. Bytes 0x80..0x9F index High at b -
// 0x80; for example, byte 0x85 takes High[5].
QString IxoWindows1252ToUnicode(QByteArrayView bytes)
{
    // 0x80..0x9F; the unassigned bytes 81, 8D, 8F, 90, 9D stay as they are.
    static constexpr char16_t High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        d[i] = QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b));
    }
    return out;
}

QString IxoAnsiToUnicode(QByteArrayView bytes)
{
    // A decoder installed in IxoAnsiDecoder takes over; without one, the built-in Windows-1252
    // conversion is used.
    return IxoAnsiDecoder ? IxoAnsiDecoder(bytes) : IxoWindows1252ToUnicode(bytes);
}

// ---- record layouts -------------------------------------------------------------------

namespace {

using K = TIxoFieldKind;

// Each array lists, in stored order, the fields that follow a record's 2-byte code; their kinds
// decide how IxoReadRecord reads and bounds them.
constexpr TIxoFieldDesc fSelect[] = {{K::SmallInt, "index"}};
constexpr TIxoFieldDesc fTextAlign[] = {{K::Word, "flags"}};
constexpr TIxoFieldDesc fTextout[] = {{K::SmallInt, "x"}, {K::SmallInt, "y"}, {K::String, "text"}};
constexpr TIxoFieldDesc fPoint[] = {{K::SmallInt, "x"}, {K::SmallInt, "y"}};
constexpr TIxoFieldDesc fPTextout[] = {{K::SmallInt, "x"}, {K::SmallInt, "y"}, {K::CountedText, "text"}};
constexpr TIxoFieldDesc fExtTextout[] = {
    {K::SmallInt, "x"}, {K::SmallInt, "y"}, {K::Word, "options"}, {K::Rect, "rect"}, {K::CountedText, "text"}};
constexpr TIxoFieldDesc fTextRect[] = {{K::Rect, "rect"}, {K::SmallInt, "x"}, {K::SmallInt, "y"}, {K::String, "text"}};
constexpr TIxoFieldDesc fRect[] = {{K::Rect, "rect"}};
constexpr TIxoFieldDesc fShape[] = {{K::SmallInt, "x1"}, {K::SmallInt, "y1"}, {K::SmallInt, "x2"}, {K::SmallInt, "y2"}};
constexpr TIxoFieldDesc fRoundRect[] = {{K::SmallInt, "x1"}, {K::SmallInt, "y1"}, {K::SmallInt, "x2"},
                                        {K::SmallInt, "y2"}, {K::SmallInt, "x3"}, {K::SmallInt, "y3"}};
constexpr TIxoFieldDesc fDraw[] = {{K::SmallInt, "x"}, {K::SmallInt, "y"}, {K::Word, "kind"}, {K::Stream, "graphic"}};
constexpr TIxoFieldDesc fStretchDraw[] = {{K::Rect, "rect"}, {K::Word, "kind"}, {K::Stream, "graphic"}};
constexpr TIxoFieldDesc fShadeRect[] = {{K::Rect, "rect"}, {K::SmallInt, "shade"}};
constexpr TIxoFieldDesc fBkColor[] = {{K::LongInt, "color"}};
constexpr TIxoFieldDesc fTextJustify[] = {{K::Rect, "rect"},   {K::SmallInt, "x"},           {K::SmallInt, "y"},
                                          {K::String, "text"}, {K::Boolean, "endparagraph"}, {K::Rect, "fullrect"}};
constexpr TIxoFieldDesc fTextJustify1[] = {
    {K::Rect, "rect"}, {K::SmallInt, "x"}, {K::SmallInt, "y"}, {K::String, "text"}, {K::Boolean, "endparagraph"}};
constexpr TIxoFieldDesc fDrawBitmap[] = {{K::SmallInt, "x"}, {K::SmallInt, "y"}, {K::Stream, "bitmap"}};
constexpr TIxoFieldDesc fStretchDrawBitmap[] = {{K::Rect, "rect"}, {K::Stream, "bitmap"}};
constexpr TIxoFieldDesc fRtfDraw[] = {{K::LongInt, "length"},   {K::Rect, "rect"},      {K::Boolean, "setdeffont"},
                                      {K::LongInt, "startpos"}, {K::LongInt, "endpos"}, {K::Stream, "rtf"}};
constexpr TIxoFieldDesc fCheckBox[] = {
    {K::Rect, "rect"}, {K::SmallInt, "style"}, {K::LongInt, "color"}, {K::SmallInt, "thickness"}};
constexpr TIxoFieldDesc fShapeType[] = {{K::SmallInt, "type"}, {K::LongInt, "x1"}, {K::LongInt, "x2"},
                                        {K::LongInt, "x3"},    {K::LongInt, "x4"}, {K::LongInt, "y1"},
                                        {K::LongInt, "y2"},    {K::LongInt, "y3"}, {K::LongInt, "y4"}};
constexpr TIxoFieldDesc fPoly[] = {{K::SmallInt, "type"}, {K::Points, "points"}};
constexpr TIxoFieldDesc fBarcode[] = {{K::SmallInt, "left"},   {K::SmallInt, "top"},     {K::SmallInt, "width"},
                                      {K::SmallInt, "height"}, {K::SmallInt, "narrow"},  {K::SmallInt, "wide"},
                                      {K::Boolean, "inches"},  {K::Boolean, "vertical"}, {K::String, "bardata"}};
constexpr TIxoFieldDesc fPrinterInfo[] = {{K::PrinterInfo, "info"}};
constexpr TIxoFieldDesc fPrinterSetup[] = {{K::PrinterSetup, "setup"}};

// Each entry pairs a record code with its name and fields; PageStart and PageEnd carry no fields,
// and both barcode codes share one field list. Every code here must be below 102 to fit
// LayoutIndex.
constexpr TIxoRecordLayout Layouts[] = {
    {ircSelectObject, "Select", fSelect},
    {ircPageStart, "PageStart", {}},
    {ircPageEnd, "PageEnd", {}},
    {ircSetTextAlign, "SetTextAlign", fTextAlign},
    {ircTextout, "Textout", fTextout},
    {ircMoveTo, "MoveTo", fPoint},
    {ircLineTo, "LineTo", fPoint},
    {ircPTextout, "PTextout", fPTextout},
    {ircExtTextout, "ExtTextout", fExtTextout},
    {ircTextRect, "TextRect", fTextRect},
    {ircFillRect, "FillRect", fRect},
    {ircRectangle, "Rectangle", fShape},
    {ircRoundRect, "RoundRect", fRoundRect},
    {ircEllipse, "Ellipse", fShape},
    {ircDraw, "Draw", fDraw},
    {ircStretchDraw, "StretchDraw", fStretchDraw},
    {ircShadeRect, "ShadeRect", fShadeRect},
    {ircSetBkColor, "SetBkColor", fBkColor},
    {ircTextJustify, "TextJustify", fTextJustify},
    {ircDrawBitmap, "DrawBitmap", fDrawBitmap},
    {ircStretchDrawBitmap, "StretchDrawBitmap", fStretchDrawBitmap},
    {ircRtfDraw, "RtfDraw", fRtfDraw},
    {ircDrawCheckBox, "DrawCheckBox", fCheckBox},
    {ircDrawShapeType, "DrawShapeType", fShapeType},
    {ircPolyDrawType, "PolyDrawType", fPoly},
    {ircPrint3of9Barcode, "Print3of9Barcode", fBarcode},
    {ircPrint2of5Barcode, "Print2of5Barcode", fBarcode},
    {ircPrinterInfo, "PrinterInfo", fPrinterInfo},
    {ircPrinterSetup, "PrinterSetup", fPrinterSetup},
};
// Record 37 of version 1 files has no FullRect.
constexpr TIxoRecordLayout TextJustifyV1 = {ircTextJustify, "TextJustify", fTextJustify1};

// Direct index by code (codes 0..101).
struct LayoutIndex {
    // Entries default to null, so a code without a layout reads as nullptr and IxoReadRecord
    // reports it as Custom.
    std::array<const TIxoRecordLayout *, 102> ByCode{};
    LayoutIndex()
    {
        // A later entry with the same code would replace an earlier one.
        for (const auto &l : Layouts)
            ByCode[size_t(l.Code)] = &l;
    }
};

} // namespace

const TIxoRecordLayout *IxoRecordLayout(int16_t code, float version)
{
    // Built on the first call only, as a function-local static.
    static const LayoutIndex index;
    if (code < 0 || code >= int16_t(index.ByCode.size())) return nullptr;
    // The test is written as !(version > 1.0f), so version 1.0, anything below it, and NaN all get
    // the five-field layout. For example, version 2.0 gets the six fields that end in fullrect.
    if (code == ircTextJustify && !(version > 1.0f)) return &TextJustifyV1;
    return index.ByCode[size_t(code)];
}

// ---- record reader ----------------------------------------------------------------------

namespace {

// Reads exactly n bytes when they lie before end.
bool Take(TStream &s, int64_t &pos, int64_t end, void *buf, int64_t n)
{
    // Checked before reading, so no field read crosses end; a short read from the stream also
    // fails, and pos moves only on success.
    if (end - pos < n) return false;
    if (s.Read(buf, n) != n) return false;
    pos += n;
    return true;
}

bool Skip(TStream &s, int64_t &pos, int64_t end, int64_t n)
{
    // Seeks instead of reading, so stream position and pos stay in step. A negative length, such
    // as a damaged string count, fails here.
    if (n < 0 || end - pos < n) return false;
    pos += n;
    s.Seek(pos, TSeekOrigin::soBeginning);
    return true;
}

} // namespace

// Reads from the stream's current position up to end. It returns Damaged when a field runs past
// end or has a negative count, Custom for a code without a layout, and Ok when every field fits.
TIxoReadResult IxoReadRecord(TStream &s, int64_t end, float version, TIxoRecord &rec)
{
    int64_t pos = s.Position();
    rec.Pos = pos;
    rec.FieldCount = 0;
    rec.Layout = nullptr;
    int16_t code;
    if (!Take(s, pos, end, &code, 2)) return TIxoReadResult::Damaged;
    rec.Code = code;
    // On Custom, End is left just after the code, so the caller knows where the unknown body
    // starts.
    rec.End = pos;
    rec.Layout = IxoRecordLayout(code, version);
    if (!rec.Layout) return TIxoReadResult::Custom;

    for (const TIxoFieldDesc &fd : rec.Layout->Fields) {
        // FieldCount is raised before the field is read, so after Damaged it includes the field
        // that failed.
        TIxoFieldValue &f = rec.Fields[rec.FieldCount++];
        f = TIxoFieldValue{};
        f.Kind = fd.Kind;
        switch (fd.Kind) {
        case K::SmallInt: {
            int16_t v;
            if (!Take(s, pos, end, &v, 2)) return TIxoReadResult::Damaged;
            f.V[0] = v;
            break;
        }
        case K::Word: {
            uint16_t v;
            if (!Take(s, pos, end, &v, 2)) return TIxoReadResult::Damaged;
            f.V[0] = v;
            break;
        }
        case K::LongInt:
            if (!Take(s, pos, end, &f.V[0], 4)) return TIxoReadResult::Damaged;
            break;
        case K::Boolean: {
            uint8_t v;
            if (!Take(s, pos, end, &v, 1)) return TIxoReadResult::Damaged;
            f.V[0] = v;
            break;
        }
        case K::Rect: {
            int16_t r[4];
            if (!Take(s, pos, end, r, 8)) return TIxoReadResult::Damaged;
            for (int i = 0; i < 4; ++i)
                f.V[i] = r[i];
            break;
        }
        case K::String: {
            int32_t n;
            // The version decides whether the count is 4 or 2 bytes; the count is a byte length,
            // and a negative one is caught by Skip.
            if (IxoLongStringCount(version)) {
                if (!Take(s, pos, end, &n, 4)) return TIxoReadResult::Damaged;
            } else {
                int16_t n16;
                if (!Take(s, pos, end, &n16, 2)) return TIxoReadResult::Damaged;
                n = n16;
            }
            f.V[0] = n;
            f.DataPos = pos;
            f.DataLen = n;
            if (!Skip(s, pos, end, n)) return TIxoReadResult::Damaged;
            break;
        }
        // A 4-byte length, then that many bytes, which are skipped and not loaded.
        case K::Stream:
            if (!Take(s, pos, end, &f.V[0], 4)) return TIxoReadResult::Damaged;
            f.DataPos = pos;
            f.DataLen = f.V[0];
            if (!Skip(s, pos, end, f.V[0])) return TIxoReadResult::Damaged;
            break;
        case K::CountedText:
            // The count is in UTF-16 units, so the data length is twice it; for example, 5 units
            // take 10 bytes.
            if (!Take(s, pos, end, &f.V[0], 4) || f.V[0] < 0) return TIxoReadResult::Damaged;
            f.DataPos = pos;
            f.DataLen = int64_t(f.V[0]) * 2;
            if (!Skip(s, pos, end, f.DataLen)) return TIxoReadResult::Damaged;
            break;
        case K::Points: {
            int16_t n;
            // Each point takes 8 bytes; for example, 3 points take 24 bytes after the 2-byte
            // count.
            if (!Take(s, pos, end, &n, 2) || n < 0) return TIxoReadResult::Damaged;
            f.V[0] = n;
            f.DataPos = pos;
            f.DataLen = int64_t(n) * 8;
            if (!Skip(s, pos, end, f.DataLen)) return TIxoReadResult::Damaged;
            break;
        }
        // A fixed-size block with no length prefix.
        case K::PrinterInfo:
            f.DataPos = pos;
            f.DataLen = IxoFilePrinterInfoSize;
            if (!Skip(s, pos, end, f.DataLen)) return TIxoReadResult::Damaged;
            break;
        case K::PrinterSetup:
            // A length of 0 or less is a record without entries (it reads as no set-up).
            if (!Take(s, pos, end, &f.V[0], 4)) return TIxoReadResult::Damaged;
            f.DataPos = pos;
            // A length of 0 or less gives a DataLen of 0, so nothing is skipped.
            f.DataLen = f.V[0] > 0 ? f.V[0] : 0;
            if (!Skip(s, pos, end, f.DataLen)) return TIxoReadResult::Damaged;
            break;
        }
    }
    // End points just past the last field, where the next record begins.
    rec.End = pos;
    return TIxoReadResult::Ok;
}

QString IxoReadStringField(TStream &s, const TIxoFieldValue &f, float version)
{
    // An empty or zero-length field gives an empty string without touching the stream.
    if (f.DataLen <= 0) return {};
    QByteArray bytes(qsizetype(f.DataLen), Qt::Uninitialized);
    // This moves the stream's position; afterwards it sits just after the field's data, not where
    // the caller left it.
    s.Seek(f.DataPos, TSeekOrigin::soBeginning);
    s.ReadBuffer(bytes.data(), f.DataLen);
    // Counted text and Unicode-version strings are UTF-16, with bytes / 2 units, so an odd
    // trailing byte is dropped; other strings are decoded as ANSI text.
    if (f.Kind == K::CountedText || IxoUnicodeStrings(version))
        return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    return IxoAnsiToUnicode(bytes);
}

} // namespace ixo
