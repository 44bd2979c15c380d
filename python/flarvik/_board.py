"""What the package adds to the compiled Board: read-only cell arrays that say
how to change a cell, and pickling that works with every protocol."""
import numpy

from . import _core

_READ_ONLY = ("board.{0} is a read-only copy of the board's cells: change one cell with "
              "board.set(row, column, {0}=value), or assign a whole array: "
              "cells = board.{0}.copy(); cells[row, column] = value; board.{0} = cells")


class CellArray(numpy.ndarray):
    """One field of a board's cells as read, [row, column]: a read-only copy.
    Arithmetic on it, .copy() and numpy.array() give ordinary arrays."""

    def __array_finalize__(self, obj):
        self._field = getattr(obj, "_field", "fire")

    def __array_wrap__(self, array, context=None):
        wrapped = super().__array_wrap__(array, context)
        return wrapped.view(numpy.ndarray) if isinstance(wrapped, CellArray) else wrapped

    def __setitem__(self, key, value):
        if not self.flags.writeable:
            raise ValueError(_READ_ONLY.format(self._field))
        super().__setitem__(key, value)

    def copy(self, order="C"):
        return numpy.array(self, order=order)

    def __reduce__(self):
        return numpy.array(self).__reduce__()


def _cells(prop, field):
    def read(board):
        cells = prop.fget(board).view(CellArray)
        cells._field = field
        cells.flags.writeable = False
        return cells

    return property(read, prop.fset, doc=prop.__doc__)


def board_of(name, value):
    """The Board an argument `name` gives: a Board as it is, or the board
    file a path names."""
    if isinstance(value, _core.Board):
        return value
    if isinstance(value, (str, bytes)) or hasattr(value, "__fspath__"):
        return _core.Board.load(value)
    raise TypeError(f"{name} must be a flarvik.Board or the path of a board file, not {type(value).__name__}")


def board_from_state(state):
    """A board from what pickling kept of it, checked as from_arrays checks."""
    board = _core.Board.__new__(_core.Board)
    board.__setstate__(state)
    return board


def _reduce(board):
    # pickle's protocols 0 and 1 would make the object before its state:
    # one function call builds it whole with every protocol.
    return board_from_state, (board.__getstate__(),)


def install():
    Board = _core.Board
    for field in ("fire", "person", "wall"):
        setattr(Board, field, _cells(getattr(Board, field), field))
    Board.__reduce__ = _reduce
    Board.__reduce_ex__ = lambda board, protocol: _reduce(board)
