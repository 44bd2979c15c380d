// Loads every named board file as the window and the headless tools do and
// prints, for each, "accepted" or "refused" and any fault found; exits 1
// when a fault was found.
//   flarvik_check_board_loads FILE...
#include <cstdio>

#include "LoadCheck.h"

int main(int argc, char** argv)
{
    int accepted = 0;
    int faulty = 0;
    for (int k = 1; k < argc; ++k) {
        const auto verdict = flarvik::attack::CheckBoardLoad(argv[k]);
        std::printf("%s %s\n", verdict.accepted ? "accepted" : "refused", argv[k]);
        for (const auto& fault : verdict.faults)
            std::printf("  FAULT %s\n", fault.c_str());
        accepted += verdict.accepted;
        faulty += !verdict.faults.empty();
    }
    std::printf("loads checked: %d, accepted: %d, refused: %d, with faults: %d\n", argc - 1, accepted,
                argc - 1 - accepted, faulty);
    return faulty == 0 ? 0 : 1;
}
