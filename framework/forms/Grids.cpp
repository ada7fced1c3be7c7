/*
 * Keeps a row-major table of cells (text plus an untyped pointer), with per-column widths, per-row
 * heights, leading fixed rows and columns, a current cell (FCol, FRow) and a scroll origin
 * (FLeftCol, FTopRow). Setters clamp these into range and call Invalidate, and the row-related
 * ones also call SyncScrollBar, which mirrors FTopRow into a vertical QScrollBar made with the
 * widget. The scroll bar, the wheel and the keys all end in SetTopRow or SetRow. CellRect and
 * MouseToCell both skip the indices between the fixed part and the scroll origin, and Paint places
 * every cell through CellRect. Selection changes pass through SelectCell, so OnSelectCell can veto
 * them.
 */
#include "framework/forms/Grids.h"

#include "framework/forms/ExtCtrls.h"
#include "framework/forms/Forms.h"
#include "framework/forms/WidgetBridge.h"
#include "framework/graphics/Canvas.h"
#include "framework/messages/Application.h"
#include "framework/rtl/Exceptions.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace ixo {

// The widths, the heights and the cell table all start with five entries, so their sizes agree
// from the start.
TStringGrid::TStringGrid(TComponent *owner) : TCustomControl(owner)
{
    SetBounds(0, 0, 320, 120);
    SetColor(clWindow);
    SetTabStop(true);
    FColWidths.assign(5, FDefaultColWidth);
    FRowHeights.assign(5, FDefaultRowHeight);
    FCells.assign(5, std::vector<Cell>(5));
}

// New columns get the default width. Fixed columns are kept below the count before FCol and
// FLeftCol are clamped, so the clamp bounds stay ordered: with 5 columns, 2 fixed and FCol 4,
// setting 3 leaves 2 fixed and moves FCol to 2.
void TStringGrid::SetColCount(int value)
{
    value = std::max(value, 1);
    FColWidths.resize(size_t(value), FDefaultColWidth);
    for (auto &r : FCells)
        r.resize(size_t(value));
    FFixedCols = std::min(FFixedCols, value - 1);
    FCol = std::clamp(FCol, FFixedCols, value - 1);
    FLeftCol = std::clamp(FLeftCol, FFixedCols, value - 1);
    Invalidate();
}

// New rows are filled with ColCount() empty cells. The row count changes the bar's range, so it is
// synced again.
void TStringGrid::SetRowCount(int value)
{
    value = std::max(value, 1);
    FRowHeights.resize(size_t(value), FDefaultRowHeight);
    FCells.resize(size_t(value), std::vector<Cell>(size_t(ColCount())));
    FFixedRows = std::min(FFixedRows, value - 1);
    FRow = std::clamp(FRow, FFixedRows, value - 1);
    FTopRow = std::clamp(FTopRow, FFixedRows, value - 1);
    Invalidate();
    SyncScrollBar();
}

// Out-of-range values throw instead of being clamped, so at least one column stays non-fixed. The
// current column is moved out of the fixed part.
void TStringGrid::SetFixedCols(int value)
{
    if (value < 0 || value >= ColCount())
        throw EInvalidOperation(QStringLiteral("Fixed column count must be less than column count"));
    FFixedCols = value;
    FCol = std::max(FCol, value);
    FLeftCol = value; // the scrolled part starts after the fixed columns again
    Invalidate();
}

void TStringGrid::SetFixedRows(int value)
{
    if (value < 0 || value >= RowCount())
        throw EInvalidOperation(QStringLiteral("Fixed row count must be less than row count"));
    FFixedRows = value;
    FRow = std::max(FRow, value);
    FTopRow = value;
    Invalidate();
    SyncScrollBar();
}

// Every column is reset to the new width, so widths set per column are lost.
void TStringGrid::SetDefaultColWidth(int32_t value)
{
    FDefaultColWidth = std::max(value, 0);
    std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
    Invalidate();
}

void TStringGrid::SetDefaultRowHeight(int32_t value)
{
    FDefaultRowHeight = std::max(value, 0);
    std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
    Invalidate();
    SyncScrollBar();
}

int32_t TStringGrid::ColWidths(int col) const
{
    CheckCell(col, 0);
    return FColWidths[size_t(col)];
}

// Values under -1 are stored as -1; others are kept as given.
void TStringGrid::SetColWidths(int col, int32_t value)
{
    CheckCell(col, 0);
    FColWidths[size_t(col)] = std::max(value, -1);
    Invalidate();
}

