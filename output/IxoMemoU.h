#pragma once
// Plain multi-line text laid out for a width, a font, a resolution and an
// alignment (TIxoMemo), and the two process-wide hidden objects every memo
// measures and wraps with (GForm, GMemo). Text and variable labels lay out
// and print their text with a memo; the RTF writer uses its tab parser.
//
// All pixel values of a memo are at its PixelsPerInch. Text is measured by
// the font engine at that resolution (kerning off, integer advances), so a
// memo wraps the same on the screen, in a document and on a printer.
#include "framework/IxoCoreExport.h"
#include "framework/gdi/GdiTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace ixo {

class TFont;
class TFontFace;
class TIxoCanvas;
class TMemoryStream;
class TStream;
class TStringList;

enum TIxoMemoAlignment : uint8_t { maLeft, maCenter, maRight, maJustify };

// One tab-separated segment of a line.
class IXO_CORE_EXPORT TIxoTabStringPos {
public:
    int32_t Pos = 0;   // x of the segment's start, from the line's left edge
    QString Text;      // tabs excluded
    int32_t Width = 0; // measured text width
};

// ---- the hidden objects ----------------------------------------------------------

// The hidden form "IXO_Invisible_Form": it carries the resolution and the font
// that memos measure with. Never shown.
class IXO_CORE_EXPORT TIxoHiddenForm {
public:
    TIxoHiddenForm();
    ~TIxoHiddenForm();
    TIxoHiddenForm(const TIxoHiddenForm &) = delete;
    TIxoHiddenForm &operator=(const TIxoHiddenForm &) = delete;

    QString Name() const { return QStringLiteral("IXO_Invisible_Form"); }
    bool Visible() const { return false; }
    int32_t Width() const { return 1000; }
    int32_t Height() const { return 1000; }
    int32_t PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int32_t Value) { FPixelsPerInch = Value; }
    TFont &Font() { return *FFont; }

    // The measuring face of Font at PixelsPerInch (looked up again only when
    // one of them changed).
    const TFontFace &Face();
    int32_t TextWidth(const QString &Text);
    void GetTextMetrics(TEXTMETRICW &tm);

private:
    std::unique_ptr<TFont> FFont;
    int32_t FPixelsPerInch;
    LOGFONTW FFaceFont;
    int32_t FFacePixelsPerInch = 0;
    std::shared_ptr<const TFontFace> FFace;
};

// One displayed line of the hidden memo: a span of its text.
struct IXO_CORE_EXPORT TIxoMemoLine {
    int32_t Start = 0;
    int32_t Length = 0;
};

// The hidden multi-line edit, owned by and placed on GForm: it wraps its text
// at Width in the form's font and resolution, at word boundaries (after a run
// of blanks, which stays on its line even past Width), else anywhere (a word
// wider than Width is broken; every line holds at least one character). A
// tab advances to the next stop every half inch. A line break is LF, CR LF or
// a lone CR; a break at the very end of the text opens no further line.
class IXO_CORE_EXPORT TIxoHiddenMemo {
public:
    explicit TIxoHiddenMemo(TIxoHiddenForm &Owner);
    ~TIxoHiddenMemo();
    TIxoHiddenMemo(const TIxoHiddenMemo &) = delete;
    TIxoHiddenMemo &operator=(const TIxoHiddenMemo &) = delete;

    TIxoHiddenForm &Parent() const { return FParent; }
    bool Visible() const { return false; }
    bool BorderNone() const { return true; }
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t Value) { FWidth = Value; }
    int32_t Height() const { return FHeight; }
    void SetHeight(int32_t Value) { FHeight = Value; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) { FWordWrap = Value; }

    // Replaces the text and wraps it with the parent form's face.
    void SetText(const QString &Text);
    // Hands the text and its lines to a memo that keeps them, so that a
    // large text is held once; the hidden memo is left empty (its paragraph
    // ends stay). `Lines` gets the vector `Lines` held, emptied.
    void TakeLayout(QString &Text, std::vector<TIxoMemoLine> &Lines);
    const QString &Text() const { return FText; }
    int32_t LineCount() const { return int32_t(FLines.size()); }
    QString Lines(int32_t Index) const;
    // The displayed lines; a caller may delete entries (compacting in place).
    std::vector<TIxoMemoLine> &LineSpans() { return FLines; }
    // For each paragraph of the text the index of its last displayed line.
    const std::vector<int32_t> &ParagraphEnds() const { return FParagraphEnds; }

private:
    void WrapParagraph(const TFontFace &Face, int32_t Start, int32_t End, int32_t TabWidth);
    TIxoHiddenForm &FParent;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    bool FWordWrap = true;
    QString FText;
    std::vector<TIxoMemoLine> FLines;
    std::vector<int32_t> FParagraphEnds;
};

// Made on first use (the application object must exist by then), freed by
// the unit's shut-down, the memo first.
IXO_CORE_EXPORT TIxoHiddenForm &GForm();
IXO_CORE_EXPORT TIxoHiddenMemo &GMemo();

// ---- TIxoMemo ----------------------------------------------------------------------

class IXO_CORE_EXPORT TIxoMemo {
public:
    TIxoMemo();
    virtual ~TIxoMemo();
    TIxoMemo(const TIxoMemo &) = delete;
    TIxoMemo &operator=(const TIxoMemo &) = delete;

