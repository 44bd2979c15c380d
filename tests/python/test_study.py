"""Studies through the module against flarvik-batch's study folders."""
import os
import signal
import sys
import threading
import time

import numpy as np
import pytest

import flarvik
from support import random_arrays, read_folder, run_batch

def board_file(tmp_path, seed, cols=30, rows=20, **shape):
    rng = np.random.default_rng(seed)
    fire, person, wall = random_arrays(rng, cols, rows, **{"fire": 0.03, **shape})
    path = tmp_path / f"board{seed}.txt"
    flarvik.Board.from_arrays(fire=fire, person=person, wall=wall).save(str(path))
    return str(path)


def test_a_study_is_the_batch_programs_folder(tmp_path):
    path = board_file(tmp_path, 1)
    settings = flarvik.Settings(exit_seek=80, group=True, lonely=2)
    done = flarvik.study(path, settings, runs=9, seed=4294967290, generations=40,
                         sweep={"burns": [2, 5], "birth_min": range(2, 4)}, out=str(tmp_path / "py"), threads=3)
    command = done.info["command"]
    assert command[:2] == ["flarvik-batch", path]
    status, _, err = run_batch(*command[1:], "--out", tmp_path / "batch", "-j", 2)
    assert status == 0, err
    assert read_folder(tmp_path / "py") == read_folder(tmp_path / "batch") == done.files
    assert done.folder == str(tmp_path / "py")
    assert len(done.info["settings"]) == 4 and done.info["sweep"][1]["name"] == "birth-min"


def test_the_settings_a_study_varies_are_the_keywords_of_settings():
    defaults = flarvik.Settings()
    for row in flarvik._core.STUDY_SETTINGS:
        assert row["column"] in flarvik.Settings.names
        assert int(getattr(defaults, row["column"])) == row["default"]
        flarvik.Settings(**{row["column"]: row["high"] if row["column"] != "group" else True})
        if row["low"] > 0:
            with pytest.raises(ValueError):
                flarvik.Settings(**{row["column"]: row["low"] - 1})


def test_a_folder_is_loaded_through_the_study_reader(tmp_path):
    path = board_file(tmp_path, 4)
    status, _, err = run_batch(path, "-g", 8, "-r", 3, "-s", 5, "--out", tmp_path / "s")
    assert status == 0, err
    loaded = flarvik.Study.load(tmp_path / "s")
    assert loaded.info["runs"] == 3 and loaded.files == read_folder(tmp_path / "s")
    with open(tmp_path / "s" / "runs.csv", "ab") as f:
        f.write(b"1,4,8\n")
    with pytest.raises(flarvik.StudyFolderError, match="runs.csv line 5"):
        flarvik.Study.load(tmp_path / "s")


def test_a_scale_is_recorded_and_gives_seconds_and_metres(tmp_path):
    pytest.importorskip("pandas")
    path = board_file(tmp_path, 6, people=0.4)
    done = flarvik.study(path, None, runs=4, seed=2, generations=30, cell_size=0.4, step_time=0.25,
                         out=str(tmp_path / "py"))
    assert (done.info["cell_size"], done.info["step_time"]) == (0.4, 0.25)
    assert done.info["command"][-4:] == ["--cell-size", "0.4", "--step-time", "0.25"]
    status, _, err = run_batch(*done.info["command"][1:], "--out", tmp_path / "batch")
    assert status == 0, err
    assert read_folder(tmp_path / "batch") == done.files
    runs = done.runs
    assert (runs.evacuation_time_s == runs.evacuation_time * 0.25).all()
    exit = done.info["exits"][0]
    peak = "peak_" + exit["column"]
    width = (exit["last"] - exit["first"] + 1) * 0.4
    assert (runs[peak + "_per_m_s"] == runs[peak] / 0.25 / width).all()
    flows = done.flows
    assert flows[flows.exit == exit["column"]].rescued.sum() == runs[exit["column"]].sum()
    # Every column in generations has its seconds beside it; the files stay in generations.
    for table, columns in [(runs, ["generations", "rescued_50", "rescued_90", "cleared", "fire_" + exit["column"]]),
                           (done.generations, ["generation"]), (flows, ["generation"]),
                           (done.maps, ["occupancy", "fire_arrival"])]:
        for column in columns:
            assert table[column + "_s"].equals(table[column] * 0.25), column
    assert flows.rescued_per_s.equals(flows.rescued / 0.25)
    for name in ("runs.csv", "generations.csv", "maps.csv", "flows.csv"):
        header = done.files[name].split(b"\n")[0].decode().split(",")
        assert not [c for c in header if c.endswith("_s")], name
    plain = flarvik.study(path, None, runs=2, seed=2, generations=5)
    assert not [c for table in (plain.runs, plain.generations, plain.flows, plain.maps)
                for c in table.columns if c.endswith("_s")]


