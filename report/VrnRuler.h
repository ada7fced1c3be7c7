#pragma once
// The rulers the design surface puts on a report: a ruler is a scale in
// inches, centimetres or millimetres with a cross-hair that follows the
// mouse; the ruler container is a column of vertical rulers, one beside each
// band of the report's first page.
//
// Rulers are made without the designed form as owner (the design surface
// makes them as the report's children), so they are never written with it.
#include "framework/IxoCoreExport.h"
#include "framework/forms/ExtCtrls.h"
#include "report/VrnUnits.h"

#include <memory>
#include <vector>

namespace ixo {

class TVrnPage;

class IXO_CORE_EXPORT TVrnRuler : public TPanel {
    IXO_CLASS(TVrnRuler, TPanel)
public:
    explicit TVrnRuler(TComponent *owner);

    bool Vertical() const { return FVertical; }
    void SetVertical(bool value) { FVertical = value; }
    int32_t PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int32_t value) { FPixelsPerInch = value; }
    TVrnUnits Units() const { return FUnits; }
    void SetUnits(TVrnUnits value) { FUnits = value; }
    // Pixels from the ruler's edge to the scale's zero (the page's scroll offset).
    int32_t StartPixels() const { return FStartPixels; }
    void SetStartPixels(int32_t value) { FStartPixels = value; }
    bool ShowCrossHair() const { return FShowCrossHair; }
    void SetShowCrossHair(bool value) { FShowCrossHair = value; }
    // Where the cross-hair is, along the ruler; -1 keeps it out of sight.
    int32_t CrossHairPosition() const { return FCrossHairPosition; }
    void SetCrossHairPosition(int32_t value) { FCrossHairPosition = value; }

    TVrnUnitMaster &Um() const { return *FUm; }
    // Moves the cross-hair to `position`: the scale is drawn again where it
    // was, and the line drawn where it is now while ShowCrossHair.
    void UpdateHair(int32_t position);
    // The one-pixel band across the ruler at a position along it.
    TRect HairRect(int32_t position) const;

protected:
    // The panel, then the scale: a label at each whole unit (each 10 for
    // millimetres) and 8 (inches) or 6 divisions between labels; then the
    // cross-hair. A ruler without a positive step (no resolution) shows no
    // scale.
    void Paint() override;

private:
    bool FVertical = false;
    int32_t FPixelsPerInch = 0;
    TVrnUnits FUnits = unitInches;
    int32_t FStartPixels = 0;
    bool FShowCrossHair = true;
    int32_t FCrossHairPosition = 0;
    // Whether the last UpdateHair put the line up (a new ruler shows none).
    bool FHairShown = false;
    std::unique_ptr<TVrnUnitMaster> FUm;
};

class IXO_CORE_EXPORT TVrnRulerContainer : public TPanel {
    IXO_CLASS(TVrnRulerContainer, TPanel)
public:
    explicit TVrnRulerContainer(TComponent *owner);

    // Its rulers (children it owns), one per band of the first page, in band order.
    const std::vector<TComponentRef<TVrnRuler>> &Rulers() const { return FRulers; }
    // Passed on to every ruler (they are not repainted).
    void SetPixelsPerInch(int32_t value);
    void SetUnits(TVrnUnits value);
    bool ShowCrossHair() const { return FShowCrossHair; }
    void SetShowCrossHair(bool value) { FShowCrossHair = value; }
    // The cross-hair's y in the container's coordinates.
    int32_t CrossHairPosition() const { return FCrossHairPosition; }
    void SetCrossHairPosition(int32_t value) { FCrossHairPosition = value; }

    // Stands just left of the report's first page, as high as it, with a
    // ruler beside each band; rulers at or below the bottom are hidden, the
    // last one shown cut to the bottom. Without a page, or a page without
    // bands, no ruler is left.
    void UpdateRulers();
    // Moves the cross-hair to the ruler under y, out of the one it was in.
    void UpdateHair(int32_t position);
    // The first page of the report the container is on; null when its
    // parent is no report or the report has no page.
    TVrnPage *GetPage() const;

private:
    std::vector<TComponentRef<TVrnRuler>> FRulers;
    bool FShowCrossHair = true;
    int32_t FCrossHairPosition = 0;
};

} // namespace ixo
