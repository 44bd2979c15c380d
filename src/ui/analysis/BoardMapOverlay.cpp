/*
 * Sums one figure of a study per cell and colours the board view by it. Show builds the sums,
 * finds the highest, registers the overlay as the active one, sets the legend and refreshes the
 * view. Painting comes back through PaintMapCell to PaintCell, one cell at a time. Without a map,
 * or where a sum is 0, the board's own colour stays.
 */
#include "ui/analysis/BoardMapOverlay.h"

#include <algorithm>
#include <cmath>

#include <QBoxLayout>
#include <QPainter>

#include "paint/MapScale.h"
#include "ui/BoardView.h"
#include "ui/analysis/MapLegend.h"

namespace flarvik::analysis {

namespace {

// Lets the free function PaintMapCell find the overlay on show. It owns nothing and is null while
// no map is shown.
const BoardMapOverlay* ActiveOverlay = nullptr;

std::int64_t LayerValue(const MapCell& cell, MapKind kind)
{
    switch (kind) {
    case MapKind::Deaths: return cell.Deaths;
    case MapKind::Crushings: return cell.Crushings;
    case MapKind::Occupancy: return cell.Occupancy;
    case MapKind::None: break;
    }
    return 0;
}

QString KindTitle(MapKind kind)
{
    switch (kind) {
    case MapKind::Deaths: return QStringLiteral("Zgony");
    case MapKind::Crushings: return QStringLiteral("Zmiażdżenia");
    case MapKind::Occupancy: return QStringLiteral("Obecność ludzi");
    case MapKind::None: break;
    }
    return {};
}

}  // namespace

QColor MapColour(std::int64_t value, std::int64_t highest)
{
    return paint::MapColour(value, highest);
}

BoardMapOverlay::BoardMapOverlay(TStringGrid& view) : view_(view) {}

BoardMapOverlay::~BoardMapOverlay()
{
    // Otherwise PaintMapCell would go on calling a destroyed overlay.
    if (ActiveOverlay == this)
        ActiveOverlay = nullptr;
}

const BoardMapOverlay* BoardMapOverlay::Active()
{
    return ActiveOverlay;
}

void BoardMapOverlay::Show(const std::shared_ptr<const flarvik::Study>& study, MapKind kind)
{
    // No study means no map, whatever kind was asked for.
    kind_ = study == nullptr ? MapKind::None : kind;
    values_.clear();
    highest_ = 0;
    if (kind_ != MapKind::None) {
        cols_ = study->Info.Cols;
        rows_ = study->Info.Rows;
        // Stored column by column: with 20 rows, cell (3, 5) lies at 3 * 20 + 5 = 65. PaintCell
        // and ColourAt have to use the same formula.
        values_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), 0);
        for (int s = 1; s <= study->SettingCount(); ++s)
            for (int c = 0; c < cols_; ++c)
                for (int r = 0; r < rows_; ++r)
                    values_[static_cast<std::size_t>(c * rows_ + r)] += LayerValue(study->Map(s, c, r), kind_);
        highest_ = values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end());
    }
    // Turning this map off leaves the registration of another overlay alone.
    ActiveOverlay = kind_ == MapKind::None ? (ActiveOverlay == this ? nullptr : ActiveOverlay) : this;

    if (kind_ == MapKind::None) {
        if (legend_ != nullptr)
            legend_->hide();
    } else {
        if (legend_ == nullptr) {
            // Above the view in the window's layout, so it covers no cell.
            legend_ = new MapLegend(view_.parentWidget());
            if (auto* layout = qobject_cast<QBoxLayout*>(view_.parentWidget()->layout()))
                layout->insertWidget(layout->indexOf(&view_), legend_);
        }
        legend_->Set(KindTitle(kind_), highest_);
        legend_->show();
    }
    view_.Refresh();
}

bool BoardMapOverlay::PaintCell(QPainter& painter, int col, int row, const QRect& rect) const
{
    // The sums cover only the study's board, so a cell outside it is left to the board before the
    // index is worked out.
    if (kind_ == MapKind::None || col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return false;
    const std::int64_t value = values_[static_cast<std::size_t>(col * rows_ + row)];
    // The colour scale begins above 0, so a cell where nothing was counted has no colour on it.
    if (value == 0)
        return false;
    painter.fillRect(rect, MapColour(value, highest_));
    return true;
}

QRgb BoardMapOverlay::ColourAt(int col, int row, QRgb own) const
{
    if (kind_ == MapKind::None || col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return own;
    const std::int64_t value = values_[static_cast<std::size_t>(col * rows_ + row)];
    return value == 0 ? own : MapColour(value, highest_).rgb();
}

bool PaintMapCell(QPainter& painter, int col, int row, const QRect& rect)
{
    return ActiveOverlay != nullptr && ActiveOverlay->PaintCell(painter, col, row, rect);
}

}  // namespace flarvik::analysis
