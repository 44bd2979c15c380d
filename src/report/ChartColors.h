#pragma once
// The colours and font of the report's pictures, one place for all of them
// so a statistic looks the same in every chart.

#include <QColor>

#include "report/Outcomes.h"
#include "report/Study.h"

namespace flarvik::report {

inline constexpr const char* ChartFontFamily = "Liberation Sans";

inline QColor StatisticColour(Figure figure)
{
    switch (figure) {
    case Figure::People: return QColor(0x1f, 0x6f, 0xb4);
    case Figure::Dead: return QColor(0xd6, 0x27, 0x28);
    case Figure::Crushed: return QColor(0x8e, 0x44, 0xad);
    case Figure::Rescued: return QColor(0x2c, 0x9f, 0x2c);
    case Figure::Burning: return QColor(0xff, 0x7f, 0x0e);
    case Figure::InFire: return QColor(0x8c, 0x56, 0x4b);
    }
    return Qt::black;
}

inline QColor MeasureColour(Measure measure)
{
    switch (measure) {
    case Measure::Dead: return StatisticColour(Figure::Dead);
    case Measure::Crushed: return StatisticColour(Figure::Crushed);
    case Measure::Rescued: return StatisticColour(Figure::Rescued);
    default: return StatisticColour(Figure::People);
    }
}

// Colours for the lines of one setting each, repeating after ten.
inline QColor SeriesColour(int index)
{
    static const QColor Colours[] = {{0x1f, 0x77, 0xb4}, {0xff, 0x7f, 0x0e}, {0x2c, 0xa0, 0x2c}, {0xd6, 0x27, 0x28},
                                     {0x94, 0x67, 0xbd}, {0x8c, 0x56, 0x4b}, {0xe3, 0x77, 0xc2}, {0x7f, 0x7f, 0x7f},
                                     {0xbc, 0xbd, 0x22}, {0x17, 0xbe, 0xcf}};
    return Colours[static_cast<std::size_t>(index) % std::size(Colours)];
}

}  // namespace flarvik::report
