"""Boards in Python: files, the loader's refusals, cell arrays, pickling."""
import os
import pickle

import numpy as np
import pytest

import flarvik
from support import random_arrays, run_batch


def test_arrays_round_trip_a_board(tmp_path):
    rng = np.random.default_rng(11)
    for cols, rows in [(1, 1), (3, 7), (52, 31), (100, 100)]:
        fire, person, wall = random_arrays(rng, cols, rows)
        person[person > 0] = rng.integers(1, 128, size=int((person > 0).sum()))
        board = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
        assert board.shape == (rows, cols)
        assert (board.fire == fire).all() and (board.person == person).all() and (board.wall == wall).all()
        assert board.fire.dtype == np.uint8 and board.person.dtype == np.int8 and board.wall.dtype == np.uint8
        assert pickle.loads(pickle.dumps(board)) == board


def test_file_text_and_arrays_agree(tmp_path):
    # wall "1", fire "2", person "3", both "4", else "0"
    text = b"11011\r\n12341\r\n10021\r\n11111\r\n"
    board = flarvik.Board.from_text(text)
    assert board.to_text() == text
    assert board.wall.tolist() == [[1, 1, 0, 1, 1], [1, 0, 0, 0, 1], [1, 0, 0, 0, 1], [1, 1, 1, 1, 1]]
    assert board.fire.tolist() == [[0, 0, 0, 0, 0], [0, 1, 0, 1, 0], [0, 0, 0, 1, 0], [0, 0, 0, 0, 0]]
    assert board.person.tolist() == [[0, 0, 0, 0, 0], [0, 0, 1, 1, 0], [0, 0, 0, 0, 0], [0, 0, 0, 0, 0]]
    path = tmp_path / "plan.txt"
    board.save(str(path))
    assert path.read_bytes() == text
    assert flarvik.Board.load(str(path)) == board


def test_assigning_a_field_keeps_the_others():
    board = flarvik.Board(6, 4)
    person = board.person.copy()
    person[1, 2] = 3
    board.person = person
    fire = np.zeros(board.shape, dtype=np.uint8)
    fire[2, 4] = 1
    board.fire = fire
    assert board.person[1, 2] == 3 and board.fire[2, 4] == 1 and board.wall[0, 0] == 1
    copy = board.copy()
    copy.fire = np.zeros(board.shape, dtype=np.uint8)
    assert board.fire[2, 4] == 1 and copy != board


@pytest.mark.parametrize("fire, person, wall, message", [
    (np.full((3, 3), 2), None, None, "fire holds 2 at row 0, column 0; it takes 0 to 1"),
    (None, np.full((3, 3), -1), None, "person holds -1"),
    (None, None, np.full((3, 3), 3), "wall holds 3"),
    (None, None, np.full((3, 3), 2), "wall holds 2 (a hidden wall) at row 0, column 1; only the four corners"),
    (np.zeros((3, 3), int), np.zeros((3, 4), int), None, "person must have the board's shape (3, 3)"),
    (np.zeros((0, 3)), None, None, "1 to 100 visible columns and rows"),
    (np.zeros((101, 3)), None, None, "1 to 100 visible columns and rows"),
])
def test_arrays_that_make_no_board_are_refused(fire, person, wall, message):
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(")", r"\)")):
        flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)


def test_a_hidden_wall_stands_only_on_a_corner_of_the_frame():
    corners = np.array([[2, 1, 1, 2], [1, 0, 0, 1], [2, 1, 1, 2]])
    board = flarvik.Board.from_arrays(wall=corners)
    assert (board.wall == corners).all()
    board.set(0, 3, wall=1)
    board.set(0, 3, wall=2)
    for row, column in [(1, 1), (0, 1), (1, 3)]:
        with pytest.raises(ValueError, match=f"wall holds 2 \\(a hidden wall\\) at row {row}, column {column}"):
            board.set(row, column, wall=2)
        inner = corners.copy()
        inner[row, column] = 2
        with pytest.raises(ValueError, match=f"at row {row}, column {column}"):
            board.wall = inner
    assert (board.wall == corners).all() and pickle.loads(pickle.dumps(board)) == board
    # One column: the first and the last row's cell are both corners.
    assert flarvik.Board.from_arrays(wall=[[2], [0], [2]]).wall.tolist() == [[2], [0], [2]]


def test_a_board_is_no_single_array():
    board = flarvik.Board(4, 3)
    for convert in (np.asarray, np.array):
        with pytest.raises(TypeError, match="board.fire, board.person and board.wall"):
            convert(board)
    board.person = [[0, 0, 0, 0], [0, 1, 0, 0], [0, 0, 0, 0]]  # any array-like as a field
    assert board.person[1, 1] == 1


def test_fractions_are_no_cells():
    with pytest.raises(TypeError):
        flarvik.Board.from_arrays(fire=np.full((3, 3), 0.5))


@pytest.mark.parametrize("text", [
    b"",
    b"\r\n",
    b"111\r\n11\r\n111\r\n",
    b"1" * 101 + b"\r\n",
    b"111\r\n" * 101,
])
def test_a_refused_board_raises_the_loaders_message(tmp_path, text):
    path = tmp_path / "bad.txt"
    path.write_bytes(text)
    status, _, err = run_batch(path)
    assert status == 1
    with pytest.raises(flarvik.BoardFormatError) as refused:
        flarvik.Board.load(str(path))
    assert err == f"flarvik-batch: {refused.value}\n"
    with pytest.raises(flarvik.BoardFormatError) as from_text:
        flarvik.Board.from_text(text, name=str(path))
    assert str(from_text.value) == str(refused.value)


