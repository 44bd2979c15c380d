// flarvik.Board: loading, saving and parsing board files with the loader's
// own refusals, and the cells of the visible area as numpy arrays indexed
// [row, column] like the board view (row 0 at the top).
//
// The arrays are copies (the package hands them out read-only): the grid's
// storage is the core's own business, so nothing here depends on how it lays
// out a cell's three fields.

#include <string>

#include <pybind11/numpy.h>

#include "Bindings.h"
#include "board/NewBoard.h"
#include "board/Settings.h"
#include "files/BoardFile.h"
#include "platform/Exceptions.h"

namespace py = pybind11;

namespace flarvik::python {

namespace {

// Selects one of a cell's three values, so that reading, checking and writing share their code for
// all of them. The visible area is indexed [row, column] on the Python side and [column + 1][row +
// 1] in the grid, whose first and last span column and row lie outside it. Input from Python is
// checked in full before a board is changed.
enum class Field { Fire, Person, Wall };

// These names serve as the Python property names, as the argument names given to Integer and as
// the start of the refusals, so changing one changes the Python interface.
const char* FieldName(Field field)
{
    switch (field) {
    case Field::Fire: return "fire";
    case Field::Person: return "person";
    case Field::Wall: return "wall";
    }
    return "";
}

// T is the element type numpy sees, chosen for each field in BindBoard. The result is a fresh
// array filled cell by cell, so later changes to the board do not show in it.
template <typename T>
py::array_t<T> ReadField(const Board& board, Field field)
{
    const int cols = board.Cols();
    const int rows = board.Rows();
    py::array_t<T> out({rows, cols});
    // The unchecked view tests the number of dimensions once and no index after that; the loops
    // must stay within the shape given to out.
    auto view = out.template mutable_unchecked<2>();
    const CellGrid& cells = board.data->Cells;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            // The indices swap and shift here: view(0, 0) comes from cells[1][1], and view(2, 5)
            // from cells[6][3].
            const Cell cell = cells[c + 1][r + 1];
            view(r, c) = static_cast<T>(field == Field::Fire     ? cell.Fire
                                        : field == Field::Person ? cell.Person
                                                                 : cell.Wall);
        }
    }
    return out;
}

// The values a cell field can hold: fire 0/1, a person 0 (nobody) or 1 + burns,
// a wall 0 (none), 1 (solid) or 2 (hidden corner).
long long FieldMax(Field field)
{
    switch (field) {
    case Field::Fire: return 1;
    // 127 is the largest value a signed byte holds, so the narrowing in WriteField and SetCell
    // cannot turn a checked person negative.
    case Field::Person: return 127;
    case Field::Wall: return WallHidden;
    }
    return 0;
}

// A hidden wall belongs to the four corners of the frame alone (the corner
// toggle of mouse editing makes it): [row, column] of the visible area.
bool FrameCorner(py::ssize_t r, py::ssize_t c, int rows, int cols)
{
    // With 5 rows and 8 columns, (4, 7) is a corner and (4, 3) is not. On a board one row high the
    // same row is first and last, so both its ends count as corners.
    return (r == 0 || r == rows - 1) && (c == 0 || c == cols - 1);
}

// The caller words the position, because arrays and single cells are described by visible row and
// column, but pickled boards by grid indices.
std::string HiddenWallRefusal(const std::string& where)
{
    return "wall holds " + std::to_string(WallHidden) + " (a hidden wall) at " + where +
           "; only the four corners of the frame take it, elsewhere a wall is 1";
}

