/*
 * Writes a study as a folder of text files that shows up under its target name only when complete.
 * WriteStudyFolder gives WriteFolderInPlace a callback that builds a StudyFolderWriter, has
 * RunStudy work with it, and calls Finish, which writes study.json after the tables are closed.
 * WriteFolderInPlace runs that callback on a fresh folder beside the target, under a lock, and
 * renames the result into place. When the callback returns false or throws, the fresh folder is
 * removed and the target is not touched.
 */
#include "study/StudyFolder.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/BoardFile.h"
#include "study/StudyFiles.h"

namespace flarvik {

std::string FolderFile(const std::string& dir, const char* name)
{
    return (std::filesystem::path(dir) / name).string();
}

StudyFolderWriter::StudyFolderWriter(const std::string& dir, const StudyBoard& board, const StudyPlan& plan,
                                     StudyIdentity identity)
    : dir_(dir), plan_(plan), identity_(std::move(identity))
{
    // The error is not looked at: what counts is that a folder is there afterwards, whether made
    // here or found.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (!std::filesystem::is_directory(dir)) {
        throw StudyFolderError("cannot create the folder " + dir);
    }
    const int spanCols = board.Settings.SpanCols;
    const int spanRows = board.Settings.SpanRows;
    // Needed before any table is opened, because the header of the runs table depends on the
    // exits; the flow lines and study.json use the same list later.
    exits_ = FindExits(board.Cells, spanCols, spanRows);

    const std::string boardText = FormatBoardText(board.Cells, spanCols, spanRows);
    // The recorded size is the span less 2 each way, so a span of 12 x 10 is noted as 10 x 8. The
    // checksum is taken over the very text written below, so that a reader can compute it again
    // from the bytes of the file.
    boardInfo_ = {spanCols - 2, spanRows - 2, BoardChecksum(boardText)};
    OutputFile boardFile(FolderFile(dir, BoardFile));
    boardFile.Write(boardText);
    boardFile.Close();

    // A study.json left from an earlier study would make the folder look
    // complete before this one is; a counts.csv left from a shard would make
    // a whole study look like one.
    std::filesystem::remove(FolderFile(dir, StudyFile), error);
    // A shard opens both files itself further down, so only a whole study has to clear them away.
    if (!plan.Request.Shard) {
        std::filesystem::remove(FolderFile(dir, CountsFile), error);
        std::filesystem::remove(FolderFile(dir, FireCountsFile), error);
    }

    runs_.Open(FolderFile(dir, RunsFile));
    runs_.Write(RunsHeader(exits_, plan_.Request.Movement));
    generations_.Open(FolderFile(dir, GenerationsFile));
    generations_.Write(GenerationsHeader);
    maps_.Open(FolderFile(dir, MapsFile));
    maps_.Write(MapsHeader);
    flows_.Open(FolderFile(dir, FlowsFile));
    flows_.Write(FlowsHeader);
    // Only a shard opens these two; SettingDone later tells a shard by counts_ being open.
    if (plan.Request.Shard) {
        counts_.Open(FolderFile(dir, CountsFile));
        counts_.Write(CountsHeader);
        fireCounts_.Open(FolderFile(dir, FireCountsFile));
        fireCounts_.Write(FireCountsHeader);
    }
}

// Settings are numbered from 1 while the plan's list starts at 0, so a row of setting 3 takes its
// values from Settings[2]. The number must lie between 1 and the size of that list, as the index
// is not checked here.
void StudyFolderWriter::RunDone(const RunRow& row)
{
    AppendRunLine(runs_.Buffer(), row, plan_.Settings[static_cast<std::size_t>(row.Setting - 1)],
                  plan_.Request.Generations, plan_.Request.Movement);
    runs_.FlushIfLarge();
}

void StudyFolderWriter::SettingDone(int setting, const SettingFigures& figures)
{
    AppendGenerationLines(generations_.Buffer(), setting, figures);
    generations_.FlushIfLarge();
    AppendMapLines(maps_.Buffer(), setting, figures.Maps(), figures.Runs());
    maps_.FlushIfLarge();
    AppendFlowLines(flows_.Buffer(), setting, figures, exits_);
    flows_.FlushIfLarge();
    if (counts_.IsOpen()) {
        AppendCountLines(counts_.Buffer(), setting, figures);
        counts_.FlushIfLarge();
        AppendFireCountLines(fireCounts_.Buffer(), setting, figures.Maps());
        fireCounts_.FlushIfLarge();
    }
}

// Call once, after the last RunDone and SettingDone. The tables are closed before study.json is
// written, because the presence of that file is what marks the folder as finished.
void StudyFolderWriter::Finish()
{
    runs_.Close();
    generations_.Close();
    maps_.Close();
    flows_.Close();
    counts_.Close();
    fireCounts_.Close();
    OutputFile json(FolderFile(dir_, StudyFile));
    json.Write(FormatStudyJson(identity_, plan_, boardInfo_, exits_));
    json.Close();
}

