#pragma once
// The legend of the map over the board view: a strip above the view (never
// over the board) with what the colours count, the colour scale from 1 to
// the largest count and whether it is logarithmic.

#include <cstdint>

#include <QWidget>

namespace flarvik::analysis {

class MapLegend final : public QWidget {
public:
    explicit MapLegend(QWidget* parent);

    // The title of the counts and the largest of them (0: none in the study).
    void Set(const QString& title, std::int64_t most);
    QString Text() const;  // what the legend says, in words
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::int64_t most_ = 0;
};

}  // namespace flarvik::analysis
