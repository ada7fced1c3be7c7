/*
 * Lays out a rich-text document read from RTF into a rectangle given in twips and, when asked,
 * draws it on a device context. Measuring happens at one reference resolution, taken from the
 * selected printer or a fixed 600 dpi, so line breaks do not depend on the target device. The
 * document's character formats are turned lazily into cached fonts and colours held in a TLayout;
 * Clear, Load, SetDefAttributes and a FormatRange call without a range drop that cache.
 * FormatRange walks paragraphs from the range start, breaks lines at spaces and tabs, and stops at
 * a page break, at the range end or before the first line that does not fit. It returns the first
 * character not laid out and sets the rectangle's bottom to the height used.
 */
#include "framework/richtext/RichText.h"

#include "framework/gdi/FontEngine.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/printers/Printers.h"
#include "framework/richtext/RtfReader.h"
#include "framework/rtl/SysUtils.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace ixo {

namespace {

// Layout resolution when no printer answers, in pixels per inch.
constexpr int32_t kDefaultResolution = 600;
// Device coordinates are clamped to plus or minus 2^30 so the cast to int32_t cannot wrap.
constexpr int64_t kCoordLimit = int64_t(1) << 30;

// v * num / den rounded half away from zero, in 64 bits (den > 0).
int64_t Scale(int64_t v, int64_t num, int64_t den)
{
    // Example: Scale(7200, 600, 1440) gives 3000; Scale(-5, 1, 2) gives -((5 + 1) / 2) = -3,
    // rounded away from zero like +5 would give 3.
    const int64_t p = v * num;
    return p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
}

int32_t Clamp32(int64_t v)
{
    return int32_t(std::clamp(v, -kCoordLimit, kCoordLimit));
}

bool IsSpace(char16_t c)
{
    // Only the ASCII space and the ideographic space U+3000 are break opportunities and stretch
    // under justification; other whitespace counts as an ordinary character.
    return c == u' ' || c == 0x3000;
}

} // namespace

// A character format with the defaults filled in, its font at the
// reference resolution.
struct TResolvedFormat {
    // Set once resolve has filled the record; the record is then reused until the layout cache is
    // dropped.
    bool Valid = false;
    LOGFONTW Lf; // lfHeight left 0: set per device
    double Points = 8;
    COLORREF Fore = 0;
    bool HasBack = false;
    COLORREF Back = 0;
    // Face measured at the layout's reference resolution; its Advance, Ascent and Descent drive
    // line breaking and line heights.
    std::shared_ptr<const TFontFace> Face;
};

// Per-document cache: Resolved runs parallel to Formats by format index, and both are valid only
// for the document content they were built from.
struct TRichText::TLayout {
    int32_t Resolution = kDefaultResolution;
    QList<QTextFormat> Formats;
    std::vector<TResolvedFormat> Resolved;
    TResolvedFormat Fallback; // for an index the document does not have
};

TRichText::TRichText() : FDoc(std::make_unique<QTextDocument>())
{
    FDoc->setUndoRedoEnabled(false);
}

TRichText::~TRichText() = default;

void TRichText::Clear()
{
    // Format indexes change with the content, so the cached layout must go with it.
    FDoc->clear();
    FLayout.reset();
}

void TRichText::Load(const QByteArray &data)
{
    // Dropped before reading so that no resolved format outlives the formats it was built from.
    FLayout.reset();
    TRtfReader reader;
    reader.Read(data, *FDoc);
}

int32_t TRichText::TextLength() const
{
    // The character count includes the final paragraph end, which is not part of the text.
    return int32_t(std::max(0, FDoc->characterCount() - 1));
}

QString TRichText::Text() const
{
    QString s;
    for (QTextBlock b = FDoc->begin(); b.isValid(); b = b.next()) {
        // Each paragraph end becomes one CR, none after the last paragraph, so positions in this
        // string match the character positions FormatRange uses.
        if (b != FDoc->begin()) s += u'\r';
        s += b.text();
    }
    return s;
}

