#pragma once
// TIxoMeter: a painted progress bar with its percentage as text. The viewer
// shows how much of a growing document has arrived with it, the engine's
// status window how far a run has come.
#include "framework/IxoCoreExport.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/graphics/Color.h"

namespace ixo {

enum TIxoMeterStyle : uint8_t { msHorizontal };

class IXO_CORE_EXPORT TIxoMeter : public TPaintBox {
    IXO_CLASS(TIxoMeter, TPaintBox)
public:
    explicit TIxoMeter(TComponent *AOwner);

    // Every setter repaints, and only when the value changes.
    TColor MeterColor() const { return FMeterColor; }
    void SetMeterColor(TColor Value);
    TColor BackGroundColor() const { return FBackGroundColor; }
    void SetBackGroundColor(TColor Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TIxoMeterStyle Style() const { return FStyle; }
    void SetStyle(TIxoMeterStyle Value);
    int32_t Max() const { return FMax; }
    void SetMax(int32_t Value);
    int32_t Min() const { return FMin; }
    void SetMin(int32_t Value);
    int32_t Progress() const { return FProgress; }
    void SetProgress(int32_t Value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value);

    static void Publish(TPublisher<TIxoMeter> &p);

protected:
    void Paint() override;

private:
    TColor FMeterColor = clRed;
    TColor FBackGroundColor = clWhite;
    TBorderStyle FBorderStyle = bsSingle;
    TIxoMeterStyle FStyle = msHorizontal;
    int32_t FMax = 100;
    int32_t FMin = 0;
    int32_t FProgress = 0;
    bool FShowText = true;
};

} // namespace ixo
