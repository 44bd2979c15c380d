#include "study/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace flarvik {

OutputFile::~OutputFile()
{
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void OutputFile::Open(const std::string& path, FileSync sync)
{
    path_ = path;
    sync_ = sync;
    buffer_.clear();
    // A link in the folder's place of the file is refused, never followed
    // to a file of someone else's.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    file_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw StudyFolderError("cannot create " + path);
    }
}

void OutputFile::Write(const std::string& text)
{
    buffer_ += text;
    FlushIfLarge();
}

void OutputFile::Flush()
{
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        throw StudyFolderError("cannot write " + path_);
    }
    buffer_.clear();
}

void OutputFile::Close()
{
    if (file_ == nullptr) {
        return;
    }
    Flush();
    std::FILE* file = file_;
    file_ = nullptr;
    // On the disk before the folder is put in place, so a crash cannot
    // leave a complete-looking folder with an empty file.
    const bool synced = std::fflush(file) == 0 && (sync_ == FileSync::WithTheFolder || ::fsync(::fileno(file)) == 0);
    if (std::fclose(file) != 0 || !synced) {
        throw StudyFolderError("cannot write " + path_);
    }
}

void SyncFileSystem(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool synced = fd >= 0;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    synced = synced && ::syncfs(fd) == 0;
#else
    ::sync();
#endif
    if (fd >= 0) {
        ::close(fd);
    }
    if (!synced) {
        throw StudyFolderError("cannot write " + dir);
    }
}

}  // namespace flarvik
