#include "framework/rtl/Streams.h"

#include "framework/rtl/SysUtils.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <typeinfo>
#include <unistd.h>

namespace ixo {

int64_t TStream::Size()
{
    int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return size;
}

void TStream::SetSize(int64_t) {}

void TStream::ReadBuffer(void *buffer, int64_t count)
{
    if (count != 0 && Read(buffer, count) != count) throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void *buffer, int64_t count)
{
    if (count != 0 && Write(buffer, count) != count) throw EWriteError(QStringLiteral("Stream write error"));
}

QByteArray TStream::ReadBytes(int64_t count)
{
    if (count < 0) throw EReadError(QStringLiteral("Stream read error"));
    // Never trust a count from a file more than the bytes that are there.
    int64_t remain = Size() - Position();
    if (count > remain) throw EReadError(QStringLiteral("Stream read error"));
    QByteArray b(qsizetype(count), Qt::Uninitialized);
    ReadBuffer(b.data(), count);
    return b;
}

int64_t TStream::CopyFrom(TStream &source, int64_t count)
{
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    int64_t done = 0;
    char buf[65536];
    while (done < count) {
        int64_t n = std::min<int64_t>(count - done, sizeof buf);
        source.ReadBuffer(buf, n);
        WriteBuffer(buf, n);
        done += n;
    }
    return done;
}

// ---- TMemoryStream -------------------------------------------------------------

int64_t TMemoryStream::Read(void *buffer, int64_t count)
{
    if (count <= 0 || FPos < 0 || FPos >= FData.size()) return 0;
    int64_t n = std::min<int64_t>(count, FData.size() - FPos);
    std::memcpy(buffer, FData.constData() + FPos, size_t(n));
    FPos += n;
    return n;
}

int64_t TMemoryStream::Write(const void *buffer, int64_t count)
{
    if (count <= 0 || FPos < 0) return 0;
    int64_t end = FPos + count;
    if (end > FData.size()) {
        qsizetype old = FData.size();
        FData.resize(qsizetype(end));
        if (FPos > old) // the gap left by a seek past the end reads as zeros
            std::memset(FData.data() + old, 0, size_t(FPos - old));
    }
    std::memcpy(FData.data() + FPos, buffer, size_t(count));
    FPos = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    switch (origin) {
    case TSeekOrigin::soBeginning:
        FPos = offset;
        break;
    case TSeekOrigin::soCurrent:
        FPos += offset;
        break;
    case TSeekOrigin::soEnd:
        FPos = FData.size() + offset;
        break;
    }
    return FPos;
}

void TMemoryStream::SetSize(int64_t newSize)
{
    qsizetype old = FData.size();
    FData.resize(qsizetype(std::max<int64_t>(newSize, 0)));
    if (FData.size() > old) std::memset(FData.data() + old, 0, size_t(FData.size() - old));
    if (FPos > newSize) FPos = newSize;
}

void TMemoryStream::LoadFromStream(TStream &source)
{
    // The bytes of another memory stream are shared until one of the two
    // writes: a large value handed from stream to stream is not copied each
    // time. (Not those of a kind of its own, which may read otherwise.)
    if (typeid(source) == typeid(TMemoryStream)) {
        auto *memory = static_cast<TMemoryStream *>(&source);
        if (memory != this) FData = memory->FData;
        memory->FPos = memory->FData.size();
        FPos = 0;
        return;
    }
    source.SetPosition(0);
    int64_t n = source.Size();
    FData.resize(qsizetype(n));
    source.ReadBuffer(FData.data(), n);
    FPos = 0;
}

void TMemoryStream::LoadFromFile(const QString &fileName)
{
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(f);
}

void TMemoryStream::SaveToStream(TStream &dest)
{
    dest.WriteBuffer(FData.constData(), FData.size());
}

void TMemoryStream::SaveToFile(const QString &fileName)
{
    SaveFileReplacing(fileName, [this](TStream &f) { SaveToStream(f); });
}

// ---- THandleStream -------------------------------------------------------------

int64_t THandleStream::Read(void *buffer, int64_t count)
{
    if (count <= 0) return 0;
    int64_t done = 0;
    while (done < count) {
        ssize_t n = ::read(FHandle, static_cast<char *>(buffer) + done, size_t(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) FError = errno;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t THandleStream::Write(const void *buffer, int64_t count)
{
    if (count <= 0) return 0;
    int64_t done = 0;
    while (done < count) {
        ssize_t n = ::write(FHandle, static_cast<const char *>(buffer) + done, size_t(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) FError = errno;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(FHandle, off_t(offset), whence);
    return r < 0 ? -1 : int64_t(r);
}

void THandleStream::SetSize(int64_t newSize)
{
    if (::ftruncate(FHandle, off_t(newSize)) != 0) throw EStreamError(QStringLiteral("Stream write error"));
    if (Position() > newSize) Seek(newSize, TSeekOrigin::soBeginning);
}

// ---- TFileStream ---------------------------------------------------------------

namespace {
int OpenFile(const QString &fileName, uint16_t mode)
{
    QByteArray name = QFile::encodeName(fileName);
    if (mode == fmCreate) return ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    int flags;
    switch (mode & 0x3) {
    case fmOpenWrite:
        flags = O_WRONLY;
        break;
    case fmOpenReadWrite:
        flags = O_RDWR;
        break;
    default:
        flags = O_RDONLY;
        break;
    }
    const int fd = ::open(name.constData(), flags | O_CLOEXEC);
    // A folder opens for reading but yields no bytes: it is named as what it is.
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}
} // namespace

TFileStream::TFileStream(const QString &fileName, uint16_t mode)
    : THandleStream(OpenFile(fileName, mode)), FFileName(fileName)
{
    if (FHandle < 0) {
        QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (mode == fmCreate) throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, why));
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, why));
    }
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0) ::close(FHandle);
}

// ---- saving a file whole -------------------------------------------------------

namespace {
QString ErrnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}
} // namespace