void TRichText::SetDefAttributes(const TRichTextDefaults &defaults)
{
    FDefaults = defaults;
    FLayout.reset();
}

void TRichText::SetDefAttributes(const TFont &font)
{
    TRichTextDefaults d;
    d.Face = font.Name();
    // Example: Height -16 at 96 ppi gives 16 * 72 / 96 = 12 points; a zero ppi falls back to 96
    // and a zero height to 8 points.
    const int32_t ppi = font.PixelsPerInch() > 0 ? font.PixelsPerInch() : 96;
    d.Points = std::abs(font.Height()) * 72.0 / ppi;
    if (d.Points <= 0) d.Points = 8;
    d.Bold = font.Style().Contains(fsBold);
    d.Italic = font.Style().Contains(fsItalic);
    d.Underline = font.Style().Contains(fsUnderline);
    d.StrikeOut = font.Style().Contains(fsStrikeOut);
    d.Charset = font.Charset();
    d.Color = ColorToColorRef(font.Color());
    SetDefAttributes(d);
}

// The selected printer's vertical resolution, capped at 1200 (a 2400 dpi printer gives 1200).
int32_t TRichText::ReferenceResolution()
{
    // Measuring must not fail for want of a printer: a machine without one
    // (or whose spooler refuses) lays out at a fixed resolution.
    try {
        TPrinter &printer = Printer();
        if (printer.Printers().empty()) return kDefaultResolution;
        // Exceptions derived from std::exception thrown while asking the printer are caught below
        // and give the fixed resolution.
        const int32_t ppi = GetDeviceCaps(printer.Handle(), LOGPIXELSY);
        if (ppi > 0) return std::min(ppi, 1200);
    } catch (const std::exception &) {
    }
    return kDefaultResolution;
}

