#include "framework/gdi/FontEngine.h"

#include "framework/rtl/SysUtils.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>

#include <algorithm>

namespace ixo {

struct TFontFace::TCache {
    QHash<char32_t, int32_t> Advances;
};

namespace {

constexpr int32_t MaxPixelSize = 32767;

QString FamilyOf(const LOGFONTW &lf)
{
    QString name = lf.FaceName();
    if (!name.isEmpty()) return name;
    // No face named: choose by the pitch-and-family hint, as GDI's mapper would.
    const uint8_t family = lf.lfPitchAndFamily & 0xF0;
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return QStringLiteral("Courier New");
    if (family == FF_ROMAN) return QStringLiteral("Times New Roman");
    return QStringLiteral("Arial");
}

// The Windows sans-serif faces that fontconfig does not know by name get the
// face metric-compatible with Arial instead of whatever fontconfig falls to.
void AddSubstitutions()
{
    static bool done = false;
    if (done) return;
    done = true;
    for (const char *face : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "System"})
        QFont::insertSubstitutions(QString::fromLatin1(face),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
}

QFont MakeFont(const LOGFONTW &lf, int32_t pixelSize)
{
    AddSubstitutions();
    QFont f(FamilyOf(lf));
    const uint8_t family = lf.lfPitchAndFamily & 0xF0;
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN)
        f.setStyleHint(QFont::TypeWriter);
    else if (family == FF_ROMAN)
        f.setStyleHint(QFont::Serif);
    else if (family == FF_SCRIPT)
        f.setStyleHint(QFont::Cursive);
    else if (family == FF_DECORATIVE)
        f.setStyleHint(QFont::Decorative);
    else
        f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::clamp(pixelSize, 1, MaxPixelSize));
    f.setKerning(false);
    const int32_t weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(lf.lfWeight, 1, 1000);
    f.setWeight(QFont::Weight(weight));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

int32_t CellHeight(const LOGFONTW &lf, int32_t pixelSize)
{
    QFontMetrics fm(MakeFont(lf, pixelSize));
    return fm.ascent() + fm.descent();
}

// A positive (cell) height asks for the em size whose ascent + descent is at
// most that height.
int32_t PixelSizeForCell(const LOGFONTW &lf, int32_t cell)
{
    const int32_t c0 = std::max(1, CellHeight(lf, cell));
    int32_t px = std::clamp(MulDiv(cell, cell, c0), 1, MaxPixelSize);
    for (int i = 0; i < 4 && px < MaxPixelSize && CellHeight(lf, px + 1) <= cell; ++i)
        ++px;
    for (int i = 0; i < 4 && px > 1 && CellHeight(lf, px) > cell; ++i)
        --px;
    return px;
}

QString KeyOf(const LOGFONTW &lf, int32_t px)
{
    return lf.FaceName() + QLatin1Char('|') + QString::number(px) + QLatin1Char('|') + QString::number(lf.lfWeight) +
           QLatin1Char('|') + QString::number(lf.lfItalic != 0) + QString::number(lf.lfUnderline != 0) +
           QString::number(lf.lfStrikeOut != 0) + QLatin1Char('|') + QString::number(lf.lfPitchAndFamily);
}

} // namespace

int32_t TFontFace::Advance(const char16_t *ch, int32_t len) const
{
    if (len <= 0) return 0;
    if (len == 1 && ch[0] < 256) {
        if (!FAscii) {
            FAscii = std::make_unique<int32_t[]>(256);
            QFontMetrics fm(Font);
            for (int i = 0; i < 256; ++i)
                FAscii[i] = fm.horizontalAdvance(QChar(char16_t(i)));
        }
        return FAscii[ch[0]];
    }
    const char32_t code = len == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : char32_t(ch[0]);
    if (!FOther) FOther = std::make_shared<TCache>();
    auto it = FOther->Advances.constFind(code);
    if (it != FOther->Advances.constEnd()) return *it;
    const int32_t adv = QFontMetrics(Font).horizontalAdvance(QString(reinterpret_cast<const QChar *>(ch), len));
    FOther->Advances.insert(code, adv);
    return adv;
}

int32_t TFontFace::TextWidth(const char16_t *text, int32_t count) const
{
    int64_t width = 0;
    for (int32_t i = 0; i < count;) {
        const int32_t len =
            (i + 1 < count && QChar::isHighSurrogate(text[i]) && QChar::isLowSurrogate(text[i + 1])) ? 2 : 1;
        width += Advance(text + i, len);
        i += len;
    }
    return int32_t(std::clamp<int64_t>(width, 0, INT32_MAX));
}

const QRawFont &TFontFace::Raw() const
{
    if (!FRawMade) {
        FRaw = QRawFont::fromFont(Font);
        FRawMade = true;
    }
    return FRaw;
}

int32_t TFontFace::TextWidth(const QString &text) const
{
    return TextWidth(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

const TFontFace &TFontEngine::Face(const LOGFONTW &lf, int32_t deviceHeight, int32_t logPixelsY)
{
    // Kept for the life of the process (never destroyed after the application
    // object, whose font database the faces use).
    static auto *faces = new QHash<QString, TFontFace *>;

    int32_t px;
    if (deviceHeight < 0)
        px = deviceHeight == INT32_MIN ? MaxPixelSize : -deviceHeight;
    else if (deviceHeight > 0)
        px = -1; // resolved below, cached under the cell height
    else
        px = std::max(1, MulDiv(12, logPixelsY > 0 ? logPixelsY : 96, 72));
    px = std::min(px, MaxPixelSize);
    const QString key = KeyOf(lf, px > 0 ? px : -std::min(deviceHeight, MaxPixelSize));
    auto it = faces->constFind(key);
    if (it != faces->constEnd()) return **it;
    if (px < 0) px = PixelSizeForCell(lf, std::min(deviceHeight, MaxPixelSize));

    auto face = std::make_unique<TFontFace>();
    face->Font = MakeFont(lf, px);
    face->PixelSize = px;
    QFontMetrics fm(face->Font);
    face->Ascent = fm.ascent();
    face->Descent = fm.descent();
    face->InternalLeading = std::max(0, face->Height() - px);
    face->ExternalLeading = std::max(0, fm.leading());
    face->AveCharWidth = fm.averageCharWidth();
    face->MaxCharWidth = fm.maxWidth();
    TFontFace *raw = face.release();
    faces->insert(key, raw);
    return *raw;
}

void TFontEngine::Metrics(const TFontFace &face, const LOGFONTW &lf, TEXTMETRICW &tm)
{
    tm = TEXTMETRICW{};
    tm.tmHeight = face.Height();
    tm.tmAscent = face.Ascent;
    tm.tmDescent = face.Descent;
    tm.tmInternalLeading = face.InternalLeading;
    tm.tmExternalLeading = face.ExternalLeading;
    tm.tmAveCharWidth = face.AveCharWidth;
    tm.tmMaxCharWidth = face.MaxCharWidth;
    tm.tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // Low bit set = variable pitch (GDI's inverted sense), 4 = outline font.
    const bool fixed = QFontInfo(face.Font).fixedPitch();
    tm.tmPitchAndFamily = uint8_t((fixed ? 0 : 1) | 4 | (lf.lfPitchAndFamily & 0xF0));
    tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
}

} // namespace ixo
