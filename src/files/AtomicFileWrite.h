#pragma once
// Writing a whole file so that readers only ever see the old one or the
// complete new one, whatever happens during the write.

#include <string>
#include <string_view>

namespace flarvik {

// Replaces the file at `path` with `bytes` so that the file is either the old
// one or the complete new one: the bytes go to a temporary file in the same
// folder, are flushed to the disk, and the temporary file is then renamed over
// the target. Throws EFCreateError ("Cannot create file <path>") on any
// failure, after removing the temporary file, with the reason apart
// (EFCreateError::Reason); an existing target is then left as it was. An
// existing target that may not be written is refused.
//
// The temporary file is created 0600 under a random name, or unnamed where
// the file system offers that (O_TMPFILE) and linked in just before the
// rename, so that even a killed process leaves nothing behind; SIGINT,
// SIGTERM and SIGHUP during the save remove it. A symbolic link is followed
// to the file it names (which a dangling link creates); the link stays. A
// replaced file keeps its permissions, and its owner and group where the
// user may set them.
enum class TemporaryFileKind {
    UnnamedWhereOffered,
    Named,  // the way taken where unnamed files are not offered
};
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         TemporaryFileKind kind = TemporaryFileKind::UnnamedWhereOffered);

}  // namespace flarvik
