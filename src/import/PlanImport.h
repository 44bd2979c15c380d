#pragma once
// A floor-plan picture turned into a board. The picture is cut to the
// extent of its dark pixels (the building), which is laid over the board,
// so the building's outer wall falls on the board's frame. A cell becomes a
// wall when the part of the picture it covers is half dark, or holds a row
// or a column of pixels that is half dark, so thin lines of a drawing stay
// walls at any scale. The frame is closed; where the plan's outer wall has
// an opening, the frame cells there become exits (unless asked not to).

#include <string>

#include <QImage>

#include "files/BoardFile.h"

namespace flarvik::plan {

inline constexpr int MaxCells = MaxBoardTextSize;  // 100
inline constexpr int MinCells = 3;

struct ImportOptions {
    int width = 0;          // columns wanted; 0: as many as fit (at most a cell per pixel)
    double cellSize = 0;    // metres a cell stands for; with pxPerMetre instead of width
    double pxPerMetre = 0;  // pixels of the picture per metre
    int threshold = 128;    // a pixel is dark below this grey (0..255)
    bool invert = false;    // light lines on a dark ground
    bool autoExits = true;  // openings in the outer wall become exits
};

struct ImportedPlan {
    BoardText board;  // '0' open floor, '1' wall
    int walls = 0;      // wall cells, frame included
    int exitCells = 0;  // open frame cells
    int exits = 0;      // openings: runs of open frame cells around the frame
};

// Turns the picture into a board. On failure returns false and sets
// `error` to one line: no dark pixel at all, a board smaller than 3 x 3, or
// one that would need more than 100 x 100 cells (with the size it would
// need and the cell size or width that fits).
bool ImportPicture(const QImage& picture, const ImportOptions& options, ImportedPlan& out, std::string& error);

// "60 x 40 cells, 812 walls, 2 exits (5 cells)"
std::string Describe(const ImportedPlan& plan);

}  // namespace flarvik::plan
