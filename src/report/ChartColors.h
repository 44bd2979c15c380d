#pragma once
// The colours and font of the report's pictures, one place for all of them
// so a statistic looks the same in every chart.

#include <QColor>

#include "report/Outcomes.h"
#include "study/StudyRecord.h"

namespace flarvik::report {

inline constexpr const char* ChartFontFamily = "Liberation Sans";

inline QColor StatisticColour(GenerationFigure figure)
{
    switch (figure) {
    case GenerationFigure::People: return QColor(0x1f, 0x6f, 0xb4);
    case GenerationFigure::Dead: return QColor(0xd6, 0x27, 0x28);
    case GenerationFigure::Crushed: return QColor(0x8e, 0x44, 0xad);
    case GenerationFigure::Rescued: return QColor(0x2c, 0x9f, 0x2c);
    case GenerationFigure::Burning: return QColor(0xff, 0x7f, 0x0e);
    case GenerationFigure::InFire: return QColor(0x8c, 0x56, 0x4b);
    }
    return Qt::black;
}

inline QColor MeasureColour(Measure measure)
{
    switch (measure) {
    case Measure::Dead: return StatisticColour(GenerationFigure::Dead);
    case Measure::Crushed: return StatisticColour(GenerationFigure::Crushed);
    case Measure::Rescued: return StatisticColour(GenerationFigure::Rescued);
    default: return StatisticColour(GenerationFigure::People);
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
