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
#include "framework/rtl/FormatSettings.h"
#include "framework/rtl/SysUtils.h"

namespace ixo {

QString FormatDateTime(const QString &picture, TDateTime value);
QString FormatDateTime(const QString &picture, TDateTime value, const TFormatSettings &fs);

QString DateToStr(TDateTime value);     // the short date format
QString TimeToStr(TDateTime value);     // the long time format
QString DateTimeToStr(TDateTime value); // "c"
QString DateToStr(TDateTime value, const TFormatSettings &fs);
QString TimeToStr(TDateTime value, const TFormatSettings &fs);
QString DateTimeToStr(TDateTime value, const TFormatSettings &fs);

// Dates are two or three numbers separated by the date separator, in the order
// of the short date format (month, day, year by default); a missing year is the
// current one and a year of one or two digits falls in the century window.
// Times are hour[:min[:sec[.fraction]]] with an optional AM/PM before or after.
// Blanks are allowed around the parts. Failures raise EConvertError
// "'<text>' is not a valid date" / "... time" / "... date and time".
TDateTime StrToDate(const QString &s);
TDateTime StrToTime(const QString &s);
TDateTime StrToDateTime(const QString &s);
bool TryStrToDate(const QString &s, TDateTime &out, const TFormatSettings &fs);
bool TryStrToTime(const QString &s, TDateTime &out, const TFormatSettings &fs);
bool TryStrToDateTime(const QString &s, TDateTime &out, const TFormatSettings &fs);

} // namespace ixo
