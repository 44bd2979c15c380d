#pragma once
// How the people of a run move, one interface for every movement model: the
// start of a run on a board and the movement phase of one generation. A
// model's parameters are handed over before a run starts; everything a run
// needs is allocated then, never per generation.

#include <cstdint>

#include "board/Cell.h"
#include "board/ExitDistance.h"
#include "engine/GenerationInput.h"
#include "engine/movement/MovementParameters.h"

namespace flarvik {

// What the start of a run hands the movement.
struct MovementStart {
    const CellGrid& Cells;  // the board at START
    std::int32_t SpanCols = 0;
    std::int32_t SpanRows = 0;
    std::uint32_t Seed = 0;  // the run's seed
    // The run's exit-distance field, the same until the run has ended.
    const DistanceGrid& ExitField;
    // True: the field was worked out once for many runs of the same walls
    // and spans and never changes between them.
    bool FieldKept = false;
};

// Told where each person a movement keeps track of stands: `id` is the
// person's for the whole run (from 1), (col, row) index Cells, like CellGrid.
class PersonVisitor {
public:
    virtual ~PersonVisitor() = default;
    virtual void Person(std::int32_t id, int col, int row) = 0;
};

class Movement {
public:
    virtual ~Movement() = default;

    // The parameters of the runs started from now on (each model reads its
    // own part).
    virtual void SetParameters(const MovementParameters& parameters) = 0;
    // The start of a run: the model's state made afresh for `start`.
    virtual void BeginRun(const MovementStart& start) = 0;
    // The movement phase of one generation, after AdvanceFire (which leaves
    // nextCells.Person empty): every person on an open interior cell moves,
    // waits or is crushed (adding one to `crushed` and telling in.Sink
    // where); people anywhere else vanish uncounted. Ends with the people
    // copied back from nextCells over the span area of `cells`.
    virtual void Step(CellGrid& cells, CellGrid& nextCells, const GenerationInput& in, std::int32_t& crushed) = 0;
    // Tells `visitor` of every person on `cells` (the board after BeginRun or
    // after a generation) that the model knows by an identity of its own,
    // row after row from the top, each row from the left. A model whose
    // people keep no identity (MovementModel::TracksPersons false) tells of
    // nobody.
    virtual void VisitPersons(const CellGrid& /*cells*/, PersonVisitor& /*visitor*/) const {}
};

}  // namespace flarvik
