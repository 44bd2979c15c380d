#pragma once
// Reads a study folder back (docs/study-folder.md): study.json through a
// JSON library, then board.txt, runs.csv, generations.csv and maps.csv,
// checking that the files agree with each other. The report, the window's
// study dialog, the Python module and the merge all read through here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "study/StudyRunner.h"
#include "study/StudyFolderError.h"
#include "study/StudyRecord.h"

namespace flarvik {

// The shard key of a shard's study.json.
struct ShardInfo {
    flarvik::Shard Part;
    std::uint64_t FirstRun = 0;  // study runs, from 1
    std::uint64_t LastRun = 0;
    std::string Files;  // ShardFilesChecksum as the writer found it; empty from older writers
};

// Reads study.json. Throws StudyFolderError ("study.json: ...") when the
// text is not valid JSON (invalid UTF-8 included), lacks a field or holds a
// value of the wrong kind. A shard's file is refused unless `shard` is
// given, which then receives the shard key (none for a whole study).
StudyInfo ParseStudyJson(std::string_view bytes, std::optional<ShardInfo>* shard = nullptr);

// Reads a whole study folder. Throws StudyFolderError naming the file at
// fault: a missing or unreadable file, a damaged one, or one that disagrees
// with study.json.
Study ReadStudyFolder(const std::string& dir);

// The bytes of a whole file, a regular file of at most `limit` bytes (and
// study.json of at most MaxStudyJsonBytes); with `pipesRead`, a pipe too.
// Throws StudyFolderError naming `name`.
std::string ReadStudyFile(const std::string& dir, const char* name, std::uint64_t limit = UINT64_MAX,
                          bool pipesRead = false);

}  // namespace flarvik
