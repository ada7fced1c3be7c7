#include "framework/richtext/RtfReader.h"

#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ixo {

namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes keep their code point.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Maps each byte to one UTF-16 unit through Cp1252ToUnicode, so the result has exactly as many
// characters as the input has bytes and no byte can fail; it is the fallback whenever no decoder
// exists or UTF-8 decoding fails.
QString Decode1252(const QByteArray &bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        s[i] = QChar(Cp1252ToUnicode(uint8_t(bytes[i])));
    return s;
}

// The code page text bytes of a font with this charset are in (0: the document's).
int CodePageOfCharset(int charset)
{
    // Any charset not listed gives 0, which callers treat as "use the next source" (the document's
    // code page); for example charset 204 gives 1251, while charset 1, the value a new font entry
    // starts with, gives 0.
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0; // default, symbol and the rest: the document's code page
    }
}

// Turns a code page number into the codec name handed to QStringDecoder; any other page gives
// nullptr, so FlushBytes caches an invalid decoder and falls back to Decode1252. 1252 is absent
// because FlushBytes decodes it directly.
const char *CodecName(int codePage)
{
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    default:
        return nullptr;
    }
}

// Where text of the current group goes: into the document, nowhere, into the font name being
// collected, or into the colour table, where only ';' has an effect.
enum class TDest : uint8_t { Text, Skip, FontTable, ColorTable };

// Several RTF words share one kind: every underline style maps to Ul, and \sect and \row end a
// paragraph exactly like \par.
enum class TKw : uint8_t {
    // document
    Rtf,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    DefTab,
    Uc,
    U,
    Bin,
    // destinations
    FontTable,
    ColorTable,
    SkipDest,
    TextDest,
    // font table
    Fcharset,
    Cpg,
    // character formatting
    Plain,
    F,
    Fs,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Cf,
    Cb,
    // paragraphs
    Pard,
    Par,
    Line,
    Tab,
    Page,
    Cell,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    Tx,
    // colour table
    Red,
    Green,
    Blue,
    // characters
    Char,
};

// Ch is read only for TKw::Char, whose words each insert that fixed character.
struct TKeyword {
    TKw Kind;
    char16_t Ch = 0; // TKw::Char
};

