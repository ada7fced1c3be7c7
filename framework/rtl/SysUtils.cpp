#include "framework/rtl/SysUtils.h"
#include "framework/rtl/FormatSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace ixo {

void Abort()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}

// ---- rounding ----------------------------------------------------------------

int64_t Round(double value)
{
    if (std::isnan(value) || std::isinf(value))
        throw EInvalidOperation(QStringLiteral("Invalid floating point operation"));
    // Beyond 2^63 no whole number of 64 bits holds the result.
    if (!(std::fabs(value) < 9223372036854775808.0))
        throw EInvalidOperation(QStringLiteral("%1 is beyond the whole numbers of 64 bits").arg(value));
    // nearbyint honours the current rounding mode, which is to-nearest-even
    // unless someone changed it; do not depend on that.
    double whole = std::floor(value);
    double frac = value - whole;
    double r;
    if (frac > 0.5)
        r = whole + 1;
    else if (frac < 0.5)
        r = whole;
    else
        r = std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1;
    return static_cast<int64_t>(r);
}

int64_t Trunc(double value)
{
    if (std::isnan(value) || std::isinf(value))
        throw EInvalidOperation(QStringLiteral("Invalid floating point operation"));
    // Beyond 2^63 no whole number of 64 bits holds the result.
    if (!(std::fabs(value) < 9223372036854775808.0))
        throw EInvalidOperation(QStringLiteral("%1 is beyond the whole numbers of 64 bits").arg(value));
    return static_cast<int64_t>(std::trunc(value));
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0) return -1;
    int64_t p = int64_t(a) * int64_t(b);
    // Round halves away from zero: add half the divisor in the result's direction.
    bool negative = (p < 0) != (c < 0);
    int64_t ap = p < 0 ? -p : p;
    int64_t ac = c < 0 ? -int64_t(c) : int64_t(c);
    int64_t q = (ap + ac / 2) / ac;
    if (negative) q = -q;
    if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min()) return -1;
    return static_cast<int32_t>(q);
}

Currency Currency::FromDouble(double d)
{
    double scaled = d * double(Scale);
    if (std::isnan(scaled) || scaled >= 9.2233720368547758e18 || scaled < -9.2233720368547758e18)
        throw EConvertError(QStringLiteral("Invalid currency value"));
    return FromRaw(Round(scaled));
}

// ---- dates -------------------------------------------------------------------

namespace {
constexpr int64_t kDateDelta = 693594; // days from 0001-01-01 to 1899-12-30
const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
constexpr double kMSecsPerDay = 86400000.0;
} // namespace

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    if (month < 1 || month > 12) return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime &out)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    int64_t days = day;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    int64_t y = year - 1;
    days += y * 365 + y / 4 - y / 100 + y / 400;
    out = double(days - kDateDelta);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &out)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return false;
    out = (double(hour) * 3600000.0 + double(min) * 60000.0 + double(sec) * 1000.0 + double(msec)) / kMSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d)) throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return d;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime t;
    if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return t;
}

namespace {
// Whole days and milliseconds of a date-time; negative date-times count their
// time part away from zero, as the framework does (-1.25 is 1899-12-29 06:00).
void SplitDateTime(TDateTime dt, int64_t &days, int64_t &msecs)
{
    double a = std::fabs(dt);
    int64_t total = static_cast<int64_t>(std::llround(a * kMSecsPerDay));
    days = total / 86400000;
    msecs = total % 86400000;
    if (dt < 0) days = -days;
}
} // namespace

