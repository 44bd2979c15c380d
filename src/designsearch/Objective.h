#pragma once
// What a search compares: the outcome of each run as a whole number, larger
// is better, and the three objectives it can rank by.

#include <cstdint>
#include <optional>
#include <string_view>

#include "study/RunRow.h"

namespace flarvik::search {

// The figures of a run a search keeps and writes (a row of its runs.csv).
struct RunOutcome {
    std::int32_t PeopleStart = 0;
    std::int32_t PeopleOffFloor = 0;
    std::int32_t Dead = 0;
    std::int32_t Crushed = 0;
    std::int32_t Rescued = 0;
    std::int32_t Left = 0;
    std::int32_t EvacuationTime = 0;  // 0: nobody rescued
    std::int32_t Rescued50 = 0;
    std::int32_t Rescued90 = 0;
    std::int32_t Cleared = 0;

    bool operator==(const RunOutcome&) const = default;
};
RunOutcome OutcomeOf(const RunRow& row);

enum class Objective : std::uint8_t { Deaths, Rescued, Time };
inline constexpr Objective Objectives[] = {Objective::Deaths, Objective::Rescued, Objective::Time};

// "deaths", "rescued", "time": --objective and ranking.csv's columns.
const char* ObjectiveName(Objective objective);
std::optional<Objective> FindObjective(std::string_view name);

// The time until every survivor was out, cut at `generations` for a run that
// ended with people still on the board (censored): the generation of the
// last rescue, 0 when nobody was rescued.
inline std::int32_t ClearTime(const RunOutcome& run, std::int32_t generations)
{
    return run.Left > 0 ? generations : run.EvacuationTime;
}

// The run's outcome by the objective, larger better: minus the dead and
// crushed, the rescued, minus the clear time.
inline std::int64_t Score(const RunOutcome& run, Objective objective, std::int32_t generations)
{
    switch (objective) {
    case Objective::Deaths: return -(std::int64_t{run.Dead} + run.Crushed);
    case Objective::Rescued: return run.Rescued;
    case Objective::Time: return -std::int64_t{ClearTime(run, generations)};
    }
    return 0;
}

}  // namespace flarvik::search
