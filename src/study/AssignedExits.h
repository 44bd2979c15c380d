#pragma once
// The people with an exit of their own (--assign) between the file's
// cells and the extended model's parameters, and as a study folder keeps
// them (assign.txt).

#include <string>
#include <vector>

#include "engine/movement/MovementParameters.h"
#include "files/ExitAssignments.h"

namespace flarvik {

// The file's people as the model takes them, and back.
std::vector<ExitAssignment> ToExitAssignments(const std::vector<AssignedPerson>& people);
std::vector<AssignedPerson> ToAssignedPeople(const std::vector<ExitAssignment>& assigned);

// The text of assign.txt for the parameters' assignments; empty when there are none.
std::string AssignedExitsText(const MovementParameters& parameters);

}  // namespace flarvik
