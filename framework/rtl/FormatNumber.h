#pragma once
// Number and currency formatting with the framework's rules: FloatToStrF's
// five layouts, the FormatFloat/FormatCurr pictures and CurrToStrF.
//
// Digits are taken from the value (18 significant digits of a double, all of a
// currency amount) and rounded once, halves away from zero. NaN and the
// infinities print as "NAN", "INF" and "-INF". A value that rounds to zero
// never shows a minus sign.
//
// Picture elements (sections separated by ";": positive;negative;zero):
//   0  digit, or 0 when the number has none in that place
//   #  digit, or nothing
//   .  the first one places the decimal separator (written only when decimals follow)
//   ,  anywhere in the section: thousand separators in the integer part
//   E+ E- e+ e-  scientific; the zeros that follow give the least exponent digits;
//                E+ always writes the exponent's sign, E- only a minus
//   "xx" 'xx'    literal text; any other character is copied as it is
// An empty picture (or positive section) prints like ffGeneral with 15 digits.
// A missing or empty negative or zero section falls back to the positive one,
// which then writes a leading "-" for a negative number. A nonzero number that
// rounds to zero in its section uses the zero section when there is one.
#include "framework/IxoCoreExport.h"
#include "framework/rtl/FormatSettings.h"
#include "framework/rtl/SysUtils.h"

namespace ixo {

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Precision is the number of significant digits (1..18). Digits is, for
// ffGeneral and ffExponent, the least number of exponent digits (0..4), and
// for the others the number of decimals (0..18). ffFixed, ffNumber and
// ffCurrency fall back to the general layout when the integer part has more
// digits than Precision.
IXO_CORE_EXPORT QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
IXO_CORE_EXPORT QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                                    const TFormatSettings &fs);

IXO_CORE_EXPORT QString FormatFloat(const QString &picture, double value);
IXO_CORE_EXPORT QString FormatFloat(const QString &picture, double value, const TFormatSettings &fs);

// Currency keeps all its digits (up to 19); the layouts are those of FloatToStrF.
IXO_CORE_EXPORT QString CurrToStr(Currency value);
IXO_CORE_EXPORT QString CurrToStr(Currency value, const TFormatSettings &fs);
IXO_CORE_EXPORT QString CurrToStrF(Currency value, TFloatFormat format, int digits);
IXO_CORE_EXPORT QString CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings &fs);

IXO_CORE_EXPORT QString FormatCurr(const QString &picture, Currency value);
IXO_CORE_EXPORT QString FormatCurr(const QString &picture, Currency value, const TFormatSettings &fs);

} // namespace ixo
