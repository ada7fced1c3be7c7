#pragma once
// Numbers, text and file helpers of the run-time library, with the exact
// semantics the rest of the library relies on (rounding, MulDiv, ASCII-only
// case mapping, strict integer parsing).
#include "framework/rtl/Exceptions.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace ixo {

// ---- rounding and integer arithmetic ----------------------------------------

// Nearest integer with halves to even (banker's rounding), as the framework's Round.
int64_t Round(double value);
// Toward zero.
int64_t Trunc(double value);
// (a * b) / c with a 64-bit intermediate, halves rounded away from zero;
// -1 for a zero divisor or a result outside 32 bits, as on Windows.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// ---- Currency: a fixed-point number with four decimals ----------------------

struct Currency {
    int64_t Value = 0; // the amount times 10000

    static constexpr int64_t Scale = 10000;
    constexpr Currency() = default;
    static constexpr Currency FromRaw(int64_t raw)
    {
        Currency c;
        c.Value = raw;
        return c;
    }
    // From a double: halves to even at the fourth decimal; raises EConvertError
    // outside the representable range or for NaN.
    static Currency FromDouble(double d);
    static constexpr Currency FromInt(int64_t i) { return FromRaw(i * Scale); }
    double ToDouble() const { return double(Value) / double(Scale); }

    friend constexpr bool operator==(Currency a, Currency b) { return a.Value == b.Value; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.Value <=> b.Value; }
    friend constexpr Currency operator+(Currency a, Currency b) { return FromRaw(a.Value + b.Value); }
    friend constexpr Currency operator-(Currency a, Currency b) { return FromRaw(a.Value - b.Value); }
    Currency &operator+=(Currency o)
    {
        Value += o.Value;
        return *this;
    }
    Currency &operator-=(Currency o)
    {
        Value -= o.Value;
        return *this;
    }
};

// ---- TDateTime: days since 1899-12-30, fraction = time of day ---------------

using TDateTime = double;

struct DateParts {
    int Year = 0, Month = 0, Day = 0;
};
struct TimeParts {
    int Hour = 0, Min = 0, Sec = 0, MSec = 0;
};

TDateTime EncodeDate(int year, int month, int day);         // raises EConvertError
TDateTime EncodeTime(int hour, int min, int sec, int msec); // raises EConvertError
bool TryEncodeDate(int year, int month, int day, TDateTime &out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &out);
DateParts DecodeDate(TDateTime dt);
TimeParts DecodeTime(TDateTime dt);
int DayOfWeek(TDateTime dt); // 1 = Sunday .. 7 = Saturday
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
TDateTime Now();
TDateTime Date();
TDateTime Time();

// ---- number <-> text ---------------------------------------------------------

QString IntToStr(int64_t value);
QString IntToHex(uint64_t value, int digits);
// Optional sign, decimal digits, or "$"/"0x" hexadecimal; no blanks; raises
// EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(const QString &s);
int64_t StrToInt64(const QString &s);
int32_t StrToIntDef(const QString &s, int32_t def);
bool TryStrToInt(const QString &s, int32_t &out);
bool TryStrToInt64(const QString &s, int64_t &out);
// 15 significant digits, general form (fixed unless the exponent is < -5 or
// >= 15), decimal separator from the process-wide format settings.
QString FloatToStr(double value);
// Raises EConvertError "'<text>' is not a valid floating point value".
double StrToFloat(const QString &s);
bool TryStrToFloat(const QString &s, double &out);

// ---- text ------------------------------------------------------------------

// Only ASCII letters change, as the framework's UpperCase/LowerCase.
QString UpperCase(const QString &s);
QString LowerCase(const QString &s);
QString Trim(const QString &s); // removes characters <= ' ' at both ends
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);
int CompareText(const QString &a, const QString &b); // ASCII case-insensitive
bool SameText(const QString &a, const QString &b);

// ---- files and environment --------------------------------------------------

QString ChangeFileExt(const QString &fileName, const QString &ext);
QString ExtractFileName(const QString &fileName);
QString ExtractFilePath(const QString &fileName); // with its trailing separator
QString ExtractFileExt(const QString &fileName);  // with its dot
bool FileExists(const QString &fileName);
bool DeleteFile(const QString &fileName);

// Empty when the variable is not set.
QString GetEnvironmentVariable(const QString &name);

// The system's temporary folder (TMPDIR, else /tmp), with a trailing separator.
QString GetTempPath();

struct TempFile {
    QString Name;
    int Fd = -1; // open read/write descriptor, or -1 when the caller did not ask to keep it
};
// Creates a new, empty file named <prefix>XXXXXX in `dir` (the temporary folder
// when empty) with O_EXCL and mode 0600. With keepOpen the descriptor is
// returned and belongs to the caller; otherwise it is closed. Raises
// EFCreateError when no file can be made.
TempFile CreateTempFile(const QString &prefix, const QString &dir = {}, bool keepOpen = false);
// A temporary file to be written in full and then put in place of `target`,
// so that a failed write never leaves a half file where a good one was:
// created beside the target as ".<name>.XXXXXX" (EFCreateError when the
// folder cannot take it) with its descriptor open and locked until it is
// committed or discarded. Files of that naming left by a writer that died
// while writing (no process holds them) are removed first.
TempFile CreateReplacementFile(const QString &target);
// Raises EFCreateError, naming the target, when its folder cannot take a new
// file; makes nothing. For a writer that makes its replacement file only
// when it has something to write but must fail at once when it never could.
void CheckReplacementFolder(const QString &target);
// Puts the replacement file (written through its descriptor) in place of
// `target`: it gets the target's mode, or the mode of a newly created file,
// is synced, closed and renamed over the target. On failure it is closed and
// removed and EWriteError (or EFCreateError for the rename) is raised.
void CommitReplacementFile(const TempFile &tmp, const QString &target);
// Closes and removes a replacement file that is not to be committed.
void DiscardReplacementFile(const TempFile &tmp);

} // namespace ixo
