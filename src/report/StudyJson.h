#pragma once
// Reads study.json: the program and command that made the study, the board's
// size and checksum, the generations, runs and first seed, the swept settings
// and the values of every setting.

#include <string_view>

#include "report/Study.h"

namespace flarvik::report {

// Throws StudyFolderError ("study.json: ...") when the text is not valid JSON,
// lacks a field, holds a value of the wrong kind or describes a shard.
StudyInfo ParseStudyJson(std::string_view bytes);

}  // namespace flarvik::report
