#pragma once
// The classic movement behind the movement interface: the steps of
// MoveEvacuees on the run's exit-distance field, with the movement state
// and the program's random source the program keeps for its runs.

#include <memory>

#include "engine/movement/MovementModel.h"

namespace flarvik {

class ClassicMovement final : public Movement {
public:
    explicit ClassicMovement(const ClassicParts& parts) : move_(parts.Move), random_(parts.Random) {}

    void SetParameters(const MovementParameters&) override {}
    // Seeds the random source (state := seed, one draw discarded) and
    // empties the movement state.
    void BeginRun(const MovementStart& start) override;
    void Step(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in, std::int32_t& crushed) override;

private:
    MoveState& move_;
    RandomSource& random_;
    const DistanceGrid* field_ = nullptr;  // the field of the run started last
};

std::unique_ptr<Movement> MakeClassicMovement(const MovementParameters& parameters, const ClassicParts& classic);

}  // namespace flarvik
