#pragma once
// The page's short study: R runs of the board, as flarvik-batch --out
// makes them, split into shards that Web Workers run side by side (one
// module each), and joined by the study library's merge into the one study
// folder. Every file lives in the module's memory file system.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "report/Outcomes.h"
#include "study/SettingsCatalogue.h"
#include "study/Sweep.h"

namespace flarvik::web {

// What the page asks for: its board and settings as START would run them.
struct StudyAsk {
    std::string BoardBytes;  // the board file's bytes
    std::string BoardName;   // for the repeat command: "plansza.txt"
    std::uint32_t Runs = 10;
    std::int32_t Generations = 50;
    std::uint32_t FirstSeed = 0;
    StudySetting Setting{};
    MovementSetting Movement{};
};

// A study folder's files, name and bytes.
using FolderFiles = std::vector<std::pair<std::string, std::string>>;

// Runs shard `index` of `count` into a folder of the memory file system and
// gives its files; `progress` hears runs done of the shard's runs. Throws
// StudyFolderError or EBoardFormatError.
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
