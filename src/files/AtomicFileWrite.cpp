#include "files/AtomicFileWrite.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"

namespace flarvik {

namespace {

// Holds the temporary file until it has been renamed over the target;
// removes it on every other way out.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        Close();
        if (!name_.empty()) {
            ::unlink(name_.c_str());
        }
    }

    // Creates a new file next to the target, never reusing an existing name.
    bool Create(const std::filesystem::path& folder)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = (folder / (".flarvik-save-" + std::to_string(::getpid()) + "-" +
                                                std::to_string(attempt) + ".tmp"))
                                         .string();
            fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                name_ = name;
                return true;
            }
            if (errno != EEXIST) {
                return false;
            }
        }
        return false;
    }

    bool WriteAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    int Fd() const { return fd_; }

    bool SyncAndClose()
    {
        const bool synced = ::fsync(fd_) == 0;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return synced && closed;
    }

    bool RenameTo(const std::string& target)
    {
        if (::rename(name_.c_str(), target.c_str()) != 0) {
            return false;
        }
        name_.clear();
        return true;
    }

private:
    void Close()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    int fd_ = -1;
    std::string name_;
};

// Makes the rename itself durable; a failure here loses nothing written.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    const auto fail = [&path] { throw EFCreateError(CannotCreateFileMessage(path)); };

    const std::filesystem::path target(path);
    if (path.empty() || !target.has_filename()) {
        fail();
    }
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");

    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || ::access(path.c_str(), W_OK) != 0)) {
        fail();  // a folder, a device or a file the user may not replace
    }

    TemporaryFile temporary;
    if (!temporary.Create(folder)) {
        fail();
    }
    if (exists) {
        // The new file keeps the permissions of the one it replaces.
        ::fchmod(temporary.Fd(), existing.st_mode & 07777);
    }
    if (!temporary.WriteAll(bytes) || !temporary.SyncAndClose() || !temporary.RenameTo(path)) {
        fail();
    }
    SyncFolder(folder);
}

}  // namespace flarvik
