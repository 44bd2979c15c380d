#pragma once
// The charts of a report, built with Qt Charts from a study and drawn by a
// painter into the picture files.

#include <memory>

class QGraphicsScene;
class QPainter;

namespace flarvik {
struct Study;
}

namespace flarvik::report {

struct Picture;

// The chart of a picture of any kind but a map, laid out once at the
// picture's size and then drawn as often as needed (into the SVG and the
// PNG). Needs a QApplication: Qt Charts' items are graphics widgets.
class ChartDrawing {
public:
    ChartDrawing(const Study& study, const Picture& picture);
    ~ChartDrawing();
    ChartDrawing(const ChartDrawing&) = delete;
    ChartDrawing& operator=(const ChartDrawing&) = delete;

    // Draws the chart at the painter's origin.
    void Paint(QPainter& painter) const;

private:
    std::unique_ptr<QGraphicsScene> scene_;  // owns the chart
};

}  // namespace flarvik::report
