#include "study/StudyFolderPlacement.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PathExchange.h"
#include "platform/RandomName.h"
#include "study/TemporaryFolders.h"

namespace fs = std::filesystem;

namespace flarvik {

namespace {

// A scratch folder nobody holds that is younger than this may be one whose
// maker has not locked it yet.
constexpr auto StaleAfter = std::chrono::seconds(60);

// A lock held by a descriptor of the folder, so the kernel drops it when
// the process dies however it dies.
int LockFolder(const std::string& dir, bool& busy)
{
    busy = false;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        busy = errno == EWOULDBLOCK;
        ::close(fd);
        return -1;
    }
    return fd;
}

void SyncFolder(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool IsEmptyFolder(const std::string& dir)
{
    std::error_code error;
    return fs::directory_iterator(dir, error) == fs::directory_iterator() && !error;
}

// The names beside the target of its temporary folders: ".NAME.flarvik-".
std::string TemporaryStem(const fs::path& target)
{
    std::string stem(1, '.');
    stem += target.filename().string();
    stem += ".flarvik-";
    return stem;
}

[[noreturn]] void CannotPlace(const std::string& path)
{
    throw StudyFolderError("cannot put " + path + " in place");
}

}  // namespace

NewStudyFolder::NewStudyFolder(const std::string& target, ExistingFolder existing)
{
    if (target.empty()) {
        throw StudyFolderError("no folder given");
    }
    std::error_code error;
    // "dir/", "dir/." and "." name a folder by its parent and its own name.
    fs::path path = fs::absolute(target, error).lexically_normal();
    if (path.filename().empty()) {
        path = path.parent_path();
    }
    if (fs::is_symlink(path, error)) {
        path = fs::weakly_canonical(path, error);  // the folder the user named, wherever it is
    }
    if (path.empty() || path == path.root_path()) {
        throw StudyFolderError("cannot write a study in place of " + target);
    }
    target_ = path.string();
    const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");

    try {
        fs::create_directories(parent, error);
        if (!fs::is_directory(parent, error)) {
            throw StudyFolderError("cannot create the folder " + target);
        }
        // The lock is a file beside the target, ".NAME.lock", so that it
        // outlives the target being swapped; flock, so a killed writer holds
        // nothing.
        std::string lockName(1, '.');
        lockName += path.filename().string();
        lockName += ".lock";
        const std::string lock = (parent / lockName).string();
        for (int attempt = 0; lock_ < 0; ++attempt) {
            lock_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
            if (lock_ < 0) {
                throw StudyFolderError("cannot lock " + target + ": cannot create " + lock);
            }
            if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
                const bool busy = errno == EWOULDBLOCK;
                ::close(lock_);
                lock_ = -1;
                if (busy) {
                    throw StudyFolderBusy("another study is being written into " + target);
                }
                throw StudyFolderError("cannot lock " + target);
            }
            // A writer that ended removed the file between the open and the
            // lock: the lock must be on the file the name holds now.
            struct stat locked {}, named {};
            if (::fstat(lock_, &locked) != 0 || ::stat(lock.c_str(), &named) != 0 ||
                locked.st_dev != named.st_dev || locked.st_ino != named.st_ino) {
                ::close(lock_);
                lock_ = -1;
                if (attempt == 8) {
                    throw StudyFolderBusy("another study is being written into " + target);
                }
            }
        }
        lockPath_ = lock;
        KeepTemporaryFolder(lockPath_, TemporaryKind::Tree);
        if (::mkdir(target_.c_str(), 0777) == 0) {
            madeTarget_ = true;
            KeepTemporaryFolder(target_, TemporaryKind::EmptyFolder);
        } else if (errno != EEXIST) {
            throw StudyFolderError("cannot create the folder " + target);
        }
        if (!fs::is_directory(target_, error)) {
            throw StudyFolderError(target + " is not a folder");
        }
        if (!madeTarget_ && existing == ExistingFolder::Refuse && !IsEmptyFolder(target_)) {
            throw StudyFolderNotEmpty(target + " holds files already: a study goes into a new or empty folder");
        }
        // With the lock held, every temporary folder of this target is one
        // that a killed writer left.
        const std::string stem = TemporaryStem(path);
        for (const auto& entry : fs::directory_iterator(parent, error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(stem) && IsRandomHexSuffix(name.substr(stem.size(), 16))) {
                fs::remove_all(entry.path(), error);
            }
        }
        for (int attempt = 0; temporary_.empty(); ++attempt) {
            const std::string name = (parent / (stem + RandomHexSuffix())).string();
            if (::mkdir(name.c_str(), 0777) == 0) {
                temporary_ = name;
                KeepTemporaryFolder(temporary_, TemporaryKind::Tree);
            } else if (errno != EEXIST || attempt == 8) {
                throw StudyFolderError("cannot create a folder beside " + target);
            }
        }
    } catch (...) {
        Release();
        throw;
    }
}

NewStudyFolder::~NewStudyFolder()
{
    Release();
}

