#pragma once
// Where a study folder is made before it is one: a fresh folder beside the
// target, written while the target is locked against a second writer, and
// renamed into place only when complete. Until then the target keeps what it
// held; an interrupt, a full disk or an error leaves it as it was.

#include <string>

#include "study/OutputFile.h"  // StudyFolderError

namespace flarvik {

// What to do with a target that holds anything already.
enum class ExistingFolder { Refuse, Replace };

// A target that is not empty, refused.
class StudyFolderNotEmpty : public StudyFolderError {
public:
    using StudyFolderError::StudyFolderError;
};

// A target that another study is being written into.
class StudyFolderBusy : public StudyFolderError {
public:
    using StudyFolderError::StudyFolderError;
};

class NewStudyFolder {
public:
    // Locks `target` (through ".NAME.lock" beside it; the target is made,
    // empty, when missing) and makes the folder to write into beside it; temporary folders of earlier writers of the same
    // target that were killed are removed. Throws StudyFolderNotEmpty,
    // StudyFolderBusy or StudyFolderError.
    NewStudyFolder(const std::string& target, ExistingFolder existing);
    // Without Commit: the folder written into is removed, and a target made
    // here too; the target is as it was.
    ~NewStudyFolder();
    NewStudyFolder(const NewStudyFolder&) = delete;
    NewStudyFolder& operator=(const NewStudyFolder&) = delete;

    // The folder to write into.
    const std::string& Dir() const { return temporary_; }
    // Puts the written folder in place of the target; a replaced one is
    // removed only then. Throws StudyFolderError.
    void Commit();

private:
    void Release();

    std::string target_;
    std::string temporary_;
    std::string lockPath_;
    int lock_ = -1;
    bool madeTarget_ = false;
    bool committed_ = false;
};

// A folder of the program's own in the temporary directory (TMPDIR or /tmp),
// named flarvik-`kind`-..., locked while it lives and removed with it, at
// exit and on the signals RemoveTemporaryFoldersOnSignals takes. Making one
// removes the folders of its kind left by killed processes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& kind);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int lock_ = -1;
};

// Writes `bytes` as the file `name` of folder `dir` through a fresh file
// renamed over it, so that a symbolic link of that name is replaced, never
// followed. Throws StudyFolderError.
void WriteFolderFile(const std::string& dir, const std::string& name, const std::string& bytes);

// Makes a new empty folder in `dir` to become its entry `name` through
// ReplaceFolderEntry; it is removed at exit or on a signal until then.
// Throws StudyFolderError.
std::string MakeFolderFor(const std::string& dir, const std::string& name);

// Puts folder `fresh` in place of `dir`/`name` (a folder, a symbolic link
// or nothing; a file there is refused) without following a link; the old
// entry is removed. Throws StudyFolderError.
void ReplaceFolderEntry(const std::string& dir, const std::string& name, const std::string& fresh);

}  // namespace flarvik
