/*
 * Draws the design surface's rulers and keeps a column of them matched to the bands of the
 * report's first page. A ruler works out its scale again on each paint and draws the cross-hair
 * over it; UpdateHair only records the line and asks for a repaint. The container's UpdateRulers
 * makes, frees, places and cuts rulers to one per band, and its UpdateHair turns a y in its own
 * coordinates into a position on the ruler under it.
 */
#include "report/VrnRuler.h"

#include "framework/graphics/Canvas.h"
#include "framework/graphics/Screen.h"
#include "framework/rtl/SysUtils.h"
#include "report/VrnPage.h"
#include "report/VrnRep.h"

#include <cmath>

namespace ixo {

namespace {
void Bevel(TPanel &panel)
{
    panel.SetBevelInner(bvLowered);
    panel.SetBevelOuter(bvRaised);
    panel.SetBevelWidth(1);
}

int32_t RoundPixel(double value)
{
    return int32_t(Round(value));
}
} // namespace

// ---- TVrnRuler ----------------------------------------------------------------------------

TVrnRuler::TVrnRuler(TComponent *owner)
    : TPanel(owner), FPixelsPerInch(Screen().PixelsPerInch()), FUm(std::make_unique<TVrnUnitMaster>())
{
    Bevel(*this);
}

// A vertical ruler takes the position as given; a horizontal one shifts it by StartPixels, so its
// position counts from the scale's zero.
TRect TVrnRuler::HairRect(int32_t position) const
{
    if (FVertical) return Bounds(0, position, Width(), 1);
    return Bounds(position + FStartPixels, 0, 1, Height());
}

void TVrnRuler::UpdateHair(int32_t position)
{
    // The window system cannot be drawn on outside a paint: the scale is
    // painted again and the line, while shown, drawn over it.
    if (position != FCrossHairPosition) FCrossHairPosition = position;
    // The line is drawn at the next paint only if ShowCrossHair held at this call.
    FHairShown = FShowCrossHair;
    Invalidate();
}

void TVrnRuler::Paint()
{
    TPanel::Paint();
    TCanvas &cv = Canvas();
    const bool mm = FUnits == unitMiliMeters;
    const int32_t q = FUnits == unitInches ? 8 : 6;
    const double perUnit = FUm->InTo(1.0, FUnits);
    // With perUnit 2.54 (units in one inch) at 96 pixels per inch, step is about 37.8 pixels
    // between labels.
    double step = perUnit > 0 ? FPixelsPerInch / perUnit : 0;
    // Millimetre labels stand every 10 mm: 96 / 25.4 = 3.78, times 10 gives 37.8 pixels again.
    if (mm) step *= 10;
    // No resolution (a damaged stream) or no unit: nothing to divide by.
    if (step > 0 && std::isfinite(step)) {
        cv.Pen().SetWidth(1);
        cv.Pen().SetColor(clBlack);
        cv.Pen().SetStyle(psSolid);
        cv.Font().SetName(QStringLiteral("Arial"));
        cv.Font().SetSize(7);
        const int32_t w = Width(), h = Height();
        const double extent = FVertical ? double(h) + FStartPixels : std::abs(double(FStartPixels)) + w;
        // For example, h 200, offset 0 and step 37.8 give n = round(5.29) = 5, so labels 0 to 5.
        const int64_t n = Round(extent / step);
        for (int64_t r = 0; r <= n; ++r) {
            const QString label = QString::number(mm ? r * 10 : r);
            const double at = double(r) * step + FStartPixels;
            if (FVertical)
                cv.TextOut(4, RoundPixel(at + 3), label);
            else
                cv.TextOut(RoundPixel(at + 3), 2, label);
            for (int32_t i = 0; i <= q; ++i) {
                // i runs to q inclusive, so the last tick lands on the next label, where the next
                // r's full tick draws over it.
                const int32_t p = RoundPixel(at + step * i / q);
                if (FVertical) {
                    // A full tick at the label, a half tick mid-step and a quarter elsewhere, each
                    // drawn inward from the far edge.
                    const int32_t x = i == 0 ? 0 : i == q / 2 ? w / 2 : w - w / 4;
                    cv.MoveTo(w, p);
                    cv.LineTo(x, p);
                } else {
                    const int32_t y = i == 0 ? 0 : i == q / 2 ? h / 2 : h - h / 4;
                    cv.MoveTo(p, h);
                    cv.LineTo(p, y);
                }
            }
        }
    }
    // Both flags, so a ruler switched off after its last UpdateHair draws no line.
    if (FHairShown && FShowCrossHair) {
        cv.Brush().SetColor(clWhite);
        cv.Brush().SetStyle(bsSolid);
        cv.FillRect(HairRect(FCrossHairPosition));
    }
}

// ---- TVrnRulerContainer ---------------------------------------------------------------------

TVrnRulerContainer::TVrnRulerContainer(TComponent *owner) : TPanel(owner)
{
    Bevel(*this);
}

void TVrnRulerContainer::SetPixelsPerInch(int32_t value)
{
    for (const auto &ruler : FRulers)
        if (ruler) ruler->SetPixelsPerInch(value);
}

void TVrnRulerContainer::SetUnits(TVrnUnits value)
{
    for (const auto &ruler : FRulers)
        if (ruler) ruler->SetUnits(value);
}

TVrnPage *TVrnRulerContainer::GetPage() const
{
    auto *report = dynamic_cast<TVrnReport *>(Parent());
    if (!report || !report->Pages() || report->Pages()->empty()) return nullptr;
    return report->Pages()->front();
}

void TVrnRulerContainer::UpdateRulers()
{
    TVrnPage *page = GetPage();
    // Without a page or its bands no band marks stay: a page or its last
    // band deleted in the designer takes its rulers with it.
    if (page) SetBounds(page->Left() - Width(), page->Top(), Width(), page->Height());
    // A ruler freed by someone else leaves the list first.
    std::erase_if(FRulers, [](const TComponentRef<TVrnRuler> &ruler) { return !ruler; });
    const std::vector<TVrnBand *> bands = page ? ListCopy(page->Bands()) : std::vector<TVrnBand *>();
    // New rulers are owned and parented by the container; surplus ones are taken from the end.
    while (FRulers.size() < bands.size()) {
        auto *ruler = new TVrnRuler(this);
        ruler->SetParent(this);
        FRulers.emplace_back(ruler);
    }
    while (FRulers.size() > bands.size()) {
        TVrnRuler *ruler = FRulers.back().Get();
        FRulers.pop_back();
        ruler->SetParent(nullptr);
        ruler->Free();
    }
    const int32_t border = page && page->BorderStyle() == bsSingle ? 2 : 0;
    for (size_t j = 0; j < bands.size(); ++j) {
        TVrnRuler *ruler = FRulers[j].Get();
        TVrnBand *band = bands[j];
        ruler->SetVertical(true);
        const int32_t top = band->Top() + border;
        int32_t height = band->Height();
        // For example, container height 500 and a band at 450 of height 100 give a shown ruler of
        // height 49; a hidden ruler still gets its bounds.
        if (top >= Height()) {
            ruler->Hide();
        } else {
            ruler->Show();
            if (top + height > Height()) height = Height() - top - 1;
        }
        ruler->SetBounds(ruler->Left(), top, Width(), height);
        ruler->Invalidate();
    }
}

void TVrnRulerContainer::UpdateHair(int32_t position)
{
    TVrnRuler *old = nullptr, *now = nullptr;
    for (const auto &ref : FRulers) {
        TVrnRuler *ruler = ref.Get();
        if (!ruler) continue;
        // Inclusive at both ends: a y on the edge between two rulers matches both, and the later
        // one in the list wins.
        auto holds = [ruler](int32_t y) { return ruler->Top() <= y && y <= ruler->Top() + ruler->Height(); };
        if (holds(FCrossHairPosition)) old = ruler;
        if (holds(position)) now = ruler;
    }
    // When y stays within one ruler, that ruler is not cleared; its line is only moved.
    if (old && old != now) {
        old->SetShowCrossHair(false);
        old->UpdateHair(-1);
    }
    if (now) {
        now->SetShowCrossHair(true);
        now->UpdateHair(position - now->Top());
    }
    FCrossHairPosition = position;
}

} // namespace ixo
