// The Data Control Center's drawing of its lists and of the guides' grid,
// and how it lays itself out and zooms.
#include "design/VrnVOpt.h"

#include "framework/forms/Buttons.h"
#include "framework/forms/ExtCtrls.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Screen.h"
#include "framework/rtl/SysUtils.h"
#include "report/VrnVar.h"

#include <algorithm>

namespace ixo {

namespace {

// Mark put before the first column of a row whose variable is used; kUnmatchedMark goes before a
// level name whose LevelMatch is false.
const QString kUsedMark = QStringLiteral("> ");
const QString kUnmatchedMark = QStringLiteral("* ");

// Turns the fractions used for column widths and panel sizes into whole pixels, e.g. 0.25 × 401 =
// 100.25 gives 100.
int32_t RoundOf(double value)
{
    return int32_t(Round(value));
}

// A column of a list row: from `left`, `width` wide; a width that comes out
// negative in a narrow list is 0.
TRect Column(const TRect &row, int32_t left, int32_t width)
{
    return Rect(left, row.Top, left + std::max(width, 0), row.Bottom);
}

// The last column of a row: from `left` to the row's right (or nothing).
TRect LastColumn(const TRect &row, int32_t left)
{
    return Rect(left, row.Top, std::max(left, row.Right), row.Bottom);
}

// Each column's text, clipped to the column.
void ColumnText(TCanvas &canvas, const TRect &column, const QString &text)
{
    canvas.TextRect(column, column.Left + 2, column.Top + 1, text);
}

// Drawing in a colour: the background of a selected row takes it, the text of any other.
void UseColor(TCanvas &canvas, bool selected, TColor color)
{
    if (selected)
        canvas.Brush().SetColor(color);
    else
        canvas.Font().SetColor(color);
}

TColor CurrentColor(TCanvas &canvas, bool selected)
{
    return selected ? canvas.Brush().Color() : canvas.Font().Color();
}

// The first column of a row with the used mark.
QString UsedText(const QString &text, bool used)
{
    return used ? kUsedMark + text : text;
}

} // namespace

// A 12 × 12 square, 5 px in from the cell's left and 3 px down from its top.
// DataSourceListDrawCell draws the check box here, and DataSourceListMouseUp hit-tests here, so
// the drawn box and the clickable box are the same.
TRect TVrnDSVariableOptions::CheckSquare(const TRect &cell)
{
    return Rect(cell.Left + 5, cell.Top + 3, cell.Left + 17, cell.Top + 15);
}

// ---- drawing ---------------------------------------------------------------------------

void TVrnDSVariableOptions::flistDrawItem(TWinControl *, int Index, TRect Rect, TOwnerDrawState)
{
    TCanvas &cv = flist->Canvas();
    // Only the field name is drawn, 4 px in, with no colour of its own, so the canvas colours set
    // for this row are used.
    cv.FillRect(Rect);
    cv.TextOut(Rect.Left + 4, Rect.Top, flist->Items()[Index]);
}

void TVrnDSVariableOptions::clistDrawItem(TWinControl *, int Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas &cv = clist->Canvas();
    const QString field = clist->Items()[Index];
    // The field counts as used when the current guide's variable for it is used. A used row is
    // drawn green (its background if selected, else its text) and is prefixed with kUsedMark.
    const bool used = VarUsed(GetDbVar(CurrentGuide(), field));
    if (used) UseColor(cv, State & odSelected, clGreen);
    cv.FillRect(Rect);
    cv.TextOut(Rect.Left + 4, Rect.Top, UsedText(field, used));
}

void TVrnDSVariableOptions::ExprVarListDrawItem(TWinControl *, int Index, TRect Rect, TOwnerDrawState State)
{
    // An index with no FExprList item draws nothing at all, not even the background.
    if (Index < 0 || Index >= int(FExprList.size())) return;
    const TExprItem &item = *FExprList[size_t(Index)];
    TCanvas &cv = ExprVarList->Canvas();
    // The first column is a quarter of the whole list width. Each later column takes a share of
    // what is left to its right, and the last column gets the rest. With Rect 0..400 and a list
    // 400 wide: c1 = 4..104, c2 = 105..202 (0.33 × 295 → 97), c3 = 203..351 (0.75 × 197 → 148), c4
    // = 352..400.
    const TRect c1 = Column(Rect, Rect.Left + 4, RoundOf(0.25 * ExprVarList->Width()));
    const TRect c2 = Column(Rect, c1.Right + 1, RoundOf(0.33 * (Rect.Right - (c1.Right + 1))));
    const TRect c3 = Column(Rect, c2.Right + 1, RoundOf(0.75 * (Rect.Right - (c2.Right + 1))));
    const TRect c4 = LastColumn(Rect, c3.Right + 1);
    // Each row that draws moves the header labels onto the column starts, so the headings follow
    // the list's width.
    ExprLabel->SetLeft(c1.Left);
    ExprLevelLabel->SetLeft(c2.Left);
    ExprEventLabel->SetLeft(c3.Left);
    ExprTypeLabel->SetLeft(c4.Left);
    // The colour is chosen after this fill, so the fill itself uses the canvas colours the row
    // came in with.
    cv.FillRect(LastColumn(Rect, Rect.Left + 4));
    if (item.Used) UseColor(cv, State & odSelected, clGreen);
    ColumnText(cv, c1, UsedText(item.ExprName, item.Used));
    ColumnText(cv, c2, item.ExprLevelName);
    ColumnText(cv, c3, item.ExprEventName);
    ColumnText(cv, c4, item.ExprTypeName);
}

void TVrnDSVariableOptions::TotalVarListDrawItem(TWinControl *, int Index, TRect Rect, TOwnerDrawState State)
{
    if (Index < 0 || Index >= int(FTotalList.size())) return;
    const TTotalItem &item = *FTotalList[size_t(Index)];
    const bool selected = State & odSelected;
    TCanvas &cv = TotalVarList->Canvas();
    // The first column is 45 % of the list width and the second is half of the rest. With a
    // 400-wide list: c1 = 4..184, c2 = 185..293 (0.5 × 215 → 108), c3 = 294..400.
    const TRect c1 = Column(Rect, Rect.Left + 4, RoundOf(0.45 * TotalVarList->Width()));
    const TRect c2 = Column(Rect, c1.Right + 1, RoundOf(0.5 * (Rect.Right - (c1.Right + 1))));
    const TRect c3 = LastColumn(Rect, c2.Right + 1);
    TotalLabel->SetLeft(c1.Left);
    totalLevelLabel->SetLeft(c2.Left);
    TotalVariableLabel->SetLeft(c3.Left);
    cv.FillRect(LastColumn(Rect, Rect.Left + 4));
    if (item.Used) UseColor(cv, selected, clGreen);
    ColumnText(cv, c1, UsedText(item.TotalName, item.Used));
    if (item.LevelMatch)
        ColumnText(cv, c2, item.TotalLevelName);
    else {
        // The level is drawn red with kUnmatchedMark. The colour saved here (green for a used row,
        // else the row's own) is put back afterwards, so the variable column after it is not red.
        const TColor previous = CurrentColor(cv, selected);
        UseColor(cv, selected, clRed);
        ColumnText(cv, c2, kUnmatchedMark + item.TotalLevelName);
        UseColor(cv, selected, previous);
    }
    ColumnText(cv, c3, item.TotalVarName);
}

void TVrnDSVariableOptions::DBVarListDrawItem(TWinControl *, int Index, TRect Rect, TOwnerDrawState State)
{
    if (Index < 0 || Index >= int(FDBList.size())) return;
    const TDBItem &item = *FDBList[size_t(Index)];
    const bool selected = State & odSelected;
    TCanvas &cv = DBVarList->Canvas();
    const TRect c1 = Column(Rect, Rect.Left + 4, RoundOf(0.25 * DBVarList->Width()));
    // Plain integer division: c2 and c3 each get a quarter of the width right of c1, and c4 takes
    // the remainder, about half. With a 400-wide list: 295 / 4 = 73, so c2 = 105..178, c3 =
    // 179..252, c4 = 253..400.
    const int32_t quarter = (Rect.Right - (c1.Right + 1)) / 4;
    const TRect c2 = Column(Rect, c1.Right + 1, quarter);
    const TRect c3 = Column(Rect, c2.Right + 1, quarter);
    const TRect c4 = LastColumn(Rect, c3.Right + 1);
    DBLabel->SetLeft(c1.Left);
    DBSourceLabel->SetLeft(c2.Left);
    DBFieldLabel->SetLeft(c3.Left);
    DBLevelLabel->SetLeft(c4.Left);
    // Unlike the expression and total lists, this fill covers the whole row, including its first 4
    // px.
    cv.FillRect(Rect);
    if (item.Used) UseColor(cv, selected, clGreen);
    ColumnText(cv, c1, UsedText(item.DBName, item.Used));
    ColumnText(cv, c2, item.DataSourceName);
    ColumnText(cv, c3, item.DataField);
    // Red is set only before the last column, so nothing drawn later in this row needs the colour
    // restored.
    if (!item.LevelMatch) UseColor(cv, selected, clRed);
    ColumnText(cv, c4, item.LevelMatch ? item.LevelName : kUnmatchedMark + item.LevelName);
}

void TVrnDSVariableOptions::DataSourceListDrawCell(TObject *, int ACol, int ARow, TRect Rect, TGridDrawState State)
{
    TCanvas &cv = DataSourceList->Canvas();
    // A row with no FDsgList item is only blanked.
    if (ARow < 0 || ARow >= int(FDsgList.size())) {
        cv.FillRect(Rect);
        return;
    }
    TDsgItem &item = *FDsgList[size_t(ARow)];
    const bool selected = State & gdSelected;
    // The grid's colours are set here for every cell: navy with white text when selected, white
    // with black text otherwise.
    cv.Brush().SetStyle(bsSolid);
    cv.Brush().SetColor(selected ? clNavy : clWhite);
    cv.Font().SetColor(selected ? clWhite : clBlack);
    cv.FillRect(Rect);
    switch (ACol) {
    case 0: {
        const TRect box = CheckSquare(Rect);
        cv.Pen().SetStyle(psSolid);
        cv.Pen().SetWidth(0);
        // The box outline takes the text colour, so it is white on a selected row and black
        // otherwise.
        cv.Pen().SetColor(cv.Font().Color());
        cv.Rectangle(box);
        // The drawn square is stored on the item. DataSourceListMouseUp does not read it; it
        // recomputes the square from the cell.
        item.CheckRect = box;
        // The X runs from 2 px to 10 px inside the 12 px square, drawn with a 2 px pen.
        if (item.CreateVariables) {
            cv.Pen().SetWidth(2);
            cv.MoveTo(box.Left + 2, box.Top + 2);
            cv.LineTo(box.Left + 10, box.Top + 10);
            cv.MoveTo(box.Left + 10, box.Top + 2);
            cv.LineTo(box.Left + 2, box.Top + 10);
        }
        break;
    }
    case 1:
        cv.TextRect(Rect, Rect.Left + 2, Rect.Top + 1, item.DataSourceName);
        break;
    case 2:
        cv.TextRect(Rect, Rect.Left + 2, Rect.Top + 1, item.UpdateLevelName);
        break;
    default:
        break;
    }
}

// ---- layout and zoom -------------------------------------------------------------------

void TVrnDSVariableOptions::DataSourceZoomClick(TObject *Sender)
{
    // Clicking the zoomed button unzooms it. Clicking any other button zooms that one and unzooms
    // the rest. So at most one of the four is zoomed, and only that one shows FZoomOutGlyph.
    // FormResize then lays the panels out again.
    const std::pair<TSpeedButton *, bool *> buttons[] = {{DataSourceZoom, &DataSourceZoomed},
                                                         {ExprZoom, &ExprZoomed},
                                                         {TotalZoom, &TotalZoomed},
                                                         {DbVarZoom, &DBVarZoomed}};
    for (auto [button, zoomed] : buttons) {
        *zoomed = button == Sender && !*zoomed;
        button->SetGlyph(*zoomed ? FZoomOutGlyph : FZoomInGlyph);
    }
    FormResize(Sender);
}

void TVrnDSVariableOptions::FieldZoomClick(TObject *Sender)
{
    // The same toggle as DataSourceZoomClick, for the two panels on the right.
    const std::pair<TSpeedButton *, bool *> buttons[] = {{FieldZoom, &FieldZoomed}, {VarZoom, &VarZoomed}};
    for (auto [button, zoomed] : buttons) {
        *zoomed = button == Sender && !*zoomed;
        button->SetGlyph(*zoomed ? FZoomOutGlyph : FZoomInGlyph);
    }
    FormResize(Sender);
}

void TVrnDSVariableOptions::FormResize(TObject *)
{
    const int32_t H = ClientHeight(), W = ClientWidth();
    auto share = [](double part, int32_t whole) { return RoundOf(part * whole); };
    // The left column: the zoomed list 70 %, the others 10 % each; else the
    // guides 40 % and the others 20 %.
    const bool leftZoomed = DataSourceZoomed || ExprZoomed || TotalZoomed || DBVarZoomed;
    // With H = 600 and nothing zoomed, the guides get 240 and each other panel 120 − 1. With the
    // expression list zoomed, it gets 420 − 1, the guides 60, and the others 60 − 1.
    auto left = [&](bool zoomed, double common) { return share(leftZoomed ? (zoomed ? 0.7 : 0.1) : common, H); };
    const int32_t width = share(0.7, W);
    DataSourcePanel->SetBounds(0, 0, width, left(DataSourceZoomed, 0.4));
    // Each panel is placed below the heights read back from the ones above it. The −1 leaves a 1
    // px gap between panels.
    ExprPanel->SetBounds(0, DataSourcePanel->Height(), width, left(ExprZoomed, 0.2) - 1);
    totalpanel->SetBounds(0, DataSourcePanel->Height() + ExprPanel->Height(), width, left(TotalZoomed, 0.2) - 1);
    DBVarPanel->SetBounds(0, DataSourcePanel->Height() + ExprPanel->Height() + totalpanel->Height(), width,
                          left(DBVarZoomed, 0.2) - 1);
    // Each zoom button sits 20 px from the right edge of the left column.
    for (TSpeedButton *b : {DataSourceZoom, ExprZoom, TotalZoom, DbVarZoom})
        b->SetLeft(DataSourcePanel->Width() - 20);

    // The right column takes the width left over, less 1 px. The button panel keeps its own height
    // and sits at the bottom.
    const int32_t rightWidth = W - DataSourcePanel->Width() - 1;
    ButtonPanel->SetBounds(totalpanel->Width(), H - ButtonPanel->Height(), rightWidth, ButtonPanel->Height());
    const int32_t R = H - ButtonPanel->Height();
    // The height above the button panel is split 50/50 between fields and variables, or 90/10
    // toward the zoomed one. FieldZoomed is checked first. With R = 500 and fields zoomed: 450 − 1
    // and 50 − 1.
    const int32_t fields = share(FieldZoomed ? 0.9 : VarZoomed ? 0.1 : 0.5, R);
    const int32_t vars = share(FieldZoomed ? 0.1 : VarZoomed ? 0.9 : 0.5, R);
    FieldsPanel->SetBounds(DataSourcePanel->Width(), 0, rightWidth, fields - 1);
    VarPanel->SetBounds(DataSourcePanel->Width(), FieldsPanel->Top() + FieldsPanel->Height(), rightWidth, vars - 1);
    FieldZoom->SetLeft(flist->Width() - 20);
    VarZoom->SetLeft(flist->Width() - 20);

    AutoLabel->SetLeft(5);
    // With guides present, the labels follow the grid's columns 0 and 1, which are 30 px and
    // (width − 190) px wide (see DataSourcePanelResize). Otherwise they are placed by the screen
    // DPI.
    if (!FDsgList.empty()) {
        DataSourceLabel->SetLeft(DataSourceList->ColWidths(0) + 5);
        DSLevelLabel->SetLeft(DataSourceLabel->Left() + DataSourceList->ColWidths(1));
    } else {
        DataSourceLabel->SetLeft(Screen().PixelsPerInch());
        DSLevelLabel->SetLeft(DataSourceLabel->Left() + DataSourceList->Width() + 20);
    }
}

void TVrnDSVariableOptions::DataSourcePanelResize(TObject *)
{
    // The grid takes 66 % of the panel's height, less the height of DataSourceListPanel.
    DataSourceList->SetHeight(RoundOf(0.66 * DataSourcePanel->Height()) - DataSourceListPanel->Height());
    const int32_t w = DataSourceList->Width();
    DataSourceList->SetColWidths(0, 30);
    // Columns 0 and 2 are fixed at 30 and 150 px. The middle column gets the grid width less 190,
    // or 0 when the grid is narrower. For example, a 500-wide grid gives it 310.
    DataSourceList->SetColWidths(1, std::max(w - 190, 0));
    DataSourceList->SetColWidths(2, 150);
}

} // namespace ixo
