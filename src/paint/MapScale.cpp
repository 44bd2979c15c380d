/*
 * Maps a count to a position from 0 to 1, and that position to a colour mixed from neighbouring
 * stops. Legends take the same stops, so they agree with the map.
 */
#include "paint/MapScale.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace flarvik::paint {

namespace {

// Viridis from 0.8 down to 0: its yellow end is left out, as the board's
// people in fire are yellow.
constexpr QRgb Stops[] = {qRgb(0x7a, 0xd1, 0x51), qRgb(0x44, 0xbf, 0x70), qRgb(0x22, 0xa8, 0x84),
                          qRgb(0x21, 0x91, 0x8c), qRgb(0x2a, 0x78, 0x8e), qRgb(0x35, 0x5f, 0x8d),
                          qRgb(0x41, 0x44, 0x87), qRgb(0x48, 0x24, 0x75), qRgb(0x44, 0x01, 0x54)};
constexpr int Segments = static_cast<int>(std::size(Stops)) - 1;

int Mix(int a, int b, double u)
{
    return static_cast<int>(std::lround(a + (b - a) * u));
}

}  // namespace

bool LogarithmicScale(std::int64_t most)
{
    return most > 30;
}

double ScalePosition(std::int64_t value, std::int64_t most)
{
    // With most at 1, both formulas below would divide by zero.
    if (most <= 1)
        return 1.0;
    // Halfway is 10 of 100 on the logarithmic scale, and 6 of 11 on the linear one. Values below 1
    // are raised to 1 before the logarithm.
    double t = LogarithmicScale(most) ? std::log(static_cast<double>(std::max<std::int64_t>(value, 1))) /
                                            std::log(static_cast<double>(most))
                                      : static_cast<double>(value - 1) / static_cast<double>(most - 1);
    return std::clamp(t, 0.0, 1.0);
}

QColor ScaleColour(double t)
{
    t = std::clamp(t, 0.0, 1.0) * Segments;
    // At t = 1 the product is 8; holding k at 7 with u = 1 gives the last stop without reading
    // past the array.
    const int k = std::min(static_cast<int>(t), Segments - 1);
    const double u = t - k;
    const QRgb a = Stops[k];
    const QRgb b = Stops[k + 1];
    return QColor(Mix(qRed(a), qRed(b), u), Mix(qGreen(a), qGreen(b), u), Mix(qBlue(a), qBlue(b), u));
}

QGradientStops ScaleStops()
{
    QGradientStops stops;
    for (int k = 0; k <= Segments; ++k)
        stops.append({static_cast<double>(k) / Segments, QColor(Stops[k])});
    return stops;
}

}  // namespace flarvik::paint
