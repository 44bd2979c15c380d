// A study folder is written beside its target and put in place only when
// complete: a complete study there survives a refusal, a cancel, an error
// and a full disk; a second writer is refused; links in the folder are
// never written through; folders left by killed writers are removed.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/TempDir.h"
#include "study/StudyFolderPlacement.h"
#include "study/StudyBoards.h"
#include "study/StudyFiles.h"
#include "study/StudyFolderWriter.h"
#include "study/StudyMerge.h"
#include "study/TemporaryFolders.h"

namespace flarvik {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const test::Picture Board = {
    "##..######",  //
    "#PP.P..PP#",  //
    "#.PFF.P..#",  //
    "#P.FF..P.#",  //
    "#..P.PP..#",  //
    "########.#",  //
};

std::map<std::string, std::string> FolderBytes(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
    return files;
}

StudyPlan Plan(std::uint32_t runs, std::int32_t generations = 12)
{
    StudyRequest request;
    request.Generations = generations;
    request.Runs = runs;
    request.FirstSeed = 3;
    return PlanStudy(request);
}

bool Write(const std::string& dir, const StudyPlan& plan, ExistingFolder existing = ExistingFolder::Refuse,
           StudyControl control = {})
{
    const auto board = test::MakeStudyBoard(Board);
    control.Replace = existing == ExistingFolder::Replace;
    return WriteStudyFolder(dir, *board, plan, {"flarvik-batch", "9.9.9", {"flarvik-batch"}}, control);
}

// Everything in `tmp` but the named entries.
std::vector<std::string> Others(const TempDir& tmp, std::initializer_list<std::string> named)
{
    std::vector<std::string> others;
    for (const std::string& name : tmp.Entries()) {
        if (std::find(named.begin(), named.end(), name) == named.end()) {
            others.push_back(name);
        }
    }
    return others;
}

TEST(NewStudyFolder, AFolderThatIsNotEmptyIsRefusedAndKept)
{
    TempDir tmp;
    const std::string dir = tmp.File("study");
    ASSERT_TRUE(Write(dir, Plan(5)));
    const auto before = FolderBytes(dir);
    try {
        Write(dir, Plan(9));
        FAIL() << "a complete study replaced without asking";
    } catch (const StudyFolderNotEmpty& e) {
        EXPECT_NE(std::string(e.what()).find("holds files already"), std::string::npos) << e.what();
    }
    EXPECT_EQ(FolderBytes(dir), before);
    // A folder holding only someone's own file is refused the same way.
    fs::create_directory(tmp.File("notes"));
    WriteBytes(tmp.File("notes/mine.txt"), "mine");
    EXPECT_THROW(Write(tmp.File("notes"), Plan(5)), StudyFolderNotEmpty);
    EXPECT_EQ(ReadBytes(tmp.File("notes/mine.txt")), "mine");
    EXPECT_EQ(Others(tmp, {"study", "notes"}), std::vector<std::string>{});
}

// However the folder is spelt, the study lands in it and nothing beside it.
TEST(NewStudyFolder, TargetSpellings)
{
    TempDir tmp;
    const fs::path before = fs::current_path();
    fs::current_path(tmp.Path());
    for (const std::string spelt : {"a", "b/", "./c", "d/.", "e/../e", "deep/er/f"}) {
        SCOPED_TRACE(spelt);
        EXPECT_TRUE(Write(spelt, Plan(2)));
        EXPECT_TRUE(fs::exists(fs::path(spelt) / StudyFile));
    }
    fs::create_directory("g");
    fs::current_path("g");
    EXPECT_TRUE(Write(".", Plan(2)));  // the empty folder one stands in
    fs::current_path(tmp.Path());
    EXPECT_TRUE(fs::exists("g/study.json"));
    EXPECT_THROW(Write("/", Plan(2), ExistingFolder::Replace), StudyFolderError);
    fs::current_path(before);
    EXPECT_EQ(Others(tmp, {"a", "b", "c", "d", "e", "deep", "g"}), std::vector<std::string>{});
}

TEST(NewStudyFolder, ReplacingKeepsTheOldStudyUntilTheNewOneIsComplete)
{
    TempDir tmp;
    const std::string dir = tmp.File("study");
    ASSERT_TRUE(Write(dir, Plan(5)));
    const auto before = FolderBytes(dir);

    // Cancelled half way: the old study whole, nothing beside it.
    std::atomic<bool> cancel{false};
    StudyControl control;
    control.Threads = 2;
    control.Cancel = &cancel;
    control.Progress = [&](std::uint64_t done, std::uint64_t) {
        if (done > 0) {
            EXPECT_EQ(FolderBytes(dir), before);  // nothing of the new one shows yet
            cancel = true;
        }
    };
    EXPECT_FALSE(Write(dir, Plan(4000, 40), ExistingFolder::Replace, control));
    EXPECT_EQ(FolderBytes(dir), before);
    EXPECT_EQ(Others(tmp, {"study"}), std::vector<std::string>{});

    // Complete: the new study in its place, exactly as one written afresh.
    ASSERT_TRUE(Write(dir, Plan(9), ExistingFolder::Replace));
    ASSERT_TRUE(Write(tmp.File("fresh"), Plan(9)));
    EXPECT_EQ(FolderBytes(dir), FolderBytes(tmp.File("fresh")));
    EXPECT_EQ(Others(tmp, {"study", "fresh"}), std::vector<std::string>{});
}

TEST(NewStudyFolder, ASecondWriterIsRefused)
{
    TempDir tmp;
    const std::string dir = tmp.File("study");
    for (const bool existed : {false, true}) {
        NewStudyFolder first(dir, ExistingFolder::Replace);
        for (const ExistingFolder existing : {ExistingFolder::Refuse, ExistingFolder::Replace}) {
            try {
                NewStudyFolder second(dir, existing);
                FAIL() << "two writers on one folder (existed " << existed << ")";
            } catch (const StudyFolderBusy& e) {
                EXPECT_NE(std::string(e.what()).find("another study is being written into"), std::string::npos);
            }
        }
        WriteBytes(FolderFile(first.Dir(), StudyFile), "{}\n");
        first.Commit();
        EXPECT_EQ(ReadBytes(FolderFile(dir, StudyFile)), "{}\n");
    }
    // Threads of one process are told apart as well: one of four writes.
    std::atomic<int> written{0}, refused{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k) {
        threads.emplace_back([&] {
            try {
                Write(tmp.File("four"), Plan(300, 30));
                ++written;
            } catch (const StudyFolderError&) {
                ++refused;  // busy, or not empty once the first is in place
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(written, 1);
    EXPECT_EQ(refused, 3);
}

TEST(NewStudyFolder, LinksInTheFolderAreReplacedNeverWrittenThrough)
{
    TempDir tmp;
    const std::string dir = tmp.File("study");
    ASSERT_TRUE(Write(dir, Plan(3)));
    WriteBytes(tmp.File("victim"), "someone else's file");
    fs::create_directory(tmp.File("elsewhere"));
    for (const char* name : {RunsFile, StudyFile, BoardFile}) {
        fs::remove(FolderFile(dir, name));
        fs::create_symlink(tmp.File("victim"), FolderFile(dir, name));
    }
    fs::create_symlink(tmp.File("victim"), FolderFile(dir, "report.html"));
    fs::create_directory_symlink(tmp.File("elsewhere"), FolderFile(dir, "report"));

    ASSERT_TRUE(Write(dir, Plan(4), ExistingFolder::Replace));
    EXPECT_EQ(ReadBytes(tmp.File("victim")), "someone else's file");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(FolderFile(dir, RunsFile))));
    // The report's two names in a folder someone else made.
    WriteFolderFile(dir, "report.html", "<html>");
    fs::create_directory_symlink(tmp.File("elsewhere"), FolderFile(dir, "report"));
    ReplaceFolderEntry(dir, "report", MakeFolderFor(dir, "report"));
    EXPECT_EQ(ReadBytes(tmp.File("victim")), "someone else's file");
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(FolderFile(dir, "report"))));
    EXPECT_TRUE(fs::is_empty(tmp.File("elsewhere")));
    // Merged into a folder of links: the same.
    const std::string merged = tmp.File("merged");
    fs::create_directory(merged);
    fs::create_symlink(tmp.File("victim"), FolderFile(merged, RunsFile));
    std::vector<std::string> shards;
    for (std::uint32_t k = 1; k <= 2; ++k) {
        StudyRequest request = Plan(4).Request;
        request.Shard = Shard{k, 2};
        shards.push_back(tmp.File("shard" + std::to_string(k)));
        const auto board = test::MakeStudyBoard(Board);
        ASSERT_TRUE(WriteStudyFolder(shards.back(), *board, PlanStudy(request), {"flarvik-batch", "9.9.9", {}}));
    }
    MergeStudyFolders(merged, shards, ExistingFolder::Replace);
    EXPECT_EQ(ReadBytes(tmp.File("victim")), "someone else's file");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(FolderFile(merged, RunsFile))));
}

