#pragma once
// The one colour scale of every map of a study, in the window and in the
// report: light green for few to dark violet for most (a part of the
// viridis scale, whose lightness falls steadily, so it reads in every kind
// of colour blindness and in grey), clear of the board's red, blue, yellow,
// grey and white.

#include <cstdint>

#include <QColor>
#include <QGradientStops>

namespace flarvik::paint {

// Counts that span more than a few dozen (occupancy above all: crowded doors
// against empty corners) are shown on a logarithmic scale, others linearly.
bool LogarithmicScale(std::int64_t most);

// Where a count from 1 to `most` lies on the scale, from 0 (fewest) to 1.
double ScalePosition(std::int64_t value, std::int64_t most);

// The colour at position t of the scale (clamped to 0..1).
QColor ScaleColour(double t);

// The colour of a count from 1 to `most`.
inline QColor MapColour(std::int64_t value, std::int64_t most)
{
    return ScaleColour(ScalePosition(value, most));
}

// The scale as gradient stops, for legends.
QGradientStops ScaleStops();

}  // namespace flarvik::paint
