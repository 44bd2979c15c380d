#include "engine/movement/extended/FloorField.h"

#include <algorithm>

#include "board/Regions.h"

namespace flarvik {

void FindOpenings(const CellGrid& cells, int spanCols, int spanRows, Openings& openings)
{
    openings.Cells.clear();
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
            const int o = fresh ? openings.Count++ : MaxOpenings - 1;
            if (fresh)
                openings.FirstCell[o] = at;
            int top = 0;
            stack[top++] = at;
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
    for (int o = 0; o < openings.Count; ++o) {
        for (int i = 1; i <= spanCols - 2; ++i)
            for (int j = 1; j <= spanRows - 2; ++j)
                if (openings.Of[static_cast<std::size_t>(i * GridCapacity + j)] == o)
                    openings.Cells.push_back(static_cast<std::uint16_t>(i * GridCapacity + j));
        openings.CellsEnd[static_cast<std::size_t>(o)] = static_cast<std::uint32_t>(openings.Cells.size());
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
                if (open(ni, nj) && (!diagonal || (open(ni, j) && open(i, nj))))
                    mask = static_cast<std::uint8_t>(mask | (1u << k));
            }
            masks[i * GridCapacity + j] = mask;
        }
    }
}

FieldScratch::FieldScratch()
{
    // A bucket holds the cells of one tentative cost, each cell at most once.
    for (auto& b : buckets)
        b.reserve(PlaneCells);
    later.reserve(8 * PlaneCells);
}

void PrepareSpread(const std::array<std::uint8_t, PlaneCells>& masks, int spanCols, int spanRows, FieldScratch& scratch)
{
    scratch.spread.fill(0);
    for (int i = 1; i <= spanCols - 2; ++i) {
        for (int j = 1; j <= spanRows - 2; ++j) {
            const int c = i * GridCapacity + j;
            const std::uint8_t mask = masks[static_cast<std::size_t>(c)];
            std::uint8_t spread = 0;
            for (int k = 0; k < 8; ++k) {
                const int t = c + StepOffset(k);
                if ((mask & (1u << k)) != 0 && InInterior(t / GridCapacity, t % GridCapacity, spanCols, spanRows))
                    spread = static_cast<std::uint8_t>(spread | (1u << k));
            }
            scratch.spread[static_cast<std::size_t>(c)] = spread;
        }
    }
}