// Checks a whole array before anything changes.
py::array_t<long long> CheckedField(const py::object& given, Field field, int rows, int cols)
{
    // ensure gives a null array instead of throwing when the object cannot be converted. Clearing
    // the Python error state leaves the type_error below as the only error.
    const py::array values = py::array::ensure(given);
    if (!values) {
        PyErr_Clear();
        throw py::type_error(std::string(FieldName(field)) + " must be an array of whole numbers, not " +
                             std::string(py::repr(given)));
    }
    // The kind is tested before the conversion to long long, which would otherwise cut 0.5 down to
    // 0 without a word. Booleans pass, so a mask such as fire == 1 can be assigned directly.
    const char kind = values.dtype().kind();
    if (kind != 'i' && kind != 'u' && kind != 'b') {
        throw py::type_error(std::string(FieldName(field)) + " must be an array of whole numbers");
    }
    // The number of dimensions comes first, since shape(1) does not exist for a one-dimensional
    // array.
    if (values.ndim() != 2 || values.shape(0) != rows || values.shape(1) != cols) {
        throw py::value_error(std::string(FieldName(field)) + " must have the board's shape (" +
                              std::to_string(rows) + ", " + std::to_string(cols) + ")");
    }
    // One wide signed type lets a single range test serve every integer type. An unsigned 64-bit
    // value too large for it becomes negative here and is refused below.
    auto numbers = py::array_t<long long, py::array::c_style | py::array::forcecast>::ensure(values);
    const auto view = numbers.unchecked<2>();
    for (py::ssize_t r = 0; r < rows; ++r) {
        for (py::ssize_t c = 0; c < cols; ++c) {
            if (view(r, c) < 0 || view(r, c) > FieldMax(field)) {
                throw py::value_error(std::string(FieldName(field)) + " holds " + std::to_string(view(r, c)) +
                                      " at row " + std::to_string(r) + ", column " + std::to_string(c) +
                                      "; it takes 0 to " + std::to_string(FieldMax(field)));
            }
            // The value 2 is within the range of a wall, so its position needs this separate test.
            if (field == Field::Wall && view(r, c) == WallHidden && !FrameCorner(r, c, rows, cols)) {
                throw py::value_error(HiddenWallRefusal("row " + std::to_string(r) + ", column " + std::to_string(c)));
            }
        }
    }
    return numbers;
}

// Expects numbers that CheckedField has passed for this board: neither the shape nor the range is
// tested again. Only the one field of the visible cells in Cells changes; NextCells and the cells
// around the visible area stay as they are.
void WriteField(Board& board, Field field, const py::array_t<long long>& numbers)
{
    const auto view = numbers.unchecked<2>();
    CellGrid& cells = board.data->Cells;
    for (int c = 0; c < board.Cols(); ++c) {
        for (int r = 0; r < board.Rows(); ++r) {
            const auto value = view(r, c);
            switch (field) {
            case Field::Fire: cells[c + 1][r + 1].Fire = static_cast<std::uint8_t>(value); break;
            case Field::Person: cells[c + 1][r + 1].Person = static_cast<std::int8_t>(value); break;
            case Field::Wall: cells[c + 1][r + 1].Wall = static_cast<std::uint8_t>(value); break;
            }
        }
    }
}

// Takes visible sizes, not spans; a caller that holds spans subtracts 2 first.
void CheckSize(int cols, int rows)
{
    if (cols < 1 || rows < 1 || cols > MaxBoardTextSize || rows > MaxBoardTextSize) {
        throw py::value_error("a board has 1 to " + std::to_string(MaxBoardTextSize) +
                              " visible columns and rows, not " + std::to_string(cols) + " x " +
                              std::to_string(rows));
    }
}

// A new board: outer wall closed, open interior, as the size dialog makes it.
Board NewSized(int cols, int rows)
{
    // The size is refused before a board is allocated or NewBoard gets to write into the grids.
    CheckSize(cols, rows);
    Board board;
    // The span counts one more column and row on each side of the visible area: 50 visible columns
    // give a span of 52, and Cols() takes the 2 off again.
    board.data->Settings.SpanCols = cols + 2;
    board.data->Settings.SpanRows = rows + 2;
    NewBoard(board.data->Cells, board.data->NextCells, cols + 2, rows + 2);
    return board;
}

Board FromText(std::string_view bytes, const std::string& name)
{
    // Parsing goes into a separate text object, so a refused text throws before any board exists.
    BoardText text;
    ParseBoardText(bytes, name, text);
    Board board;
    ApplyBoardText(text, board.data->Cells, board.data->NextCells, board.data->Settings);
    return board;
}

