/*
 * Draws rings round changed cells on a transparent child widget laid over the board view's
 * viewport. Show stores the changes and requests a repaint, paintEvent draws them, and the event
 * filter keeps the layer as large as the viewport.
 */
#include "ui/analysis/ChangeHighlight.h"

#include <QEvent>
#include <QPainter>

#include "ui/BoardView.h"

namespace flarvik::analysis {

namespace {

// The change's colour in the report's pictures too: clear of the board's
// red, blue, yellow and grey and of the maps' scale.
const QColor OpenedColour(0xd6, 0x00, 0x8f);

}  // namespace

ChangeHighlight::ChangeHighlight(TStringGrid& view) : QWidget(view.viewport()), view_(view)
{
    setObjectName(QStringLiteral("ChangeHighlight"));
    // Clicks and drags reach the viewport underneath, so the board still responds while rings are
    // shown.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    view.viewport()->installEventFilter(this);
    setGeometry(view.viewport()->rect());
    hide();
}

void ChangeHighlight::Show(const std::vector<search::Change>& changes)
{
    changes_ = changes;
    setVisible(!changes_.empty());
    raise();
    update();
}

bool ChangeHighlight::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_.viewport() && event->type() == QEvent::Resize)
        setGeometry(view_.viewport()->rect());
    // The base call returns false, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void ChangeHighlight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int width = std::max(2, view_.CellPx() / 4);
    for (const search::Change& change : changes_) {
        const QColor colour = change.Opens() ? OpenedColour : QColor(Qt::black);
        painter.setPen(QPen(colour, width));
        painter.setBrush(Qt::NoBrush);
        for (const search::CellPos& p : change.Cells) {
            const QRect cell = view_.CellRect(p.Col, p.Row);
            // Grown so that the ring lies round the cell, not over it: with CellPx 20 the width is
            // 5 and each side moves out by 3.
            painter.drawRect(cell.adjusted(-width / 2 - 1, -width / 2 - 1, width / 2 + 1, width / 2 + 1));
        }
    }
}

}  // namespace flarvik::analysis
