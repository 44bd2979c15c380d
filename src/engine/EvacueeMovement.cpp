#include "engine/EvacueeMovement.h"

#include <bit>

#include "engine/ColumnLanes.h"
#include "engine/RunObserver.h"

namespace flarvik {

using namespace lanes;

namespace {

// Whether a person may step onto [i][j]: nobody has claimed it in this
// generation and it is no wall. Fire and the current occupant do not matter.
inline bool IsFree(const CellGrid& cells, const CellGrid& nextCells, int i, int j)
{
    return (nextCells[i][j].Person | cells[i][j].Wall) == 0;  // both empty; no branch
}

// Exit-seeking: the free, reachable neighbour with the smallest distance;
// the first in the directed order wins a tie.
bool ChooseExitStep(const CellGrid& cells, const CellGrid& nextCells, const DistanceGrid& distance,
                    int i, int j, Step& chosen)
{
    std::int32_t best = FarDistance;
    int bestIndex = -1;
    for (int d = 0; d < 8; ++d) {
        const int ti = i + DirectedOrder[d].dx;
        const int tj = j + DirectedOrder[d].dy;
        const std::int32_t dist = distance[ti][tj];
        const bool better = IsFree(cells, nextCells, ti, tj) & (dist != Unreached) & (dist < best);
        best = better ? dist : best;
        bestIndex = better ? d : bestIndex;
    }
    if (bestIndex < 0)
        return false;
    chosen = DirectedOrder[bestIndex];
    return true;
}

// value % count for a random value (below 32768) and a count of 1 to 8, by
// a multiplication instead of a division: floor(value * ceil(2^20 / count)
// / 2^20) is the exact quotient for every such pair.
inline int RemainderOfDraw(int value, int count)
{
    static constexpr std::uint64_t Reciprocal[9] = {
        0, 1u << 20, (1u << 20) / 2, (1u << 20) / 3 + 1, (1u << 20) / 4,
        (1u << 20) / 5 + 1, (1u << 20) / 6 + 1, (1u << 20) / 7 + 1, (1u << 20) / 8};
    const auto quotient = static_cast<int>((static_cast<std::uint64_t>(value) * Reciprocal[count]) >> 20);
    return value - quotient * count;
}

// Random step: one of the free neighbours, listed in the random order.
bool ChooseRandomStep(const CellGrid& cells, const CellGrid& nextCells, RandomSource& random, int i,
                      int j, Step& chosen)
{
    int candidates[8];
    int count = 0;
    for (int d = 0; d < 8; ++d) {
        candidates[count] = d;
        count += IsFree(cells, nextCells, i + RandomOrder[d].dx, j + RandomOrder[d].dy);
    }
    if (count == 0)
        return false;
    chosen = RandomOrder[candidates[RemainderOfDraw(random.Next(), count)]];
    return true;
}

// Moves or crushes the person on [i][j] and passes the chosen step on.
void MovePerson(CellGrid& cells, CellGrid& nextCells, const DistanceGrid& exitDistance, MoveState& state,
                RandomSource& random, const GenerationInput& in, std::int32_t& crushed, int i, int j)
{
    auto& intent = state.MoveIntent;
    Step& chosen = state.ChosenStep;

    const int draw = random.Next() % 100;
    const SmallStep proposal = intent[i][j];
    bool steps;
    // Reading the proposed target is safe even without a proposal: (0, 0)
    // names the person's own cell.
    const bool follows = in.Snapshot.GroupEffect & ((proposal.dx | proposal.dy) != 0) &
                         IsFree(cells, nextCells, i + proposal.dx, j + proposal.dy);
    if (follows) {
        chosen = {proposal.dx, proposal.dy};
        steps = true;
    } else if (draw < in.Snapshot.ExitSeekPercent && exitDistance[i][j] != Unreached) {
        steps = ChooseExitStep(cells, nextCells, exitDistance, i, j, chosen);
    } else {
        steps = ChooseRandomStep(cells, nextCells, random, i, j, chosen);
    }

    if (steps) {
        nextCells[i + chosen.dx][j + chosen.dy].Person = cells[i][j].Person;
    } else {
        ++crushed;  // ChosenStep keeps the step chosen for an earlier person
        if (in.Sink != nullptr)
            in.Sink->PersonCrushed(i, j);
    }

    // Propose the step to the four neighbours the scan reaches later.
    const SmallStep pass{static_cast<std::int8_t>(chosen.dx), static_cast<std::int8_t>(chosen.dy)};
    intent[i][j + 1] = pass;
    intent[i + 1][j - 1] = pass;
    intent[i + 1][j] = pass;
    intent[i + 1][j + 1] = pass;
}

// The rows of interior column `col` whose cell holds a person to move
// (Person != 0 on open floor), as bits of two words: rows 0..63, 64..127.
// Chunks start on Person bytes and step six cells, so the person lanes
// are lanes 0, 3, ..., 15 of every chunk.
void PeopleRows(const std::uint8_t* col, int end, const ColumnMask& interiorPerson, std::uint64_t (&rows)[2])
{
    rows[0] = rows[1] = 0;
    constexpr int RowsPerChunk = 6;
    for (int b = 2 * CellBytes + PersonByte, row = 2; b < end; b += RowsPerChunk * CellBytes, row += RowsPerChunk) {
        const Lanes person = Load(col + b);
        const Lanes wall = Load(col + b + 1);  // the Wall byte follows the Person byte
        const std::uint32_t bits = LaneBits((person != 0) & (wall == 0) & interiorPerson.At(b));
        const std::uint64_t six = (bits & 1u) | ((bits >> 2) & 2u) | ((bits >> 4) & 4u) | ((bits >> 6) & 8u) |
                                  ((bits >> 8) & 16u) | ((bits >> 10) & 32u);
        if (row < 64)
            rows[0] |= six << row;
        if (row > 58)
            rows[1] |= row >= 64 ? six << (row - 64) : six >> (64 - row);
    }
}

}  // namespace

void MoveEvacuees(CellGrid& cells, CellGrid& nextCells, const DistanceGrid& exitDistance,
                  MoveState& state, RandomSource& random, const GenerationInput& in,
                  std::int32_t& crushed)
{
    state.MoveIntent = {};

    // Moves change only nextCells, so which cells hold somebody to move can
    // be read column by column before the column's people are moved; they
    // are then taken in row order, exactly as a plain scan would.
    const ColumnMask interiorPerson(PersonByte, 2, in.SpanRows - 3);
    const int end = CellBytes * (in.SpanRows - 2);
    for (int i = 2; i <= in.SpanCols - 3; ++i) {
        std::uint64_t rows[2];
        PeopleRows(Column(cells, i), end, interiorPerson, rows);
        for (int w = 0; w < 2; ++w) {
            for (std::uint64_t bits = rows[w]; bits != 0; bits &= bits - 1) {
                const int j = 64 * w + std::countr_zero(bits);
                MovePerson(cells, nextCells, exitDistance, state, random, in, crushed, i, j);
            }
        }
    }

    // Copy-back of the claims over the whole span area.
    const ColumnMask spanPerson(PersonByte, 0, in.SpanRows - 1);
    for (int i = 0; i < in.SpanCols; ++i) {
        std::uint8_t* col = Column(cells, i);
        const std::uint8_t* next = Column(nextCells, i);
        ForEachChunk(CellBytes * in.SpanRows,
                     [&](int b) { Store(col + b, Choose(spanPerson.At(b), Load(next + b), Load(col + b))); });
    }
}

}  // namespace flarvik
