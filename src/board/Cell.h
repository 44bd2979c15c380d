#pragma once
// One square of the board and the fixed-size grids that hold a board. A grid
// keeps each field of its cells in a plane of its own, so that the rules,
// which look at one field of many cells at a time, read only bytes they use;
// `grid[i][j]` still names one cell with its three fields.

#include <cstdint>
#include <type_traits>

namespace flarvik {

// Values of Cell::Wall. Every rule that asks "is this a wall" tests Wall != 0,
// so a hidden corner wall blocks exactly like a solid one; only the board view
// and the corner toggle of mouse editing tell the two apart.
enum : std::uint8_t {
    WallNone = 0,
    WallSolid = 1,
    WallHidden = 2,
};

// A cell as a value.
struct Cell {
    std::uint8_t Fire = 0;   // 0 not burning, 1 burning
    std::int8_t Person = 0;  // 0 nobody; 1 + k: a person burned k times
    std::uint8_t Wall = WallNone;

    bool operator==(const Cell&) const = default;
};

// 100 visible cells plus the frame-side margin ring on either side.
inline constexpr int GridCapacity = 102;
inline constexpr int PlaneCells = GridCapacity * GridCapacity;
// Spare bytes after each plane: a vector load of up to 32 bytes that starts
// inside the last column stays inside the plane.
inline constexpr int PlaneSpare = 32;

// One field of every cell, [column][row] with the rows of a column next to
// each other: cell [i][j] is at i * GridCapacity + j.
template <typename T>
struct Plane {
    alignas(64) T at[PlaneCells + PlaneSpare];

    T* Column(int i) { return at + i * GridCapacity; }
    const T* Column(int i) const { return at + i * GridCapacity; }
    bool operator==(const Plane&) const = default;
};

// A cell inside a grid: its three fields are references into the planes, so
// `grid[i][j].Fire = 1` writes the grid. Reads and assigns whole cells like
// a Cell; a copy of it still names the same cell. It can also stand for a
// Cell variable, so one function serves cells of grids and single values.
template <bool Const>
struct BasicCellRef {
    using Byte = std::conditional_t<Const, const std::uint8_t, std::uint8_t>;
    using SignedByte = std::conditional_t<Const, const std::int8_t, std::int8_t>;
    using Value = std::conditional_t<Const, const Cell, Cell>;

    Byte& Fire;
    SignedByte& Person;
    Byte& Wall;

    BasicCellRef(Byte& fire, SignedByte& person, Byte& wall) : Fire(fire), Person(person), Wall(wall) {}
    BasicCellRef(Value& c) : Fire(c.Fire), Person(c.Person), Wall(c.Wall) {}
    BasicCellRef(const BasicCellRef&) = default;

    operator Cell() const { return Cell{Fire, Person, Wall}; }

    const BasicCellRef& operator=(const Cell& c) const
        requires(!Const)
    {
        Fire = c.Fire;
        Person = c.Person;
        Wall = c.Wall;
        return *this;
    }
    // Cell to cell: copies the contents, as with Cell values.
    const BasicCellRef& operator=(const BasicCellRef& other) const
        requires(!Const)
    {
        return *this = Cell(other);
    }

    friend bool operator==(const BasicCellRef& a, const Cell& b)
    {
        return a.Fire == b.Fire && a.Person == b.Person && a.Wall == b.Wall;
    }
    friend bool operator==(const BasicCellRef& a, const BasicCellRef& b) { return a == Cell(b); }
};
using CellRef = BasicCellRef<false>;
using ConstCellRef = BasicCellRef<true>;

struct CellGrid;

// Column i of a grid, indexed by row.
template <bool Const>
struct BasicColumnRef {
    using Grid = std::conditional_t<Const, const CellGrid, CellGrid>;
    Grid* grid;
    int i;

    BasicCellRef<Const> operator[](int j) const;
    void fill(const Cell& c) const
        requires(!Const)
    {
        for (int j = 0; j < GridCapacity; ++j)
            (*this)[j] = c;
    }
    static constexpr int size() { return GridCapacity; }
};

// Indexed [column][row]: the first index counts columns from the left edge,
// the second counts rows from the top. Fixed size, so a board of any size
// up to 100 x 100 visible cells uses the low-index corner and nothing is
// ever allocated when the board size changes. Copies and compares as a
// whole, spare bytes included (they stay 0).
struct CellGrid {
    Plane<std::uint8_t> FirePlane;
    Plane<std::int8_t> PersonPlane;
    Plane<std::uint8_t> WallPlane;

    BasicColumnRef<false> operator[](int i) { return {this, i}; }
    BasicColumnRef<true> operator[](int i) const { return {this, i}; }
    static constexpr int size() { return GridCapacity; }

    // Column after column, for range-for over the grid.
    template <bool Const>
    struct Iterator {
        BasicColumnRef<Const> column;
        BasicColumnRef<Const>& operator*() { return column; }
        Iterator& operator++()
        {
            ++column.i;
            return *this;
        }
        bool operator==(const Iterator& other) const { return column.i == other.column.i; }
    };
    Iterator<false> begin() { return {{this, 0}}; }
    Iterator<false> end() { return {{this, GridCapacity}}; }
    Iterator<true> begin() const { return {{this, 0}}; }
    Iterator<true> end() const { return {{this, GridCapacity}}; }

    bool operator==(const CellGrid&) const = default;
};

template <bool Const>
inline BasicCellRef<Const> BasicColumnRef<Const>::operator[](int j) const
{
    const int k = i * GridCapacity + j;
    return {grid->FirePlane.at[k], grid->PersonPlane.at[k], grid->WallPlane.at[k]};
}

}  // namespace flarvik