DateParts DecodeDate(TDateTime dt)
{
    int64_t d, ms;
    SplitDateTime(dt, d, ms);
    int64_t t = d + kDateDelta; // days since 0001-01-01, day 1 = Jan 1 of year 1
    DateParts r;
    if (t <= 0) return r;
    --t;
    int64_t y = 1;
    int64_t n400 = t / 146097;
    t %= 146097;
    y += n400 * 400;
    int64_t n100 = t / 36524;
    t %= 36524;
    if (n100 == 4) {
        n100 = 3;
        t += 36524;
    }
    y += n100 * 100;
    int64_t n4 = t / 1461;
    t %= 1461;
    y += n4 * 4;
    int64_t n1 = t / 365;
    t %= 365;
    if (n1 == 4) {
        n1 = 3;
        t += 365;
    }
    y += n1;
    r.Year = int(y);
    int m = 1;
    while (t >= DaysInMonth(r.Year, m)) {
        t -= DaysInMonth(r.Year, m);
        ++m;
    }
    r.Month = m;
    r.Day = int(t) + 1;
    return r;
}

TimeParts DecodeTime(TDateTime dt)
{
    int64_t d, ms;
    SplitDateTime(dt, d, ms);
    TimeParts r;
    r.Hour = int(ms / 3600000);
    ms %= 3600000;
    r.Min = int(ms / 60000);
    ms %= 60000;
    r.Sec = int(ms / 1000);
    r.MSec = int(ms % 1000);
    return r;
}

int DayOfWeek(TDateTime dt)
{
    int64_t d, ms;
    SplitDateTime(dt, d, ms);
    int64_t w = (d - 1) % 7; // 1899-12-30 was a Saturday
    if (w < 0) w += 7;
    return int(w) + 1;
}

TDateTime Now()
{
    QDateTime n = QDateTime::currentDateTime();
    QDate qd = n.date();
    QTime qt = n.time();
    return EncodeDate(qd.year(), qd.month(), qd.day()) + EncodeTime(qt.hour(), qt.minute(), qt.second(), qt.msec());
}

TDateTime Date()
{
    return std::floor(Now());
}
TDateTime Time()
{
    TDateTime n = Now();
    return n - std::floor(n);
}

// ---- number <-> text ---------------------------------------------------------

QString IntToStr(int64_t value)
{
    return QString::number(value);
}

QString IntToHex(uint64_t value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

bool TryStrToInt64(const QString &s, int64_t &out)
{
    int i = 0, n = int(s.size());
    bool neg = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        neg = s[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == QLatin1Char('0') &&
               (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= n) return false;
    uint64_t acc = 0;
    const uint64_t limit =
        neg ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < n; ++i) {
        int c = s[i].unicode(), d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        if (acc > (limit - uint64_t(d)) / uint64_t(base)) return false;
        acc = acc * uint64_t(base) + uint64_t(d);
    }
    out = neg ? int64_t(0 - acc) : int64_t(acc);
    return true;
}

bool TryStrToInt(const QString &s, int32_t &out)
{
    int64_t v;
    if (!TryStrToInt64(s, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = int32_t(v);
    return true;
}

int32_t StrToInt(const QString &s)
{
    int32_t v;
    if (!TryStrToInt(s, v)) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return v;
}

int64_t StrToInt64(const QString &s)
{
    int64_t v;
    if (!TryStrToInt64(s, v)) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return v;
}

int32_t StrToIntDef(const QString &s, int32_t def)
{
    int32_t v;
    return TryStrToInt(s, v) ? v : def;
}

QString FloatToStr(double value)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value); // 15 significant digits
    // Parse mantissa digits and exponent, then lay the number out ourselves.
    const char *p = buf;
    bool neg = false;
    if (*p == '-') {
        neg = true;
        ++p;
    }
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    int exp = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    if (neg) out.push_back('-');
    if (exp >= 15 || exp < -5) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1, std::string::npos);
        }
        out.push_back('E');
        if (exp < 0) out.push_back('-'); // the general form writes no plus sign: 1E15
        out += std::to_string(exp < 0 ? -exp : exp);
    } else if (exp < 0) {
        out += "0.";
        out.append(size_t(-exp - 1), '0');
        out += digits;
    } else {
        if (int(digits.size()) <= exp + 1) {
            out += digits;
            out.append(size_t(exp + 1 - int(digits.size())), '0');
        } else {
            out.append(digits, 0, size_t(exp + 1));
            out.push_back('.');
            out.append(digits, size_t(exp + 1), std::string::npos);
        }
    }
    QString r = QString::fromLatin1(out.c_str());
    r.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
    return r;
}

