#pragma once
// Removes a temporary file when SIGINT, SIGTERM or SIGHUP ends the program
// while the file has a name on the disk, so that an interrupted save leaves
// nothing behind. One such file at a time for the whole process.

#include <string>

namespace flarvik {

class PendingFileRemoval {
public:
    // From here on, until destruction, one of the three signals first
    // removes `name` and then takes the effect it had before (a signal that
    // was ignored stays ignored). Blocks while another thread holds one.
    explicit PendingFileRemoval(const std::string& name);
    // Forgets the name; the signals get their former handling back.
    ~PendingFileRemoval();

    PendingFileRemoval(const PendingFileRemoval&) = delete;
    PendingFileRemoval& operator=(const PendingFileRemoval&) = delete;
};

}  // namespace flarvik
