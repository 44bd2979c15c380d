#pragma once
// A check, before a run, that the board file given to --save can be created:
// so that a long run does not end in "Cannot create file" after all its
// output was printed. The save itself still reports what the check cannot
// foresee (a full disk, a folder removed during the run).

#include <string>

namespace flarvik {

// Why the file cannot be created ("no such folder", "permission denied",
// ...): the file's folder does not exist or is not a writable folder, or the
// file exists and is a folder or may not be written. Empty when the file
// looks creatable.
std::string WhySaveTargetCannotBeCreated(const std::string& path);

}  // namespace flarvik