int32_t TRichText::FormatRange(TFormatRange *range, bool render)
{
    // A null range only frees the cached layout.
    if (!range) {
        FLayout.reset();
        return 0;
    }
    TFormatRange &fr = *range;
    const int32_t length = TextLength();
    // A start at or past the end lays out nothing: zero height, and the start comes back
    // unchanged.
    if (fr.chrg.cpMin >= length) {
        fr.rc.Bottom = fr.rc.Top;
        return fr.chrg.cpMin;
    }
    const int32_t cpMin = std::clamp(fr.chrg.cpMin, 0, length);
    // A negative or too large cpMax means to the end, and one below cpMin makes the range empty;
    // with length 100, cpMin 10 and cpMax -1 the range is 10 to 100.
    const int32_t cpEnd = (fr.chrg.cpMax < 0 || fr.chrg.cpMax > length) ? length : std::max(fr.chrg.cpMax, cpMin);

    // The resolution is fixed when the cache is built, so a printer change takes effect only after
    // the cache is dropped.
    if (!FLayout) {
        FLayout = std::make_unique<TLayout>();
        FLayout->Resolution = ReferenceResolution();
        FLayout->Formats = FDoc->allFormats();
        FLayout->Resolved.resize(size_t(FLayout->Formats.size()));
    }
    TLayout &L = *FLayout;
    const int64_t R = L.Resolution;

    auto resolve = [&](int index) -> const TResolvedFormat & {
        const bool known = index >= 0 && size_t(index) < L.Resolved.size();
        TResolvedFormat &r = known ? L.Resolved[size_t(index)] : L.Fallback;
        if (r.Valid) return r;
        // An index outside the document's formats resolves an empty format, so every value comes
        // from FDefaults.
        const QTextCharFormat f = known ? L.Formats[index].toCharFormat() : QTextCharFormat();
        const QStringList families = f.fontFamilies().toStringList();
        r.Lf = LOGFONTW{};
        r.Lf.SetFaceName(families.isEmpty() || families.first().isEmpty() ? FDefaults.Face : families.first());
        r.Points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : FDefaults.Points;
        // The negated test also catches NaN; sizes outside (0, 1638] points become 8.
        if (!(r.Points > 0) || r.Points > 1638) r.Points = 8;
        const bool bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::Bold : FDefaults.Bold;
        r.Lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        r.Lf.lfItalic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : FDefaults.Italic;
        r.Lf.lfUnderline = f.hasProperty(QTextFormat::TextUnderlineStyle) ? f.fontUnderline() : FDefaults.Underline;
        r.Lf.lfStrikeOut = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : FDefaults.StrikeOut;
        r.Lf.lfCharSet = f.hasProperty(TRtfReader::CharsetProperty)
                             ? uint8_t(std::clamp(f.intProperty(TRtfReader::CharsetProperty), 0, 255))
                             : FDefaults.Charset;
        if (f.hasProperty(QTextFormat::ForegroundBrush)) {
            const QColor c = f.foreground().color();
            r.Fore = RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
        } else {
            r.Fore = FDefaults.Color;
        }
        r.HasBack = f.hasProperty(QTextFormat::BackgroundBrush);
        if (r.HasBack) {
            const QColor c = f.background().color();
            r.Back = RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
        }
        // Em height in reference pixels, at least 1: 12 points at 600 dpi gives 100. The negative
        // height asks for a character height.
        const int32_t em = std::max<int32_t>(1, int32_t(Round(r.Points * double(R) / 72.0)));
        LOGFONTW lf = r.Lf;
        lf.lfHeight = -em;
        r.Face = TFontEngine::Face(lf, -em, int32_t(R));
        r.Valid = true;
        return r;
    };

    // Geometry in reference pixels, from the rectangle's top left corner.
    const int64_t avail = Scale(int64_t(fr.rc.Right) - fr.rc.Left, R, 1440);
    const int64_t limit = Scale(int64_t(fr.rc.Bottom) - fr.rc.Top, R, 1440);
    // At least one pixel, because nextTab divides by it.
    const int64_t defTab = std::max<int64_t>(1, Scale(int64_t(FDoc->defaultTextOption().tabStopDistance()), R, 1440));

    // Device mapping for a rendering pass.
    int64_t px = 0, py = 0, baseX = 0, baseY = 0;
    if (render && fr.hdc) {
        // Explicit ResolutionX/ResolutionY values override what the device context reports.
        px = fr.ResolutionX > 0 ? fr.ResolutionX : GetDeviceCaps(fr.hdc, LOGPIXELSX);
        py = fr.ResolutionY > 0 ? fr.ResolutionY : GetDeviceCaps(fr.hdc, LOGPIXELSY);
        // Layout coordinates are relative to the rectangle, so its corner is added after scaling
        // each one to device pixels.
        baseX = Scale(fr.rc.Left, px, 1440);
        baseY = Scale(fr.rc.Top, py, 1440);
    }
    // Without a device context or a positive resolution the call only measures.
    const bool drawing = render && fr.hdc && px > 0 && py > 0;
    auto dcX = [&](int64_t x) { return Clamp32(baseX + Scale(x, px, R)); };
    auto dcY = [&](int64_t y) { return Clamp32(baseY + Scale(y, py, R)); };

    // One GDI font per format index for this call, created on first use and deleted at the end;
    // oldFont keeps the context's own font for restoring.
    std::map<int, HFONT> fonts;
    HGDIOBJ oldFont = nullptr;
    HFONT current = nullptr;
    // An invalid colour makes the first run always set the text colour.
    COLORREF textColor = CLR_INVALID;
    if (drawing) {
        // Baseline alignment lets runs in different fonts share the baseline placed at the line's
        // largest ascent.
        SetBkMode(fr.hdc, TRANSPARENT);
        SetTextAlign(fr.hdc, TA_LEFT | TA_BASELINE);
    }

    int64_t y = 0;       // top of the next line
    int64_t bottom = 0;  // bottom of the last line laid out
    bool first = true;   // no line laid out yet
    int32_t pos = cpMin; // first character not laid out
    QTextBlock block = FDoc->findBlock(cpMin);
    QString text;
    std::vector<int> fmt;
    std::vector<int64_t> xs;
    std::vector<int32_t> dx;

    while (block.isValid() && pos < cpEnd) {
        const int32_t blockPos = block.position();
        const QTextBlockFormat bf = block.blockFormat();
        // A page break before a paragraph ends the range, except before the first line laid out,
        // so every call makes progress.
        if (!first && pos == blockPos && bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) break;
        text = block.text();
        const int32_t textLen = int32_t(text.size());
        const int32_t lim = std::min<int32_t>(textLen, cpEnd - blockPos);
        int32_t o = pos - blockPos;
        // A paragraph end counts as one position, so pos skips past it to the next paragraph.
        if (o >= textLen && textLen > 0) {
            // The range starts on the paragraph end of a non-empty paragraph.
            pos = std::min(blockPos + textLen + 1, cpEnd);
            block = block.next();
            continue;
        }
        // One format index per UTF-16 unit: the block's format, overwritten by each fragment's
        // format, with fragment bounds clipped to the block text.
        fmt.assign(size_t(textLen), block.charFormatIndex());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int32_t s = frag.position() - blockPos;
            for (int32_t k = std::max(0, s); k < std::min(textLen, s + frag.length()); ++k)
                fmt[size_t(k)] = frag.charFormatIndex();
        }
        // Paragraph indents and spacing are taken as twips and scaled like the rectangle.
        const int64_t li = Scale(int64_t(bf.leftMargin()), R, 1440);
        const int64_t ri = Scale(int64_t(bf.rightMargin()), R, 1440);
        const int64_t fi = Scale(int64_t(bf.textIndent()), R, 1440);
        const int64_t sb = Scale(int64_t(bf.topMargin()), R, 1440);
        const int64_t sa = Scale(int64_t(bf.bottomMargin()), R, 1440);
        const int64_t right = avail - ri;
        std::vector<int64_t> tabs;
        for (const QTextOption::Tab &t : bf.tabPositions())
            tabs.push_back(Scale(int64_t(t.position), R, 1440));
        const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
        // First explicit stop past x, else the next multiple of the default tab: with defTab 300,
        // x 450 gives 600 and x 600 gives 900.
        auto nextTab = [&](int64_t x) {
            for (int64_t t : tabs)
                if (t > x) return t;
            return x < 0 ? 0 : (x / defTab + 1) * defTab;
        };
        // A surrogate pair is measured as one character and reports 2 units.
        auto advance = [&](int32_t k, int32_t &units) -> int64_t {
            const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16()) + k;
            units = (k + 1 < textLen && QChar::isHighSurrogate(p[0]) && QChar::isLowSurrogate(p[1])) ? 2 : 1;
            return resolve(fmt[size_t(k)]).Face->Advance(p, units);
        };

        bool stop = false;
        do {
            const bool firstOfPara = o == 0;
            // The first-line indent applies only where the paragraph's text starts.
            const int64_t x0 = li + (firstOfPara ? fi : 0);
            // Find the end of the line: after the last space or tab before
            // the first character that crosses the right edge; a word wider
            // than the line breaks before that character, but a line always
            // takes one character.
            int32_t e = o, lastBreak = -1;
            bool hardBreak = false;
            int64_t x = x0;
            while (e < lim) {
                const char16_t c = text[e].unicode();
                if (c == QChar::LineSeparator) {
                    ++e;
                    hardBreak = true;
                    break;
                }
                if (c == u'\t') {
                    x = nextTab(x);
                    ++e;
                    lastBreak = e;
                    continue;
                }
                int32_t units = 1;
                const int64_t a = advance(e, units);
                if (IsSpace(c)) {
                    x += a;
                    e += units;
                    lastBreak = e;
                    continue;
                }
                // The e > o test keeps at least one character on a line; spaces already passed
                // stay on the line and hang past the edge.
                if (x + a > right && e > o) {
                    if (lastBreak > o) e = lastBreak;
                    break;
                }
                x += a;
                e += units;
            }
            // Line metrics; an empty line has the paragraph end's.
            int32_t ascent = 0, descent = 0;
            for (int32_t k = o; k < e; ++k) {
                const TFontFace *f = resolve(fmt[size_t(k)]).Face.get();
                ascent = std::max(ascent, f->Ascent);
                descent = std::max(descent, f->Descent);
            }
            if (e == o) {
                const TFontFace *f = resolve(block.charFormatIndex()).Face.get();
                ascent = f->Ascent;
                descent = f->Descent;
            }
            // Space before the paragraph applies to its first line only; space after is added once
            // the paragraph ends.
            const int64_t top = y + (firstOfPara ? sb : 0);
            const int64_t lineBottom = top + ascent + descent;
            // The first line is always placed even when it overflows; otherwise the range stops at
            // the start of this line.
            if (!first && lineBottom > limit) {
                pos = blockPos + o;
                stop = true;
                break;
            }
            if (drawing && e > o) {
                // Character positions, aligned and (but for the paragraph's
                // last line and a forced break) justified after the last tab.
                const int32_t n = e - o;
                // One position per UTF-16 unit plus the line's end.
                xs.assign(size_t(n) + 1, 0);
                int32_t lastTab = -1, lastInk = o - 1;
                for (int32_t k = o; k < e; ++k) {
                    const char16_t c = text[k].unicode();
                    if (c == u'\t') lastTab = k;
                    if (c != u'\t' && c != QChar::LineSeparator && !IsSpace(c)) lastInk = k;
                }
                int64_t spaces = 0;
                // Only spaces after the last tab and before the last visible character stretch
                // under justification.
                for (int32_t k = std::max(lastTab + 1, o); k < lastInk; ++k)
                    if (IsSpace(text[k].unicode())) ++spaces;
                const bool lastLine = hardBreak || e >= textLen;
                int64_t extra = 0;
                int64_t each = 0, rem = 0;
                // Places each unit from x0; the justified pass adds each to every stretching space
                // and one more to the first rem of them, so extra 10 over 3 spaces gives 4, 3, 3.
                auto place = [&]() {
                    int64_t cx = x0, seen = 0, inkEnd = x0;
                    for (int32_t k = o; k < e;) {
                        const char16_t c = text[k].unicode();
                        xs[size_t(k - o)] = cx;
                        if (c == u'\t') {
                            cx = nextTab(cx);
                            ++k;
                            continue;
                        }
                        if (c == QChar::LineSeparator) {
                            ++k;
                            continue;
                        }
                        int32_t units = 1;
                        cx += advance(k, units);
                        if (IsSpace(c) && k > lastTab && k < lastInk && extra > 0) {
                            cx += each + (seen < rem ? 1 : 0);
                            ++seen;
                        }
                        // The low surrogate gets the position after the pair, so the pair's whole
                        // advance falls on its first unit.
                        if (units == 2) xs[size_t(k + 1 - o)] = cx;
                        if (k <= lastInk) inkEnd = cx;
                        k += units;
                    }
                    xs[size_t(n)] = cx;
                    return inkEnd;
                };
                const int64_t inkEnd = place();
                int64_t shift = 0;
                // Centring and right alignment use the end of the last visible character, so
                // trailing spaces do not shift the line; a line wider than the space is not
                // shifted left.
                if (align & Qt::AlignHCenter)
                    shift = (right - inkEnd) / 2;
                else if (align & Qt::AlignRight)
                    shift = right - inkEnd;
                else if ((align & Qt::AlignJustify) && !lastLine && spaces > 0 && right > inkEnd) {
                    extra = right - inkEnd;
                    each = extra / spaces;
                    rem = extra % spaces;
                    place();
                }
                if (shift < 0) shift = 0;
                const int32_t baseline = dcY(top + ascent);
                const int32_t rowTop = dcY(top), rowBottom = dcY(lineBottom);
                // Spaces that end the line hang past its edge and are not drawn.
                const int32_t drawEnd = lastInk + 1;
                for (int32_t k = o; k < drawEnd;) {
                    const char16_t c = text[k].unicode();
                    if (c == u'\t' || c == QChar::LineSeparator) {
                        ++k;
                        continue;
                    }
                    const int f = fmt[size_t(k)];
                    int32_t j = k;
                    // A run ends at a format change, a tab or a line separator; tabs are skipped,
                    // so text after a tab starts its own run.
                    while (j < drawEnd && fmt[size_t(j)] == f && text[j] != u'\t' && text[j] != QChar::LineSeparator)
                        ++j;
                    const TResolvedFormat &rf = resolve(f);
                    HFONT &font = fonts[f];
                    if (!font) {
                        LOGFONTW lf = rf.Lf;
                        // Drawing fonts are sized for the device's vertical resolution, not the
                        // reference one.
                        lf.lfHeight = -std::max<int32_t>(1, int32_t(Round(rf.Points * double(py) / 72.0)));
                        font = CreateFontIndirectW(lf);
                    }
                    if (font != current) {
                        HGDIOBJ old = SelectObject(fr.hdc, font);
                        // Only the first selection returns the context's original font.
                        if (!current) oldFont = old;
                        current = font;
                    }
                    if (rf.Fore != textColor) {
                        SetTextColor(fr.hdc, rf.Fore);
                        textColor = rf.Fore;
                    }
                    dx.resize(size_t(j - k));
                    for (int32_t m = k; m < j; ++m)
                        dx[size_t(m - k)] = dcX(xs[size_t(m + 1 - o)] + shift) - dcX(xs[size_t(m - o)] + shift);
                    const int32_t left = dcX(xs[size_t(k - o)] + shift);
                    if (rf.HasBack) {
                        SetBkColor(fr.hdc, rf.Back);
                        const TRect box{left, rowTop, dcX(xs[size_t(j - o)] + shift), rowBottom};
                        // The background fills the run's box over the full line height, not just
                        // the glyph cell.
                        ExtTextOutW(fr.hdc, left, baseline, ETO_OPAQUE, &box,
                                    reinterpret_cast<const char16_t *>(text.utf16()) + k, j - k, dx.data());
                    } else {
                        ExtTextOutW(fr.hdc, left, baseline, 0, nullptr,
                                    reinterpret_cast<const char16_t *>(text.utf16()) + k, j - k, dx.data());
                    }
                    k = j;
                }
            }
            y = lineBottom;
            bottom = lineBottom;
            first = false;
            o = e;
        } while (o < lim);
        if (stop) break;
        if (o < textLen) {
            // cut by the end of the range
            pos = blockPos + o;
            break;
        }
        // Space after the paragraph is added only after its last line and is not counted in
        // bottom.
        y += sa;
        // Past the paragraph end, but never past the range end.
        pos = std::min(blockPos + textLen + 1, cpEnd);
        block = block.next();
    }

    if (drawing) {
        // The original font goes back into the context before the fonts made here are deleted.
        if (current) SelectObject(fr.hdc, oldFont);
        for (auto &entry : fonts)
            DeleteObject(entry.second);
    }
    // Height used, back in twips: a bottom of 3000 pixels at 600 dpi gives 7200 twips below the
    // top.
    fr.rc.Bottom = Clamp32(int64_t(fr.rc.Top) + Scale(bottom, 1440, R));
    // Equals cpEnd when the whole range fitted; otherwise the next call can start here.
    return pos;
}

} // namespace ixo
