#include "output/IxoStr.h"

#include "framework/rtl/SysUtils.h"
#include "output/IxoUnits.h"
#include "output/IxoUtil.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ixo {

// Constant-initialized as well, so that a program that never runs the unit
// start-up does not spill on every write.
int32_t IxoMaximumMemoryUsage = 512000;

IXO_UNIT(
    uoStream, "IxoStr", [] { IxoMaximumMemoryUsage = 512000; }, nullptr);

namespace {

constexpr int64_t MinReadBlock = 10000;

// The spill file: a stream over the descriptor the temporary file was created
// with, closed when the stream goes. Keeping the descriptor means the file is
// never reopened by name, so nothing can be slipped in under that name.
class TSpillFileStream : public THandleStream {
public:
    TSpillFileStream(int handle, QString name) : THandleStream(handle), FName(std::move(name)) {}
    ~TSpillFileStream() override
    {
        if (FHandle >= 0) ::close(FHandle);
    }
    TSpillFileStream(const TSpillFileStream &) = delete;
    TSpillFileStream &operator=(const TSpillFileStream &) = delete;

    // The stream's own failure says only "Stream write error": a spill that
    // fails (a full disk) names its file, gone from the folder already, and
    // the system's reason.
    int64_t Write(const void *buffer, int64_t count) override
    {
        const int64_t n = THandleStream::Write(buffer, count);
        if (n != count && LastError() != 0)
            throw EWriteError(QStringLiteral("Cannot write the spill file \"%1\". %2")
                                  .arg(FName, QString::fromLocal8Bit(std::strerror(LastError()))));
        return n;
    }

private:
    QString FName;
};

// Bytes Offset .. Offset + Length - 1 of a file the stream was given, read in
// place at positions counted from Offset. Never written: the stream copies
// them to a spill file of its own before anything would change them.
class TFileRegionStream : public THandleStream {
public:
    TFileRegionStream(int handle, int64_t offset, int64_t length)
        : THandleStream(handle), FOffset(offset), FLength(length)
    {
    }
    ~TFileRegionStream() override
    {
        if (FHandle >= 0) ::close(FHandle);
    }
    TFileRegionStream(const TFileRegionStream &) = delete;
    TFileRegionStream &operator=(const TFileRegionStream &) = delete;

