// Hostile board files, made from the examples and the fuzzing corpus, loaded
// the ways the window and the headless tools load them: a refused file
// leaves the board as it was, an accepted one leaves a sound board. The
// full attack (thousands of files, also fed to flarvik-batch) is
// scripts/attack/mutated-boards.sh.
#include <fstream>

#include <gtest/gtest.h>

#include "BoardMutator.h"
#include "LoadCheck.h"
#include "files/TempDir.h"

namespace {

constexpr int Boards = 300;

TEST(MutatedBoardLoad, RefusedFilesChangeNothingAndAcceptedOnesAreSound)
{
    flarvik::testing::TempDir dir;
    flarvik::attack::BoardMutator mutator(
        flarvik::attack::ReadOriginals({FLARVIK_SOURCE_DIR "/examples", FLARVIK_SOURCE_DIR "/fuzz/corpus"}), 14);
    int accepted = 0;
    for (int k = 0; k < Boards; ++k) {
        const std::string path = dir.File("board.txt");
        {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            const std::string bytes = mutator.Next();
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        const auto verdict = flarvik::attack::CheckBoardLoad(path);
        accepted += verdict.accepted;
        for (const auto& fault : verdict.faults)
            ADD_FAILURE() << "board " << k << ": " << fault;
    }
    // Both kinds must occur, or the mutations miss the point.
    EXPECT_GT(accepted, Boards / 20);
    EXPECT_LT(accepted, Boards - Boards / 20);
}

}  // namespace
