#pragma once
// A list of boards for a study of several boards (flarvik-batch --board-list
// FILE): the name of a board file a line, relative to the list's folder;
// blank lines and lines starting with '#' are passed over, and a UTF-8
// byte-order mark before the first line is no part of it. The list is read
// within bounds, so that a device or a file of gigabytes given by mistake
// costs nothing and its refusal is one short line.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace flarvik {

inline constexpr std::uint64_t MaxBoardListBytes = std::uint64_t{1} << 20;
inline constexpr std::size_t MaxBoardListLineBytes = 4096;
// The most boards a study of several boards compares, named in lists or not.
inline constexpr std::size_t MaxStudyBoards = 10000;

// A list that cannot be read or used; the message is one line.
class BoardListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The boards the list `file` (given with `option`) names, in order, each
// joined to the list's folder unless absolute. A regular file or a pipe
// (given five seconds to start) is read. Throws BoardListError.
std::vector<std::string> ReadBoardList(const std::string& file, std::string_view option);

}  // namespace flarvik