int32_t TStringGrid::RowHeights(int row) const
{
    CheckCell(0, row);
    return FRowHeights[size_t(row)];
}

void TStringGrid::SetRowHeights(int row, int32_t value)
{
    CheckCell(0, row);
    FRowHeights[size_t(row)] = std::max(value, -1);
    Invalidate();
    SyncScrollBar();
}

void TStringGrid::SetGridLineWidth(int32_t value)
{
    FGridLineWidth = std::max(value, 0);
    Invalidate();
}

void TStringGrid::SetOptions(TGridOptions value)
{
    FOptions = value;
    Invalidate();
}

// Both indices are checked. Accessors for a whole row or column pass 0 for the other index, which
// is valid because the counts never drop below 1.
void TStringGrid::CheckCell(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        throw EListError(QStringLiteral("Grid index out of range"));
}

// A handler vetoes the move by setting `can` to false.
bool TStringGrid::SelectCell(int col, int row)
{
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, col, row, can);
    return can;
}

// Fixed columns can never be current. An unchanged or vetoed value returns without repainting.
void TStringGrid::SetCol(int value)
{
    if (value < FFixedCols || value >= ColCount()) throw EListError(QStringLiteral("Grid index out of range"));
    if (value == FCol || !SelectCell(value, FRow)) return;
    FCol = value;
    Invalidate();
}

void TStringGrid::SetRow(int value)
{
    if (value < FFixedRows || value >= RowCount()) throw EListError(QStringLiteral("Grid index out of range"));
    if (value == FRow || !SelectCell(FCol, value)) return;
    // An unchanged or vetoed row returns early. Otherwise FTopRow advances one step at a time, and
    // VisibleRowCount is recomputed on each step because it depends on FTopRow. The max with 1 and
    // the `FTopRow < FRow` bound stop the loop when no row fits.
    FRow = value;
    // Keep the current row in view.
    if (FRow < FTopRow)
        FTopRow = FRow;
    else
        while (FRow >= FTopRow + std::max(VisibleRowCount(), 1) && FTopRow < FRow)
            ++FTopRow;
    Invalidate();
    SyncScrollBar();
}

// Clamps only to the row count, not to MaxTopRow, so a direct call can scroll past the last full
// page.
void TStringGrid::SetTopRow(int value)
{
    FTopRow = std::clamp(value, FFixedRows, RowCount() - 1);
    Invalidate();
    SyncScrollBar();
}

// Subtracts the fixed rows from the client height, then walks up from the last row until the rows
// no longer fit. Example: height 100 and one fixed row of 24 with line width 1 leave 75. With rows
// of 24 plus the line, three rows use 75, and the fourth makes 100 > 75 and breaks, so the result
// is the last row minus 2.
int TStringGrid::MaxTopRow() const
{
    int32_t room = ClientHeight();
    for (int r = 0; r < FFixedRows; ++r)
        room -= FRowHeights[size_t(r)] + FGridLineWidth;
    int top = RowCount() - 1;
    for (int32_t used = 0; top >= FFixedRows; --top) {
        used += FRowHeights[size_t(top)] + FGridLineWidth;
        if (used > room) break;
    }
    return std::clamp(top + 1, FFixedRows, RowCount() - 1);
}

// The bar is hidden until SyncScrollBar shows it. Changes made inside a SyncScope are ignored, so
// the setValue in SyncScrollBar never feeds back into SetTopRow. Exceptions are passed to the
// application handler because they cannot cross the Qt signal.
QWidget *TStringGrid::CreateWidget(QWidget *parentWidget)
{
    QWidget *w = TCustomControl::CreateWidget(parentWidget);
    FVBar = new QScrollBar(Qt::Vertical, w);
    FVBar->hide();
    QObject::connect(FVBar, &QScrollBar::valueChanged, FVBar, [this](int v) {
        if (TWidgetBridge::Syncing()) return;
        try {
            SetTopRow(v);
        } catch (...) {
            Application->HandleException(this);
        }
    });
    w->installEventFilter(new TWheelTaker(
        this, [this](int delta) { WheelTurned(delta); }, w));
    return w;
}

void TStringGrid::UpdateWidget()
{
    TCustomControl::UpdateWidget();
    SyncScrollBar();
}

void TStringGrid::WidgetDestroyed()
{
    // With FVBar null, SyncScrollBar does nothing until the widget is made again.
    FVBar = nullptr;
    TCustomControl::WidgetDestroyed();
}

