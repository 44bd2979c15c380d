/*
 * Packs each person's start and exit cells into one number per cell for the movement model, and
 * unpacks them for the text of assign.txt.
 */
#include "study/AssignedExits.h"

namespace flarvik {

std::vector<ExitAssignment> ToExitAssignments(const std::vector<AssignedPerson>& people)
{
    std::vector<ExitAssignment> assigned;
    assigned.reserve(people.size());
    for (const AssignedPerson& p : people) {
        // X 2 and Y 4 become 3 * GridCapacity + 5, and the division and remainder in
        // ToAssignedPeople give 3 and 5 back. This holds while Y + 1 stays below GridCapacity.
        assigned.push_back({(p.X + 1) * GridCapacity + p.Y + 1, (p.ExitX + 1) * GridCapacity + p.ExitY + 1});
    }
    return assigned;
}

std::vector<AssignedPerson> ToAssignedPeople(const std::vector<ExitAssignment>& assigned)
{
    std::vector<AssignedPerson> people;
    people.reserve(assigned.size());
    for (const ExitAssignment& a : assigned) {
        people.push_back({a.Start / GridCapacity - 1, a.Start % GridCapacity - 1, a.Exit / GridCapacity - 1,
                          a.Exit % GridCapacity - 1});
    }
    return people;
}

std::string AssignedExitsText(const MovementParameters& parameters)
{
    const std::vector<ExitAssignment>& assigned = parameters.Extended.Assigned;
    return assigned.empty() ? std::string() : FormatExitAssignments(ToAssignedPeople(assigned));
}

}  // namespace flarvik
