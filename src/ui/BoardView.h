#pragma once
// The board view: a scrolling surface of 8 x 8 pixel cells with 1-pixel grid
// lines after every column and row (a pitch of 9 pixels). It holds no board
// data; every paint asks its draw-cell handler for each visible cell, so the
// screen always shows the board and the colours as they stand. The cells
// may be zoomed to another size; they stay square with 1-pixel lines.

#include <functional>

#include <QAbstractScrollArea>

class QPainter;

// A draw-cell handler that can also paint a block of cells at once, which
// is several times cheaper than cell after cell. The view paints blocks
// when its OnDrawCell holds a BlockCellHandler; any other handler set in its
// place is called cell by cell.
class CellBlockPainter {
public:
    virtual ~CellBlockPainter() = default;
    virtual void PaintCell(QPainter& painter, int col, int row, const QRect& rect) = 0;
    // cols x rows cells from (firstCol, firstRow), the first one's top left
    // at `topLeft`, each cellPx square and followed by a grid line in
    // `gridLine` to its right and below it; the same pixels as PaintCell
    // over a grid-coloured area.
    virtual void PaintBlock(QPainter& painter, int firstCol, int firstRow, int cols, int rows, QPoint topLeft,
                            int cellPx, QColor gridLine) = 0;
};

struct BlockCellHandler {
    CellBlockPainter* painter;
    void operator()(QPainter& p, int col, int row, const QRect& rect) const { painter->PaintCell(p, col, row, rect); }
};

class TStringGrid : public QAbstractScrollArea {
public:
    static constexpr int CellSize = 8;   // a cell without its grid lines
    static constexpr int GridLine = 1;
    static constexpr int Pitch = CellSize + GridLine;

    explicit TStringGrid(QWidget* parent = nullptr);

    // Fills one cell; rect is the cell's 8 x 8 pixels in viewport coordinates.
    std::function<void(QPainter& painter, int col, int row, const QRect& rect)> OnDrawCell;
    // Paints over the cells just painted (first to last visible column and
    // row), before the focus outline; unset: nothing.
    std::function<void(QPainter& painter, int firstCol, int lastCol, int firstRow, int lastRow)> OnPaintOver;
    // Mouse events in viewport (inner area) pixel coordinates.
    std::function<void(Qt::MouseButton button, int x, int y)> OnMouseDown;
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void(Qt::MouseButton button, int x, int y)> OnMouseUp;

    // The size of a cell without its grid line (CellSize unless zoomed) and
    // the pitch from one cell to the next.
    int CellPx() const { return cellPx_; }
    int PitchPx() const { return cellPx_ + GridLine; }
    // Zooms the cells to `px` pixels (at least 1), keeping the cell at the
    // middle of the view in the middle where it can.
    void SetCellPx(int px);

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    void SetColCount(int count);
    void SetRowCount(int count);

    // The selected cell, (0, 0) at start.
    int Col() const { return col_; }
    int Row() const { return row_; }
    // Makes (col, row) the selected cell, scrolls it wholly into view and
    // repaints the old and the new selected cell. Nothing happens when it
    // is selected already.
    void SelectCell(int col, int row);

    // The first column and row shown at the inner area's top-left corner.
    int LeftCol() const;
    int TopRow() const;

    // The cell that contains the point, counted in pitches from the first
    // shown column and row; points right of or below the inner area give
    // the cell of the board lying there. Off the board on either axis, or
    // left of or above the inner area: (-1, -1).
    void MouseToCell(int x, int y, int& col, int& row) const;

    // The cell's pixels without its grid lines in viewport coordinates at the current scroll
    // position (may lie outside the viewport).
    QRect CellRect(int col, int row) const;

    // Marks one cell for painting at the next paint cycle.
    void InvalidateCell(int col, int row);
    // Paints every visible cell before returning.
    void Refresh();

    // The colour of the grid lines: light grey, or mid grey when the
    // background itself is light grey.
    QColor GridLineColor() const;
    QColor BackgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int FullyVisibleCols() const;
    int FullyVisibleRows() const;
    void UpdateScrollRanges();

    int cellPx_ = CellSize;
    int colCount_ = 50;
    int rowCount_ = 50;
    int col_ = 0;
    int row_ = 0;
};
