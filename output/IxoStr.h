#pragma once
// TIxoStream: the page data of a document. It keeps only its newest bytes in
// memory and moves older ones to a temporary file once the memory part grows
// past MaxMemUsage, while every position stays readable (the preview plays
// early pages while later ones are still being recorded).
#include "framework/IxoCoreExport.h"
#include "framework/rtl/Streams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace ixo {

// The threshold given to every stream created afterwards; 512000 at start-up.
IXO_CORE_EXPORT extern int32_t IxoMaximumMemoryUsage;

class IXO_CORE_EXPORT TIxoStream : public TStream {
public:
    TIxoStream();
    ~TIxoStream() override;
    TIxoStream(const TIxoStream &) = delete;
    TIxoStream &operator=(const TIxoStream &) = delete;

    int64_t Read(void *buffer, int64_t count) override;
    int64_t Write(const void *buffer, int64_t count) override;
    // Any position is accepted, also one before 0 or past the end.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    // The logical size (what Seek to the end answers, without moving).
    int64_t Size() override { return FStreamSize; }

    // Empties the stream and deletes its temporary file; MaxMemUsage stays.
    void Clear();
    // The file part's stream, created (with an empty temporary file) when
    // there is none yet.
    THandleStream *GetFileStream();
    // Spills the memory part when it holds more than MaxMemUsage bytes.
    void Update();
    // Moves the whole memory part to the end of the file part.
    void DumpToFile();
    // When the file part is read where it lies in a file given to AttachFile
    // and that file is the one open as Handle, copies it to a temporary file
    // first: what is written there would change what is still to be read.
    void DetachFrom(int Handle);

    int32_t MaxMemUsage() const { return FMaxMemUsage; }
    void SetMaxMemUsage(int32_t v) { FMaxMemUsage = v; }

    // WriteBuffer for the recorder's appends: a write at the end that fits
    // the memory block without a spill due is copied there directly; any
    // other takes the full path of Write, a long one in pieces.
    void Append(const void *buffer, int64_t count)
    {
        Block &m = FMemoryStream;
        if (count > 0 && FStreamPos == FStreamSize && m.Size <= FMaxMemUsage && count <= m.Capacity - m.Size) {
            CopySmall(m.Data.get() + m.Size, buffer, count);
            m.Size += count;
            FStreamSize += count;
            FStreamPos = FStreamSize;
            return;
        }
        // A long one goes in pieces, each a write of its own, so that the
        // memory part holds one piece past the threshold rather than all of it.
        const auto *bytes = static_cast<const char *>(buffer);
        const int64_t piece = int64_t(std::max(FMaxMemUsage, 0)) + 65536;
        for (; count > piece; bytes += piece, count -= piece)
            WriteBuffer(bytes, piece);
        WriteBuffer(bytes, count);
    }

    // Room for count bytes at the end, for a record to be written there in
    // place (its fields stored once, where they stay): taken when the bytes
    // would be appended by the fast path of Append, and already counted in
    // the size and position; nullptr, with nothing changed, otherwise.
    char *Claim(int64_t count)
    {
        Block &m = FMemoryStream;
        if (count > 0 && FStreamPos == FStreamSize && m.Size <= FMaxMemUsage && count <= m.Capacity - m.Size) {
            char *p = m.Data.get() + m.Size;
            m.Size += count;
            FStreamSize += count;
            FStreamPos = FStreamSize;
            return p;
        }
        return nullptr;
    }

    // Makes bytes Offset .. Offset + Length - 1 of the open file Handle the
    // stream's content, read where they are instead of copied; the stream
    // owns Handle from then on. That file is never written: a write or spill
    // that would change it first moves its bytes to a spill file of the
    // stream's own. The stream must be empty.
    void AttachFile(int Handle, int64_t Offset, int64_t Length);

private:
    // memcpy without a call for the few bytes most records have.
    static void CopySmall(char *to, const void *from, int64_t count)
    {
        const auto *f = static_cast<const char *>(from);
        if (count >= 8 && count <= 16) {
            uint64_t a, b;
            std::memcpy(&a, f, 8);
            std::memcpy(&b, f + count - 8, 8);
            std::memcpy(to, &a, 8);
            std::memcpy(to + count - 8, &b, 8);
        } else if (count >= 4 && count < 8) {
            uint32_t a, b;
            std::memcpy(&a, f, 4);
            std::memcpy(&b, f + count - 4, 4);
            std::memcpy(to, &a, 4);
            std::memcpy(to + count - 4, &b, 4);
        } else {
            std::memcpy(to, f, size_t(count));
        }
    }

    // A growable byte block that keeps its capacity when emptied, so the
    // recorder's many small appends do not allocate once the block has grown.
    struct Block {
        std::unique_ptr<char[]> Data;
        int64_t Size = 0;
        int64_t Capacity = 0;
        void Reserve(int64_t need, int64_t hint);
        void Release();
    };

    Block FMemoryStream;                        // logical bytes FFileStreamSize .. end
    std::unique_ptr<THandleStream> FFileStream; // logical bytes 0 .. FFileStreamSize - 1
    // The spill file has no name: it is removed from its folder as soon as it
    // is open, so a process that is killed leaves nothing behind.
    bool FFileAttached = false; // the file part is a file given to AttachFile
    // Position and size are kept apart: stored side by side, the compiler
    // writes the two in one wide store, which the next append cannot read
    // its halves from until the store completes.
    int64_t FStreamPos = 0;
    int32_t FMaxMemUsage;
    int64_t FStreamSize = 0;
    int64_t FFileStreamSize = 0;
    Block FBufferStream; // copy of the file bytes FBufferStart .. FBufferEnd - 1
    int64_t FBufferStart = 0;
    int64_t FBufferEnd = 0;

    int64_t WriteMemory(int64_t at, const void *buffer, int64_t count);
    // The file part, ready to be written (an attached file is copied first).
    THandleStream *WritableFile();
    int64_t ReadMemory(int64_t at, void *buffer, int64_t count);
};

} // namespace ixo
