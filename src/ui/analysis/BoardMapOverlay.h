#pragma once
// The map of the last study over the board view: each visible cell that saw
// deaths, crushings or people during the study's runs (summed over its
// settings) is painted in the maps' colour scale (light green for few to
// dark violet for most), the other cells as the board has them, and a
// legend above the view, outside the board, tells what the colours count.

#include <cstdint>
#include <memory>
#include <vector>

#include <QColor>
#include <QString>

#include "study/StudyRecord.h"

class QPainter;
class QRect;
class TStringGrid;

namespace flarvik::analysis {

enum class MapKind { None, Deaths, Crushings, Occupancy };

// The colour of `value` on the scale up to `highest` (both above 0); above
// 30 the scale is logarithmic, so a few busy cells do not wash out the rest.
QColor MapColour(std::int64_t value, std::int64_t highest);

class MapLegend;

class BoardMapOverlay {
public:
    explicit BoardMapOverlay(TStringGrid& view);
    ~BoardMapOverlay();

    // Shows `kind` of `study` over the view, or no map for MapKind::None.
    void Show(const std::shared_ptr<const flarvik::Study>& study, MapKind kind);
    MapKind Shown() const { return kind_; }
    std::int64_t Highest() const { return highest_; }
    // The legend above the view; null before the first map.
    const MapLegend* Legend() const { return legend_; }

    // Paints the cell if the map colours it; false when the board's own
    // colour belongs there.
    bool PaintCell(QPainter& painter, int col, int row, const QRect& rect) const;
    // The colour the map gives the cell, or `own` where the board's own
    // colour belongs.
    QRgb ColourAt(int col, int row, QRgb own) const;

    // The map the window's board view paints now, if any.
    static const BoardMapOverlay* Active();

private:
    TStringGrid& view_;
    MapKind kind_ = MapKind::None;
    int cols_ = 0;
    int rows_ = 0;
    std::vector<std::int64_t> values_;  // by col * rows + row
    std::int64_t highest_ = 0;
    MapLegend* legend_ = nullptr;
};

// What the board view's cell painting asks: true when the map painted the cell.
bool PaintMapCell(QPainter& painter, int col, int row, const QRect& rect);

}  // namespace flarvik::analysis
