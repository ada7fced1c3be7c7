#pragma once
// The stream family of the run-time library: byte streams with 64-bit
// positions. Read and Write return what they moved; ReadBuffer and
// WriteBuffer raise on a short transfer.
#include "framework/IxoCoreExport.h"
#include "framework/rtl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <bit>
#include <cstdint>
#include <functional>

namespace ixo {

// The packed records of our file formats are read and written in host order.
static_assert(std::endian::native == std::endian::little, "little-endian hosts only");

enum class TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class IXO_CORE_EXPORT TStream {
public:
    virtual ~TStream() = default;
    virtual int64_t Read(void *buffer, int64_t count) = 0;
    virtual int64_t Write(const void *buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
    virtual int64_t Size();
    virtual void SetSize(int64_t newSize);

    // Raise EReadError "Stream read error" / EWriteError "Stream write error"
    // when fewer bytes than asked for move.
    void ReadBuffer(void *buffer, int64_t count);
    void WriteBuffer(const void *buffer, int64_t count);
    // Copies `count` bytes from the source's position; a count of 0 copies the
    // whole source from its start. Returns the bytes copied.
    int64_t CopyFrom(TStream &source, int64_t count);

    // Little-endian helpers for the packed records of file formats.
    template <typename T> T ReadValue()
    {
        T v{};
        ReadBuffer(&v, sizeof v);
        return v;
    }
    template <typename T> void WriteValue(const T &v) { WriteBuffer(&v, sizeof v); }
    QByteArray ReadBytes(int64_t count);
    void WriteBytes(const QByteArray &bytes) { WriteBuffer(bytes.constData(), bytes.size()); }
    // A text in its stored Unicode form: FF FE, then its UTF-16LE code units
    // (QString's own order on a little-endian host), written as they lie.
    void WriteUnicodeText(const QString &text)
    {
        WriteBuffer("\xFF\xFE", 2);
        WriteBuffer(text.utf16(), int64_t(text.size()) * 2);
    }
};

// Puts a stream back where it was when the scope ends, also when a read
// in between raises (none: nothing to restore).
class TStreamPositionKeeper {
public:
    explicit TStreamPositionKeeper(TStream *s) : S(s), Pos(s ? s->Position() : 0) {}
    ~TStreamPositionKeeper()
    {
        if (S) S->SetPosition(Pos);
    }
    TStreamPositionKeeper(const TStreamPositionKeeper &) = delete;
    TStreamPositionKeeper &operator=(const TStreamPositionKeeper &) = delete;

private:
    TStream *S;
    int64_t Pos;
};

// A stream over a growable memory block. Seeking past the end is allowed; a
// write there fills the gap with zero bytes.
class IXO_CORE_EXPORT TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(QByteArray data) : FData(std::move(data)) {}
    int64_t Read(void *buffer, int64_t count) override;
    int64_t Write(const void *buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return FData.size(); }
    void SetSize(int64_t newSize) override;
    void Clear()
    {
        FData.clear();
        FPos = 0;
    }
    const QByteArray &Data() const { return FData; }
    const char *Memory() const { return FData.constData(); }
    // The whole of `source` from its start; the source ends at its end.
    void LoadFromStream(TStream &source);
    void LoadFromFile(const QString &fileName);
    void SaveToStream(TStream &dest);
    void SaveToFile(const QString &fileName);

private:
    QByteArray FData;
    int64_t FPos = 0;
};

// A stream over an open file descriptor, which it does not own.
class IXO_CORE_EXPORT THandleStream : public TStream {
public:
    explicit THandleStream(int handle) : FHandle(handle) {}
    int64_t Read(void *buffer, int64_t count) override;
    int64_t Write(const void *buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t newSize) override;
    int Handle() const { return FHandle; }
    // The system's error code of the last read or write that failed, 0 when none has.
    int LastError() const { return FError; }

protected:
    int FHandle;
    int FError = 0;
};

// File modes as the framework combines them: one open mode, optionally
// or-ed with a share mode (accepted and ignored here), or fmCreate.
enum : uint16_t {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareDenyNone = 0x0040,
    fmShareDenyWrite = 0x0020,
    fmCreate = 0xFF00,
};

// A stream over a named file that it opens and closes. fmCreate creates or
// truncates (raising EFCreateError); the open modes raise EFOpenError.
class IXO_CORE_EXPORT TFileStream : public THandleStream {
public:
    TFileStream(const QString &fileName, uint16_t mode);
    ~TFileStream() override;
    TFileStream(const TFileStream &) = delete;
    TFileStream &operator=(const TFileStream &) = delete;
    const QString &FileName() const { return FFileName; }

private:
    QString FFileName;
};

// Saves a file so that a failure never costs the old one: `write` fills a
// new file beside the target, which replaces the target only once it is
// complete and on disk. The new file keeps the mode, owner and group of the
// file it replaces (a new one gets the mode the umask gives). A file that is
// not to be replaced (see ResolveWriteTarget, and one whose owner and group
// a new file cannot be given) is written in place once the room it needs is
// reserved: made whole aside first (in memory up to a bound, beyond it in
// the temporary folder), or, where `length` gives the bytes `write` writes,
// straight from `write`, which cannot write past them; what fails half way
// there (other than for room) leaves what was written, as a copy over the
// file does. Errors name the target: a file that cannot be made raises
// EFCreateError, a write that fails EWriteError (or what `write` raised
// itself); a half-written new file is removed.
IXO_CORE_EXPORT void SaveFileReplacing(const QString &fileName, const std::function<void(TStream &)> &write);
IXO_CORE_EXPORT void SaveFileReplacing(const QString &fileName, int64_t length,
                                       const std::function<void(TStream &)> &write);

} // namespace ixo
