#pragma once
// Fonts, pens and brushes: the framework's drawing objects. Each keeps its
// values, tells its OnChange handler only when a value really changes, can
// give its logical record (the values a Windows program gives: weight 400 or
// 700, charset, precisions, quality, pitch-and-family) and be built from one,
// and makes its device-context object on demand (Handle).
#include "framework/IxoCoreExport.h"
#include "framework/classes/Events.h"
#include "framework/classes/Persistent.h"
#include "framework/gdi/DeviceContext.h"
#include "framework/graphics/Color.h"

#include <QString>

#include <functional>
#include <initializer_list>

namespace ixo {

// The ordinals below are the framework's declaration order, which files store.
enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
enum TPenStyle : uint8_t {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate,
};
enum TPenMode : uint8_t {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor,
};
enum TBrushStyle : uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross,
};
using TFontCharset = uint8_t;

// Ordinals read from a file: a value outside the type gives the documented
// default (psSolid, pmCopy, bsSolid, fpDefault), never an index past a table.
IXO_CORE_EXPORT TPenStyle PenStyleFromOrdinal(int32_t ordinal);
IXO_CORE_EXPORT TPenMode PenModeFromOrdinal(int32_t ordinal);
IXO_CORE_EXPORT TBrushStyle BrushStyleFromOrdinal(int32_t ordinal);
IXO_CORE_EXPORT TFontPitch FontPitchFromOrdinal(int32_t ordinal);
// The raster operation (R2_*) of a pen mode.
IXO_CORE_EXPORT int32_t PenModeToRop2(TPenMode mode);
// Character-set identifiers as forms write them ("DEFAULT_CHARSET"); the
// identifier is matched ignoring case.
IXO_CORE_EXPORT bool CharsetToIdent(int32_t charset, QString &ident);
IXO_CORE_EXPORT bool IdentToCharset(const QString &ident, int32_t &charset);

class IXO_CORE_EXPORT TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle s : styles)
            FBits = uint8_t(FBits | (1u << s));
    }
    static constexpr TFontStyles FromBits(uint8_t bits)
    {
        TFontStyles s;
        s.FBits = uint8_t(bits & 0x0F);
        return s;
    }
    constexpr bool Contains(TFontStyle s) const { return (FBits >> s) & 1u; }
    constexpr TFontStyles &Include(TFontStyle s)
    {
        FBits = uint8_t(FBits | (1u << s));
        return *this;
    }
    constexpr TFontStyles &Exclude(TFontStyle s)
    {
        FBits = uint8_t(FBits & ~(1u << s));
        return *this;
    }
    constexpr uint8_t Bits() const { return FBits; }
    constexpr bool Empty() const { return FBits == 0; }
    friend constexpr bool operator==(TFontStyles a, TFontStyles b) { return a.FBits == b.FBits; }

private:
    uint8_t FBits = 0;
};

// Base of TFont, TPen and TBrush: the change notification and the handle.
class IXO_CORE_EXPORT TGraphicsObject : public TPersistent {
    IXO_CLASS(TGraphicsObject, TPersistent)
public:
    TGraphicsObject() = default;
    ~TGraphicsObject() override;
    TNotifyEvent OnChange;
    // Counts every change of the object's values, told to OnChange or not
    // (inside an update, with OnChange unset, or a change that notifies
    // nobody), so that a holder can tell cheaply whether what it made from
    // the values is still current.
    uint64_t ChangeCount() const { return FChangeCount; }

protected:
    // Drops the handle and tells OnChange, unless an update is in progress.
    void Changed();
    // Several changes, one notification (and only when something changed).
    void BeginUpdate() { ++FUpdating; }
    void EndUpdate();
    void ReleaseHandle();
    HGDIOBJ FHandle = nullptr;
    uint64_t FChangeCount = 0;

private:
    int FUpdating = 0;
    bool FChangedWhileUpdating = false;
};

class IXO_CORE_EXPORT TFont : public TGraphicsObject {
    IXO_CLASS(TFont, TGraphicsObject)
public:
    TFont();
    // Published: Charset, Color, Height, Name, Pitch (default fpDefault),
    // Size (not stored: Height carries it), Style.
    static void Publish(TPublisher<TFont> &p);
    void Assign(const TPersistent *source) override;

    QString Name() const { return FName; }
    void SetName(const QString &name);
    // Points: -MulDiv(Height, 72, PixelsPerInch) (so a positive, cell height gives a negative size).
    int32_t Size() const;
    void SetSize(int32_t points);
    // Pixels at PixelsPerInch; negative = character height, positive = cell height.
    int32_t Height() const { return FHeight; }
    void SetHeight(int32_t height);
    // The resolution Height is given in; changing it keeps Height. Values
    // below 1 are ignored.
    int32_t PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int32_t ppi);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    // Style as a bit mask (bit i = TFontStyle i), as forms stream it.
    uint8_t StyleBits() const { return FStyle.Bits(); }
    void SetStyleBits(uint8_t bits) { SetStyle(TFontStyles::FromBits(bits)); }
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch pitch);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset charset);
    // The family hint (FF_SWISS, FF_ROMAN, ...) of the pitch-and-family byte.
    uint8_t Family() const { return FFamily; }
    void SetFamily(uint8_t family);

    LOGFONTW LogFont() const;
    // The same into Out, in place.
    void GetLogFont(LOGFONTW &Out) const;
    // Takes height, styles (bold from weight 700 up), charset, pitch, family
    // and face name; one OnChange when anything changed.
    void SetLogFont(const LOGFONTW &lf);
    // A device-context font of LogFont(), made on first use, dropped on change.
    HFONT Handle();
    // Takes the logical font of a device-context font (a stock one too), as
    // SetLogFont; a handle that is not a live font changes nothing.
    void SetHandle(HFONT font);

private:
    QString FName;
    int32_t FHeight;
    int32_t FPixelsPerInch;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
    TFontPitch FPitch = fpDefault;
    TFontCharset FCharset = DEFAULT_CHARSET;
    uint8_t FFamily = FF_DONTCARE;
};

class IXO_CORE_EXPORT TPen : public TGraphicsObject {
    IXO_CLASS(TPen, TGraphicsObject)
public:
    TPen() = default;
    // Published: Color (default clBlack), Mode (pmCopy), Style (psSolid), Width (1).
    static void Publish(TPublisher<TPen> &p);
    void Assign(const TPersistent *source) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    // Negative widths are ignored.
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t width);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle style);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode mode);

    LOGPEN LogPen() const;
    void SetLogPen(const LOGPEN &lp);
    HPEN Handle();
    // Takes the logical pen of a device-context pen (a stock one too).
    void SetHandle(HPEN pen);

private:
    TColor FColor = clBlack;
    int32_t FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

class IXO_CORE_EXPORT TBrush : public TGraphicsObject {
    IXO_CLASS(TBrush, TGraphicsObject)
public:
    TBrush() = default;
    // Published: Color (default clWhite), Style (bsSolid).
    static void Publish(TPublisher<TBrush> &p);
    void Assign(const TPersistent *source) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style);

    LOGBRUSH LogBrush() const;
    void SetLogBrush(const LOGBRUSH &lb);
    HBRUSH Handle();
    // Takes the logical brush of a device-context brush (a stock one too).
    void SetHandle(HBRUSH brush);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

} // namespace ixo
