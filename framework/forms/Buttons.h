#pragma once
// Bitmap buttons and speed buttons.
#include "framework/IxoCoreExport.h"
#include "framework/forms/StdCtrls.h"

#include <QIcon>

#include <memory>

namespace ixo {

class TGraphic;

enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TBitBtnKind : uint8_t {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

class IXO_CORE_EXPORT TBitBtn : public TButton {
    IXO_CLASS(TBitBtn, TButton)
public:
    explicit TBitBtn(TComponent *owner);
    // A kind other than bkCustom gives the button its caption, modal result
    // and default or cancel role; bkClose closes the form when clicked.
    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind value);
    TGraphic *Glyph() const { return FGlyph.get(); }
    void SetGlyph(std::shared_ptr<TGraphic> glyph);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value)
    {
        FLayout = value;
        Invalidate();
    }
    int32_t Spacing() const { return FSpacing; }
    void SetSpacing(int32_t value)
    {
        FSpacing = value;
        Invalidate();
    }
    void Click() override;

protected:
    void UpdateWidget() override;

private:
    TBitBtnKind FKind = bkCustom;
    std::shared_ptr<TGraphic> FGlyph;
    TButtonLayout FLayout = blGlyphLeft;
    int32_t FSpacing = 4;
};

class IXO_CORE_EXPORT TSpeedButton : public TGraphicControl {
    IXO_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent *owner);
    // Buttons of the same parent with the same GroupIndex (> 0) work as a group:
    // pressing one puts it down and the others up.
    int32_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int32_t value);
    bool Down() const { return FDown; }
    // Ignored for a button without a group; putting one down raises the others of its group.
    void SetDown(bool value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value)
    {
        FFlat = value;
        Invalidate();
    }
    // The glyph's pixels of the colour of its bottom-left pixel are not
    // drawn: the button's face shows through them.
    TGraphic *Glyph() const { return FGlyph.get(); }
    void SetGlyph(std::shared_ptr<TGraphic> glyph);
    // Pixels between the button's edge and the glyph on the side of the
    // layout (the left edge for blGlyphLeft ...); -1 centres glyph and text.
    int32_t Margin() const { return FMargin; }
    void SetMargin(int32_t value)
    {
        FMargin = std::max(-1, value);
        Invalidate();
    }
    // Drawn where a glyph would be when the button has none, IconSize
    // logical pixels square, from a bitmap of the screen's pixel ratio so
    // that it stays sharp; laid on the button's colour.
    const QIcon &Icon() const { return FIcon; }
    void SetIcon(const QIcon &icon);
    int32_t IconSize() const { return FIconSize; }
    void SetIconSize(int32_t value);
    int32_t NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int32_t value)
    {
        FNumGlyphs = std::clamp(value, 1, 4);
        Invalidate();
    }
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value)
    {
        FLayout = value;
        Invalidate();
    }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value)
    {
        FTransparent = value;
        Invalidate();
    }
    // Pressed by the mouse at the moment.
    bool Pressed() const { return FPressed; }

    // A left press shows the button pressed; releasing inside it clicks (and
    // moves it down or up in its group). Every button reaches OnMouseDown and
    // OnMouseUp with the button that was used.
    void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
    bool ClicksOnMouseUp() const override { return false; }

protected:
    void Paint() override;

private:
    void UpdateExclusive();
    // The icon at `ratio` device pixels per logical one.
    QImage IconImage(double ratio) const;
    // Glyph number `index` of the glyph bitmap, `width` wide, on the button's face.
    QImage GlyphImage(int32_t index, int32_t width) const;
    int32_t FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    bool FFlat = false;
    std::shared_ptr<TGraphic> FGlyph;
    QIcon FIcon;
    int32_t FIconSize = 16;
    int32_t FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int32_t FMargin = -1;
    bool FTransparent = true;
    bool FPressed = false;
};

} // namespace ixo
