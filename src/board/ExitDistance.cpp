#include "board/ExitDistance.h"

#include <cstdint>

#include "board/Regions.h"

namespace flarvik {

namespace {

constexpr int Capacity = GridCapacity * GridCapacity;

struct Neighbour {
    int di;
    int dj;
};

constexpr Neighbour Neighbours[8] = {
    {-1, 0}, {+1, 0}, {0, -1}, {0, +1}, {-1, -1}, {-1, +1}, {+1, -1}, {+1, +1},
};

}  // namespace

void ComputeExitDistance(const CellGrid& cells, int spanCols, int spanRows, DistanceGrid& distance)
{
    // Breadth-first search seeded with every exit: each cell is reached
    // first along a shortest chain of allowed moves, which gives the same
    // values as relaxing the whole board one distance layer at a time.
    std::uint16_t queue[Capacity];
    int tail = 0;

    for (int i = 0; i < spanCols; ++i) {
        for (int j = 0; j < spanRows; ++j) {
            if (OnFrameLine(i, j, spanCols, spanRows) && cells[i][j].Wall == WallNone) {
                distance[i][j] = 0;
                queue[tail++] = static_cast<std::uint16_t>(i * GridCapacity + j);
            } else {
                distance[i][j] = Unreached;
            }
        }
    }

    for (int head = 0; head < tail; ++head) {
        const int i = queue[head] / GridCapacity;
        const int j = queue[head] % GridCapacity;
        const std::int32_t next = distance[i][j] + 1;
        for (const Neighbour& n : Neighbours) {
            const int ti = i + n.di;
            const int tj = j + n.dj;
            if (ti < 0 || tj < 0 || ti >= spanCols || tj >= spanRows)
                continue;
            if (distance[ti][tj] != Unreached || cells[ti][tj].Wall != WallNone)
                continue;
            // A diagonal move must not cut past the corner of a wall.
            if (n.di != 0 && n.dj != 0 &&
                (cells[ti][j].Wall != WallNone || cells[i][tj].Wall != WallNone))
                continue;
            distance[ti][tj] = next;
            queue[tail++] = static_cast<std::uint16_t>(ti * GridCapacity + tj);
        }
    }
}

}  // namespace flarvik
