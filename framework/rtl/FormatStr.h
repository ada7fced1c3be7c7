#pragma once
// Format: the framework's printf-like formatting. A specifier is
//   "%" [index ":"] ["-"] [width] ["." precision] type
// where index, width and precision may be "*" (taken from the next argument)
// and index counts from 0 (later specifiers continue after it). Types:
//   d  integer; precision = least digits       u  unsigned integer
//   e  scientific, precision digits (15)       f  fixed, precision decimals (2)
//   g  general, precision digits (15)          n  as f with thousand separators
//   m  currency, precision decimals (CurrencyDecimals)
//   p  pointer as 16 hex digits                s  text; precision = most characters
//   x  hexadecimal; precision = least digits   %% a percent sign
// Width pads with blanks on the left, or on the right after "-". An argument
// of the wrong kind or a missing one raises EConvertError.
#include "framework/IxoCoreExport.h"
#include "framework/rtl/FormatSettings.h"
#include "framework/rtl/SysUtils.h"

#include <concepts>
#include <initializer_list>

namespace ixo {

// One argument of Format.
class IXO_CORE_EXPORT TVarRec {
public:
    enum Kind { vtInteger, vtFloat, vtCurrency, vtString, vtPointer };

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) TVarRec(T v)
        : FKind(vtInteger), FInt(int64_t(v)), FWide(sizeof(T) > 4), FUnsigned(std::is_unsigned_v<T>)
    {
    }
    TVarRec(double v) : FKind(vtFloat), FFloat(v) {}
    TVarRec(Currency v) : FKind(vtCurrency), FInt(v.Value) {}
    TVarRec(const QString &v) : FKind(vtString), FString(v) {}
    TVarRec(const char *v) : FKind(vtString), FString(QString::fromUtf8(v)) {}
    TVarRec(QChar v) : FKind(vtString), FString(v) {}
    TVarRec(char v) : FKind(vtString), FString(QChar(QLatin1Char(v))) {}
    TVarRec(const void *v) : FKind(vtPointer), FInt(int64_t(reinterpret_cast<uintptr_t>(v))) {}

    Kind VType() const { return FKind; }
    int64_t AsInt() const { return FInt; }
    bool Wide() const { return FWide; }
    bool IsUnsigned() const { return FUnsigned; }
    double AsFloat() const { return FFloat; }
    const QString &AsString() const { return FString; }

private:
    Kind FKind;
    int64_t FInt = 0;
    bool FWide = false;     // from a 64-bit integer: %u and %x show all 64 bits
    bool FUnsigned = false; // from an unsigned type
    double FFloat = 0;
    QString FString;
};

IXO_CORE_EXPORT QString Format(const QString &format, std::initializer_list<TVarRec> args);
IXO_CORE_EXPORT QString Format(const QString &format, std::initializer_list<TVarRec> args, const TFormatSettings &fs);

} // namespace ixo
