#pragma once
// Joins the shard folders of one study into the folder the whole study
// would have written, byte for byte (docs/study-folder.md).

#include <string>
#include <vector>

#include "study/StudyFolderPlacement.h"

namespace flarvik {

// Checks that `shards` (in any order) are the shards 1..N of one study and
// writes the whole study into `out`, as a new study folder is written
// (NewStudyFolder: an `out` that is not empty is replaced only when
// `existing` says so). Throws StudyFolderError, with a one-line message
// naming the folder or file at fault, and leaves `out` as it was then.
void MergeStudyFolders(const std::string& out, const std::vector<std::string>& shards,
                       ExistingFolder existing = ExistingFolder::Refuse);

// The same into `dir`, made here inside a new folder of the caller's that
// nobody else writes (a study of several boards merges each board's study so
// inside its own), its files put on the disk with that folder
// (FileSync::WithTheFolder). Throws StudyFolderError.
void MergeStudyFoldersInto(const std::string& dir, const std::vector<std::string>& shards);

}  // namespace flarvik
