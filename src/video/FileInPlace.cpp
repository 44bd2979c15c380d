#include "video/FileInPlace.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ErrorReasons.h"
#include "platform/RandomName.h"
#include "study/TemporaryFolders.h"
#include "video/VideoFile.h"

namespace flarvik::video {

namespace {

// Attempts at a random name before giving up (each is new by 64 random bits).
constexpr int NameAttempts = 8;

bool HaveProcFds()
{
    return ::access("/proc/self/fd", X_OK) == 0;
}

std::string FreshName(const std::string& folder)
{
    return (std::filesystem::path(folder) / (".flarvik-video-" + RandomHexSuffix() + ".part")).string();
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FileInPlace::FileInPlace(const std::string& target, TemporaryName how) : shownTarget_(target)
{
    const auto cannot = [&](const std::string& reason) {
        return VideoError("cannot create " + shownTarget_ + ": " + reason);
    };
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(target, error);
    if (target.empty() || error || !path.has_filename()) {
        throw cannot(FileErrorReason(target.empty() ? ENOENT : EISDIR));
    }
    target_ = path.string();
    folder_ = path.parent_path().string();

    // Refused now rather than after the whole run: what a rename cannot
    // replace, or should not (a device, a pipe). A link is replaced.
    struct stat status {};
    if (::lstat(target_.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            throw cannot(FileErrorReason(EISDIR));
        }
        if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
            throw cannot("not a regular file");
        }
    } else if (errno != ENOENT) {
        throw cannot(FileErrorReason(errno));
    }

    // Unnamed needs /proc as well: to link it in, and to hand it to ffmpeg.
    if (how == TemporaryName::UnnamedWhereOffered && HaveProcFds()) {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            return;
        }
        if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL) {
            throw cannot(FileErrorReason(errno));
        }
    }
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string name = FreshName(folder_);
        // Known before it exists, so that a signal right after the open
        // finds it.
        KeepTemporaryFolder(name, TemporaryKind::File);
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            name_ = name;
            return;
        }
        const int reason = errno;
        ForgetTemporaryFolder(name);
        if (reason != EEXIST) {
            throw cannot(FileErrorReason(reason));
        }
    }
    throw cannot(FileErrorReason(EEXIST));
}

FileInPlace::~FileInPlace()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!placed_ && !name_.empty()) {
        ::unlink(name_.c_str());
        ForgetTemporaryFolder(name_);
    }
}

std::string FileInPlace::PathInChild(int childFd) const
{
    if (HaveProcFds()) {
        return "/proc/self/fd/" + std::to_string(childFd);
    }
    return name_;
}

// An unnamed file gets a name only for the moment before the rename.
void FileInPlace::Link()
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string name = FreshName(folder_);
        KeepTemporaryFolder(name, TemporaryKind::File);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            name_ = name;
            return;
        }
        const int reason = errno;
        ForgetTemporaryFolder(name);
        if (reason != EEXIST) {
            throw VideoError("cannot write " + shownTarget_ + ": " + FileErrorReason(reason));
        }
    }
    throw VideoError("cannot write " + shownTarget_ + ": " + FileErrorReason(EEXIST));
}

void FileInPlace::PutInPlace()
{
    if (::fsync(fd_) != 0) {
        throw VideoError("cannot write " + shownTarget_ + ": " + FileErrorReason(errno));
    }
    if (name_.empty()) {
        Link();
    }
    int reason = 0;
    // Under the registry's lock: a signal's removal runs before or after,
    // never while the name goes.
    CommitTemporaryFolders(
        [&] {
            if (::rename(name_.c_str(), target_.c_str()) != 0) {
                reason = errno;
                ::unlink(name_.c_str());
            }
        },
        {name_});
    name_.clear();
    if (reason != 0) {
        throw VideoError("cannot write " + shownTarget_ + ": " + FileErrorReason(reason));
    }
    placed_ = true;
    SyncFolder(folder_);
}

}  // namespace flarvik::video
