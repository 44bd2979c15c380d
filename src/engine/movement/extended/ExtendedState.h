#pragma once
// The extended movement: a floor-field cellular automaton in metres and
// seconds. Everybody chooses a step from the same state, conflicts over a
// cell are settled at random (or, by friction, not at all), a person who
// cannot move waits, openings let through at most DoorFlow persons per
// metre per second, and each person heads for the opening that is quickest
// counting the queue there.

#include <array>
#include <cstdint>
#include <vector>

#include "board/Cell.h"
#include "engine/GenerationInput.h"
#include "engine/movement/Movement.h"
#include "engine/movement/extended/ExtendedParameters.h"
#include "engine/movement/extended/FloorField.h"
#include "engine/movement/extended/Pcg32.h"

namespace flarvik {

// Generations between two decisions of a person on its opening, each person
// at an offset of its own, and the gain in seconds that makes it switch.
inline constexpr int DecisionPeriod = 10;
inline constexpr double SwitchGain = 3.0;
// The fields follow a changed fire as soon as it has closed or opened an
// opening (every interior cell in front of it burns) for two generations in
// a row, so that a flickering fire does not recompute them every
// generation; otherwise at most every this many seconds.
inline constexpr double FireFieldSeconds = 10.0;
// Distances up to this many cells are told apart in the queue counts.
inline constexpr int QueueBuckets = 512;

// Large: one per simulation, on the heap; a run allocates only at its start.
struct ExtendedState {
    ExtendedParameters Parameters{};

    // The run: its source, its generation (from 1) and the step time.
    Pcg32 Random{};
    std::int32_t Generation = 0;
    double StepTime = 0.0;
    double FastestSpeed = 0.0;

    // Fields, and the walls and fire they were made from.
    Openings Exits{};
    std::array<std::uint8_t, PlaneCells> Masks{};
    std::vector<std::int32_t> WallFields;  // Exits.Count planes: walls only
    std::vector<std::int32_t> Fields;      // the same with burning cells avoided
    std::array<std::uint8_t, PlaneCells> WallsOfFields{};
    std::array<std::uint8_t, PlaneCells> FireOfFields{};
    std::int32_t FieldsGeneration = 0;
    std::int32_t FireFieldGenerations = 1;  // FireFieldSeconds in generations
    // The interior cells in front of each opening, opening after opening
    // (FrontEnd[o] ends those of o), and the openings the fields take as
    // closed by fire, one bit each.
    std::vector<std::uint16_t> Front;
    std::array<std::uint32_t, MaxOpenings> FrontEnd{};
    std::uint64_t Closed = 0;
    std::uint64_t ClosedBefore = 0;  // as the fire of the last generation closed them
    std::int32_t FieldComputations = 0;  // since the run started
    // Counts every computation of the fields in the life of this object,
    // runs after runs, so that weights kept from older fields are told apart.
    std::uint32_t FieldEpoch = 0;
    struct StepWeights {
        float Weight[8];
        std::uint32_t Epoch = 0;
    };
    std::vector<StepWeights> CellWeights;  // by opening, then by cell
    bool DecideAll = false;
    FieldScratch Scratch;

    // Openings: persons a generation may let through, and what is left.
    std::array<double, MaxOpenings> Capacity{};
    std::array<double, MaxOpenings> Budget{};
    // The queue's waiting time per person in it.
    std::array<double, MaxOpenings> SecondsPerPerson{};

    // People, by the cell they stand on, all of a person in one place so
    // that a step moves it at once.
    struct Person {
        float Gain = 0.0f;         // free speed / fastest speed
        float Credit = 0.0f;       // movement owed: a straight step costs 1, a diagonal sqrt(2)
        std::int32_t ReadyAt = 0;  // the first generation it may move in
        // The generation it was last looked at: a person found where nobody
        // was looked at in the generation before (drawn with the mouse where
        // somebody died or left) is met afresh.
        std::int32_t Seen = 0;
        std::uint8_t Exit = 0;     // the opening it heads for
        std::uint8_t Phase = 0;    // its offset among the generations of decision
        // 0 where nobody has been given a speed yet: the start of a run, or
        // a person drawn with the mouse.
        std::uint8_t Known = 0;
        // Who it is for the whole run, from 1 (trajectories); 0: nobody
        // stands here, or a person drawn with the mouse not yet met.
        std::int32_t Id = 0;
    };
    std::array<Person, PlaneCells> People{};
    // The identity of the next person met, and the run's spans, for
    // VisitExtendedPersons.
    std::int32_t NextId = 1;
    std::int32_t SpanCols = 0;
    std::int32_t SpanRows = 0;

    // Queues: people who chose an opening, by distance to it, this
    // generation; and those of the last generation nearer than a distance.
    std::vector<std::int32_t> Counts;
    std::vector<std::int32_t> Nearer;

    // Steps wanted this generation and their settling.
    struct Claim {
        std::uint16_t From;
        std::uint16_t To;
        float Cost;
    };
    std::vector<Claim> Claims;
    std::vector<std::uint16_t> Targets;
    std::vector<std::uint16_t> Entrants;
    std::array<std::uint8_t, PlaneCells> ClaimCount{};
    std::array<std::uint16_t, PlaneCells> Winner{};

    // Step weights by field gained, straight [0] and diagonal [1].
    static constexpr int MaxGain = 14;
    std::array<std::array<float, 2 * MaxGain + 1>, 2> Weights{};

    ExtendedState();
};

// The start of a run: fields from the walls and fire of `cells`, the
// source seeded from `seed`, nobody known yet; the people on open interior
// cells numbered from 1, row after row.
void BeginExtendedRun(ExtendedState& m, const CellGrid& cells, int spanCols, int spanRows, std::uint32_t seed);

// One generation of movement, in place of MoveEvacuees and under the same
// contract, except that nobody is crushed: who cannot step waits.
void MoveExtended(ExtendedState& m, CellGrid& cells, CellGrid& nextCells, const GenerationInput& in);

// Every person the state knows on `cells`, row after row, with its identity.
void VisitExtendedPersons(const ExtendedState& m, const CellGrid& cells, PersonVisitor& visitor);

}  // namespace flarvik