def test_a_sweep_of_the_step_time_gives_each_setting_its_seconds(tmp_path):
    pytest.importorskip("pandas")
    settings = flarvik.Settings(model="extended")
    done = flarvik.study(board_file(tmp_path, 6, people=0.4), settings, runs=3, seed=2, generations=40,
                         sweep={"cell_size": [0.4, 0.8]})
    assert done.info["step_time"] is None
    step = done.runs.groupby("setting").step_time.first()
    assert step[2] == pytest.approx(2 * step[1], rel=1e-4)
    for table, column in [(done.runs, "evacuation_time"), (done.generations, "generation"),
                          (done.maps, "occupancy")]:
        assert np.allclose(table[column + "_s"], table[column] * table.setting.map(step), equal_nan=True)


def test_the_tables_read_the_folder(tmp_path):
    pandas = pytest.importorskip("pandas")
    board = flarvik.Board.load(board_file(tmp_path, 2))
    done = flarvik.study(board, None, runs=5, seed=3, generations=12, sweep={"exit_seek": [0, 100]})
    assert done.folder is None
    runs, generations, maps = done.runs, done.generations, done.maps
    assert isinstance(runs, pandas.DataFrame)
    assert list(runs.setting) == [1] * 5 + [2] * 5 and list(runs.seed) == [3, 4, 5, 6, 7] * 2
    assert list(runs.exit_seek) == [0] * 5 + [100] * 5
    assert len(generations) == 2 * 12 * 6 and len(maps) == 2 * board.cols * board.rows
    # Each run is the run flarvik.run makes with that seed.
    one = flarvik.run(board, flarvik.Settings(exit_seek=100), 12, seed=6).figures[-1]
    row = runs[(runs.setting == 2) & (runs.seed == 6)].iloc[0]
    assert (row.dead, row.crushed, row.rescued, row.left) == (one["dead"], one["crushed"], one["rescued"], one["people"])


def test_a_study_of_a_board_repeats_from_its_own_folder(tmp_path, monkeypatch):
    board = flarvik.Board.load(board_file(tmp_path, 3))
    done = flarvik.study(board, flarvik.Settings(burns=2), runs=4, seed=10, generations=25,
                         out=str(tmp_path / "py"))
    assert done.info["command"][1] == "board.txt"
    monkeypatch.chdir(tmp_path / "py")
    status, _, err = run_batch(*done.info["command"][1:], "--out", tmp_path / "again")
    assert status == 0, err
    assert read_folder(tmp_path / "again") == done.files


@pytest.mark.parametrize("arguments, error", [
    (dict(sweep={"doors": [1]}), ValueError),
    (dict(sweep={"burns": [0]}), ValueError),
    (dict(runs=0), ValueError),
])
def test_a_study_that_cannot_run_is_refused(arguments, error):
    with pytest.raises(error):
        flarvik.study(flarvik.Board(5, 5), **{"runs": 2, "seed": 1, **arguments})


def test_a_runs_figures_are_its_line_and_maps_in_a_one_run_study(tmp_path):
    pandas = pytest.importorskip("pandas")
    board = flarvik.Board.load(board_file(tmp_path, 9, cols=25, rows=18, fire=0.15, exits=0.05, people=0.4))
    settings = flarvik.Settings(exit_seek=70, burns=2)
    result = flarvik.run(board, settings, 60, seed=12, figures=True)
    one = flarvik.study(board, settings, runs=1, seed=12, generations=60)
    line = one.runs.iloc[0]
    for name, value in result.row.items():
        if name == "exits":
            exits = [e["column"] for e in one.info["exits"]]
            assert [value[e["name"]] for e in one.info["exits"]] == [line[c] for c in exits]
        elif value is None:
            assert pandas.isna(line[name])
        else:
            assert value == line[name], name
    assert all(line[name] > 0 for name in ("dead", "crushed", "rescued"))
    maps = one.maps
    for name, cells in result.maps.items():
        assert cells.shape == board.shape
        assert (cells[maps.row, maps.col] == maps[name]).all()
    assert result.to_csv() == flarvik.run(board, settings, 60, seed=12).to_csv()


