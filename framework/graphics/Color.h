#pragma once
// TColor: the framework's colour value. 0x00BBGGRR for an RGB colour; a
// system colour has 0xFF in its high byte and the index of the system colour
// in its low byte, and becomes RGB through a fixed table (the same on every
// machine, so reports look the same everywhere).
#include "framework/IxoCoreExport.h"
#include "framework/gdi/GdiTypes.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace ixo {

using TColor = int32_t;

inline constexpr TColor clSystemColor = TColor(0xFF000000);

inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
inline constexpr TColor clMenuHighlight = clSystemColor | 29;
inline constexpr TColor clMenuBar = clSystemColor | 30;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clLtGray = 0xC0C0C0;
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// RGB of a system colour index (COLOR_*); 0 (black) for an index without an entry.
IXO_CORE_EXPORT COLORREF GetSysColor(int32_t index);
// A system colour through the table; any other value unchanged.
IXO_CORE_EXPORT int32_t ColorToRGB(TColor color);
// The COLORREF a device context takes (the low 24 bits of ColorToRGB).
inline COLORREF ColorToColorRef(TColor color)
{
    return COLORREF(ColorToRGB(color)) & 0x00FFFFFF;
}

// "clRed", "clBtnFace", ... for a named colour, else "$00BBGGRR".
IXO_CORE_EXPORT QString ColorToString(TColor color);
// A colour identifier (any letter case) or an integer text (decimal, "$" or
// "0x" hexadecimal); raises EConvertError otherwise.
IXO_CORE_EXPORT TColor StringToColor(const QString &text);
IXO_CORE_EXPORT bool ColorToIdent(TColor color, QString &ident);
IXO_CORE_EXPORT bool IdentToColor(const QString &ident, TColor &color);
// Calls `proc` once with every colour identifier ColorToString gives, the
// standard colours first.
IXO_CORE_EXPORT void GetColorValues(const std::function<void(const QString &)> &proc);

} // namespace ixo
