/*
 * Builds the default settings and holds the process-wide instance. The constructor fills the month
 * and day names from fixed English tables, and every other field keeps its in-class default.
 */
#include "framework/rtl/FormatSettings.h"

namespace ixo {

TFormatSettings::TFormatSettings()
{
    static const char *const shortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char *const longMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
    static const char *const shortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const longDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 12; ++i) {
        ShortMonthNames[i] = QString::fromLatin1(shortMonths[i]);
        LongMonthNames[i] = QString::fromLatin1(longMonths[i]);
    }
    for (int i = 0; i < 7; ++i) {
        ShortDayNames[i] = QString::fromLatin1(shortDays[i]);
        LongDayNames[i] = QString::fromLatin1(longDays[i]);
    }
}

TFormatSettings &FormatSettings()
{
    // The instance is created on the first call and shared from then on. Callers get a modifiable
    // reference, so a change shows in every routine that takes no settings argument.
    static TFormatSettings settings;
    return settings;
}

} // namespace ixo
