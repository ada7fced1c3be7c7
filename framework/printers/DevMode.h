#pragma once
// The device-mode record of a printer: the settings a print job is made with,
// in the Windows device-mode terms the output layer speaks (paper codes, bin
// codes, tenths of a millimetre), each present only when its field bit is set.
#include "framework/IxoCoreExport.h"

#include <QString>
#include <cstdint>

namespace ixo {

// Field bits of TDevMode::dmFields.
enum : uint32_t {
    DM_ORIENTATION = 0x00000001,
    DM_PAPERSIZE = 0x00000002,
    DM_PAPERLENGTH = 0x00000004,
    DM_PAPERWIDTH = 0x00000008,
    DM_SCALE = 0x00000010,
    DM_COPIES = 0x00000100,
    DM_DEFAULTSOURCE = 0x00000200,
    DM_PRINTQUALITY = 0x00000400,
    DM_COLOR = 0x00000800,
    DM_DUPLEX = 0x00001000,
    DM_YRESOLUTION = 0x00002000,
    DM_TTOPTION = 0x00004000,
    DM_COLLATE = 0x00008000,
    DM_FORMNAME = 0x00010000,
};

enum : int16_t {
    DMORIENT_PORTRAIT = 1,
    DMORIENT_LANDSCAPE = 2,
    DMCOLOR_MONOCHROME = 1,
    DMCOLOR_COLOR = 2,
    DMDUP_SIMPLEX = 1,
    DMDUP_VERTICAL = 2,   // long edge
    DMDUP_HORIZONTAL = 3, // short edge
    DMRES_DRAFT = -1,
    DMRES_LOW = -2,
    DMRES_MEDIUM = -3,
    DMRES_HIGH = -4,
    DMTT_BITMAP = 1,
    DMTT_DOWNLOAD = 2,
    DMTT_SUBDEV = 3,
    DMCOLLATE_FALSE = 0,
    DMCOLLATE_TRUE = 1,
};

// Paper codes the library names in code; every code of the paper table is valid.
enum : int16_t {
    DMPAPER_LETTER = 1,
    DMPAPER_LEGAL = 5,
    DMPAPER_A3 = 8,
    DMPAPER_A4 = 9,
    DMPAPER_A5 = 11,
    DMPAPER_ENV_10 = 20,
    DMPAPER_USER = 256,
};

enum : int16_t {
    DMBIN_UPPER = 1,
    DMBIN_ONLYONE = 1,
    DMBIN_LOWER = 2,
    DMBIN_MIDDLE = 3,
    DMBIN_MANUAL = 4,
    DMBIN_ENVELOPE = 5,
    DMBIN_ENVMANUAL = 6,
    DMBIN_AUTO = 7,
    DMBIN_TRACTOR = 8,
    DMBIN_SMALLFMT = 9,
    DMBIN_LARGEFMT = 10,
    DMBIN_LARGECAPACITY = 11,
    DMBIN_CASSETTE = 14,
    DMBIN_FORMSOURCE = 15,
    DMBIN_USER = 256,
};

// Form names reach drivers with at most this many characters.
constexpr int CCHFORMNAME = 32;

struct IXO_CORE_EXPORT TDevMode {
    QString dmDeviceName;
    uint32_t dmFields = 0;
    int16_t dmOrientation = 0;
    int16_t dmPaperSize = 0;
    int16_t dmPaperLength = 0; // tenths of a millimetre
    int16_t dmPaperWidth = 0;  // tenths of a millimetre
    int16_t dmScale = 0;       // percent
    int16_t dmCopies = 0;
    int16_t dmDefaultSource = 0;
    int16_t dmPrintQuality = 0; // DMRES_* or dots per inch
    int16_t dmColor = 0;
    int16_t dmDuplex = 0;
    int16_t dmYResolution = 0;
    int16_t dmTTOption = 0;
    int16_t dmCollate = 0;
    QString dmFormName; // at most CCHFORMNAME - 1 characters

    bool Has(uint32_t bit) const { return (dmFields & bit) != 0; }
    bool operator==(const TDevMode &) const = default;
};

} // namespace ixo