// from_text's arguments: the bytes of a board file, or a str as a file
// written in UTF-8 holds it; the name as a path names a file.
Board FromTextOf(const py::object& data, const py::object& name)
{
    std::string bytes;
    if (py::isinstance<py::str>(data)) {
        // surrogateescape undoes Python's own way of decoding stray bytes: the character U+DCFF
        // becomes the byte 0xFF again, so a text read with that handler gives back the file's
        // bytes.
        bytes = data.attr("encode")("utf-8", "surrogateescape").cast<std::string>();
    } else if (PyObject_CheckBuffer(data.ptr()) != 0) {  // bytes, bytearray, memoryview
        // PyBytes_FromObject returns a new reference, which reinterpret_steal takes over without
        // counting it twice. On failure it returns null with a Python error set, and
        // error_already_set carries that error on.
        const auto copied = py::reinterpret_steal<py::bytes>(PyBytes_FromObject(data.ptr()));
        if (!copied) {
            throw py::error_already_set();
        }
        bytes = copied.cast<std::string>();
    } else {
        throw py::type_error("data must be the text of a board file, bytes or a str, not " +
                             std::string(py::repr(data)));
    }
    // Tested here so that the error speaks of name; PathOf would refuse the same objects, but with
    // the general message of os.fspath.
    if (!py::isinstance<py::str>(name) && !py::isinstance<py::bytes>(name) && !py::hasattr(name, "__fspath__")) {
        throw py::type_error("name must be a str or a path, not " + std::string(py::repr(name)));
    }
    return FromText(bytes, PathOf(name));
}

Board FromArrays(const py::object& fire, const py::object& person, const py::object& wall)
{
    // The first array given, in the order fire, person, wall, sets the size of the board. If wall
    // is None here too, nothing was given.
    const py::object given = !fire.is_none() ? fire : !person.is_none() ? person : wall;
    if (given.is_none()) {
        throw py::type_error("from_arrays needs at least one of fire, person and wall");
    }
    const py::array first = py::array::ensure(given);
    if (!first) {
        PyErr_Clear();
    }
    // The null test must stand before ndim, which needs a real array.
    if (!first || first.ndim() != 2) {
        throw py::value_error("the arrays must be two-dimensional, [row, column]");
    }
    const int rows = static_cast<int>(first.shape(0));
    const int cols = static_cast<int>(first.shape(1));
    CheckSize(cols, rows);
    const std::pair<const py::object*, Field> fields[] = {
        {&fire, Field::Fire}, {&person, Field::Person}, {&wall, Field::Wall}};
    // Every array is checked against the size of the first before the board is built. If fire is
    // 10 x 20 and wall 10 x 21, the refusal names wall.
    std::vector<std::pair<Field, py::array_t<long long>>> checked;
    for (const auto& [values, field] : fields) {
        if (!values->is_none()) {
            checked.emplace_back(field, CheckedField(*values, field, rows, cols));
        }
    }
    Board board = NewSized(cols, rows);
    if (!wall.is_none()) {
        // The given walls replace the new board's closed frame as well.
        for (int c = 0; c < cols; ++c) {
            for (int r = 0; r < rows; ++r) {
                board.data->Cells[c + 1][r + 1].Wall = WallNone;
            }
        }
    }
    // A field that was not given keeps what NewSized put there, so without a wall array the frame
    // stays closed.
    for (const auto& [field, numbers] : checked) {
        WriteField(board, field, numbers);
    }
    return board;
}

// Compares the whole span, including the cells outside the visible area, but only Cells: boards
// that differ just in NextCells are equal. The spans are compared first because the loops use
// those of a for both boards.
bool SameCells(const Board& a, const Board& b)
{
    const Settings& sa = a.data->Settings;
    if (sa.SpanCols != b.data->Settings.SpanCols || sa.SpanRows != b.data->Settings.SpanRows) {
        return false;
    }
    for (int i = 0; i < sa.SpanCols; ++i) {
        for (int j = 0; j < sa.SpanRows; ++j) {
            const Cell x = a.data->Cells[i][j];
            const Cell y = b.data->Cells[i][j];
            if (x.Fire != y.Fire || x.Person != y.Person || x.Wall != y.Wall) {
                return false;
            }
        }
    }
    return true;
}

