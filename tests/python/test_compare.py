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
