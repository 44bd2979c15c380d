#include "engine/movement/extended/ExtendedState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "board/Regions.h"

namespace flarvik {

namespace {

constexpr float Sqrt2 = 1.41421356f;
// Movement owed is capped so that a person who waited does not sprint.
constexpr float MaxCredit = 1.0f + Sqrt2;
// The grid's own bound on a door, for the waiting that route choice
// expects where the door rule allows more: a cell in front of a door that
// empties is entered only in the next generation, and with the people
// behind it a lane passes about this many persons a generation.
constexpr double LaneRate = 0.4;

// One bit for each opening whose front cells all burn.
std::uint64_t ClosedOpenings(const ExtendedState& m, const CellGrid& cells)
{
    std::uint64_t closed = 0;
    std::uint32_t first = 0;
    for (int o = 0; o < m.Exits.Count; ++o) {
        const std::uint32_t end = m.FrontEnd[static_cast<std::size_t>(o)];
        bool all = end > first;
        for (std::uint32_t n = first; n < end && all; ++n)
            all = cells.FirePlane.at[m.Front[n]] == 1;
        if (all)
            closed |= std::uint64_t{1} << o;
        first = end;
    }
    return closed;
}

bool SameSpan(const std::uint8_t* plane, const std::array<std::uint8_t, PlaneCells>& copy, int spanCols)
{
    return std::memcmp(plane, copy.data(), static_cast<std::size_t>(spanCols) * GridCapacity) == 0;
}

// The field of opening `o` from the walls, the fire and the crowd of
// `cells`.
void ComputeFieldOf(ExtendedState& m, const CellGrid& cells, int spanCols, int spanRows, int o, std::uint64_t closed)
{
    const auto at = static_cast<std::size_t>(o) * PlaneCells;
    ComputeField(m.Exits, o, spanCols, spanRows, cells.FirePlane.at, m.Crowds.Cost.data(), cells.PersonPlane.at,
                 PeopleCounted(m.Crowds), m.Scratch, m.Fields.data() + at, m.Lengths.data() + at);
    ExtendedState::FieldState& state = m.FieldStates[static_cast<std::size_t>(o)];
    // Route choice follows a field that the fire changed.
    if (state.Stale || state.ComputedAt == 0)
        m.DecideAll = true;
    state.ComputedAt = m.Generation;
    state.Stale = false;
    state.Epoch = ++m.FieldEpoch;
    const std::uint64_t bit = std::uint64_t{1} << o;
    m.Closed = (m.Closed & ~bit) | (closed & bit);
    ++m.FieldComputations;
}

// Computes the fields that are due (see FireFieldSeconds), the most urgent
// and the oldest first, at most FieldsPerGeneration of them.
void FollowFireAndCrowds(ExtendedState& m, const CellGrid& cells, int spanCols, int spanRows)
{
    if (!SameSpan(cells.FirePlane.at, m.FireBefore, spanCols)) {
        for (int o = 0; o < m.Exits.Count; ++o)
            m.FieldStates[static_cast<std::size_t>(o)].Stale = true;
        std::memcpy(m.FireBefore.data(), cells.FirePlane.at, PlaneCells);
    }
    const std::uint64_t closed = ClosedOpenings(m, cells);
    // Closed or opened by fire for two generations in a row.
    const std::uint64_t turned = (closed ^ m.Closed) & ~(closed ^ m.ClosedBefore);
    m.ClosedBefore = closed;
    // Nobody to guide: the fields wait, stale, for the next person drawn.
    if (PeopleCounted(m.Crowds) == 0)
        return;
    std::array<std::int64_t, MaxOpenings> due{};
    int count = 0;
    for (int o = 0; o < m.Exits.Count; ++o) {
        const ExtendedState::FieldState& state = m.FieldStates[static_cast<std::size_t>(o)];
        const std::int32_t age = m.Generation - state.ComputedAt;
        int urgency = 0;
        if (((turned >> o) & 1U) != 0)
            urgency = 3;
        else if (state.Used && state.Stale && age >= m.FireFieldGenerations)
            urgency = 2;
        else if ((state.Used && age >= m.CrowdFieldGenerations) || (state.Stale && age >= m.StaleFieldGenerations))
            urgency = 1;
        if (urgency > 0)
            due[static_cast<std::size_t>(count++)] = (std::int64_t{urgency} << 40) + (std::int64_t{age} << 8) + o;
    }
    if (count == 0)
        return;
    const int computed = std::min(count, FieldsPerGeneration);
    std::partial_sort(due.begin(), due.begin() + computed, due.begin() + count, std::greater<>());
    ComputeCrowdCosts(m.Crowds);
    for (int n = 0; n < computed; ++n)
        ComputeFieldOf(m, cells, spanCols, spanRows, static_cast<int>(due[static_cast<std::size_t>(n)] & 0xFF), closed);
}

// Seconds of waiting per person in the queue of each opening: the door
// rule's flow, or the grid's where it allows less.
void SetRouteCapacities(ExtendedState& m)
{
    for (int o = 0; o < MaxOpenings; ++o) {
        const auto at = static_cast<std::size_t>(o);
        double perGeneration = m.Exits.Width[at] * LaneRate;
        if (m.Doors.On)
            perGeneration = std::min(perGeneration, m.Doors.Capacity[at]);
        m.SecondsPerPerson[at] = perGeneration > 0 ? m.StepTime / perGeneration : 0.0;
    }
}

void ComputeWallFields(ExtendedState& m, const CellGrid& cells, int spanCols, int spanRows)
{
    FindOpenings(cells, spanCols, spanRows, m.Exits);
    ComputeMoveMasks(cells, spanCols, spanRows, m.Masks);
    m.Front.clear();
    for (int o = 0; o < m.Exits.Count; ++o) {
        const std::size_t first = m.Front.size();
        for (int i = 1; i <= spanCols - 2; ++i) {
            for (int j = 1; j <= spanRows - 2; ++j) {
                const int e = i * GridCapacity + j;
                if (m.Exits.Of[static_cast<std::size_t>(e)] != o)
                    continue;
                for (int k = 0; k < 8; ++k) {
                    const int t = e + StepOffset(k);
                    if ((m.Masks[static_cast<std::size_t>(e)] & (1u << k)) != 0 &&
                        InInterior(t / GridCapacity, t % GridCapacity, spanCols, spanRows) &&
                        std::find(m.Front.begin() + static_cast<std::ptrdiff_t>(first), m.Front.end(), t) ==
                            m.Front.end())
                        m.Front.push_back(static_cast<std::uint16_t>(t));
                }
            }
        }
        m.FrontEnd[static_cast<std::size_t>(o)] = static_cast<std::uint32_t>(m.Front.size());
    }
    const auto planes = static_cast<std::size_t>(m.Exits.Count) * PlaneCells;
    m.Fields.resize(planes);
    m.Lengths.resize(planes);
    // At least one plane, for people with no opening to head for.
    m.CellWeights.resize(std::max<std::size_t>(planes, PlaneCells));
    PrepareSpread(m.Masks, spanCols, spanRows, m.Scratch);
    std::memcpy(m.WallsOfFields.data(), cells.WallPlane.at, PlaneCells);
    FindPassages(cells, spanCols, spanRows, m.Inner);
    SetDoorCapacities(m.Doors, m.Exits, m.Inner, m.Parameters.DoorFlow, m.Parameters.CellSize, m.StepTime);
    SetRouteCapacities(m);
    PrepareCrowding(m.Crowds, cells, spanCols, spanRows, m.Parameters.CellSize);
    CountPeople(m.Crowds, cells);
    ComputeCrowdCosts(m.Crowds);
    m.Counts.assign(static_cast<std::size_t>(m.Exits.Count) * QueueBuckets, 0);
    m.Nearer.assign(static_cast<std::size_t>(m.Exits.Count) * QueueBuckets, 0);
    const std::uint64_t closed = ClosedOpenings(m, cells);
    m.Closed = closed;
    m.ClosedBefore = closed;
    for (int o = 0; o < m.Exits.Count; ++o) {
        m.FieldStates[static_cast<std::size_t>(o)] = {};
        ComputeFieldOf(m, cells, spanCols, spanRows, o, closed);
    }
    std::memcpy(m.FireBefore.data(), cells.FirePlane.at, PlaneCells);
}

int Bucket(std::int32_t length)
{
    return std::min(length / FieldUnit, QueueBuckets - 1);
}

// Seconds to opening `o` from cell `c` by a way without fire: walking,
// then waiting behind those nearer to it who chose it; HUGE_VAL when every
// way crosses fire or none exists. `secondsPerUnit`: the person's walking
// time per field unit.
double TimeTo(const ExtendedState& m, int o, int c, double secondsPerUnit)
{
    const auto at = static_cast<std::size_t>(o) * PlaneCells + static_cast<std::size_t>(c);
    if (m.Fields[at] >= FieldThroughFire)
        return HUGE_VAL;
    const std::int32_t length = m.Lengths[at];
    const std::int32_t queue =
        m.Nearer[static_cast<std::size_t>(o) * QueueBuckets + static_cast<std::size_t>(Bucket(length))];
    return length * secondsPerUnit + queue * m.SecondsPerPerson[static_cast<std::size_t>(o)];
}

// The opening for the person on `c`. A person keeps its opening unless
// another is at least SwitchGain quicker, or its own can be reached only
// through fire; an assigned person keeps its own while it can be reached
// without fire. When every way crosses fire, the way across the fewest
// burning cells.
void ChooseExit(ExtendedState& m, int c, bool fresh)
{
    ExtendedState::Person& person = m.People[static_cast<std::size_t>(c)];
    if (m.Exits.Count == 0) {
        person.Exit = 0;
        return;
    }
    const auto field = [&](int o) {
        return m.Fields[static_cast<std::size_t>(o) * PlaneCells + static_cast<std::size_t>(c)];
    };
    const int now = person.Exit;
    const bool nowSafe = now < m.Exits.Count && field(now) < FieldThroughFire;
    if (person.Assigned != 0 && nowSafe)
        return;
    const double speed = person.Gain * m.FastestSpeed;
    const double secondsPerUnit = m.Parameters.CellSize / FieldUnit / speed;
    int best = -1;
    double bestTime = HUGE_VAL;
    int ties = 0;
    for (int o = 0; o < m.Exits.Count; ++o) {
        const double t = TimeTo(m, o, c, secondsPerUnit);
        if (t == HUGE_VAL)
            continue;
        if (best < 0 || t < bestTime - 1e-9) {
            best = o;
            bestTime = t;
            ties = 1;
        } else if (t <= bestTime + 1e-9 && m.Random.Below(static_cast<std::uint32_t>(++ties)) == 0) {
            best = o;  // ties settled at random, each as likely
        }
    }
    if (best < 0) {
        // Every way crosses fire: the fewest burning cells, then the cheapest.
        std::int32_t least = FieldUnreached;
        for (int o = 0; o < m.Exits.Count; ++o) {
            if (field(o) < least) {
                least = field(o);
                best = o;
            }
        }
        person.Exit = static_cast<std::uint8_t>(best < 0 ? 0 : best);
        return;
    }
    if (!fresh && nowSafe && TimeTo(m, now, c, secondsPerUnit) <= bestTime + SwitchGain)
        return;
    person.Exit = static_cast<std::uint8_t>(best);
}

// Speed, pre-movement time, decision offset and opening of a person first
// seen on `c`.
void MeetPerson(ExtendedState& m, int c)
{
    const ExtendedParameters& p = m.Parameters;
    double speed = p.SpeedMean;
    if (p.SpeedSd > 0.0) {
        // Normal by Box-Muller, redrawn until within the bounds.
        for (int attempt = 0;; ++attempt) {
            const double u = 1.0 - m.Random.Unit();
            const double v = m.Random.Unit();
            speed = p.SpeedMean + p.SpeedSd * std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
            if ((speed >= p.SpeedMin && speed <= p.SpeedMax) || attempt == 100) {
                speed = std::clamp(speed, p.SpeedMin, p.SpeedMax);
                break;
            }
        }
    }
    std::int32_t wait = 0;
    if (p.PremovementMax > 0.0) {
        const double t = p.PremovementMin + (p.PremovementMax - p.PremovementMin) * m.Random.Unit();
        wait = static_cast<std::int32_t>(std::lround(t / m.StepTime));
    }
    ExtendedState::Person& person = m.People[static_cast<std::size_t>(c)];
    // The people of the start board were numbered when the run began; a
    // person drawn later is given the next number.
    if (person.Known != 0 || person.Id == 0)
        person.Id = m.NextId++;
    person.Gain = static_cast<float>(std::min(1.0, speed / m.FastestSpeed));
    person.Credit = 0.0f;
    person.ReadyAt = m.Generation + wait;
    person.Phase = static_cast<std::uint8_t>(m.Random.Below(DecisionPeriod));
    person.Known = 1;
    person.Seen = m.Generation;
    person.Exit = 0;
    person.Assigned = 0;
    // Only the people on the board at the start are assigned.
    const std::uint8_t assigned = m.Generation == 1 ? m.AssignedAt[static_cast<std::size_t>(c)] : 0;
    if (assigned != 0 && assigned - 1 < m.Exits.Count) {
        person.Exit = static_cast<std::uint8_t>(assigned - 1);
        person.Assigned = 1;
    }
    ChooseExit(m, c, person.Assigned == 0);
}

void PrepareQueues(ExtendedState& m)
{
    const int n = m.Exits.Count;
    for (int o = 0; o < n; ++o) {
        std::int32_t* counts = m.Counts.data() + static_cast<std::size_t>(o) * QueueBuckets;
        std::int32_t* nearer = m.Nearer.data() + static_cast<std::size_t>(o) * QueueBuckets;
        std::int32_t sum = 0;
        for (int b = 0; b < QueueBuckets; ++b) {
            nearer[b] = sum;
            sum += counts[b];
            counts[b] = 0;
        }
    }
}

// Bit b (0 to 2) set where byte b of `word` equals `value`.
inline unsigned BytesEqual(std::uint32_t word, std::uint8_t value)
{
    constexpr std::uint32_t Low7 = 0x7F7F7F7FU;
    const std::uint32_t x = word ^ (0x01010101U * value);
    const std::uint32_t zero = ~(((x & Low7) + Low7) | x | Low7);  // top bit of each byte that is 0
    return ((zero >> 7) & 1U) | ((zero >> 14) & 2U) | ((zero >> 21) & 4U);
}

// Bit k set where the neighbour of `c` in step k holds `value`: the three
// columns read as three words of which three bytes count.
template <typename Byte>
inline unsigned NeighbourBits(const Byte* plane, int c, std::uint8_t value)
{
    std::uint32_t left;
    std::uint32_t here;
    std::uint32_t right;
    std::memcpy(&left, plane + c - GridCapacity - 1, sizeof left);
    std::memcpy(&here, plane + c - 1, sizeof here);
    std::memcpy(&right, plane + c + GridCapacity - 1, sizeof right);
    const unsigned l = BytesEqual(left, value);
    const unsigned h = BytesEqual(here, value);
    const unsigned r = BytesEqual(right, value);
    // Steps: 0 left, 1 right, 2 up, 3 down, 4 up-left, 5 down-left, 6 up-right, 7 down-right.
    return ((l >> 1) & 1U) | (((r >> 1) & 1U) << 1) | ((h & 1U) << 2) | (((h >> 2) & 1U) << 3) | ((l & 1U) << 4) |
           (((l >> 2) & 1U) << 5) | ((r & 1U) << 6) | (((r >> 2) & 1U) << 7);
}

// Rounded a * b / c for c > 0.
inline std::int32_t ScaledRound(std::int32_t a, std::int32_t b, std::int32_t c)
{
    const std::int64_t x = std::int64_t{a} * b;
    return static_cast<std::int32_t>(x >= 0 ? (x + c / 2) / c : -((-x + c / 2) / c));
}

// The weights of the eight steps from `c` towards `opening` and the step
// that gains most, worked out the first time somebody heading there
// stands here after the field was made, then kept. The field is steeper
// through crowds: scaled so that its best step gains what a straight step
// gains on free floor, it sets the direction and not how sure a person is
// of it.
const ExtendedState::StepWeights& KeptWeights(ExtendedState& m, int c, int opening, const std::int32_t* field)
{
    const std::size_t at = static_cast<std::size_t>(opening) * PlaneCells + static_cast<std::size_t>(c);
    ExtendedState::StepWeights& kept = m.CellWeights[at];
    const std::uint32_t epoch = field != nullptr ? m.FieldStates[static_cast<std::size_t>(opening)].Epoch : 0;
    if (kept.Epoch == epoch && epoch != 0)
        return kept;
    const std::int32_t here = field != nullptr ? field[c] : FieldUnreached;
    std::int32_t raw[8];
    int best = -1;
    for (int k = 0; k < 8; ++k) {
        raw[k] = here < FieldUnreached ? here - field[c + StepOffset(k)] : 0;
        // Gained per cell walked: a diagonal walks 7/5 of a straight step.
        if ((m.Masks[static_cast<std::size_t>(c)] & (1u << k)) != 0 && raw[k] > 0 &&
            (best < 0 || raw[k] * StepCost[best] > raw[best] * StepCost[k]))
            best = k;
    }
    for (int k = 0; k < 8; ++k) {
        std::int32_t gain = 0;
        if (here < FieldUnreached)
            gain = best >= 0 && raw[best] < FieldThroughFire ? ScaledRound(raw[k], StepCost[best], raw[best]) : raw[k];
        const std::int32_t gained = std::clamp(gain, -ExtendedState::MaxGain, +ExtendedState::MaxGain);
        kept.Weight[k] = m.Weights[static_cast<std::size_t>(k < 4 ? 0 : 1)]
                                  [static_cast<std::size_t>(gained + ExtendedState::MaxGain)];
    }
    kept.Ahead = static_cast<std::int8_t>(best);
    kept.Epoch = epoch;
    return kept;
}

// Among the free neighbours `free` of a person standing in fire with no
// free neighbour that does not burn, those no deeper in the fire (no
// farther from every cell that does not burn) while one lies near.
unsigned NoDeeper(const CellGrid& cells, int c, unsigned free, int spanCols, int spanRows)
{
    constexpr int Near = 8;
    const int here = FireDepthAt(cells.FirePlane.at, cells.WallPlane.at, c, Near, spanCols, spanRows);
    if (here > Near)
        return free;
    unsigned kept = 0;
    for (unsigned bits = free; bits != 0; bits &= bits - 1) {
        const int k = __builtin_ctz(bits);
        if (FireDepthAt(cells.FirePlane.at, cells.WallPlane.at, c + StepOffset(k), here, spanCols, spanRows) <= here)
            kept |= 1u << k;
    }
    return kept;
}

// The neighbours of `c` where somebody stands who heads elsewhere and
// would gain by stepping onto `c`, while the person on `c` would gain by
// stepping there: the two face each other and may swap.
unsigned Facing(const ExtendedState& m, const CellGrid& cells, int c, int opening, const std::int32_t* field)
{
    if (field == nullptr)
        return 0;
    const unsigned taken = ~NeighbourBits(cells.PersonPlane.at, c, 0) & 0xFFu & m.Masks[static_cast<std::size_t>(c)];
    unsigned facing = 0;
    for (unsigned bits = taken; bits != 0; bits &= bits - 1) {
        const int k = __builtin_ctz(bits);
        const int t = c + StepOffset(k);
        const ExtendedState::Person& other = m.People[static_cast<std::size_t>(t)];
        if (other.Known == 0 || other.Exit == opening || other.Exit >= m.Exits.Count ||
            !InInterior(t / GridCapacity, t % GridCapacity, m.Crowds.SpanCols, m.Crowds.SpanRows))
            continue;
        const std::int32_t* theirs = m.Fields.data() + static_cast<std::size_t>(other.Exit) * PlaneCells;
        if (field[t] < field[c] && theirs[c] < theirs[t])
            facing |= 1u << k;
    }
    return facing;
}

// The step the person on `c` wants, as a step index, or -1 to stay.
int WantedStep(ExtendedState& m, const CellGrid& cells, int c, int opening, const std::int32_t* field, int spanCols,
               int spanRows)
{
    const unsigned free = NeighbourBits(cells.PersonPlane.at, c, 0) & m.Masks[static_cast<std::size_t>(c)];
    const unsigned fire = NeighbourBits(cells.FirePlane.at, c, 1);
    const bool burningHere = cells.FirePlane.at[c] == 1;
    const unsigned safe = free & ~fire;
    const unsigned facing = Facing(m, cells, c, opening, field) & ~fire;
    // Burning cells only when nothing else, staying included, is safe;
    // then none deeper in the fire than this one while a way back exists.
    unsigned open = safe | facing;
    if (open == 0 && burningHere)
        open = NoDeeper(cells, c, free, spanCols, spanRows);
    if (open == 0)
        return -1;
    // Standing in or beside fire is not safe: while a step that does not
    // burn is free, a person with fire on or beside its cell moves.
    const bool threatened = burningHere || fire != 0;
    const float stay = (threatened && safe != 0) ? 0.0f : 1.0f;
    const ExtendedState::StepWeights& kept = KeptWeights(m, c, opening, field);
    // All eight weighed alike, without branches, the closed ones as 0: the
    // draw is then a count of the running sums it passes.
    float weight[8];
    for (int k = 0; k < 8; ++k)
        weight[k] = ((open >> k) & 1u) != 0 ? kept.Weight[k] : 0.0f;
    float total = stay;
    for (int k = 0; k < 8; ++k)
        total += weight[k];
    const float r = static_cast<float>(m.Random.Next() >> 8) * (1.0f / 16777216.0f) * total - stay;
    if (r < 0.0f)
        return -1;
    float sum = 0.0f;
    int passed = 0;
    for (int k = 0; k < 8; ++k) {
        sum += weight[k];
        passed += sum <= r ? 1 : 0;
    }
    // Rounding may carry the draw past the last sum: the last open step.
    return passed < 8 ? passed : 31 - __builtin_clz(open);
}

// The person on `c` chooses its step; a step it can take is claimed.
void Choose(ExtendedState& m, const CellGrid& cells, CellGrid& nextCells, int c, int spanCols, int spanRows)
{
    const std::int8_t person = cells.PersonPlane.at[c];
    if (cells.WallPlane.at[c] != WallNone)
        return;
    ExtendedState::Person& who = m.People[static_cast<std::size_t>(c)];
    nextCells.PersonPlane.at[c] = person;
    if (who.Known == 0 || who.Seen != m.Generation - 1)
        MeetPerson(m, c);
    else if (m.DecideAll || (m.Generation + who.Phase) % DecisionPeriod == 0)
        ChooseExit(m, c, false);
    who.Seen = m.Generation;
    const int o = who.Exit;
    const std::int32_t* field =
        m.Exits.Count > 0 ? m.Fields.data() + static_cast<std::size_t>(o) * PlaneCells : nullptr;
    if (field != nullptr && field[c] < FieldUnreached) {
        const std::int32_t length = m.Lengths[static_cast<std::size_t>(o) * PlaneCells + static_cast<std::size_t>(c)];
        ++m.Counts[static_cast<std::size_t>(o) * QueueBuckets + static_cast<std::size_t>(Bucket(length))];
        m.FieldStates[static_cast<std::size_t>(o)].Used = true;
    }
    // Fire on or beside its cell ends a person's pre-movement time.
    if (m.Generation < who.ReadyAt && (cells.FirePlane.at[c] == 1 || NeighbourBits(cells.FirePlane.at, c, 1) != 0))
        who.ReadyAt = m.Generation;
    if (m.Generation < who.ReadyAt)
        return;
    const int ahead = field != nullptr ? KeptWeights(m, c, o, field).Ahead : -1;
    who.Credit = std::min(who.Credit + who.Gain * SpeedShareAhead(m.Crowds, c, ahead), MaxCredit);
    if (who.Credit < 1.0f)
        return;
    const int k = WantedStep(m, cells, c, o, field, spanCols, spanRows);
    if (k < 0)
        return;
    const float cost = k < 4 ? 1.0f : Sqrt2;
    if (cost > who.Credit)
        return;  // the diagonal is taken once enough is owed
    const int to = c + StepOffset(k);
    if (cells.PersonPlane.at[to] != 0) {
        m.SwapWith[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(to + 1);
        m.Swaps.push_back({static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(to), cost});
        return;
    }
    m.Claims.push_back({static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(to), cost});
}

// Both of a pair who asked to swap with each other swap, unless a door
// one of them would enter has no room left. Friction does not hold them:
// they do not contend for a cell.
void SettleSwaps(ExtendedState& m, const CellGrid& cells, CellGrid& nextCells)
{
    for (const ExtendedState::Claim& swap : m.Swaps) {
        const std::size_t a = swap.From;
        const std::size_t b = swap.To;
        if (a > b || m.SwapWith[b] != a + 1)
            continue;  // each pair once, and only when both asked
        const int doorB = m.Doors.On ? DoorPassed(m.Exits, m.Inner, static_cast<int>(a), static_cast<int>(b)) : -1;
        const int doorA = m.Doors.On ? DoorPassed(m.Exits, m.Inner, static_cast<int>(b), static_cast<int>(a)) : -1;
        if ((doorB >= 0 && m.Doors.Budget[static_cast<std::size_t>(doorB)] < 1.0) ||
            (doorA >= 0 && m.Doors.Budget[static_cast<std::size_t>(doorA)] < 1.0 + (doorA == doorB ? 1.0 : 0.0)))
            continue;
        if (doorB >= 0)
            m.Doors.Budget[static_cast<std::size_t>(doorB)] -= 1.0;
        if (doorA >= 0)
            m.Doors.Budget[static_cast<std::size_t>(doorA)] -= 1.0;
        // Each pays the step's cost: the same step, one way and the other.
        nextCells.PersonPlane.at[a] = cells.PersonPlane.at[b];
        nextCells.PersonPlane.at[b] = cells.PersonPlane.at[a];
        std::swap(m.People[a], m.People[b]);
        m.People[b].Credit -= swap.Cost;
        m.People[a].Credit -= swap.Cost;
    }
    for (const ExtendedState::Claim& swap : m.Swaps)
        m.SwapWith[swap.From] = 0;
}

}  // namespace

ExtendedState::ExtendedState()
{
    Claims.reserve(PlaneCells);
    Swaps.reserve(PlaneCells);
    Front.reserve(PlaneCells);
    Targets.reserve(PlaneCells);
    Entrants.reserve(PlaneCells);
    Fields.reserve(4 * PlaneCells);
    Lengths.reserve(4 * PlaneCells);
}

void BeginExtendedRun(ExtendedState& m, const CellGrid& cells, int spanCols, int spanRows, std::uint32_t seed)
{
    m.Random.Seed(seed);
    m.Generation = 0;
    m.FastestSpeed = m.Parameters.FastestSpeed();
    m.StepTime = m.Parameters.StepTime();
    m.FireFieldGenerations = std::max(1, static_cast<int>(std::lround(FireFieldSeconds / m.StepTime)));
    m.CrowdFieldGenerations = std::max(1, static_cast<int>(std::lround(CrowdFieldSeconds / m.StepTime)));
    m.StaleFieldGenerations = std::max(1, static_cast<int>(std::lround(StaleFieldSeconds / m.StepTime)));
    m.FieldComputations = 0;
    for (auto& person : m.People) {
        person.Known = 0;
        person.Id = 0;
    }
    m.SpanCols = spanCols;
    m.SpanRows = spanRows;
    m.NextId = 1;
    for (int j = 2; j <= spanRows - 3; ++j) {
        for (int i = 2; i <= spanCols - 3; ++i) {
            const int c = i * GridCapacity + j;
            if (cells.PersonPlane.at[c] != 0 && cells.WallPlane.at[c] == WallNone)
                m.People[static_cast<std::size_t>(c)].Id = m.NextId++;
        }
    }
    m.ClaimCount.fill(0);
    m.SwapWith.fill(0);
    const float k = static_cast<float>(m.Parameters.Sensitivity);
    for (int g = -ExtendedState::MaxGain; g <= ExtendedState::MaxGain; ++g) {
        // Field gained per cell walked: a diagonal step walks sqrt(2) cells.
        const float perCell = static_cast<float>(g) / FieldUnit;
        m.Weights[0][static_cast<std::size_t>(g + ExtendedState::MaxGain)] = std::exp(k * perCell);
        m.Weights[1][static_cast<std::size_t>(g + ExtendedState::MaxGain)] = std::exp(k * perCell / Sqrt2);
    }
    ComputeWallFields(m, cells, spanCols, spanRows);
    m.AssignedAt.fill(0);
    for (const ExitAssignment& a : m.Parameters.Assigned) {
        const bool inside = a.Start >= 0 && a.Start < PlaneCells && a.Exit >= 0 && a.Exit < PlaneCells;
        const std::uint8_t o = inside ? m.Exits.Of[static_cast<std::size_t>(a.Exit)] : NoOpening;
        if (o != NoOpening)
            m.AssignedAt[static_cast<std::size_t>(a.Start)] = static_cast<std::uint8_t>(o + 1);
    }
}

void MoveExtended(ExtendedState& m, CellGrid& cells, CellGrid& nextCells, const GenerationInput& in)
{
    const int spanCols = in.SpanCols;
    const int spanRows = in.SpanRows;
    ++m.Generation;
    m.DecideAll = false;
    CountPeople(m.Crowds, cells);
    // The fields follow the walls at once, the fire and the crowds as
    // FireFieldSeconds says.
    if (!SameSpan(cells.WallPlane.at, m.WallsOfFields, spanCols))
        ComputeWallFields(m, cells, spanCols, spanRows);
    else
        FollowFireAndCrowds(m, cells, spanCols, spanRows);
    for (auto& state : m.FieldStates)
        state.Used = false;
    RefillDoors(m.Doors);
    PrepareQueues(m);
    m.Claims.clear();
    m.Swaps.clear();

    // Everybody chooses from the same state. The rows of a column are read
    // eight at a time, and only the cells with somebody on them visited.
    const int lastRow = spanRows - 3;
    for (int i = 2; i <= spanCols - 3; ++i) {
        const int column = i * GridCapacity;
        for (int j0 = 2; j0 <= lastRow; j0 += 8) {
            std::uint64_t word;
            std::memcpy(&word, cells.PersonPlane.at + column + j0, sizeof word);
            constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
            std::uint64_t occupied = (((word & Low7) + Low7) | word) & ~Low7;  // the top bit of each byte not 0
            if (lastRow - j0 < 7)
                occupied &= (std::uint64_t{1} << (8 * (lastRow - j0 + 1))) - 1;
            while (occupied != 0) {
                const int j = j0 + (__builtin_ctzll(occupied) >> 3);
                occupied &= occupied - 1;
                Choose(m, cells, nextCells, column + j, spanCols, spanRows);
            }
        }
    }

    // Conflicts: one claimant of a cell wins at random, each as likely, or
    // with the friction's chance nobody moves.
    m.Targets.clear();
    for (std::size_t n = 0; n < m.Claims.size(); ++n) {
        const std::uint16_t to = m.Claims[n].To;
        const int count = ++m.ClaimCount[to];
        if (count == 1) {
            m.Winner[to] = static_cast<std::uint16_t>(n);
            m.Targets.push_back(to);
        } else if (m.Random.Below(static_cast<std::uint32_t>(count)) == 0) {
            m.Winner[to] = static_cast<std::uint16_t>(n);
        }
    }
    m.Entrants.clear();
    const auto move = [&](const ExtendedState::Claim& claim) {
        const std::size_t from = claim.From;
        const std::size_t to = claim.To;
        nextCells.PersonPlane.at[to] = cells.PersonPlane.at[from];
        nextCells.PersonPlane.at[from] = 0;
        m.People[to] = m.People[from];
        m.People[to].Credit -= claim.Cost;
        m.People[from].Known = 0;
        m.People[from].Id = 0;
    };
    for (const std::uint16_t to : m.Targets) {
        const int count = m.ClaimCount[to];
        m.ClaimCount[to] = 0;
        if (count > 1 && m.Random.Unit() < m.Parameters.Friction)
            continue;
        const ExtendedState::Claim& claim = m.Claims[m.Winner[to]];
        const int door = m.Doors.On ? DoorPassed(m.Exits, m.Inner, claim.From, to) : -1;
        if (door >= 0) {
            ++m.Doors.Entering[static_cast<std::size_t>(door)];
            m.Entrants.push_back(m.Winner[to]);
            continue;
        }
        move(claim);
    }
    // Doors: as many as the budget allows, chosen at random among those at
    // the door (selection sampling); the fraction left carries over.
    for (const std::uint16_t n : m.Entrants) {
        const ExtendedState::Claim& claim = m.Claims[n];
        const auto door = static_cast<std::size_t>(DoorPassed(m.Exits, m.Inner, claim.From, claim.To));
        const int allowed = std::min(static_cast<int>(m.Doors.Budget[door]), m.Doors.Entering[door]);
        if (allowed > 0 &&
            m.Random.Below(static_cast<std::uint32_t>(m.Doors.Entering[door])) < static_cast<std::uint32_t>(allowed)) {
            m.Doors.Budget[door] -= 1.0;
            move(claim);
        }
        --m.Doors.Entering[door];
    }
    SettleSwaps(m, cells, nextCells);
    // Copy-back over the span area, as in the classic movement: whoever
    // stood elsewhere than on an open interior cell is gone.
    for (int i = 0; i < spanCols; ++i) {
        std::memcpy(cells.PersonPlane.Column(i), nextCells.PersonPlane.Column(i), static_cast<std::size_t>(spanRows));
    }
}

void VisitExtendedPersons(const ExtendedState& m, const CellGrid& cells, PersonVisitor& visitor)
{
    for (int j = 2; j <= m.SpanRows - 3; ++j) {
        for (int i = 2; i <= m.SpanCols - 3; ++i) {
            const int c = i * GridCapacity + j;
            const std::int32_t id = m.People[static_cast<std::size_t>(c)].Id;
            if (id != 0 && cells.PersonPlane.at[c] != 0 && cells.WallPlane.at[c] == WallNone)
                visitor.Person(id, i, j);
        }
    }
}

}  // namespace flarvik
