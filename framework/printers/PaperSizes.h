#pragma once
// The Windows paper codes (DMPAPER_*) with the sheet sizes the Windows paper
// list documents, their standard names, and the standard bin names. Shared by
// the printer backends (mapping a driver's media onto codes) and by the output
// layer's paper-size routines, so that every part of the library agrees on
// the size of a code.
#include "framework/IxoCoreExport.h"

#include <QString>
#include <cstdint>

namespace ixo {

// One entry of the paper table: the portrait sheet as the table holds it,
// in inches or in millimetres.
struct IXO_CORE_AUTOTEST_EXPORT TPaperSizeEntry {
    uint16_t Code;
    double Width;  // portrait width
    double Height; // portrait height
    bool Inches;   // true: inches, false: millimetres
};

// The table entry of a paper code, or nullptr for a code without an entry
// (0, 48, 49, 71-74, 84-87, 91, 92, 106-108, 119 up; 256 is custom, 0 x 0).
IXO_CORE_AUTOTEST_EXPORT const TPaperSizeEntry *FindPaperSize(int code);

// All entries in code order, for walks (the size of a driver's medium
// against the codes).
IXO_CORE_AUTOTEST_EXPORT const TPaperSizeEntry *PaperSizeTable(int &count);

// Width and height of a code in tenths of a millimetre (portrait), rounded
// halves to even; false (and 0 x 0) for a code without an entry.
IXO_CORE_AUTOTEST_EXPORT bool PaperSizeTenthsMM(int code, int32_t &width, int32_t &height);

// The first code in code order whose size matches the given portrait size in
// hundredths of a millimetre within the tolerance; 0 when none does. Custom
// (256) never matches.
IXO_CORE_AUTOTEST_EXPORT int PaperCodeBySize(int32_t widthHundredthsMM, int32_t heightHundredthsMM,
                                             int32_t tolerance = 100);

// Standard display names of paper codes: "Letter", "A4", "ENV_DL", ...; codes
// without a name give "Letter", as the device-mode names do.
IXO_CORE_AUTOTEST_EXPORT QString StandardPaperName(int code);

// Standard bin names: 1 "Upper" ... 15 "Form Source"; other codes
// "Override Bin #<code>".
IXO_CORE_AUTOTEST_EXPORT QString StandardBinName(int code);

} // namespace ixo