bool TryStrToFloat(const QString &s, double &out)
{
    QString t = s;
    if (t.isEmpty() || t.front().unicode() <= ' ' || t.back().unicode() <= ' ') return false;
    QByteArray b = t.toLatin1();
    for (char c : b)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    char *end = nullptr;
    errno = 0;
    double v = std::strtod(b.constData(), &end);
    if (end != b.constData() + b.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

double StrToFloat(const QString &s)
{
    double v;
    if (!TryStrToFloat(s, v)) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return v;
}

// ---- text ------------------------------------------------------------------

QString UpperCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
    return r;
}

QString LowerCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
    return r;
}

QString TrimLeft(const QString &s)
{
    int i = 0;
    while (i < s.size() && s[i].unicode() <= ' ')
        ++i;
    return s.mid(i);
}

QString TrimRight(const QString &s)
{
    qsizetype i = s.size();
    while (i > 0 && s[i - 1].unicode() <= ' ')
        --i;
    return s.left(i);
}

QString Trim(const QString &s)
{
    return TrimLeft(TrimRight(s));
}

int CompareText(const QString &a, const QString &b)
{
    qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        ushort x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return int(x) - int(y);
    }
    return int(a.size() - b.size());
}

bool SameText(const QString &a, const QString &b)
{
    return CompareText(a, b) == 0;
}

// ---- files -------------------------------------------------------------------

namespace {
qsizetype LastDelimiter(const QString &s, const QString &delims)
{
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (delims.contains(s[i])) return i;
    return -1;
}
} // namespace

QString ChangeFileExt(const QString &fileName, const QString &ext)
{
    qsizetype i = LastDelimiter(fileName, QStringLiteral("./"));
    if (i < 0 || fileName[i] != QLatin1Char('.')) return fileName + ext;
    return fileName.left(i) + ext;
}

QString ExtractFileName(const QString &fileName)
{
    return fileName.mid(LastDelimiter(fileName, QStringLiteral("/")) + 1);
}

QString ExtractFilePath(const QString &fileName)
{
    return fileName.left(LastDelimiter(fileName, QStringLiteral("/")) + 1);
}

QString ExtractFileExt(const QString &fileName)
{
    qsizetype i = LastDelimiter(fileName, QStringLiteral("./"));
    if (i < 0 || fileName[i] != QLatin1Char('.')) return {};
    return fileName.mid(i);
}

bool FileExists(const QString &fileName)
{
    QFileInfo fi(fileName);
    return fi.exists() && !fi.isDir();
}

bool DeleteFile(const QString &fileName)
{
    return QFile::remove(fileName);
}

QString GetEnvironmentVariable(const QString &name)
{
    const char *v = std::getenv(name.toLocal8Bit().constData());
    return v ? QString::fromLocal8Bit(v) : QString();
}

QString GetTempPath()
{
    QString t = GetEnvironmentVariable(QStringLiteral("TMPDIR"));
    if (t.isEmpty() || !QFileInfo(t).isDir()) t = QStringLiteral("/tmp");
    if (!t.endsWith(QLatin1Char('/'))) t += QLatin1Char('/');
    return t;
}

TempFile CreateTempFile(const QString &prefix, const QString &dir, bool keepOpen)
{
    QString folder = dir.isEmpty() ? GetTempPath() : dir;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    QByteArray templ = QFile::encodeName(folder + prefix + QStringLiteral("XXXXXX"));
    // Opened with O_CREAT|O_EXCL and mode 0600; a program started meanwhile
    // does not inherit it.
    int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(QFile::decodeName(templ), QString::fromLocal8Bit(std::strerror(errno))));
    ::fchmod(fd, 0600);
    TempFile r;
    r.Name = QFile::decodeName(templ);
    if (keepOpen)
        r.Fd = fd;
    else
        ::close(fd);
    return r;
}

