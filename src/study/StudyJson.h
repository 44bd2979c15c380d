#pragma once
// study.json: what made a study and everything needed to repeat it.

#include <string>
#include <vector>

#include "study/Exits.h"
#include "study/StudyRunner.h"

namespace flarvik {

// The program that made a study and the command that repeats it.
struct StudyIdentity {
    std::string Program = "flarvik-batch";
    std::string Version;
    // Program name first; without the options that only say where and how
    // fast the study runs (--out, --shard, --jobs).
    std::vector<std::string> Command;
};

struct StudyBoardInfo {
    int Cols = 0;
    int Rows = 0;
    std::string Checksum;  // of board.txt, "fnv1a64:..."
};

// The whole file. The shard, if any, is its last key, on a line of its own,
// so that a merge can take it off and get the whole study's file.
// A shard's key carries `filesChecksum` (ShardFilesChecksum) when given.
std::string FormatStudyJson(const StudyIdentity& identity, const StudyPlan& plan, const StudyBoardInfo& board,
                            const std::vector<Exit>& exits, const std::string& filesChecksum = {});

// The line of the shard key as FormatStudyJson writes it (with the comma
// that ends the line before it), or "" for a whole study.
std::string ShardJsonLine(const StudyPlan& plan);
// The same line for a shard and its study runs (from 1).
std::string ShardJsonLine(const Shard& shard, std::uint64_t firstRun, std::uint64_t lastRun);
// The line before it that carries the checksum of the shard's files.
std::string ShardFilesJsonLine(const std::string& filesChecksum);

// A string as a JSON string, quotes included; bytes that are not UTF-8 are
// written as U+FFFD.
std::string JsonString(const std::string& text);

}  // namespace flarvik
