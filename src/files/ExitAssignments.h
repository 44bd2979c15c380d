#pragma once
// The people of a board assigned to exits of their own: a text file beside
// the board (a board file cannot hold it), one line "x y ex ey" per person:
// the cell it stands on at the start and a cell of the exit it must use,
// columns and rows from 0 at the board's top-left corner, the frame
// included. Blank lines and lines starting with '#' are passed over.

#include <string>
#include <string_view>
#include <vector>

#include "board/Cell.h"
#include "platform/Exceptions.h"

namespace flarvik {

struct AssignedPerson {
    int X = 0;
    int Y = 0;
    int ExitX = 0;
    int ExitY = 0;

    bool operator==(const AssignedPerson&) const = default;
};

// A file of assignments that cannot be read as one: the message names the
// file and the line.
class EAssignmentError : public Exception {
public:
    using Exception::Exception;
};

// The most a file may hold: a line per cell of the largest board.
inline constexpr std::size_t MaxAssignmentFileSize = 1 << 20;

// The assignments of `text`; `name` stands for the file in messages.
std::vector<AssignedPerson> ParseExitAssignments(std::string_view text, const std::string& name);

// Reads and parses the regular file `path` (EFOpenError when it cannot).
std::vector<AssignedPerson> ReadExitAssignments(const std::string& path);

// The file's text for `people`, one line each after a line that says what
// the columns are.
std::string FormatExitAssignments(const std::vector<AssignedPerson>& people);

// Why the assignments do not fit the board: a start cell with nobody on it,
// an exit cell that is no open cell of the frame, a cell outside the board
// or named twice; empty when they fit.
std::string WhyAssignmentsDoNotFit(const std::vector<AssignedPerson>& people, const CellGrid& cells, int spanCols,
                                   int spanRows);

}  // namespace flarvik