// Pickling keeps every field of the span area of both grids, so a board
// sent to another process runs exactly as it would here.
py::tuple PickleState(const Board& board)
{
    const Settings& s = board.data->Settings;
    std::string bytes;
    // Six bytes for each cell of the span: three fields in each of two grids. A board of 50 x 50
    // has a span of 52 x 52 and takes 16224 bytes.
    bytes.reserve(static_cast<std::size_t>(s.SpanCols * s.SpanRows) * 6);
    // The order is part of the pickle format: Cells before NextCells, column by column, and fire,
    // person, wall within a cell. Unpickle reads the bytes back in the same order, so the two must
    // change together.
    for (const CellGrid* grid : {&board.data->Cells, &board.data->NextCells}) {
        for (int i = 0; i < s.SpanCols; ++i) {
            for (int j = 0; j < s.SpanRows; ++j) {
                const Cell cell = (*grid)[i][j];
                bytes += static_cast<char>(cell.Fire);
                bytes += static_cast<char>(cell.Person);
                bytes += static_cast<char>(cell.Wall);
            }
        }
    }
    return py::make_tuple(s.SpanCols, s.SpanRows, py::bytes(bytes));
}

// A pickled board is checked as from_arrays checks its arrays: a state
// altered on its way, or made by hand, never reaches a run.
void CheckPickledCell(const Cell& cell, int i, int j, int spanCols, int spanRows)
{
    // The fields are widened with their own signs, so a person byte of 200, which reads back as
    // -56, fails the test for values below 0.
    const std::pair<long long, Field> values[] = {
        {cell.Fire, Field::Fire}, {cell.Person, Field::Person}, {cell.Wall, Field::Wall}};
    for (const auto& [value, field] : values) {
        if (value < 0 || value > FieldMax(field)) {
            throw py::value_error("not a pickled board: " + std::string(FieldName(field)) + " holds " +
                                  std::to_string(value) + " at grid column " + std::to_string(i) + ", row " +
                                  std::to_string(j) + "; it takes 0 to " + std::to_string(FieldMax(field)));
        }
    }
    // Subtracting 1 turns grid indices into visible ones. Column and row are passed in swapped
    // places along with their sizes, which FrameCorner allows because it treats both alike. A cell
    // outside the visible area, such as i = 0, becomes -1 and is never a corner.
    if (cell.Wall == WallHidden && !FrameCorner(i - 1, j - 1, spanCols - 2, spanRows - 2)) {
        throw py::value_error("not a pickled board: " +
                              HiddenWallRefusal("grid column " + std::to_string(i) + ", row " + std::to_string(j)));
    }
}

Board Unpickle(const py::tuple& state)
{
    // The length is tested first, so that state[2] exists when its type is looked at.
    if (state.size() != 3 || !py::isinstance<py::bytes>(state[2])) {
        throw py::value_error("not a pickled board");
    }
    // A span of 3 is the smallest: one visible column and one on each side. The upper limit keeps
    // the indices below within the grid, and CheckSize then applies the limit of board files as
    // well.
    const int spanCols = static_cast<int>(Integer("span_cols", state[0], 3, GridCapacity));
    const int spanRows = static_cast<int>(Integer("span_rows", state[1], 3, GridCapacity));
    const std::string bytes = state[2].cast<std::string>();
    CheckSize(spanCols - 2, spanRows - 2);
    // The exact length is required before the loops, which advance k without a test of their own.
    // A span of 3 x 3 needs 54 bytes.
    if (bytes.size() != static_cast<std::size_t>(spanCols * spanRows) * 6) {
        throw py::value_error("not a pickled board");
    }
    Board board;
    board.data->Settings.SpanCols = spanCols;
    board.data->Settings.SpanRows = spanRows;
    std::size_t k = 0;
    for (CellGrid* grid : {&board.data->Cells, &board.data->NextCells}) {
        for (int i = 0; i < spanCols; ++i) {
            for (int j = 0; j < spanRows; ++j) {
                Cell cell;
                cell.Fire = static_cast<std::uint8_t>(bytes[k++]);
                cell.Person = static_cast<std::int8_t>(bytes[k++]);
                cell.Wall = static_cast<std::uint8_t>(bytes[k++]);
                // A refused cell throws before it is stored, and the half-filled board is dropped
                // with the exception.
                CheckPickledCell(cell, i, j, spanCols, spanRows);
                (*grid)[i][j] = cell;
            }
        }
    }
    return board;
}