def test_progress_is_told_and_can_stop_a_study(tmp_path):
    board = flarvik.Board.load(board_file(tmp_path, 5))
    told = []
    flarvik.study(board, None, runs=300, seed=1, generations=30, threads=2,
                  progress=lambda done, total: told.append((done, total)))
    assert told and told == sorted(told) and told[-1] == (300, 300)

    class Enough(Exception):
        pass

    def stop(done, total):
        raise Enough

    with pytest.raises(Enough):
        flarvik.study(board, None, runs=300, seed=1, generations=30, threads=2, progress=stop,
                      out=str(tmp_path / "stopped"))
    assert not (tmp_path / "stopped" / "study.json").exists()


def test_ctrl_c_stops_a_long_study_soon(tmp_path):
    board = flarvik.Board.load(board_file(tmp_path, 6, cols=100, rows=100))
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    started = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            flarvik.study(board, None, runs=20000, seed=1, generations=100, threads=2)
    finally:
        timer.cancel()
    assert time.monotonic() - started < 3


def test_without_pandas_the_tables_are_masked_arrays(tmp_path, monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)  # import pandas now fails
    board = flarvik.Board.from_text(b"11111\r\n13001\r\n10000\r\n11111\r\n")
    done = flarvik.study(board, flarvik.Settings(exit_seek=50), runs=8, seed=3, generations=3)
    runs = done.runs
    assert isinstance(runs, np.ma.MaskedArray) and runs.dtype.names[:3] == ("setting", "run", "seed")
    assert list(runs["seed"]) == list(range(3, 11))
    never = runs["rescued"] == 0
    assert 0 < never.sum() < 8
    assert list(np.ma.getmaskarray(runs["evacuation_time"])) == list(never)
    assert len(done.maps) == board.cols * board.rows and len(done.generations) == 3 * 6


def test_a_folder_of_the_batch_program_loads_with_the_tables_of_a_study_just_run(tmp_path):
    pandas = pytest.importorskip("pandas")
    path = board_file(tmp_path, 12)
    done = flarvik.study(path, flarvik.Settings(group=True), runs=3, seed=5, generations=8,
                         sweep={"exit_seek": [20, 80], "burns": [2, 4]})
    status, _, err = run_batch(*done.info["command"][1:], "--out", tmp_path / "batch")
    assert status == 0, err
    loaded = flarvik.Study.load(tmp_path / "batch")
    assert loaded.files == done.files and loaded.folder == str(tmp_path / "batch")
    assert loaded.info == done.info
    for name in ("runs", "generations", "maps"):
        pandas.testing.assert_frame_equal(getattr(loaded, name), getattr(done, name))
    # The generations carry the swept values, as the runs do.
    curves = loaded.generations
    assert list(curves.columns[:3]) == ["setting", "exit_seek", "burns"]
    runs = loaded.runs
    swept = runs.groupby("setting")[["exit_seek", "burns"]].first()
    assert (curves.set_index("setting")[["exit_seek", "burns"]] == swept.loc[curves.setting].values).all().all()
    assert sorted(set(zip(curves.exit_seek, curves.burns))) == [(20, 2), (20, 4), (80, 2), (80, 4)]


@pytest.mark.parametrize("files, message", [
    ({}, None),
    ({"study.json": b"{", "runs.csv": b"", "generations.csv": b"", "maps.csv": b"", "board.txt": b""},
     "not a study's description"),
])
def test_a_folder_that_is_no_study_is_refused(tmp_path, files, message):
    for name, data in files.items():
        (tmp_path / name).write_bytes(data)
    with pytest.raises(flarvik.StudyFolderError if message else FileNotFoundError, match=message):
        flarvik.Study.load(tmp_path)


@pytest.mark.parametrize("name", ["study.json", "runs.csv"])
def test_a_folder_or_a_link_to_itself_in_a_files_place_is_refused(tmp_path, name):
    status, _, err = run_batch(board_file(tmp_path, 18), "-g", 3, "-r", 2, "-s", 1, "--out", tmp_path / "s")
    assert status == 0, err
    os.remove(tmp_path / "s" / name)
    os.mkdir(tmp_path / "s" / name)
    with pytest.raises(flarvik.StudyFolderError, match=f"{name}: not a regular file"):
        flarvik.Study.load(tmp_path / "s")
    os.rmdir(tmp_path / "s" / name)
    os.symlink(tmp_path / "s" / name, tmp_path / "s" / name)
    with pytest.raises(flarvik.StudyFolderError, match=name):
        flarvik.Study.load(tmp_path / "s")


