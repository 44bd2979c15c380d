/*
 * Copies the figures a search needs out of a run's row, and turns objectives into their names and
 * back.
 */
#include "designsearch/Objective.h"

namespace flarvik::search {

RunOutcome OutcomeOf(const RunRow& row)
{
    // Filled by position: the order must match the fields of RunOutcome, which share one type, so
    // a swap would still compile.
    return {row.PeopleStart, row.PeopleOffFloor, row.Dead,      row.Crushed,   row.Rescued,
            row.Left,        row.EvacuationTime, row.Rescued50, row.Rescued90, row.Cleared};
}

const char* ObjectiveName(Objective objective)
{
    switch (objective) {
    case Objective::Deaths: return "deaths";
    case Objective::Rescued: return "rescued";
    case Objective::Time: return "time";
    }
    return "";
}

std::optional<Objective> FindObjective(std::string_view name)
{
    for (const Objective objective : Objectives) {
        if (name == ObjectiveName(objective)) {
            return objective;
        }
    }
    return std::nullopt;
}

}  // namespace flarvik::search
