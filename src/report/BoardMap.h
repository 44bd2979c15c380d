#pragma once
// A map of the board: each open cell coloured by how many deaths, crushings
// or person-generations it saw over all runs of a setting, walls grey, exits
// orange, with the colour scale beside it.

class QPainter;

namespace flarvik {
struct Study;
}

namespace flarvik::report {

struct Picture;

// Draws the map of a Map picture at the painter's origin, picture.width by picture.height.
void PaintBoardMap(QPainter& painter, const Study& study, const Picture& picture);

}  // namespace flarvik::report
