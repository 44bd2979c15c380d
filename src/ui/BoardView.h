#pragma once
// The board view: a scrolling surface of 8 x 8 pixel cells with 1-pixel grid
// lines after every column and row (a pitch of 9 pixels). It holds no board
// data; every paint asks its draw-cell handler for each visible cell, so the
// screen always shows the board and the colours as they stand.

#include <functional>

#include <QAbstractScrollArea>

class QPainter;

class TStringGrid : public QAbstractScrollArea {
public:
    static constexpr int CellSize = 8;   // a cell without its grid lines
    static constexpr int GridLine = 1;
    static constexpr int Pitch = CellSize + GridLine;

    explicit TStringGrid(QWidget* parent = nullptr);

    // Fills one cell; rect is the cell's 8 x 8 pixels in viewport coordinates.
    std::function<void(QPainter& painter, int col, int row, const QRect& rect)> OnDrawCell;
    // Mouse events in viewport (inner area) pixel coordinates.
    std::function<void(Qt::MouseButton button, int x, int y)> OnMouseDown;
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void(Qt::MouseButton button, int x, int y)> OnMouseUp;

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

    // The cell's 8 x 8 pixels in viewport coordinates at the current scroll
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

    int colCount_ = 50;
    int rowCount_ = 50;
    int col_ = 0;
    int row_ = 0;
};
