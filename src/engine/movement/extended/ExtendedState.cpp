#include "engine/movement/extended/ExtendedState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "board/Regions.h"

namespace flarvik {

namespace {

constexpr float Sqrt2 = 1.41421356f;
// Movement owed is capped so that a person who waited does not sprint.
constexpr float MaxCredit = 1.0f + Sqrt2;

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

// The fire-avoiding fields: burning cells are not crossed; a burning cell
// beside a safe one leads out of the fire; a cell cut off by fire keeps its
// walls-only distance behind every safe one.
void ComputeFireFields(ExtendedState& m, const CellGrid& cells, int spanCols, int spanRows)
{
    for (int c = 0; c < PlaneCells; ++c)
        m.Scratch.blocked[static_cast<std::size_t>(c)] = cells.FirePlane.at[c] == 1 ? 1 : 0;
    PrepareSpread(m.Masks, spanCols, spanRows, m.Scratch);
    for (int o = 0; o < m.Exits.Count; ++o) {
        std::int32_t* field = m.Fields.data() + static_cast<std::size_t>(o) * PlaneCells;
        const std::int32_t* walls = m.WallFields.data() + static_cast<std::size_t>(o) * PlaneCells;
        ComputeOpeningField(m.Exits, o, spanCols, spanRows, m.Scratch, field);
        for (int i = 2; i <= spanCols - 3; ++i) {
            for (int j = 2; j <= spanRows - 3; ++j) {
                const int c = i * GridCapacity + j;
                if (field[c] != FieldUnreached || walls[c] == FieldUnreached)
                    continue;
                std::int32_t best = FieldUnreached;
                if (m.Scratch.blocked[static_cast<std::size_t>(c)] != 0) {
                    const std::uint8_t mask = m.Masks[static_cast<std::size_t>(c)];
                    for (int k = 0; k < 8; ++k) {
                        const int t = c + StepOffset(k);
                        if ((mask & (1u << k)) != 0 && m.Scratch.blocked[static_cast<std::size_t>(t)] == 0 &&
                            field[t] < FieldThroughFire)
                            best = std::min(best, field[t] + StepCost[k]);
                    }
                }
                // Marked apart so that later cells of this scan do not build on it.
                field[c] = best != FieldUnreached ? -best - 1 : walls[c] + FieldThroughFire;
            }
        }
        for (int c = 0; c < PlaneCells; ++c)
            if (field[c] < 0)
                field[c] = -field[c] - 1;
    }
    std::memcpy(m.FireOfFields.data(), cells.FirePlane.at, PlaneCells);
    m.Closed = ClosedOpenings(m, cells);
    m.ClosedBefore = m.Closed;
    ++m.FieldComputations;
    ++m.FieldEpoch;
    m.DecideAll = true;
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
                        std::find(m.Front.begin() + static_cast<std::ptrdiff_t>(first), m.Front.end(), t) == m.Front.end())
                        m.Front.push_back(static_cast<std::uint16_t>(t));
                }
            }
        }
        m.FrontEnd[static_cast<std::size_t>(o)] = static_cast<std::uint32_t>(m.Front.size());
    }
    const auto planes = static_cast<std::size_t>(m.Exits.Count) * PlaneCells;
    m.WallFields.resize(planes);
    m.Fields.resize(planes);
    // At least one plane, for people with no opening to head for.
    m.CellWeights.resize(std::max<std::size_t>(planes, PlaneCells));
    m.Scratch.blocked.fill(0);
    PrepareSpread(m.Masks, spanCols, spanRows, m.Scratch);
    for (int o = 0; o < m.Exits.Count; ++o)
        ComputeOpeningField(m.Exits, o, spanCols, spanRows, m.Scratch,
                            m.WallFields.data() + static_cast<std::size_t>(o) * PlaneCells);
    std::memcpy(m.WallsOfFields.data(), cells.WallPlane.at, PlaneCells);
    const ExtendedParameters& p = m.Parameters;
    for (int o = 0; o < MaxOpenings; ++o) {
        m.Capacity[static_cast<std::size_t>(o)] = p.DoorFlow * m.Exits.Width[static_cast<std::size_t>(o)] *
                                                  p.CellSize * m.StepTime;
        m.Budget[static_cast<std::size_t>(o)] = 0.0;
        const double flow = p.DoorFlow * m.Exits.Width[static_cast<std::size_t>(o)] * p.CellSize;
        m.SecondsPerPerson[static_cast<std::size_t>(o)] = flow > 0 ? 1.0 / flow : 0.0;
    }
    m.Counts.assign(static_cast<std::size_t>(m.Exits.Count) * QueueBuckets, 0);
    m.Nearer.assign(static_cast<std::size_t>(m.Exits.Count) * QueueBuckets, 0);
    ComputeFireFields(m, cells, spanCols, spanRows);
}

