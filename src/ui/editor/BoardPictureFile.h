#pragma once
// The board saved as a picture for documents: every cell a square in the
// colour the board view gives it, with thin grid lines between, as PNG or
// (for a file named .svg) as SVG.

#include <QString>

#include "board/Cell.h"
#include "board/Settings.h"

namespace flarvik::editor {

// Pixels of a cell in the picture, grid line excluded.
inline constexpr int PictureCellSize = 12;

// Writes the picture through a temporary file renamed into place; returns
// an empty text on success, else what went wrong (an existing file is then
// left as it was).
QString SaveBoardPicture(const QString& path, const CellGrid& cells, const Settings& settings);

}  // namespace flarvik::editor
