#pragma once
// A file written in large blocks from a text buffer, with every failure of
// opening, writing or closing reported as one StudyFolderError naming it.

#include <cstdio>
#include <string>

#include "study/StudyFolderError.h"

namespace flarvik {

class OutputFile {
public:
    OutputFile() = default;
    explicit OutputFile(const std::string& path) { Open(path); }
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    // The buffer to append lines to; written out once it is large.
    std::string& Buffer() { return buffer_; }
    void Write(const std::string& text);
    void FlushIfLarge()
    {
        if (buffer_.size() >= BlockSize) {
            Flush();
        }
    }
    void Close();
    const std::string& Path() const { return path_; }

private:
    static constexpr std::size_t BlockSize = 64 << 10;
    void Flush();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string buffer_;
};

}  // namespace flarvik
