#include "framework/rtl/Streams.h"

#include "framework/rtl/SysUtils.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
// A target written straight through (a device, a FIFO): the whole file is
// made first in an unnamed temporary file, since writers seek back to fill in
// what they learn at the end, and is then copied in one pass. A FIFO that no
// one reads is refused at once instead of waiting for a reader.
void SaveFileThrough(const QString &fileName, const QString &path, const std::function<void(TStream &)> &write)
{
    const TempFile buffer = CreateTempFile(QStringLiteral("ixowrite"), {}, true);
    ::unlink(QFile::encodeName(buffer.Name).constData());
    THandleStream staged(buffer.Fd);
    struct TCloser {
        int Fd;
        ~TCloser()
        {
            if (Fd >= 0) ::close(Fd);
        }
    } const closeBuffer{buffer.Fd};
    auto failed = [&fileName](int err) {
        return EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, ErrnoText(err)));
    };
    try {
        write(staged);
    } catch (const EWriteError &) {
        // The stream's own message names no file.
        if (staged.LastError() == 0) throw;
        throw failed(staged.LastError());
    }

    const QByteArray name = QFile::encodeName(path);
    const int out = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (out < 0) {
        const int err = errno;
        QString why = ErrnoText(err);
        struct stat fifo;
        if (err == ENXIO && ::stat(name.constData(), &fifo) == 0 && S_ISFIFO(fifo.st_mode))
            why += QStringLiteral(" (no program reads the FIFO)");
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, why));
    }
    const TCloser closeOut{out};
    ::fcntl(out, F_SETFL, ::fcntl(out, F_GETFL) & ~O_NONBLOCK);
    struct stat st;
    const bool regular = ::fstat(out, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && ::ftruncate(out, 0) != 0) throw failed(errno);
    THandleStream target(out);
    staged.Seek(0, TSeekOrigin::soBeginning);
    char chunk[65536];
    for (;;) {
        const int64_t n = staged.Read(chunk, sizeof chunk);
        if (n < 0 || staged.LastError() != 0) throw failed(staged.LastError());
        if (n == 0) break;
        if (target.Write(chunk, n) != n) throw failed(target.LastError() ? target.LastError() : EIO);
    }
    if (regular && ::fsync(out) != 0) throw failed(errno);
}
} // namespace

void SaveFileReplacing(const QString &fileName, const std::function<void(TStream &)> &write)
{
    const TWriteTarget resolved = ResolveWriteTarget(fileName);
    if (resolved.Direct) {
        SaveFileThrough(fileName, resolved.Path, write);
        return;
    }
    TempFile tmp;
    try {
        tmp = CreateReplacementFile(resolved.Path);
    } catch (const EFCreateError &) {
        // The temporary name means nothing to the user: name the target.
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, ErrnoText(errno)));
    }
    try {
        THandleStream out(tmp.Fd);
        try {
            write(out);
        } catch (const EWriteError &) {
            // The stream's own message names no file.
            if (out.LastError() == 0) throw;
            throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, ErrnoText(out.LastError())));
        }
    } catch (...) {
        DiscardReplacementFile(tmp);
        throw;
    }
    CommitReplacementFile(tmp, resolved.Path, fileName);
}

} // namespace ixo
