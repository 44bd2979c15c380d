#pragma once
// The board of the batch command: a board file, or standard input when the
// name is "-", loaded by the board file's rules; and a look at its first
// line for bytes that no board holds, since a text file or a binary given by
// mistake loads as a board of open floor without any error.

#include <cstdio>
#include <string>
#include <string_view>

#include "board/Cell.h"
#include "board/Settings.h"
#include "study/BatchOptions.h"

namespace flarvik {

// Follows the first line of a text fed in pieces: whether it holds a byte
// other than '0'..'4' before its end (CR, LF, NUL or the end of the text).
class FirstLineCheck {
public:
    void Feed(std::string_view bytes);
    bool Foreign() const { return foreign_; }

private:
    bool ended_ = false;
    bool foreign_ = false;
};

struct BoardInput {
    std::string Shown;          // the name for messages
    bool ForeignFirstLine = false;
};

// Loads the board named `name` ("-": the stream `in`) into the grids and
// spans as LoadBoardFile does; throws what it throws (a refused stream as
// "Cannot load board file (standard input): ...").
BoardInput LoadBoardInput(const std::string& name, std::FILE* in, CellGrid& cells, CellGrid& nextCells,
                          Settings& settings);

// "warning: NAME line 1 has characters other than 0-4".
std::string ForeignFirstLineWarning(const BoardInput& input);

}  // namespace flarvik