namespace {

// The process's file-mode mask, learned without setting it: setting it, even
// back at once, gives a file another thread creates meanwhile no mask at all.
// Without /proc, a file created next to Probe with the default mode shows it.
mode_t FileModeMask(const QByteArray &Probe)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            bool ok = false;
            const uint mask = line.startsWith("Umask:") ? line.mid(6).trimmed().toUInt(&ok, 8) : 0;
            if (ok) return mode_t(mask & 0777);
        }
    }
    const QByteArray name = Probe + "~";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return 022;
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    ::unlink(name.constData());
    return known ? mode_t(~st.st_mode & 0666) : mode_t(022);
}

} // namespace

namespace {

QString SystemReason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

[[noreturn]] void RefuseTarget(const QString &target, const QString &why)
{
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, why));
}

QByteArray FolderOf(const QString &file)
{
    const QString dir = ExtractFilePath(file);
    return QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir);
}

bool FolderTakesNewFile(const QString &file)
{
    return ::faccessat(AT_FDCWD, FolderOf(file).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// A sticky folder lets only the file's owner or its own owner rename over a
// file; anyone else who may write the file writes it where it is.
bool StickyFolderKeepsFile(const QString &file, const struct stat &st)
{
    struct stat folder;
    const uid_t me = ::geteuid();
    return st.st_uid != me && ::stat(FolderOf(file).constData(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
           folder.st_uid != me;
}

// An access ACL, or attributes of the user's, that a new file would not
// carry: without its ACL a file would even give its owning group the
// permission of the ACL's mask, which the mode's group bits show. The
// security labels that the system gives every new file itself do not count.
bool CarriesExtendedAttributes(const QByteArray &path)
{
    const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
    if (size <= 0) return false; // none, or a file system without them
    QByteArray names(size, '\0');
    const ssize_t n = ::listxattr(path.constData(), names.data(), size_t(names.size()));
    if (n < 0) return true; // changed meanwhile: kept by writing in place
    for (const QByteArray &name : names.left(n).split('\0'))
        if (!name.isEmpty() && !name.startsWith("security.")) return true;
    return false;
}

} // namespace

TWriteTarget ResolveWriteTarget(const QString &target)
{
    // The links are followed here, one by one, rather than by the system, so
    // that the file renamed over is the last target and not the link. Links
    // of a process's descriptors (/proc/self/fd/N, where /dev/stdout leads)
    // may name pipes and deleted files: those are opened as they are.
    QString path = target;
    struct stat st;
    bool exists = false, throughProc = false;
    for (int hops = 0;; ++hops) {
        if (hops > 40) RefuseTarget(target, SystemReason(ELOOP));
        const QByteArray name = QFile::encodeName(path);
        if (::lstat(name.constData(), &st) != 0) {
            if (errno != ENOENT) RefuseTarget(target, SystemReason(errno));
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            break;
        }
        if (path.startsWith(QLatin1String("/proc/"))) {
            if (::stat(name.constData(), &st) != 0) RefuseTarget(target, SystemReason(errno));
            exists = throughProc = true;
            break;
        }
        QByteArray link(4096, '\0');
        const ssize_t n = ::readlink(name.constData(), link.data(), size_t(link.size()));
        if (n < 0 || n >= link.size()) RefuseTarget(target, SystemReason(n < 0 ? errno : ENAMETOOLONG));
        link.truncate(n);
        const QString next = QFile::decodeName(link);
        path = next.startsWith(QLatin1Char('/')) ? next : ExtractFilePath(path) + next;
    }
    TWriteTarget r;
    r.Path = path;
    if (!exists) return r; // a new file, made beside where it is to be
    if (S_ISDIR(st.st_mode)) RefuseTarget(target, SystemReason(EISDIR));
    if (S_ISSOCK(st.st_mode)) RefuseTarget(target, QStringLiteral("It is a socket"));
    // Refused as any program that writes in place refuses it (a superuser may).
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) != 0)
        RefuseTarget(target, SystemReason(errno));
    // A new file in place of one with other names would leave those names
    // on the old content: such a file is written where it is, as is one that
    // the folder would not let be replaced and one whose ACL or extended
    // attributes a new file would lose.
    r.Direct = !S_ISREG(st.st_mode) || throughProc || st.st_nlink > 1 || StickyFolderKeepsFile(path, st) ||
               !FolderTakesNewFile(path) || CarriesExtendedAttributes(QFile::encodeName(path));
    return r;
}

namespace {

// A replacement file carries two marks that a user's own file does not: its
// name (the target's name after a dot, then ".ixo-part-" and six letters or
// digits) and, until it is committed, the mode 1600 (the sticky bit, which
// means nothing on a plain file). Its writer holds it with an exclusive lock
// (flock) from the moment it is made until it has been renamed or removed;
// the system lets the lock go when the writer dies, so a marked file that
// nobody holds was left by a writer that was killed while writing.
const char ReplacementMark[] = ".ixo-part-";
const mode_t ReplacementMode = S_ISVTX | 0600;

QString ReplacementFolder(const QString &file)
{
    const QString dir = ExtractFilePath(file);
    return dir.isEmpty() ? QStringLiteral("./") : dir;
}

// ".<name>.ixo-part-": the name is cut (at a character's start) when the
// whole, with six more characters and one for a probe beside it, would pass
// the longest name the folder takes.
QByteArray ReplacementPrefix(const QString &file)
{
    QByteArray name = QFile::encodeName(ExtractFileName(file));
    long longest = ::pathconf(QFile::encodeName(ReplacementFolder(file)).constData(), _PC_NAME_MAX);
    if (longest <= 0) longest = 255;
    const qsizetype room = qsizetype(longest) - 1 - qsizetype(sizeof ReplacementMark - 1) - 6 - 1;
    if (name.size() > room) {
        qsizetype cut = std::max<qsizetype>(room, 1);
        while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.truncate(cut);
    }
    return '.' + name + ReplacementMark;
}

// The name mkostemp gives for the prefix: six letters or digits after it.
bool IsReplacementName(const char *name, const QByteArray &prefix)
{
    if (std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0) return false;
    const char *tail = name + prefix.size();
    for (int i = 0; i < 6; ++i)
        if (!std::isalnum(static_cast<unsigned char>(tail[i]))) return false;
    return tail[6] == '\0';
}

// Removes the replacement files of the target that no live process holds.
// Conservative: only regular files with one link, of this user or of the
// target's owner (to whom a writer gives its file), with exactly the name a
// writer of this target makes and the mode it gives, and only while this
// process holds the lock of the very file that still has that name. A writer
// that made its file just before takes its lock after this and then sees it
// gone (see below).
void RemoveStaleReplacements(const QString &file)
{
    struct stat target;
    const uid_t targetOwner = ::stat(QFile::encodeName(file).constData(), &target) == 0 ? target.st_uid : ::getuid();
    const QByteArray folder = QFile::encodeName(ReplacementFolder(file));
    const QByteArray prefix = ReplacementPrefix(file);
    DIR *dir = ::opendir(folder.constData());
    if (!dir) return;
    while (const dirent *entry = ::readdir(dir)) {
        if (!IsReplacementName(entry->d_name, prefix)) continue;
        // Opened for writing (its mode lets no one else read it); nothing is written.
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && (held.st_mode & 07777) == ReplacementMode &&
            held.st_nlink == 1 && (held.st_uid == ::getuid() || held.st_uid == targetOwner) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(::dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

TempFile CreateHeldReplacement(const QString &file)
{
    RemoveStaleReplacements(file);
    for (;;) {
        TempFile tmp;
        try {
            tmp = CreateTempFile(QFile::decodeName(ReplacementPrefix(file)), ReplacementFolder(file), true);
        } catch (const EFCreateError &) {
            // The temporary name means nothing to the user: name the target.
            RefuseTarget(file, SystemReason(errno));
        }
        // The mark; a file system that refuses it leaves a file that no
        // clean-up takes for stale.
        ::fchmod(tmp.Fd, ReplacementMode);
        // Held until committed or discarded. Another save of the target may
        // have taken the new file for a stale one between its making and
        // this lock: then it has no name any more, and another is made. A
        // file system without locks leaves the file unheld, and then no
        // save can take it for a stale one either.
        struct stat st;
        if (::flock(tmp.Fd, LOCK_EX) != 0 || ::fstat(tmp.Fd, &st) != 0 || st.st_nlink > 0) return tmp;
        ::close(tmp.Fd);
    }
}

} // namespace

TempFile CreateReplacementFile(const QString &file)
{
    TempFile tmp = CreateHeldReplacement(file);
    // The file keeps its owner and group. Where the new one cannot be given
    // them (another user's file, a group this user is not in), nothing has
    // been written yet: the caller writes the file where it is instead.
    struct stat target, made;
    if (::stat(QFile::encodeName(file).constData(), &target) == 0 && ::fstat(tmp.Fd, &made) == 0 &&
        (made.st_uid != target.st_uid || made.st_gid != target.st_gid)) {
        if (::fchown(tmp.Fd, target.st_uid, target.st_gid) != 0) {
            DiscardReplacementFile(tmp);
            return {};
        }
    }
    return tmp;
}

void CheckReplacementFolder(const QString &target)
{
    const TWriteTarget resolved = ResolveWriteTarget(target);
    if (resolved.Direct) return;
    const QByteArray folder = QFile::encodeName(ReplacementFolder(resolved.Path));
    struct stat st;
    if (::stat(folder.constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            errno = ENOTDIR;
        else if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0)
            return;
    }
    RefuseTarget(target, SystemReason(errno));
}

void DiscardReplacementFile(const TempFile &tmp)
{
    // Removed while still held, so no other save can take it meanwhile.
    ::unlink(QFile::encodeName(tmp.Name).constData());
    if (tmp.Fd >= 0) ::close(tmp.Fd);
}

void CommitReplacementFile(const TempFile &tmp, const QString &file, const QString &shown)
{
    const QByteArray tmpName = QFile::encodeName(tmp.Name);
    const QByteArray targetName = QFile::encodeName(file);
    const QString named = shown.isEmpty() ? file : shown;
    auto fail = [&](int fd, bool rename) {
        const QString why = SystemReason(errno);
        ::unlink(tmpName.constData());
        if (fd >= 0) ::close(fd);
        if (rename) throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(named, why));
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(named, why));
    };
    // The file gets the mode a newly created file would get, or keeps the
    // mode of the file it replaces.
    struct stat st;
    mode_t mode;
    if (::stat(targetName.constData(), &st) == 0) {
        mode = st.st_mode & 07777;
        // A file with an ACL is written in place: the one it replaces had
        // none, and neither has the new one, whatever ACL the folder gives
        // new files, which would let its users in where they were not.
        ::fremovexattr(tmp.Fd, "system.posix_acl_access");
    } else {
        mode = 0666 & ~FileModeMask(tmpName);
    }
    ::fchmod(tmp.Fd, mode);
    if (::fsync(tmp.Fd) != 0) fail(tmp.Fd, false);
    // Renamed while still held (closing lets the lock go). The bytes are on
    // the disk already: what closing could still report does not concern them.
    if (::rename(tmpName.constData(), targetName.constData()) != 0) fail(tmp.Fd, true);
    ::close(tmp.Fd);
}

} // namespace ixo
