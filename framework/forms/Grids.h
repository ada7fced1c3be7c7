#pragma once
// TStringGrid: a grid of text cells drawn by the framework (owner drawing
// through OnDrawCell with the same canvas on screen and in tests), with
// fixed rows and columns, per-column widths and per-row heights, a current
// cell and a vertical scroll by TopRow: a scroll bar at the right edge,
// over the cells, while the rows do not all fit, and the mouse wheel (three
// rows a notch).
#include "framework/IxoCoreExport.h"
#include "framework/forms/Controls.h"

#include <vector>

class QScrollBar;

namespace ixo {

enum TGridOption : uint32_t {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TGridOptions = uint32_t;
enum TGridDrawStateFlag : uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = uint8_t;
using TDrawCellEvent = TEvent<void(TObject *sender, int col, int row, TRect rect, TGridDrawState state)>;
using TSelectCellEvent = TEvent<void(TObject *sender, int col, int row, bool &canSelect)>;

class IXO_CORE_EXPORT TStringGrid : public TCustomControl {
    IXO_CLASS(TStringGrid, TCustomControl)
public:
    explicit TStringGrid(TComponent *owner);

    int ColCount() const { return int(FColWidths.size()); }
    void SetColCount(int value);
    // At least one row (and one column) always remains.
    int RowCount() const { return int(FRowHeights.size()); }
    void SetRowCount(int value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int value);
    int32_t DefaultColWidth() const { return FDefaultColWidth; }
    // Resets every column to the new width.
    void SetDefaultColWidth(int32_t value);
    int32_t DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int32_t value);
    int32_t ColWidths(int col) const;
    void SetColWidths(int col, int32_t value);
    int32_t RowHeights(int row) const;
    void SetRowHeights(int row, int32_t value);
    int32_t GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int32_t value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions value);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool value)
    {
        FDefaultDrawing = value;
        Invalidate();
    }

    // The current cell; setting runs OnSelectCell, which may refuse.
    int Col() const { return FCol; }
    void SetCol(int value);
    int Row() const { return FRow; }
    void SetRow(int value);
    int TopRow() const { return FTopRow; }
    void SetTopRow(int value);
    int LeftCol() const { return FLeftCol; }
    void SetLeftCol(int value);
    int VisibleRowCount() const;
    // The largest TopRow that still fills the grid: the last row in view.
    int MaxTopRow() const;

    // Raises EListError ("Grid index out of range") outside the grid.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &value);
    void *Objects(int col, int row) const;
    void SetObjects(int col, int row, void *value);
    QStringList Rows(int row) const;
    QStringList Cols(int col) const;

    // The rectangle of a cell in client coordinates (empty when scrolled out of view).
    TRect CellRect(int col, int row) const;
    // The cell at a client point; false (and -1, -1) outside the cells.
    bool MouseToCell(int32_t x, int32_t y, int &col, int &row) const;

    void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
    void KeyDown(uint16_t &key, TShiftState shift) override;

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;

protected:
    void Paint() override;
    QWidget *CreateWidget(QWidget *parentWidget) override;
    void UpdateWidget() override;
    void WidgetDestroyed() override;

private:
    // The scroll bar follows the rows and TopRow.
    void SyncScrollBar();
    // A wheel turn, in eighths of a degree (120 a notch; up is positive).
    void WheelTurned(int delta);
    ::QScrollBar *FVBar = nullptr;
    struct Cell {
        QString Text;
        void *Object = nullptr;
    };
    void CheckCell(int col, int row) const;
    bool SelectCell(int col, int row);
    std::vector<int32_t> FColWidths;
    std::vector<int32_t> FRowHeights;
    std::vector<std::vector<Cell>> FCells; // [row][col]
    int FFixedCols = 1, FFixedRows = 1;
    int32_t FDefaultColWidth = 64, FDefaultRowHeight = 24;
    int32_t FGridLineWidth = 1;
    TGridOptions FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    bool FDefaultDrawing = true;
    int FCol = 1, FRow = 1;
    int FTopRow = 1, FLeftCol = 1;
};

} // namespace ixo
