#pragma once
// Reads a text file line by line in large blocks, holding one block and at
// most one line beyond it.

#include <cstdio>
#include <string>
#include <string_view>

namespace flarvik {

class LineReader {
public:
    // Throws StudyFolderError when the file cannot be opened.
    explicit LineReader(const std::string& path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its LF, valid until the next call; false at the
    // end. A last line without LF still counts. Throws StudyFolderError on a
    // read error.
    bool Next(std::string_view& line);
    // Lines read so far.
    std::uint64_t LineNumber() const { return lineNumber_; }
    const std::string& Path() const { return path_; }

private:
    bool Fill();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string buffer_;
    std::size_t start_ = 0;
    bool ended_ = false;
    std::uint64_t lineNumber_ = 0;
};

}  // namespace flarvik