// Built once, on the first call, into a function-local static; the string_view keys point at
// string literals, which live for the whole program. Lookup is case-sensitive and uses the word as
// ControlAt read it.
const std::unordered_map<std::string_view, TKeyword> &Keywords()
{
    static const std::unordered_map<std::string_view, TKeyword> map = [] {
        std::unordered_map<std::string_view, TKeyword> m = {
            {"rtf", {TKw::Rtf}},
            {"ansi", {TKw::Ansi}},
            {"mac", {TKw::Mac}},
            {"pc", {TKw::Pc}},
            {"pca", {TKw::Pca}},
            {"ansicpg", {TKw::AnsiCpg}},
            {"deff", {TKw::Deff}},
            {"deftab", {TKw::DefTab}},
            {"uc", {TKw::Uc}},
            {"u", {TKw::U}},
            {"bin", {TKw::Bin}},
            {"fonttbl", {TKw::FontTable}},
            {"colortbl", {TKw::ColorTable}},
            {"fcharset", {TKw::Fcharset}},
            {"cpg", {TKw::Cpg}},
            {"plain", {TKw::Plain}},
            {"f", {TKw::F}},
            {"fs", {TKw::Fs}},
            {"b", {TKw::B}},
            {"i", {TKw::I}},
            {"ul", {TKw::Ul}},
            {"ulnone", {TKw::UlNone}},
            {"strike", {TKw::Strike}},
            {"striked", {TKw::Strike}},
            {"cf", {TKw::Cf}},
            {"cb", {TKw::Cb}},
            {"highlight", {TKw::Cb}},
            {"pard", {TKw::Pard}},
            {"par", {TKw::Par}},
            {"sect", {TKw::Par}},
            {"row", {TKw::Par}},
            {"line", {TKw::Line}},
            {"tab", {TKw::Tab}},
            {"cell", {TKw::Cell}},
            {"page", {TKw::Page}},
            {"ql", {TKw::Ql}},
            {"qc", {TKw::Qc}},
            {"qr", {TKw::Qr}},
            {"qj", {TKw::Qj}},
            {"li", {TKw::Li}},
            {"ri", {TKw::Ri}},
            {"fi", {TKw::Fi}},
            {"sb", {TKw::Sb}},
            {"sa", {TKw::Sa}},
            {"tx", {TKw::Tx}},
            {"red", {TKw::Red}},
            {"green", {TKw::Green}},
            {"blue", {TKw::Blue}},
            {"fldrslt", {TKw::TextDest}},
            {"pntext", {TKw::TextDest}},
            {"listtext", {TKw::TextDest}},
            {"emdash", {TKw::Char, 0x2014}},
            {"endash", {TKw::Char, 0x2013}},
            {"bullet", {TKw::Char, 0x2022}},
            {"lquote", {TKw::Char, 0x2018}},
            {"rquote", {TKw::Char, 0x2019}},
            {"ldblquote", {TKw::Char, 0x201C}},
            {"rdblquote", {TKw::Char, 0x201D}},
            {"emspace", {TKw::Char, 0x2003}},
            {"enspace", {TKw::Char, 0x2002}},
            {"qmspace", {TKw::Char, 0x2005}},
        };
        // Underline kinds all underline.
        for (std::string_view w :
             {"uld", "uldb", "ulw", "uldash", "uldashd", "uldashdd", "ulth", "ulwave", "ulhwave", "ululdbwave",
              "ulldash", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ulhair"})
            m.emplace(w, TKeyword{TKw::Ul});
        // Destinations whose content is not text of the document: the
        // tables we do not use, document information, pictures, embedded
        // objects, field instructions, headers, footers, notes and shapes.
        for (std::string_view w : {"stylesheet", "info",
                                   "pict",       "object",
                                   "objdata",    "header",
                                   "headerl",    "headerr",
                                   "headerf",    "footer",
                                   "footerl",    "footerr",
                                   "footerf",    "footnote",
                                   "fldinst",    "xe",
                                   "tc",         "txe",
                                   "rxe",        "filetbl",
                                   "listtable",  "listoverridetable",
                                   "revtbl",     "rsidtbl",
                                   "nonshppict", "shp",
                                   "shpinst",    "do",
                                   "bkmkstart",  "bkmkend",
                                   "themedata",  "colorschememapping",
                                   "datastore",  "latentstyles",
                                   "generator",  "pn",
                                   "annotation", "atnid",
                                   "atnauthor",  "ftnsep",
                                   "ftnsepc",    "ftncn",
                                   "aftnsep",    "aftnsepc",
                                   "aftncn",     "template",
                                   "userprops",  "docvar",
                                   "background", "xmlnstbl",
                                   "pgdsctbl",   "listpicture",
                                   "upr",        "falt",
                                   "panose",     "fname",
                                   "author",     "operator",
                                   "title",      "subject",
                                   "keywords",   "comment",
                                   "doccomm",    "company"})
            m.emplace(w, TKeyword{TKw::SkipDest});
        // emplace never overwrites, so a word already in the initializer keeps the kind given
        // there.
        return m;
    }();
    return map;
}

// Tri-state character attribute: -1 unset (the default attributes decide).
struct TCharState {
    // CharFormat leaves a property out of the format while its field is unset, so after \plain a
    // format carries no explicit property except the default font.
    int32_t Font = INT32_MIN; // font-table number, INT32_MIN = unset
    int32_t HalfPoints = 0;   // 0 = unset
    int8_t Bold = -1, Italic = -1, Underline = -1, Strike = -1;
    int32_t Fore = 0, Back = 0; // colour-table index, 0 = auto
    friend bool operator==(const TCharState &, const TCharState &) = default;
};

// Values are twips as read, bounded by Twips; BlockFormat hands them to the block format
// unchanged. Tabs is kept sorted and free of duplicates by the \tx handler.
struct TParaState {
    uint8_t Align = 0; // 0 left, 1 centre, 2 right, 3 justify
    int32_t Li = 0, Ri = 0, Fi = 0, Sb = 0, Sa = 0;
    std::vector<int32_t> Tabs;
};

struct TGroup {
    TCharState Char;
    TParaState Para;
    int32_t Uc = 1;
    TDest Dest = TDest::Text;
};

// Keyed by its \f number in FFonts; Charset also goes into every character format as
// CharsetProperty, and a CodePage above 0 takes precedence over Charset for decoding.
struct TFontEntry {
    QString Name;
    int32_t Charset = 1;
    int32_t CodePage = 0; // \cpg, 0 = by charset
};

// Auto stays true until \red, \green or \blue is seen, so an entry with no components, such as the
// usual leading ';', means the automatic colour and ColorAt answers nullptr for it.
struct TColorEntry {
    int32_t R = 0, G = 0, B = 0;
    bool Auto = true;
};

// One reading pass; TRtfReader::Read keeps it out of the header.
class TParser {
public:
    // FData is held by reference, so the byte array must outlive the parser; the cursor starts at
    // the beginning of the document, which Read has just cleared.
    TParser(const QByteArray &data, QTextDocument &doc) : FData(data), FDoc(doc), FCursor(&doc) {}

    bool Run()
    {
        FStack.reserve(16);
        // The root group holds document-level state and is never popped, because CloseGroup
        // refuses to pop the last entry.
        FStack.push_back(TGroup{});
        FSkipDepth = 0;
        const qsizetype n = FData.size();
        const char *d = FData.constData();
        qsizetype i = 0;
        while (i < n && !FStop) {
            const char c = d[i];
            if (c == '{') {
                FlushBytes();
                ++i;
                if (FSkipChars) FSkipChars = 0;
                OpenGroup();
            } else if (c == '}') {
                FlushBytes();
                ++i;
                if (FSkipChars) FSkipChars = 0;
                // Bytes after the outermost group has closed are ignored.
                if (!CloseGroup()) break;
            } else if (c == '\\') {
                i = ControlAt(i + 1);
            } else if (c == '\r' || c == '\n') {
                ++i;
            } else {
                ++i;
                if (FSkipChars) {
                    --FSkipChars;
                    continue;
                }
                if (FSkipDepth) continue;
                TextByte(c);
            }
        }
        // The last buffered bytes and run are written here, and Finish gives the last block the
        // formats that a deferred paragraph end has not yet applied.
        FlushBytes();
        Finish();
        return FTruncated;
    }

private:
    TGroup &Top() { return FStack.back(); }
    // Only control symbols consult this; control words test the same two conditions separately in
    // ControlAt.
    bool Skipping() { return FSkipDepth > 0 || Top().Dest == TDest::Skip; }

    // Past MaxDepth groups are only counted in FSkipDepth, not pushed, and every brace nested
    // inside adds to the count, so all their content is dropped until the matching closes bring it
    // back to zero. A \* seen before this brace does not carry into the new group.
    void OpenGroup()
    {
        FStar = false;
        if (FSkipDepth > 0 || int(FStack.size()) >= TRtfReader::MaxDepth) {
            ++FSkipDepth;
            return;
        }
        FStack.push_back(FStack.back());
    }

    // False when the outermost group closed: the document ends there.
    bool CloseGroup()
    {
        FStar = false;
        if (FSkipDepth > 0) {
            --FSkipDepth;
            return true;
        }
        // A font entry whose name never ended in ';' is still stored when its group closes, as
        // long as a number and some name were collected.
        if (Top().Dest == TDest::FontTable && FFontNumber != INT32_MIN && !FFontName.isEmpty()) CommitFont();
        if (FStack.size() <= 1) return true; // a stray brace before the first group
        const TDest was = Top().Dest;
        FStack.pop_back();
        // Leaving the font table forgets an entry number that was started but never stored, so a
        // later font-table group cannot commit it.
        if (was == TDest::FontTable && Top().Dest != TDest::FontTable) FFontNumber = INT32_MIN;
        // Example: for "{\rtf1 ...}" the stack holds the root plus the \rtf group; closing that
        // group leaves one entry and answers false, which ends Run.
        return FStack.size() > 1;
    }

    // Parses the control word or symbol after a backslash; returns the index after it.
    qsizetype ControlAt(qsizetype i)
    {
        const qsizetype n = FData.size();
        const char *d = FData.constData();
        // A backslash as the last byte consumes nothing more.
        if (i >= n) return n;
        const char c = d[i];
        if (!IsLetter(c)) {
            // control symbol
            if (c == '\'') {
                // \'hh becomes one raw byte that joins the buffer without a flush, so multi-byte
                // code pages decode whole sequences; with a bad hex digit only the quote is
                // consumed and the following bytes are read again as ordinary input.
                int hi = i + 1 < n ? HexValue(d[i + 1]) : -1;
                int lo = i + 2 < n ? HexValue(d[i + 2]) : -1;
                if (hi < 0 || lo < 0) return std::min(n, i + 1);
                if (FSkipChars) {
                    --FSkipChars;
                } else if (!FSkipDepth) {
                    TextByte(char(hi * 16 + lo));
                }
                return i + 3;
            }
            FlushBytes();
            if (FSkipChars) {
                --FSkipChars;
                return i + 1;
            }
            if (Skipping()) return i + 1;
            switch (c) {
            case '\\':
            case '{':
            case '}':
                // Escaped backslash and braces are literal text bytes, buffered and decoded like
                // ordinary text.
                TextByte(c);
                break;
            case '~':
                AppendChar(0x00A0);
                break;
            case '_':
                AppendChar(0x2011);
                break;
            case '*':
                // Only an unknown control word acts on this flag; a known word clears it without
                // effect.
                FStar = true;
                break;
            case '\r':
            case '\n':
                // A backslash followed by a line end acts as \par.
                ParagraphEnd(false);
                break;
            case '\t':
                AppendChar(u'\t');
                break;
            default:
                break; // \- optional hyphen, \| \: and unknown symbols
            }
            return i + 1;
        }
        // A control word is letters, then an optional signed decimal parameter, then one optional
        // space that belongs to the word.
        const qsizetype start = i;
        while (i < n && IsLetter(d[i]))
            ++i;
        // No table word is 32 letters long, so a longer word, cut to its first 32 letters, always
        // counts as unknown.
        const std::string_view word(d + start, size_t(std::min<qsizetype>(i - start, 32)));
        bool hasParam = false;
        int64_t param = 0;
        bool negative = false;
        // '-' is a sign only when a digit follows; otherwise it stays in the input as text.
        if (i < n && d[i] == '-' && i + 1 < n && IsDigit(d[i + 1])) {
            negative = true;
            ++i;
        }
        while (i < n && IsDigit(d[i])) {
            hasParam = true;
            // Accumulation stops growing once param reaches 10^11, so long digit runs cannot
            // overflow int64; the clamp then brings it into int32, so "\fs99999999999999" gives
            // INT32_MAX, which \fs caps at 3276.
            if (param < 100000000000LL) param = param * 10 + (d[i] - '0');
            ++i;
        }
        if (i < n && d[i] == ' ') ++i;
        if (negative) param = -param;
        const auto p = int32_t(std::clamp<int64_t>(param, INT32_MIN, INT32_MAX));
        FlushBytes();

        if (word == "bin") {
            // Binary data is never text: skip it, whatever the state.
            const int64_t count = hasParam && p > 0 ? p : 0;
            if (FSkipChars) --FSkipChars;
            return qsizetype(std::min<int64_t>(n, int64_t(i) + count));
        }
        if (FSkipChars) {
            --FSkipChars;
            return i;
        }
        if (FSkipDepth) return i;
        const auto &map = Keywords();
        const auto it = map.find(word);
        const bool star = FStar;
        FStar = false;
        if (it == map.end()) {
            if (star) Top().Dest = TDest::Skip; // unknown optional destination
            return i;
        }
        // Known words inside a skipped destination have no effect, while braces inside it still
        // nest and pop normally.
        if (Top().Dest == TDest::Skip) return i;
        Keyword(it->second, hasParam, p);
        return i;
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static int HexValue(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    static int32_t Twips(int32_t v) { return std::clamp(v, -31680, 31680); } // 22 inches

    // Applies one known control word either to the top group's state or to parser-wide state such
    // as code page, fonts and colours.
    void Keyword(const TKeyword &k, bool hasParam, int32_t p)
    {
        TGroup &g = Top();
        TCharState &cs = g.Char;
        TParaState &ps = g.Para;
        // A toggle with no parameter or a nonzero one turns the attribute on, so \b and \b1 set
        // bold and \b0 clears it.
        const auto on = [&] { return int8_t(!hasParam || p != 0 ? 1 : 0); };
        switch (k.Kind) {
        case TKw::Rtf:
            break;
        case TKw::Ansi:
            // The character-set words set the document code page, which is used whenever the
            // current font supplies none.
            FCodePage = 1252;
            break;
        case TKw::Mac:
            FCodePage = 10000;
            break;
        case TKw::Pc:
            FCodePage = 437;
            break;
        case TKw::Pca:
            FCodePage = 850;
            break;
        case TKw::AnsiCpg:
            if (hasParam && p > 0) FCodePage = p;
            break;
        case TKw::Deff:
            if (hasParam) FDefaultFont = p;
            break;
        case TKw::DefTab:
            if (hasParam && p > 0) FDefTab = std::min(p, 31680);
            break;
        case TKw::Uc:
            if (hasParam) g.Uc = std::clamp(p, 0, 16);
            break;
        case TKw::U: {
            const int32_t u = p < 0 ? p + 65536 : p;
            AppendChar(char16_t(std::clamp(u, 0, 0xFFFF)));
            FSkipChars = g.Uc;
            break;
        }
        case TKw::Bin:
            break;
        case TKw::FontTable:
            g.Dest = TDest::FontTable;
            break;
        case TKw::ColorTable:
            g.Dest = TDest::ColorTable;
            // Each colour table starts collecting from a fresh, automatic entry.
            FColor = TColorEntry{};
            break;
        case TKw::SkipDest:
            g.Dest = TDest::Skip;
            break;
        case TKw::TextDest:
            g.Dest = TDest::Text;
            break;
        case TKw::Fcharset:
            if (g.Dest == TDest::FontTable) FFontCharset = p;
            break;
        case TKw::Cpg:
            if (g.Dest == TDest::FontTable) FFontCodePage = p;
            break;
        case TKw::Plain:
            cs = TCharState{};
            // \plain resets all character state and puts back the default font if the table
            // defined it.
            if (FFonts.count(FDefaultFont)) cs.Font = FDefaultFont;
            break;
        case TKw::F:
            // Inside the font table \f starts a new entry and stores the previous one if it has a
            // name; in text \f takes effect only for numbers the table defined.
            if (g.Dest == TDest::FontTable) {
                if (FFontNumber != INT32_MIN && !FFontName.isEmpty()) CommitFont();
                FFontNumber = p;
                FFontName.clear();
                FFontCharset = 1;
                FFontCodePage = 0;
            } else if (FFonts.count(p)) {
                cs.Font = p;
            }
            break;
        case TKw::Fs:
            // A missing or non-positive size falls back to 24 half-points (12 points); the cap of
            // 3276 half-points keeps sizes at most 1638 points.
            cs.HalfPoints = hasParam && p > 0 ? std::min(p, 3276) : 24;
            break;
        case TKw::B:
            cs.Bold = on();
            break;
        case TKw::I:
            cs.Italic = on();
            break;
        case TKw::Ul:
            cs.Underline = on();
            break;
        case TKw::UlNone:
            cs.Underline = 0;
            break;
        case TKw::Strike:
            cs.Strike = on();
            break;
        case TKw::Cf:
            // Negative indexes become 0, which ColorAt treats as the automatic colour.
            cs.Fore = std::max(p, 0);
            break;
        case TKw::Cb:
            cs.Back = std::max(p, 0);
            break;
        case TKw::Pard:
            ps = TParaState{};
            break;
        case TKw::Par:
            ParagraphEnd(false);
            break;
        case TKw::Page:
            ParagraphEnd(true);
            break;
        case TKw::Line:
            // A line break stays inside the current block, unlike \par.
            AppendChar(QChar::LineSeparator);
            break;
        case TKw::Tab:
        // \cell becomes a tab, so table cells read as tab-separated text in one paragraph until
        // \row ends it like \par.
        case TKw::Cell:
            AppendChar(u'\t');
            break;
        case TKw::Ql:
            ps.Align = 0;
            break;
        case TKw::Qc:
            ps.Align = 1;
            break;
        case TKw::Qr:
            ps.Align = 2;
            break;
        case TKw::Qj:
            ps.Align = 3;
            break;
        case TKw::Li:
            ps.Li = Twips(p);
            break;
        case TKw::Ri:
            ps.Ri = Twips(p);
            break;
        case TKw::Fi:
            ps.Fi = Twips(p);
            break;
        case TKw::Sb:
            // Space before and after can never be negative.
            ps.Sb = std::max(0, Twips(p));
            break;
        case TKw::Sa:
            ps.Sa = std::max(0, Twips(p));
            break;
        case TKw::Tx:
            // Positions are inserted in order and a repeated one is kept once, so
            // \tx1440\tx720\tx1440 leaves {720, 1440}; negative positions and any past MaxTabs are
            // ignored.
            if (hasParam && p >= 0 && int(ps.Tabs.size()) < TRtfReader::MaxTabs) {
                const int32_t t = Twips(p);
                const auto at = std::lower_bound(ps.Tabs.begin(), ps.Tabs.end(), t);
                if (at == ps.Tabs.end() || *at != t) ps.Tabs.insert(at, t);
            }
            break;
        case TKw::Red:
            // Components clamp to 0..255; the entry is stored only when TextByte sees its ';'.
            FColor.R = std::clamp(p, 0, 255);
            FColor.Auto = false;
            break;
        case TKw::Green:
            FColor.G = std::clamp(p, 0, 255);
            FColor.Auto = false;
            break;
        case TKw::Blue:
            FColor.B = std::clamp(p, 0, 255);
            FColor.Auto = false;
            break;
        case TKw::Char:
            AppendChar(k.Ch);
            break;
        }
    }

    // ---- text

    int CurrentCodePage()
    {
        // Inside the font table the entry being read decides, so its name decodes in its own code
        // page; in text the current font's \cpg, then its charset, then the document code page.
        // Example: a font with \fcharset204 and no \cpg decodes in 1251.
        const TGroup &g = Top();
        if (g.Dest == TDest::FontTable) {
            if (FFontCodePage > 0) return FFontCodePage;
            if (int cp = CodePageOfCharset(FFontCharset)) return cp;
            return FCodePage;
        }
        if (g.Char.Font != INT32_MIN) {
            const auto it = FFonts.find(g.Char.Font);
            if (it != FFonts.end()) {
                if (it->second.CodePage > 0) return it->second.CodePage;
                if (int cp = CodePageOfCharset(it->second.Charset)) return cp;
            }
        }
        return FCodePage;
    }

    void TextByte(char c)
    {
        const TDest dest = Top().Dest;
        if (dest == TDest::Skip) return;
        // In the colour table only ';' counts: it stores the collected entry, up to MaxColors, and
        // starts a new one.
        if (dest == TDest::ColorTable) {
            if (c == ';') {
                if (int(FColors.size()) < TRtfReader::MaxColors) FColors.push_back(FColor);
                FColor = TColorEntry{};
            }
            return;
        }
        // ';' ends a font entry; the name bytes buffered so far are decoded first so they reach
        // FFontName before CommitFont reads it.
        if (dest == TDest::FontTable && c == ';') {
            FlushBytes();
            CommitFont();
            return;
        }
        // Control bytes other than tab are dropped.
        if (uint8_t(c) < 0x20 && c != '\t') return;
        FBytes.append(c);
    }

    void FlushBytes()
    {
        if (FBytes.isEmpty()) return;
        // The code page is taken at flush time, which is why every state change flushes
        // beforehand.
        const int cp = CurrentCodePage();
        QString s;
        if (cp == 1252) {
            s = Decode1252(FBytes);
        } else {
            // Decoders are created once per code page and cached; they keep no state between
            // flushes. A page without a codec name caches an invalid decoder, so Decode1252 is
            // used for it every time.
            auto it = FDecoders.find(cp);
            if (it == FDecoders.end()) {
                const char *name = CodecName(cp);
                it = FDecoders
                         .emplace(cp, name ? QStringDecoder(name, QStringDecoder::Flag::Stateless) : QStringDecoder())
                         .first;
            }
            s = it->second.isValid() ? QString(it->second.decode(FBytes)) : Decode1252(FBytes);
        }
        FBytes.clear();
        for (QChar ch : s)
            AppendChar(ch.unicode());
    }

    void AppendChar(char16_t ch)
    {
        // Characters the document model reserves (paragraph and frame
        // marks, the object placeholder) or that are not text.
        if (ch == QChar::ParagraphSeparator) {
            ParagraphEnd(false);
            return;
        }
        if (ch < 0x20 && ch != u'\t') return;
        if (ch == 0xFDD0 || ch == 0xFDD1 || ch == QChar::ObjectReplacementCharacter) ch = QChar::ReplacementCharacter;
        TGroup &g = Top();
        // In the font table characters build the font name, at most 256 of them; trimming and the
        // 31-character cut happen in CommitFont.
        if (g.Dest == TDest::FontTable) {
            if (FFontName.size() < 256) FFontName.append(QChar(ch));
            return;
        }
        if (g.Dest != TDest::Text || FSkipDepth) return;
        // Each character counts against MaxText; once the limit is reached reading stops and this
        // character is lost.
        if (!ReserveText(1)) return;
        // A deferred paragraph end becomes a block only now that text follows it.
        MaterializeParagraph();
        // A change of character state writes the run collected so far in its old format and starts
        // a new one.
        if (!(g.Char == FRunState)) {
            FlushRun();
            FRunState = g.Char;
        }
        FRun.append(QChar(ch));
    }

    // Counts n more positions; false (and reading stops) past the limit.
    bool ReserveText(int32_t n)
    {
        // FStop ends the main loop at its next test; FTruncated is what Run returns.
        if (FCount + n > TRtfReader::MaxText) {
            FTruncated = true;
            FStop = true;
            return false;
        }
        FCount += n;
        return true;
    }

    void ParagraphEnd(bool page)
    {
        // A paragraph end counts as one position against MaxText, like a character.
        if (Top().Dest != TDest::Text || FSkipDepth) return;
        if (!ReserveText(1)) return;
        // A second \par in a row first realises the pending one, so empty paragraphs between them
        // are kept and only the last end is deferred.
        MaterializeParagraph();
        FlushRun();
        FPending = true;
        // The state is captured now because the closed block must take the formatting in force at
        // its \par, not whatever follows.
        FPendingPara = Top().Para;
        FPendingChar = Top().Char;
        FPendingPage = page;
    }

    // A paragraph end takes effect when something follows it, so the \par
    // that ends the document adds no empty paragraph.
    void MaterializeParagraph()
    {
        if (!FPending) return;
        FPending = false;
        // The formats go to the block being closed; its page-break flag was set by the \page that
        // ended the block before it, and the new block inherits the pending flag, so "A\page B"
        // gives B a page break before it.
        FCursor.setBlockFormat(BlockFormat(FPendingPara, FBlockPageBreak));
        FCursor.setBlockCharFormat(CharFormat(FPendingChar));
        FCursor.insertBlock();
        FBlockPageBreak = FPendingPage;
    }

    void FlushRun()
    {
        if (FRun.isEmpty()) return;
        // A surrogate without its partner would reach the font engine alone.
        for (qsizetype k = 0; k < FRun.size(); ++k) {
            const QChar ch = FRun[k];
            // A valid high-low pair is stepped over together; any lone surrogate becomes U+FFFD.
            if (ch.isHighSurrogate() && k + 1 < FRun.size() && FRun[k + 1].isLowSurrogate()) {
                ++k;
            } else if (ch.isSurrogate()) {
                FRun[k] = QChar::ReplacementCharacter;
            }
        }
        // The run is written with the format of the state it was collected under, not the current
        // one.
        FCursor.insertText(FRun, CharFormat(FRunState));
        FRun.clear();
    }

    void Finish()
    {
        FlushRun();
        // When the text ended in \par, the last block takes the pending state and no extra block
        // is added; otherwise it takes the state in force at the end.
        const TParaState para = FPending ? FPendingPara : Top().Para;
        const TCharState chr = FPending ? FPendingChar : Top().Char;
        FCursor.setBlockFormat(BlockFormat(para, FBlockPageBreak));
        FCursor.setBlockCharFormat(CharFormat(chr));
        QTextOption option = FDoc.defaultTextOption();
        // The default tab distance from \deftab replaces the 720 set by Read.
        option.setTabStopDistance(FDefTab);
        FDoc.setDefaultTextOption(option);
    }

    QTextBlockFormat BlockFormat(const TParaState &p, bool pageBreak) const
    {
        QTextBlockFormat f;
        static constexpr Qt::Alignment aligns[4] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
        // Align is masked to 0..3 before indexing the table, and every tab stop is a left tab.
        f.setAlignment(aligns[p.Align & 3]);
        f.setLeftMargin(p.Li);
        f.setRightMargin(p.Ri);
        f.setTextIndent(p.Fi);
        f.setTopMargin(p.Sb);
        f.setBottomMargin(p.Sa);
        if (!p.Tabs.empty()) {
            QList<QTextOption::Tab> tabs;
            for (int32_t t : p.Tabs)
                tabs.append(QTextOption::Tab(t, QTextOption::LeftTab));
            f.setTabPositions(tabs);
        }
        if (pageBreak) f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        return f;
    }

    QTextCharFormat CharFormat(const TCharState &s) const
    {
        QTextCharFormat f;
        if (s.Font != INT32_MIN) {
            const auto it = FFonts.find(s.Font);
            if (it != FFonts.end()) {
                f.setFontFamilies(QStringList{it->second.Name});
                // The charset travels as a custom format property, which QTextDocument itself does
                // not interpret.
                f.setProperty(TRtfReader::CharsetProperty, it->second.Charset);
            }
        }
        // Half-points become points, so \fs17 gives 8.5.
        if (s.HalfPoints > 0) f.setFontPointSize(s.HalfPoints / 2.0);
        if (s.Bold >= 0) f.setFontWeight(s.Bold ? QFont::Bold : QFont::Normal);
        if (s.Italic >= 0) f.setFontItalic(s.Italic != 0);
        if (s.Underline >= 0) f.setFontUnderline(s.Underline != 0);
        if (s.Strike >= 0) f.setFontStrikeOut(s.Strike != 0);
        // Index 0, an index past the table or an automatic entry sets no colour, leaving the
        // default to decide.
        if (const TColorEntry *c = ColorAt(s.Fore)) f.setForeground(QColor(c->R, c->G, c->B));
        if (const TColorEntry *c = ColorAt(s.Back)) f.setBackground(QColor(c->R, c->G, c->B));
        return f;
    }

    const TColorEntry *ColorAt(int32_t index) const
    {
        // The first colour table entry has index 0 and is never used as a colour.
        if (index <= 0 || index >= int32_t(FColors.size()) || FColors[size_t(index)].Auto) return nullptr;
        return &FColors[size_t(index)];
    }

    void CommitFont()
    {
        // Once MaxFonts numbers exist new ones are dropped, but an existing number can still be
        // redefined.
        if (FFontNumber != INT32_MIN && (FFonts.count(FFontNumber) || int(FFonts.size()) < TRtfReader::MaxFonts)) {
            TFontEntry &e = FFonts[FFontNumber];
            e.Name = FFontName.trimmed().left(31);
            e.Charset = FFontCharset;
            e.CodePage = FFontCodePage;
            // When the \deff font is stored, every open group still without a font takes it,
            // including outer groups, so text before any \f formats and decodes in the default
            // font.
            if (FFontNumber == FDefaultFont && FStack.size() >= 1) {
                // Text before any \f is in the default font.
                for (TGroup &g : FStack)
                    if (g.Char.Font == INT32_MIN) g.Char.Font = FDefaultFont;
            }
        }
        // The pending entry is cleared even when it was not stored, so the next \f starts fresh.
        FFontNumber = INT32_MIN;
        FFontName.clear();
    }

    const QByteArray &FData;
    QTextDocument &FDoc;
    QTextCursor FCursor;
    std::vector<TGroup> FStack;
    int FSkipDepth = 0; // groups opened past MaxDepth
    int FSkipChars = 0; // fallback characters still to skip after \u
    bool FStar = false; // \* seen: the next unknown control word is a destination to skip
    bool FStop = false;
    bool FTruncated = false;
    // Positions counted so far: characters plus paragraph ends.
    int32_t FCount = 0;
    // Document code page; set by \ansi, \mac, \pc, \pca and \ansicpg.
    int FCodePage = 1252;
    int32_t FDefaultFont = 0;
    // Default tab distance, in the same units as \deftab, applied in Finish.
    int32_t FDefTab = 720;
    // Raw text bytes waiting to be decoded by FlushBytes.
    QByteArray FBytes;
    std::map<int, QStringDecoder> FDecoders;
    // Characters collected under FRunState and not yet inserted.
    QString FRun;
    TCharState FRunState;
    // A paragraph end seen but not yet turned into a block; the FPending fields hold the state
    // captured with it.
    bool FPending = false;
    TParaState FPendingPara;
    TCharState FPendingChar;
    bool FPendingPage = false;
    // Whether the current block starts with a page break.
    bool FBlockPageBreak = false;
    std::map<int32_t, TFontEntry> FFonts;
    // Number of the font entry being read, INT32_MIN while none is open.
    int32_t FFontNumber = INT32_MIN;
    QString FFontName;
    int32_t FFontCharset = 1;
    int32_t FFontCodePage = 0;
    std::vector<TColorEntry> FColors;
    TColorEntry FColor;
};

// Plain text is UTF-8 when it decodes without error, otherwise Windows-1252 byte by byte; a
// leading byte-order mark is dropped.
void ReadPlain(const QByteArray &data, QTextDocument &doc, bool &truncated)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (utf8.hasError()) text = Decode1252(data);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QTextCursor cursor(&doc);
    QString run;
    int32_t count = 0;
    truncated = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar ch = text[i];
        // Control characters other than tab, CR and LF are dropped.
        if (ch.unicode() < 0x20 && ch != u'\t' && ch != u'\r' && ch != u'\n') continue;
        if (ch.unicode() == 0xFDD0 || ch.unicode() == 0xFDD1 || ch == QChar::ObjectReplacementCharacter)
            ch = QChar::ReplacementCharacter;
        // Each kept character and each line end counts one position; the first past MaxText stops
        // reading and sets truncated.
        if (++count > TRtfReader::MaxText) {
            truncated = true;
            break;
        }
        if (ch == u'\r' || ch == u'\n' || ch == QChar::ParagraphSeparator) {
            // CR LF counts as one paragraph end and one position; a lone CR, LF or U+2029 each end
            // a paragraph too.
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            cursor.insertText(run);
            run.clear();
            cursor.insertBlock();
        } else {
            run.append(ch);
        }
    }
    // Text after the last line end fills the final block; a trailing line end leaves that block
    // empty.
    cursor.insertText(run);
}

} // namespace

char16_t Cp1252ToUnicode(uint8_t Byte)
{
    // Only 0x80..0x9F go through the table; every other byte keeps its value as the code point.
    return Byte >= 0x80 && Byte < 0xA0 ? kCp1252High[Byte - 0x80] : char16_t(Byte);
}

bool TRtfReader::IsRtf(const QByteArray &data)
{
    // Only the leading bytes are tested, so a byte-order mark or whitespace before the signature
    // makes the data plain text.
    return data.startsWith("{\\rtf");
}

void TRtfReader::Read(const QByteArray &data, QTextDocument &doc)
{
    // Clearing and turning off undo keeps the many insertions from building undo history.
    doc.clear();
    doc.setUndoRedoEnabled(false);
    QTextOption option = doc.defaultTextOption();
    // The 720 default applies to plain text as well; RTF may replace it in Finish.
    option.setTabStopDistance(720);
    doc.setDefaultTextOption(option);
    if (!IsRtf(data)) {
        ReadPlain(data, doc, FTruncated);
        return;
    }
    TParser parser(data, doc);
    // Remembers whether the text limit cut the RTF input.
    FTruncated = parser.Run();
}

} // namespace ixo
