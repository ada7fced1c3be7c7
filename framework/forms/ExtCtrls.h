#pragma once
// Panels, paint boxes and timers.
#include "framework/IxoCoreExport.h"
#include "framework/forms/Controls.h"

class QTimer;

namespace ixo {

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

// Draws a 3D frame of the given width inside rect and shrinks rect by it.
IXO_CORE_EXPORT void Frame3D(TCanvas &canvas, TRect &rect, TColor topColor, TColor bottomColor, int32_t width);

class IXO_CORE_EXPORT TPanel : public TCustomControl {
    IXO_CLASS(TPanel, TCustomControl)
public:
    explicit TPanel(TComponent *owner);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    int32_t BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int32_t value);
    int32_t BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int32_t value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    // Aligned children stay inside the bevels and border.
    TRect AlignClientRect() const override;

protected:
    void Paint() override;

private:
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int32_t FBevelWidth = 1;
    int32_t FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    TAlignment FAlignment = taCenter;
};

class IXO_CORE_EXPORT TPaintBox : public TGraphicControl {
    IXO_CLASS(TPaintBox, TGraphicControl)
public:
    explicit TPaintBox(TComponent *owner);
    // Called with the canvas pointed at the device context being painted.
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

class IXO_CORE_EXPORT TTimer : public TComponent {
    IXO_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent *owner);
    ~TTimer() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // Milliseconds; 0 stops the timer.
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t value);
    // Runs while Enabled, Interval > 0 and OnTimer is set (set it through SetOnTimer).
    const TNotifyEvent &OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent handler);
    // Runs OnTimer once, as an expiry does (tests drive timers with it).
    void Timer();

private:
    void UpdateTimer();
    bool FEnabled = true;
    uint32_t FInterval = 1000;
    TNotifyEvent FOnTimer;
    QTimer *FTimer = nullptr;
};

} // namespace ixo
