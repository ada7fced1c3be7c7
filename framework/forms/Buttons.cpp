/*
 * Implements a push button with kind presets and a glyph icon, and a speed button that paints
 * itself. TBitBtn draws its glyph into an image at the screen's pixel ratio and gives it to its Qt
 * push button as the icon. TSpeedButton keeps group state among siblings under the same parent
 * with the same nonzero GroupIndex, and AllowAllUp is copied to the whole group. MouseDown and
 * MouseUp track the pressed look and toggle Down before Click. Paint lays out the glyph or icon
 * and the caption according to layout and margin.
 */
#include "framework/forms/Buttons.h"

#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Forms.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/pictures/Graphic.h"

#include "framework/forms/WidgetBridge.h"
#include "framework/gdi/PainterDC.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <cmath>

namespace ixo {

// ---- TBitBtn -------------------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent *owner) : TButton(owner) {}

void TBitBtn::SetKind(TBitBtnKind value)
{
    // The kind is stored even for bkCustom, which then leaves caption and result as they were.
    FKind = value;
    struct KindInfo {
        const char *Caption;
        int Result;
    };
    // Indexed by the kind's value, so the rows follow the enumeration's order.
    static const KindInfo kinds[] = {
        {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
        {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
        {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
    };
    if (value == bkCustom) return;
    SetCaption(QString::fromLatin1(kinds[value].Caption));
    SetModalResult(kinds[value].Result);
    // Only sets Default or Cancel to true; a later change of kind does not clear them.
    if (value == bkOK || value == bkYes) SetDefault(true);
    if (value == bkCancel || value == bkNo) SetCancel(true);
}

void TBitBtn::SetGlyph(std::shared_ptr<TGraphic> glyph)
{
    FGlyph = std::move(glyph);
    UpdateWidget();
    Invalidate();
}

void TBitBtn::Click()
{
    // A Close button closes its parent form and then calls OnClick itself, bypassing
    // TButton::Click; without a parent form it acts as a plain button.
    if (FKind == bkClose) {
        if (TCustomForm *f = GetParentForm()) {
            f->Close();
            if (OnClick) OnClick(this);
            return;
        }
    }
    TButton::Click();
}

void TBitBtn::UpdateWidget()
{
    TButton::UpdateWidget();
    // The cast gives null while no push-button widget exists, so the icon waits for a later
    // update.
    auto *b = qobject_cast<QPushButton *>(FHandle);
    if (!b) return;
    if (!FGlyph || FGlyph->Empty()) {
        b->setIcon(QIcon());
        return;
    }
    // The glyph drawn through a canvas onto an image becomes the button's
    // icon; the image has the screen's pixels, so that a glyph that can be
    // drawn finer (a metafile) is not enlarged from a coarse one.
    const qreal ratio = b->devicePixelRatioF() > 0 ? b->devicePixelRatioF() : 1;
    const int32_t w = FGlyph->Width(), h = FGlyph->Height();
    // A 16x16 glyph at ratio 1.5 is drawn into a 24x24 image.
    const auto pw = int32_t(std::lround(w * ratio)), ph = int32_t(std::lround(h * ratio));
    TImageDC dc(pw, ph);
    TCanvas cv(&dc);
    cv.StretchDraw(Rect(0, 0, pw, ph), FGlyph.get());
    // The canvas lets go of the context before the image is taken from it.
    cv.SetHandle(nullptr);
    QPixmap pixmap = QPixmap::fromImage(dc.Image());
    // With the ratio set, the 24x24 pixmap counts as 16x16 logical pixels, which matches
    // setIconSize.
    pixmap.setDevicePixelRatio(ratio);
    b->setIcon(QIcon(pixmap));
    b->setIconSize(QSize(w, h));
}

// ---- TSpeedButton ------------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent *owner) : TGraphicControl(owner)
{
    SetBounds(0, 0, 23, 22);
    SetColor(clBtnFace);
}

void TSpeedButton::SetGroupIndex(int32_t value)
{
    FGroupIndex = value;
    UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool value)
{
    FAllowAllUp = value;
    // The whole group shares the setting.
    if (Parent() && FGroupIndex != 0)
        for (TControl *c : Parent()->ControlList())
            if (auto *s = dynamic_cast<TSpeedButton *>(c); s && s != this && s->FGroupIndex == FGroupIndex)
                s->FAllowAllUp = value;
}

void TSpeedButton::SetDown(bool value)
{
    // A button outside a group can never be down.
    if (FGroupIndex == 0) value = false;
    if (value == FDown) return;
    // The last button down of a group without AllowAllUp stays down.
    if (!value && !FAllowAllUp && FGroupIndex != 0) return;
    FDown = value;
    Invalidate();
    // Going down releases the other buttons of the group.
    if (value) UpdateExclusive();
}

void TSpeedButton::UpdateExclusive()
{
    if (!FDown || FGroupIndex == 0 || !Parent()) return;
    for (TControl *c : Parent()->ControlList())
        if (auto *s = dynamic_cast<TSpeedButton *>(c); s && s != this && s->FGroupIndex == FGroupIndex && s->FDown) {
            s->FDown = false;
            s->Invalidate();
        }
}

void TSpeedButton::SetGlyph(std::shared_ptr<TGraphic> glyph)
{
    FGlyph = std::move(glyph);
    Invalidate();
}

void TSpeedButton::SetIcon(const QIcon &icon)
{
    FIcon = icon;
    Invalidate();
}

void TSpeedButton::SetIconSize(int32_t value)
{
    // Negative sizes are clamped to zero.
    FIconSize = std::max(0, value);
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    // A double click does not press the button.
    if (button == mbLeft && Enabled() && !(shift & ssDouble)) {
        FPressed = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    // Watches the button so that Click is skipped when the mouse-up handling destroys it.
    TComponentRef<TSpeedButton> self(this);
    bool click = false;
    if (button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
        // A release outside the button clears the pressed look without a click or a toggle.
        if (x >= 0 && y >= 0 && x < Width() && y < Height()) {
            click = true;
            if (FGroupIndex != 0) {
                // In a group, a click raises a button that is down only when AllowAllUp is set; a
                // button that is up goes down and releases the rest.
                if (FDown && FAllowAllUp) {
                    FDown = false;
                    Invalidate();
                } else if (!FDown) {
                    FDown = true;
                    UpdateExclusive();
                    Invalidate();
                }
            }
        }
    }
    TGraphicControl::MouseUp(button, shift, x, y);
    // Click comes after the base handler, once the down state is settled.
    if (self && click) Click();
}

QImage TSpeedButton::IconImage(double ratio) const
{
    // Zero, negative and NaN ratios become 1, since !(ratio > 0) also holds for NaN.
    if (!(ratio > 0)) ratio = 1;
    // An icon size of 16 at ratio 2 gives a 32-pixel square; the size is never below 1.
    const int n = std::max(1, int(std::lround(FIconSize * ratio)));
    // Laid on the button's colour: the device context copies images as they
    // are, without blending their transparent parts.
    QImage face(n, n, QImage::Format_RGB32);
    face.fill(QColorOf(Color()));
    QPainter p(&face);
    p.drawPixmap(face.rect(),
                 FIcon.pixmap(QSize(FIconSize, FIconSize), ratio, Enabled() ? QIcon::Normal : QIcon::Disabled));
    p.end();
    return face;
}

QImage TSpeedButton::GlyphImage(int32_t index, int32_t width) const
{
    const QImage all = FGlyph->ToImage().convertToFormat(QImage::Format_RGB32);
    // The colour of the bottom-left pixel is the glyph's background; the
    // device context copies images as they are, so the face is put in.
    const QRgb background = all.pixel(0, all.height() - 1);
    const QRgb face = QColorOf(Color()).rgb();
    // Cuts glyph number `index` out of the strip; from a 32-wide bitmap holding two glyphs, index
    // 1 takes columns 16 to 31.
    QImage glyph = all.copy(index * width, 0, width, all.height());
    for (int y = 0; y < glyph.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(glyph.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x)
            if (row[x] == background) row[x] = face;
    }
    return glyph;
}

void TSpeedButton::Paint()
{
    TCanvas &cv = Canvas();
    TRect r = ClientRect();
    // Both the pressed look during a click and the down state sink the face.
    bool sunk = FPressed || FDown;
    // Only a button that is both flat and transparent leaves its background unpainted.
    if (!FTransparent || !FFlat) {
        cv.Brush().SetColor(Color());
        cv.Brush().SetStyle(bsSolid);
        cv.FillRect(r);
    }
    // A flat button shows a frame only while sunk.
    if (!FFlat || sunk) Frame3D(cv, r, sunk ? clBtnShadow : clBtnHighlight, sunk ? clBtnHighlight : clBtnShadow, 1);
    // Sunk content moves one pixel right and down.
    int32_t off = sunk ? 1 : 0;
    QString text = StripHotkey(Caption());
    int32_t gw = 0, gh = 0;
    const bool glyph = FGlyph && !FGlyph->Empty();
    if (glyph) {
        gw = FGlyph->Width() / FNumGlyphs;
        gh = FGlyph->Height();
    } else if (!FIcon.isNull()) {
        gw = gh = FIconSize;
    }
    TSize ts = text.isEmpty() ? TSize{0, 0} : cv.TextExtent(text);
    // Four pixels separate image and text, but only when both are present.
    int32_t spacing = gw > 0 && ts.cx > 0 ? 4 : 0;
    bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    int32_t totalW = horizontal ? gw + spacing + ts.cx : std::max(gw, ts.cx);
    int32_t totalH = horizontal ? std::max(gh, ts.cy) : gh + spacing + ts.cy;
    // Centres the block: a width of 75 with totalW 45 gives x0 = 15, or 16 when sunk.
    int32_t x0 = (Width() - totalW) / 2 + off, y0 = (Height() - totalH) / 2 + off;
    // A non-negative margin pins the block to the glyph's side, and a negative one keeps it
    // centred.
    if (FMargin >= 0 && gw > 0) {
        switch (FLayout) {
        case blGlyphLeft:
            x0 = FMargin + off;
            break;
        case blGlyphRight:
            x0 = Width() - FMargin - totalW + off;
            break;
        case blGlyphTop:
            y0 = FMargin + off;
            break;
        case blGlyphBottom:
            y0 = Height() - FMargin - totalH + off;
            break;
        }
    }
    int32_t gx = x0, gy = y0, tx = x0, ty = y0;
    switch (FLayout) {
    case blGlyphLeft:
        gy = y0 + (totalH - gh) / 2;
        tx = x0 + gw + spacing;
        ty = y0 + (totalH - ts.cy) / 2;
        break;
    case blGlyphRight:
        tx = x0;
        gx = x0 + ts.cx + spacing;
        gy = y0 + (totalH - gh) / 2;
        ty = y0 + (totalH - ts.cy) / 2;
        break;
    case blGlyphTop:
        gx = x0 + (totalW - gw) / 2;
        tx = x0 + (totalW - ts.cx) / 2;
        ty = y0 + gh + spacing;
        break;
    case blGlyphBottom:
        tx = x0 + (totalW - ts.cx) / 2;
        ty = y0;
        gx = x0 + (totalW - gw) / 2;
        gy = y0 + ts.cy + spacing;
        break;
    }
    // The icon is drawn only when there is no glyph; in that case gw is the icon size.
    if (gw > 0 && !glyph) {
        cv.Handle()->DrawImage(Rect(gx, gy, gx + gw, gy + gh), IconImage(cv.Handle()->Caps().DevicePixelRatio));
    } else if (gw > 0) {
        // With several glyphs side by side, the first is the normal one, the second the disabled one.
        int32_t index = !Enabled() && FNumGlyphs > 1 ? 1 : 0;
        cv.Handle()->DrawImage(Rect(gx, gy, gx + gw, gy + gh), GlyphImage(index, gw));
    }
    if (!text.isEmpty()) {
        cv.Brush().SetStyle(bsClear);
        // Disabled text is drawn in the grey text colour.
        if (!Enabled()) cv.Font().SetColor(clGrayText);
        cv.TextOut(tx, ty, text);
    }
}

} // namespace ixo
