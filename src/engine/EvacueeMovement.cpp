#include "engine/EvacueeMovement.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/ColumnLanes.h"
#include "engine/RunObserver.h"
#include "engine/ShortCopies.h"
#include "platform/BitCast.h"

namespace flarvik {

using namespace lanes;

namespace {

// The eight neighbours and the person's own cell by their place in the 3 x 3
// block around it, row by row: g = (dy + 1) * 3 + (dx + 1), so g = 4 is the
// own cell and g / 3, g % 3 are the row and the column within the block.
constexpr int OwnCell = 4;

constexpr int PlaceOf(Step d)
{
    return (d.dy + 1) * 3 + (d.dx + 1);
}

// A step as MoveIntent holds it, its two bytes in one word: dx in the low
// byte, dy in the high one.
using Pass = std::uint16_t;

constexpr Pass PassOf(Step d)
{
    return static_cast<Pass>(static_cast<std::uint8_t>(d.dx) | static_cast<std::uint8_t>(d.dy) << 8);
}

constexpr Step StepOf(Pass pass)
{
    return {static_cast<std::int8_t>(pass & 0xFFu), static_cast<std::int8_t>(pass >> 8)};
}

// Per place: the offset in a plane, the row within the block, the bit of
// its column in a row's taken byte and the step as it is passed on.
struct Place {
    int offset;
    int row;
    std::uint8_t columnBit;
    Pass pass;
};
constexpr std::array<Place, 9> Places = [] {
    std::array<Place, 9> places{};
    for (int g = 0; g < 9; ++g) {
        const Step d{g % 3 - 1, g / 3 - 1};
        places[g] = {d.dx * GridCapacity + d.dy, g / 3, static_cast<std::uint8_t>(1u << (g % 3)), PassOf(d)};
    }
    return places;
}();

// The free neighbours in the random order, for every set of free places
// (bit g for place g): the count in the low four bits, then the places one
// per four bits.
constexpr std::array<std::uint64_t, 512> RandomLists = [] {
    std::array<std::uint64_t, 512> lists{};
    for (unsigned free = 0; free < 512; ++free) {
        std::uint64_t list = 0;
        int count = 0;
        for (const Step& d : RandomOrder) {
            const int g = PlaceOf(d);
            if ((free >> g) & 1u)
                list |= static_cast<std::uint64_t>(g) << (4 + 4 * count++);
        }
        lists[free] = list | static_cast<std::uint64_t>(count);
    }
    return lists;
}();

// value % count for a random value (below 32768) and a count of 1 to 8, by
// a multiplication instead of a division: floor(value * ceil(2^20 / count)
// / 2^20) is the exact quotient for every such pair.
inline int RemainderOfDraw(int value, int count)
{
    static constexpr std::uint64_t Reciprocal[9] = {
        0, 1u << 20, (1u << 20) / 2, (1u << 20) / 3 + 1, (1u << 20) / 4,
        (1u << 20) / 5 + 1, (1u << 20) / 6 + 1, (1u << 20) / 7 + 1, (1u << 20) / 8};
    const auto quotient = static_cast<int>((static_cast<std::uint64_t>(value) * Reciprocal[count]) >> 20);
    return value - quotient * count;
}

constexpr std::uint32_t DrawFactor = 22695477u;

inline int DrawValue(std::uint32_t state)
{
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

// The neighbours of a 3 x 3 block without its own cell: neighbour n is
// place n + (n >> 2), so the free places of a block but its own fit a byte.
constexpr int NeighbourOf(int place)
{
    return place < OwnCell ? place : place - 1;
}

// The candidates of an exit-seeking person on [i][j] in the order it tries
// them: the reachable neighbours below FarDistance by distance, the earlier
// in the directed order first on a tie; byte k holds the bit of the k-th
// candidate's neighbour, bytes past the last candidate are 0.
std::uint64_t OrderOfPreference(const DistanceGrid& distance, int i, int j)
{
    int neighbour[8];
    std::int32_t far[8];
    int count = 0;
    for (const Step& d : DirectedOrder) {
        const std::int32_t t = distance[i + d.dx][j + d.dy];
        if (t != Unreached && t < FarDistance) {
            neighbour[count] = NeighbourOf(PlaceOf(d));
            far[count++] = t;
        }
    }
    std::uint64_t order = 0;
    for (int k = 0; k < count; ++k) {
        int rank = 0;
        for (int m = 0; m < count; ++m)
            rank += far[m] < far[k] || (far[m] == far[k] && m < k);
        order |= std::uint64_t{1} << (8 * rank + neighbour[k]);
    }
    return order;
}

// The preferences of `state` for `distance`, emptied when the field differs
// from the one they were made from; compared once after each reset.
ExitPreferences& PreferencesFor(const DistanceGrid& distance, MoveState& state)
{
    ExitPreferences& p = state.Preferences;
    if (p.checkedFor == &distance)
        return p;
    if (!p.made || !(p.madeFrom == distance)) {
        p.madeFrom = distance;
        p.made = true;
        p.ready.fill(0);
    }
    p.checkedFor = &distance;
    return p;
}

// The people of one generation, column after column. The hot state lives in
// locals: the random state, the crushed count, the chosen step, and for
// every row the cells of the columns left of, at and right of the current
// one (the only columns a step can reach) that are taken, a wall or claimed
// by a person already moved in this generation: bit k of taken[j] for
// column i - 1 + k. A person's 3 x 3 block is then three bytes.
class Mover {
public:
    Mover(CellGrid& cells, CellGrid& next, const DistanceGrid& distance, MoveState& state,
          const GenerationInput& in, std::uint32_t random)
        : random_(random), chosen_(PassOf(state.ChosenStep)),
          // Rows 0 .. spanRows - 2: the person rows and the rows beside them.
          rowChunks_(std::min((in.SpanRows - 1 + LaneCount - 1) / LaneCount, ChunksPerColumn)),
          person_(cells.PersonPlane.at),
          claims_(next.PersonPlane.at), distance_(distance), intent_(state.MoveIntent),
          exitSeekPercent_(in.Snapshot.ExitSeekPercent), groupEffect_(in.Snapshot.GroupEffect), sink_(in.Sink)
    {
    }

    // The taken rows of columns i - 1, i and i + 1 from the walls and the
    // claims made so far. Right after column i - 1 the bits of columns
    // i - 1 and i are already there, with their claims: they move down one
    // bit and only column i + 1 is read.
    void StartColumn(const CellGrid& cells, const CellGrid& next, int i)
    {
        const bool follows = i == column_ + 1;
        column_ = i;
        WrappingLanes taken[ChunksPerColumn];
        std::memcpy(taken, taken_, sizeof taken);
        for (int k = follows ? 2 : 0; k < 3; ++k) {
            const std::uint8_t* wall = cells.WallPlane.Column(i - 1 + k);
            const std::int8_t* claim = next.PersonPlane.Column(i - 1 + k);
            const Lanes bit = Splat(1 << k);
            for (int t = 0; t < rowChunks_; ++t) {
                const int j = t * LaneCount;
                const WrappingLanes here = BitCast<WrappingLanes>(
                    ((Load(wall + j) != 0) | (Load(claim + j) != 0)) & bit);
                if (k == 0)
                    taken[t] = here;
                else if (k == 2 && follows)
                    taken[t] = (taken[t] >> 1) | here;
                else
                    taken[t] |= here;
            }
        }
        std::memcpy(taken_, taken, sizeof taken_);
    }

    void Move(int i, int j, ExitPreferences* preferences);

    std::uint32_t random_;  // the random source's state
    std::int32_t crushed_ = 0;
    Pass chosen_;  // the step chosen last

private:
    const int rowChunks_;
    const std::int8_t* person_;
    std::int8_t* claims_;
    const DistanceGrid& distance_;
    std::array<std::array<SmallStep, GridCapacity>, GridCapacity>& intent_;
    const std::int32_t exitSeekPercent_;
    const bool groupEffect_;
    CasualtySink* sink_;
    std::uint8_t taken_[ChunksPerColumn * LaneCount] = {};
    int column_ = -1;  // the column taken_ was made for
};

// `a` if `pick`, else `b`, without a branch.
template <typename T>
inline T Pick(bool pick, T a, T b)
{
    return b ^ ((a ^ b) & (T{0} - static_cast<T>(pick)));
}

// Moves or crushes the person on [i][j] and passes the chosen step on: the
// group step, else the exit-seeking step, else the random step, each read
// off one mask of the free neighbours. (Working out all three and taking one
// without a branch on the draw was measured slower than the branch, wrong
// every other time as it is.)
inline void Mover::Move(int i, int j, ExitPreferences* preferences)
{
    // Places 0..8 of the 3 x 3 block that are taken; the own place counts
    // as taken, so that a proposal of (0, 0) is never followed.
    const unsigned taken = taken_[j - 1] | taken_[j] << 3 | taken_[j + 1] << 6 | 1u << OwnCell;
    const unsigned free = ~taken & 0x1FFu;

    random_ = random_ * DrawFactor + 1u;
    const int draw = DrawValue(random_) % 100;

    // The group step: the proposal's target is free.
    const SmallStep proposal = intent_[i][j];
    const unsigned proposed = static_cast<unsigned>((proposal.dy + 1) * 3 + (proposal.dx + 1));
    const bool follows = groupEffect_ & ((free >> proposed) & 1u);

    const int at = i * GridCapacity + j;
    unsigned place;
    bool steps;
    if (follows) {
        place = proposed;
        steps = true;
    } else if (draw < exitSeekPercent_ && distance_[i][j] != Unreached) {
        // The exit-seeking step: the free neighbour first in the cell's
        // order, made the first time somebody seeks the exit there. With
        // the free neighbours in every byte, the first byte left set is
        // the first free candidate, and its one bit the neighbour.
        const auto cell = static_cast<std::size_t>(at);
        if (!preferences->ready[cell]) {
            preferences->byCell[cell] = OrderOfPreference(distance_, i, j);
            preferences->ready[cell] = 1;
        }
        const std::uint64_t order = preferences->byCell[cell];
        const std::uint64_t freeNeighbours = (free & 0xFu) | ((free >> 1) & 0xF0u);  // the own place is taken
        // Mostly the first candidate is free: a branch on that lets the step
        // go on before the free places are known, where working it out
        // from them would chain each person to the claims of the one before.
        std::uint64_t hits = order & 0xFFu;
        if ((hits & freeNeighbours) == 0)
            hits = order & (freeNeighbours * 0x0101010101010101ull);
        const unsigned neighbour = static_cast<unsigned>(std::countr_zero(hits)) & 7u;
        place = neighbour + (neighbour >> 2);
        steps = hits != 0;
    } else {
        // The random step, with its own draw.
        const std::uint64_t list = RandomLists[free];
        const int count = static_cast<int>(list & 15u);
        steps = count != 0;
        const std::uint32_t afterSecond = random_ * DrawFactor + 1u;
        random_ = Pick(steps, afterSecond, random_);
        const int k = RemainderOfDraw(DrawValue(afterSecond), count + !steps);
        place = static_cast<unsigned>(list >> (4 + 4 * k)) & 15u;
    }
    if (steps) {
        const Place& p = Places[place];
        chosen_ = p.pass;
        claims_[at + p.offset] = person_[at];
        taken_[j - 1 + p.row] |= p.columnBit;
    } else {
        ++crushed_;  // the chosen step stays the one chosen for an earlier person
        if (sink_ != nullptr)
            sink_->PersonCrushed(i, j);
    }

    // Propose the step to the four neighbours the scan reaches later; the
    // three of the next column lie side by side.
    static_assert(sizeof(SmallStep) == sizeof(Pass) && std::endian::native == std::endian::little);
    const std::uint32_t twice = chosen_ | static_cast<std::uint32_t>(chosen_) << 16;
    std::memcpy(static_cast<void*>(&intent_[i][j + 1]), &chosen_, sizeof chosen_);
    std::memcpy(static_cast<void*>(&intent_[i + 1][j - 1]), &twice, sizeof twice);
    std::memcpy(static_cast<void*>(&intent_[i + 1][j + 1]), &chosen_, sizeof chosen_);
}

// The proposals of the generation before are emptied where they can be:
// on the span area that generation had, and on this one's, which is where
// this generation reads.
void ForgetProposals(MoveState& state, int spanCols, int spanRows)
{
    const int cols = std::clamp(std::max(state.IntentCols, spanCols), 0, GridCapacity);
    const int rows = std::clamp(std::max(state.IntentRows, spanRows), 0, GridCapacity);
    state.IntentCols = std::clamp(spanCols, 0, GridCapacity);
    state.IntentRows = std::clamp(spanRows, 0, GridCapacity);
    if (rows == GridCapacity) {
        ClearShort(state.MoveIntent.data(), sizeof(state.MoveIntent[0]) * static_cast<std::size_t>(cols));
        return;
    }
    for (int i = 0; i < cols; ++i)
        ClearShort(state.MoveIntent[i].data(), sizeof(SmallStep) * static_cast<std::size_t>(rows));
}

}  // namespace

void MoveEvacuees(CellGrid& cells, CellGrid& nextCells, const DistanceGrid& exitDistance,
                  MoveState& state, RandomSource& random, const GenerationInput& in,
                  std::int32_t& crushed)
{
    const int spanCols = in.SpanCols;
    const int spanRows = in.SpanRows;
    ForgetProposals(state, spanCols, spanRows);

    // Moves change only nextCells, so which cells hold somebody to move can
    // be read column by column before the column's people are moved; they
    // are then taken in row order, exactly as a plain scan would.
    if (spanCols > 4 && spanRows > 4) {
        Mover mover(cells, nextCells, exitDistance, state, in, random.State());
        ExitPreferences* preferences = nullptr;  // checked when the first person moves
        const RowMask interior(2, spanRows - 3);
        const int chunks = (spanRows - 4 + LaneCount - 1) / LaneCount;
        // Rows 0 .. spanRows - 3, the last one with people.
        const int rowChunks = std::min((spanRows - 2 + LaneCount - 1) / LaneCount, ChunksPerColumn);
        for (int i = 2; i <= spanCols - 3; ++i) {
            const std::int8_t* person = cells.PersonPlane.Column(i);
            // Most columns of most boards hold nobody: a quick look first.
            Lanes anybody{};
            for (int t = 0; t < chunks; ++t)
                anybody |= Load(person + 2 + t * LaneCount) & interior.At(2 + t * LaneCount);
            if (LaneBits(anybody != 0) == 0)
                continue;
            const std::uint8_t* wall = cells.WallPlane.Column(i);
            const ColumnBits people = RowBits(rowChunks,
                [&](int j) { return (Load(person + j) != 0) & (Load(wall + j) == 0) & interior.At(j); });
            if (people == 0)
                continue;
            if (preferences == nullptr)
                preferences = &PreferencesFor(exitDistance, state);
            mover.StartColumn(cells, nextCells, i);
            for (int half = 0; half < 2; ++half) {
                for (auto bits = static_cast<std::uint64_t>(people >> (64 * half)); bits != 0; bits &= bits - 1)
                    mover.Move(i, 64 * half + std::countr_zero(bits), preferences);
            }
        }
        random.Seed(mover.random_);
        crushed += mover.crushed_;
        state.ChosenStep = StepOf(mover.chosen_);
    }

    // Copy-back of the claims over the whole span area.
    if (spanCols <= 0 || spanRows <= 0)
        return;
    if (spanRows == GridCapacity) {
        std::memcpy(cells.PersonPlane.at, nextCells.PersonPlane.at, static_cast<std::size_t>(spanCols) * GridCapacity);
        return;
    }
    for (int i = 0; i < spanCols; ++i)
        CopyShort(cells.PersonPlane.Column(i), nextCells.PersonPlane.Column(i), static_cast<std::size_t>(spanRows));
}

}  // namespace flarvik
