#pragma once
// flarvik-batch's studies: --out DIR (with --sweep and --shard) and
// --merge OUT DIR...

#include <cstdint>
#include <vector>

#include "study/BatchOptions.h"
#include "batch/BatchRun.h"

namespace flarvik {

// Runs the study of the options on the loaded board into options.OutDir,
// with a progress bar over the whole study on a terminal and a summary on
// stderr. Returns the exit status.
int RunBatchStudy(const BatchOptions& options, const StudyBoard& board, std::uint32_t firstSeed);

// The same for several boards, loaded from options.Boards in order.
int RunBoardSetStudy(const BatchOptions& options, const std::vector<const StudyBoard*>& boards,
                     std::uint32_t firstSeed);

// Joins options.MergeFolders[1..] into options.MergeFolders[0]. Returns the
// exit status.
int MergeBatchStudy(const BatchOptions& options);

}  // namespace flarvik