@pytest.mark.parametrize("name", ["runs.csv", "study.json", "maps.csv"])
def test_a_pipe_in_a_files_place_is_refused_at_once(tmp_path, name):
    status, _, err = run_batch(board_file(tmp_path, 15), "-g", 3, "-r", 2, "-s", 1, "--out", tmp_path / "s")
    assert status == 0, err
    os.remove(tmp_path / "s" / name)
    os.mkfifo(tmp_path / "s" / name)
    signal.alarm(30)  # a load that waits on the pipe ends the tests rather than holding them
    try:
        with pytest.raises(flarvik.StudyFolderError, match=f"{name}: not a regular file"):
            flarvik.Study.load(tmp_path / "s")
    finally:
        signal.alarm(0)


@pytest.mark.parametrize("name, size", [("runs.csv", 1 << 30), ("study.json", 500 << 20), ("maps.csv", 1 << 30)])
def test_a_file_larger_than_the_study_can_hold_is_refused_unread(tmp_path, name, size):
    status, _, err = run_batch(board_file(tmp_path, 17), "-g", 3, "-r", 2, "-s", 1, "--out", tmp_path / "s")
    assert status == 0, err
    os.truncate(tmp_path / "s" / name, size)  # sparse: no disk, and no memory unless read
    with pytest.raises(flarvik.StudyFolderError, match=f"{name}: {size} bytes, more than the study can hold"):
        flarvik.Study.load(tmp_path / "s")


NESTED = b"[" * 1_000_000 + b"]" * 1_000_000


@pytest.mark.parametrize("hostile", [
    lambda described: NESTED,
    lambda described: described.replace(b"{", b'{"notes": ' + NESTED + b",", 1),
    lambda described: described.replace(b'"generations": 3', b'"generations": 1e400'),
], ids=["nested a million deep", "a key no reader knows nested so", "a number beyond a double"])
def test_a_hostile_description_is_refused(tmp_path, hostile):
    status, _, err = run_batch(board_file(tmp_path, 16), "-g", 3, "-r", 2, "-s", 1, "--out", tmp_path / "s")
    assert status == 0, err
    described = (tmp_path / "s" / "study.json").read_bytes()
    (tmp_path / "s" / "study.json").write_bytes(hostile(described))
    with pytest.raises(flarvik.StudyFolderError, match="study.json: "):
        flarvik.Study.load(tmp_path / "s")


def test_a_shard_is_refused_until_merged(tmp_path):
    path = board_file(tmp_path, 13)
    status, _, err = run_batch(path, "-g", 5, "-r", 4, "-s", 1, "--shard", "1/2", "--out", tmp_path / "shard")
    assert status == 0, err
    with pytest.raises(flarvik.StudyFolderError, match="shard 1 of 2 of a study: join the shards"):
        flarvik.Study.load(tmp_path / "shard")


def test_progress_true_draws_a_bar(tmp_path, capsys):
    pytest.importorskip("tqdm")
    board = flarvik.Board.load(board_file(tmp_path, 7))
    flarvik.study(board, None, runs=40, seed=1, generations=5, threads=2, progress=True)
    assert "40/40" in capsys.readouterr().err


def test_the_bar_starts_with_the_studys_total(tmp_path, monkeypatch):
    """Never a bar without a total first ("0 runs [00:00, ? runs/s]")."""
    import types

    made = []

    class Bar:
        def __init__(self, total=None, **shown):
            made.append(total)
            self.total, self.n = total, 0

        def update(self, step):
            self.n += step

        def close(self):
            pass

    monkeypatch.setitem(sys.modules, "tqdm", types.ModuleType("tqdm"))
    monkeypatch.setitem(sys.modules, "tqdm.auto", types.SimpleNamespace(tqdm=Bar))
    board = flarvik.Board.load(board_file(tmp_path, 7))
    flarvik.study(board, None, runs=30, seed=1, generations=5, threads=2, progress=True,
                  sweep={"burns": [2, 3]})
    assert made == [60]


