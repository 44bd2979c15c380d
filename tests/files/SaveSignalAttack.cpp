// Not a test: the attack behind the interrupted-save test at full size, run
// by hand. Sends each of SIGINT, SIGTERM, SIGHUP and SIGKILL N times (200
// unless given) a random 0 to 4 ms into a child that saves over and over,
// with either kind of temporary file, and prints what the saves left behind.
//
//   flarvik_save_signal_attack [N] [FOLDER]

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "files/InterruptedSaves.h"
#include "files/TempDir.h"

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    flarvik::testing::TempDir scratch;
    const std::filesystem::path folder = argc > 2 ? std::filesystem::path(argv[2]) : scratch.Path();
    std::mt19937 random(std::random_device{}());
    std::printf("temporary file  signal   sent  ended-by-it  temporary-files-left  damaged-targets\n");
    int left = 0;
    for (const auto kind : {flarvik::TemporaryFileKind::UnnamedWhereOffered, flarvik::TemporaryFileKind::Named}) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
            const auto f =
                flarvik::testing::InterruptSaves(folder, signal, count, std::chrono::microseconds(4000), random, kind);
            std::printf("%-14s  %-7s %5d  %11d  %20d  %15d\n",
                        kind == flarvik::TemporaryFileKind::Named ? "named" : "unnamed", sigabbrev_np(signal),
                        f.signalsSent, f.endedBySignal, f.leftovers, f.damagedTargets);
            if (signal != SIGKILL || kind != flarvik::TemporaryFileKind::Named) {
                left += f.leftovers + f.damagedTargets;  // nothing removes a named file after SIGKILL
            }
        }
    }
    return left == 0 ? 0 : 1;
}