    int64_t Read(void *buffer, int64_t count) override
    {
        count = std::min(count, FLength - FPos);
        int64_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(FHandle, static_cast<char *>(buffer) + done, size_t(count - done),
                                      off_t(FOffset + FPos + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += n;
        }
        FPos += done;
        return done;
    }
    int64_t Write(const void *, int64_t) override { throw EWriteError(QStringLiteral("Stream write error")); }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        const int64_t from = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? FPos : FLength;
        FPos = std::clamp<int64_t>(SaturatingAdd(from, offset), 0, FLength);
        return FPos;
    }
    int64_t Size() override { return FLength; }
    void SetSize(int64_t) override { throw EWriteError(QStringLiteral("Stream write error")); }

private:
    static int64_t SaturatingAdd(int64_t a, int64_t b)
    {
        int64_t r;
        if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : 0;
        return r;
    }
    int64_t FOffset;
    int64_t FLength;
    int64_t FPos = 0;
};

int64_t SaturatingAdd(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

} // namespace

// ---- Block ---------------------------------------------------------------------

void TIxoStream::Block::Reserve(int64_t need, int64_t hint)
{
    if (need <= Capacity) return;
    // Grow geometrically, but not far past the hint (the spill threshold), so
    // that memory stays near MaxMemUsage plus one write.
    int64_t cap = std::max(need, std::min(std::max<int64_t>(Capacity * 2, 4096), hint));
    std::unique_ptr<char[]> d = std::make_unique_for_overwrite<char[]>(size_t(cap));
    if (Size > 0) std::memcpy(d.get(), Data.get(), size_t(Size));
    Data = std::move(d);
    Capacity = cap;
}

void TIxoStream::Block::Release()
{
    Data.reset();
    Size = 0;
    Capacity = 0;
}

// ---- TIxoStream ----------------------------------------------------------------

TIxoStream::TIxoStream() : FMaxMemUsage(IxoMaximumMemoryUsage) {}

TIxoStream::~TIxoStream()
{
    Clear();
}

int64_t TIxoStream::Seek(int64_t offset, TSeekOrigin origin)
{
    switch (origin) {
    case TSeekOrigin::soBeginning:
        FStreamPos = offset;
        break;
    case TSeekOrigin::soCurrent:
        FStreamPos = SaturatingAdd(FStreamPos, offset);
        break;
    case TSeekOrigin::soEnd:
        FStreamPos = SaturatingAdd(FStreamSize, offset);
        break;
    }
    return FStreamPos;
}

void TIxoStream::Clear()
{
    FStreamPos = 0;
    FStreamSize = 0;
    FMemoryStream.Size = 0;
    FBufferStart = 0;
    FBufferEnd = 0;
    FBufferStream.Release();
    if (FFileStream) {
        // Closing the descriptor frees the spill file: it has no name.
        FFileStream.reset();
        FFileAttached = false;
        FFileStreamSize = 0;
    }
}

THandleStream *TIxoStream::GetFileStream()
{
    if (!FFileStream) {
        int fd = -1;
        const QString name = IxoGetTempFile(QStringLiteral("Ixo"), &fd);
        FFileStream = std::make_unique<TSpillFileStream>(fd, name);
        // The descriptor keeps the file; without a name nothing is left
        // behind when the process ends in any way.
        ::unlink(QFile::encodeName(name).constData());
    }
    return FFileStream.get();
}

THandleStream *TIxoStream::WritableFile()
{
    if (FFileAttached) {
        THandleStream &from = *FFileStream;
        int fd = -1;
        const QString name = IxoGetTempFile(QStringLiteral("Ixo"), &fd);
        auto spill = std::make_unique<TSpillFileStream>(fd, name);
        ::unlink(QFile::encodeName(name).constData());
        from.Seek(0, TSeekOrigin::soBeginning);
        if (FFileStreamSize > 0) spill->CopyFrom(from, FFileStreamSize);
        FFileStream = std::move(spill);
        FFileAttached = false;
    }
    return GetFileStream();
}

void TIxoStream::DetachFrom(int Handle)
{
    if (!FFileAttached) return;
    struct stat source, target;
    if (::fstat(FFileStream->Handle(), &source) == 0 && ::fstat(Handle, &target) == 0 &&
        (source.st_dev != target.st_dev || source.st_ino != target.st_ino))
        return;
    WritableFile();
}

void TIxoStream::AttachFile(int Handle, int64_t Offset, int64_t Length)
{
    auto region = std::make_unique<TFileRegionStream>(Handle, Offset, std::max<int64_t>(Length, 0));
    Clear();
    FFileStream = std::move(region);
    FFileAttached = true;
    FFileStreamSize = FStreamSize = std::max<int64_t>(Length, 0);
}

void TIxoStream::Update()
{
    if (FMemoryStream.Size > FMaxMemUsage) DumpToFile();
}

void TIxoStream::DumpToFile()
{
    if (FMemoryStream.Size == 0) return;
    THandleStream *f = WritableFile();
    // Position at the end of the bytes we know to be good, not at the file's
    // end: a spill that failed half-way may have left a tail that must not
    // become part of the content.
    f->Seek(FFileStreamSize, TSeekOrigin::soBeginning);
    f->WriteBuffer(FMemoryStream.Data.get(), FMemoryStream.Size);
    FMemoryStream.Size = 0;
    FFileStreamSize = FStreamSize;
    // Room that one large write took beyond what the threshold needs goes
    // with it: kept, it would stay that large for the life of the stream.
    if (FMemoryStream.Capacity > int64_t(std::max(FMaxMemUsage, 0)) + 65536) FMemoryStream.Release();
}

int64_t TIxoStream::WriteMemory(int64_t at, const void *buffer, int64_t count)
{
    Block &m = FMemoryStream;
    int64_t end = at + count;
    if (end > m.Size) {
        m.Reserve(end, int64_t(std::max(FMaxMemUsage, 0)) + 65536);
        // A write after a seek past the end leaves zeros in the gap, never
        // bytes of an earlier spill.
        if (at > m.Size) std::memset(m.Data.get() + m.Size, 0, size_t(at - m.Size));
        m.Size = end;
    }
    std::memcpy(m.Data.get() + at, buffer, size_t(count));
    return count;
}

int64_t TIxoStream::ReadMemory(int64_t at, void *buffer, int64_t count)
{
    const Block &m = FMemoryStream;
    if (at >= m.Size) return 0;
    int64_t n = std::min(count, m.Size - at);
    std::memcpy(buffer, m.Data.get() + at, size_t(n));
    return n;
}

int64_t TIxoStream::Write(const void *buffer, int64_t count)
{
    int64_t p = FStreamPos;
    if (count <= 0 || p < 0 || count > std::numeric_limits<int64_t>::max() - p) return 0;
    // Checked before the write: the memory part may exceed the threshold by one
    // write until the next write spills it.
    Update();
    if (!FFileStream) {
        int64_t n = WriteMemory(p, buffer, count);
        FStreamPos = p + n;
        FStreamSize = FMemoryStream.Size;
        return n;
    }
    if (p < FFileStreamSize) {
        // The write starts inside the spilled bytes: everything goes to the file.
        DumpToFile();
        THandleStream *f = WritableFile();
        f->Seek(p, TSeekOrigin::soBeginning);
        int64_t n = f->Write(buffer, count);
        FStreamPos = p + n;
        FFileStreamSize = std::max(FFileStreamSize, FStreamPos);
        FStreamSize = FFileStreamSize;
        FBufferStream.Size = 0;
        return n;
    }
    int64_t n = WriteMemory(p - FFileStreamSize, buffer, count);
    FStreamSize = FMemoryStream.Size + FFileStreamSize;
    FStreamPos = p + n;
    return n;
}

int64_t TIxoStream::Read(void *buffer, int64_t count)
{
    int64_t p = FStreamPos;
    if (count <= 0 || p < 0 || p >= FStreamSize) return 0;
    // Reads never extend the stream; clamping here also keeps p + count in range.
    count = std::min(count, FStreamSize - p);
    if (!FFileStream || p >= FFileStreamSize) {
        int64_t base = FFileStream ? FFileStreamSize : 0;
        int64_t n = ReadMemory(p - base, buffer, count);
        FStreamPos = p + n;
        return n;
    }
    // Inside the file part. Moving the memory part to the file first makes
    // later reads near the end come from the file as well.
    if (FMemoryStream.Size > 0) DumpToFile();
    if (FBufferStream.Size == 0 || p < FBufferStart || FBufferEnd < p + count) {
        int64_t len = std::min(std::max(MinReadBlock, count), FFileStreamSize - p);
        FBufferStream.Size = 0;
        if (FBufferStream.Capacity > 4 * std::max<int64_t>(len, 65536)) FBufferStream.Release();
        FBufferStream.Reserve(len, len);
        FBufferStart = p;
        FBufferEnd = p + len;
        THandleStream *f = FFileStream.get();
        f->Seek(p, TSeekOrigin::soBeginning);
        f->ReadBuffer(FBufferStream.Data.get(), len);
        FBufferStream.Size = len;
    }
    int64_t off = p - FBufferStart;
    int64_t n = std::min(count, FBufferStream.Size - off);
    std::memcpy(buffer, FBufferStream.Data.get() + off, size_t(n));
    FStreamPos = p + n;
    return n;
}

} // namespace ixo
