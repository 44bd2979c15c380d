/*
 * Paints one layer of a setting's map as a picture: title, board, exit marks, then the colour
 * scale with its labels and a key. A first pass over the cells finds the largest value and the
 * sum, since no cell can be coloured before the top of the scale is known. A second pass fills an
 * image that is drawn in one piece. Everything after that is placed from the same origin and cell
 * size, so the marks, grid and scale stay in line with the board.
 */
#include "report/BoardMap.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "paint/MapScale.h"
#include "report/ChartColors.h"
#include "report/ReportPlan.h"
#include "report/TimeScale.h"
#include "study/StudyRecord.h"

namespace flarvik::report {

namespace {

const QColor WallGrey(0x9e, 0x9e, 0x9e);
// Exits in orange, clear of the scale's greens and violets.
const QColor ExitColour(0xe6, 0x61, 0x00);
const QColor Floor(Qt::white);

std::int64_t LayerValue(const MapCell& cell, MapLayer layer)
{
    switch (layer) {
    case MapLayer::Deaths: return cell.Deaths;
    case MapLayer::Crushings: return cell.Crushings;
    case MapLayer::Occupancy: return cell.Occupancy;
    case MapLayer::FireArrival: return cell.FireArrival;
    }
    return 0;
}

// The maps' one scale, shared with the window's map.
using paint::LogarithmicScale;
using paint::ScalePosition;

bool OnFrame(const Study& study, int col, int row)
{
    return col == 0 || row == 0 || col == study.Info.Cols - 1 || row == study.Info.Rows - 1;
}

}  // namespace

void PaintBoardMap(QPainter& painter, const Study& study, const Picture& picture)
{
    const int cols = study.Info.Cols;
    const int rows = study.Info.Rows;
    // The cell's side in whole pixels, the smaller of what width and height allow after room for
    // the scale, title and margins. A board of 100 by 50 in a picture of 800 by 600 gets min(630 /
    // 100, 530 / 50) = min(6, 10) = 6. Both counts must be above zero, and a board too large for
    // the room still gets one pixel a cell.
    const int cell = std::clamp(std::min((picture.width - 170) / cols, (picture.height - 70) / rows), 1, 40);
    const QPoint origin(16, 44);  // room for the exits' marks outside the frame

    QFont titleFont(ChartFontFamily, 11);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, picture.width, 34), Qt::AlignCenter, QString::fromStdString(picture.title));

    std::int64_t most = 0;
    std::int64_t total = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const std::int64_t v = LayerValue(study.Map(picture.setting, c, r), picture.layer);
            most = std::max(most, v);
            total += v;
        }
    }
    // A given scaleTop can only raise the top, so maps that share one at least as large as their
    // own maxima get the same colours for the same values.
    most = std::max(most, picture.scaleTop);
    // The cells go into one image first: an SVG of one rectangle per cell
    // would be megabytes for the largest board, and the page shows many maps.
    const QGradientStops stops = paint::ScaleStops();
    QImage cells(cols * cell, rows * cell, QImage::Format_RGB32);
    QPainter cellPainter(&cells);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const char ch = study.Board.cell[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            const std::int64_t v = LayerValue(study.Map(picture.setting, c, r), picture.layer);
            QColor colour = Floor;
            // The order matters: a wall on the frame must stay grey, an open frame cell is an exit
            // whatever its value, and only values above zero reach the scale, so an open cell with
            // 0 keeps the floor's white.
            if (ch == '1') {
                colour = WallGrey;
            } else if (OnFrame(study, c, r)) {
                colour = ExitColour;
            } else if (v > 0) {
                colour = paint::MapColour(v, most);
            }
            cellPainter.fillRect(QRect(c * cell, r * cell, cell, cell), colour);
        }
    }
    // The painter must let go of the image before the image is drawn elsewhere.
    cellPainter.end();
    painter.drawImage(QRect(origin, cells.size()), cells);
    // A thin grid on large cells, and an outline of the board.
    if (cell >= 6) {
        // A pen of width 0 stays one pixel wide however the painter is scaled.
        painter.setPen(QPen(QColor(0xe4, 0xe4, 0xe4), 0));
        for (int c = 1; c < cols; ++c) {
            painter.drawLine(origin.x() + c * cell, origin.y(), origin.x() + c * cell, origin.y() + rows * cell);
        }
        for (int r = 1; r < rows; ++r) {
            painter.drawLine(origin.x(), origin.y() + r * cell, origin.x() + cols * cell, origin.y() + r * cell);
        }
    }
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(origin.x(), origin.y(), cols * cell, rows * cell));
    // Exits marked outside the frame too, so that one-cell exits of a large board are seen.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (!OnFrame(study, c, r) || study.Board.cell[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] == '1') {
                continue;
            }
            const int x = origin.x() + c * cell;
            const int y = origin.y() + r * cell;
            // These are separate tests, not a chain, so an open corner cell gets a mark on both of
            // its sides. The marks are 5 pixels thick and stand 2 pixels off the board.
            if (r == 0) painter.fillRect(QRect(x, origin.y() - 7, cell, 5), ExitColour);
            if (r == rows - 1) painter.fillRect(QRect(x, origin.y() + rows * cell + 2, cell, 5), ExitColour);
            if (c == 0) painter.fillRect(QRect(origin.x() - 7, y, 5, cell), ExitColour);
            if (c == cols - 1) painter.fillRect(QRect(origin.x() + cols * cell + 2, y, 5, cell), ExitColour);
        }
    }

    // The colour scale, largest value on top.
    const int scaleX = origin.x() + cols * cell + 22;
    // A low board still gets a readable scale: 20 rows of 6 pixels give 120 - 70 = 50, raised to
    // 60.
    const int scaleHeight = std::clamp(rows * cell - 70, 60, 220);
    QLinearGradient gradient(0, origin.y() + scaleHeight, 0, origin.y());  // few at the bottom
    gradient.setStops(stops);
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    painter.setBrush(gradient);
    painter.drawRect(QRect(scaleX, origin.y(), 16, scaleHeight));
    painter.setFont(QFont(ChartFontFamily, 8));
    painter.setPen(Qt::black);
    // The fire's arrival is a time: in seconds where the study has a scale.
    const TimeScale time(study.Info.StepTime);
    const bool seconds = picture.layer == MapLayer::FireArrival && time.Seconds();
    const auto label = [&](std::int64_t value) {
        return seconds ? QString::fromStdString(time.Text(static_cast<double>(value), 1)) : QString::number(value);
    };
    // A map of zeros shows 1 at the top and nothing at the bottom, so the same number never stands
    // at both ends.
    painter.drawText(QPoint(scaleX + 22, origin.y() + 9), label(std::max<std::int64_t>(most, 1)));
    painter.drawText(QPoint(scaleX + 22, origin.y() + scaleHeight), most > 1 ? label(1) : QString());
    if (LogarithmicScale(most)) {
        // Halfway up a logarithmic scale from 1 to the top lies the square root of the top: 100
        // for 10000.
        const auto middle = static_cast<std::int64_t>(std::llround(std::sqrt(static_cast<double>(most))));
        painter.drawText(QPoint(scaleX + 22, origin.y() + scaleHeight / 2 + 4), label(middle));
    }
    // Arrival times are medians, whose sum over the cells means nothing, so this layer names its
    // unit where the others print their total.
    if (picture.layer == MapLayer::FireArrival) {
        painter.drawText(QPoint(scaleX, origin.y() + scaleHeight + 18),
                         seconds ? QStringLiteral("s (mediana)") : QStringLiteral("pokolenie (mediana)"));
    } else {
        painter.drawText(QPoint(scaleX, origin.y() + scaleHeight + 18), QString("razem: %1").arg(total));
    }
    if (LogarithmicScale(most)) {
        painter.drawText(QPoint(scaleX, origin.y() + scaleHeight + 32), "skala logarytmiczna");
    }
    const int keyY = origin.y() + scaleHeight + 44;
    const std::pair<QColor, const char*> keys[] = {{Floor, "0"}, {WallGrey, "ściana"}, {ExitColour, "wyjście"}};
    for (std::size_t k = 0; k < std::size(keys); ++k) {
        const int y = keyY + static_cast<int>(k) * 18;
        painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        painter.setBrush(keys[k].first);
        painter.drawRect(QRect(scaleX, y, 12, 12));
        painter.setPen(Qt::black);
        painter.drawText(QPoint(scaleX + 18, y + 10), QString::fromUtf8(keys[k].second));
    }
}

}  // namespace flarvik::report