    int32_t PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int32_t Value) { FPixelsPerInch = Value; }
    TFont &Font() { return *FFont; }
    // Copies the font.
    virtual void SetFont(const TFont &Value);
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t Value) { FWidth = Value; }
    int32_t WrapHeightPercent() const { return FWrapHeightPercent; }
    void SetWrapHeightPercent(int32_t Value) { FWrapHeightPercent = Value; }
    bool WrapText() const { return FWrapText; }
    void SetWrapText(bool Value) { FWrapText = Value; }
    bool JustifyLastLine() const { return FJustifyLastLine; }
    void SetJustifyLastLine(bool Value) { FJustifyLastLine = Value; }
    // The wrapped lines of the last layout (all of them, also when WrapText
    // is off), made into a list when first asked for: the memo itself keeps
    // its text once, with where each line lies in it (MemoLineCount, MemoLine).
    const TStringList &MemoStrings() const;
    int32_t MemoLineCount() const { return int32_t(FLineSpans.size()); }
    // Line Index of the wrapped lines; EListError outside them.
    QString MemoLine(int32_t Index) const;
    // The lines that count for printing.
    int32_t MemoLines() const { return FMemoLines; }
    // The source text, UTF-8 or UTF-16LE by its byte-order mark (UTF-8 without
    // one). A text given with SetMemoText is written into it, as UTF-16LE with
    // the mark, when it is asked for.
    TMemoryStream &MemoStream();
    // The whole of Value becomes MemoStream (its bytes shared while neither
    // changes, see TMemoryStream::LoadFromStream).
    void SetMemoStream(TStream &Value);
    // The source as text: laid out as MemoStream would be holding it as
    // UTF-16LE with a byte-order mark, without a copy of it being made; an
    // empty text empties the source.
    void SetMemoText(const QString &Value);
    TIxoMemoAlignment MemoAlignment() const { return FMemoAlignment; }
    void SetMemoAlignment(TIxoMemoAlignment Value) { FMemoAlignment = Value; }
    // At least 1 after a layout.
    int32_t LineHeight() const { return FLineHeight; }
    // The segments of the line parsed last.
    const std::vector<TIxoTabStringPos> &Parts() const { return FParts; }
    // A negative begin is the first line; a negative end, or one at or past
    // MemoLines, is the last line.
    int32_t RangeBegin() const { return FRangeBegin; }
    void SetRangeBegin(int32_t Value) { FRangeBegin = Value; }
    int32_t RangeEnd() const { return FRangeEnd; }
    void SetRangeEnd(int32_t Value) { FRangeEnd = Value; }
    // Width of the line parsed last, tab advances included.
    int32_t TextLen() const { return FTextLen; }
    bool TextDriverCompatibility() const { return FTextDriverCompatibility; }
    void SetTextDriverCompatibility(bool Value) { FTextDriverCompatibility = Value; }
    bool SuppressBlankLines() const { return FSuppressBlankLines; }
    void SetSuppressBlankLines(bool Value) { FSuppressBlankLines = Value; }
    bool SuppressWhiteSpace() const { return FSuppressWhiteSpace; }
    void SetSuppressWhiteSpace(bool Value) { FSuppressWhiteSpace = Value; }
    // For each paragraph the index of its last line; filled in maJustify only.
    const std::vector<int32_t> &CarriageReturnList() const { return FCarriageReturnList; }

    // Height of the current line range at the last layout; never negative.
    int32_t PrintHeight() const { return GetPrintHeight(); }
    int32_t GetPrintHeight() const;

    // Lays the text out: MemoStrings, MemoLines, LineHeight and the
    // paragraph ends.
    void UpdateMemo();
    // Lays out again and draws the current line range with its top-left
    // corner at (x, y).
    void Print(TIxoCanvas &IxoCanvas, int32_t x, int32_t y);
    // Draws one line; Spot is its index.
    void PrintLine(TIxoCanvas &IxoCanvas, const QString &Text, const TRect &Rect, int32_t Spot);
    // Splits one line at its tabs into Parts and sets TextLen.
    void ParseString(const QString &S);
    void ClearParts();
    // Builds the paragraph-end list from MemoStream (maJustify only).
    void FindCarriageReturns();

private:
    void SetUpHidden();
    void LoadHidden();
    // The source's text as the layout takes it.
    QString SourceText() const;
    void FillCarriageReturns();
    void FirstLast(int32_t &First, int32_t &Last) const;

    int32_t FPixelsPerInch;
    std::unique_ptr<TFont> FFont;
    int32_t FWidth;
    int32_t FWrapHeightPercent = 100;
    bool FWrapText = true;
    bool FJustifyLastLine = false;
    std::vector<int32_t> FCarriageReturnList;
    // The laid-out text and its wrapped lines; the list of them when asked for.
    QString FText;
    std::vector<TIxoMemoLine> FLineSpans;
    mutable std::unique_ptr<TStringList> FMemoStrings;
    mutable bool FMemoStringsMade = true;
    int32_t FMemoLines = 0;
    std::unique_ptr<TMemoryStream> FMemoStream;
    // A source given as text, not yet written into FMemoStream.
    QString FMemoText;
    bool FHasMemoText = false;
    TIxoMemoAlignment FMemoAlignment = maLeft;
    int32_t FLineHeight = 10;
    std::vector<TIxoTabStringPos> FParts;
    int32_t FRangeBegin = -1;
    int32_t FRangeEnd = -1;
    int32_t FTextLen = 0;
    bool FTextDriverCompatibility = false;
    bool FSuppressBlankLines = false;
    bool FSuppressWhiteSpace = false;
};

} // namespace ixo
