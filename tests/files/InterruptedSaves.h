#pragma once
// Saves cut short by a signal: a child process saves a board over and over
// until the signal, sent a random 0 to `maxDelay` after the child starts,
// ends it; then the folder is searched for what the saves left behind.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "board/NewBoard.h"
#include "files/AtomicFileWrite.h"
#include "files/BoardFile.h"

namespace flarvik::testing {

struct InterruptedSaveFigures {
    int signalsSent = 0;
    int endedBySignal = 0;     // the rest ended otherwise: a failure
    int leftovers = 0;         // files other than the target left in the folder
    int damagedTargets = 0;    // the target neither the old nor a new board
};

inline InterruptedSaveFigures InterruptSaves(const std::filesystem::path& folder, int signal, int count,
                                             std::chrono::microseconds maxDelay, std::mt19937& random,
                                             TemporaryFileKind kind = TemporaryFileKind::UnnamedWhereOffered)
{
    static CellGrid cells{}, next{};
    NewBoard(cells, next, 102, 102);
    cells[50][50].Person = 1;
    const std::string target = (folder / "plan.txt").string();
    SaveBoardFile(target, cells, 102, 102);
    const std::string board = FormatBoardText(cells, 102, 102);

    InterruptedSaveFigures figures;
    std::uniform_int_distribution<long> delay(0, maxDelay.count());
    for (int k = 0; k < count; ++k) {
        const pid_t child = ::fork();
        if (child == 0) {
            std::signal(signal, SIG_DFL);
            for (;;) {
                WriteFileAtomically(target, board, kind);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, signal);
        ++figures.signalsSent;
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == signal) {
            ++figures.endedBySignal;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename() != "plan.txt") {
                ++figures.leftovers;
                std::filesystem::remove(entry.path());
            }
        }
        std::string now;
        if (std::FILE* file = std::fopen(target.c_str(), "rb")) {
            char buffer[16384];
            std::size_t got = 0;
            while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
                now.append(buffer, got);
            }
            std::fclose(file);
        }
        if (now != board) {
            ++figures.damagedTargets;
        }
    }
    return figures;
}

}  // namespace flarvik::testing
