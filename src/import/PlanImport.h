#pragma once
// A floor-plan picture turned into a board. The picture is cut to the
// extent of its dark pixels (the building), which is laid over the board,
// so the building's outer wall falls on the board's frame. A cell becomes a
// wall when the part of the picture it covers is half dark, or holds a row
// or a column of pixels that is half dark, so thin lines of a drawing stay
// walls at any scale.
//
// Only the building is floor: what lies outside its outline (the missing
// corner of an L, the ground around a plan with a margin) becomes wall.
// An opening in the outline no wider than the widest door is a door, and
// floor reached from beyond the picture through a wider opening is outside
// (editing/BuildingOutline.h). The frame is closed except where a door lies
// on it, which becomes an exit (unless asked not to). A door elsewhere in
// the outline is given a way out: a passage through the outside along the
// shortest way to the frame, walled on both sides and as wide as the door,
// whose end on the frame is the door's exit.

#include <cstdint>
#include <string>
#include <vector>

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
    // The widest opening of the outline that is a door: metres with
    // cellSize and pxPerMetre, else cells; 0 for the default of 3 m, or
    // without a scale editing::DefaultMaxDoor (6 cells, or an eighth of
    // the board's longer side when that is more).
    double maxDoor = 0;
};

inline constexpr double DefaultMaxDoorMetres = 3.0;

// What a cell of the imported board was in the plan.
enum class PlanPlace : std::uint8_t {
    Building,  // a wall or the floor of the building
    Outside,   // outside the outline, walled
    Passage,   // the way from a door to the frame through the outside
};

struct ImportedPlan {
    BoardText board;  // '0' open floor, '1' wall
    int walls = 0;      // wall cells, frame included
    int exitCells = 0;  // open frame cells
    int exits = 0;      // openings: runs of open frame cells around the frame
    int maxDoorCells = 0;  // the widest door in cells
    int outsideCells = 0;  // floor outside the building, walled
    int ledDoors = 0;      // doors away from the frame given a passage
    int passageCells = 0;
    std::vector<PlanPlace> places;  // row after row, cols x rows
    // Set alone when the import fails because all the floor is outside: the
    // smallest widest door in cells that keeps a building, 0 when none does.
    int doorKeepingABuilding = 0;

    PlanPlace Place(int c, int r) const { return places[static_cast<std::size_t>(r) * board.cols + c]; }
};

// Turns the picture into a board. On failure returns false and sets
// `error` to one line: no dark pixel at all, a board smaller than 3 x 3,
// one that would need more than 100 x 100 cells (with the size it would
// need and the cell size or width that fits), or a plan whose floor is all
// outside (with the widest door that would keep a building, which is then
// also set in `out`).
bool ImportPicture(const QImage& picture, const ImportOptions& options, ImportedPlan& out, std::string& error);

// "60 x 40 cells, 812 walls, 2 exits (5 cells)", followed, when there were
// any, by ", 120 cells outside the building walled" and ", 1 door led to
// the frame (9 cells)".
std::string Describe(const ImportedPlan& plan);

}  // namespace flarvik::plan
