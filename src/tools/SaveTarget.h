#pragma once
// A check, before a run, that the board file given to --save can be created:
// so that a long run does not end in "Cannot create file" after all its
// output was printed. The save itself still reports what the check cannot
// foresee (a full disk, a folder removed during the run).

#include <string>

namespace flarvik {

// False when the file's folder does not exist or is not a writable folder,
// or when the file exists and is a folder or may not be written.
bool SaveTargetLooksCreatable(const std::string& path);

}  // namespace flarvik
