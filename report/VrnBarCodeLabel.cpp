// Barcode labels: a variable's value as Code 39 or interleaved 2 of 5, placed
// by the alignment inside the label's margin.
#include "framework/classes/PropInfo.h"
#include "framework/gdi/DeviceContext.h"
#include "output/IxoCtrl.h"
#include "output/IxoOut.h"
#include "report/VrnCtrl.h"

namespace ixo {

namespace {
// One character for one character: the code's length is counted on the
// text, and whole-string upper-casing makes two of some ("ß" gives "SS").
// What a code cannot encode its painter leaves out.
QString UpperCasedInPlace(QString text)
{
    for (QChar &c : text)
        c = c.toUpper();
    return text;
}

// The offset of a code of length L in a room of `extent` pixels.
int32_t CodeOffset(int32_t extent, int32_t L, int32_t margin, bool centre, bool end)
{
    if (centre) return (extent - L) / 2;
    if (end) return extent - L - margin;
    return margin;
}
} // namespace

TVrnBarCodeLabel::TVrnBarCodeLabel(TComponent *owner) : TVrnLabel(owner), FBarCodeBrush(std::make_unique<TBrush>())
{
    FBarCodeBrush->SetColor(clBlack);
    FBarCodeBrush->SetStyle(bsSolid);
    FBarCodeBrush->OnChange = [this](TObject *sender) { LabelChanged(sender); };
}

TVrnBarCodeLabel::~TVrnBarCodeLabel() = default;

void TVrnBarCodeLabel::Publish(TPublisher<TVrnBarCodeLabel> &p)
{
    p.Prop("Variable", &TVrnBarCodeLabel::Variable, &TVrnBarCodeLabel::SetVariable);
    p.Enum("Direction", &TVrnBarCodeLabel::Direction, &TVrnBarCodeLabel::SetDirection, {"bdVertical", "bdHorizontal"})
        .Default(bdHorizontal);
    p.Prop("NarrowWidth", &TVrnBarCodeLabel::NarrowWidth, &TVrnBarCodeLabel::SetNarrowWidth).Default(1);
    p.Prop("WideWidth", &TVrnBarCodeLabel::WideWidth, &TVrnBarCodeLabel::SetWideWidth).Default(3);
    p.Prop("BarCodeBrush", &TVrnBarCodeLabel::BarCodeBrushObject);
    p.Enum("BarCodeType", &TVrnBarCodeLabel::BarCodeType, &TVrnBarCodeLabel::SetBarCodeType, {"bct3of9", "bct2of5"})
        .Default(bct3of9);
    p.Prop("WidthInInches_1000", &TVrnBarCodeLabel::WidthInInches_1000, &TVrnBarCodeLabel::SetWidthInInches_1000)
        .Default(false);
    PublishColor(p);
    PublishParentColor(p);
    PublishTransparent(p);
    PublishBorderType(p);
    PublishAlignVertical(p);
    PublishAlignHorizontal(p, laLeft);
    p.Prop("BorderMargin", &TVrnLabel::BorderMargin, &TVrnLabel::SetBorderMargin).Default(2);
}

void TVrnBarCodeLabel::SetVariable(TVrnVar *value)
{
    FVariable.Set(this, value);
}

void TVrnBarCodeLabel::SetBarCodeBrush(const TBrush &value)
{
    FBarCodeBrush->Assign(&value);
}

void TVrnBarCodeLabel::Notification(TComponent *component, TOperation operation)
{
    TVrnLabel::Notification(component, operation);
    if (FVariable.Going(component, operation)) SetVariable(nullptr);
}

bool TVrnBarCodeLabel::UsesVariable(const TVrnVar *var) const
{
    return FVariable.Uses(var);
}

QString TVrnBarCodeLabel::GetDisplayText() const
{
    return FVariable.DisplayText();
}

void TVrnBarCodeLabel::PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space)
{
    TVrnVar *var = Variable();
    if (var && FPainting && !var->Initialized()) var->Initialize();
    if (!var || !var->Active()) {
        // Background, the display text and the border.
        TVrnLabel::PrintLabel(IxoCanvas, Rect, Space);
        return;
    }
    InitPrint(IxoCanvas, Rect);
    const QString text = UpperCasedInPlace(var->AsString());
    const bool vertical = FDirection == bdVertical;
    TIxo3of9BarCode code39;
    TIxo2of5BarCode code25;
    TIxoBarCode &painter = FBarCodeType == bct3of9 ? static_cast<TIxoBarCode &>(code39) : code25;
    painter.SetNarrowWidth(FNarrowWidth);
    painter.SetWideWidth(FWideWidth);
    painter.SetWidthInInches_1000(FWidthInInches_1000);
    painter.SetVertical(vertical);

    // Thousandths of an inch are measured at the resolution the code is
    // drawn at: the device's own when the canvas draws straight onto one (the
    // design view), else the report's, at which its document is played back.
    // Pixel widths need no device.
    int32_t L = 0;
    if (!FWidthInInches_1000) {
        L = painter.BarCodeLength(nullptr, text);
    } else if (IxoCanvas.Destination() == adPrinter && IxoCanvas.Handle()) {
        L = painter.BarCodeLength(IxoCanvas.Handle(), text);
    } else {
        const int32_t ppi = PixelsPerInch();
        TNullDC report(TDeviceCaps::Display(800, 800, ppi));
        L = painter.BarCodeLength(&report, text);
    }

    const int32_t margin = FBorderMargin;
    int32_t x = margin, y = margin, width = 0, height = 0;
    if (vertical) {
        y = CodeOffset(Height(), L, margin, FVerticalAlign == laMiddle || FVerticalAlign == laCenterVert,
                       FVerticalAlign == laBottom);
        width = Width() - 2 * margin;
    } else {
        x = CodeOffset(Width(), L, margin, FHorizontalAlign == laCenter, FHorizontalAlign == laRight);
        height = Height() - 2 * margin;
    }
    IxoCanvas.SetBrush(FBarCodeBrush.get());
    if (FBarCodeType == bct3of9)
        IxoCanvas.Print3of9Barcode(Rect.Left + x, Rect.Top + y, width, height, FNarrowWidth, FWideWidth,
                                   FWidthInInches_1000, vertical, text);
    else
        IxoCanvas.Print2of5Barcode(Rect.Left + x, Rect.Top + y, width, height, FNarrowWidth, FWideWidth,
                                   FWidthInInches_1000, vertical, text);
    PrintBorder(IxoCanvas, Rect);
}

} // namespace ixo
