#include "framework/gdi/FontEngine.h"

#include "framework/rtl/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QXmlStreamReader>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <type_traits>
#include <unordered_map>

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

QFont::StyleHint StyleHintOf(const LOGFONTW &lf)
{
    const uint8_t family = lf.lfPitchAndFamily & 0xF0;
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return QFont::TypeWriter;
    if (family == FF_ROMAN) return QFont::Serif;
    if (family == FF_SCRIPT) return QFont::Cursive;
    if (family == FF_DECORATIVE) return QFont::Decorative;
    return QFont::SansSerif;
}

// Names that the font configuration may map to another face although no
// face of that name is installed: the Windows and PostScript faces that
// fontconfig's usual configuration gives metric-compatible or look-alike
// faces for. Only these are left for fontconfig to resolve; see FamilyFor.
const char *const ConfiguredNames =
    "Arial|Arial Narrow|Helvetica|Helvetica Narrow|Times|Times New Roman|Courier|Courier New|Calibri|Cambria|"
    "Georgia|Symbol|Zapf Dingbats|ZapfDingbats|Palatino|Palatino Linotype|Book Antiqua|Bookman|"
    "Bookman Old Style|Century Schoolbook|New Century Schoolbook|Avant Garde|ITC Avant Garde Gothic|"
    "Zapf Chancery|ITC Zapf Chancery|Albany|Thorndale|Cumberland|Arimo|Tinos|Cousine|Carlito|Caladea|Gelasio|"
    "Monotype Corsiva|Microsoft Sans Serif|System";

// fontconfig's generic class of a family that is not installed: the class
// its family identification gives the name (Consolas is monospace, Georgia
// serif), QFont::AnyStyle for a name it does not know.
//
// Asking fontconfig costs a quarter of a millisecond a name with its whole
// configuration and still a tenth with only the identification files, too
// much for a document of thousands of made-up names. So the identification
// files (numbered 40 to 48 by fontconfig's convention; 49 gives every name
// that has none sans-serif, which is no knowledge of the name) are loaded
// into a configuration of their own, only names those files mention are
// asked about, and each answer is kept: the cost is bounded by the names
// the configuration mentions, whatever a document holds.
class TGenericClasses {
public:
    QFont::StyleHint Of(const QString &name)
    {
        const QString key = Key(name);
        if (!FConfig || !FMentioned.contains(key)) return QFont::AnyStyle;
        auto it = FAnswers.constFind(key);
        if (it == FAnswers.constEnd()) it = FAnswers.insert(key, Ask(name));
        return *it;
    }

    static TGenericClasses &Instance()
    {
        static TGenericClasses *classes = new TGenericClasses;
        return *classes;
    }

private:
    TGenericClasses()
    {
        if (!FcInit()) return;
        FcStrList *files = FcConfigGetConfigFiles(nullptr);
        if (!files) return;
        FcConfig *config = FcConfigCreate();
        while (FcChar8 *file = FcStrListNext(files)) {
            const QString path = QString::fromUtf8(reinterpret_cast<const char *>(file));
            const QString base = QFileInfo(path).fileName();
            const int number = base.left(2).toInt();
            if (base.size() < 3 || base[2] != u'-' || number < 40 || number > 48) continue;
            if (FcConfigParseAndLoad(config, file, FcFalse)) Mention(path);
        }
        FcStrListDone(files);
        if (FMentioned.isEmpty())
            FcConfigDestroy(config);
        else
            FConfig = config;
    }

    // fontconfig compares family names ignoring letter case and blanks.
    static QString Key(const QString &name)
    {
        QString key = name.toLower();
        key.remove(u' ');
        return key;
    }

    // Every family and string a file names: a superset of the names its
    // rules can match.
    void Mention(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        QXmlStreamReader xml(&f);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                (xml.name() == QLatin1String("family") || xml.name() == QLatin1String("string")))
                FMentioned.insert(Key(xml.readElementText(QXmlStreamReader::SkipChildElements)));
    }

    QFont::StyleHint Ask(const QString &name) const
    {
        FcPattern *pattern = FcPatternCreate();
        const QByteArray utf8 = name.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(utf8.constData()));
        FcConfigSubstitute(FConfig, pattern, FcMatchPattern);
        QFont::StyleHint hint = QFont::AnyStyle;
        FcChar8 *family = nullptr;
        for (int i = 1; hint == QFont::AnyStyle && FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch;
             ++i) {
            const QByteArray f(reinterpret_cast<const char *>(family));
            if (f == "monospace")
                hint = QFont::TypeWriter;
            else if (f == "serif")
                hint = QFont::Serif;
            else if (f == "sans-serif")
                hint = QFont::SansSerif;
            else if (f == "cursive")
                hint = QFont::Cursive;
            else if (f == "fantasy")
                hint = QFont::Fantasy;
        }
        FcPatternDestroy(pattern);
        return hint;
    }

    FcConfig *FConfig = nullptr;
    QSet<QString> FMentioned;
    QHash<QString, QFont::StyleHint> FAnswers;
};

