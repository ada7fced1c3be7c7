// Text and variable labels: their text, the memo they lay it out with, and
// printing a memo piece by piece across pages.
#include "framework/classes/Filer.h"
#include "framework/messages/Messages.h"
#include "framework/rtl/Lists.h"
#include "output/IxoMemoU.h"
#include "output/IxoOut.h"
#include "report/PSetup.h"
#include "report/VrnCtrl.h"
#include "report/VrnFormat.h"
#include "report/VrnPage.h"
#include "report/VrnVar.h"
#include "report/engine/MemoPiece.h"

#include <algorithm>

namespace ixo {

namespace {
// ---- what a label reads of its variable ----

bool VarActive(TVrnVar *var)
{
    return var->Active();
}
bool VarInitialized(TVrnVar *var)
{
    return var->Initialized();
}
void VarInitialize(TVrnVar *var)
{
    var->Initialize();
}
const TVrnData *VarNow(TVrnVar *var)
{
    return var->DataNow();
}
const TVrnData *VarLast(TVrnVar *var)
{
    return var->DataLast();
}
const TVrnData *VarData(TVrnVar *var)
{
    return var->Data();
}
// A field variable's display text; false for any other variable.
bool FieldDisplayText(TVrnVar *var, QString &text)
{
    auto *field = dynamic_cast<TVrnDBVar *>(var);
    if (!field) return false;
    // The text is read by the update: a variable still due for its update
    // would show the previous record's.
    field->UpdateData();
    text = field->DisplayText();
    return true;
}

bool IsMemoType(TVrnDataTypes type)
{
    // Memo and blob variables are the ones whose value is laid out as memo text, not formatted as
    // a single line.
    return type == dtypeMemo || type == dtypeBlob;
}
} // namespace

// ---- TVrnTVLabel ----------------------------------------------------------------------------

TVrnTVLabel::TVrnTVLabel(TComponent *owner)
    : TVrnLabel(owner), FIxoMemo(std::make_unique<TIxoMemo>()), FDataFormat(std::make_unique<TVrnFormat>())
{
    FDataFormat->SetVrnLabel(this);
}

TVrnTVLabel::~TVrnTVLabel() = default;

void TVrnTVLabel::Publish(TPublisher<TVrnTVLabel> &p)
{
    PublishTextAppearance(p, laLeft);
    p.Prop("WrapText", &TVrnTVLabel::WrapText, &TVrnTVLabel::SetWrapText).Default(false);
    p.Prop("Stretch", &TVrnTVLabel::Stretch, &TVrnTVLabel::SetStretch).Default(false);
    TPropInfo &percent =
        p.Prop("WrapHeightPercent", &TVrnTVLabel::WrapHeightPercent, &TVrnTVLabel::SetWrapHeightPercent).Default(100);
    // These bounds are the same 25 to 300 that SetWrapHeightPercent clamps to.
    percent.OrdMin = 25;
    percent.OrdMax = 300;
    p.Prop("JustifyMemo", &TVrnTVLabel::JustifyMemo, &TVrnTVLabel::SetJustifyMemo).Default(false);
    p.Prop("Lines", &TVrnTVLabel::Lines, &TVrnTVLabel::SetLines);
    p.Prop("SuppressBlankLines", &TVrnTVLabel::SuppressBlankLines, &TVrnTVLabel::SetSuppressBlankLines).Default(false);
    p.Prop("SuppressWhiteSpace", &TVrnTVLabel::SuppressWhiteSpace, &TVrnTVLabel::SetSuppressWhiteSpace).Default(false);
}

TVrnVar *TVrnTVLabel::Variable() const
{
    return FVariable.Get();
}

void TVrnTVLabel::SetVariable(TVrnVar *value)
{
    FVariable = value;
    // FVariableId keeps the same pointer so that Notification can compare the removed component
    // against it.
    FVariableId = value;
    // A variable of another owner must still be forgotten when it goes.
    if (value) FreeNotification(value);
    Invalidate();
}

void TVrnTVLabel::Notification(TComponent *component, TOperation operation)
{
    TVrnLabel::Notification(component, operation);
    // Removing the label's variable clears both references through SetVariable, which also
    // invalidates the label.
    if (operation == opRemove && component && component == FVariableId) SetVariable(nullptr);
}

bool TVrnTVLabel::UsesVariable(const TVrnVar *var) const
{
    // A null variable never matches, even when the label has no variable set.
    return var && var == FVariable.Get();
}

void TVrnTVLabel::SetWrapHeightPercent(TVrnWrapHeightPercent value)
{
    // For example, 10 becomes 25 and 500 becomes 300. A value that clamps to the current one
    // returns before Invalidate.
    value = std::clamp<TVrnWrapHeightPercent>(value, 25, 300);
    if (value == FWrapHeightPercent) return;
    FWrapHeightPercent = value;
    Invalidate();
}

void TVrnTVLabel::SetJustifyMemo(bool value)
{
    if (value == FJustifyMemo) return;
    FJustifyMemo = value;
    Invalidate();
}

void TVrnTVLabel::SetLines(const QStringList &value)
{
    FLines = value;
    Invalidate();
}

void TVrnTVLabel::DefineProperties(TFiler *filer)
{
    TVrnLabel::DefineProperties(filer);
    // Older streams stored it for variable labels too; a text label's
    // published AutoSize is found first and reads it as its property.
    DropStoredAutoSize(filer);
}

// ---- the text

QString TVrnTVLabel::GetDisplayText() const
{
    if (TVrnVar *var = Variable()) return var->Name();
    // The placeholder appears only while painting, so the design view shows something; when
    // printing, a label with no variable gives an empty string.
    return FPainting ? QStringLiteral("Fill in variable.") : QString();
}

QString TVrnTVLabel::LineText(bool &fromValue) const
{
    fromValue = false;
    if (TVrnVar *var = Variable()) {
        // In the designer, or before the first initialization, only an active variable's current
        // value is used, and never a blob, memo or graphic; otherwise control falls through to the
        // caption, lines or placeholder below. fromValue tells the caller whether the text came
        // from the variable.
        if (Designing() || !VarInitialized(var)) {
            if (!VarInitialized(var)) VarInitialize(var);
            const TVrnDataTypes type = var->DataType();
            if (VarActive(var) && type != dtypeBlob && type != dtypeMemo && type != dtypeGraphic) {
                if (const TVrnData *data = VarNow(var)) {
                    fromValue = true;
                    return FDataFormat->FormatAsString(*data);
                }
            }
        } else if (const TVrnData *data = VarData(var)) {
            // Whatever the type: a graphic value raises its message here.
            fromValue = true;
            return FDataFormat->FormatAsString(*data);
        }
    }
    // Fallback order: caption, then the first of Lines, then the display text. For example, an
    // inactive variable with an empty caption and Lines {"a","b"} gives "a".
    if (!Caption().isEmpty()) return Caption();
    if (!FLines.isEmpty()) return FLines.first();
    return GetDisplayText();
}

QString TVrnTVLabel::GetDataNow() const
{
    bool fromValue = false;
    return LineText(fromValue);
}

QString TVrnTVLabel::RowText(bool &fromValue) const
{
    QString text;
    // With UseDisplayText set, a field variable's display text takes precedence over the formatted
    // value; any other variable falls back to LineText.
    if (FUseDisplayText && Variable() && FieldDisplayText(Variable(), text)) {
        fromValue = true;
        return text;
    }
    return LineText(fromValue);
}

bool TVrnTVLabel::IsMemo() const
{
    // The data type counts only for variable labels; any other label is a memo only when it wraps
    // its text.
    if (TVrnVar *var = Variable(); var && InheritsFrom(TVrnvarlabel::StaticClass()) && IsMemoType(var->DataType()))
        return true;
    return FWrapText;
}

// ---- the memo

void TVrnTVLabel::UpdateMemo()
{
    TIxoMemo &memo = *FIxoMemo;
    // Clearing first means a label whose sources are all empty lays out nothing, rather than the
    // text of the previous update.
    memo.SetMemoText(QString());
    const TVrnPage *page = Page();
    memo.SetTextDriverCompatibility(page && page->PageSetup()->TextDriverCompatibility());
    memo.SetPixelsPerInch(PixelsPerInch());
    memo.SetFont(Font());
    // The border margin is taken off both sides, computed in 64 bits and then clamped. For
    // example, a width of 100 with a margin of 4 gives 92.
    memo.SetWidth(ClampCoord(Width() - 2 * int64_t(FBorderMargin)));
    memo.SetWrapText(FWrapText);
    memo.SetWrapHeightPercent(FWrapHeightPercent);
    memo.SetSuppressBlankLines(FSuppressBlankLines);
    memo.SetSuppressWhiteSpace(FSuppressWhiteSpace);
    if (FJustifyMemo)
        memo.SetMemoAlignment(maJustify);
    else
        memo.SetMemoAlignment(FHorizontalAlign == laCenter ? maCenter : FHorizontalAlign == laRight ? maRight : maLeft);

    // FMemoIsValue records whether the memo text came from the variable rather than from the
    // caption, lines or placeholder.
    FMemoIsValue = false;
    TVrnVar *var = Variable();
    const TVrnData *data = var && VarActive(var) ? VarNow(var) : nullptr;
    QString text;
    if (data) {
        FMemoIsValue = true;
        // A text is handed over as it is, the value's own bytes as they are:
        // a large value is not copied to be laid out.
        if (FUseDisplayText && FieldDisplayText(var, text)) {
            memo.SetMemoText(text);
        } else if (IsMemoType(var->DataType())) {
            const auto *blob = dynamic_cast<const TVrnBlob *>(data);
            if (blob && blob->HeldText(text))
                memo.SetMemoText(text);
            else
                memo.SetMemoStream(*data->AsStream());
        } else {
            memo.SetMemoText(FDataFormat->FormatAsString(*data));
        }
    } else if (!Caption().isEmpty()) {
        memo.SetMemoText(Caption());
    } else if (!FLines.isEmpty()) {
        // Lines pass through a string list, so the memo stream receives them one line each.
        TStringList list;
        for (const QString &line : FLines)
            list.Add(line);
        list.SaveToStream(memo.MemoStream());
    } else if (text = GetDisplayText(); !text.isEmpty()) {
        memo.SetMemoText(text);
    }
    // Layout runs only after every setting and the text are in place.
    memo.UpdateMemo();
}

engine::TMemoText TVrnTVLabel::MemoText() const
{
    // The line height is at least 1, so a piece is never given a zero line height. The margin is
    // the border on both sides, and FDataRow is the row where the next piece starts.
    return {std::max(1, FIxoMemo->LineHeight()), ClampCoord(2 * int64_t(FBorderMargin)), FIxoMemo->MemoLines(),
            FDataRow};
}

void TVrnTVLabel::SkipEmptyMemoLines()
{
    const TIxoMemo &memo = *FIxoMemo;
    // Bounded by both the laid-out lines and the line count. Only leading empty lines are skipped:
    // FDataRow stops at the first non-empty one.
    const int32_t lines = std::min(memo.MemoLines(), memo.MemoLineCount());
    while (FDataRow < lines && memo.MemoLine(FDataRow).isEmpty())
        ++FDataRow;
}

int32_t TVrnTVLabel::PrintMemo(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space, bool AtTopOfPage)
{
    IxoCanvas.SetFontAngle(0); // memos never rotate
    UpdateMemo();
    TIxoMemo &memo = *FIxoMemo;
    // MemoPiece decides how many lines from FDataRow fit in Space, and how tall the piece is,
    // depending on stretching, the first piece and the top of the page. Ends tells whether this
    // piece finishes the memo.
    const engine::TMemoPiece piece = engine::MemoPiece(MemoText(), Space, Height(), FStretch, FFirstTime, AtTopOfPage);
    const int32_t n = piece.Lines;
    const int32_t h = piece.Height;
    FEndPrint = piece.Ends;
    InitPrint(IxoCanvas, Bounds(Rect.Left, Rect.Top, Width(), h - 1));
    if (n > 0) {
        // The range is inclusive. For example, with FDataRow 10 and n 5, rows 10 to 14 are
        // printed.
        memo.SetRangeBegin(FDataRow);
        memo.SetRangeEnd(FDataRow + n - 1);
        memo.Print(IxoCanvas, Rect.Left + FBorderMargin, Rect.Top + FBorderMargin);
    }
    // While painting in the designer, the border covers the whole given rectangle; when printing,
    // it covers only this piece's height.
    PrintBorder(IxoCanvas, FPainting ? Rect : Bounds(Rect.Left, Rect.Top, Width(), h));
    // Advancing the row makes the next call continue after the lines just printed.
    FDataRow += n;
    return h;
}

int32_t TVrnTVLabel::SpendMemo(TVrnPage *oPage, int32_t Space)
{
    UpdateMemo();
    // A continued memo does not start a page with empty lines.
    if (FSuppressWhiteSpace && !FFirstTime) SkipEmptyMemoLines();
    // A memo that does not stretch takes its fixed height, measured from the band's top.
    if (!FStretch) return ClampCoord(int64_t(Top()) + Height());
    return engine::MemoSpend(MemoText(), Space, Top(), Height(), FFirstTime, AtPageTop(oPage));
}

// ---- the print protocol

void TVrnTVLabel::StartPrint()
{
    FEndPrint = false;
    // A label that is not to print reports itself finished at once, so the band does not wait on
    // it.
    if (!PrintOk()) {
        FEndPrint = true;
        return;
    }
    // A label left out of rich text must not hold up the band's rows.
    const TVrnPage *page = Page();
    if (!FRtfPrint && page && page->OutputType() == otRichText) {
        FEndPrint = true;
        return;
    }
    // Each start of print begins the memo again at its first row, as the first piece.
    FDataRow = 0;
    FFirstTime = true;
    UpdateMemo();
}

int32_t TVrnTVLabel::SpendHeight(TVrnPage *oPage, int32_t Space)
{
    if (!PrintOk()) return 0;
    // SpendHeight only measures; PrintHeight prints. Both call UpdateMemo, so each works from a
    // freshly laid-out memo.
    if (IsMemo()) return SpendMemo(oPage, Space);
    return ClampCoord(int64_t(Top()) + Height());
}

int32_t TVrnTVLabel::PrintHeight(TVrnPage *oPage, int32_t Space, int32_t)
{
    if (!PrintOk()) {
        FEndPrint = true;
        return 0;
    }
    if (!IsMemo()) {
        // A non-memo label prints in one go and is finished after this call.
        Print(oPage, Space);
        FEndPrint = true;
        FFirstTime = false;
        return ClampCoord(int64_t(Top()) + Height());
    }
    const bool first = FFirstTime;
    const int32_t x = oPage ? oPage->XPos() : 0, y = oPage ? oPage->YPos() : 0;
    TRect rect;
    int32_t space = Space;
    if (first) {
        BeforePrint();
        // The first piece sits at the label's own place, offset by the page position. Its room is
        // Space less the label's Top, as computed by MemoPieceRoom.
        rect = Bounds(ClampCoord(int64_t(x) + Left()), ClampCoord(int64_t(y) + Top()), Width(), Height());
        space = engine::MemoPieceRoom(Space, Top(), true);
    } else {
        // Continued pieces start one pixel below the band's top.
        rect = Bounds(ClampCoord(int64_t(x) + Left()), ClampCoord(int64_t(y) + 1), Width(), Height());
    }
    // nowhere lives until the method returns, so any canvas PageCanvas places in it outlasts the
    // print.
    std::unique_ptr<TIxoCanvas> nowhere;
    int32_t h = PrintMemo(PageCanvas(oPage, nowhere), rect, space, AtPageTop(oPage));
    // The first piece's height counts from the band's top. For example, a Top of 20 and a piece of
    // 60 give 80.
    if (first) h += Top();
    // AfterPrint runs only once, after the last piece has printed.
    if (FEndPrint) AfterPrint();
    FFirstTime = false;
    return h;
}

void TVrnTVLabel::Print(TVrnPage *oPage, int32_t Space)
{
    FDataRow = 0;
    FFirstTime = true;
    // A memo gets only the room below its Top, as PrintHeight gives its first piece.
    TVrnLabel::Print(oPage, IsMemo() ? engine::MemoPieceRoom(Space, Top(), true) : Space);
}

void TVrnTVLabel::PrintLabel(TIxoCanvas &IxoCanvas, const TRect &Rect, int32_t Space)
{
    TVrnVar *var = Variable();
    bool active = false;
    if (var) {
        // Painting initializes the variable, so the design view can show its value.
        if (FPainting && !VarInitialized(var)) VarInitialize(var);
        active = VarActive(var);
    }
    if (IsMemo()) {
        PrintMemo(IxoCanvas, Rect, Space);
        return;
    }
    QString text;
    if (active) {
        // Repeats are compared by the string forms of the current and previous values. A match
        // returns before PrintText, so nothing is printed for this record.
        if (FSuppressRepeats) {
            // A value equal to the previous record's leaves the label out entirely.
            const TVrnData *now = VarNow(var);
            const TVrnData *last = VarLast(var);
            if (now && last && now->AsString() == last->AsString()) return;
        }
        bool fromValue = false;
        text = RowText(fromValue);
    } else {
        // Without an active variable, GetDataNow gives the caption, the first line or the
        // placeholder.
        text = GetDataNow();
    }
    PrintText(IxoCanvas, Rect, text);
}

void TVrnTVLabel::Paint()
{
    // Each paint lays out the memo from its first row, as a first piece.
    FDataRow = 0;
    FFirstTime = true;
    TVrnLabel::Paint();
}

// ---- TVrnvarlabel, TVrnTextLabel ------------------------------------------------------------

void TVrnvarlabel::Publish(TPublisher<TVrnvarlabel> &p)
{
    p.Prop("Variable", &TVrnvarlabel::Variable, &TVrnvarlabel::SetVariable);
    p.Prop("DataFormat", &TVrnvarlabel::DataFormat);
    p.Prop("SuppressRepeats", &TVrnvarlabel::SuppressRepeats, &TVrnvarlabel::SetSuppressRepeats).Default(false);
    p.Prop("UseDisplayText", &TVrnvarlabel::UseDisplayText, &TVrnvarlabel::SetUseDisplayText).Default(false);
}

void TVrnTextLabel::Publish(TPublisher<TVrnTextLabel> &p)
{
    p.Prop("AutoSize", &TVrnTextLabel::AutoSize, &TVrnTextLabel::SetAutoSize).Default(false);
}

QString TVrnTextLabel::GetDisplayText() const
{
    if (!Caption().isEmpty()) return Caption();
    // The placeholder appears only while painting; when printing, an empty caption gives an empty
    // string.
    return FPainting ? QStringLiteral("Fill in caption.") : QString();
}

void TVrnTextLabel::WriteState(TWriter &writer)
{
    TVrnTVLabel::WriteState(writer);
    // Only the designer's copies concern the band; a program that writes a
    // report definition leaves the clipboard alone.
    if (Designing())
        if (TVrnBand *band = Band()) PostMessage(band, WM_VRN_MODIFYLABEL, 0, VrnLabelTicket(this));
}

} // namespace ixo