// The bar shows only when the grid is scrolled or there are more rows than fit. The range reaches
// at least FTopRow, so a top set beyond MaxTopRow still lies inside it. The bar sits along the
// right edge.
void TStringGrid::SyncScrollBar()
{
    if (!FVBar) return;
    TWidgetBridge::SyncScope sync;
    const int last = MaxTopRow();
    const bool needed = FTopRow > FFixedRows || last > FFixedRows;
    FVBar->setVisible(needed);
    if (!needed) return;
    const int32_t size = TScrollingWinControl::ScrollBarSize;
    FVBar->setGeometry(std::max(ClientWidth() - size, 0), 0, size, ClientHeight());
    FVBar->setRange(FFixedRows, std::max(last, FTopRow));
    FVBar->setPageStep(std::max(VisibleRowCount(), 1));
    FVBar->setValue(FTopRow);
}

// Qt reports 120 per wheel notch. Delta 120 gives -3 (up three rows), 40 gives -1, and -30 gives
// 0, which becomes 1. The clamp to MaxTopRow keeps the wheel from scrolling past the last page.
void TStringGrid::WheelTurned(int delta)
{
    // Three rows a notch; a part of a notch (a touch pad) at least one row.
    int rows = -delta * 3 / 120;
    if (rows == 0 && delta != 0) rows = delta > 0 ? -1 : 1;
    const int top = std::clamp(FTopRow + rows, FFixedRows, std::max(MaxTopRow(), FFixedRows));
    if (top != FTopRow) SetTopRow(top);
}

void TStringGrid::SetLeftCol(int value)
{
    FLeftCol = std::clamp(value, FFixedCols, ColCount() - 1);
    Invalidate();
}

// Counts only rows from FTopRow that fit wholly below the fixed rows; a partly seen row is left
// out, so the count can be 0.
int TStringGrid::VisibleRowCount() const
{
    int32_t y = 0;
    for (int r = 0; r < FFixedRows; ++r)
        y += FRowHeights[size_t(r)] + FGridLineWidth;
    int n = 0;
    for (int r = FTopRow; r < RowCount(); ++r) {
        y += FRowHeights[size_t(r)] + FGridLineWidth;
        if (y > ClientHeight()) break;
        ++n;
    }
    return n;
}

QString TStringGrid::Cells(int col, int row) const
{
    CheckCell(col, row);
    return FCells[size_t(row)][size_t(col)].Text;
}

void TStringGrid::SetCells(int col, int row, const QString &value)
{
    CheckCell(col, row);
    FCells[size_t(row)][size_t(col)].Text = value;
    Invalidate();
}

void *TStringGrid::Objects(int col, int row) const
{
    CheckCell(col, row);
    return FCells[size_t(row)][size_t(col)].Object;
}

// No Invalidate here, since Paint draws only the text.
void TStringGrid::SetObjects(int col, int row, void *value)
{
    CheckCell(col, row);
    FCells[size_t(row)][size_t(col)].Object = value;
}

QStringList TStringGrid::Rows(int row) const
{
    CheckCell(0, row);
    QStringList out;
    for (const Cell &c : FCells[size_t(row)])
        out << c.Text;
    return out;
}

QStringList TStringGrid::Cols(int col) const
{
    CheckCell(col, 0);
    QStringList out;
    for (const auto &r : FCells)
        out << r[size_t(col)].Text;
    return out;
}

// Fixed indices are measured from 0. Scrolled indices start after the fixed part and skip the
// indices before `first`. Example: one fixed column of 64, line width 1 and FLeftCol 3 put column
// 4 at x = 65 + width(3) + 1. A cell scrolled out of view gives an empty TRect.
TRect TStringGrid::CellRect(int col, int row) const
{
    CheckCell(col, row);
    auto edge = [this](const std::vector<int32_t> &sizes, int fixed, int first, int index, int32_t &start) {
        start = 0;
        for (int i = 0; i < fixed; ++i) {
            if (i == index) return true;
            start += sizes[size_t(i)] + FGridLineWidth;
        }
        if (index < first) return false;
        for (int i = first; i < index; ++i)
            start += sizes[size_t(i)] + FGridLineWidth;
        return true;
    };
    int32_t x = 0, y = 0;
    if (!edge(FColWidths, FFixedCols, FLeftCol, col, x) || !edge(FRowHeights, FFixedRows, FTopRow, row, y))
        return TRect{};
    return Rect(x, y, x + FColWidths[size_t(col)], y + FRowHeights[size_t(row)]);
}

