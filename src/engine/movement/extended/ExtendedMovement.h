#pragma once
// The extended movement behind the movement interface: its state, fields
// and source (ExtendedState), made once and kept from run to run.

#include <memory>
#include <string>

#include "engine/movement/MovementModel.h"
#include "engine/movement/extended/ExtendedState.h"

namespace flarvik {

class ExtendedMovement final : public Movement {
public:
    explicit ExtendedMovement(const MovementParameters& parameters);

    void SetParameters(const MovementParameters& parameters) override { state_->Parameters = parameters.Extended; }
    void BeginRun(const MovementStart& start) override;
    // Nobody is crushed: who cannot step waits.
    void Step(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in, std::int32_t& crushed) override;
    void VisitPersons(const CellGrid& cells, PersonVisitor& visitor) const override;

    ExtendedState& State() { return *state_; }

private:
    std::unique_ptr<ExtendedState> state_;  // large: on the heap
};

std::unique_ptr<Movement> MakeExtendedMovement(const MovementParameters& parameters, const ClassicParts& classic);
double ExtendedStepTime(const MovementParameters& parameters);
double ExtendedCellSize(const MovementParameters& parameters);
std::string ExtendedProblem(const MovementParameters& parameters);

}  // namespace flarvik
