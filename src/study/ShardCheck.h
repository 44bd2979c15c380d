#pragma once
// Checks every file of a shard folder against its study.json before a merge
// writes anything: the rows in order, every cell once, the counts adding up
// to the runs and every value within what the board can hold. Refuses with
// the file and the line.

#include <cstdint>
#include <string>

#include "study/StudyRecord.h"

namespace flarvik {

// `info` is the shard's study.json, which holds the study's runs
// [firstRun, lastRun] (from 1, across the settings). Throws StudyFolderError.
void CheckShardFiles(const std::string& dir, const StudyInfo& info, std::uint64_t firstRun, std::uint64_t lastRun);

// The checksum a shard's study.json carries of its other files and its
// movement model: any change to them after the shard was written shows.
// Throws StudyFolderError when a file cannot be read.
std::string ShardFilesChecksum(const std::string& dir, const std::string& model, int format, bool assigned);

}  // namespace flarvik
