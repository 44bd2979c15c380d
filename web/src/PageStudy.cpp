/*
 * Builds the argument list of a study, runs one shard of it and joins finished shards into a whole
 * study. Arguments pass through the batch option parser both when they are made and when a shard
 * runs, so both steps accept the same input. Shards travel as lists of file names and bytes: the
 * study library works on folders under /studies, and the helpers here copy between those folders
 * and the lists. A shard run lets its errors out as exceptions, while a merge returns them as text
 * in its outcome.
 */
#include "PageStudy.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "files/BoardFile.h"
#include "platform/Exceptions.h"
#include "platform/Version.h"
#include "study/BatchOptions.h"
#include "study/StudyCommand.h"
#include "study/StudyFolderError.h"
#include "study/StudyFolderReader.h"
#include "study/StudyFolderWriter.h"
#include "study/StudyMerge.h"
#include "study/StudyRunner.h"

namespace fs = std::filesystem;

namespace flarvik::web {

namespace {

const char* const Program = "flarvik-web";

// Takes the regular files directly inside `dir` and does not descend into subfolders. The order is
// whatever the directory iterator gives, so callers must not rely on it.
FolderFiles ReadFolder(const std::string& dir)
{
    FolderFiles files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        // For an empty file this sets the fail bit of `bytes`, yet str() still gives an empty
        // string, so the file is kept with no bytes.
        bytes << in.rdbuf();
        files.emplace_back(entry.path().filename().string(), bytes.str());
    }
    return files;
}

void WriteFolder(const std::string& dir, const FolderFiles& files)
{
    fs::create_directories(dir);
    for (const auto& [name, bytes] : files) {
        // The name is appended to `dir` as it stands, so a slash or a dot name would lead outside
        // that folder.
        if (name.find('/') != std::string::npos || name == "." || name == "..")
            throw StudyFolderError("a shard's file has a bad name: " + name);
        std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // One test covers both steps: a failed open sets the fail bit, and write then does
        // nothing.
        if (!out)
            throw StudyFolderError("cannot write " + dir + "/" + name);
    }
}

std::string JoinCommand(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty())
            line += ' ';
        // An empty word is quoted too, or it would vanish from the line. For example, the words
        // -g, 100 and my board become -g 100 'my board'.
        const bool plain = !word.empty() && word.find_first_of(" \t'\"\\$`!*?;&|<>()[]{}#~") == std::string::npos;
        line += plain ? word : "'" + word + "'";
    }
    return line;
}

// Takes `arguments` by value, so the options added here never reach the caller's list. Shard{2, 4}
// adds the words --shard and 2/4.
BatchOptions ParseStudy(std::vector<std::string> arguments, const std::string& dir,
                        std::optional<Shard> shard = std::nullopt)
{
    if (shard)
        arguments.insert(arguments.end(),
                         {"--shard", std::to_string(shard->Index) + "/" + std::to_string(shard->Count)});
    arguments.insert(arguments.end(), {"--out", dir});
    // The views point into the strings of `arguments`, so they are made after the last insert,
    // which may move those strings.
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    BatchOptions options = ParseBatchArguments(views, 1);
    if (options.Action != BatchOptions::Command::Run || options.Boards.size() != 1 || !options.Seed)
        throw UsageError("a study of one board with a seed is needed");
    return options;
}

}  // namespace

std::vector<std::string> StudyArguments(const std::string& boardName, const std::string& runs,
                                        const std::string& generations, const std::string& seed,
                                        const Settings& settings, const MovementSetting& movement)
{
    std::vector<std::string> arguments = {boardName, "-g", generations, "-r", runs, "-s", seed};
    StudySetting setting = FromSettings(settings);
    setting.Movement = movement.Parameters;
    for (std::string& word : SettingOptions(setting, movement))
        arguments.push_back(std::move(word));
    // Called only for its exceptions; the parsed options are dropped, and the returned list has no
    // --out.
    ParseStudy(arguments, "/studies/check");
    return arguments;
}

FolderFiles RunStudyShard(const StudyAsk& ask, std::uint32_t index, std::uint32_t count,
                          const std::function<void(std::uint64_t, std::uint64_t)>& progress)
{
    const std::string dir = "/studies/shard-" + std::to_string(index) + "-of-" + std::to_string(count);
    const BatchOptions options = ParseStudy(ask.Arguments, dir, Shard{index, count});

    auto board = std::make_unique<StudyBoard>();
    SetDefaultSettings(board->Settings);
    BoardText text;
    ParseBoardText(ask.BoardBytes, options.Board, text);
    ApplyBoardText(text, board->Cells, board->NextCells, board->Settings);
    board->Movement = options.Movement;

    // ParseStudy has already refused options without a seed, so the 0 is never used.
    const StudyPlan plan = PlanStudy(StudyRequestOf(options, options.Seed.value_or(0)));
    // Clears what an earlier run of the same shard left if it threw before the removal at the end.
    fs::remove_all(dir);
    StudyControl control;
    control.Threads = 1;  // a worker is one thread: the page runs a worker per core
    control.Progress = progress;
    WriteStudyFolder(dir, *board, plan, {Program, ProgramVersion, StudyCommandLine(plan.Request, options.Board)},
                     control);
    FolderFiles files = ReadFolder(dir);
    fs::remove_all(dir);
    return files;
}

// Error must be looked at first: a failure halfway leaves the fields that were already filled in
// place.
StudyOutcome MergeStudyShards(const std::vector<FolderFiles>& shards)
{
    StudyOutcome outcome;
    const std::string root = "/studies/merge";
    try {
        fs::remove_all(root);
        std::vector<std::string> dirs;
        for (std::size_t k = 0; k < shards.size(); ++k) {
            dirs.push_back(root + "/shard-" + std::to_string(k + 1));
            WriteFolder(dirs.back(), shards[k]);
        }
        const std::string whole = root + "/study";
        MergeStudyFolders(whole, dirs);
        const Study study = ReadStudyFolder(whole);
        outcome.Headline = report::HeadlineOf(study.RunsOf(1));
        outcome.Curve = report::EvacuationCurve(study, 1);
        outcome.Files = ReadFolder(whole);
        std::vector<std::string> command = study.Info.Command;
        if (!command.empty())
            command[0] = "flarvik-batch";
        command.push_back("--out");
        command.push_back("badanie");
        outcome.Command = JoinCommand(command);
    } catch (const Exception& e) {
        outcome.Error = e.what();
    } catch (const std::exception& e) {
        outcome.Error = e.what();
    }
    std::error_code ignored;
    // The error_code form reports a failed removal without throwing, so the cleanup, which is
    // outside the try block, cannot lose the outcome.
    fs::remove_all(root, ignored);
    return outcome;
}

}  // namespace flarvik::web
