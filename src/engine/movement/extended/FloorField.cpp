/*
 * Turns the wall plane into integer walking distances, one field per opening. FindOpenings labels
 * the exit cells, while ComputeMoveMasks works out the legal steps between open cells.
 * PrepareSpread then narrows those steps by scratch.blocked, which the caller fills beforehand,
 * and ComputeOpeningField runs a shortest-path search outwards from the cells of one opening. One
 * PrepareSpread serves the fields of several openings until the masks or the blocked cells change.
 */
#include "engine/movement/extended/FloorField.h"

#include <algorithm>

#include "board/Regions.h"

namespace flarvik {

void FindOpenings(const CellGrid& cells, int spanCols, int spanRows, Openings& openings)
{
    openings.Count = 0;
    openings.Of.fill(NoOpening);
    openings.Width.fill(0);
    const auto isExit = [&](int i, int j) {
        return InFrame(i, j, spanCols, spanRows) && cells.WallPlane.at[i * GridCapacity + j] == WallNone;
    };
    // Column-major scan; every exit not yet in an opening starts one, grown
    // along the frame by side-sharing neighbours.
    std::array<int, 4 * GridCapacity> stack{};
    for (int i = 1; i <= spanCols - 2; ++i) {
        for (int j = 1; j <= spanRows - 2; ++j) {
            const int at = i * GridCapacity + j;
            if (!isExit(i, j) || openings.Of[at] != NoOpening)
                continue;
            const bool fresh = openings.Count < MaxOpenings;
            // Once 64 openings exist, a further group gets index 63: its cells add to that Width,
            // while FirstCell keeps the cell of the group that created the index.
            const int o = fresh ? openings.Count++ : MaxOpenings - 1;
            if (fresh)
                openings.FirstCell[o] = at;
            int top = 0;
            stack[top++] = at;
            // Marked when pushed, not when popped, so no cell enters the stack twice and Width
            // counts it once.
            openings.Of[at] = static_cast<std::uint8_t>(o);
            while (top > 0) {
                const int c = stack[--top];
                ++openings.Width[o];
                for (int k = 0; k < 4; ++k) {
                    const int ni = c / GridCapacity + StepDx[k];
                    const int nj = c % GridCapacity + StepDy[k];
                    const int n = ni * GridCapacity + nj;
                    if (isExit(ni, nj) && openings.Of[n] == NoOpening) {
                        openings.Of[n] = static_cast<std::uint8_t>(o);
                        stack[top++] = n;
                    }
                }
            }
        }
    }
}

void ComputeMoveMasks(const CellGrid& cells, int spanCols, int spanRows, std::array<std::uint8_t, PlaneCells>& masks)
{
    masks.fill(0);
    const auto open = [&](int i, int j) {
        return InVisibleArea(i, j, spanCols, spanRows) && cells.WallPlane.at[i * GridCapacity + j] == WallNone;
    };
    for (int i = 1; i <= spanCols - 2; ++i) {
        for (int j = 1; j <= spanRows - 2; ++j) {
            if (!open(i, j))
                continue;
            std::uint8_t mask = 0;
            for (int k = 0; k < 8; ++k) {
                const int ni = i + StepDx[k];
                const int nj = j + StepDy[k];
                const bool diagonal = k >= 4;
                // A diagonal needs both cells beside it open: from (5,5) to (4,4), these are (4,5)
                // and (5,4). The way back tests the same two, so the masks are symmetric and a
                // search from the exits may follow them in reverse.
                if (open(ni, nj) && (!diagonal || (open(ni, j) && open(i, nj))))
                    mask = static_cast<std::uint8_t>(mask | (1u << k));
            }
            masks[i * GridCapacity + j] = mask;
        }
    }
}

FieldScratch::FieldScratch()
{
    // A bucket holds the cells of one tentative distance, each cell at most once.
    for (auto& b : buckets)
        b.reserve(PlaneCells);
}

void PrepareSpread(const std::array<std::uint8_t, PlaneCells>& masks, int spanCols, int spanRows,
                   FieldScratch& scratch)
{
    // Only interior cells can be targets, so blocked is not consulted for the frame: a blocked
    // exit cell still starts its field at 0.
    std::array<std::uint8_t, PlaneCells> target{};
    for (int i = 2; i <= spanCols - 3; ++i)
        for (int j = 2; j <= spanRows - 3; ++j)
            target[static_cast<std::size_t>(i * GridCapacity + j)] =
                scratch.blocked[static_cast<std::size_t>(i * GridCapacity + j)] == 0 ? 1 : 0;
    scratch.spread.fill(0);
    for (int i = 1; i <= spanCols - 2; ++i) {
        for (int j = 1; j <= spanRows - 2; ++j) {
            const int c = i * GridCapacity + j;
            const std::uint8_t mask = masks[static_cast<std::size_t>(c)];
            std::uint8_t spread = 0;
            for (int k = 0; k < 8; ++k)
                if ((mask & (1u << k)) != 0 && target[static_cast<std::size_t>(c + StepOffset(k))] != 0)
                    spread = static_cast<std::uint8_t>(spread | (1u << k));
            scratch.spread[static_cast<std::size_t>(c)] = spread;
        }
    }
}

void ComputeOpeningField(const Openings& openings, int opening, int spanCols, int spanRows, FieldScratch& scratch,
                         std::int32_t* field)
{
    std::fill(field, field + PlaneCells, FieldUnreached);
    for (auto& b : scratch.buckets)
        b.clear();
    // Entries waiting in all buckets, outdated ones included; the search ends when none is left,
    // at once if the opening has no cells.
    int pending = 0;
    for (int i = 1; i <= spanCols - 2; ++i) {
        for (int j = 1; j <= spanRows - 2; ++j) {
            const int at = i * GridCapacity + j;
            if (openings.Of[static_cast<std::size_t>(at)] == opening) {
                field[at] = 0;
                scratch.buckets[0].push_back(static_cast<std::uint16_t>(at));
                ++pending;
            }
        }
    }
    // Dial's algorithm: the distances in flight span at most 8 values, one
    // ring slot each. People walk only from the interior onto the frame, so
    // the frame's other cells never carry a way on.
    for (std::int32_t d = 0; pending > 0; ++d) {
        // Steps cost 5 or 7, so from d=10 new entries go to slots 7 and 1, never to slot 2 being
        // read; the loop therefore never appends to its own bucket.
        auto& bucket = scratch.buckets[static_cast<std::size_t>(d & 7)];
        for (std::size_t n = 0; n < bucket.size(); ++n) {
            const int c = bucket[n];
            --pending;
            // Drops an entry overtaken by a shorter way: a cell queued at 21 by a diagonal from 14
            // may then get 20 by a straight step from 15, and its entry at 21 must not spread.
            if (field[c] != d)
                continue;
            unsigned mask = scratch.spread[static_cast<std::size_t>(c)];
            while (mask != 0) {
                const int k = __builtin_ctz(mask);
                mask &= mask - 1;
                const int t = c + StepOffset(k);
                const std::int32_t nd = d + StepCost[k];
                if (nd < field[t]) {
                    field[t] = nd;
                    scratch.buckets[static_cast<std::size_t>(nd & 7)].push_back(static_cast<std::uint16_t>(t));
                    ++pending;
                }
            }
        }
        // The slot is used again for d + 8, so it has to be empty by then.
        bucket.clear();
    }
}

}  // namespace flarvik
