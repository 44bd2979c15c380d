/*
 * Draws a board as a picture in two ways: with a search's changes painted over it, or with its
 * frame cells coloured by a value each. Both painting functions put the title on top, derive one
 * whole-pixel cell size from the picture's size, and paint the cells into an image with a second
 * painter. That image is then copied into the picture at an origin. Outline, rings, scale and key
 * follow on the outer painter, from the same origin and cell size, so the layers line up.
 */
#include "report/SearchPictures.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

#include "paint/MapScale.h"
#include "report/ChartColors.h"
#include "report/ReportPage.h"
#include "report/ReportPlan.h"

namespace flarvik::report {

namespace {

const QColor WallGrey(0x9e, 0x9e, 0x9e);
const QColor ExitColour(0xe6, 0x61, 0x00);  // as the maps mark exits
const QColor FireColour(0xf4, 0xa6, 0xa6);
const QColor PersonColour(0x1f, 0x4e, 0x9a);
// A change in a colour of its own, clear of the exits' orange and the scale.
const QColor ChangeColour(0xd6, 0x00, 0x8f);
const QColor FadedFloor(0xf6, 0xf6, 0xf6);

bool OnFrame(const BoardText& plan, int c, int r)
{
    return c == 0 || r == 0 || c == plan.cols - 1 || r == plan.rows - 1;
}

char CellOf(const BoardText& plan, int c, int r)
{
    return plan.cell[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
}

// The cell size that fits the board into the picture beside `legend` pixels.
int CellSize(const BoardText& plan, const Picture& picture, int legend)
{
    // The tighter of the two directions decides, rounded down to whole pixels. A picture 520 x 404
    // with no legend and a board of 60 x 40 gives min(496 / 60, 340 / 40) = 8. The board needs at
    // least one column and one row, since both are divisors.
    return std::clamp(std::min((picture.width - legend - 24) / plan.cols, (picture.height - 64) / plan.rows), 1, 30);
}

// The title wraps inside the top 30 pixels; the boards start at 36 and 40, below it.
void Title(QPainter& painter, const Picture& picture)
{
    QFont font(ChartFontFamily, 10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(4, 0, picture.width - 8, 30), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(picture.title));
}

void Outline(QPainter& painter, QPoint origin, const BoardText& plan, int cell)
{
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(origin.x(), origin.y(), plan.cols * cell, plan.rows * cell));
}

void Key(QPainter& painter, QPoint at, const std::vector<std::pair<QColor, QString>>& keys)
{
    painter.setFont(QFont(ChartFontFamily, 8));
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // Entries are 16 pixels apart and the swatch is 11 high, which leaves a gap of 5.
        const int y = at.y() + static_cast<int>(k) * 16;
        painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        painter.setBrush(keys[k].first);
        painter.drawRect(QRect(at.x(), y, 11, 11));
        painter.setPen(Qt::black);
        painter.drawText(QPoint(at.x() + 16, y + 10), keys[k].second);
    }
}

}  // namespace

void PaintChangedPlan(QPainter& painter, const BoardText& plan, const std::vector<search::Change>& changes,
                      const Picture& picture)
{
    Title(painter, picture);
    const int cell = CellSize(plan, picture, 0);
    const QPoint origin((picture.width - plan.cols * cell) / 2, 36);
    // A new QImage has undefined pixels. The loop below fills each cell of the board, so none of
    // them stays unset.
    QImage cells(plan.cols * cell, plan.rows * cell, QImage::Format_RGB32);
    QPainter cellPainter(&cells);
    for (int r = 0; r < plan.rows; ++r) {
        for (int c = 0; c < plan.cols; ++c) {
            const char ch = CellOf(plan, c, r);
            QColor colour = Qt::white;
            // Walls are tested first, so a wall on the frame stays grey. Any other cell on the
            // frame counts as an exit, even one holding '2' or '4'.
            if (ch == '1') {
                colour = WallGrey;
            } else if (OnFrame(plan, c, r)) {
                colour = ExitColour;
            } else if (ch == '2' || ch == '4') {
                colour = FireColour;
            }
            cellPainter.fillRect(QRect(c * cell, r * cell, cell, cell), colour);
            // A '4' gets both the fire colour and the circle, a '3' the circle alone. Below 3
            // pixels a cell has no room for a circle.
            if ((ch == '3' || ch == '4') && cell >= 3) {
                cellPainter.setPen(Qt::NoPen);
                cellPainter.setBrush(PersonColour);
                cellPainter.drawEllipse(QRectF(c * cell + cell * 0.2, r * cell + cell * 0.2, cell * 0.6, cell * 0.6));
            }
        }
    }
    // Changes go on after the whole board, so they cover what the plan has in those cells.
    for (const search::Change& change : changes) {
        for (const search::CellPos& p : change.Cells) {
            cellPainter.fillRect(QRect(p.Col * cell, p.Row * cell, cell, cell),
                                 change.Opens() ? ChangeColour : QColor(Qt::black));
        }
    }
    // The drawing into the image has to be finished before the image is copied into the picture.
    cellPainter.end();
    painter.drawImage(QRect(origin, cells.size()), cells);
    Outline(painter, origin, plan, cell);
    // A ring round each changed cell, so that a change on a large board is seen.
    painter.setPen(QPen(ChangeColour, 2));
    // Without this a brush would fill the rings and hide the cells inside them.
    painter.setBrush(Qt::NoBrush);
    for (const search::Change& change : changes) {
        for (const search::CellPos& p : change.Cells) {
            // The ring starts 2 pixels outside the cell: a cell of 8 gets a ring of 12. It is
            // drawn on the outer painter because round a frame cell it reaches past the edge of
            // the cell image.
            painter.drawRect(QRect(origin.x() + p.Col * cell - 2, origin.y() + p.Row * cell - 2, cell + 4, cell + 4));
        }
    }
    Key(painter, QPoint(8, origin.y() + plan.rows * cell + 8),
        {{ChangeColour, QString::fromUtf8("zmiana (otwarte pola)")},
         {Qt::black, QString::fromUtf8("zamurowane pola")}});
}