// board.set(row, column, fire=..., person=..., wall=...): one cell's fields,
// each checked as an array's would be.
void SetCell(Board& board, const py::handle& row, const py::handle& column, const py::object& fire,
             const py::object& person, const py::object& wall)
{
    // Rows and columns count from 0, and a negative index is refused; it does not count from the
    // end as in numpy.
    const int r = static_cast<int>(Integer("row", row, 0, board.Rows() - 1));
    const int c = static_cast<int>(Integer("column", column, 0, board.Cols() - 1));
    const std::pair<const py::object*, Field> fields[] = {
        {&fire, Field::Fire}, {&person, Field::Person}, {&wall, Field::Wall}};
    // All the values are converted and checked before the first is written, so a refused one
    // leaves the cell unchanged. A field not given stays 0 here, which is why the writes below ask
    // again whether it was None.
    long long values[3] = {};
    for (int k = 0; k < 3; ++k) {
        const auto& [value, field] = fields[k];
        if (!value->is_none()) {
            values[k] = Integer(FieldName(field), *value, 0, FieldMax(field));
        }
    }
    if (!wall.is_none() && values[2] == WallHidden && !FrameCorner(r, c, board.Rows(), board.Cols())) {
        throw py::value_error(HiddenWallRefusal("row " + std::to_string(r) + ", column " + std::to_string(c)));
    }
    // CellRef stands for the cell in the grid, so assigning its fields changes the board; const
    // applies to the reference alone.
    const CellRef cell = board.data->Cells[c + 1][r + 1];
    if (!fire.is_none()) {
        cell.Fire = static_cast<std::uint8_t>(values[0]);
    }
    if (!person.is_none()) {
        cell.Person = static_cast<std::int8_t>(values[1]);
    }
    if (!wall.is_none()) {
        cell.Wall = static_cast<std::uint8_t>(values[2]);
    }
}

// Board(cols, rows) as ever, or Board(width=..., height=...).
Board Sized(const py::object& cols, const py::object& rows, const py::object& width, const py::object& height)
{
    if (!cols.is_none() && !width.is_none()) {
        throw py::type_error("Board takes cols or width, not both");
    }
    if (!rows.is_none() && !height.is_none()) {
        throw py::type_error("Board takes rows or height, not both");
    }
    // Each axis falls back to 50 by itself: Board(30) gives 30 columns and 50 rows.
    const auto size = [](const char* name, const py::object& value) {
        return value.is_none() ? 50 : static_cast<int>(Integer(name, value, 1, MaxBoardTextSize));
    };
    // The name passed along is that of the argument the caller used, so a refusal speaks of width
    // or of cols accordingly. With both left out, size("width", None) supplies the 50.
    return NewSized(cols.is_none() ? size("width", width) : size("cols", cols),
                    rows.is_none() ? size("height", height) : size("rows", rows));
}

// Both functions capture field by value, because they live on in the Python class after this call
// has returned.
template <typename T>
void FieldProperty(py::class_<Board>& cls, Field field, const char* doc)
{
    cls.def_property(
        FieldName(field), [field](const Board& b) { return ReadField<T>(b, field); },
        [field](Board& b, const py::object& values) {
            // CheckedField finishes before WriteField starts, so a refused array leaves the board
            // as it was.
            WriteField(b, field, CheckedField(values, field, b.Rows(), b.Cols()));
        },
        doc);
}

}  // namespace

