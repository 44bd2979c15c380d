#pragma once
// The flarvik-batch command that repeats a study, in one canonical form, so
// that the same study gives the same study.json whichever program wrote it
// and however its command was typed.

#include <string>
#include <vector>

#include "study/StudyRunner.h"

namespace flarvik {

// "flarvik-batch BOARD -g G -r R -s S", then the options of the settings
// that differ from their defaults, in the order of the settings table (a
// swept setting's own value is left out, the sweep decides it; an option
// for several settings is written whole when one of them differs), then
// --sweep NAME=LIST in the sweeps' order, then the scale if there is one.
// A board named with a leading '-'
// goes last, after "--". Without the options that only say where and how
// fast the study runs (--out, --shard, --jobs).
std::vector<std::string> StudyCommandLine(const StudyRequest& request, const std::string& board);

}  // namespace flarvik
