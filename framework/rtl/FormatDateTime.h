#pragma once
// Date and time formatting and parsing with the framework's pictures.
//
// FormatDateTime picture elements (letters in any case):
//   c       short date, then " " and the long time unless the time is exactly midnight
//   d dd    day; ddd dddd short and long day name; ddddd short date; dddddd long date
//   m mm    month (minutes when right after an h or hh); mmm mmmm short and long month name
//   yy yyyy two- and four-digit year
//   h hh    hour (12-hour clock when an am/pm element follows before the next h)
//   n nn    minute; s ss second; z zzz millisecond
//   t tt    short and long time format
//   am/pm a/p   "am" or "pm" ("a" or "p") in the letter case written
//   ampm    the settings' TimeAMString or TimePMString
//   / :     the date and time separators
//   "xx" 'xx'   literal text; any other character is copied as it is
// An empty picture is "c". Days beyond the time of day are not shown by the
// time elements (hh:nn of 1.5 days is 12:00). NaN and the infinities raise
// EInvalidOperation.
#include "framework/IxoCoreExport.h"
#include "framework/rtl/FormatSettings.h"
#include "framework/rtl/SysUtils.h"

namespace ixo {

IXO_CORE_EXPORT QString FormatDateTime(const QString &picture, TDateTime value);
IXO_CORE_EXPORT QString FormatDateTime(const QString &picture, TDateTime value, const TFormatSettings &fs);

IXO_CORE_EXPORT QString DateToStr(TDateTime value);     // the short date format
IXO_CORE_EXPORT QString TimeToStr(TDateTime value);     // the long time format
IXO_CORE_EXPORT QString DateTimeToStr(TDateTime value); // "c"
IXO_CORE_EXPORT QString DateToStr(TDateTime value, const TFormatSettings &fs);
IXO_CORE_EXPORT QString TimeToStr(TDateTime value, const TFormatSettings &fs);
IXO_CORE_EXPORT QString DateTimeToStr(TDateTime value, const TFormatSettings &fs);

// Dates are two or three numbers separated by the date separator, in the order
// of the short date format (month, day, year by default); a missing year is the
// current one and a year of one or two digits falls in the century window.
// Times are hour[:min[:sec[.fraction]]] with an optional AM/PM before or after.
// Blanks are allowed around the parts. Failures raise EConvertError
// "'<text>' is not a valid date" / "... time" / "... date and time".
IXO_CORE_EXPORT TDateTime StrToDate(const QString &s);
IXO_CORE_EXPORT TDateTime StrToTime(const QString &s);
IXO_CORE_EXPORT TDateTime StrToDateTime(const QString &s);
IXO_CORE_EXPORT bool TryStrToDate(const QString &s, TDateTime &out, const TFormatSettings &fs);
IXO_CORE_EXPORT bool TryStrToTime(const QString &s, TDateTime &out, const TFormatSettings &fs);
IXO_CORE_EXPORT bool TryStrToDateTime(const QString &s, TDateTime &out, const TFormatSettings &fs);

} // namespace ixo
