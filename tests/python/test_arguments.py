"""The one rule for whole numbers and paths, in every function that takes them."""
import pathlib

import numpy as np
import pytest

import flarvik

BOARD = b"11111\r\n13001\r\n10000\r\n11111\r\n"


def tiny_study(**arguments):
    return flarvik.study(flarvik.Board.from_text(BOARD), **{"runs": 2, "seed": 1, "generations": 3, **arguments})


@pytest.mark.parametrize("value", [np.int64(70), np.int32(70), np.uint8(70)])
def test_integer_like_values_are_taken(value):
    assert flarvik.Settings(exit_seek=value).exit_seek == 70
    done = flarvik.run(flarvik.Board(5, 5), flarvik.Settings(burns=value), generations=value, seed=value)
    assert len(done.figures) == 70 and done.seed == 70
    assert tiny_study(runs=value // 35, seed=value, generations=value // 35, threads=value // 35,
                      sweep={"exit_seek": value}).info["settings"][0]["exit_seek"] == 70


def test_switches_take_numpy_bools_and_0_or_1():
    for value, expected in [(np.bool_(True), True), (1, True), (0, False), (np.int64(1), True)]:
        assert flarvik.Settings(group=value).group is expected
    assert [s["group"] for s in tiny_study(sweep={"group": [False, np.bool_(True)]}).info["settings"]] == [0, 1]


def test_values_of_a_pandas_row_are_taken():
    pandas = pytest.importorskip("pandas")
    row = pandas.DataFrame({"exit_seek": [70], "burns": [3], "group": [True]}).iloc[0]
    assert flarvik.Settings(**row.to_dict()) == flarvik.Settings(exit_seek=70, burns=3, group=True)


# (call, the argument named in the message)
REFUSED = [
    (lambda: flarvik.Settings(exit_seek=70.0), "exit_seek must be a whole number"),
    (lambda: flarvik.Settings(burns="5"), "burns must be a whole number"),
    (lambda: flarvik.Settings(exit_seek=True), "exit_seek must be a whole number"),
    (lambda: flarvik.Settings(group=2), r"group must be True or False \(or 0 or 1\), not 2"),
    (lambda: flarvik.run(flarvik.Board(3, 3), generations=10.9), "generations must be a whole number"),
    (lambda: flarvik.run(flarvik.Board(3, 3), seed=1.5), "seed must be a whole number"),
    (lambda: flarvik.run(flarvik.Board(3, 3), seed=-1), "seed must be from 0 to 4294967295, not -1"),
    (lambda: flarvik.run(flarvik.Board(3, 3), generations=-1), "generations must be from 0"),
    (lambda: tiny_study(runs=2.7), "runs must be a whole number"),
    (lambda: tiny_study(runs=0), "runs must be from 1"),
    (lambda: tiny_study(seed=-1), "seed must be from 0"),
    (lambda: tiny_study(threads=-3), "threads must be from 0 to 1024, not -3"),
    (lambda: tiny_study(threads=1.5), "threads must be a whole number"),
    (lambda: tiny_study(shards=0), "shards must be from 1"),
    (lambda: tiny_study(sweep={"exit_seek": [0.5, 0.9]}), "sweep exit_seek must be a whole number, not 0.5"),
    (lambda: tiny_study(sweep={"burns": [3.9, 5.2]}), "sweep burns must be a whole number, not 3.9"),
    (lambda: tiny_study(sweep={"burns": "35"}), "sweep burns must be whole numbers, not '35'"),
    (lambda: tiny_study(sweep={"group": [0, 2]}), "sweep group must be True or False"),
    (lambda: flarvik.Board(4.0, 4), "cols must be a whole number"),
    (lambda: flarvik.Board(width=0), "width must be from 1 to 100, not 0"),
    (lambda: flarvik.Board(3, 3).set(1, 1.0, fire=1), "column must be a whole number"),
    (lambda: flarvik.Board(3, 3).set(3, 0, fire=1), "row must be from 0 to 2, not 3"),
    (lambda: flarvik.Board(3, 3).set(1, 1, person=128), "person must be from 0 to 127, not 128"),
]


@pytest.mark.parametrize("call, message", REFUSED)
def test_floats_strings_and_values_out_of_range_are_refused_by_name(call, message):
    with pytest.raises(ValueError, match=message):
        call()


def test_a_refused_type_is_also_a_type_error():
    with pytest.raises(TypeError):
        flarvik.Settings(burns=2.5)
    with pytest.raises(flarvik.NotAnIntegerError):
        flarvik.run(flarvik.Board(3, 3), generations=10.9)


