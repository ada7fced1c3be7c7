#pragma once
// The settings of a page set-up as enumerations (streamed by identifier) and
// their mapping to and from the printer's device-mode codes, which is what
// TIxoPrinterSetup carries.
#include "framework/IxoCoreExport.h"

#include <QStringList>
#include <cstdint>

namespace ixo {

enum TVrnDestination : uint8_t { destPrinter, destScreen, destFile };
enum TVrnPaperOrientation : uint8_t { poPortrait, poLandscape, poUseCurrent };
enum TVrnPaperSource : uint8_t {
    psUpper,
    psLower,
    psAuto,
    psManual,
    psEnvelope,
    psEnvelopeManual,
    psCassette,
    psMiddle,
    psSmallFmt,
    psLargeCapacity,
    psTractor,
    psLargeFmt,
    ppsUseCurrent,
    psOverride,
};
enum TVrnPaperDuplex : uint8_t { pdSimplex, pdDuplexLongEdge, pdDuplexShortEdge, pdUseCurrent };
enum TVrnPrintQuality : uint8_t { pqHigh, pqMedium, pqLow, pqDraft, pqCustom, pqUseCurrent };
enum TVrnTrueTypeOption : uint8_t { ttBitmap, ttDownLoad, ttSubDev, ttDownLoadOutline, ttUseCurrent };
enum TVrnPreviewStream : uint8_t { psFile, psMemory };
enum TVrnModalPreview : uint8_t { mpModal, mpNonModal, mpDefault };
// Scoped: poDefault is also a form position of the forms layer.
enum class TVrnPreviewOwner : uint8_t { poFormOwned, poAppOwned, poDefault };
enum TVrnFormStyle : uint8_t { pfsNormal, pfsMDIChild, pfsStayOnTop, pfsDefault };

// Copies of a print: 0 to VrnMaxCopies.
using TVrnPaperCopies = uint16_t;
constexpr TVrnPaperCopies VrnMaxCopies = 9999;

// The paper sizes: the first 28 in their own order, then one per named
// device-mode paper code from 27 to 118, in code order.
enum TVrnPaperSize : uint8_t {
    psLetter,
    psExecutive,
    psLegal,
    psA4,
    psCustom,
    psLetterSmall,
    psTabloid,
    psLedger,
    psStatement,
    psA3,
    psA4Small,
    psA5,
    psB4,
    psB5,
    psFolio,
    psQuarto,
    ps10x14,
    ps11x17,
    psNote,
    psEnv_9,
    psEnv_10,
    psEnv_11,
    psEnv_12,
    psEnv_14,
    psCSheet,
    psDSheet,
    psESheet,
    psUseCurrent,
    psENV_DL,
    psENV_C5,
    psENV_C3,
    psENV_C4,
    psENV_C6,
    psENV_C65,
    psENV_B4,
    psENV_B5,
    psENV_B6,
    psENV_ITALY,
    psENV_MONARCH,
    psENV_PERSONAL,
    psFANFOLD_US,
    psFANFOLD_STD_GERMAN,
    psFANFOLD_LGL_GERMAN,
    psISO_B4,
    psJAPANESE_POSTCARD,
    ps9X11,
    ps10X11,
    ps15X11,
    psENV_INVITE,
    psLETTER_EXTRA,
    psLEGAL_EXTRA,
    psTABLOID_EXTRA,
    psA4_EXTRA,
    psLETTER_TRANSVERSE,
    psA4_TRANSVERSE,
    psLETTER_EXTRA_TRANSVERSE,
    psA_PLUS,
    psB_PLUS,
    psLETTER_PLUS,
    psA4_PLUS,
    psA5_TRANSVERSE,
    psB5_TRANSVERSE,
    psA3_EXTRA,
    psA5_EXTRA,
    psB5_EXTRA,
    psA2,
    psA3_TRANSVERSE,
    psA3_EXTRA_TRANSVERSE,
    psDBL_JAPANESE_POSTCARD,
    psA6,
    psLETTER_ROTATED,
    psA3_ROTATED,
    psA4_ROTATED,
    psA5_ROTATED,
    psB4_JIS_ROTATED,
    psB5_JIS_ROTATED,
    psJAPANESE_POSTCARD_ROTATED,
    psDBL_JAPANESE_POSTCARD_ROTATED,
    psA6_ROTATED,
    psB6_JIS,
    psB6_JIS_ROTATED,
    ps12X11,
    psP16K,
    psP32K,
    psP32KBIG,
    psPENV_1,
    psPENV_2,
    psPENV_3,
    psPENV_4,
    psPENV_5,
    psPENV_6,
    psPENV_7,
    psPENV_8,
    psPENV_9,
    psPENV_10,
    psPENV_1_ROTATED,
    psPENV_2_ROTATED,
    psPENV_3_ROTATED,
    psPENV_4_ROTATED,
    psPENV_5_ROTATED,
    psPENV_6_ROTATED,
    psPENV_7_ROTATED,
    psPENV_8_ROTATED,
    psPENV_9_ROTATED,
    psPENV_10_ROTATED,
};
constexpr int VrnPaperSizeCount = psPENV_10_ROTATED + 1;

// ---- identifiers as streamed, by ordinal ----

IXO_CORE_EXPORT const QStringList &VrnDestinationNames();
IXO_CORE_EXPORT const QStringList &VrnPaperOrientationNames();
IXO_CORE_EXPORT const QStringList &VrnPaperSourceNames();
IXO_CORE_EXPORT const QStringList &VrnPaperDuplexNames();
IXO_CORE_EXPORT const QStringList &VrnPrintQualityNames();
IXO_CORE_EXPORT const QStringList &VrnTrueTypeOptionNames();
IXO_CORE_EXPORT const QStringList &VrnModalPreviewNames();
IXO_CORE_EXPORT const QStringList &VrnPreviewOwnerNames();
IXO_CORE_EXPORT const QStringList &VrnFormStyleNames();
IXO_CORE_EXPORT const QStringList &VrnPaperSizeNames();
// Of TVrnUnits, and of the forms layer's window state and the viewer's zoom.
IXO_CORE_EXPORT const QStringList &VrnUnitsNames();
IXO_CORE_EXPORT const QStringList &VrnWindowStateNames();
IXO_CORE_EXPORT const QStringList &VrnZoomNames();

// ---- device-mode codes ----

// Landscape 2, anything else 1; back: 2 landscape, anything else portrait.
IXO_CORE_EXPORT int32_t OrientationToDevMode(TVrnPaperOrientation Value);
IXO_CORE_EXPORT TVrnPaperOrientation DevModeToOrientation(int32_t Code);
// The paper code of the same name; psCustom 256, psUseCurrent 1. Back: the
// size of that code, 256 psCustom, and psUseCurrent for a code without a size.
IXO_CORE_EXPORT int32_t PaperSizeToDevMode(TVrnPaperSize Value);
IXO_CORE_EXPORT TVrnPaperSize DevModeToPaperSize(int32_t Code);
// Long edge 2, short edge 3, anything else 1; back: any other code simplex.
IXO_CORE_EXPORT int32_t DuplexToDevMode(TVrnPaperDuplex Value);
IXO_CORE_EXPORT TVrnPaperDuplex DevModeToDuplex(int32_t Code);
// High -4 ... draft -1, custom 0, use-current -4; back: any other value (a
// resolution) is custom.
IXO_CORE_EXPORT int32_t QualityToDevMode(TVrnPrintQuality Value);
IXO_CORE_EXPORT TVrnPrintQuality DevModeToQuality(int32_t Code);
// Colour 2, monochrome 1; back: only 2 is colour.
IXO_CORE_EXPORT int32_t ColorToDevMode(bool Value);
IXO_CORE_EXPORT bool DevModeToColor(int32_t Code);
// Bitmap 1, sub-device 3, download-outline 4, anything else 2; back: any
// other code downloads.
IXO_CORE_EXPORT int32_t TrueTypeToDevMode(TVrnTrueTypeOption Value);
IXO_CORE_EXPORT TVrnTrueTypeOption DevModeToTrueType(int32_t Code);
// The bin code of a source with a code of its own; 0 for psOverride and
// ppsUseCurrent, which the page set-up resolves (it holds the override bin).
IXO_CORE_EXPORT int32_t StandardSourceToDevMode(TVrnPaperSource Value);
// The source of a standard bin code (1 to 11 and 14); false for any other.
IXO_CORE_EXPORT bool DevModeToStandardSource(int32_t Code, TVrnPaperSource &Value);

} // namespace ixo
