#include "output/IxoMemoU.h"

#include "framework/gdi/DeviceContext.h"
#include "framework/gdi/FontEngine.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Screen.h"
#include "framework/rtl/Lists.h"
#include "framework/rtl/Streams.h"
#include "framework/rtl/SysUtils.h"
#include "output/IxoOut.h"
#include "output/IxoUnits.h"
#include "output/IxoUtil.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace ixo {

namespace {

TIxoHiddenForm *gForm = nullptr;
TIxoHiddenMemo *gMemo = nullptr;

void FreeHidden()
{
    delete gMemo;
    gMemo = nullptr;
    delete gForm;
    gForm = nullptr;
}

int32_t Clamp32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Tab stops lie every half inch; a resolution below 2 would give a distance
// of 0, which nothing may divide by.
int32_t TabDistance(int32_t PixelsPerInch)
{
    return std::max(1, PixelsPerInch / 2);
}

// The first stop strictly beyond x.
int64_t NextTabStop(int64_t x, int32_t Tab)
{
    return (x / Tab) * Tab + Tab;
}

// The text of a memo stream, by its byte-order mark.
QString DecodeText(const QByteArray &Bytes)
{
    if (Bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec(QByteArrayView(Bytes).sliced(2));
    }
    if (Bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(QByteArrayView(Bytes).sliced(3));
    return QString::fromUtf8(Bytes);
}

} // namespace

// Start-up makes nothing: the hidden objects need the application object,
// which may not exist yet when the library loads.
IXO_UNIT(uoMemo, "IxoMemoU", nullptr, FreeHidden);

// ---- TIxoHiddenForm -----------------------------------------------------------------

TIxoHiddenForm::TIxoHiddenForm() : FFont(std::make_unique<TFont>()), FPixelsPerInch(FFont->PixelsPerInch()) {}

TIxoHiddenForm::~TIxoHiddenForm() = default;

const TFontFace &TIxoHiddenForm::Face()
{
    const LOGFONTW lf = FFont->LogFont();
    if (!FFace || FFacePixelsPerInch != FPixelsPerInch || !(lf == FFaceFont)) {
        FFace = TFontEngine::Face(lf, lf.lfHeight, FPixelsPerInch);
        FFaceFont = lf;
        FFacePixelsPerInch = FPixelsPerInch;
    }
    return *FFace;
}

int32_t TIxoHiddenForm::TextWidth(const QString &Text)
{
    return Face().TextWidth(Text);
}

void TIxoHiddenForm::GetTextMetrics(TEXTMETRICW &tm)
{
    const TFontFace &face = Face();
    TFontEngine::Metrics(face, FFaceFont, tm);
}

// ---- TIxoHiddenMemo -----------------------------------------------------------------

TIxoHiddenMemo::TIxoHiddenMemo(TIxoHiddenForm &Owner) : FParent(Owner) {}

TIxoHiddenMemo::~TIxoHiddenMemo() = default;

QString TIxoHiddenMemo::Lines(int32_t Index) const
{
    if (Index < 0 || Index >= LineCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FText.mid(FLines[size_t(Index)].Start, FLines[size_t(Index)].Length);
}

void TIxoHiddenMemo::SetText(const QString &Text)
{
    // The vectors keep their capacity: memos are laid out for every record
    // of a report, and after the first few nothing is allocated here.
    FText = Text;
    FLines.clear();
    FParagraphEnds.clear();
    const TFontFace &face = FParent.Face();
    const int32_t tab = TabDistance(FParent.PixelsPerInch());
    const char16_t *s = reinterpret_cast<const char16_t *>(FText.utf16());
    const int32_t n = int32_t(std::min<qsizetype>(FText.size(), std::numeric_limits<int32_t>::max()));
    int32_t p = 0;
    while (p < n) {
        int32_t q = p;
        while (q < n && s[q] != u'\n' && s[q] != u'\r')
            ++q;
        WrapParagraph(face, p, q, tab);
        FParagraphEnds.push_back(int32_t(FLines.size()) - 1);
        if (q < n) q += (s[q] == u'\r' && q + 1 < n && s[q + 1] == u'\n') ? 2 : 1;
        p = q;
    }
}

void TIxoHiddenMemo::TakeLayout(QString &Text, std::vector<TIxoMemoLine> &Lines)
{
    Text = std::exchange(FText, QString());
    Lines.clear();
    std::swap(FLines, Lines);
}

void TIxoHiddenMemo::WrapParagraph(const TFontFace &Face, int32_t Start, int32_t End, int32_t TabWidth)
{
    if (Start == End) {
        FLines.push_back({Start, 0});
        return;
    }
    const char16_t *s = reinterpret_cast<const char16_t *>(FText.utf16());
    int32_t i = Start;
    while (i < End) {
        int64_t x = 0;
        int32_t j = i;
        int32_t afterBlanks = -1; // where the line may break: after its last run of blanks
        int32_t lineEnd = End;
        while (j < End) {
            const char16_t c = s[j];
            if (c == u' ' || c == u'\t') {
                // Blanks hang past the width: they never push a line break.
                x = c == u'\t' ? NextTabStop(x, TabWidth) : x + Face.Advance(s + j, 1);
                afterBlanks = ++j;
                continue;
            }
            const int32_t len = (j + 1 < End && QChar::isHighSurrogate(c) && QChar::isLowSurrogate(s[j + 1])) ? 2 : 1;
            const int32_t w = Face.Advance(s + j, len);
            if (FWordWrap && j > i && x + w > FWidth) {
                lineEnd = afterBlanks > i ? afterBlanks : j;
                break;
            }
            x += w;
            j += len;
        }
        FLines.push_back({i, lineEnd - i});
        i = lineEnd;
    }
}

TIxoHiddenForm &GForm()
{
    if (!gForm) {
        // Measuring needs the font database of a GUI application object.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            throw EInvalidOperation(QStringLiteral("The memo layout needs an application object"));
        gForm = new TIxoHiddenForm;
    }
    return *gForm;
}

TIxoHiddenMemo &GMemo()
{
    if (!gMemo) gMemo = new TIxoHiddenMemo(GForm());
    return *gMemo;
}

// ---- TIxoMemo -------------------------------------------------------------------------

TIxoMemo::TIxoMemo()
    : FPixelsPerInch(Screen().PixelsPerInch()), FFont(std::make_unique<TFont>()), FWidth(FPixelsPerInch),
      FMemoStrings(std::make_unique<TStringList>()), FMemoStream(std::make_unique<TMemoryStream>())
{
}

TIxoMemo::~TIxoMemo() = default;

void TIxoMemo::SetFont(const TFont &Value)
{
    FFont->Assign(&Value);
}

void TIxoMemo::SetMemoStream(TStream &Value)
{
    FMemoText = QString();
    FHasMemoText = false;
    FMemoStream->LoadFromStream(Value);
    FMemoStream->SetPosition(FMemoStream->Size());
}

void TIxoMemo::SetMemoText(const QString &Value)
{
    FMemoStream->Clear();
    FMemoText = Value;
    FHasMemoText = !Value.isEmpty();
}

TMemoryStream &TIxoMemo::MemoStream()
{
    if (FHasMemoText) {
        FHasMemoText = false;
        FMemoStream->Clear();
        FMemoStream->WriteUnicodeText(FMemoText);
        FMemoText = QString();
    }
    return *FMemoStream;
}

QString TIxoMemo::SourceText() const
{
    if (!FHasMemoText) return DecodeText(FMemoStream->Data());
    // As the stream's decoder reads it: a byte-order mark that begins the
    // text itself goes with the stream's own.
    if (FMemoText.startsWith(QChar(0xFEFF))) return FMemoText.mid(1);
    return FMemoText;
}

const TStringList &TIxoMemo::MemoStrings() const
{
    if (!FMemoStringsMade) {
        FMemoStrings->Clear();
        for (const TIxoMemoLine &l : FLineSpans)
            FMemoStrings->Add(FText.mid(l.Start, l.Length));
        FMemoStringsMade = true;
    }
    return *FMemoStrings;
}

QString TIxoMemo::MemoLine(int32_t Index) const
{
    if (Index < 0 || Index >= MemoLineCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    const TIxoMemoLine &l = FLineSpans[size_t(Index)];
    return FText.mid(l.Start, l.Length);
}

void TIxoMemo::ClearParts()
{
    FParts.clear();
}

// The hidden form and memo take this memo's resolution, font and width,
// whatever another memo left there. The font keeps its size in points: its
// pixel height follows the memo's resolution.
void TIxoMemo::SetUpHidden()
{
    TIxoHiddenForm &form = GForm();
    form.SetPixelsPerInch(FPixelsPerInch);
    const int32_t size = FFont->Size();
    form.Font().SetPixelsPerInch(FPixelsPerInch);
    form.Font().Assign(FFont.get());
    form.Font().SetSize(size);
    TIxoHiddenMemo &memo = GMemo();
    memo.SetWidth(FWidth);
    memo.SetWordWrap(true);
}

void TIxoMemo::LoadHidden()
{
    GMemo().SetText(SourceText());
    FMemoStream->SetPosition(FMemoStream->Size());
}

void TIxoMemo::FillCarriageReturns()
{
    FCarriageReturnList.clear();
    if (FMemoAlignment == maJustify) FCarriageReturnList = GMemo().ParagraphEnds();
}

void TIxoMemo::FindCarriageReturns()
{
    FCarriageReturnList.clear();
    if (FMemoAlignment != maJustify) return;
    SetUpHidden();
    LoadHidden();
    FillCarriageReturns();
    // The hidden memo holds no text after it: it may be large.
    GMemo().SetText(QString());
}

void TIxoMemo::UpdateMemo()
{
    // What the last layout holds goes first, so that a large text is never
    // held twice while the new one is made.
    FText = QString();
    // The hidden memo gets this vector for its next text: the room of a long
    // text's lines is given back rather than kept twice.
    if (FLineSpans.capacity() > 4096)
        FLineSpans = std::vector<TIxoMemoLine>();
    else
        FLineSpans.clear();
    FMemoStrings->Clear();
    FMemoStringsMade = true;
    FMemoLines = 0;
    SetUpHidden();
    TEXTMETRICW tm;
    GForm().GetTextMetrics(tm);
    FLineHeight = MulDiv(std::abs(tm.tmHeight), FWrapHeightPercent, 100);
    // A tiny font or percentage must not give a height of 0 (or less): the
    // labels divide by it to count the lines that fit.
    if (FLineHeight < 1) FLineHeight = 1;
    TIxoHiddenMemo &memo = GMemo();
    memo.SetHeight(Clamp32(20 * int64_t(FLineHeight)));
    LoadHidden();
    FillCarriageReturns();

    std::vector<TIxoMemoLine> &lines = memo.LineSpans();
    const int32_t n = int32_t(lines.size());
    if (FSuppressBlankLines || FSuppressWhiteSpace) {
        int32_t first = 0;
        while (first < n && lines[size_t(first)].Length == 0)
            ++first;
        int32_t last = n - 1;
        while (last >= first && lines[size_t(last)].Length == 0)
            --last;
        // One pass that deletes the lines and moves the paragraph ends with
        // them: an end on a deleted line goes, later ones move up.
        size_t k = 0, kept = 0;
        int32_t w = 0;
        for (int32_t i = 0; i < n; ++i) {
            const bool del = lines[size_t(i)].Length == 0 && (FSuppressBlankLines || i < first || i > last);
            while (k < FCarriageReturnList.size() && FCarriageReturnList[k] == i) {
                if (!del) FCarriageReturnList[kept++] = w;
                ++k;
            }
            if (!del) lines[size_t(w++)] = lines[size_t(i)];
        }
        FCarriageReturnList.resize(kept);
        lines.resize(size_t(w));
    }

    FMemoLines = int32_t(lines.size());
    if (FMemoLines > 0 && !FWrapText) FMemoLines = 1;
    // The memo keeps the text once, with where its lines lie; a line is
    // made when it is printed.
    memo.TakeLayout(FText, FLineSpans);
    FMemoStringsMade = FLineSpans.empty();
}

void TIxoMemo::FirstLast(int32_t &First, int32_t &Last) const
{
    First = std::max(FRangeBegin, 0);
    Last = FRangeEnd;
    if (Last < 0 || Last >= FMemoLines) Last = FMemoLines - 1;
}

int32_t TIxoMemo::GetPrintHeight() const
{
    int32_t first, last;
    FirstLast(first, last);
    // A range that ends before it begins prints nothing and has no height.
    if (last < first) return 0;
    return Clamp32(int64_t(FLineHeight) * (int64_t(last) - first + 1));
}

void TIxoMemo::ParseString(const QString &S)
{
    ClearParts();
    SetUpHidden();
    const TFontFace &face = GForm().Face();
    const int32_t tab = TabDistance(FPixelsPerInch);
    const char16_t *s = reinterpret_cast<const char16_t *>(S.utf16());
    const int32_t n = int32_t(std::min<qsizetype>(S.size(), std::numeric_limits<int32_t>::max()));
    int64_t x = 0;
    int32_t start = 0;
    auto segment = [&](int32_t end) {
        TIxoTabStringPos &p = FParts.emplace_back();
        p.Pos = Clamp32(x);
        p.Text = S.mid(start, end - start);
        p.Width = face.TextWidth(s + start, end - start);
    };
    for (int32_t i = 0; i < n; ++i) {
        if (s[i] != u'\t') continue;
        segment(i);
        x = NextTabStop(x + FParts.back().Width, tab);
        start = i + 1;
    }
    if (start < n) segment(n);
    FTextLen = FParts.empty() ? 0 : Clamp32(int64_t(FParts.back().Pos) + FParts.back().Width);
}

void TIxoMemo::Print(TIxoCanvas &IxoCanvas, int32_t x, int32_t y)
{
    UpdateMemo();
    IxoCanvas.SetFont(FFont.get());
    if (FMemoLines <= 0) return;
    int32_t first, last;
    FirstLast(first, last);
    for (int32_t spot = first; spot <= last; ++spot) {
        TRect r;
        r.Left = x;
        r.Top = Clamp32(y + int64_t(FLineHeight) * (spot - first));
        r.Right = Clamp32(int64_t(x) + FWidth);
        r.Bottom = Clamp32(int64_t(r.Top) + FLineHeight);
        PrintLine(IxoCanvas, MemoLine(spot), r, spot);
    }
}

void TIxoMemo::PrintLine(TIxoCanvas &IxoCanvas, const QString &Text, const TRect &Rect, int32_t Spot)
{
    // Of a justified memo every line is stretched but the last one of each
    // paragraph; the memo's very last line only with JustifyLastLine.
    bool stretch = false;
    if (FMemoAlignment == maJustify) {
        stretch = true;
        for (int32_t end : FCarriageReturnList) {
            if (Spot == FMemoLines - 1) {
                stretch = FJustifyLastLine;
                break;
            }
            if (end == Spot) {
                stretch = false;
                break;
            }
        }
    }
    IxoCanvas.SetFont(FFont.get());
    switch (FMemoAlignment) {
    case maCenter:
        IxoCanvas.SetTextAlign(uint16_t(TA_CENTER));
        break;
    case maRight:
        IxoCanvas.SetTextAlign(uint16_t(TA_RIGHT));
        break;
    default:
        IxoCanvas.SetTextAlign(uint16_t(TA_LEFT | TA_TOP));
        break;
    }
    ParseString(Text);
    // Each segment keeps its tab position; centring and right alignment move
    // the whole tab-expanded line within Width.
    const size_t count = FParts.size();
    for (size_t i = 0; i < count; ++i) {
        const TIxoTabStringPos &p = FParts[i];
        const int32_t w = p.Width;
        TRect r = Rect;
        int32_t X;
        switch (FMemoAlignment) {
        case maCenter:
            X = Rect.Left + p.Pos + w / 2 + (FWidth - FTextLen) / 2;
            r.Right = X + w / 2;
            break;
        case maRight:
            X = Rect.Left + p.Pos + w + (FWidth - FTextLen);
            r.Right = X;
            break;
        default:
            X = Rect.Left + p.Pos;
            r.Right = X + w;
            break;
        }
        // Justified output of a centred segment leaves the device left-aligned;
        // without centring again, every later segment of the line would be
        // drawn half its width right of its place.
        if (FMemoAlignment == maCenter && i > 0 && !FTextDriverCompatibility)
            IxoCanvas.SetTextAlign(uint16_t(TA_CENTER));
        if (FTextDriverCompatibility)
            IxoCanvas.Textout(X, Rect.Top, p.Text);
        else if (stretch && i + 1 == count)
            IxoCanvas.TextJustify(Rect, X, Rect.Top, p.Text, false, Rect);
        else
            IxoCanvas.TextJustify(r, X, Rect.Top, p.Text, true, Rect);
    }
}

} // namespace ixo