// The family to ask Qt for. Qt asks fontconfig for fallbacks whenever a
// family is not installed, a query that costs about half a millisecond and
// is made again for every name: a document of thousands of faces that the
// machine does not have took seconds to play. An installed
// family, one the font configuration maps (ConfiguredNames) and one with a
// substitution of ours go to Qt as named; any other name goes straight to
// the face that Qt falls back to for an unknown name of the same style,
// asked once per style.
QString FamilyFor(const QString &name, QFont::StyleHint hint, bool italic)
{
    struct TKnown {
        QSet<QString> Names; // in lower case
        QHash<int, QString> Fallback;
    };
    static TKnown *known = [] {
        auto *k = new TKnown;
        for (const QString &family : QFontDatabase::families())
            k->Names.insert(family.toLower());
        for (const QString &name : QString::fromLatin1(ConfiguredNames).split(u'|'))
            k->Names.insert(name.toLower());
        return k;
    }();
    const QString lower = name.toLower();
    if (known->Names.contains(lower) || !QFont::substitutes(name).isEmpty()) return name;
    const int style = int(hint) * 2 + (italic ? 1 : 0);
    auto it = known->Fallback.constFind(style);
    if (it == known->Fallback.constEnd()) {
        QFont probe(QStringLiteral("Ixo No Such Face"));
        probe.setStyleHint(hint);
        probe.setItalic(italic);
        it = known->Fallback.insert(style, QFontInfo(probe).family());
    }
    return *it;
}

