#pragma once
// Loads one board file the ways the window and the headless tools do and
// checks the outcome: all of them accept or refuse the file alike, a
// refused file leaves board and settings exactly as they were, and an
// accepted one leaves a sound board holding what the file says.

#include <string>
#include <vector>

namespace flarvik::attack {

struct LoadVerdict {
    bool accepted = false;
    std::vector<std::string> faults;  // empty when everything held
};

LoadVerdict CheckBoardLoad(const std::string& path);

}  // namespace flarvik::attack
