"""Runs through the module against flarvik-batch's rows."""
import threading

import numpy as np
import pytest

import flarvik
from support import random_arrays, random_settings, run_batch


def test_settings_defaults_and_names():
    s = flarvik.Settings()
    assert s.as_dict() == {
        "lonely": 1, "crowd": 3, "birth_min": 3, "birth_max": 4, "span_cols": 52, "span_rows": 52,
        "burns": 5, "exit_seek": 50, "fire_color": 0x0000FF, "person_color": 0xFF0000,
        "burning_person_color": 0x00FFFF, "wall_color": 0x808080, "floor_color": 0xFFFFFF, "group": False,
    }
    assert flarvik.Settings.names == tuple(s.as_dict())
    assert flarvik.Settings(exit_seek=7, group=True).replace(burns=2) == flarvik.Settings(
        burns=2, exit_seek=7, group=True)


@pytest.mark.parametrize("name, value, error", [
    ("exit_seek", 101, ValueError), ("exit_seek", -1, ValueError), ("burns", 0, ValueError),
    ("lonely", 0, ValueError), ("birth_max", 2**31, ValueError), ("group", 2, ValueError),
    ("burns", 2.5, TypeError), ("doors", 1, TypeError),
])
def test_settings_outside_the_batch_ranges_are_refused(name, value, error):
    with pytest.raises(error):
        flarvik.Settings(**{name: value})


def test_runs_equal_the_batch_rows_on_random_boards(tmp_path):
    rng = np.random.default_rng(2024)
    for case in range(12):
        cols, rows = int(rng.integers(3, 101)), int(rng.integers(3, 101))
        fire, person, wall = random_arrays(rng, cols, rows)
        board = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
        settings = random_settings(rng)
        seed = int(rng.integers(0, 2**32))
        generations = int(rng.integers(0, 120))
        path, saved = tmp_path / f"board{case}.txt", tmp_path / f"final{case}.txt"
        board.save(str(path))
        status, out, err = run_batch(path, "-g", generations, "-s", seed, "-o", saved, *settings.batch_args())
        assert status == 0, err
        result = flarvik.run(board, settings, generations, seed)
        assert result.to_csv() == out, (case, settings)
        assert result.board.to_text() == saved.read_bytes()
        assert flarvik.run(flarvik.Board.load(str(path)), settings, generations, seed).to_csv() == out


def test_figures_are_a_structured_array():
    board = flarvik.Board.from_text(b"111\r\n130\r\n111\r\n")
    result = flarvik.run(board, flarvik.Settings(exit_seek=100), 3, seed=1)
    assert result.figures.dtype.names == ("generation", "people", "dead", "crushed", "rescued")
    assert result.figures.tolist() == [(1, 0, 0, 0, 1), (2, 0, 0, 0, 1), (3, 0, 0, 0, 1)]
    assert result.seed == 1
    assert result.board.person.sum() == 0 and board.person.sum() == 1  # the board given stays as it was


def test_threads_run_at_once_with_the_same_results():
    rng = np.random.default_rng(5)
    fire, person, wall = random_arrays(rng, 100, 100)
    board = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
    settings = flarvik.Settings(group=True)
    alone = [flarvik.run(board, settings, 60, seed).to_csv() for seed in range(8)]
    together = [None] * 8

    def work(seed):
        together[seed] = flarvik.run(board, settings, 60, seed).to_csv()

    threads = [threading.Thread(target=work, args=(seed,)) for seed in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert together == alone


def test_python_goes_on_while_a_run_is_in_the_core():
    rng = np.random.default_rng(6)
    fire, person, wall = random_arrays(rng, 100, 100, exits=0.0)  # nobody gets out: people move to the end
    board = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
    started, finished = threading.Event(), threading.Event()

    def work():
        started.set()
        flarvik.run(board, flarvik.Settings(lonely=9, birth_min=9, birth_max=9), 10000, seed=1)
        finished.set()

    worker = threading.Thread(target=work)
    worker.start()
    started.wait()
    steps = 0
    while not finished.is_set() and steps < 1000000:
        steps += 1  # Python runs here only while the run has let go of the interpreter lock
    worker.join()
    assert steps >= 1000000


def test_seed_and_generations_outside_the_range_are_refused():
    board = flarvik.Board(3, 3)
    with pytest.raises(ValueError):
        flarvik.run(board, None, 1, 2**32)
    with pytest.raises(ValueError):
        flarvik.run(board, None, -1, 0)


def test_settings_have_a_signature_and_a_documented_unit_per_setting():
    import inspect

    parameters = inspect.signature(flarvik.Settings).parameters
    # The window's settings, then the movement model and every parameter of
    # a model that Settings takes, as the settings catalogue lists them.
    movement = [row["keyword"] for row in flarvik._core.SETTING_ROWS
                if row["keyword"] and (row["type"] == "model" or row["model"])]
    assert movement[0] == "model" and "friction" in movement and "premovement_max" in movement
    assert list(parameters) == list(flarvik.Settings.names) + movement
    defaults = flarvik.Settings()
    assert {name: p.default for name, p in parameters.items()} == {name: getattr(defaults, name)
                                                                    for name in parameters}
    assert all(p.kind is inspect.Parameter.KEYWORD_ONLY for p in parameters.values())
    assert parameters["friction"].annotation is float and parameters["model"].annotation is str
    doc = flarvik.Settings.__doc__
    assert "exit_seek = 50: " in doc and "per cent, 0 to 100" in doc and "burning neighbours" in doc
    assert "model = 'classic': " in doc and "friction: extended: " in doc
