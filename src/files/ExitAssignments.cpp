/*
 * Turns lines of four numbers into a list of people with their exits and back again, and checks
 * such a list against a board. Reading from disk checks the kind and size of the file, then hands
 * its bytes to the parser, which knows nothing of any board. Whether the cells exist and suit
 * their purpose is a separate check, which the caller makes once it has both the list and the
 * grid.
 */
#include "files/ExitAssignments.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "board/Regions.h"

namespace flarvik {

namespace {

// The next word of `line` from `at` as a whole number of 0 to 999.
bool Number(std::string_view line, std::size_t& at, int& value)
{
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9')
        ++at;
    // Three digits at most keep the value far inside an int, so the conversion below needs no
    // check. A sign is no digit, so "-1" is refused, and so is "0007" for its length.
    if (at == start || at - start > 3)
        return false;
    std::from_chars(line.data() + start, line.data() + at, value);
    return true;
}

}  // namespace

std::vector<AssignedPerson> ParseExitAssignments(std::string_view text, const std::string& name)
{
    if (text.size() > MaxAssignmentFileSize)
        throw EAssignmentError(name + ": more than " + std::to_string(MaxAssignmentFileSize) + " bytes");
    std::vector<AssignedPerson> people;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed still counts: `end` is then npos, `line` has taken all
        // the rest and the loop ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(" \t");
        // Skipped lines have already been counted, so the number in a message matches what an
        // editor shows.
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        AssignedPerson p;
        std::size_t at = 0;
        // Each call moves `at` past its number, so the order of the calls is the order of the
        // columns. "1 2 3" fails at the fourth call, "1 2 3 4 5" at the test for leftovers.
        const bool read = Number(line, at, p.X) && Number(line, at, p.Y) && Number(line, at, p.ExitX) &&
                          Number(line, at, p.ExitY) && line.find_first_not_of(" \t", at) == std::string_view::npos;
        if (!read) {
            std::string shown(line.substr(0, 40));
            throw EAssignmentError(name + ": line " + std::to_string(number) + " is not \"x y ex ey\": '" + shown +
                                   (line.size() > 40 ? "...'" : "'"));
        }
        people.push_back(p);
    }
    return people;
}

std::vector<AssignedPerson> ReadExitAssignments(const std::string& path)
{
    struct stat info {};
    std::ifstream in(path, std::ios::binary);
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !in.is_open())
        throw EFOpenError(CannotOpenFileMessage(path), 0, path);
    // Refused by its size before any byte is loaded; the parser applies the same limit to what was
    // really read.
    if (static_cast<std::size_t>(info.st_size) > MaxAssignmentFileSize)
        throw EAssignmentError(path + ": more than " + std::to_string(MaxAssignmentFileSize) + " bytes");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        throw EFOpenError(CannotOpenFileMessage(path), 0, path);
    return ParseExitAssignments(bytes.str(), path);
}

std::string FormatExitAssignments(const std::vector<AssignedPerson>& people)
{
    // The leading '#' makes the parser pass over this line when the text is read back.
    std::string text = "# x y ex ey: where a person stands at the start, and a cell of the exit it must use\n";
    for (const AssignedPerson& p : people) {
        text += std::to_string(p.X) + " " + std::to_string(p.Y) + " " + std::to_string(p.ExitX) + " " +
                std::to_string(p.ExitY) + "\n";
    }
    return text;
}

std::string WhyAssignmentsDoNotFit(const std::vector<AssignedPerson>& people, const CellGrid& cells, int spanCols,
                                   int spanRows)
{
    std::set<std::pair<int, int>> starts;
    for (const AssignedPerson& p : people) {
        const std::string at = std::to_string(p.X) + " " + std::to_string(p.Y);
        // The grid has a margin ring around the visible area, so "0 0" in the file is cells[1][1].
        const int i = p.X + 1;
        const int j = p.Y + 1;
        if (!InVisibleArea(i, j, spanCols, spanRows))
            return "the cell " + at + " is outside the board";
        if (!starts.insert({p.X, p.Y}).second)
            return "the cell " + at + " is assigned twice";
        if (!InInterior(i, j, spanCols, spanRows) || cells[i][j].Person == 0 || cells[i][j].Wall != WallNone)
            return "nobody stands on the cell " + at;
        const std::string exit = std::to_string(p.ExitX) + " " + std::to_string(p.ExitY);
        const int ei = p.ExitX + 1;
        const int ej = p.ExitY + 1;
        // The frame test comes first, so numbers as large as 999 never index the grid unchecked.
        // Several people may share one exit cell; only start cells must differ.
        if (!InFrame(ei, ej, spanCols, spanRows) || cells[ei][ej].Wall != WallNone)
            return "the cell " + exit + " assigned to " + at + " is no exit (an open cell of the frame)";
    }
    return {};
}

}  // namespace flarvik
