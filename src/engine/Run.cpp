#include "engine/Run.h"

#include "engine/EvacueeMovement.h"
#include "engine/FireGeneration.h"

namespace flarvik {

RunSnapshot TakeSnapshot(const Settings& settings)
{
    return {settings.BurnsToDeath, settings.ExitSeekPercent, settings.GroupEffect};
}

void CountCasualties(CellGrid& cells, int spanCols, int spanRows, std::int32_t burnsToDeath,
                     std::int32_t& people, std::int32_t& dead, std::int32_t& rescued)
{
    for (int i = 1; i <= spanCols - 2; ++i) {
        for (int j = 1; j <= spanRows - 2; ++j) {
            Cell& cell = cells[i][j];
            if (cell.Person > burnsToDeath) {
                ++dead;
                cell.Person = 0;
            }
            // Anybody on the frame now has just stepped onto an exit: the
            // movement's copy-back removed whoever stood there before.
            const bool onFrame = i == 1 || j == 1 || i == spanCols - 2 || j == spanRows - 2;
            if (onFrame && cell.Person != 0) {
                ++rescued;
                cell.Person = 0;
            }
            if (cell.Person != 0)
                ++people;
        }
    }
}

void Run::Start(const RunSnapshot& snapshot, const Settings& settings, std::uint32_t seed)
{
    snapshot_ = snapshot;
    ComputeExitDistance(cells_, settings.SpanCols, settings.SpanRows, exitDistance_);
    random_.Seed(seed);
    random_.Next();  // the first draw after seeding is discarded
    move_.Reset();
}

void Run::AdvanceFirePhase(const Settings& settings)
{
    AdvanceFire(cells_, nextCells_, settings);
}

void Run::MovePhase(const Settings& settings, std::int32_t& crushed)
{
    const MoveParams params{settings.SpanCols, settings.SpanRows, snapshot_.ExitSeekPercent,
                            snapshot_.GroupEffect};
    MoveEvacuees(cells_, nextCells_, exitDistance_, move_, random_, params, crushed);
}

void Run::AccountPhase(const Settings& settings, std::int32_t& people, std::int32_t& dead,
                       std::int32_t& rescued)
{
    CountCasualties(cells_, settings.SpanCols, settings.SpanRows, snapshot_.BurnsToDeath, people, dead,
                    rescued);
}

void Run::Generation(const Settings& settings, Totals& totals)
{
    AdvanceFirePhase(settings);
    MovePhase(settings, totals.crushed);
    totals.people = 0;
    AccountPhase(settings, totals.people, totals.dead, totals.rescued);
}

}  // namespace flarvik
