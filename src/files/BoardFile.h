#pragma once
// The board text file: one line per visible row, one character per cell,
// "0" open floor, "1" wall, "2" fire, "3" person, "4" person in fire.

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "board/Cell.h"
#include "board/Settings.h"

namespace flarvik {

// Largest board a file may describe: GridCapacity less the margin ring.
inline constexpr int MaxBoardTextSize = GridCapacity - 2;

// The visible area read from a board file, checked whole before anything
// changes.
struct BoardText {
    int cols = 0;  // visible columns, 1..MaxBoardTextSize
    int rows = 0;  // visible rows, 1..MaxBoardTextSize
    // [column][row] of the visible area, counted from 0; normalised cell
    // characters '0'..'4' (every other byte of the file has become '0').
    std::array<std::array<char, MaxBoardTextSize>, MaxBoardTextSize> cell{};

    bool operator==(const BoardText&) const = default;
};

// How long a pipe may keep the reader waiting for its first byte.
inline constexpr std::chrono::milliseconds PipeWriterWait{5000};

// Reads and checks the whole file as a stream, never holding more than one
// board and a small buffer, and refuses it as soon as a limit is broken.
// Takes regular files and named pipes; a pipe is read as `cat` reads it,
// except that nothing coming within `writerWait` (a writer that never
// opens it, or never writes) refuses it. Throws EFOpenError ("Cannot open
// file <path>") when the file cannot be opened or read, or is of any other
// kind (a folder, a device, a socket), and EBoardFormatError, naming the
// file and, where it applies, the line, for every file that is not a
// board. `out` is written only on success.
void ReadBoardFile(const std::string& path, BoardText& out,
                   std::chrono::milliseconds writerWait = PipeWriterWait);

// The same for regular files only, for the window, which must never wait
// on a file: anything else is refused at once with "Cannot open file".
void ReadRegularBoardFile(const std::string& path, BoardText& out);

// Reads the board from a descriptor already open for reading (standard
// input, say); `name` stands for it in messages. A pipe waits at most
// `writerWait` for its first byte, for ever when `writerWait` is negative.
// The descriptor stays open.
void ReadBoardFd(int fd, const std::string& name, BoardText& out,
                 std::chrono::milliseconds writerWait = PipeWriterWait);

// The same checks on bytes in memory; `name` stands for the file in messages.
void ParseBoardText(std::string_view bytes, const std::string& name, BoardText& out);

// Fills the visible area cells[1..cols][1..rows] from the text. The caller
// has set the spans to cols + 2 and rows + 2 and made a new board first.
void PlaceBoardText(const BoardText& text, CellGrid& cells);

// Sets SpanCols and SpanRows to the text's size + 2, makes a new board and
// places the text on it. Nothing else of `settings` changes.
void ApplyBoardText(const BoardText& text, CellGrid& cells, CellGrid& nextCells, Settings& settings);

// ReadBoardFile followed by ApplyBoardText, for headless use. Nothing
// changes when the file is refused.
void LoadBoardFile(const std::string& path, CellGrid& cells, CellGrid& nextCells, Settings& settings);

// The file contents for the visible area of a board: a line per visible
// row, a character per cell by the first matching rule (wall "1", fire
// alone "2", person alone "3", both "4", else "0"), CR LF after every line.
std::string FormatBoardText(const CellGrid& cells, int spanCols, int spanRows);

// Writes FormatBoardText to a temporary file in the target's folder, flushes
// it to the disk and renames it over the target. Any failure throws
// EFCreateError ("Cannot create file <path>"), removes the temporary file and
// leaves an existing target as it was.
void SaveBoardFile(const std::string& path, const CellGrid& cells, int spanCols, int spanRows);

}  // namespace flarvik
