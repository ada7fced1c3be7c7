#pragma once
// Numbers, text and file helpers of the run-time library, with the exact
// semantics the rest of the library relies on (rounding, MulDiv, ASCII-only
// case mapping, strict integer parsing).
#include "framework/IxoCoreExport.h"
#include "framework/rtl/Exceptions.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace ixo {

// ---- rounding and integer arithmetic ----------------------------------------

// Nearest integer with halves to even (banker's rounding), as the framework's Round.
IXO_CORE_EXPORT int64_t Round(double value);
// Toward zero.
IXO_CORE_EXPORT int64_t Trunc(double value);
// (a * b) / c with a 64-bit intermediate, halves rounded away from zero;
// -1 for a zero divisor or a result outside 32 bits, as on Windows.
IXO_CORE_EXPORT int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// ---- Currency: a fixed-point number with four decimals ----------------------

struct IXO_CORE_EXPORT Currency {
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

struct IXO_CORE_EXPORT DateParts {
    int Year = 0, Month = 0, Day = 0;
};
struct IXO_CORE_EXPORT TimeParts {
    int Hour = 0, Min = 0, Sec = 0, MSec = 0;
};

IXO_CORE_EXPORT TDateTime EncodeDate(int year, int month, int day);         // raises EConvertError
IXO_CORE_EXPORT TDateTime EncodeTime(int hour, int min, int sec, int msec); // raises EConvertError
IXO_CORE_EXPORT bool TryEncodeDate(int year, int month, int day, TDateTime &out);
IXO_CORE_EXPORT bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &out);
IXO_CORE_EXPORT DateParts DecodeDate(TDateTime dt);
IXO_CORE_EXPORT TimeParts DecodeTime(TDateTime dt);
IXO_CORE_EXPORT int DayOfWeek(TDateTime dt); // 1 = Sunday .. 7 = Saturday
IXO_CORE_EXPORT bool IsLeapYear(int year);
IXO_CORE_EXPORT int DaysInMonth(int year, int month);
IXO_CORE_EXPORT TDateTime Now();
IXO_CORE_EXPORT TDateTime Date();
IXO_CORE_EXPORT TDateTime Time();

// ---- number <-> text ---------------------------------------------------------

IXO_CORE_EXPORT QString IntToStr(int64_t value);
IXO_CORE_EXPORT QString IntToHex(uint64_t value, int digits);
// Optional sign, decimal digits, or "$"/"0x" hexadecimal; no blanks; raises
// EConvertError "'<text>' is not a valid integer value".
IXO_CORE_EXPORT int32_t StrToInt(const QString &s);
IXO_CORE_EXPORT int64_t StrToInt64(const QString &s);
IXO_CORE_EXPORT int32_t StrToIntDef(const QString &s, int32_t def);
IXO_CORE_EXPORT bool TryStrToInt(const QString &s, int32_t &out);
IXO_CORE_EXPORT bool TryStrToInt64(const QString &s, int64_t &out);
// 15 significant digits, general form (fixed unless the exponent is < -5 or
// >= 15), decimal separator from the process-wide format settings.
IXO_CORE_EXPORT QString FloatToStr(double value);
// Raises EConvertError "'<text>' is not a valid floating point value".
IXO_CORE_EXPORT double StrToFloat(const QString &s);
IXO_CORE_EXPORT bool TryStrToFloat(const QString &s, double &out);

// ---- text ------------------------------------------------------------------

// Only ASCII letters change, as the framework's UpperCase/LowerCase.
IXO_CORE_EXPORT QString UpperCase(const QString &s);
IXO_CORE_EXPORT QString LowerCase(const QString &s);
IXO_CORE_EXPORT QString Trim(const QString &s); // removes characters <= ' ' at both ends
IXO_CORE_EXPORT QString TrimLeft(const QString &s);
IXO_CORE_EXPORT QString TrimRight(const QString &s);
IXO_CORE_EXPORT int CompareText(const QString &a, const QString &b); // ASCII case-insensitive
IXO_CORE_EXPORT bool SameText(const QString &a, const QString &b);