// `values` must hold cols * rows entries, laid out column by column.
void PaintFrameStrip(QPainter& painter, const BoardText& plan, const FrameValues& values, const Picture& picture)
{
    Title(painter, picture);
    // The same 150 pixels that the caller reserves when it sizes the picture; change both
    // together.
    const int legend = 150;
    const int cell = CellSize(plan, picture, legend);
    const QPoint origin(16, 40);
    // Starting from 0 keeps the top of the scale at 0 when no value is positive.
    double top = 0;
    for (const std::optional<double>& v : values) {
        if (v) {
            top = std::max(top, *v);
        }
    }
    QImage cells(plan.cols * cell, plan.rows * cell, QImage::Format_RGB32);
    QPainter cellPainter(&cells);
    for (int r = 0; r < plan.rows; ++r) {
        for (int c = 0; c < plan.cols; ++c) {
            const char ch = CellOf(plan, c, r);
            QColor colour = ch == '1' ? WallGrey.lighter(120) : FadedFloor;
            if (OnFrame(plan, c, r)) {
                const std::optional<double>& v = values[static_cast<std::size_t>(c * plan.rows + r)];
                if (ch != '1') {
                    // An exit of the plan keeps its own colour even if the cell has a value.
                    colour = ExitColour;
                } else if (v) {
                    // Values below 0 take the bottom colour, and a top of 0 is never divided by.
                    // With a top of 0.5, a value of 0.25 lands at 0.5 on the scale and -0.1 at 0.
                    colour = paint::ScaleColour(top > 0 ? std::max(0.0, *v) / top : 0.0);
                } else {
                    colour = WallGrey;
                }
            }
            cellPainter.fillRect(QRect(c * cell, r * cell, cell, cell), colour);
        }
    }
    cellPainter.end();
    painter.drawImage(QRect(origin, cells.size()), cells);
    Outline(painter, origin, plan, cell);

    // The scale, the most lives on top.
    const int scaleX = origin.x() + plan.cols * cell + 22;
    // A board 300 pixels high would give 240 and is held to 200; one 80 high would give 20 and is
    // raised to 60.
    const int scaleHeight = std::clamp(plan.rows * cell - 60, 60, 200);
    // The gradient runs from the bottom up, so stop 0 lies beside the "0" label and stop 1 beside
    // the largest value.
    QLinearGradient gradient(0, origin.y() + scaleHeight, 0, origin.y());
    gradient.setStops(paint::ScaleStops());
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    painter.setBrush(gradient);
    painter.drawRect(QRect(scaleX, origin.y(), 16, scaleHeight));
    painter.setFont(QFont(ChartFontFamily, 8));
    painter.setPen(Qt::black);
    painter.drawText(QPoint(scaleX + 22, origin.y() + 9), QString::fromStdString(PolishNumber(top, 2)));
    painter.drawText(QPoint(scaleX + 22, origin.y() + scaleHeight), "0");
    painter.drawText(QPoint(scaleX, origin.y() + scaleHeight + 18), QString::fromUtf8("uratowane życia na przebieg"));
    Key(painter, QPoint(scaleX, origin.y() + scaleHeight + 30),
        {{ExitColour, QString::fromUtf8("wyjście planu")}, {WallGrey, QString::fromUtf8("bez nowego wyjścia")}});
}

}  // namespace flarvik::report
