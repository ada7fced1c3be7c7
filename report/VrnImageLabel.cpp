// Image labels: a picture of their own or a variable's, at its size or
// stretched, centred, keeping its proportions, with the border round it.
#include "framework/classes/PropInfo.h"
#include "framework/graphics/pictures/Picture.h"
#include "framework/rtl/Streams.h"
#include "output/IxoImg.h"
#include "output/IxoOut.h"
#include "report/VrnCtrl.h"

#include <cstdlib>

namespace ixo {

TVrnImageLabel::TVrnImageLabel(TComponent *owner)
    : TVrnLabel(owner), FPicture(std::make_unique<TPicture>()), FImageStream(std::make_unique<TMemoryStream>())
{
}

TVrnImageLabel::~TVrnImageLabel() = default;

void TVrnImageLabel::Publish(TPublisher<TVrnImageLabel> &p)
{
    p.Prop("Picture", &TVrnImageLabel::Picture);
    p.Prop("Center", &TVrnImageLabel::Center, &TVrnImageLabel::SetCenter).Default(false);
    p.Prop("KeepAspect", &TVrnImageLabel::KeepAspect, &TVrnImageLabel::SetAspect).Default(false);
    p.Prop("KeepBorderAspect", &TVrnImageLabel::KeepBorderAspect, &TVrnImageLabel::SetBorderAspect).Default(false);
    p.Prop("Variable", &TVrnImageLabel::Variable, &TVrnImageLabel::SetVariable);
    p.Prop("Stretch", &TVrnImageLabel::Stretch, &TVrnImageLabel::SetStretch).Default(false);
    PublishBorderType(p);
    StoreColorOnlyWhenOwn(p);
}

void TVrnImageLabel::SetVariable(TVrnVar *value)
{
    FVariable.Set(this, value);
}

void TVrnImageLabel::SetPicture(const TPicture *value)
{
    FPicture->Assign(value);
    Invalidate();
}

void TVrnImageLabel::Notification(TComponent *component, TOperation operation)
{
    TVrnLabel::Notification(component, operation);
    if (FVariable.Going(component, operation)) SetVariable(nullptr);
}

bool TVrnImageLabel::UsesVariable(const TVrnVar *var) const
{
    return FVariable.Uses(var);
}

QString TVrnImageLabel::GetDisplayText() const
{
    return FVariable.DisplayText();
}

// ---- loading

void TVrnImageLabel::UpdateImage()
{
    FImageStream->Clear();
    FIxoBitmap.reset();
    FData.reset();
    TVrnVar *var = Variable();
    if (var && FPainting) {
        if (!var->Initialized()) var->Initialize();
        if (!var->Active()) return;
    }
    if (var && (var->DataType() == dtypeGraphic || var->DataType() == dtypeBlob)) {
        if (TMemoryStream *value = var->AsStream()) {
            // A database blob may begin with a header of its own; it is skipped.
            IxoIsBlob(value);
            const int64_t left = value->Size() - value->Position();
            if (left > 0) FImageStream->CopyFrom(*value, left);
        }
    } else if (!FPicture->Empty()) {
        FPicture->SaveToStream(*FImageStream);
    }
    if (FImageStream->Size() == 0) return;
    FImageStream->SetPosition(0);
    // Whatever the bytes are, only the bounded picture readers see them; what
    // none of them reads leaves nothing loaded.
    if (IxoIsBitmap(FImageStream.get())) {
        FIxoBitmap = std::make_unique<TIxoBitmap>();
        FIxoBitmap->LoadFromStream(FImageStream.get());
        if (FIxoBitmap->Width() <= 0 || FIxoBitmap->Height() <= 0) FIxoBitmap.reset();
    } else {
        FData = IxoGetGraphic(FImageStream.get());
        if (FData && FData->Empty()) FData.reset();
    }
    FImageStream->SetPosition(0);
}

int32_t TVrnImageLabel::ImageHeight() const
{
    if (!FStretch) {
        if (FIxoBitmap) return FIxoBitmap->Height();
        if (FData) return std::abs(FData->Height());
    }
    return Height();
}

// ---- the print protocol

void TVrnImageLabel::StartPrint()
{
    TVrnLabel::StartPrint();
    if (!FEndPrint) UpdateImage();
}

int32_t TVrnImageLabel::SpendHeight(TVrnPage *, int32_t)
{
    // A label that does not print reads no picture.
    if (!PrintOk()) return 0;
    UpdateImage();
    return Top() + ImageHeight();
}

int32_t TVrnImageLabel::PrintHeight(TVrnPage *oPage, int32_t Space, int32_t Taking)
{
    const bool printing = PrintOk();
    TVrnLabel::PrintHeight(oPage, Space, Taking);
    // Printing loaded the picture; its height is the one SpendHeight gave.
    return printing ? Top() + ImageHeight() : 0;
}

TRect TVrnImageLabel::DrawImage(TIxoCanvas &IxoCanvas, const TRect &Rect)
{
    const int32_t w = FIxoBitmap ? FIxoBitmap->Width() : std::abs(FData->Width());
    const int32_t h = FIxoBitmap ? FIxoBitmap->Height() : std::abs(FData->Height());
    if (!FStretch) {
        int32_t x = Rect.Left, y = Rect.Top;
        if (FCenter) {
            x += (Width() - w) / 2;
            y += (Height() - h) / 2;
        }
        if (FIxoBitmap)
            IxoCanvas.DrawBitmap(x, y, FImageStream.get());
        else
            IxoCanvas.Draw(x, y, FData.get());
        return Bounds(x, y, w + 1, h + 1);
    }
    TRect R = Rect;
    if (FKeepAspect) {
        const int64_t W = Rect.Width(), H = Rect.Height();
        // Without a width or height on either side there are no proportions to keep.
        if (W <= 0 || H <= 0 || w <= 0 || h <= 0) return Rect;
        int64_t dx = 0, dy = 0;
        if (W * 1000 / H < int64_t(w) * 1000 / h)
            dy = H - W * h / w;
        else
            dx = W - int64_t(w) * H / h;
        if (FCenter) {
            R.Left += int32_t(dx / 2);
            R.Top += int32_t(dy / 2);
        }
        R.Right = int32_t(R.Left + W - dx);
        R.Bottom = int32_t(R.Top + H - dy);
    }
    if (FIxoBitmap)
        IxoCanvas.StretchDrawBitmap(R, FImageStream.get());
    else
        IxoCanvas.StretchDraw(R, FData.get());
    return FKeepBorderAspect ? R : Rect;
}

void TVrnImageLabel::PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t)
{
    UpdateImage();
    InitPrint(IxoCanvas, Rect);
    TRect border = Rect;
    if (FIxoBitmap || FData) {
        border = DrawImage(IxoCanvas, Rect);
        // The designer frames the whole label.
        if (FPainting) border = Rect;
    }
    PrintBorder(IxoCanvas, border);
}

} // namespace ixo
