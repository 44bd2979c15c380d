#include "files/AtomicFileWrite.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/PendingFileRemoval.h"
#include "platform/ErrorReasons.h"
#include "platform/Exceptions.h"
#include "platform/RandomName.h"

namespace flarvik {

namespace {

// Linux gives up on a chain of symbolic links after this many as well.
constexpr int MaxLinkHops = 40;

// The one way out on failure: the fixed message, the reason apart.
struct SaveFailure {
    std::string reason;
};

[[noreturn]] void Fail(int errorCode)
{
    throw SaveFailure{FileErrorReason(errorCode)};
}

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }
    int Get() const { return fd_; }
    void Reset(int fd)
    {
        Close();
        fd_ = fd;
    }
    bool Close()
    {
        const bool closed = fd_ < 0 || ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

private:
    int fd_ = -1;
};

// The file a save replaces: the path itself, or the end of the chain of
// symbolic links it starts, which may not exist yet (a dangling link names
// the file to create).
std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0;; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno == ENOENT) {
                return current;  // a new file; a missing folder shows when it is created
            }
            Fail(errno);
        }
        if (!S_ISLNK(status.st_mode)) {
            return current;
        }
        if (hop == MaxLinkHops) {
            Fail(ELOOP);
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0) {
            Fail(errno);
        }
        if (static_cast<std::size_t>(length) == link.size()) {
            Fail(ENAMETOOLONG);
        }
        link.resize(static_cast<std::size_t>(length));
        const std::filesystem::path from = std::filesystem::path(current).parent_path();
        current = link.front() == '/' || from.empty() ? link : (from / link).string();
    }
}

// A name nobody can guess: 64 random bits.
std::string RandomTemporaryName(const std::filesystem::path& folder)
{
    return (folder / (".flarvik-save-" + RandomHexSuffix() + ".tmp")).string();
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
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

// What the new file takes over from the one it replaces, or gets as any new
// file would.
struct Ownership {
    std::optional<struct stat> replaced;
    mode_t newFileMode = 0644;
};

mode_t CurrentUmask()
{
    // /proc tells the mask without changing it; umask() itself sets it,
    // briefly, for every thread.
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr) {
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        }
        std::fclose(status);
        if (found) {
            return static_cast<mode_t>(mask);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The file is created 0600, so nobody else can read it while it is written;
// the final permissions and group are set once the bytes are in.
void TakeOver(int fd, const Ownership& ownership)
{
    mode_t mode = ownership.newFileMode;
    if (ownership.replaced) {
        // Keep the owner where we may (as root), else at least the group;
        // refusals change nothing and are no failure.
        if (::fchown(fd, ownership.replaced->st_uid, ownership.replaced->st_gid) != 0) {
            [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), ownership.replaced->st_gid);
        }
        mode = ownership.replaced->st_mode & 07777;
    }
    if (::fchmod(fd, mode) != 0) {
        Fail(errno);
    }
}

void FillAndSync(int fd, std::string_view bytes, const Ownership& ownership)
{
    if (!WriteAll(fd, bytes)) {
        Fail(errno);
    }
    TakeOver(fd, ownership);
    if (::fsync(fd) != 0) {
        Fail(errno);
    }
}

void RenameOver(const std::string& from, const std::string& target)
{
    if (::rename(from.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(from.c_str());
        Fail(error);
    }
}

// The save through an unnamed temporary file, which a killed process cannot
// leave behind; it gets a name only for the moment before the rename.
// Returns false, with nothing on the disk, when the file system offers no
// unnamed files or there is no way to link one in.
bool SaveThroughUnnamedFile(const std::filesystem::path& folder, const std::string& target,
                            std::string_view bytes, const Ownership& ownership)
{
    Descriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file.Get() < 0) {
        if (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL) {
            return false;  // not offered here (EISDIR: a kernel without O_TMPFILE)
        }
        Fail(errno);
    }
    FillAndSync(file.Get(), bytes, ownership);

    const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string name = RandomTemporaryName(folder);
        const PendingFileRemoval removal(name);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
            ::linkat(file.Get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            return false;  // no /proc and no right to link by descriptor
        }
        // The rename at once: the name is all a kill could leave behind.
        RenameOver(name, target);
        file.Close();  // after fsync nothing is left that closing could lose
        return true;
    }
    Fail(EEXIST);
}

// The save through a temporary file with a random name, removed on every
// way out, signals included.
void SaveThroughNamedFile(const std::filesystem::path& folder, const std::string& target, std::string_view bytes,
                          const Ownership& ownership)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string name = RandomTemporaryName(folder);
        const PendingFileRemoval removal(name);
        Descriptor file(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.Get() < 0) {
            if (errno == EEXIST) {
                continue;
            }
            Fail(errno);
        }
        try {
            FillAndSync(file.Get(), bytes, ownership);
            if (!file.Close()) {
                Fail(EIO);
            }
        } catch (...) {
            ::unlink(name.c_str());
            throw;
        }
        RenameOver(name, target);
        return;
    }
    Fail(EEXIST);
}

// Makes the rename itself durable; a failure here loses nothing written.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void Save(const std::string& path, std::string_view bytes, TemporaryFileKind kind)
{
    if (path.empty()) {
        Fail(ENOENT);
    }
    const std::string target = FollowLinks(path);
    if (!std::filesystem::path(target).has_filename()) {
        Fail(EISDIR);  // "folder/"
    }
    const std::filesystem::path parent = std::filesystem::path(target).parent_path();
    const std::filesystem::path folder = parent.empty() ? std::filesystem::path(".") : parent;

    Ownership ownership;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            Fail(EISDIR);
        }
        if (!S_ISREG(existing.st_mode)) {
            throw SaveFailure{"not a regular file"};  // a device, a pipe, a socket
        }
        if (::access(target.c_str(), W_OK) != 0) {
            Fail(errno);  // a file the user may not replace
        }
        ownership.replaced = existing;
    } else {
        ownership.newFileMode = 0666 & ~CurrentUmask();
    }

    if (kind == TemporaryFileKind::Named || !SaveThroughUnnamedFile(folder, target, bytes, ownership)) {
        SaveThroughNamedFile(folder, target, bytes, ownership);
    }
    SyncFolder(folder);
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes, TemporaryFileKind kind)
{
    try {
        Save(path, bytes, kind);
    } catch (const SaveFailure& failure) {
        throw EFCreateError(CannotCreateFileMessage(path), failure.reason);
    }
}

}  // namespace flarvik