void ComputeField(const Openings& openings, int opening, int spanCols, int spanRows, const std::uint8_t* burning,
                  const std::uint8_t* cost, const std::int8_t* people, int count, FieldScratch& scratch,
                  std::int32_t* value, std::int32_t* length)
{
    const std::size_t span = static_cast<std::size_t>(spanCols) * GridCapacity;
    std::fill(value, value + span, FieldUnreached);
    std::fill(length, length + span, FieldUnreached);
    (void)spanRows;  // the span's columns hold its rows
    for (auto& b : scratch.buckets)
        b.clear();
    scratch.later.clear();
    std::fill(scratch.settled.begin(), scratch.settled.begin() + static_cast<std::ptrdiff_t>(span), 0);
    // The people still to be reached; once all are, the cells one step
    // around the last of them (no step costs more than 21).
    int unreached = people != nullptr ? count : -1;
    std::int32_t stopAfter = FieldUnreached;
    int pending = 0;
    const std::uint32_t first = opening > 0 ? openings.CellsEnd[static_cast<std::size_t>(opening - 1)] : 0;
    for (std::uint32_t n = first; n < openings.CellsEnd[static_cast<std::size_t>(opening)]; ++n) {
        const std::uint16_t at = openings.Cells[n];
        value[at] = 0;
        length[at] = 0;
        scratch.buckets[0].push_back(at);
        ++pending;
    }
    // Dial's algorithm, one count of crossings after the other. People walk
    // only from the interior onto the frame, so the frame's other cells
    // never carry a way on. A way that enters a burning cell waits in
    // `later` for the next count. Those ways come in the order of the costs
    // they were found from, each at most 16 below one found before it, so
    // letting them in up to 16 ahead of the cost under way keeps the ring
    // in order without sorting them.
    constexpr int Ring = 32;
    constexpr std::int32_t Ahead = 16;
    std::size_t next = 0;  // the first of `later` not yet let in
    std::size_t end = 0;   // the end of the ways of the count under way
    std::int32_t d = 0;
    const auto costOf = [&](std::size_t n) { return static_cast<std::int32_t>(scratch.later[n] >> 16); };
    for (;;) {
        if (d > stopAfter)
            break;
        if (pending == 0) {
            if (next == end) {
                if (end == scratch.later.size())
                    break;
                end = scratch.later.size();  // the next count of crossings
            }
            d = std::max(d, costOf(next) - Ahead);
        }
        for (; next < end && costOf(next) <= d + Ahead; ++next) {
            const auto t = static_cast<std::uint16_t>(scratch.later[next] & 0xFFFF);
            const std::int32_t v = costOf(next);
            if (value[t] == v) {
                scratch.buckets[static_cast<std::size_t>(v & (Ring - 1))].push_back(t);
                ++pending;
            }
        }
        auto& bucket = scratch.buckets[static_cast<std::size_t>(d & (Ring - 1))];
        for (std::size_t n = 0; n < bucket.size(); ++n) {
            const int c = bucket[n];
            --pending;
            if (value[c] != d || scratch.settled[static_cast<std::size_t>(c)] != 0)
                continue;
            scratch.settled[static_cast<std::size_t>(c)] = 1;
            if (unreached > 0 && people[c] != 0 && --unreached == 0)
                stopAfter = d + 21;
            const std::int32_t through = burning[c] == 1 ? FieldThroughFire : 0;
            if (through != 0 && d >= FieldUnreached - 2 * FieldThroughFire)
                continue;  // more crossings than any board can need
            const int times = cost != nullptr ? cost[c] : CostPlain;
            const std::int32_t straight = ((5 * times + 8) >> 4) + through;
            const std::int32_t diagonal = ((7 * times + 8) >> 4) + through;
            const std::int32_t walked = length[c];
            unsigned mask = scratch.spread[static_cast<std::size_t>(c)];
            while (mask != 0) {
                const int k = __builtin_ctz(mask);
                mask &= mask - 1;
                const int t = c + StepOffset(k);
                const std::int32_t nd = d + (k < 4 ? straight : diagonal);
                if (nd < value[t]) {
                    value[t] = nd;
                    length[t] = walked + StepCost[k];
                    if (through == 0) {
                        scratch.buckets[static_cast<std::size_t>(nd & (Ring - 1))].push_back(
                            static_cast<std::uint16_t>(t));
                        ++pending;
                    } else {
                        scratch.later.push_back((static_cast<std::uint64_t>(nd) << 16) | static_cast<std::uint64_t>(t));
                    }
                }
            }
        }
        bucket.clear();
        ++d;
    }
}

int FireDepthAt(const std::uint8_t* burning, const std::uint8_t* walls, int c, int limit, int spanCols, int spanRows)
{
    const int i = c / GridCapacity;
    const int j = c % GridCapacity;
    const auto clear = [&](int a, int b) {
        if (a < 1 || b < 1 || a > spanCols - 2 || b > spanRows - 2)
            return false;
        const int t = a * GridCapacity + b;
        return walls[t] == WallNone && burning[t] == 0;
    };
    if (clear(i, j))
        return 0;
    for (int r = 1; r <= limit; ++r) {
        // The ring at distance r: its first and last columns whole, the
        // top and bottom cells of the others.
        for (int b = j - r; b <= j + r; ++b)
            if (clear(i - r, b) || clear(i + r, b))
                return r;
        for (int a = i - r + 1; a <= i + r - 1; ++a)
            if (clear(a, j - r) || clear(a, j + r))
                return r;
    }
    return limit + 1;
}

}  // namespace flarvik