def test_a_missing_file_raises_the_loaders_message(tmp_path):
    path = tmp_path / "none.txt"
    status, _, err = run_batch(path)
    with pytest.raises(flarvik.FileOpenError) as refused:
        flarvik.Board.load(str(path))
    assert isinstance(refused.value, OSError)
    assert status == 1 and err == f"flarvik-batch: {refused.value}\n"


def test_a_board_that_cannot_be_saved_raises(tmp_path):
    with pytest.raises(flarvik.FileCreateError, match="Cannot create file"):
        flarvik.Board(3, 3).save(str(tmp_path / "no" / "such" / "folder.txt"))


def test_cell_arrays_are_read_only_and_say_how_to_change_a_cell():
    board = flarvik.Board(6, 4)
    for field in ("fire", "person", "wall"):
        with pytest.raises(ValueError, match=rf"board.set\(row, column, {field}=value\)"):
            getattr(board, field)[1, 1] = 1
        with pytest.raises(ValueError, match="read-only"):
            getattr(board, field)[1:3][0, 0] = 1
    assert board.fire.sum() == 0
    # What is made from a field is an ordinary array.
    for made in (board.fire.copy(), board.fire + 1, board.fire == 0, np.array(board.fire)):
        assert type(made) is np.ndarray and made.flags.writeable
    board.set(1, 2, fire=1, person=4)
    board.set(np.int64(3), 5, wall=2)
    assert (board.fire[1, 2], board.person[1, 2], board.wall[3, 5], board.wall[1, 2]) == (1, 4, 2, 0)


def test_width_and_height_name_the_shape():
    board = flarvik.Board(width=40, height=30)
    assert board == flarvik.Board(40, 30) == flarvik.Board(cols=40, rows=30)
    assert (board.width, board.height, board.cols, board.rows, board.shape) == (40, 30, 40, 30, (30, 40))
    assert repr(board) == "<flarvik.Board width=40 height=30>" and board.fire.shape == board.shape
    assert flarvik.Board().shape == (50, 50) and flarvik.Board(height=7).shape == (7, 50)
    with pytest.raises(TypeError, match="cols or width"):
        flarvik.Board(40, width=40)


def test_boards_and_settings_pickle_with_every_protocol():
    rng = np.random.default_rng(3)
    fire, person, wall = random_arrays(rng, 9, 7)
    board = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
    settings = flarvik.Settings(exit_seek=7, group=True, fire_color=0x123456)
    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        assert pickle.loads(pickle.dumps(board, protocol)) == board
        assert pickle.loads(pickle.dumps(settings, protocol)) == settings


# The state holds both grids, column by column, three bytes a cell.
@pytest.mark.parametrize("grid, column, row, field, value, message", [
    (0, 1, 2, 0, 7, "fire holds 7 at grid column 1, row 2"),
    (0, 0, 0, 1, 0x80, "person holds -128 at grid column 0, row 0"),
    (1, 10, 11, 2, 200, "wall holds 200 at grid column 10, row 11"),
    (0, 5, 5, 2, 2, "wall holds 2 \\(a hidden wall\\) at grid column 5, row 5"),
    (1, 0, 0, 2, 2, "wall holds 2 \\(a hidden wall\\) at grid column 0, row 0"),
])
def test_a_tampered_pickle_is_refused(grid, column, row, field, value, message):
    from flarvik._board import board_from_state

    cols, rows, cells = flarvik.Board(9, 10).__getstate__()
    assert (cols, rows) == (11, 12)
    tampered = bytearray(cells)
    tampered[3 * (grid * cols * rows + column * rows + row) + field] = value
    state = (cols, rows, bytes(tampered))
    with pytest.raises(ValueError, match=message):
        board_from_state(state)
    with pytest.raises(ValueError, match=message):
        flarvik.Board.__new__(flarvik.Board).__setstate__(state)
    for bad in [(cols, rows), (cols, rows, "text"), (cols, 2.5, cells), (cols, rows + 1, cells)]:
        with pytest.raises(ValueError):
            board_from_state(bad)


def test_a_file_that_cannot_be_read_is_the_matching_os_error(tmp_path):
    missing = tmp_path / "none.txt"
    with pytest.raises(FileNotFoundError) as refused:
        flarvik.Board.load(missing)
    assert isinstance(refused.value, flarvik.FileOpenError)
    assert (refused.value.errno, refused.value.filename) == (2, str(missing))
    assert str(refused.value) == f"Cannot open file {missing}"
    with pytest.raises(IsADirectoryError) as folder:
        flarvik.Board.load(tmp_path)
    assert isinstance(folder.value, flarvik.FileOpenError) and folder.value.filename == str(tmp_path)
    locked = tmp_path / "locked.txt"
    flarvik.Board(3, 3).save(locked)
    locked.chmod(0)
    try:
        if os.access(locked, os.R_OK):
            pytest.skip("running as a user who reads every file")
        with pytest.raises(PermissionError) as denied:
            flarvik.Board.load(locked)
        assert isinstance(denied.value, flarvik.FileOpenError) and denied.value.errno == 13
    finally:
        locked.chmod(0o644)
