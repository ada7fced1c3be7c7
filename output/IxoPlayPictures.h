#pragma once
// The pictures that playback keeps for a document between its pages: inside
// the library only (the document's class layout stays as installed).
#include "framework/IxoCoreExport.h"

#include <cstdint>

namespace ixo {

class TIxoIxoFile;

// Playing keeps the pictures a document's pages decoded lately, so that a
// picture that every page draws (a logo) is decoded once, not page after
// page: found by the picture's bytes and what it was decoded for (the size
// it is drawn at, or whole), at most IxoPlayPicturePixels decoded pixels,
// IxoPlayPictureBytes bytes and IxoPlayPictures pictures a document, the
// least recently used going first. The bytes count what an entry holds: the
// picture's bytes twice (kept to find it again, and by the picture itself,
// a metafile's records as a bitmap's) and four bytes a decoded pixel; a
// picture that alone takes more is not kept. A page still counts the pixels
// of every picture it draws against its allowance. The document lets them
// go when it is cleared or freed.
inline constexpr int64_t IxoPlayPicturePixels = int64_t(1) << 24;
inline constexpr int64_t IxoPlayPictureBytes = int64_t(96) << 20;
inline constexpr int IxoPlayPictures = 32;
void IxoForgetPlayPictures(const TIxoIxoFile *IxoFile);
// For the tests: the bytes kept for a document's pictures now, and the
// bytes allowed (IxoPlayPictureBytes unless set; the old value returned).
IXO_CORE_AUTOTEST_EXPORT int64_t IxoPlayPicturesHeld(const TIxoIxoFile *IxoFile);
IXO_CORE_AUTOTEST_EXPORT int64_t IxoSetPlayPictureBudget(int64_t Bytes);

} // namespace ixo
