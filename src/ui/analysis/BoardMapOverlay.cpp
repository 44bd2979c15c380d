#include "ui/analysis/BoardMapOverlay.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QPainter>
#include <QScrollBar>

#include "ui/BoardView.h"

namespace flarvik::analysis {

namespace {

const BoardMapOverlay* ActiveOverlay = nullptr;

// Pale yellow, orange, dark red.
constexpr QRgb ScaleStops[] = {qRgb(0xff, 0xf3, 0xa0), qRgb(0xfd, 0x8d, 0x3c), qRgb(0xa5, 0x00, 0x26)};

QColor Blend(QRgb a, QRgb b, double t)
{
    return QColor(static_cast<int>(std::lround(qRed(a) + (qRed(b) - qRed(a)) * t)),
                  static_cast<int>(std::lround(qGreen(a) + (qGreen(b) - qGreen(a)) * t)),
                  static_cast<int>(std::lround(qBlue(a) + (qBlue(b) - qBlue(a)) * t)));
}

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
    double t = highest <= 1 ? 1.0
               : highest > 30
                   ? std::log(static_cast<double>(value)) / std::log(static_cast<double>(highest))
                   : static_cast<double>(value - 1) / static_cast<double>(highest - 1);
    t = std::clamp(t, 0.0, 1.0);
    return t < 0.5 ? Blend(ScaleStops[0], ScaleStops[1], t * 2) : Blend(ScaleStops[1], ScaleStops[2], t * 2 - 1);
}

BoardMapOverlay::BoardMapOverlay(TStringGrid& view) : view_(view) {}

BoardMapOverlay::~BoardMapOverlay()
{
    if (ActiveOverlay == this)
        ActiveOverlay = nullptr;
}

const BoardMapOverlay* BoardMapOverlay::Active()
{
    return ActiveOverlay;
}

void BoardMapOverlay::Show(const std::shared_ptr<const flarvik::Study>& study, MapKind kind)
{
    kind_ = study == nullptr ? MapKind::None : kind;
    values_.clear();
    highest_ = 0;
    if (kind_ != MapKind::None) {
        cols_ = study->Info.Cols;
        rows_ = study->Info.Rows;
        values_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), 0);
        for (int s = 1; s <= study->SettingCount(); ++s)
            for (int c = 0; c < cols_; ++c)
                for (int r = 0; r < rows_; ++r)
                    values_[static_cast<std::size_t>(c * rows_ + r)] += LayerValue(study->Map(s, c, r), kind_);
        highest_ = values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end());
    }
    ActiveOverlay = kind_ == MapKind::None ? (ActiveOverlay == this ? nullptr : ActiveOverlay) : this;

    if (kind_ == MapKind::None) {
        if (scale_ != nullptr)
            scale_->hide();
    } else {
        if (scale_ == nullptr) {
            scale_ = new QLabel(&view_);
            scale_->setObjectName(QStringLiteral("MapScale"));
            scale_->setAutoFillBackground(true);
            scale_->setMargin(3);
            scale_->setFrameShape(QFrame::Box);
            // Clicks go through to the board below it.
            scale_->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        const QString text = highest_ == 0
                                 ? QStringLiteral("%1: brak w badaniu").arg(KindTitle(kind_))
                                 : QStringLiteral("%1 w komórce: <span style='background:%2'>&nbsp;1&nbsp;</span> … "
                                                  "<span style='background:%3;color:white'>&nbsp;%4&nbsp;</span>%5")
                                       .arg(KindTitle(kind_), MapColour(1, highest_).name(),
                                            MapColour(highest_, highest_).name())
                                       .arg(highest_)
                                       .arg(highest_ > 30 ? QStringLiteral(" (skala logarytmiczna)") : QString());
        scale_->setText(text);
        scale_->adjustSize();
        scale_->move(view_.width() - scale_->width() - 4 - (view_.verticalScrollBar()->isVisible() ? view_.verticalScrollBar()->width() : 0), 4);
        scale_->show();
        scale_->raise();
    }
    view_.Refresh();
}

bool BoardMapOverlay::PaintCell(QPainter& painter, int col, int row, const QRect& rect) const
{
    if (kind_ == MapKind::None || col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return false;
    const std::int64_t value = values_[static_cast<std::size_t>(col * rows_ + row)];
    if (value == 0)
        return false;
    painter.fillRect(rect, MapColour(value, highest_));
    return true;
}

bool PaintMapCell(QPainter& painter, int col, int row, const QRect& rect)
{
    return ActiveOverlay != nullptr && ActiveOverlay->PaintCell(painter, col, row, rect);
}

}  // namespace flarvik::analysis