def test_no_threads_is_every_cpu_the_process_may_use(monkeypatch):
    os = pytest.importorskip("os")
    allowed = os.sched_getaffinity(0)
    assert flarvik._core.usable_cores() == len(allowed)
    os.sched_setaffinity(0, {min(allowed)})
    try:
        assert flarvik._core.usable_cores() == 1
    finally:
        os.sched_setaffinity(0, allowed)
    given = []
    write = flarvik._study._core.write_study
    monkeypatch.setattr(flarvik._study._core, "write_study",
                        lambda *a, threads, **k: given.append(threads) or write(*a, threads=threads, **k))
    for threads in (None, 0, 2):
        tiny_study(threads=threads)
    assert given == [len(allowed), len(allowed), 2]


def test_every_file_argument_takes_a_path_object(tmp_path):
    board = flarvik.Board.from_text(BOARD)
    path = tmp_path / "plan.txt"
    board.save(path)
    assert flarvik.Board.load(path) == board
    assert flarvik.run(path, seed=3, generations=4).to_csv() == flarvik.run(board, seed=3, generations=4).to_csv()
    done = flarvik.study(path, runs=2, seed=1, generations=3, out=tmp_path / "study")
    assert done.folder == str(tmp_path / "study") and done.info["command"][1] == str(path)
    again = flarvik.Study.load(pathlib.Path(done.folder))
    assert again.files == done.files
    done.write(tmp_path / "copy")
    assert flarvik.Study.load(tmp_path / "copy").files == done.files


def test_settings_come_as_a_dict_and_board_text_as_a_str(tmp_path):
    board = flarvik.Board.from_text(BOARD)
    assert flarvik.run(board, {"exit_seek": 80}, 10, seed=1).to_csv() == \
        flarvik.run(board, flarvik.Settings(exit_seek=80), 10, seed=1).to_csv()
    assert tiny_study(settings={"burns": 2}).files == tiny_study(settings=flarvik.Settings(burns=2)).files
    assert flarvik.Board.from_text(BOARD.decode()) == board
    assert flarvik.Board.from_text(bytearray(BOARD)) == board
    with pytest.raises(flarvik.BoardFormatError, match="Cannot load board file short.txt: line 2"):
        flarvik.Board.from_text("111\r\n11\r\n", name=pathlib.Path("short.txt"))


# (call, what the message says): every argument of the wrong kind is refused
# by its name, never with the bindings' "incompatible function arguments".
WRONG_KINDS = [
    (lambda: flarvik.run(flarvik.Board(3, 3), "exit_seek=80"), "settings must be a flarvik.Settings or a dict"),
    (lambda: flarvik.run(flarvik.Board(3, 3), {"exit_seek": 80.5}), "exit_seek must be a whole number"),
    (lambda: flarvik.run(flarvik.Board(3, 3), {1: 80}), "settings names its settings by str keywords"),
    (lambda: flarvik.run(np.zeros((3, 3)), None, 3), "board must be a flarvik.Board or the path of a board file"),
    (lambda: tiny_study(settings=[("burns", 2)]), "settings must be a flarvik.Settings or a dict"),
    (lambda: tiny_study(sweep=[("burns", [2, 3])]), "sweep must be a dict"),
    (lambda: tiny_study(settings={"model": "extended"}, sweep={"friction": "0.1"}), "sweep friction must be numbers"),
    (lambda: tiny_study(settings={"model": "extended"}, sweep={"friction": [0.1, None]}),
     "sweep friction must be a number, not None"),
    (lambda: tiny_study(step_time="0.5"), "step_time must be a number"),
    (lambda: flarvik.Board.from_text(3), "data must be the text of a board file, bytes or a str"),
    (lambda: flarvik.Board.from_text(BOARD, name=3), "name must be a str or a path"),
    (lambda: flarvik.Settings(80), r"Settings takes the settings by name, Settings\(exit_seek=80\)"),
    (lambda: setattr(flarvik.Board(3, 3), "fire", "x"), "fire must be an array of whole numbers"),
]


@pytest.mark.parametrize("call, message", WRONG_KINDS)
def test_arguments_of_the_wrong_kind_are_refused_by_name(call, message):
    with pytest.raises((TypeError, ValueError), match=message):
        call()


def test_boards_and_settings_are_unequal_to_anything_else():
    assert flarvik.Settings() != 3 and flarvik.Board(3, 3) != "board"
    assert flarvik.Board(3, 3) in ["board", flarvik.Board(3, 3)]
