#pragma once
// Page playback support: the registry of custom record handlers. A document
// may carry records of an application's own codes (any code the file format
// does not use); the player hands each such record to the first handler
// registered for its code, which reads its own fields through the document's
// field readers (ReadSmallInt, ReadString, ...) and draws on the device
// context. Without a handler the code is skipped and its fields are taken as
// the next records, so such documents play only where their handlers are
// registered.
#include "framework/IxoCoreExport.h"

#include <cstdint>

namespace ixo {

class TDeviceContext;
class TIxoIxoFile;
using HDC = TDeviceContext *;

// A handler of custom records: a plain function, called with the stream of
// the document standing just after the record's code.
using TIxoRecordPrintEvent = void (*)(HDC Handle, TIxoIxoFile *IxoFile);

class IXO_CORE_EXPORT TIxoRecType {
public:
    int16_t RecordType = 0;
    TIxoRecordPrintEvent RecordPrintEvent = nullptr;
};

// Appends a handler; a code registered twice keeps calling the first one.
// The registry lives from the library's start-up to its shut-down; adding
// outside that time raises EInvalidOperation.
IXO_CORE_EXPORT void IxoAddRecordType(int16_t RecordType, TIxoRecordPrintEvent RecordPrintEvent);

// The pixels that playing one page may decode for its pictures, counted as
// decoded (a JPEG drawn small is decoded small): two sheets' worth at 600
// dots per inch, a second or two of decoding. A page that needs more stops
// there with an error, so that no document can make one page cost unbounded
// time and memory.
inline constexpr int64_t IxoMaxPagePicturePixels = int64_t(1) << 26;

} // namespace ixo
