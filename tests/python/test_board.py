"""Boards in Python: files, the loader's refusals, cell arrays, pickling."""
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
    person = board.person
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
    (np.zeros((3, 3), int), np.zeros((3, 4), int), None, "person must have the board's shape (3, 3)"),
    (np.zeros((0, 3)), None, None, "1 to 100 visible columns and rows"),
    (np.zeros((101, 3)), None, None, "1 to 100 visible columns and rows"),
])
def test_arrays_that_make_no_board_are_refused(fire, person, wall, message):
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(")", r"\)")):
        flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)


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
