#pragma once
// A change of a design search drawn over the board view: a ring round each
// cell it opens or closes, on a transparent layer over the view's cells, so
// that the board under it and its painting stay as they are.

#include <vector>

#include <QWidget>

#include "designsearch/Changes.h"

class TStringGrid;

namespace flarvik::analysis {

class ChangeHighlight final : public QWidget {
public:
    explicit ChangeHighlight(TStringGrid& view);

    // The changes drawn; none hides the layer.
    void Show(const std::vector<search::Change>& changes);
    const std::vector<search::Change>& Shown() const { return changes_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TStringGrid& view_;
    std::vector<search::Change> changes_;
};

}  // namespace flarvik::analysis
