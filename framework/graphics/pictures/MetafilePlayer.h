#pragma once
// Internal: the metafile headers and the players of enhanced and placeable
// Windows metafiles (used by TMetafile).
#include "framework/IxoCoreExport.h"
#include "framework/graphics/pictures/PictureData.h"

namespace ixo {
class TDeviceContext;
}

namespace ixo::pictures {

inline constexpr uint32_t EmfHeaderRecord = 1;
inline constexpr uint32_t EmfEofRecord = 14;
inline constexpr uint32_t EmfSignature = 0x464D4520; // " EMF"

struct IXO_CORE_AUTOTEST_EXPORT TEmfHeader {
    TRect Bounds;       // device units of the reference device, inclusive
    TRect Frame;        // 0.01 mm, inclusive
    uint32_t Bytes = 0; // of the whole file
    uint32_t Records = 0;
    uint32_t Handles = 0; // object table size, entry 0 reserved
    TSize Device;         // reference device in pixels
    TSize Millimeters;    // and in millimetres
};
IXO_CORE_AUTOTEST_EXPORT TEmfHeader ReadEmfHeader(const TByteView &v);

struct IXO_CORE_AUTOTEST_EXPORT TPlaceableHeader {
    TRect Box; // metafile units
    uint16_t Inch = 0;
};
// Checks the key, the checksum and the units per inch.
IXO_CORE_AUTOTEST_EXPORT TPlaceableHeader ReadPlaceableHeader(const TByteView &v);

// Play the records of a checked metafile into rect; return the number of
// records that were skipped (not played).
IXO_CORE_AUTOTEST_EXPORT int32_t PlayEmf(TDeviceContext &dc, const TByteView &emf, const TRect &rect);
IXO_CORE_AUTOTEST_EXPORT int32_t PlayWmf(TDeviceContext &dc, const TByteView &placeable, const TRect &rect);

} // namespace ixo::pictures
