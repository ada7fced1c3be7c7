// Rich-text labels: the renderer of a band pass, the pieces a stretching
// label prints page after page, and the design view.
#include "report/IxoRtfC.h"

#include "framework/classes/PropInfo.h"
#include "framework/rtl/Streams.h"
#include "output/IxoOut.h"
#include "output/IxoRtfP.h"
#include "report/ReportUnitOrder.h"
#include "report/VrnPage.h"

#include <algorithm>

namespace ixo {

// The renderer exists from construction, so RtfDraw() can be used before any band pass.
TVrnRichTextLabel::TVrnRichTextLabel(TComponent *owner) : TVrnLabel(owner), FRtfDraw(std::make_unique<TIxoRtfDraw>()) {}

TVrnRichTextLabel::~TVrnRichTextLabel() = default;

void TVrnRichTextLabel::Publish(TPublisher<TVrnRichTextLabel> &p)
{
    p.Prop("Variable", &TVrnRichTextLabel::Variable, &TVrnRichTextLabel::SetVariable);
    p.Prop("BottomMargin", &TVrnRichTextLabel::BottomMargin, &TVrnRichTextLabel::SetBottomMargin);
    p.Prop("SetDefaultFont", &TVrnRichTextLabel::SetDefaultFont, &TVrnRichTextLabel::SetSetDefaultFont).Default(false);
    PublishTextBox(p, laLeft);
    p.Prop("Stretch", &TVrnLabel::Stretch, &TVrnLabel::SetStretch).Default(false);
    PublishBorderType(p);
    PublishShade(p);
    p.Prop("BorderMargin", &TVrnLabel::BorderMargin, &TVrnLabel::SetBorderMargin).Default(2);
}

void TVrnRichTextLabel::SetVariable(TVrnVar *value)
{
    FVariable.Set(this, value);
    // The caption follows the variable and is cleared when the variable goes.
    SetCaption(GetDisplayText());
}

void TVrnRichTextLabel::Notification(TComponent *component, TOperation operation)
{
    TVrnLabel::Notification(component, operation);
    if (FVariable.Going(component, operation)) SetVariable(nullptr);
}

bool TVrnRichTextLabel::UsesVariable(const TVrnVar *var) const
{
    return FVariable.Uses(var);
}

QString TVrnRichTextLabel::GetDisplayText() const
{
    return FVariable.DisplayText();
}

void TVrnRichTextLabel::DefineProperties(TFiler *filer)
{
    TVrnLabel::DefineProperties(filer);
    DropStoredAutoSize(filer);
}

// ---- the renderer

void TVrnRichTextLabel::NewRenderer(bool Starting)
{
    // A new renderer replaces the old one, so the measured state and the position of an earlier
    // pass are dropped.
    FRtfDraw = std::make_unique<TIxoRtfDraw>();
    FRtfDraw->Reset();
    FRtfDraw->SetFont(&Font());
    FRtfDraw->SetDefaultFont = FSetDefaultFont;
    TVrnVar *var = Variable();
    if (!var) return;
    // A band pass loads the text even from an inactive variable, at the report's resolution; a
    // design or one-shot print loads only an active variable's text.
    if (Starting) {
        FRtfDraw->SetPixelsPerInchX(PixelsPerInch());
        FRtfDraw->SetPixelsPerInchY(PixelsPerInch());
    } else if (!var->Active()) {
        return;
    }
    if (TMemoryStream *text = var->AsStream()) FRtfDraw->LoadFromStream(*text);
}

void TVrnRichTextLabel::PrepareRenderer()
{
    TIxoRtfDraw &rd = *FRtfDraw;
    // Setting the position where it is drops the measured count and height
    // alike: a height measured for another room must not be answered again.
    rd.SetPosition(rd.Position());
    rd.SetPixelsPerInchX(PixelsPerInch());
    rd.SetPixelsPerInchY(PixelsPerInch());
    rd.SetFont(&Font());
    rd.SetDefaultFont = FSetDefaultFont;
}

// ---- the pieces

int32_t TVrnRichTextLabel::PrintMemo(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space)
{
    PrepareRenderer();
    TIxoRtfDraw &rd = *FRtfDraw;
    const int32_t margin = FBorderMargin;
    // Two border margins plus the bottom margin: with margin 2 and bottom 20, frame is 24, so 300
    // pixels of room give a 276-pixel text box and the width shrinks by 4.
    const int32_t frame = 2 * margin + FBottomMargin;
    const int32_t position = rd.Position();
    const int32_t width = (Rect.Right - Rect.Left) - 2 * margin;
    const TRect text = Bounds(Rect.Left + margin, Rect.Top + margin, width, (FStretch ? Space : Height()) - frame);
    rd.SetOutRect(text);
    const int32_t count = rd.PrintCount();
    int32_t h = Height();
    if (FStretch) {
        h = rd.Height() + frame;
        // The text is done once this piece reaches its end: for length 1000, position 600 and
        // count 400, 600 + 400 >= 1000, so EndPrint is set.
        FEndPrint = position + count >= rd.TextLength();
        // The first piece never prints shorter than the designed height, even when little text is
        // left.
        if (FFirstTime) h = std::max(h, Height());
    } else {
        FEndPrint = true;
    }
    InitPrint(IxoCanvas, Bounds(Rect.Left, Rect.Top, Width(), h - 1));
    TVrnVar *var = Variable();
    // An inactive variable or an empty range draws nothing, but the frame and border still print.
    if (var && var->Active() && count > 0) {
        IxoCanvas.SetFont(&Font());
        IxoCanvas.RtfDraw(text, var->AsStream(), position, position + count, FSetDefaultFont);
    }
    // The text moves on whether or not it was drawn: a piece that stays
    // where it is would make pages without end.
    rd.SetPosition(position + count);
    // While painting, the border fills the whole rect given; otherwise it fits the piece's height.
    PrintBorder(IxoCanvas, FPainting ? Rect : Bounds(Rect.Left, Rect.Top, Width(), h));
    return h;
}

void TVrnRichTextLabel::PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space)
{
    PrintMemo(IxoCanvas, Rect, Space);
}

