#pragma once
#include <string>
#include <string_view>

namespace flarvik {

// Replaces the file at `path` with `bytes` so that the file is either the old
// one or the complete new one: the bytes go to a temporary file in the same
// folder, are flushed to the disk, and the temporary file is then renamed over
// the target. Throws EFCreateError ("Cannot create file <path>") on any
// failure, after removing the temporary file; an existing target is then left
// as it was. An existing target that may not be written is refused.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace flarvik