// ---- files and environment --------------------------------------------------

IXO_CORE_EXPORT QString ChangeFileExt(const QString &fileName, const QString &ext);
IXO_CORE_EXPORT QString ExtractFileName(const QString &fileName);
IXO_CORE_EXPORT QString ExtractFilePath(const QString &fileName); // with its trailing separator
IXO_CORE_EXPORT QString ExtractFileExt(const QString &fileName);  // with its dot
IXO_CORE_EXPORT bool FileExists(const QString &fileName);
IXO_CORE_EXPORT bool DeleteFile(const QString &fileName);

// Empty when the variable is not set.
IXO_CORE_EXPORT QString GetEnvironmentVariable(const QString &name);

// The system's temporary folder (TMPDIR, else /tmp), with a trailing separator.
IXO_CORE_EXPORT QString GetTempPath();

struct IXO_CORE_EXPORT TempFile {
    QString Name;
    int Fd = -1; // open read/write descriptor, or -1 when the caller did not ask to keep it
};
// Creates a new, empty file named <prefix>XXXXXX in `dir` (the temporary folder
// when empty) with O_EXCL and mode 0600. With keepOpen the descriptor is
// returned and belongs to the caller; otherwise it is closed. Raises
// EFCreateError when no file can be made.
IXO_CORE_EXPORT TempFile CreateTempFile(const QString &prefix, const QString &dir = {}, bool keepOpen = false);
// Where a save of `target` goes. A symbolic link is followed to its last
// target (which a dangling link names for creation): that file is replaced.
// A character device or a FIFO is written straight through (Direct), and so
// is, in place, a regular file that is not to be replaced: one whose folder
// cannot take a new file beside it, one with more than one name (hard
// links), one of another user in a sticky folder of another user, one with
// an ACL or extended attributes (other than security labels), or one
// reached through a process's descriptor link (/dev/stdout). A directory or a
// socket, a file this process may not write and a chain of links without end
// are refused with EFCreateError naming `target` and the reason.
struct IXO_CORE_EXPORT TWriteTarget {
    QString Path;
    bool Direct = false;
};
IXO_CORE_EXPORT TWriteTarget ResolveWriteTarget(const QString &target);
// A temporary file to be written in full and then put in place of `file`
// (a resolved target, see ResolveWriteTarget), so that a failed write never
// leaves a half file where a good one was: created beside it with a name no
// user picks (".<name>.ixo-part-XXXXXX", the name shortened to fit the file
// system's limit) and the mode 1600 (EFCreateError when the folder cannot take
// it), its descriptor open and locked until it is committed or discarded.
// It is given the owner and group of `file` when that exists; where it cannot
// be given them it is removed at once and no file is returned (Fd -1): `file`
// is then to be written in place. Files that carry both marks, belong to this
// user or to the owner of `file` and that no process holds (left by a writer
// that died while writing) are removed first; nothing else.
IXO_CORE_EXPORT TempFile CreateReplacementFile(const QString &file);
// Raises EFCreateError, naming the target, when it cannot be written (see
// ResolveWriteTarget) or its folder cannot take a new file; makes nothing.
// For a writer that makes its file only when it has something to write but
// must fail at once when it never could.
IXO_CORE_EXPORT void CheckReplacementFolder(const QString &target);
// Puts the replacement file (written through its descriptor) in place of
// `file`: it gets the file's mode and no ACL (one its folder gives new files
// is taken off), or the mode of a newly created file, is
// synced, closed and renamed over it. On failure it is closed and removed and
// EWriteError (or EFCreateError for the rename) is raised naming `shown`
// (`file` when empty).
IXO_CORE_EXPORT void CommitReplacementFile(const TempFile &tmp, const QString &file, const QString &shown = {});
// Closes and removes a replacement file that is not to be committed.
IXO_CORE_EXPORT void DiscardReplacementFile(const TempFile &tmp);

} // namespace ixo
