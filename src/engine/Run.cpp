#include "engine/Run.h"

#include "engine/EvacueeMovement.h"
#include "engine/FireGeneration.h"
#include "engine/ColumnLanes.h"

namespace flarvik {

RunSnapshot TakeSnapshot(const Settings& settings)
{
    return {settings.BurnsToDeath, settings.ExitSeekPercent, settings.GroupEffect};
}

namespace {

// Death, rescue and head count for one cell, in that order.
void AccountCell(Cell& cell, bool onFrame, std::int32_t burnsToDeath, std::int32_t& people,
                 std::int32_t& dead, std::int32_t& rescued)
{
    if (cell.Person > burnsToDeath) {
        ++dead;
        cell.Person = 0;
    }
    // Anybody on the frame has just stepped onto an exit: the movement's
    // copy-back removed whoever stood there before.
    if (onFrame && cell.Person != 0) {
        ++rescued;
        cell.Person = 0;
    }
    if (cell.Person != 0)
        ++people;
}

}  // namespace

void CountCasualties(CellGrid& cells, int spanCols, int spanRows, std::int32_t burnsToDeath,
                     std::int32_t& people, std::int32_t& dead, std::int32_t& rescued)
{
    using namespace lanes;
    const int lastCol = spanCols - 2;
    const int lastRow = spanRows - 2;

    // The frame, cell by cell.
    for (int i = 1; i <= lastCol; ++i) {
        const bool frameCol = i == 1 || i == lastCol;
        for (int j = 1; j <= lastRow; j += (frameCol || j == lastRow) ? 1 : lastRow - 1)
            AccountCell(cells[i][j], true, burnsToDeath, people, dead, rescued);
    }

    // The interior sixteen bytes at a time: death and head count only.
    // Every cell of the interior is independent of the others, so the order
    // of the visit does not change the result. A threshold beyond the byte
    // range means nobody (127 or more) or everybody (below -128) dies.
    const ColumnMask interiorPerson(PersonByte, 2, spanRows - 3);
    const Lanes threshold = Splat(ClampToByte(burnsToDeath));
    const Lanes everybody = Splat(burnsToDeath < -128 ? -1 : 0);
    const int end = CellBytes * (spanRows - 2);
    for (int i = 2; i <= spanCols - 3; ++i) {
        std::uint8_t* col = Column(cells, i);
        Lanes deadLanes{};
        Lanes peopleLanes{};
        for (int b = 2 * CellBytes + PersonByte; b < end; b += LaneCount) {
            const Lanes mask = interiorPerson.At(b);
            const Lanes person = Load(col + b);
            const Lanes dies = ((person > threshold) | everybody) & mask;
            const Lanes left = person & ~dies;
            deadLanes -= dies;
            peopleLanes -= (left != 0) & mask;
            Store(col + b, left);
        }
        dead += SumLanes(deadLanes);
        people += SumLanes(peopleLanes);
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
