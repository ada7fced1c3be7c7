/*
 * Implements fonts, pens and brushes. Each setter first clamps or filters its value and returns
 * early when nothing changes; otherwise it calls Changed. Changed bumps the change count, drops
 * the cached GDI handle and tells OnChange, unless a BeginUpdate/EndUpdate pair defers that.
 * Assign and the SetLog* methods wrap several setters in one update, so a holder gets at most one
 * OnChange. Handle rebuilds the device-context object lazily from the logical record, and
 * SetHandle reads a handle's record back through the same setters.
 */
#include "framework/graphics/Graphics.h"

#include "framework/graphics/Screen.h"
#include "framework/rtl/SysUtils.h"

namespace ixo {

// Out-of-range ordinals fall back to the default, negative ones included; e.g. 9, one past
// psAlternate, gives psSolid.
TPenStyle PenStyleFromOrdinal(int32_t ordinal)
{
    return ordinal >= psSolid && ordinal <= psAlternate ? TPenStyle(ordinal) : psSolid;
}

TPenMode PenModeFromOrdinal(int32_t ordinal)
{
    return ordinal >= pmBlack && ordinal <= pmNotXor ? TPenMode(ordinal) : pmCopy;
}

TBrushStyle BrushStyleFromOrdinal(int32_t ordinal)
{
    return ordinal >= bsSolid && ordinal <= bsDiagCross ? TBrushStyle(ordinal) : bsSolid;
}

TFontPitch FontPitchFromOrdinal(int32_t ordinal)
{
    return ordinal >= fpDefault && ordinal <= fpFixed ? TFontPitch(ordinal) : fpDefault;
}

int32_t PenModeToRop2(TPenMode mode)
{
    // Indexed by TPenMode ordinal, so the order must stay that of the enum: 16 entries, pmBlack to
    // pmNotXor.
    static const int32_t rops[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                   R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                   R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                   R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
    // mode is unsigned, so only the upper bound needs checking; e.g. 16 gives R2_COPYPEN instead
    // of reading past the table.
    return mode <= pmNotXor ? rops[mode] : R2_COPYPEN;
}

namespace {
struct TCharsetName {
    int32_t Value;
    const char *Name;
};
// Searched linearly in both directions, so the order of entries does not matter; the names are the
// identifiers forms write.
const TCharsetName CharsetNames[] = {
    {0, "ANSI_CHARSET"},          {1, "DEFAULT_CHARSET"},      {2, "SYMBOL_CHARSET"},    {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},    {129, "HANGEUL_CHARSET"},    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"},      {162, "TURKISH_CHARSET"}, {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},      {178, "ARABIC_CHARSET"},     {186, "BALTIC_CHARSET"},  {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},        {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
};
} // namespace

// An unlisted charset, e.g. 3, returns false and leaves ident untouched.
bool CharsetToIdent(int32_t charset, QString &ident)
{
    for (const TCharsetName &n : CharsetNames)
        if (n.Value == charset) {
            ident = QString::fromLatin1(n.Name);
            return true;
        }
    return false;
}

// Matching ignores case, so "default_charset" gives 1; with no match charset is left untouched.
bool IdentToCharset(const QString &ident, int32_t &charset)
{
    for (const TCharsetName &n : CharsetNames)
        if (ident.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) {
            charset = n.Value;
            return true;
        }
    return false;
}

// --- published properties ------------------------------------------------------

void TFont::Publish(TPublisher<TFont> &p)
{
    p.Prop("Charset", &TFont::Charset, &TFont::SetCharset);
    p.Prop("Color", &TFont::Color, &TFont::SetColor).Type("TColor");
    p.Prop("Height", &TFont::Height, &TFont::SetHeight);
    p.Prop("Name", &TFont::Name, &TFont::SetName);
    // The names are listed in enum ordinal order, which is how each name maps to its stored value.
    p.Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, {"fpDefault", "fpVariable", "fpFixed"}).Default(fpDefault);
    p.Prop("Size", &TFont::Size, &TFont::SetSize).Stored(false);
    // Streamed as a bit set in TFontStyle order; FromBits keeps only the low four bits.
    p.Set("Style", &TFont::StyleBits, &TFont::SetStyleBits, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
}

void TPen::Publish(TPublisher<TPen> &p)
{
    p.Prop("Color", &TPen::Color, &TPen::SetColor).Default(clBlack).Type("TColor");
    p.Enum("Mode", &TPen::Mode, &TPen::SetMode,
           {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
            "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor"})
        .Default(pmCopy);
    p.Enum("Style", &TPen::Style, &TPen::SetStyle,
           {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame", "psUserStyle",
            "psAlternate"})
        .Default(psSolid);
    p.Prop("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

void TBrush::Publish(TPublisher<TBrush> &p)
{
    p.Prop("Color", &TBrush::Color, &TBrush::SetColor).Default(clWhite).Type("TColor");
    p.Enum("Style", &TBrush::Style, &TBrush::SetStyle,
           {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"})
        .Default(bsSolid);
}

// --- TGraphicsObject ---------------------------------------------------------

namespace {
// The source of an Assign as a T, or nullptr. A canvas assigns fonts and
// brushes for every label a report draws: a source of exactly the class is
// told by its class record, cheaper than a dynamic_cast, kept for the rest.
template <class T> const T *SourceOf(const TPersistent *source)
{
    // A subclass fails the exact check and goes through dynamic_cast; a null source gives nullptr
    // there too.
    if (source && source->ClassType() == &T::StaticClass()) return static_cast<const T *>(source);
    return dynamic_cast<const T *>(source);
}
} // namespace

TGraphicsObject::~TGraphicsObject()
{
    ReleaseHandle();
}

void TGraphicsObject::ReleaseHandle()
{
    if (FHandle) {
        DeleteObject(FHandle); // a device context still holding it keeps it until it lets go
        FHandle = nullptr;
    }
}

// The count and the handle change even inside an update, so Handle called mid-update still matches
// the current values; only the notification waits.
void TGraphicsObject::Changed()
{
    ++FChangeCount;
    ReleaseHandle();
    if (FUpdating > 0) {
        FChangedWhileUpdating = true;
        return;
    }
    if (OnChange) OnChange(this);
}

void TGraphicsObject::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate does nothing, and only the outermost end
    // notifies. For example, Begin, Begin, SetColor, End leaves 1 and stays quiet, and the last
    // End notifies. The replayed Changed bumps the count once more.
    if (FUpdating > 0 && --FUpdating == 0 && FChangedWhileUpdating) {
        // Cleared first so that the replayed Changed, with no update open, notifies instead of
        // deferring again.
        FChangedWhileUpdating = false;
        Changed();
    }
}

// --- TFont ---------------------------------------------------------------------

TFont::TFont() : FName(QStringLiteral("MS Sans Serif")), FPixelsPerInch(Screen().PixelsPerInch())
{
    // The default is 8 points at the screen's resolution at construction; at 96 ppi, -MulDiv(8,
    // 96, 72) = -11, a character height. A TScreenPixelsPerInchScope open at construction time
    // decides this.
    FHeight = -MulDiv(8, FPixelsPerInch, 72);
}

void TFont::Assign(const TPersistent *source)
{
    const auto *f = SourceOf<TFont>(source);
    if (!f) {
        TGraphicsObject::Assign(source);
        return;
    }
    if (f == this) return;
    // One update, so an Assign gives at most one OnChange. Example: a 96-ppi source with Height
    // -11 (8 points) becomes Height -13 in a 120-ppi font.
    BeginUpdate();
    SetName(f->FName);
    // Between resolutions the size in points carries over, not the pixels.
    if (f->FPixelsPerInch != FPixelsPerInch)
        SetSize(f->Size());
    else
        SetHeight(f->FHeight);
    // PixelsPerInch itself is not copied; this font keeps its own resolution.
    SetColor(f->FColor);
    SetStyle(f->FStyle);
    SetPitch(f->FPitch);
    SetCharset(f->FCharset);
    SetFamily(f->FFamily);
    EndUpdate();
}

void TFont::SetName(const QString &name)
{
    // An empty name is ignored, so the face name keeps its previous value, SetLogFont included.
    if (name.isEmpty() || name == FName) return;
    FName = name;
    Changed();
}

int32_t TFont::Size() const
{
    // MulDiv rounds. At 96 ppi, Height -11 gives 8 and Height 16 (a cell height) gives -12.
    return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int32_t points)
{
    // At 96 ppi, 10 points gives -13, and Size() reads that back as 10.
    SetHeight(-MulDiv(points, FPixelsPerInch, 72));
}

void TFont::SetHeight(int32_t height)
{
    if (height == FHeight) return;
    FHeight = height;
    Changed();
}

void TFont::SetPixelsPerInch(int32_t ppi)
{
    // Size changes with it, though nobody is told.
    if (ppi > 0 && ppi != FPixelsPerInch) {
        // Only the count moves. Height, and with it LogFont and the cached handle, stay as they
        // were, so Changed is not needed and OnChange is not told.
        FPixelsPerInch = ppi;
        ++FChangeCount;
    }
}

void TFont::SetColor(TColor color)
{
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style)
{
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch)
{
    // An out-of-range value, e.g. 3, becomes fpDefault.
    pitch = FontPitchFromOrdinal(pitch);
    if (pitch == FPitch) return;
    FPitch = pitch;
    Changed();
}

void TFont::SetCharset(TFontCharset charset)
{
    if (charset == FCharset) return;
    FCharset = charset;
    Changed();
}

void TFont::SetFamily(uint8_t family)
{
    // Only the high nibble, the family part of the pitch-and-family byte, is kept; e.g. 0x22 gives
    // 0x20.
    family &= 0xF0;
    if (family == FFamily) return;
    FFamily = family;
    Changed();
}

LOGFONTW TFont::LogFont() const
{
    LOGFONTW lf;
    GetLogFont(lf);
    return lf;
}

void TFont::GetLogFont(LOGFONTW &lf) const
{
    // Zeroed first, so width, escapement and orientation are 0.
    lf = LOGFONTW{};
    lf.lfHeight = FHeight;
    // Only two weights are produced. SetLogFont reads every weight from FW_BOLD up as bold, so 600
    // round-trips to normal and 900 to 700.
    lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
    lf.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = FCharset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    const uint8_t pitch = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    lf.lfPitchAndFamily = uint8_t(pitch | FFamily);
    lf.SetFaceName(FName);
}

void TFont::SetLogFont(const LOGFONTW &lf)
{
    // All the setters below share one update, so there is one notification.
    BeginUpdate();
    SetHeight(lf.lfHeight);
    TFontStyles style;
    if (lf.lfWeight >= FW_BOLD) style.Include(fsBold);
    if (lf.lfItalic) style.Include(fsItalic);
    if (lf.lfUnderline) style.Include(fsUnderline);
    if (lf.lfStrikeOut) style.Include(fsStrikeOut);
    SetStyle(style);
    SetCharset(lf.lfCharSet);
    // The low two bits hold the pitch; a value that is neither fixed nor variable gives fpDefault.
    const uint8_t pitch = lf.lfPitchAndFamily & 0x03;
    SetPitch(pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault);
    SetFamily(lf.lfPitchAndFamily & 0xF0);
    // An empty face name leaves the current name.
    SetName(lf.FaceName());
    EndUpdate();
}

HFONT TFont::Handle()
{
    // Made from LogFont() on first use and kept until Changed or the destructor deletes it; while
    // creation gives null, each call tries again.
    if (!FHandle) FHandle = CreateFontIndirectW(LogFont());
    return static_cast<HFONT>(FHandle);
}

void TFont::SetHandle(HFONT font)
{
    LOGFONTW lf;
    // Only a call that fills a full record is used; anything else leaves the font unchanged. The
    // given handle is only read, never stored or deleted.
    if (GetObjectW(font, sizeof lf, &lf) == int32_t(sizeof lf)) SetLogFont(lf);
}

// --- TPen ------------------------------------------------------------------------

void TPen::Assign(const TPersistent *source)
{
    const auto *p = SourceOf<TPen>(source);
    if (!p) {
        TGraphicsObject::Assign(source);
        return;
    }
    if (p == this) return;
    // One update, so the four setters give at most one OnChange.
    BeginUpdate();
    SetColor(p->FColor);
    SetWidth(p->FWidth);
    SetStyle(p->FStyle);
    SetMode(p->FMode);
    EndUpdate();
}

void TPen::SetColor(TColor color)
{
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TPen::SetWidth(int32_t width)
{
    // 0 is accepted; negative values are ignored.
    if (width < 0 || width == FWidth) return;
    FWidth = width;
    Changed();
}

void TPen::SetStyle(TPenStyle style)
{
    style = PenStyleFromOrdinal(style);
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

void TPen::SetMode(TPenMode mode)
{
    mode = PenModeFromOrdinal(mode);
    if (mode == FMode) return;
    FMode = mode;
    Changed();
}

LOGPEN TPen::LogPen() const
{
    LOGPEN lp;
    lp.lopnStyle = FStyle; // the framework's order is GDI's PS_* order
    // LOGPEN takes the width from X only.
    lp.lopnWidth = TPoint{FWidth, 0};
    // A system colour is resolved through the table, and the high byte is cleared.
    lp.lopnColor = ColorToColorRef(FColor);
    return lp;
}

void TPen::SetLogPen(const LOGPEN &lp)
{
    BeginUpdate();
    // PS_STYLE_MASK strips end-cap and join bits; a style past psAlternate becomes psSolid. Mode
    // is not part of LOGPEN, so it keeps its value.
    SetStyle(PenStyleFromOrdinal(int32_t(lp.lopnStyle & PS_STYLE_MASK)));
    SetWidth(lp.lopnWidth.X);
    // The colour comes back as plain RGB; a system colour is not recovered.
    SetColor(TColor(lp.lopnColor & 0x00FFFFFF));
    EndUpdate();
}

HPEN TPen::Handle()
{
    // Mode is not part of LOGPEN, so this handle does not carry it.
    if (!FHandle) FHandle = CreatePenIndirect(LogPen());
    return static_cast<HPEN>(FHandle);
}

void TPen::SetHandle(HPEN pen)
{
    LOGPEN lp;
    if (GetObjectW(pen, sizeof lp, &lp) == int32_t(sizeof lp)) SetLogPen(lp);
}

// --- TBrush ----------------------------------------------------------------------

void TBrush::Assign(const TPersistent *source)
{
    const auto *b = SourceOf<TBrush>(source);
    if (!b) {
        TGraphicsObject::Assign(source);
        return;
    }
    if (b == this) return;
    // One update, so color and style give at most one OnChange.
    BeginUpdate();
    SetColor(b->FColor);
    SetStyle(b->FStyle);
    EndUpdate();
}

void TBrush::SetColor(TColor color)
{
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style)
{
    style = BrushStyleFromOrdinal(style);
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

LOGBRUSH TBrush::LogBrush() const
{
    LOGBRUSH lb;
    lb.lbColor = ColorToColorRef(FColor);
    switch (FStyle) {
    case bsSolid:
        lb.lbStyle = BS_SOLID;
        break;
    case bsClear:
        lb.lbStyle = BS_NULL;
        break;
    default:
        lb.lbStyle = BS_HATCHED;
        // The hatch styles map in order, e.g. bsCross (6) gives HS_CROSS (4).
        lb.lbHatch = uintptr_t(FStyle - bsHorizontal); // HS_HORIZONTAL ... HS_DIAGCROSS
        break;
    }
    return lb;
}

void TBrush::SetLogBrush(const LOGBRUSH &lb)
{
    BeginUpdate();
    SetColor(TColor(lb.lbColor & 0x00FFFFFF));
    switch (lb.lbStyle) {
    case BS_NULL:
        SetStyle(bsClear);
        break;
    case BS_HATCHED:
        // The inverse of LogBrush: hatch 5 gives bsDiagCross, and a larger hatch gives bsSolid.
        SetStyle(lb.lbHatch <= HS_DIAGCROSS ? TBrushStyle(bsHorizontal + lb.lbHatch) : bsSolid);
        break;
    default:
        // BS_SOLID and every other style (patterns included) become a solid brush of the read
        // colour.
        SetStyle(bsSolid);
        break;
    }
    EndUpdate();
}

HBRUSH TBrush::Handle()
{
    // Lazy, like the font and pen handles: kept until a change drops it.
    if (!FHandle) FHandle = CreateBrushIndirect(LogBrush());
    return static_cast<HBRUSH>(FHandle);
}

void TBrush::SetHandle(HBRUSH brush)
{
    LOGBRUSH lb;
    // As with fonts, a handle that yields no full record changes nothing and is not kept.
    if (GetObjectW(brush, sizeof lb, &lb) == int32_t(sizeof lb)) SetLogBrush(lb);
}

} // namespace ixo