QFont MakeFont(const LOGFONTW &lf, int32_t pixelSize)
{
    AddSubstitutions();
    const QString name = FamilyOf(lf);
    // The face's own class, where fontconfig knows one, decides the style
    // over the logical font's pitch and family: a missing fixed-pitch face
    // stays fixed-pitch, and a name fontconfig maps keeps its class even
    // where no face it maps to is installed.
    QFont::StyleHint hint = TGenericClasses::Instance().Of(name);
    if (hint == QFont::AnyStyle) hint = StyleHintOf(lf);
    QFont f(FamilyFor(name, hint, lf.lfItalic != 0));
    f.setStyleHint(hint);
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

// What a face depends on. Measuring asks for a face for every string, so the
// key is plain values, compared and hashed without building anything.
struct TFaceKey {
    char16_t Name[LF_FACESIZE] = {}; // up to the first NUL, zeros after it
    int32_t Px = 0;                  // em size, or minus the cell height asked for
    int32_t Weight = 0;
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t StrikeOut = 0;
    uint8_t PitchAndFamily = 0;

    TFaceKey(const LOGFONTW &lf, int32_t px)
        : Px(px), Weight(lf.lfWeight), Italic(lf.lfItalic != 0), Underline(lf.lfUnderline != 0),
          StrikeOut(lf.lfStrikeOut != 0), PitchAndFamily(lf.lfPitchAndFamily)
    {
        for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i] != 0; ++i)
            Name[i] = lf.lfFaceName[i];
    }
    bool operator==(const TFaceKey &o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(std::has_unique_object_representations_v<TFaceKey>, "keys are compared and hashed as bytes");

struct TFaceKeyHash {
    size_t operator()(const TFaceKey &k) const
    {
        uint64_t h = 1469598103934665603ull;
        const auto *p = reinterpret_cast<const uint8_t *>(&k);
        for (size_t i = 0; i < sizeof k; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        return size_t(h);
    }
};

// The em size a device height asks for; 0 when it names a cell height, which
// is resolved only when the face is made.
int32_t EmPixels(int32_t deviceHeight, int32_t logPixelsY)
{
    int32_t px;
    if (deviceHeight < 0)
        px = deviceHeight == INT32_MIN ? MaxPixelSize : -deviceHeight;
    else if (deviceHeight > 0)
        return 0;
    else
        px = std::max(1, MulDiv(12, logPixelsY > 0 ? logPixelsY : 96, 72));
    return std::min(px, MaxPixelSize);
}

// Faces by key, least recently used first out. Kept for the life of the
// process (never destroyed after the application object, whose font database
// the faces use).
class TFaceCache {
public:
    std::shared_ptr<const TFontFace> Find(const TFaceKey &key)
    {
        auto it = FIndex.find(key);
        if (it == FIndex.end()) return nullptr;
        FOrder.splice(FOrder.end(), FOrder, it->second);
        return it->second->second;
    }
    void Add(const TFaceKey &key, std::shared_ptr<const TFontFace> face)
    {
        while (int(FIndex.size()) >= TFontEngine::MaxFaces) {
            FIndex.erase(FOrder.front().first);
            FOrder.pop_front();
        }
        FOrder.emplace_back(key, std::move(face));
        FIndex.emplace(key, std::prev(FOrder.end()));
    }
    int Count() const { return int(FIndex.size()); }

private:
    using TEntry = std::pair<TFaceKey, std::shared_ptr<const TFontFace>>;
    std::list<TEntry> FOrder;
    std::unordered_map<TFaceKey, std::list<TEntry>::iterator, TFaceKeyHash> FIndex;
};

TFaceCache &Faces()
{
    static auto *cache = new TFaceCache;
    return *cache;
}

} // namespace

int32_t TFontFace::Advance(const char16_t *ch, int32_t len) const
{
    if (len <= 0) return 0;
    if (len == 1 && ch[0] < 256) {
        // Each character is measured when first asked for: measuring all 256
        // at once had Qt search fallback faces for every control character
        // the face lacks, which made a new face's first text slow.
        if (!FAscii) {
            FAscii = std::make_unique<int32_t[]>(256);
            std::fill_n(FAscii.get(), 256, UnknownAdvance);
        }
        int32_t &advance = FAscii[ch[0]];
        if (advance == UnknownAdvance) advance = QFontMetrics(Font).horizontalAdvance(QChar(ch[0]));
        return advance;
    }
    const char32_t code = len == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : char32_t(ch[0]);
    if (!FOther) FOther = std::make_shared<TCache>();
    if (FOther->Advances.size() >= MaxOtherAdvances) FOther->Advances.clear();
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

std::shared_ptr<const TFontFace> TFontEngine::Face(const LOGFONTW &lf, int32_t deviceHeight, int32_t logPixelsY)
{
    int32_t px = EmPixels(deviceHeight, logPixelsY);
    // A cell height is cached under the height asked for.
    const TFaceKey key(lf, px > 0 ? px : -std::min(deviceHeight, MaxPixelSize));
    if (auto found = Faces().Find(key)) return found;
    if (px == 0) px = PixelSizeForCell(lf, std::min(deviceHeight, MaxPixelSize));

    auto face = std::make_shared<TFontFace>();
    face->Font = MakeFont(lf, px);
    face->PixelSize = px;
    QFontMetrics fm(face->Font);
    face->Ascent = fm.ascent();
    face->Descent = fm.descent();
    face->InternalLeading = std::max(0, face->Height() - px);
    face->ExternalLeading = std::max(0, fm.leading());
    face->AveCharWidth = fm.averageCharWidth();
    face->MaxCharWidth = fm.maxWidth();
    Faces().Add(key, face);
    return face;
}

int TFontEngine::CachedFaces()
{
    return Faces().Count();
}

void TFontEngine::WarmUp(int32_t logPixelsY)
{
    static bool done = false;
    if (done) return;
    done = true;
    const QString sample =
        QStringLiteral("Warm-up 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz .,:;-/()$%#");
    // Drawn as device contexts draw text (TDCDraw::Text): the face's raw font
    // in one glyph run on a 32-bit image, so that the raw fonts and their
    // glyph tables are made here, not in the first page played.
    QImage image(8, 8, QImage::Format_RGB32);
    QPainter p(&image);
    const int32_t ppi = logPixelsY > 0 ? logPixelsY : 96;
    // The faces reports use most, plain and bold, at the sizes they use most.
    for (const char *name : {"Arial", "Times New Roman", "Courier New"}) {
        for (int32_t weight : {FW_NORMAL, FW_BOLD}) {
            for (int32_t points : WarmUpSizes) {
                LOGFONTW lf;
                lf.lfWeight = weight;
                lf.SetFaceName(QString::fromLatin1(name));
                const auto face = Face(lf, -MulDiv(points, ppi, 72), logPixelsY);
                face->TextWidth(sample);
                const QRawFont &raw = face->Raw();
                if (!raw.isValid()) continue;
                QGlyphRun run;
                run.setRawFont(raw);
                const QList<quint32> glyphs = raw.glyphIndexesForString(sample);
                run.setGlyphIndexes(glyphs);
                run.setPositions(QList<QPointF>(glyphs.size(), QPointF(0, 0)));
                p.setFont(face->Font);
                p.drawGlyphRun(QPointF(0, 7), run);
            }
        }
    }
}

const TFontFace &TLastFontFace::Get(const LOGFONTW &lf, int32_t deviceHeight, int32_t logPixelsY)
{
    // Equal on everything the face depends on: the height and, for the
    // default height, the resolution.
    const bool same = FFace && FHeight == deviceHeight && (deviceHeight != 0 || FLogPixelsY == logPixelsY) &&
                      TFaceKey(FLf, 0) == TFaceKey(lf, 0);
    if (!same) {
        FFace = TFontEngine::Face(lf, deviceHeight, logPixelsY);
        FLf = lf;
        FHeight = deviceHeight;
        FLogPixelsY = logPixelsY;
    }
    return *FFace;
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
