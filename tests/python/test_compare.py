"""Studies of several boards through the module, and the comparison of variants."""
import csv
import io
import math
import os

import numpy as np
import pytest

import flarvik
from support import random_arrays, run_batch


def boards(tmp_path):
    """Two variants of one plan: the second with its exits halved."""
    rng = np.random.default_rng(3)
    fire, person, wall = random_arrays(rng, 24, 16, fire=0.03)
    first = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
    wall = wall.copy()
    wall[0, : wall.shape[1] // 2] = 1
    second = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
    paths = [str(tmp_path / "open.txt"), str(tmp_path / "closed.txt")]
    first.save(paths[0])
    second.save(paths[1])
    return paths


def records(table):
    """The rows of compare()'s table, a DataFrame or a list of dicts."""
    return table.to_dict("records") if hasattr(table, "to_dict") else table


def tree(folder):
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            with open(os.path.join(root, name), "rb") as f:
                files[os.path.relpath(os.path.join(root, name), folder)] = f.read()
    return files


def test_a_list_or_dict_of_boards_is_the_batch_programs_comparison(tmp_path):
    paths = boards(tmp_path)
    listed = flarvik.study(paths, runs=6, seed=11, generations=25, sweep={"burns": [2, 5]}, out=tmp_path / "py",
                           threads=2)
    assert listed.info["command"][1:3] == paths
    status, _, err = run_batch(*listed.info["command"][1:], "--out", tmp_path / "batch")
    assert status == 0, err
    assert tree(tmp_path / "py") == tree(tmp_path / "batch")
    assert set(listed.boards) == {"open", "closed"}
    assert list(listed.generations.columns[:4]) == ["board", "setting", "burns", "generation"]
    assert listed.boards["closed"].files["board.txt"] == flarvik.Board.load(paths[1]).to_text()

    named = flarvik.study({"a": paths[0], "b": flarvik.Board.load(paths[1])}, runs=6, seed=11, generations=25,
                          sweep={"burns": [2, 5]})
    assert [b["board"] for b in named.info["boards"]] == ["a", "b"]
    assert named.files["runs.csv"].replace(b"\na,", b"\nopen,").replace(b"\nb,", b"\nclosed,") == \
        listed.files["runs.csv"]
    loaded = flarvik.Study.load(tmp_path / "batch")
    assert loaded.files["runs.csv"] == listed.files["runs.csv"]
    with pytest.raises(ValueError, match="holds a space"):
        flarvik.study({"a b": paths[0], "c": paths[1]}, runs=1, seed=1, generations=1)


def test_compare_gives_the_differences_seed_by_seed(tmp_path):
    paths = boards(tmp_path)
    done = flarvik.study(paths, runs=20, seed=2, generations=30)
    rows = list(csv.DictReader(io.StringIO(done.files["runs.csv"].decode())))
    by = {(r["board"], r["seed"]): r for r in rows}
    deaths = [int(by["closed", s]["dead"]) + int(by["closed", s]["crushed"])
              - int(by["open", s]["dead"]) - int(by["open", s]["crushed"]) for s in map(str, range(2, 22))]
    mean = sum(deaths) / 20
    sd = math.sqrt(sum((d - mean) ** 2 for d in deaths) / 19)
    table = flarvik.compare(done, reference="open")
    found = [r for r in (table.to_dict("records") if hasattr(table, "to_dict") else table)
             if r["outcome"] == "deaths"]
    assert len(found) == 1 and found[0]["variant"] == "closed" and found[0]["pairs"] == 20
    assert found[0]["mean"] == pytest.approx(mean)
    assert found[0]["low"] == pytest.approx(mean - 2.093 * sd / math.sqrt(20))
    assert found[0]["distinguishable"] == (found[0]["low"] > 0 or found[0]["high"] < 0)
    assert len(done.compare()) == 4  # the reference is the first board
    with pytest.raises(ValueError, match="no variant or board is called 'third'"):
        done.compare("third")


def test_a_boards_study_folder_is_a_folder_of_the_study_not_a_link(tmp_path):
    paths = boards(tmp_path)
    status, _, err = run_batch(*paths, "-g", 5, "-r", 2, "-s", 1, "--out", tmp_path / "set")
    assert status == 0, err
    os.rename(tmp_path / "set" / "studies" / "closed", tmp_path / "elsewhere")
    os.symlink(tmp_path / "elsewhere", tmp_path / "set" / "studies" / "closed")
    with pytest.raises(flarvik.StudyFolderError, match="studies/closed"):
        flarvik.Study.load(tmp_path / "set")


@pytest.mark.parametrize("name", ["runs.csv", "maps.csv", "boards/open.txt"])
def test_a_file_of_all_boards_larger_than_they_make_it_is_refused_unread(tmp_path, name):
    status, _, err = run_batch(*boards(tmp_path), "-g", 5, "-r", 2, "-s", 1, "--out", tmp_path / "set")
    assert status == 0, err
    os.truncate(tmp_path / "set" / name, 1 << 30)  # sparse
    with pytest.raises(flarvik.StudyFolderError, match=f"{name}: 1073741824 bytes, more than the study can hold"):
        flarvik.Study.load(tmp_path / "set")


def test_a_study_of_one_board_and_one_setting_has_nothing_to_compare(tmp_path):
    done = flarvik.study(boards(tmp_path)[0], runs=3, seed=1, generations=5)
    with pytest.raises(ValueError, match="two variants at least.*this study has 1 board and 1 setting"):
        done.compare()


@pytest.mark.parametrize("model", ["classic", "extended"])
def test_the_clear_time_comes_in_generations_and_in_seconds_beside_them(tmp_path, model):
    paths = boards(tmp_path)
    if model == "classic":
        done = flarvik.study(paths, runs=12, seed=4, generations=80, step_time=0.5)
        step = {"open": 0.5, "closed": 0.5}
    else:
        # A sweep of the cell size gives every setting a step time of its own.
        done = flarvik.study(paths[0], {"model": "extended"}, runs=12, seed=4, generations=120,
                             sweep={"cell_size": [0.4, 0.6]})
        assert done.info["step_time"] is None
        step = {"1": 0.4 / 1.33, "2": 0.6 / 1.33}
    rows = {r["outcome"]: r for r in records(done.compare())}
    assert list(rows) == ["deaths", "rescued", "crushed", "clear_time", "clear_time_s"]
    generations, seconds = rows["clear_time"], rows["clear_time_s"]
    assert generations["pairs"] == seconds["pairs"] > 2
    by = {(r.get("board") or r["setting"], r["seed"]): r
          for r in csv.DictReader(io.StringIO(done.files["runs.csv"].decode()))}
    variant, reference = seconds["variant"], seconds["reference"]
    compared = [s for s in map(str, range(4, 16)) if all(
        by[v, s]["evacuation_censored"] == "0" and by[v, s]["evacuation_time"] for v in (variant, reference))]
    assert len(compared) == seconds["pairs"]
    assert generations["mean"] == pytest.approx(sum(
        int(by[variant, s]["evacuation_time"]) - int(by[reference, s]["evacuation_time"]) for s in compared)
        / len(compared))
    assert seconds["mean"] == pytest.approx(sum(
        int(by[variant, s]["evacuation_time"]) * step[variant]
        - int(by[reference, s]["evacuation_time"]) * step[reference] for s in compared) / len(compared), rel=1e-5)
    without = flarvik.study(paths, runs=3, seed=1, generations=10)
    assert "clear_time_s" not in {r["outcome"] for r in records(flarvik.compare(without))}
