#include "PageStudy.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "files/BoardFile.h"
#include "platform/Exceptions.h"
#include "platform/Version.h"
#include "study/StudyRunner.h"
#include "study/StudyCommand.h"
#include "study/StudyFolderWriter.h"
#include "study/StudyFolderError.h"
#include "study/StudyMerge.h"
#include "study/StudyFolderReader.h"

namespace fs = std::filesystem;

namespace flarvik::web {

namespace {

const char* const Program = "flarvik-web";

FolderFiles ReadFolder(const std::string& dir)
{
    FolderFiles files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files.emplace_back(entry.path().filename().string(), bytes.str());
    }
    return files;
}

void WriteFolder(const std::string& dir, const FolderFiles& files)
{
    fs::create_directories(dir);
    for (const auto& [name, bytes] : files) {
        if (name.find('/') != std::string::npos || name == "." || name == "..")
            throw StudyFolderError("a shard's file has a bad name: " + name);
        std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
        const bool plain = !word.empty() && word.find_first_of(" \t'\"\\$`!*?;&|<>()[]{}#~") == std::string::npos;
        line += plain ? word : "'" + word + "'";
    }
    return line;
}

}  // namespace

FolderFiles RunStudyShard(const StudyAsk& ask, std::uint32_t index, std::uint32_t count,
                          const std::function<void(std::uint64_t, std::uint64_t)>& progress)
{
    auto board = std::make_unique<StudyBoard>();
    SetDefaultSettings(board->Settings);
    BoardText text;
    ParseBoardText(ask.BoardBytes, ask.BoardName, text);
    ApplyBoardText(text, board->Cells, board->NextCells, board->Settings);
    board->Movement = ask.Movement;

    StudyRequest request;
    request.Generations = ask.Generations;
    request.Runs = ask.Runs;
    request.FirstSeed = ask.FirstSeed;
    request.Base = ask.Setting;
    request.Movement = ask.Movement;
    request.Shard = Shard{index, count};
    const StudyPlan plan = PlanStudy(request);

    const std::string dir = "/studies/shard-" + std::to_string(index) + "-of-" + std::to_string(count);
    fs::remove_all(dir);
    StudyControl control;
    control.Threads = 1;  // a worker is one thread: the page runs a worker per core
    control.Progress = progress;
    WriteStudyFolder(dir, *board, plan, {Program, ProgramVersion, StudyCommandLine(plan.Request, ask.BoardName)},
                     control);
    FolderFiles files = ReadFolder(dir);
    fs::remove_all(dir);
    return files;
}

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
    fs::remove_all(root, ignored);
    return outcome;
}

}  // namespace flarvik::web
