// Check box labels: a box marked by a Boolean variable, "Y" or "N" in rich text.
#include "framework/classes/PropInfo.h"
#include "output/IxoOut.h"
#include "report/VrnCtrl.h"
#include "report/VrnRtf.h"

namespace ixo {

TVrnCheckLabel::TVrnCheckLabel(TComponent *owner) : TVrnLabel(owner)
{
    SetBounds(Left(), Top(), 12, 12);
}

void TVrnCheckLabel::Publish(TPublisher<TVrnCheckLabel> &p)
{
    p.Prop("Variable", &TVrnCheckLabel::Variable, &TVrnCheckLabel::SetVariable);
    PublishColor(p);
    PublishParentColor(p);
    PublishTransparent(p);
    p.Prop("Pen", &TVrnCheckLabel::PenObject);
    p.Enum("CheckStyle", &TVrnCheckLabel::CheckStyle, &TVrnCheckLabel::SetCheckStyle, {"csCross", "csCheck"})
        .Default(csCross);
    PublishBorderType(p);
    PublishShade(p);
}

void TVrnCheckLabel::SetVariable(TVrnVar *value)
{
    FVariable.Set(this, value);
}

void TVrnCheckLabel::Notification(TComponent *component, TOperation operation)
{
    TVrnLabel::Notification(component, operation);
    if (FVariable.Going(component, operation)) SetVariable(nullptr);
}

bool TVrnCheckLabel::UsesVariable(const TVrnVar *var) const
{
    return FVariable.Uses(var);
}

QString TVrnCheckLabel::GetDisplayText() const
{
    return FVariable.DisplayText();
}

bool TVrnCheckLabel::Checked() const
{
    TVrnVar *var = Variable();
    if (!var) return true;
    if (FPainting) {
        // The designer shows a variable without a value as marked.
        if (!var->Initialized()) var->Initialize();
        return !var->Active() || var->AsBoolean();
    }
    return var->AsBoolean();
}

void TVrnCheckLabel::PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t)
{
    InitPrint(IxoCanvas, Rect);
    if (Checked())
        IxoCanvas.DrawCheckBox(Rect, FCheckStyle == csCheck ? acsCheck : acsCross, FPen->Color(), FPen->Width());
    PrintBorder(IxoCanvas, Rect);
}

void TVrnCheckLabel::PrintRtf(TVrnPage *oPage, TVrnRtfFile &rtf, int32_t PrintRow)
{
    // Its tab stop comes with its text, after the stops the row's other labels defined.
    if (!BeginRtfRow(oPage, rtf, PrintRow, true)) return;
    rtf.TextOut(Checked() ? QStringLiteral("Y") : QStringLiteral("N"));
    EndRtfRow();
}

} // namespace ixo
