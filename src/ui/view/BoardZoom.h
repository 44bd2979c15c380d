#pragma once
// Zoom of the board view: larger or smaller square cells in steps, back to
// the view's own 8 pixels, or as large as the view lets the whole board be
// ("fit to window", kept as the window is resized), and the wheel with Ctrl
// held. The editing stays exact at every size, as the view maps the pointer
// with the cells' pitch.

#include <QObject>

class TStringGrid;

namespace flarvik::view {

class BoardZoom final : public QObject {
public:
    static constexpr int SmallestCell = 2;
    static constexpr int LargestCell = 64;

    explicit BoardZoom(TStringGrid& view);

    void ZoomIn();
    void ZoomOut();
    void Reset();  // the view's own cell size, fitting off
    void SetCellSize(int px);  // fitting off
    void SetFit(bool on);
    bool Fit() const { return fit_; }
    // The largest cell with which every visible cell of the board fits.
    int FittingCell() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetCell(int px);

    TStringGrid& view_;
    QObject* viewport_;
    bool fit_ = false;
};

// The next cell size up or down the zoom steps from `px`.
int NextZoomStep(int px, bool larger);

}  // namespace flarvik::view
