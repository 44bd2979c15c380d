#pragma once
// Study boards drawn as pictures, and a sink that keeps what a study hands
// on, for tests.

#include <map>
#include <memory>
#include <vector>

#include "study/StudyRunner.h"
#include "support/BoardPicture.h"

namespace flarvik::test {

inline std::unique_ptr<StudyBoard> MakeStudyBoard(const Picture& picture)
{
    const auto sim = MakeSimulation(picture);
    auto board = std::make_unique<StudyBoard>();
    board->Settings = sim->Settings;
    board->Cells = sim->Cells;
    board->NextCells = sim->NextCells;
    return board;
}

class KeepingSink final : public StudySink {
public:
    void RunDone(const RunRow& row) override { Rows.push_back(row); }
    void SettingDone(int setting, const SettingFigures& figures) override
    {
        Order.push_back(setting);
        Figures[setting] = figures;
    }

    std::vector<RunRow> Rows;
    std::vector<int> Order;
    std::map<int, SettingFigures> Figures;
};

}  // namespace flarvik::test
