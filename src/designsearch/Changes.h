#pragma once
// The changes a design search tries on a plan: an exit added along the
// frame, an exit widened by a cell at either end, a door opened through an
// interior wall, an exit closed. Each is the set of cells whose wall it
// opens or closes; cells are counted as in maps.csv, from 0 at the board's
// top-left corner, the frame included.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/Cell.h"
#include "files/BoardFile.h"
#include "study/Exits.h"

namespace flarvik::search {

enum class ChangeKind : std::uint8_t { AddExit, WidenExit, OpenWall, CloseExit };
inline constexpr ChangeKind ChangeKinds[] = {ChangeKind::AddExit, ChangeKind::WidenExit, ChangeKind::OpenWall,
                                             ChangeKind::CloseExit};

// "add-exit", "widen-exit", "open-wall", "close-exit": --changes and ranking.csv.
const char* ChangeKindName(ChangeKind kind);
std::optional<ChangeKind> FindChangeKind(std::string_view name);

// A set of kinds, one bit each.
class KindSet {
public:
    static KindSet All() { return KindSet(0xf); }
    KindSet() = default;
    void Add(ChangeKind kind) { bits_ |= Bit(kind); }
    bool Has(ChangeKind kind) const { return (bits_ & Bit(kind)) != 0; }
    bool Empty() const { return bits_ == 0; }
    bool operator==(const KindSet&) const = default;

private:
    explicit KindSet(unsigned bits) : bits_(bits) {}
    static unsigned Bit(ChangeKind kind) { return 1u << static_cast<unsigned>(kind); }
    unsigned bits_ = 0;
};

// A visible cell: column and row from 0 at the top-left corner.
struct CellPos {
    int Col = 0;
    int Row = 0;

    // Reading order: row by row, left to right.
    auto operator<=>(const CellPos& other) const { return Row != other.Row ? Row <=> other.Row : Col <=> other.Col; }
    bool operator==(const CellPos&) const = default;
};

struct Change {
    ChangeKind Kind = ChangeKind::AddExit;
    std::vector<CellPos> Cells;  // in reading order
    // A change on the frame: the side and the 1-based positions along it
    // (as exits are named); an opened wall: none.
    std::optional<Exit> OnFrame;

    bool Opens() const { return Kind != ChangeKind::CloseExit; }
    bool operator==(const Change&) const = default;
};

// The cells a change may touch: a board-sized mask read from a board file,
// whose cells that are not walls mark them.
struct CellMask {
    int Cols = 0;
    int Rows = 0;
    std::vector<std::uint8_t> Allowed;  // [col * Rows + row]

    bool At(const CellPos& p) const { return Allowed[static_cast<std::size_t>(p.Col * Rows + p.Row)] != 0; }
};
CellMask MaskOfBoard(const BoardText& text);

// A wall run is opened through its whole thickness, up to this many cells;
// a thicker block is not a wall between two rooms.
inline constexpr int MaxWallThickness = 4;

struct ChangeRules {
    KindSet Kinds = KindSet::All();
    int WidthCells = 2;                 // of an added exit and an opened wall
    const CellMask* Allowed = nullptr;  // none: every cell
};

// Every change of the rules' kinds on the board with spans (spanCols,
// spanRows), kind by kind in the order of ChangeKinds, each kind along the
// frame clockwise or through the interior in reading order, positions one
// cell apart; a set of cells reached twice is kept once. Mirror images are
// kept apart.
std::vector<Change> FindChanges(const CellGrid& cells, int spanCols, int spanRows, const ChangeRules& rules);

// The change made on the board (walls opened or closed; fire and people
// stay as they are).
void ApplyChange(CellGrid& cells, const Change& change);

// "12:0 13:0": the cells as x:y pairs joined by spaces.
std::string CellsText(const std::vector<CellPos>& cells);

// The whole number of cells an exit of `metres` takes at `cellSize` metres
// a cell: rounded up, at least 1.
int WidthInCells(double metres, double cellSize);

}  // namespace flarvik::search
