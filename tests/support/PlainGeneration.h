/*
 * Fire spreads from the old layer in cells into next, people then step from cells into next, and
 * the last phase removes and tallies whoever died or got out. The first two phases copy their
 * finished layer back into cells. Fire must run before movement, because it empties the people
 * layer of next that movement fills and tests for free places. Counters are added to, so the
 * caller sets their starting values.
 */
#pragma once
// The three phases of a generation written cell by cell, straight from
// their rules, with no regard for speed: the yardstick for the library's
// column-at-a-time versions (AdvanceFire, MoveEvacuees, CountCasualties),
// with the same input and the same reports to the casualty sink.

#include <cstdint>

#include "board/Cell.h"
#include "board/ExitDistance.h"
#include "engine/EvacueeMovement.h"
#include "engine/GenerationInput.h"
#include "engine/MoveState.h"
#include "engine/RunObserver.h"
#include "platform/Random.h"

namespace flarvik::test {

// Burn counters rise before anyone moves, from the fire a person stands in at the start. Walls are
// skipped and take whatever fire next already holds for them.
inline void PlainAdvanceFire(CellGrid& cells, CellGrid& next, const GenerationInput& in)
{
    const int spanCols = in.SpanCols;
    const int spanRows = in.SpanRows;
    for (int i = 2; i <= spanCols - 3; ++i) {
        for (int j = 2; j <= spanRows - 3; ++j) {
            const CellRef c = cells[i][j];
            if (c.Wall != 0)
                continue;
            if (c.Fire == 1 && c.Person != 0 && c.Person < 127)
                ++c.Person;
            const int n = cells[i - 1][j - 1].Fire + cells[i][j - 1].Fire + cells[i + 1][j - 1].Fire +
                          cells[i - 1][j].Fire + cells[i + 1][j].Fire + cells[i - 1][j + 1].Fire +
                          cells[i][j + 1].Fire + cells[i + 1][j + 1].Fire;
            // With FireLonelyBelow 2 and FireCrowdAbove 3, say, a burning cell lives on 2 or 3
            // burning neighbours and goes out on 1 or 4.
            if (c.Fire == 1)
                next[i][j].Fire = (n < in.FireLonelyBelow || n > in.FireCrowdAbove) ? 0 : 1;
            else
                next[i][j].Fire = (in.FireBirthMin <= n && n <= in.FireBirthMax) ? 1 : c.Fire;
        }
    }
    for (int i = 0; i < spanCols; ++i) {
        for (int j = 0; j < spanRows; ++j) {
            cells[i][j].Fire = next[i][j].Fire;
            next[i][j].Person = 0;
        }
    }
}

inline void PlainMoveEvacuees(CellGrid& cells, CellGrid& next, const DistanceGrid& distance, MoveState& state,
                              RandomSource& random, const GenerationInput& in, std::int32_t& crushed)
{
    // Looks for people in next, not cells, so a place whose occupant has yet to move can be free,
    // while one already taken this generation is not.
    auto free = [&](int i, int j) { return next[i][j].Person == 0 && cells[i][j].Wall == 0; };
    state.MoveIntent = {};
    Step& chosen = state.ChosenStep;
    for (int i = 2; i <= in.SpanCols - 3; ++i) {
        for (int j = 2; j <= in.SpanRows - 3; ++j) {
            if (cells[i][j].Person == 0 || cells[i][j].Wall != 0)
                continue;
            // Drawn even if a group step leaves it unused; skipping it would shift all later
            // draws. With ExitSeekPercent 30, values 0 to 29 seek an exit.
            const int draw = random.Next() % 100;
            // Left by neighbours scanned earlier. The latest write wins, so a person at [i][j - 1]
            // outranks those in column i - 1.
            const SmallStep p = state.MoveIntent[i][j];
            bool steps = false;
            if (in.Snapshot.GroupEffect && (p.dx != 0 || p.dy != 0) && free(i + p.dx, j + p.dy)) {
                chosen = {p.dx, p.dy};
                steps = true;
            } else if (draw < in.Snapshot.ExitSeekPercent && distance[i][j] != Unreached) {
                std::int32_t best = FarDistance;
                for (const Step& d : DirectedOrder) {
                    const std::int32_t t = distance[i + d.dx][j + d.dy];
                    // Strictly less, so the first of equally near steps in DirectedOrder is kept.
                    if (free(i + d.dx, j + d.dy) && t != Unreached && t < best) {
                        chosen = d;
                        best = t;
                        steps = true;
                    }
                }
            } else {
                Step list[8];
                int count = 0;
                for (const Step& d : RandomOrder) {
                    if (free(i + d.dx, j + d.dy))
                        list[count++] = d;
                }
                if (count > 0) {
                    chosen = list[random.Next() % count];
                    steps = true;
                }
            }
            if (steps) {
                next[i + chosen.dx][j + chosen.dy].Person = cells[i][j].Person;
            } else {
                // Nobody can stay put: without a step the person is not written to next and so
                // disappears.
                ++crushed;
                if (in.Sink != nullptr)
                    in.Sink->PersonCrushed(i, j);
            }
            const SmallStep pass{static_cast<std::int8_t>(chosen.dx), static_cast<std::int8_t>(chosen.dy)};
            state.MoveIntent[i][j + 1] = pass;
            state.MoveIntent[i + 1][j - 1] = pass;
            state.MoveIntent[i + 1][j] = pass;
            state.MoveIntent[i + 1][j + 1] = pass;
        }
    }
    // Covers the whole span area, so people the loop above skipped, such as those on walls, vanish
    // without a report.
    for (int i = 0; i < in.SpanCols; ++i) {
        for (int j = 0; j < in.SpanRows; ++j)
            cells[i][j].Person = next[i][j].Person;
    }
}

inline void PlainCountCasualties(CellGrid& cells, const GenerationInput& in, std::int32_t& people,
                                 std::int32_t& dead, std::int32_t& rescued)
{
    const int spanCols = in.SpanCols;
    const int spanRows = in.SpanRows;
    for (int i = 1; i <= spanCols - 2; ++i) {
        for (int j = 1; j <= spanRows - 2; ++j) {
            const CellRef c = cells[i][j];
            // Death is tested before rescue, so nobody counts as both. With BurnsToDeath 3, a
            // counter of 4 dies even on the frame.
            if (c.Person > in.Snapshot.BurnsToDeath) {
                ++dead;
                c.Person = 0;
                if (in.Sink != nullptr)
                    in.Sink->PersonDied(i, j);
            }
            if ((i == 1 || j == 1 || i == spanCols - 2 || j == spanRows - 2) && c.Person != 0) {
                ++rescued;
                c.Person = 0;
                if (in.Sink != nullptr)
                    in.Sink->PersonRescued(i, j);
            }
            if (c.Person != 0)
                ++people;
        }
    }
}

}  // namespace flarvik::test
