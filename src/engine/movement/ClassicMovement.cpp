#include "engine/movement/ClassicMovement.h"

#include "engine/EvacueeMovement.h"

namespace flarvik {

void ClassicMovement::BeginRun(const MovementStart& start)
{
    field_ = &start.ExitField;
    random_.Seed(start.Seed);
    random_.Next();  // the first draw after seeding is discarded
    // A kept field never changes, so the exit preferences checked against
    // it in an earlier run hold without another look.
    const DistanceGrid* checked = move_.Preferences.checkedFor;
    move_.Reset();
    if (start.FieldKept && checked == field_)
        move_.Preferences.checkedFor = field_;
}

void ClassicMovement::Step(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in, std::int32_t& crushed)
{
    MoveEvacuees(cells, nextCells, *field_, move_, random_, in, crushed);
}

std::unique_ptr<Movement> MakeClassicMovement(const MovementParameters&, const ClassicParts& classic)
{
    return std::make_unique<ClassicMovement>(classic);
}

}  // namespace flarvik