int Bucket(std::int32_t field)
{
    return std::min(field / FieldUnit, QueueBuckets - 1);
}

// Seconds to opening `o` from cell `c` for a person of speed `speed`:
// walking, then waiting behind those nearer to it who chose it.
// `secondsPerUnit`: the person's walking time per field unit.
double TimeTo(const ExtendedState& m, int o, int c, double secondsPerUnit)
{
    const std::int32_t f = m.Fields[static_cast<std::size_t>(o) * PlaneCells + static_cast<std::size_t>(c)];
    if (f >= FieldUnreached)
        return HUGE_VAL;
    const std::int32_t queue = m.Nearer[static_cast<std::size_t>(o) * QueueBuckets + static_cast<std::size_t>(Bucket(f))];
    return f * secondsPerUnit + queue * m.SecondsPerPerson[static_cast<std::size_t>(o)];
}

// The opening for the person on `c`; `keep` when it is not worth switching.
void ChooseExit(ExtendedState& m, int c, bool fresh)
{
    if (m.Exits.Count == 0) {
        m.People[static_cast<std::size_t>(c)].Exit = 0;
        return;
    }
    ExtendedState::Person& person = m.People[static_cast<std::size_t>(c)];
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
        person.Exit = 0;
        return;
    }
    const int now = person.Exit;
    if (!fresh && now < m.Exits.Count) {
        const double current = TimeTo(m, now, c, secondsPerUnit);
        const std::int32_t f = m.Fields[static_cast<std::size_t>(now) * PlaneCells + static_cast<std::size_t>(c)];
        if (f < FieldThroughFire && current <= bestTime + SwitchGain)
            return;
    }
    person.Exit = static_cast<std::uint8_t>(best);
}

// Speed, pre-movement time and decision offset of a person first seen on `c`.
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
    ChooseExit(m, c, true);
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

// The step the person on `c` wants, as a step index, or -1 to stay.
int WantedStep(ExtendedState& m, const CellGrid& cells, int c, int opening, const std::int32_t* field)
{
    const unsigned free = NeighbourBits(cells.PersonPlane.at, c, 0) & m.Masks[static_cast<std::size_t>(c)];
    const unsigned fire = NeighbourBits(cells.FirePlane.at, c, 1);
    const bool burningHere = cells.FirePlane.at[c] == 1;
    const unsigned safe = free & ~fire;
    // Burning cells only when nothing else, staying included, is safe.
    const unsigned open = (safe != 0 || !burningHere) ? safe : free;
    if (open == 0)
        return -1;
    const float stay = (burningHere && safe != 0) ? 0.0f : 1.0f;
    // The weights of the eight steps from this cell towards this opening
    // depend on the field alone: worked out the first time somebody heading
    // there stands here after the field was made, then kept.
    const std::size_t at = static_cast<std::size_t>(opening) * PlaneCells + static_cast<std::size_t>(c);
    ExtendedState::StepWeights& kept = m.CellWeights[at];
    if (kept.Epoch != m.FieldEpoch) {
        const std::int32_t here = field != nullptr ? field[c] : FieldUnreached;
        for (int k = 0; k < 8; ++k) {
            if (here >= FieldUnreached) {
                kept.Weight[k] = 1.0f;
                continue;
            }
            const std::int32_t gained =
                std::clamp(here - field[c + StepOffset(k)], -ExtendedState::MaxGain, +ExtendedState::MaxGain);
            kept.Weight[k] = m.Weights[static_cast<std::size_t>(k < 4 ? 0 : 1)][static_cast<std::size_t>(
                gained + ExtendedState::MaxGain)];
        }
        kept.Epoch = m.FieldEpoch;
    }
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
void Choose(ExtendedState& m, const CellGrid& cells, CellGrid& nextCells, int c)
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
    const std::int32_t* field = m.Exits.Count > 0 ? m.Fields.data() + static_cast<std::size_t>(o) * PlaneCells : nullptr;
    if (field != nullptr && field[c] < FieldUnreached)
        ++m.Counts[static_cast<std::size_t>(o) * QueueBuckets + static_cast<std::size_t>(Bucket(field[c]))];
    if (m.Generation < who.ReadyAt)
        return;
    who.Credit = std::min(who.Credit + who.Gain, MaxCredit);
    if (who.Credit < 1.0f)
        return;
    const int k = WantedStep(m, cells, c, o, field);
    if (k < 0)
        return;
    const float cost = k < 4 ? 1.0f : Sqrt2;
    if (cost > who.Credit)
        return;  // the diagonal is taken once enough is owed
    m.Claims.push_back({static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(c + StepOffset(k)), cost});
}

}  // namespace

