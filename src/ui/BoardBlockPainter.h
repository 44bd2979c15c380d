#pragma once
// The main window's painting of the board view: a cell at a time through the
// window's draw-cell handler, or a whole block of cells at once into an
// image with the same pixels (the map of a study in place of the board's
// colours where it has them).

#include <QImage>
#include <QObject>

#include "board/Cell.h"
#include "ui/BoardView.h"

class TForm1;

class BoardBlockPainter final : public QObject, public CellBlockPainter {
public:
    // A child of the window, which it paints for.
    explicit BoardBlockPainter(TForm1& form);

    // Paints `cells` in place of the window's board (a generation of the
    // last run replayed), or the board again for nullptr.
    void ShowCells(const flarvik::CellGrid* cells);
    bool ShowsOtherCells() const { return shown_ != nullptr; }

    void PaintCell(QPainter& painter, int col, int row, const QRect& rect) override;
    void PaintBlock(QPainter& painter, int firstCol, int firstRow, int cols, int rows, QPoint topLeft, int cellPx,
                    QColor gridLine) override;

private:
    TForm1& form_;
    QImage block_;  // kept between paints: a repaint allocates nothing
    const flarvik::CellGrid* shown_ = nullptr;
};
