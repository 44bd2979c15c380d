#pragma once
// A file written in large blocks from a text buffer, with every failure of
// opening, writing or closing reported as one StudyFolderError naming it.

#include <cstdio>
#include <stdexcept>
#include <string>

namespace flarvik {

// A study folder or one of its files that cannot be read, written or used;
// the message is one line and names the file.
class StudyFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