def test_run_details_are_asked_for_by_a_name_of_their_own(tmp_path):
    board = flarvik.Board.load(board_file(tmp_path, 8))
    detailed = flarvik.run(board, None, 20, seed=3, details=True)
    assert detailed.row is not None and set(detailed.maps) == {"deaths", "crushings", "occupancy"}
    with pytest.warns(DeprecationWarning, match="details"):
        old = flarvik.run(board, None, 20, seed=3, figures=True)
    assert old.row == detailed.row and flarvik.run(board, None, 20, seed=3).row is None


def test_without_pandas_the_generations_carry_the_swept_values_too(monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)
    board = flarvik.Board.from_text(b"11111\r\n13001\r\n10000\r\n11111\r\n")
    done = flarvik.study(board, runs=2, seed=1, generations=3, sweep={"exit_seek": [10, 90], "group": [0, 1]})
    curves = done.generations
    assert curves.dtype.names[-2:] == ("exit_seek", "group")
    settings = {s["setting"]: (s["exit_seek"], s["group"]) for s in done.info["settings"]}
    assert [settings[n] for n in curves["setting"]] == list(zip(curves["exit_seek"], curves["group"]))


def test_out_never_destroys_a_study(tmp_path):
    path = board_file(tmp_path, 5)
    out = tmp_path / "study"
    first = flarvik.study(path, runs=4, seed=1, generations=10, out=str(out))
    with pytest.raises(flarvik.StudyFolderError, match="holds files already"):
        flarvik.study(path, runs=3, seed=2, generations=10, out=str(out))
    assert read_folder(out) == first.files
    with pytest.raises(flarvik.StudyFolderError, match="holds files already"):
        first.write(out)
    # Stopped half way, replacing: the old study whole, nothing beside it.
    def stop(done, total):
        raise KeyboardInterrupt
    with pytest.raises(KeyboardInterrupt):
        flarvik.study(path, runs=100000, seed=2, generations=60, out=str(out), overwrite=True, progress=stop)
    assert read_folder(out) == first.files
    second = flarvik.study(path, runs=3, seed=2, generations=10, out=str(out), overwrite=True)
    assert read_folder(out) == second.files
    first.write(tmp_path / "copy")
    assert read_folder(tmp_path / "copy") == first.files
    assert sorted(os.listdir(tmp_path)) == ["board5.txt", "copy", "study"]


def test_four_threads_on_one_folder_write_one_study(tmp_path):
    path = board_file(tmp_path, 6)
    out = str(tmp_path / "study")
    outcomes = []

    def one(seed):
        try:
            outcomes.append(flarvik.study(path, runs=200, seed=seed, generations=40, out=out, threads=1))
        except flarvik.StudyFolderError as e:
            outcomes.append(str(e))

    threads = [threading.Thread(target=one, args=(seed,)) for seed in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    done = [o for o in outcomes if isinstance(o, flarvik.Study)]
    refused = [o for o in outcomes if isinstance(o, str)]
    assert len(done) == 1 and len(refused) == 3, refused
    assert all("another study is being written" in e or "holds files already" in e for e in refused), refused
    assert read_folder(out) == done[0].files


def test_scratch_folders_of_killed_workers_are_removed(tmp_path, monkeypatch):
    monkeypatch.setenv("TMPDIR", str(tmp_path))
    left = tmp_path / "flarvik-shard-00000000000000aa"  # a worker killed an hour ago
    (left / "shard").mkdir(parents=True)
    an_hour_ago = time.time() - 3600
    os.utime(left, (an_hour_ago, an_hour_ago))
    with flarvik._core.ScratchFolder("shard") as scratch:
        assert not left.exists()
        assert os.path.dirname(scratch.path) == str(tmp_path)
    assert os.listdir(tmp_path) == []
    # A study without out= leaves nothing in the temporary directory either.
    flarvik.study(flarvik.Board(8, 6), runs=2, seed=1, generations=3)
    assert os.listdir(tmp_path) == []


def test_a_folder_with_files_is_replaced_only_when_asked(tmp_path):
    board = flarvik.Board.load(board_file(tmp_path, 14))
    out = tmp_path / "s"
    out.mkdir()
    (out / "notes.txt").write_bytes(b"mine")
    with pytest.raises(flarvik.StudyFolderError, match="holds files already"):
        flarvik.study(board, None, runs=2, seed=1, generations=5, out=str(out))
    assert sorted(p.name for p in out.iterdir()) == ["notes.txt"]
    done = flarvik.study(board, None, runs=2, seed=1, generations=5, out=str(out), overwrite=True)
    assert read_folder(out) == done.files and not (out / "notes.txt").exists()
