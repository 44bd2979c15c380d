#pragma once
// Joins the shard folders of one study into the folder the whole study
// would have written, byte for byte (docs/study-folder.md).

#include <string>
#include <vector>

namespace flarvik {

// Checks that `shards` (in any order) are the shards 1..N of one study and
// writes the whole study into `out`. Throws StudyFolderError, with a
// one-line message naming the folder or file at fault, and leaves no file
// of its own in `out` then.
void MergeStudyFolders(const std::string& out, const std::vector<std::string>& shards);

}  // namespace flarvik
