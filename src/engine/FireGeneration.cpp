#include "engine/FireGeneration.h"

#include <cstdint>

namespace flarvik {

namespace {

// The burn counter stops at the top of its signed 8-bit range instead of
// wrapping round to a negative value and then to 0 (which would make a
// burning person vanish uncounted).
constexpr std::int8_t MaxPerson = 127;

int FireNeighbours(const std::array<Cell, GridCapacity>& left, const std::array<Cell, GridCapacity>& mid,
                   const std::array<Cell, GridCapacity>& right, int j)
{
    return left[j - 1].Fire + mid[j - 1].Fire + right[j - 1].Fire + left[j].Fire + right[j].Fire +
           left[j + 1].Fire + mid[j + 1].Fire + right[j + 1].Fire;
}

}  // namespace

void AdvanceFire(CellGrid& cells, CellGrid& nextCells, const Settings& settings)
{
    const int spanCols = settings.SpanCols;
    const int spanRows = settings.SpanRows;
    const std::int32_t lonelyBelow = settings.FireLonelyBelow;
    const std::int32_t crowdAbove = settings.FireCrowdAbove;
    const std::int32_t birthMin = settings.FireBirthMin;
    const std::int32_t birthMax = settings.FireBirthMax;

    // Pass 1: every open interior cell decides its next fire from the
    // current grid; only the visited cell's own Person changes in `cells`,
    // so the order of the visit does not matter.
    for (int i = 2; i <= spanCols - 3; ++i) {
        const auto& left = cells[i - 1];
        auto& mid = cells[i];
        const auto& right = cells[i + 1];
        auto& next = nextCells[i];
        for (int j = 2; j <= spanRows - 3; ++j) {
            Cell& cell = mid[j];
            if (cell.Wall != WallNone)
                continue;
            if (cell.Fire == 1 && cell.Person != 0 && cell.Person < MaxPerson)
                ++cell.Person;
            const int n = FireNeighbours(left, mid, right, j);
            std::uint8_t result;
            if (cell.Fire == 1)
                result = (n < lonelyBelow || n > crowdAbove) ? 0 : 1;
            else
                result = (birthMin <= n && n <= birthMax) ? 1 : cell.Fire;
            next[j].Fire = result;
        }
    }

    // Pass 2: copy the fire back over the whole span area and empty the
    // person claims for the movement that follows.
    for (int i = 0; i < spanCols; ++i) {
        auto& col = cells[i];
        auto& next = nextCells[i];
        for (int j = 0; j < spanRows; ++j) {
            col[j].Fire = next[j].Fire;
            next[j].Person = 0;
        }
    }
}

}  // namespace flarvik
