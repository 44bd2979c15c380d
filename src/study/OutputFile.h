#pragma once
// A file written in large blocks from a text buffer, with every failure of
// opening, writing or closing reported as one StudyFolderError naming it.

#include <cstdio>
#include <string>

#include "study/StudyFolderError.h"

namespace flarvik {

// When a closed file is on the disk: at once, or with everything else of
// its folder before the folder is put in place (SyncFileSystem), so that a
// study of thousands of files waits on the disk once rather than for each.
enum class FileSync { OnClose, WithTheFolder };

class OutputFile {
public:
    OutputFile() = default;
    explicit OutputFile(const std::string& path, FileSync sync = FileSync::OnClose) { Open(path, sync); }
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Open(const std::string& path, FileSync sync = FileSync::OnClose);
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
    FileSync sync_ = FileSync::OnClose;
};

// Puts every file written in the file system that holds `dir` on the disk
// (the files of a folder about to be put in place). Throws StudyFolderError.
void SyncFileSystem(const std::string& dir);

}  // namespace flarvik
