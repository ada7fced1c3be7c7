/*
 * Draws Code 39 and interleaved 2 of 5 bar codes onto a device context. The pattern strings are
 * packed at compile time into bit tables; CharCode and GetBarString unpack them into strings of
 * element codes, and PrintDC walks those strings through Element, which fills each bar and moves
 * the pen along x or along y. BarCodeLength predicts the drawn extent from the same ElementWidths,
 * so a length and a drawing agree only when both get the same device context.
 */
#include "output/IxoCtrl.h"

#include "framework/rtl/SysUtils.h"

namespace ixo {

// The index of a character here is its index in Bar3of9Code; the literal holds 44 characters plus
// the terminating null.
const char16_t Bar3of9Char[45] = u"1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";

// Standard Code 39 patterns, elements bar/space alternating, first 8 of 9.
// Written as the 9-element strings they come from, packed below.
namespace {
constexpr const char *k3of9Patterns[44] = {
    "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
    "000100101", "100100100", "001100100", "000110100", // 1..9, 0
    "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
    "000001101", "100001100", "001001100", "000011100", // A..J
    "100000011", "001000011", "101000010", "000010011", "100010010", "001010010",
    "000000111", "100000110", "001000110", "000010110",                           // K..T
    "110000001", "011000001", "111000000", "010010001", "110010000", "011010000", // U..Z
    "010000101", "110000100", "011000100", "010010100",                           // - . blank *
    "010101000", "010100010", "010001010", "000101010",                           // $ / + %
};

constexpr const char *k2of5Patterns[10] = {"00110", "10001", "01001", "11000", "00101",
                                           "10100", "01100", "00011", "10010", "01010"};

struct Tables {
    uint8_t Code39[44];
    uint8_t Code25[10];
};

// Runs at compile time: the first eight characters of each Code 39 pattern become bits 7..0, most
// significant first; the ninth is left out and rebuilt by CharCode.
constexpr Tables MakeTables()
{
    Tables t{};
    for (int i = 0; i < 44; ++i) {
        uint8_t b = 0;
        for (int k = 0; k < 8; ++k)
            b = uint8_t((b << 1) | (k3of9Patterns[i][k] == '1' ? 1 : 0));
        t.Code39[i] = b;
    }
    for (int i = 0; i < 10; ++i) {
        uint8_t b = 0;
        for (int k = 0; k < 5; ++k)
            b = uint8_t((b << 1) | (k2of5Patterns[i][k] == '1' ? 1 : 0));
        // The five 2 of 5 bits are shifted up to bits 7..3, the bits GetBarString reads.
        t.Code25[i] = uint8_t(b << 3);
    }
    return t;
}
constexpr Tables kTables = MakeTables();

// Upper-cases one character into one character, so the drawn code keeps
// the length BarCodeLength reported ("ß" stays "ß" and is skipped).
QString UpperCaseKeepLength(const QString &s)
{
    QString r = s;
    for (QChar &c : r) {
        QChar u = c.toUpper();
        if (!u.isSurrogate()) c = u;
    }
    return r;
}
} // namespace

const uint8_t Bar3of9Code[44] = {
#define X(i) kTables.Code39[i]
    X(0),  X(1),  X(2),  X(3),  X(4),  X(5),  X(6),  X(7),  X(8),  X(9),  X(10), X(11), X(12), X(13), X(14),
    X(15), X(16), X(17), X(18), X(19), X(20), X(21), X(22), X(23), X(24), X(25), X(26), X(27), X(28), X(29),
    X(30), X(31), X(32), X(33), X(34), X(35), X(36), X(37), X(38), X(39), X(40), X(41), X(42), X(43),
#undef X
};

const char16_t Bar2of5Char[11] = u"0123456789";
const uint8_t Bar2of5Code[10] = {kTables.Code25[0], kTables.Code25[1], kTables.Code25[2], kTables.Code25[3],
                                 kTables.Code25[4], kTables.Code25[5], kTables.Code25[6], kTables.Code25[7],
                                 kTables.Code25[8], kTables.Code25[9]};

// ---- TIxoBarCode ----------------------------------------------------------------

void TIxoBarCode::ElementWidths(HDC handle, int32_t &narrow, int32_t &wide) const
{
    narrow = FNarrowWidth;
    wide = FWideWidth;
    // A width of 0 in inches/1000 or a null handle keeps the stored widths as device units.
    // Example: narrow 10 at 300 pixels per inch gives MulDiv(10, 300, 1000) = 3.
    if (FWidthInInches_1000 && handle) {
        int32_t r = handle->GetDeviceCaps(FVertical ? LOGPIXELSY : LOGPIXELSX);
        narrow = MulDiv(narrow, r, 1000);
        wide = MulDiv(wide, r, 1000);
    }
}

void TIxoBarCode::FillBarRect(HDC handle, HBRUSH brush, int32_t x, int32_t y, int32_t w, int32_t h) const
{
    handle->FillRect(Rect(x, y, x + w, y + h), brush);
}

void TIxoBarCode::Element(HDC handle, HBRUSH brush, int32_t &x, int32_t &y, int32_t e, bool bar) const
{
    // A vertical code runs down the page, so a bar spans FWidth across and e along y; a space
    // draws nothing but still moves the pen.
    if (FVertical) {
        if (bar) FillBarRect(handle, brush, x, y, FWidth, e);
        y += e;
    } else {
        if (bar) FillBarRect(handle, brush, x, y, e, FHeight);
        x += e;
    }
}

// ---- Code 39 ---------------------------------------------------------------------

QString TIxo3of9BarCode::CharCode(QChar c)
{
    for (int i = 0; i < 44; ++i) {
        if (Bar3of9Char[i] != c.unicode()) continue;
        uint8_t b = Bar3of9Code[i];
        QString r;
        int wideCount = 0;
        // Reads bits 7..0 as wide ('1') or narrow ('0'). The ninth element is made wide when fewer
        // than three of the eight read are wide.
        for (int k = 7; k >= 0; --k) {
            bool w = (b >> k) & 1;
            wideCount += w;
            r += w ? QLatin1Char('1') : QLatin1Char('0');
        }
        r += wideCount < 3 ? QLatin1Char('1') : QLatin1Char('0');
        return r;
    }
    // An empty pattern tells PrintDC the character cannot be encoded.
    return {};
}

int32_t TIxo3of9BarCode::BarCodeLength(HDC handle, const QString &code) const
{
    int32_t n, w;
    ElementWidths(handle, n, w);
    // Counts the '*' start and stop characters too. Example: "AB" with narrow 1 and wide 3 gives
    // (2 + 2) * (9 + 7) = 64.
    return (int32_t(code.size()) + 2) * (3 * w + 7 * n);
}

void TIxo3of9BarCode::PrintDC(HDC handle, HBRUSH brushHandle, int32_t x, int32_t y, const QString &str) const
{
    if (!handle || str.isEmpty()) return;
    int32_t n, w;
    ElementWidths(handle, n, w);
    // The '*' at each end frames the code as start and stop characters.
    const QString text = QLatin1Char('*') + UpperCaseKeepLength(str) + QLatin1Char('*');
    for (QChar c : text) {
        QString pattern = CharCode(c);
        if (pattern.isEmpty()) continue; // not encodable: skipped without a trace
        pattern += QLatin1Char('0');     // the narrow gap after every character
        for (int i = 0; i < pattern.size(); ++i)
            Element(handle, brushHandle, x, y, pattern[i] == QLatin1Char('1') ? w : n, i % 2 == 0);
    }
}

// ---- interleaved 2 of 5 ------------------------------------------------------------

int32_t TIxo2of5BarCode::FindCode(QChar c, const char16_t *table, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (table[i] == c.unicode()) return i;
    return -1;
}

// An empty string passes, but PrintDC turns it away before calling this.
bool TIxo2of5BarCode::IsAllDigits(const QString &s)
{
    for (QChar c : s)
        if (FindCode(c, Bar2of5Char, 10) < 0) return false;
    return true;
}

QString TIxo2of5BarCode::GetBarString(QChar a, QChar b)
{
    int32_t ia = FindCode(a, Bar2of5Char, 10), ib = FindCode(b, Bar2of5Char, 10);
    if (ia < 0 || ib < 0) return {};
    QString r;
    // Interleaves the two digits: a's bits become bars ('2' wide, '0' narrow) and b's become the
    // spaces after them ('3' wide, '1' narrow), ten elements in all.
    for (int k = 7; k >= 3; --k) {
        r += (Bar2of5Code[ia] >> k) & 1 ? QLatin1Char('2') : QLatin1Char('0');
        r += (Bar2of5Code[ib] >> k) & 1 ? QLatin1Char('3') : QLatin1Char('1');
    }
    return r;
}

int32_t TIxo2of5BarCode::BarCodeLength(HDC handle, const QString &code) const
{
    int32_t n, w;
    ElementWidths(handle, n, w);
    int32_t p = int32_t(code.size());
    // An odd length is rounded up, as PrintDC pads it with a leading zero. Example: 3 digits with
    // narrow 1 and wide 3 give 4 * (6 + 3) + 3 + 6 = 45.
    p += p % 2;
    // The closing w + 6 * n is the four-element start pattern plus the three-element stop pattern.
    return p * (2 * w + 3 * n) + w + 6 * n;
}

void TIxo2of5BarCode::DrawElement(HDC handle, HBRUSH brush, int32_t &x, int32_t &y, QChar element, int32_t narrow,
                                  int32_t wide) const
{
    switch (element.unicode()) {
    case '0':
        Element(handle, brush, x, y, narrow, true);
        break;
    case '1':
        Element(handle, brush, x, y, narrow, false);
        break;
    case '2':
        Element(handle, brush, x, y, wide, true);
        break;
    case '3':
        Element(handle, brush, x, y, wide, false);
        break;
    default:
        break;
    }
}

void TIxo2of5BarCode::DrawPattern(HDC handle, HBRUSH brush, int32_t &x, int32_t &y, const QString &pattern,
                                  int32_t narrow, int32_t wide) const
{
    for (QChar e : pattern)
        DrawElement(handle, brush, x, y, e, narrow, wide);
}

void TIxo2of5BarCode::PrintDC(HDC handle, HBRUSH brushHandle, int32_t x, int32_t y, const QString &str) const
{
    if (!handle || str.isEmpty() || !IsAllDigits(str)) return;
    int32_t n, w;
    ElementWidths(handle, n, w);
    // Digits are drawn in pairs, so an odd count is padded with a leading '0'.
    QString digits = str.size() % 2 ? QLatin1Char('0') + str : str;
    // Start pattern of narrow bar, narrow space, narrow bar, narrow space.
    DrawPattern(handle, brushHandle, x, y, QStringLiteral("0101"), n, w);
    for (int i = 0; i + 1 < digits.size(); i += 2)
        DrawPattern(handle, brushHandle, x, y, GetBarString(digits[i], digits[i + 1]), n, w);
    // Stop pattern: wide bar, narrow space, narrow bar.
    DrawPattern(handle, brushHandle, x, y, QStringLiteral("210"), n, w);
}

} // namespace ixo
