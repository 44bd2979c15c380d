#pragma once
// A video's file while it is written: made fresh beside its target and
// renamed over the target only once complete. It never goes through a name
// that exists already: it is unnamed where the file system offers that, or
// made under a new random name with O_EXCL | O_NOFOLLOW, so a planted link
// is never written through, two writers of one target never share a file,
// and a link at the target itself is replaced, not followed. A file not put
// in place leaves nothing behind: it is removed on every way out, at exit,
// and on the signals RemoveTemporaryFoldersOnSignals takes; an unnamed one
// leaves nothing even when the process is killed.

#include <string>

namespace flarvik::video {

enum class TemporaryName {
    UnnamedWhereOffered,
    Named,  // the way taken where unnamed files are not offered
};

class FileInPlace {
public:
    // Throws VideoError ("cannot create TARGET: reason"): the target is a
    // folder or a device, its folder is missing or may not be written.
    explicit FileInPlace(const std::string& target, TemporaryName how = TemporaryName::UnnamedWhereOffered);
    // Not put in place: the file is gone, the target as it was.
    ~FileInPlace();
    FileInPlace(const FileInPlace&) = delete;
    FileInPlace& operator=(const FileInPlace&) = delete;

    // Open for reading and writing.
    int Descriptor() const { return fd_; }
    // The absolute path by which a program started with this file as its
    // descriptor `childFd` opens this same file (through /proc, else by the
    // temporary name), whatever names the target has.
    std::string PathInChild(int childFd) const;

    // Flushes the file to the disk and renames it over the target. Throws
    // VideoError ("cannot write TARGET: reason"); the target is then as it was.
    void PutInPlace();

private:
    void Link();

    std::string shownTarget_;  // as the user gave it
    std::string target_;       // absolute
    std::string folder_;
    std::string name_;  // the temporary name; empty while the file has none
    int fd_ = -1;
    bool placed_ = false;
};

}  // namespace flarvik::video