// Uses the same skipping as CellRect and returns false for points past the last row or column. It
// does not check the client size.
bool TStringGrid::MouseToCell(int32_t x, int32_t y, int &col, int &row) const
{
    col = row = -1;
    auto find = [this](const std::vector<int32_t> &sizes, int fixed, int first, int32_t p) {
        int32_t at = 0;
        for (int i = 0; i < int(sizes.size()); ++i) {
            if (i >= fixed && i < first) continue;
            int32_t next = at + sizes[size_t(i)] + FGridLineWidth;
            if (p >= at && p < next) return i;
            at = next;
        }
        return -1;
    };
    if (x < 0 || y < 0) return false;
    int c = find(FColWidths, FFixedCols, FLeftCol, x), r = find(FRowHeights, FFixedRows, FTopRow, y);
    if (c < 0 || r < 0) return false;
    col = c;
    row = r;
    return true;
}

// Only a single left click on a non-fixed cell moves the current cell. It sets the fields
// directly, so FTopRow and the bar are not adjusted. Any single left press takes focus, even on a
// fixed cell.
void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    if (button == mbLeft && !(shift & ssDouble)) {
        int c = -1, r = -1;
        if (MouseToCell(x, y, c, r) && c >= FFixedCols && r >= FFixedRows) {
            if (SelectCell(c, r)) {
                FCol = c;
                FRow = r;
                Invalidate();
            }
        }
        SetFocus();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

// Unlisted keys return with `key` unchanged; handled ones are cleared. The column moves before the
// row, and each goes through SelectCell on its own, so a veto of one does not stop the other.
void TStringGrid::KeyDown(uint16_t &key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    int r = FRow, c = FCol;
    switch (key) {
    case VK_UP:
        r = std::max(r - 1, FFixedRows);
        break;
    case VK_DOWN:
        r = std::min(r + 1, RowCount() - 1);
        break;
    case VK_LEFT:
        c = std::max(c - 1, FFixedCols);
        break;
    case VK_RIGHT:
        c = std::min(c + 1, ColCount() - 1);
        break;
    case VK_HOME:
        r = FFixedRows;
        break;
    case VK_END:
        r = RowCount() - 1;
        break;
    default:
        return;
    }
    key = 0;
    if (c != FCol) SetCol(c);
    if (r != FRow) SetRow(r);
}

// Cells scrolled away are skipped. With goRowSelect the whole current row is marked selected, but
// only the current column is marked focused. A focused cell is highlighted only with
// goDrawFocusSelected. OnDrawCell runs after the default fill and text, so it can draw over them,
// and the 3D frame of fixed cells is drawn after it.
void TStringGrid::Paint()
{
    TCanvas &cv = Canvas();
    cv.Brush().SetColor(Color());
    cv.Brush().SetStyle(bsSolid);
    cv.FillRect(ClientRect());
    auto paintCell = [&](int c, int r) {
        TRect rect = CellRect(c, r);
        if (rect.IsEmpty() || rect.Left >= ClientWidth() || rect.Top >= ClientHeight()) return;
        TGridDrawState st = 0;
        bool fixed = c < FFixedCols || r < FFixedRows;
        if (fixed)
            st |= gdFixed;
        else if (r == FRow && (c == FCol || (FOptions & goRowSelect))) {
            st |= gdSelected;
            if (c == FCol && Focused()) st |= gdFocused;
        }
        cv.Font().Assign(&Font());
        cv.Brush().SetStyle(bsSolid);
        if (fixed)
            cv.Brush().SetColor(clBtnFace);
        else if ((st & gdSelected) && (!(st & gdFocused) || (FOptions & goDrawFocusSelected))) {
            cv.Brush().SetColor(clHighlight);
            cv.Font().SetColor(clHighlightText);
        } else
            cv.Brush().SetColor(Color());
        if (FDefaultDrawing) {
            cv.FillRect(rect);
            cv.Brush().SetStyle(bsClear);
            cv.TextRect(rect, rect.Left + 2, rect.Top + 2, FCells[size_t(r)][size_t(c)].Text);
            cv.Brush().SetStyle(bsSolid);
        }
        if (OnDrawCell) OnDrawCell(this, c, r, rect, st);
        if (fixed && FDefaultDrawing) {
            TRect f = rect;
            Frame3D(cv, f, clBtnHighlight, clBtnShadow, 1);
        }
    };
    for (int r = 0; r < RowCount(); ++r) {
        if (r >= FFixedRows && r < FTopRow) continue;
        for (int c = 0; c < ColCount(); ++c)
            if (c < FFixedCols || c >= FLeftCol) paintCell(c, r);
    }
}

} // namespace ixo