void NewStudyFolder::Release()
{
    if (!committed_ && !temporary_.empty()) {
        std::error_code ignored;
        fs::remove_all(temporary_, ignored);
        ForgetTemporaryFolder(temporary_);
        temporary_.clear();
    }
    if (!committed_ && madeTarget_) {
        ::rmdir(target_.c_str());
        ForgetTemporaryFolder(target_);
        madeTarget_ = false;
    }
    if (lock_ >= 0) {
        // Removed while still held: a writer waiting on this file finds the
        // name gone and takes a new one.
        ::unlink(lockPath_.c_str());
        ForgetTemporaryFolder(lockPath_);
        ::close(lock_);
        lock_ = -1;
    }
}

void NewStudyFolder::Commit()
{
    SyncFolder(temporary_);
    bool swapped = false;
    CommitTemporaryFolders(
        [&] {
            // An empty target is replaced at once; a full one is swapped
            // with the new folder, so the name never holds a half of either.
            if (::rename(temporary_.c_str(), target_.c_str()) == 0) {
                return;
            }
            if (errno != ENOTEMPTY && errno != EEXIST) {
                CannotPlace(target_);
            }
            if (!ExchangePaths(temporary_, target_)) {
                // A file system without swaps: the old folder moved aside first.
                const std::string aside = temporary_ + ".old";
                if (::rename(target_.c_str(), aside.c_str()) != 0) {
                    CannotPlace(target_);
                }
                if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
                    ::rename(aside.c_str(), target_.c_str());
                    CannotPlace(target_);
                }
                ::rename(aside.c_str(), temporary_.c_str());
            }
            swapped = true;
        },
        {target_});
    committed_ = true;
    SyncFolder(fs::path(target_).has_parent_path() ? fs::path(target_).parent_path().string() : ".");
    std::error_code ignored;
    if (swapped) {
        fs::remove_all(temporary_, ignored);  // the old study, now that the new one is in place
    }
    ForgetTemporaryFolder(temporary_);
}

ScratchFolder::ScratchFolder(const std::string& kind)
{
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    const std::string stem = "flarvik-" + kind + "-";
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(stem) || !IsRandomHexSuffix(name.substr(stem.size())) || !entry.is_directory(error) ||
            entry.is_symlink(error)) {
            continue;
        }
        bool busy = false;
        const int held = LockFolder(entry.path().string(), busy);
        if (held >= 0) {
            if (now - fs::last_write_time(entry.path(), error) > StaleAfter && !error) {
                fs::remove_all(entry.path(), error);
            }
            ::close(held);
        }
    }
    for (int attempt = 0; path_.empty(); ++attempt) {
        const std::string name = (base / (stem + RandomHexSuffix())).string();
        if (::mkdir(name.c_str(), 0700) == 0) {
            path_ = name;
        } else if (errno != EEXIST || attempt == 8) {
            throw StudyFolderError("cannot create a folder in " + base.string());
        }
    }
    bool busy = false;
    lock_ = LockFolder(path_, busy);
    KeepTemporaryFolder(path_, TemporaryKind::Tree);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    ForgetTemporaryFolder(path_);
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

void WriteFolderFile(const std::string& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = (fs::path(dir) / name).string();
    std::string fresh;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        fresh = (fs::path(dir) / ("." + name + ".flarvik-" + RandomHexSuffix())).string();
        fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 8)) {
            throw StudyFolderError("cannot write " + path);
        }
    }
    KeepTemporaryFolder(fresh, TemporaryKind::Tree);
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    bool written = true;
    while (left > 0 && written) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        written = n > 0;
        if (written) {
            at += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    bool placed = false;
    if (written) {
        // rename replaces a link of that name with the file; it never writes
        // where the link points.
        CommitTemporaryFolders([&] { placed = ::rename(fresh.c_str(), path.c_str()) == 0; }, {});
    }
    if (!placed) {
        ::unlink(fresh.c_str());
    }
    ForgetTemporaryFolder(fresh);
    if (!placed) {
        throw StudyFolderError("cannot write " + path);
    }
}

std::string MakeFolderFor(const std::string& dir, const std::string& name)
{
    for (int attempt = 0;; ++attempt) {
        std::string fresh = (fs::path(dir) / ("." + name + ".flarvik-" + RandomHexSuffix())).string();
        if (::mkdir(fresh.c_str(), 0777) == 0) {
            KeepTemporaryFolder(fresh, TemporaryKind::Tree);
            return fresh;
        }
        if (errno != EEXIST || attempt == 8) {
            throw StudyFolderError("cannot create a folder in " + dir);
        }
    }
}

void ReplaceFolderEntry(const std::string& dir, const std::string& name, const std::string& fresh)
{
    const std::string path = (fs::path(dir) / name).string();
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) == 0 && !S_ISDIR(entry.st_mode) && !S_ISLNK(entry.st_mode)) {
        CannotPlace(path);  // a file of someone's own is no earlier output to replace
    }
    std::error_code error;
    CommitTemporaryFolders(
        [&] {
            if (::rename(fresh.c_str(), path.c_str()) == 0) {
                return;  // nothing there, or an empty folder
            }
            if (!ExchangePaths(fresh, path)) {
                fs::remove_all(path, error);  // a link goes, not what it names
                if (::rename(fresh.c_str(), path.c_str()) != 0) {
                    CannotPlace(path);
                }
            }
        },
        {});
    fs::remove_all(fresh, error);  // what the name held before
    ForgetTemporaryFolder(fresh);
}

}  // namespace flarvik