namespace {

namespace fs = std::filesystem;

// A lock beside the target (".NAME.lock") held while the study is written:
// flock, so a writer that died leaves no lock behind.
class FolderLock {
public:
    // For a target /data/run1 the lock file is /data/.run1.lock. O_NOFOLLOW makes the open fail
    // when that name is a symbolic link, so no file elsewhere is opened through it.
    explicit FolderLock(const fs::path& target)
    {
        const fs::path lock = target.parent_path() / std::string(".").append(target.filename().string()).append(".lock");
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0) {
            throw StudyFolderError("cannot lock " + target.string() + ": cannot create " + lock.string());
        }
        // LOCK_NB refuses a second writer at once instead of making it wait. The descriptor is
        // closed by hand, as a destructor does not run for an object whose constructor throws.
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            throw StudyFolderError("another study is being written into " + target.string());
        }
        path_ = lock;
    }
    ~FolderLock()
    {
        std::error_code ignored;
        fs::remove(path_, ignored);
        ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
    fs::path path_;
};

// A new folder beside `target` with a name of its own, removed again unless
// kept.
class FreshFolder {
public:
    // With "writing" as `what`, /data/run1 gets a name such as /data/.run1.writing-12345. Being
    // beside the target lets a plain rename move it there later.
    FreshFolder(const fs::path& target, const char* what)
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path path = target.parent_path() / std::string(".")
                                                              .append(target.filename().string())
                                                              .append(".")
                                                              .append(what)
                                                              .append("-")
                                                              .append(std::to_string(random()));
            // mkdir tests and claims the name in one step. A name already taken leads to another
            // random one, up to 100 tries; any other error, such as a missing permission, would
            // only repeat and ends the loop.
            if (::mkdir(path.c_str(), 0777) == 0) {
                path_ = path;
                return;
            }
            if (errno != EEXIST) {
                break;
            }
        }
        throw StudyFolderError("cannot create a folder beside " + target.string());
    }
    ~FreshFolder()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);  // removes links, never what they point to
        }
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    const fs::path& Path() const { return path_; }
    // Gives up ownership: an empty path tells the destructor to remove nothing.
    void Keep() { path_.clear(); }

private:
    fs::path path_;
};

}  // namespace

bool WriteFolderInPlace(const std::string& dir, bool replace, const std::function<bool(const std::string&)>& write)
{
    // A trailing slash leaves an empty last part: "out/" becomes "/work/out/", whose parent path
    // is "/work/out". The lock and the fresh folder are named after that last part, so it must not
    // be empty.
    fs::path target = fs::absolute(fs::path(dir)).lexically_normal();
    if (target.filename().empty()) {
        target = target.parent_path();
    }
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (!fs::is_directory(target.parent_path(), error)) {
        throw StudyFolderError("cannot create the folder " + dir);
    }
    // symlink_status does not follow links, so a symbolic link as the target is refused even when
    // it points to a folder.
    const fs::file_status status = fs::symlink_status(target, error);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_directory(status)) {
        throw StudyFolderError(dir + " is not a folder");
    }
    // is_empty gives false on an error, so a folder that cannot be looked into counts as holding
    // files.
    const bool holdsFiles = exists && !fs::is_empty(target, error);
    if (holdsFiles && !replace) {
        throw StudyFolderError(dir + " holds files already: a study goes into a new or empty folder");
    }
    // Declared before the folders so that it is destroyed after them: their removal still happens
    // under the lock.
    const FolderLock lock(target);
    FreshFolder fresh(target, "writing");
    if (!write(fresh.Path().string())) {
        return false;
    }
    // In place: over an empty folder at once; a folder with files is moved
    // aside first and removed once the new study is there.
    std::optional<FreshFolder> old;
    // rename cannot replace a folder that holds files, so the old study moves to "study" inside a
    // folder of its own, which is deleted on return.
    if (holdsFiles) {
        old.emplace(target, "replaced");
        fs::rename(target, old->Path() / "study", error);
        if (error) {
            throw StudyFolderError("cannot replace " + dir);
        }
    }
    // By now the target is missing or empty, and rename accepts both.
    fs::rename(fresh.Path(), target, error);
    if (error) {
        if (old) {
            std::error_code back;
            fs::rename(old->Path() / "study", target, back);
        }
        throw StudyFolderError("cannot write " + dir);
    }
    fresh.Keep();
    return true;
}

bool WriteStudyFolder(const std::string& dir, const StudyBoard& board, const StudyPlan& plan,
                      const StudyIdentity& identity, const StudyControl& control)
{
    // A false from RunStudy skips Finish, so no study.json is written and the fresh folder is
    // dropped.
    return WriteFolderInPlace(dir, control.Replace, [&](const std::string& fresh) {
        StudyFolderWriter writer(fresh, board, plan, identity);
        if (!RunStudy(board, plan, writer, control)) {
            return false;
        }
        writer.Finish();
        return true;
    });
}

}  // namespace flarvik