ExtendedState::ExtendedState()
{
    Claims.reserve(PlaneCells);
    Front.reserve(PlaneCells);
    Targets.reserve(PlaneCells);
    Entrants.reserve(PlaneCells);
    WallFields.reserve(4 * PlaneCells);
    Fields.reserve(4 * PlaneCells);
}

void BeginExtendedRun(ExtendedState& m, const CellGrid& cells, int spanCols, int spanRows, std::uint32_t seed)
{
    m.Random.Seed(seed);
    m.Generation = 0;
    m.FastestSpeed = m.Parameters.FastestSpeed();
    m.StepTime = m.Parameters.StepTime();
    m.FireFieldGenerations = std::max(1, static_cast<int>(std::lround(FireFieldSeconds / m.StepTime)));
    m.FieldComputations = 0;
    m.FieldsGeneration = 0;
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
    const float k = static_cast<float>(m.Parameters.Sensitivity);
    for (int g = -ExtendedState::MaxGain; g <= ExtendedState::MaxGain; ++g) {
        // Field gained per cell walked: a diagonal step walks sqrt(2) cells.
        const float perCell = static_cast<float>(g) / FieldUnit;
        m.Weights[0][static_cast<std::size_t>(g + ExtendedState::MaxGain)] = std::exp(k * perCell);
        m.Weights[1][static_cast<std::size_t>(g + ExtendedState::MaxGain)] = std::exp(k * perCell / Sqrt2);
    }
    ComputeWallFields(m, cells, spanCols, spanRows);
}

void MoveExtended(ExtendedState& m, CellGrid& cells, CellGrid& nextCells, const GenerationInput& in)
{
    const int spanCols = in.SpanCols;
    const int spanRows = in.SpanRows;
    ++m.Generation;
    m.DecideAll = false;
    // The fields follow the walls at once, the fire as soon as it has
    // closed or opened an opening for two generations, and otherwise every
    // FireFieldSeconds at most.
    const std::uint64_t closed = ClosedOpenings(m, cells);
    const bool closedChanged = closed != m.Closed && closed == m.ClosedBefore;
    m.ClosedBefore = closed;
    if (!SameSpan(cells.WallPlane.at, m.WallsOfFields, spanCols)) {
        ComputeWallFields(m, cells, spanCols, spanRows);
        m.FieldsGeneration = m.Generation;
    } else if ((m.Generation - m.FieldsGeneration >= m.FireFieldGenerations &&
                !SameSpan(cells.FirePlane.at, m.FireOfFields, spanCols)) ||
               closedChanged) {
        ComputeFireFields(m, cells, spanCols, spanRows);
        m.FieldsGeneration = m.Generation;
    }
    for (int o = 0; o < m.Exits.Count; ++o) {
        const auto at = static_cast<std::size_t>(o);
        m.Budget[at] = std::min(m.Budget[at] + m.Capacity[at], std::max(1.0, m.Capacity[at]));
    }
    PrepareQueues(m);
    m.Claims.clear();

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
                Choose(m, cells, nextCells, column + j);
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
    std::array<int, MaxOpenings> entering{};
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
        const std::uint8_t opening = m.Exits.Of[to];
        if (opening != NoOpening) {
            ++entering[opening];
            m.Entrants.push_back(m.Winner[to]);
            continue;
        }
        move(m.Claims[m.Winner[to]]);
    }
    // Openings: as many as the budget allows, chosen at random among those
    // at the door (selection sampling).
    std::array<int, MaxOpenings> allowed{};
    for (int o = 0; o < m.Exits.Count; ++o)
        allowed[static_cast<std::size_t>(o)] =
            std::min(entering[static_cast<std::size_t>(o)], static_cast<int>(m.Budget[static_cast<std::size_t>(o)]));
    for (const std::uint16_t n : m.Entrants) {
        const ExtendedState::Claim& claim = m.Claims[n];
        const std::size_t o = m.Exits.Of[claim.To];
        if (allowed[o] > 0 && m.Random.Below(static_cast<std::uint32_t>(entering[o])) < static_cast<std::uint32_t>(allowed[o])) {
            --allowed[o];
            m.Budget[o] -= 1.0;
            move(claim);
        }
        --entering[o];
    }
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
