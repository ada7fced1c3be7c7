/*
 * Converts TColor values to and from their cl names and text, and resolves system colours from a
 * fixed palette. ColorNames is the single table behind name lookup in both directions and behind
 * the name enumeration; it is searched linearly in table order. SysColors holds the COLORREF for
 * each system-colour index. ColorToString and StringToColor build on the name lookups and fall
 * back to hex text or an integer parse.
 */
#include "framework/graphics/Color.h"

#include "framework/rtl/SysUtils.h"

namespace ixo {

namespace {

struct TColorName {
    TColor Value;
    const char *Name;
};

// Scanned linearly from the top, so for a value listed more than once ColorToIdent returns the
// first name.
const TColorName ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// A classic light scheme, fixed so that output does not depend on the desktop.
const COLORREF SysColors[] = {
    RGB(212, 208, 200), // scroll bar
    RGB(58, 110, 165),  // background
    RGB(10, 36, 106),   // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(212, 208, 200), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(212, 208, 200), // active border
    RGB(212, 208, 200), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(10, 36, 106),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(212, 208, 200), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(212, 208, 200), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(64, 64, 64),    // 3D dark shadow
    RGB(212, 208, 200), // 3D light
    RGB(0, 0, 0),       // info text
    RGB(255, 255, 225), // info background
    RGB(0, 0, 0),       // (no entry)
    RGB(0, 0, 128),     // hot light
    RGB(166, 202, 240), // gradient active caption
    RGB(192, 192, 192), // gradient inactive caption
    RGB(49, 106, 197),  // menu highlight
    RGB(236, 233, 216), // menu bar
};

} // namespace

COLORREF GetSysColor(int32_t index)
{
    // Negative indices and indices past the end of the table give 0, which is black.
    if (index < 0 || index >= int32_t(std::size(SysColors))) return 0;
    return SysColors[index];
}

int32_t ColorToRGB(TColor color)
{
    // A negative TColor names a system colour by its low byte: a value whose low byte is 5 gives
    // SysColors[5], RGB(255, 255, 255). Low bytes past the end of the table give 0.
    if (color < 0) return int32_t(GetSysColor(color & 0xFF));
    // Non-negative values pass through unchanged.
    return color;
}

bool ColorToIdent(TColor color, QString &ident)
{
    // The first match in table order wins; when nothing matches, ident is left untouched.
    for (const TColorName &n : ColorNames)
        if (n.Value == color) {
            ident = QString::fromLatin1(n.Name);
            return true;
        }
    return false;
}

bool IdentToColor(const QString &ident, TColor &color)
{
    // Matching ignores case, so "CLRED" finds clRed. The table is searched before the two aliases
    // below.
    for (const TColorName &n : ColorNames)
        if (ident.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) {
            color = n.Value;
            return true;
        }
    // The two names of the same greys.
    if (ident.compare(QLatin1String("clLtGray"), Qt::CaseInsensitive) == 0) {
        color = clLtGray;
        return true;
    }
    if (ident.compare(QLatin1String("clDkGray"), Qt::CaseInsensitive) == 0) {
        color = clDkGray;
        return true;
    }
    // On failure, color is left unchanged.
    return false;
}

QString ColorToString(TColor color)
{
    QString ident;
    if (ColorToIdent(color, ident)) return ident;
    // The cast to uint32_t prints a negative value as its full 32-bit pattern instead of with a
    // minus sign.
    return QLatin1Char('$') + IntToHex(uint32_t(color), 8);
}

TColor StringToColor(const QString &text)
{
    TColor c;
    // A known name wins; otherwise the text must parse as a 64-bit integer.
    if (IdentToColor(text, c)) return c;
    int64_t v;
    // Values from INT32_MIN to UINT32_MAX are accepted and pass through uint32_t, so 4294967295
    // and -1 give the same bits.
    if (TryStrToInt64(text, v) && v >= INT32_MIN && v <= UINT32_MAX) return TColor(uint32_t(v));
    // Any other text, out-of-range numbers included, raises EConvertError.
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

void GetColorValues(const std::function<void(const QString &)> &proc)
{
    // Names come in table order; the clLtGray and clDkGray aliases are not listed.
    for (const TColorName &n : ColorNames)
        proc(QString::fromLatin1(n.Name));
}

} // namespace ixo