TEST(NewStudyFolder, FoldersOfKilledWritersAreRemovedByTheNext)
{
    TempDir tmp;
    const std::string dir = tmp.File("study");
    ASSERT_TRUE(Write(dir, Plan(3)));
    const auto before = FolderBytes(dir);
    // What a writer killed on the way leaves: its folder beside the target.
    fs::create_directory(tmp.File(".study.flarvik-0123456789abcdef"));
    WriteBytes(tmp.File(".study.flarvik-0123456789abcdef/runs.csv"), "setting,run\n1,1\n");
    fs::create_directory(tmp.File(".other.flarvik-0123456789abcdef"));  // another target's
    EXPECT_EQ(FolderBytes(dir), before);
    ASSERT_TRUE(Write(dir, Plan(3), ExistingFolder::Replace));
    EXPECT_EQ(Others(tmp, {"study", ".other.flarvik-0123456789abcdef"}), std::vector<std::string>{});
}

TEST(ScratchFolder, GoesWithItsOwnerAndAfterAKilledOne)
{
    TempDir tmp;
    const char* given = std::getenv("TMPDIR");
    const std::string before = given != nullptr ? given : "";
    ::setenv("TMPDIR", tmp.Path().c_str(), 1);
    std::string path;
    {
        const ScratchFolder scratch("test");
        path = scratch.Path();
        EXPECT_TRUE(fs::is_directory(path));
        const ScratchFolder alive("test");  // one still held is left alone
        EXPECT_TRUE(fs::is_directory(path));
    }
    EXPECT_FALSE(fs::exists(path));
    // One nobody holds, a while old: a killed process's.
    const std::string left = tmp.File("flarvik-test-00000000000000aa");
    const std::string young = tmp.File("flarvik-test-00000000000000bb");
    fs::create_directory(left);
    fs::create_directory(young);
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::hours(1));
    {
        const ScratchFolder scratch("test");
        EXPECT_FALSE(fs::exists(left));
        EXPECT_TRUE(fs::exists(young));  // perhaps not locked by its maker yet
    }
    if (given != nullptr) {
        ::setenv("TMPDIR", before.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

TEST(NewStudyFolder, ExitDuringAStudyLeavesNothing)
{
    TempDir tmp;
    const std::string dir = tmp.File("study");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As ZAKOŃCZ does while the window's study runs: exit from another thread.
        std::thread([&] {
            try {
                Write(dir, Plan(1000000, 60));
            } catch (...) {
            }
        }).detach();
        while (Others(tmp, {}).size() < 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(Others(tmp, {}), std::vector<std::string>{});
}

// A small file system of its own: the study cannot fit. Needs the right to
// mount (root in most containers); skipped otherwise.
TEST(NewStudyFolderFullDisk, LeavesTheOldStudyAndNoHalfStudyJson)
{
    TempDir tmp;
    const std::string disk = tmp.File("disk");
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=96k") != 0) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};
    const std::string dir = disk + "/study";
    ASSERT_TRUE(Write(dir, Plan(3, 5)));
    const auto before = FolderBytes(dir);
    for (const std::int32_t generations : {400, 30}) {
        // Too large to fit: generations.csv fills the disk; then one that
        // fits beside the old but leaves no room for the rest of a bigger sweep.
        try {
            StudyRequest request = Plan(50, generations).Request;
            request.Sweeps = {ParseSweep("burns=1:60:1")};
            const auto board = test::MakeStudyBoard(Board);
            StudyControl control;
            control.Replace = true;
            WriteStudyFolder(dir, *board, PlanStudy(request), {"flarvik-batch", "9.9.9", {}}, control);
            ADD_FAILURE() << "a study larger than the disk written";
        } catch (const StudyFolderError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot"), std::string::npos) << e.what();
        }
        EXPECT_EQ(FolderBytes(dir), before);
        EXPECT_EQ(TempDir::EntriesOf(disk), std::vector<std::string>{"study"});
    }
}

}  // namespace
}  // namespace flarvik
