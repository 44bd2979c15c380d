#pragma once
// The page's short study: R runs of the board, as flarvik-batch --out
// makes them, split into shards that Web Workers run side by side (one
// module each), and joined by the study library's merge into the one study
// folder. Every file lives in the module's memory file system.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/Settings.h"
#include "engine/movement/MovementModel.h"
#include "report/Outcomes.h"

namespace flarvik::web {

// What a worker runs: the board file's bytes and flarvik-batch's arguments
// for the study, after the program's name (the board's name first), so that
// the page's study is the one its repeat command runs.
struct StudyAsk {
    std::string BoardBytes;
    std::vector<std::string> Arguments;
};

// flarvik-batch's arguments for a study of the board `boardName` with these
// settings and movement: `runs` runs of `generations` generations from the
// seed `seed` (the texts of the study dialog), every setting as the
// settings catalogue writes its option. Checked by flarvik-batch's option
// parser; throws UsageError.
std::vector<std::string> StudyArguments(const std::string& boardName, const std::string& runs,
                                        const std::string& generations, const std::string& seed,
                                        const Settings& settings, const MovementSetting& movement);

// A study folder's files, name and bytes.
using FolderFiles = std::vector<std::pair<std::string, std::string>>;

// Runs shard `index` of `count` into a folder of the memory file system and
// gives its files; `progress` hears runs done of the shard's runs. Throws
// UsageError, StudyFolderError or EBoardFormatError.
FolderFiles RunStudyShard(const StudyAsk& ask, std::uint32_t index, std::uint32_t count,
                          const std::function<void(std::uint64_t, std::uint64_t)>& progress);

// The study joined from its shards, with its figures.
struct StudyOutcome {
    std::string Error;  // empty when the study is whole
    report::Headline Headline;
    report::ShareCurve Curve;
    FolderFiles Files;    // the whole study folder
    std::string Command;  // flarvik-batch's command for the same study
};
StudyOutcome MergeStudyShards(const std::vector<FolderFiles>& shards);

}  // namespace flarvik::web