namespace {
// Content made whole before it is written in place, since writers seek back
// to fill in what they learn at the end. It is kept in memory up to a bound
// and beyond it in a file without a name in the temporary folder, so that a
// long file costs no more memory than a short one.
class TStagingStream : public TStream {
public:
    TStagingStream() = default;
    ~TStagingStream() override
    {
        if (FFile) ::close(FFile->Handle());
    }
    TStagingStream(const TStagingStream &) = delete;
    TStagingStream &operator=(const TStagingStream &) = delete;

    int64_t Read(void *buffer, int64_t count) override
    {
        return FFile ? FFile->Read(buffer, count) : FMemory.Read(buffer, count);
    }
    int64_t Write(const void *buffer, int64_t count) override
    {
        if (!FFile && count > InMemory - FMemory.Position()) Spill();
        return FFile ? FFile->Write(buffer, count) : FMemory.Write(buffer, count);
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        return FFile ? FFile->Seek(offset, origin) : FMemory.Seek(offset, origin);
    }
    // The system's error code of the last transfer that failed, 0 when none has.
    int LastError() const { return FFile ? FFile->LastError() : FError; }

private:
    static constexpr int64_t InMemory = 1 << 20;

    void Spill()
    {
        TempFile file;
        try {
            file = CreateTempFile(QStringLiteral("ixowrite"), {}, true);
        } catch (const EFCreateError &) {
            FError = errno;
            throw EWriteError(QStringLiteral("Stream write error"));
        }
        ::unlink(QFile::encodeName(file.Name).constData());
        FFile = std::make_unique<THandleStream>(file.Fd);
        const int64_t at = FMemory.Position();
        FFile->WriteBuffer(FMemory.Memory(), FMemory.Size());
        FFile->Seek(at, TSeekOrigin::soBeginning);
        FMemory.Clear();
    }

    TMemoryStream FMemory;
    std::unique_ptr<THandleStream> FFile;
    int FError = 0;
};

// A regular file written where it is, which no write may pass beyond the
// length whose room was reserved.
class TInPlaceStream : public THandleStream {
public:
    TInPlaceStream(int handle, int64_t length) : THandleStream(handle), FLength(length) {}
    int64_t Write(const void *buffer, int64_t count) override
    {
        if (FPos < 0 || count > FLength - FPos) count = std::max<int64_t>(FLength - std::max<int64_t>(FPos, 0), 0);
        const int64_t n = THandleStream::Write(buffer, count);
        FPos += n;
        return n;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        FPos = THandleStream::Seek(offset, origin);
        return FPos;
    }

private:
    int64_t FLength;
    int64_t FPos = 0;
};

struct TCloser {
    int Fd;
    ~TCloser()
    {
        if (Fd >= 0) ::close(Fd);
    }
};

EWriteError WriteFailed(const QString &fileName, int err)
{
    return EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, ErrnoText(err)));
}

// `write` on `stream`, whose failed write is named with the file and the
// system's reason: the stream's own message names no file.
template <typename Stream>
void WriteNamed(const QString &fileName, Stream &stream, const std::function<void(TStream &)> &write)
{
    try {
        write(stream);
    } catch (const EWriteError &) {
        if (stream.LastError() == 0) throw;
        throw WriteFailed(fileName, stream.LastError());
    }
}

// Opens a target that is written where it is. A FIFO that no one reads is
// refused at once instead of waiting for a reader.
int OpenThrough(const QString &fileName, const QByteArray &name)
{
    const int out = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (out < 0) {
        const int err = errno;
        QString why = ErrnoText(err);
        struct stat fifo;
        if (err == ENXIO && ::stat(name.constData(), &fifo) == 0 && S_ISFIFO(fifo.st_mode))
            why += QStringLiteral(" (no program reads the FIFO)");
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, why));
    }
    ::fcntl(out, F_SETFL, ::fcntl(out, F_GETFL) & ~O_NONBLOCK);
    return out;
}

