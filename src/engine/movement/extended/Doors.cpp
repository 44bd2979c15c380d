#include "engine/movement/extended/Doors.h"

#include <algorithm>

#include "board/Regions.h"

namespace flarvik {

namespace {

// One stretch of equal cross-sections: along `axis` 0 the cross-sections
// are columns (rows lo..hi of columns first..last), along 1 they are rows
// (columns lo..hi of rows first..last).
struct Stretch {
    int axis, first, last, lo, hi;
    int Width() const { return hi - lo + 1; }
};

// The runs of open interior cells across one axis: for every cell, the
// first and last cell of its run. Axis 0: runs down a column; 1: along a row.
void Runs(const CellGrid& cells, int spanCols, int spanRows, int axis, std::vector<std::int16_t>& lo,
          std::vector<std::int16_t>& hi)
{
    lo.assign(PlaneCells, -1);
    hi.assign(PlaneCells, -1);
    const int lines = axis == 0 ? spanCols : spanRows;
    const int length = axis == 0 ? spanRows : spanCols;
    const auto at = [axis](int line, int k) { return axis == 0 ? line * GridCapacity + k : k * GridCapacity + line; };
    for (int line = 2; line <= lines - 3; ++line) {
        int k = 2;
        while (k <= length - 3) {
            if (cells.WallPlane.at[at(line, k)] != WallNone) {
                ++k;
                continue;
            }
            const int a = k;
            while (k <= length - 3 && cells.WallPlane.at[at(line, k)] == WallNone)
                ++k;
            for (int n = a; n < k; ++n) {
                lo[static_cast<std::size_t>(at(line, n))] = static_cast<std::int16_t>(a);
                hi[static_cast<std::size_t>(at(line, n))] = static_cast<std::int16_t>(k - 1);
            }
        }
    }
}

}  // namespace

Passages::Passages()
{
    Width.reserve(PlaneCells / 2);
}

void FindPassages(const CellGrid& cells, int spanCols, int spanRows, Passages& passages)
{
    std::vector<Stretch> stretches;
    std::vector<std::int16_t> lo;
    std::vector<std::int16_t> hi;
    for (int axis = 0; axis < 2; ++axis) {
        Runs(cells, spanCols, spanRows, axis, lo, hi);
        const int lines = axis == 0 ? spanCols : spanRows;
        const int length = axis == 0 ? spanRows : spanCols;
        const auto at = [axis](int line, int k) {
            return static_cast<std::size_t>(axis == 0 ? line * GridCapacity + k : k * GridCapacity + line);
        };
        const auto same = [&](int line, int a, int b) {
            return line >= 2 && line <= lines - 3 && lo[at(line, a)] == a && hi[at(line, a)] == b;
        };
        // Some cell of `line` within a..b is open (an exit of the frame too).
        const auto open = [&](int line, int a, int b) {
            if (line < 1 || line > lines - 2)
                return false;
            for (int k = std::max(a, 1); k <= std::min(b, length - 2); ++k)
                if (cells.WallPlane.at[at(line, k)] == WallNone)
                    return true;
            return false;
        };
        // The run of `line` through a..b holds a..b and more.
        const auto wider = [&](int line, int a, int b) {
            if (line < 2 || line > lines - 3 || lo[at(line, a)] < 0)
                return false;
            return lo[at(line, a)] <= a && hi[at(line, a)] >= b && (lo[at(line, a)] < a || hi[at(line, a)] > b);
        };
        for (int line = 2; line <= lines - 3; ++line) {
            for (int k = 2; k <= length - 3; ++k) {
                const int a = lo[at(line, k)];
                if (a != k)
                    continue;  // not the start of a run
                const int b = hi[at(line, k)];
                if (same(line - 1, a, b))
                    continue;  // inside a stretch begun before
                int last = line;
                while (same(last + 1, a, b))
                    ++last;
                // A passage leads from one space to another, wider at one
                // end at least, and one of its sides is a wall that stands
                // free between the two: not a room's edge against a wall,
                // nor the part of a room beside a door.
                const auto free = [&](int k) { return open(line - 1, k, k) && open(last + 1, k, k); };
                if (open(line - 1, a, b) && open(last + 1, a, b) && (wider(line - 1, a, b) || wider(last + 1, a, b)) &&
                    (free(a - 1) || free(b + 1)))
                    stretches.push_back({axis, line, last, a, b});
            }
        }
    }
    // Narrower stretches first, so that a cell in two belongs to the narrower.
    std::stable_sort(stretches.begin(), stretches.end(),
                     [](const Stretch& x, const Stretch& y) { return x.Width() < y.Width(); });
    passages.Of.fill(NoPassage);
    passages.Width.clear();
    passages.Count = 0;
    for (const Stretch& s : stretches) {
        if (passages.Count >= NoPassage)
            break;
        bool any = false;
        for (int line = s.first; line <= s.last; ++line) {
            for (int k = s.lo; k <= s.hi; ++k) {
                const int c = s.axis == 0 ? line * GridCapacity + k : k * GridCapacity + line;
                if (passages.Of[static_cast<std::size_t>(c)] == NoPassage) {
                    passages.Of[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(passages.Count);
                    any = true;
                }
            }
        }
        if (any) {
            passages.Width.push_back(s.Width());
            ++passages.Count;
        }
    }
}

void SetDoorCapacities(DoorRule& rule, const Openings& exits, const Passages& passages, double doorFlow,
                       double cellSize, double stepTime)
{
    const std::size_t doors = MaxOpenings + static_cast<std::size_t>(passages.Count);
    rule.On = doorFlow > 0.0;
    rule.Capacity.assign(doors, 0.0);
    rule.Budget.assign(doors, 0.0);
    rule.Entering.assign(doors, 0);
    for (std::size_t d = 0; d < doors; ++d) {
        const int width = d < MaxOpenings ? exits.Width[d] : passages.Width[d - MaxOpenings];
        rule.Capacity[d] = doorFlow * width * cellSize * stepTime;
        rule.Budget[d] = rule.Capacity[d] + 1.0;
    }
}

}  // namespace flarvik
