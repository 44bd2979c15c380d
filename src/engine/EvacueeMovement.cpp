#include "engine/EvacueeMovement.h"

namespace flarvik {

namespace {

// Whether a person may step onto [i][j]: nobody has claimed it in this
// generation and it is no wall. Fire and the current occupant do not matter.
inline bool IsFree(const CellGrid& cells, const CellGrid& nextCells, int i, int j)
{
    return nextCells[i][j].Person == 0 && cells[i][j].Wall == WallNone;
}

// Exit-seeking: the free, reachable neighbour with the smallest distance;
// the first in the directed order wins a tie.
bool ChooseExitStep(const CellGrid& cells, const CellGrid& nextCells, const DistanceGrid& distance,
                    int i, int j, Step& chosen)
{
    std::int32_t best = FarDistance;
    bool found = false;
    for (const Step& d : DirectedOrder) {
        const int ti = i + d.dx;
        const int tj = j + d.dy;
        const std::int32_t dist = distance[ti][tj];
        if (IsFree(cells, nextCells, ti, tj) && dist != Unreached && dist < best) {
            chosen = d;
            best = dist;
            found = true;
        }
    }
    return found;
}

// Random step: one of the free neighbours, listed in the random order.
bool ChooseRandomStep(const CellGrid& cells, const CellGrid& nextCells, RandomSource& random, int i,
                      int j, Step& chosen)
{
    Step candidates[8];
    int count = 0;
    for (const Step& d : RandomOrder) {
        if (IsFree(cells, nextCells, i + d.dx, j + d.dy))
            candidates[count++] = d;
    }
    if (count == 0)
        return false;
    chosen = candidates[random.Next() % count];
    return true;
}

}  // namespace

void MoveEvacuees(CellGrid& cells, CellGrid& nextCells, const DistanceGrid& exitDistance,
                  MoveState& state, RandomSource& random, const MoveParams& params,
                  std::int32_t& crushed)
{
    auto& intent = state.MoveIntent;
    Step& chosen = state.ChosenStep;
    intent = {};

    for (int i = 2; i <= params.spanCols - 3; ++i) {
        for (int j = 2; j <= params.spanRows - 3; ++j) {
            const Cell& cell = cells[i][j];
            if (cell.Person == 0 || cell.Wall != WallNone)
                continue;

            const int draw = random.Next() % 100;
            const SmallStep proposal = intent[i][j];
            bool steps;
            if (params.groupEffect && (proposal.dx != 0 || proposal.dy != 0) &&
                IsFree(cells, nextCells, i + proposal.dx, j + proposal.dy)) {
                chosen = {proposal.dx, proposal.dy};
                steps = true;
            } else if (draw < params.exitSeekPercent && exitDistance[i][j] != Unreached) {
                steps = ChooseExitStep(cells, nextCells, exitDistance, i, j, chosen);
            } else {
                steps = ChooseRandomStep(cells, nextCells, random, i, j, chosen);
            }

            if (steps)
                nextCells[i + chosen.dx][j + chosen.dy].Person = cell.Person;
            else
                ++crushed;  // ChosenStep keeps the step chosen for an earlier person

            // Propose the step to the four neighbours the scan reaches later.
            const SmallStep pass{static_cast<std::int8_t>(chosen.dx), static_cast<std::int8_t>(chosen.dy)};
            intent[i][j + 1] = pass;
            intent[i + 1][j - 1] = pass;
            intent[i + 1][j] = pass;
            intent[i + 1][j + 1] = pass;
        }
    }

    for (int i = 0; i < params.spanCols; ++i) {
        for (int j = 0; j < params.spanRows; ++j)
            cells[i][j].Person = nextCells[i][j].Person;
    }
}

}  // namespace flarvik
