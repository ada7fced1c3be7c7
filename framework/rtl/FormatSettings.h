#pragma once
// The settings that number, currency and date formatting read: separators,
// currency layout and the date and time pictures. The defaults are fixed (an
// English, US-style layout) so that output never depends on the machine's
// locale; an application that wants other texts changes the process-wide
// instance once at start-up.
#include "framework/IxoCoreExport.h"

#include <QChar>
#include <QString>
#include <cstdint>

namespace ixo {

struct IXO_CORE_EXPORT TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QChar ListSeparator = QLatin1Char(',');
    QString CurrencyString = QStringLiteral("$");
    // Positive amounts: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    uint8_t CurrencyFormat = 0;
    // Negative amounts, 0..15: "($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
    // "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)".
    uint8_t NegCurrFormat = 0;
    uint8_t CurrencyDecimals = 2;
    QString ShortDateFormat = QStringLiteral("M/d/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    QString ShortTimeFormat = QStringLiteral("h:mm AMPM");
    QString LongTimeFormat = QStringLiteral("h:mm:ss AMPM");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QString ShortMonthNames[12];
    QString LongMonthNames[12];
    QString ShortDayNames[7]; // Sunday first
    QString LongDayNames[7];
    // Two-digit years are read within this many years before the current year
    // and (100 - window) after; 0 puts them in the current century.
    int TwoDigitYearCenturyWindow = 50;

    TFormatSettings();
};

// The process-wide settings that the routines without a settings argument use.
// Only the user-interface thread should change them.
IXO_CORE_EXPORT TFormatSettings &FormatSettings();

} // namespace ixo