void BindBoard(py::module_& m)
{
    py::class_<Board> cls(m, "Board", R"(A board: the visible area with its outer wall, as a board file holds it.

The cell arrays (fire, person, wall) are indexed [row, column] from the top
left of the visible area, so their shape is (height, width); reading one
gives a read-only copy, assigning a whole array replaces that field of every
visible cell, and board.set(row, column, fire=1) changes one cell.)");
    cls.def(py::init(&Sized), py::arg("cols") = py::none(), py::arg("rows") = py::none(), py::kw_only(),
            py::arg("width") = py::none(), py::arg("height") = py::none(),
            "A new board of width columns and height rows (50 each by default; Board(cols, rows) as well):\n"
            "the outer wall closed, no exit yet, the interior open.");
    cls.def_static(
        "load",
        [](const py::object& path) {
            // PathOf calls into Python and so must run before the lock is released. The load
            // itself touches only C++ data, and the lock is taken back when the scope ends, also
            // when the loader throws, before the exception becomes a Python error.
            const std::string file = PathOf(path);
            Board board;
            const py::gil_scoped_release unlocked;
            LoadBoardFile(file, board.data->Cells, board.data->NextCells, board.data->Settings);
            return board;
        },
        py::arg("path"), "Loads a board file (a str or os.PathLike path); a file that is not a board raises "
                         "BoardFormatError, one that cannot be read FileOpenError.");
    cls.def_static("from_text", &FromTextOf, py::arg("data"), py::arg("name") = "<text>",
                   "Reads the text of a board file, bytes or a str (taken as UTF-8); `name` (a str or "
                   "os.PathLike) stands for the file in the messages.");
    cls.def_static("from_arrays", &FromArrays, py::kw_only(), py::arg("fire") = py::none(),
                   py::arg("person") = py::none(), py::arg("wall") = py::none(),
                   "A board of the arrays' shape [rows, columns]; fields not given are those of a new board.");
    cls.def("save", [](const Board& b, const py::object& path) {
        const std::string file = PathOf(path);
        const py::gil_scoped_release unlocked;
        SaveBoardFile(file, b.data->Cells, b.data->Settings.SpanCols, b.data->Settings.SpanRows);
    }, py::arg("path"), "Saves the board as a board file (a str or os.PathLike path).");
    cls.def("to_text", [](const Board& b) {
        return py::bytes(FormatBoardText(b.data->Cells, b.data->Settings.SpanCols, b.data->Settings.SpanRows));
    }, "The bytes a board file of this board holds.");
    cls.def_property_readonly("cols", &Board::Cols, "Visible columns, the outer wall included.");
    cls.def_property_readonly("rows", &Board::Rows, "Visible rows, the outer wall included.");
    cls.def_property_readonly("width", &Board::Cols, "Visible columns, the outer wall included (= cols).");
    cls.def_property_readonly("height", &Board::Rows, "Visible rows, the outer wall included (= rows).");
    cls.def_property_readonly("shape", [](const Board& b) { return py::make_tuple(b.Rows(), b.Cols()); },
                              "(height, width): numpy's (rows, columns), the shape of the cell arrays.");
    cls.def("set", &SetCell, py::arg("row"), py::arg("column"), py::kw_only(), py::arg("fire") = py::none(),
            py::arg("person") = py::none(), py::arg("wall") = py::none(),
            "Sets the fields named of the cell [row, column] of the visible area.");
    FieldProperty<std::uint8_t>(cls, Field::Fire, "1 where a cell burns.");
    FieldProperty<std::int8_t>(cls, Field::Person, "0 where nobody stands, else 1 + the person's burns.");
    FieldProperty<std::uint8_t>(cls, Field::Wall, "0 open, 1 wall, 2 hidden corner wall.");
    // Copying a Board duplicates its grids and settings on the heap, so the copy shares no cells
    // with the original, and a shallow copy and a deep copy come to the same.
    cls.def("copy", [](const Board& b) { return Board(b); });
    cls.def("__copy__", [](const Board& b) { return Board(b); });
    cls.def("__deepcopy__", [](const Board& b, py::handle) { return Board(b); });
    cls.def("__eq__", [](const Board& a, const py::object& other) -> py::object {
        if (!py::isinstance<Board>(other)) {
            // NotImplemented lets Python ask the other operand and then fall back to identity, so
            // comparing a board with a number gives False and no error. It is a shared object,
            // hence the borrowed reference.
            return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        }
        return py::bool_(SameCells(a, other.cast<const Board&>()));
    });
    // A board is three fields of cells, not one array: numpy.asarray(board)
    // would make a 0-d array of objects.
    cls.def(
        "__array__",
        [](const Board&, const py::args&, const py::kwargs&) {
            throw py::type_error("a Board is no single array: its cells are board.fire, board.person and "
                                 "board.wall, each a numpy array of the board's shape (height, width)");
        },
        "Refused: the cells are board.fire, board.person and board.wall.");
    // Equality goes by the cells, and these can change, so a hash of the contents would not stay
    // valid while a board is a key in a dict or set.
    cls.attr("__hash__") = py::none();
    cls.def("__repr__", [](const Board& b) {
        return "<flarvik.Board width=" + std::to_string(b.Cols()) + " height=" + std::to_string(b.Rows()) + ">";
    });
    // Unpickle gets whatever PickleState returned, as a tuple, and builds the board anew from it.
    cls.def(py::pickle(&PickleState, &Unpickle));
}

}  // namespace flarvik::python
