/*
 * Adapts the movement interface to the free functions that work on one ExtendedState. BeginRun
 * must come before Step, since it derives the step time, step weights and fields that Step reads.
 */
#include "engine/movement/extended/ExtendedMovement.h"

namespace flarvik {

ExtendedMovement::ExtendedMovement(const MovementParameters& parameters) : state_(std::make_unique<ExtendedState>())
{
    // Writes through state_, so the state has to exist already; step time and weights follow new
    // parameters only at the next BeginRun.
    SetParameters(parameters);
}

void ExtendedMovement::BeginRun(const MovementStart& start)
{
    BeginExtendedRun(*state_, start.Cells, start.SpanCols, start.SpanRows, start.Seed);
}

void ExtendedMovement::Step(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in, std::int32_t&)
{
    // The crushed count is left as the caller passed it.
    MoveExtended(*state_, cells, nextCells, in);
}

void ExtendedMovement::VisitPersons(const CellGrid& cells, PersonVisitor& visitor) const
{
    VisitExtendedPersons(*state_, cells, visitor);
}

std::unique_ptr<Movement> MakeExtendedMovement(const MovementParameters& parameters, const ClassicParts&)
{
    return std::make_unique<ExtendedMovement>(parameters);
}

double ExtendedStepTime(const MovementParameters& parameters)
{
    return parameters.Extended.StepTime();
}

double ExtendedCellSize(const MovementParameters& parameters)
{
    return parameters.Extended.CellSize;
}

std::string ExtendedProblem(const MovementParameters& parameters)
{
    return ExtendedParameterProblem(parameters.Extended);
}

}  // namespace flarvik