// Reserves the room `length` bytes of a file written in place need, beyond
// what it holds, without changing a byte or its size; 0 or the reason it
// cannot be had. A file system that reserves nothing must have the whole
// length free, since what it does with the old blocks is not known. What a
// refused reservation took is given back.
int ReserveInPlace(int fd, int64_t length)
{
    if (length == 0) return 0;
    struct stat before;
    if (::fstat(fd, &before) != 0) return errno;
    int r;
    do
        r = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(length));
    while (r != 0 && errno == EINTR);
    if (r == 0) return 0;
    const int err = errno;
    if (err == EOPNOTSUPP || err == ENOSYS) {
        struct statvfs fs;
        if (::fstatvfs(fd, &fs) != 0) return err;
        return uint64_t(fs.f_bavail) * fs.f_frsize >= uint64_t(length) ? 0 : ENOSPC;
    }
    struct stat after;
    if (::fstat(fd, &after) == 0 && after.st_blocks > before.st_blocks) (void)!::ftruncate(fd, before.st_size);
    return err;
}

// A regular file written in place loses no byte before the new content has
// its room: that is reserved first, then `write` writes from the start and
// the file is cut to the new length. Cutting it also gives back what lies
// reserved past its end, here and what a writer killed before left; a write
// that fails half way gives that back too, leaving what it wrote (as a copy
// over the file that fails does).
void WriteInPlace(const QString &fileName, int fd, int64_t length, const std::function<void(TStream &)> &write)
{
    if (const int err = ReserveInPlace(fd, length)) throw WriteFailed(fileName, err);
    TInPlaceStream target(fd, length);
    const auto giveBack = [fd] {
        struct stat st;
        if (::fstat(fd, &st) == 0) (void)!::ftruncate(fd, st.st_size);
    };
    try {
        WriteNamed(fileName, target, write);
    } catch (...) {
        giveBack();
        throw;
    }
    if (::ftruncate(fd, off_t(length)) != 0 || ::fsync(fd) != 0) throw WriteFailed(fileName, errno);
}

// A target written where it is: a device, a FIFO, a file not to be replaced.
// A regular file whose new length is known is written straight from `write`;
// any other content is made whole aside first and then copied in one pass.
void SaveFileThrough(const QString &fileName, const QString &path, int64_t length,
                     const std::function<void(TStream &)> &write)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (length >= 0 && ::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        const TCloser out{OpenThrough(fileName, name)};
        if (::fstat(out.Fd, &st) == 0 && S_ISREG(st.st_mode)) {
            WriteInPlace(fileName, out.Fd, length, write);
            return;
        }
    }

    TStagingStream staged;
    WriteNamed(fileName, staged, write);
    length = staged.Seek(0, TSeekOrigin::soEnd);
    if (length < 0) throw WriteFailed(fileName, staged.LastError() ? staged.LastError() : EIO);
    staged.Seek(0, TSeekOrigin::soBeginning);
    const auto copy = [&staged, &fileName](TStream &target) {
        try {
            target.CopyFrom(staged, 0);
        } catch (const EReadError &) {
            throw WriteFailed(fileName, staged.LastError() ? staged.LastError() : EIO);
        }
    };

    const TCloser out{OpenThrough(fileName, name)};
    if (::fstat(out.Fd, &st) == 0 && S_ISREG(st.st_mode)) {
        WriteInPlace(fileName, out.Fd, length, copy);
        return;
    }
    THandleStream target(out.Fd);
    WriteNamed(fileName, target, copy);
}
} // namespace

void SaveFileReplacing(const QString &fileName, const std::function<void(TStream &)> &write)
{
    SaveFileReplacing(fileName, -1, write);
}

void SaveFileReplacing(const QString &fileName, int64_t length, const std::function<void(TStream &)> &write)
{
    const TWriteTarget resolved = ResolveWriteTarget(fileName);
    TempFile tmp;
    if (!resolved.Direct) {
        try {
            tmp = CreateReplacementFile(resolved.Path);
        } catch (const EFCreateError &) {
            // The temporary name means nothing to the user: name the target.
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, ErrnoText(errno)));
        }
    }
    // Written in place: a target not to be replaced, and a file whose owner
    // and group a new file could not be given.
    if (tmp.Fd < 0) {
        SaveFileThrough(fileName, resolved.Path, length, write);
        return;
    }
    try {
        THandleStream out(tmp.Fd);
        WriteNamed(fileName, out, write);
    } catch (...) {
        DiscardReplacementFile(tmp);
        throw;
    }
    CommitReplacementFile(tmp, resolved.Path, fileName);
}

} // namespace ixo