// ---- the print protocol

void TVrnRichTextLabel::StartPrint()
{
    TVrnLabel::StartPrint();
    // A label left out of rich text must not hold up the band's rows.
    const TVrnPage *page = Page();
    if (!FRtfPrint && page && page->OutputType() == otRichText) FEndPrint = true;
    if (FEndPrint) return;
    FFirstTime = true;
    if (Variable()) NewRenderer(true);
}

int32_t TVrnRichTextLabel::SpendHeight(TVrnPage *oPage, int32_t Space)
{
    // Nothing to print takes no room.
    if (!PrintOk() || !Variable()) return 0;
    PrepareRenderer();
    // A fixed label needs exactly its designed bottom edge.
    if (!FStretch) return Top() + Height();
    TIxoRtfDraw &rd = *FRtfDraw;
    const int32_t margin = FBorderMargin;
    const int32_t frame = 2 * margin + FBottomMargin;
    const int32_t x = (oPage ? oPage->XPos() : 0) + Left() + margin;
    const int32_t y = oPage ? oPage->YPos() : 0;
    if (FFirstTime) {
        // If the room below Top cannot hold the designed height, the answer is the designed bottom
        // edge without measuring, which leaves the piece for a later page.
        if (Space - Top() < Height()) return Top() + Height();
        rd.SetOutRect(Bounds(x, y + Top() + margin, Width() - 2 * margin, Space - Top() - frame));
        // For example, Top 10, Height 100, a measured 200 and a frame of 24 give max(234, 110) =
        // 234.
        return std::max(rd.Height() + Top() + frame, Top() + Height());
    }
    // Continued pieces are measured one pixel below the band's top with all of Space, so the +1
    // matches PrintHeight's placement.
    rd.SetOutRect(Bounds(x, y + 1 + margin, Width() - 2 * margin, Space - frame));
    return rd.Height() + frame + 1;
}

int32_t TVrnRichTextLabel::PrintHeight(TVrnPage *oPage, int32_t Space, int32_t)
{
    // Setting EndPrint keeps the band from waiting on a label that has nothing to print.
    if (!PrintOk() || !Variable()) {
        FEndPrint = true;
        return 0;
    }
    const bool first = FFirstTime;
    const int32_t x = (oPage ? oPage->XPos() : 0) + Left();
    const int32_t y = oPage ? oPage->YPos() : 0;
    TRect rect;
    if (first) {
        // BeforePrint runs once, on the first piece; later pieces continue the same pass.
        BeforePrint();
        Space -= Top();
        rect = Bounds(x, y + Top(), Width(), Space);
    } else {
        // Continued pieces start one pixel below the band's top.
        rect = Bounds(x, y + 1, Width(), Space);
    }
    std::unique_ptr<TIxoCanvas> nowhere;
    int32_t h = PrintMemo(PageCanvas(oPage, nowhere), rect, Space);
    // Adding Top makes the first piece's height count from the band's top, as SpendHeight's answer
    // does.
    if (first) h += Top();
    // AfterPrint fires only after the piece that finishes the text.
    if (FEndPrint) AfterPrint();
    FFirstTime = false;
    return h;
}

void TVrnRichTextLabel::Print(TVrnPage *oPage, int32_t Space)
{
    FEndPrint = false;
    if (PrintOk() && Variable()) {
        BeforePrint();
        const int32_t x = oPage ? oPage->XPos() : 0, y = oPage ? oPage->YPos() : 0;
        FFirstTime = true;
        // A one-shot print reloads only an active variable's text, so an inactive variable leaves
        // the renderer empty.
        NewRenderer(false);
        std::unique_ptr<TIxoCanvas> nowhere;
        PrintLabel(PageCanvas(oPage, nowhere), Bounds(x + Left(), y + Top(), Width(), Height()), Space - Top());
        AfterPrint();
    }
    // Print always ends the label, whether or not it drew.
    FEndPrint = true;
}

void TVrnRichTextLabel::Paint()
{
    // The designer shows a variable's text once it has one; a variable
    // never initialised has none yet.
    if (TVrnVar *var = Variable(); var && !var->Initialized()) var->Initialize();
    // The design view always draws from the first character of a freshly loaded text.
    FFirstTime = true;
    NewRenderer(false);
    TVrnLabel::Paint();
}

// ---- the unit ---------------------------------------------------------------------------------

namespace {
void RegisterRichTextLabel()
{
    RegisterClasses<TVrnRichTextLabel>();
}
} // namespace

// Registers the class in the labels unit so that streams can name it.
IXO_UNIT(uoLabels, "IxoRtfC", RegisterRichTextLabel, nullptr);

} // namespace ixo
