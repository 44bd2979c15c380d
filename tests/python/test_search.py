"""flarvik.search: the same ranking and folder as flarvik-search."""
import pytest

import flarvik
from support import LONG_ROOM, SPREADING_FIRE, read_tree, run_search


def long_room(tmp_path):
    path = tmp_path / "room.txt"
    path.write_bytes(LONG_ROOM.encode())
    return str(path)


def test_the_search_is_the_programs_byte_for_byte(tmp_path):
    path = long_room(tmp_path)
    result = flarvik.search(path, flarvik.Settings(**SPREADING_FIRE), generations=40, seed=3,
                            changes=["add-exit", "close-exit"], max_runs=3000, out=tmp_path / "py", threads=3)
    assert result.command == ["flarvik-search", path, "-g", "40", "-r", "20", "-s", "3", "--fire", "1,8,1,8",
                              "--changes", "add-exit,close-exit", "--max-runs", "3000"]
    status, out, err = run_search(*result.command[1:], "--out", tmp_path / "cli", "-j", 2)
    assert status == 0, err
    assert read_tree(tmp_path / "py") == read_tree(tmp_path / "cli")
    ranking = result.ranking
    assert list(ranking.columns) == ["rank", "kind", "cells", "deaths", "deaths_low", "deaths_high", "rescued",
                                     "rescued_low", "rescued_high", "time", "time_low", "time_high", "runs",
                                     "verdict", "candidate"]
    best = ranking.iloc[0]
    assert best["kind"] == "add-exit" and best["verdict"] == "better"
    assert all(int(cell.split(":")[0]) >= 22 for cell in best["cells"].split())
    assert set(ranking["verdict"]) <= {"better", "indistinguishable", "worse"}
    loaded = flarvik.SearchResult.load(tmp_path / "py")
    assert loaded.files == result.files
    assert loaded.info["search"]["objective"] == "deaths"
    assert list(loaded.rounds.columns) == ["stage", "round", "runs", "candidates", "runs_spent", "candidates_left"]


def test_a_board_and_a_mask_as_objects_are_named_in_the_command(tmp_path):
    board = flarvik.Board.load(long_room(tmp_path))
    # Only the bottom wall's columns 20 to 23 may change.
    rows = LONG_ROOM.split("\r\n")[:-1]
    lines = ["".join("0" if (r == len(rows) - 1 and 20 <= c <= 23) else "1" for c in range(len(rows[0])))
             for r in range(len(rows))]
    mask = flarvik.Board.from_text(("\r\n".join(lines) + "\r\n").encode())
    # The settings as a dict, as run() and study() take them.
    result = flarvik.search(board, SPREADING_FIRE, generations=40, seed=1, allowed=mask, max_runs=2000, threads=2)
    assert result.command[1] == "board.txt"
    assert result.command[result.command.index("--allowed") + 1] == "allowed.txt"
    assert "allowed.txt" in result.files
    cells = {cell for row in result.ranking["cells"] for cell in row.split()}
    assert cells <= {f"{c}:5" for c in range(20, 24)}
    assert result.folder is None


@pytest.mark.parametrize("arguments, message", [
    (dict(objective="lives"), "objective"),
    (dict(changes=["add-door"]), "changes"),
    (dict(beam=2), "beam needs a budget"),
    (dict(budget=0), "budget"),
    (dict(exit_width=1.5), "whole cells"),
])
def test_bad_arguments_are_refused_before_anything_runs(tmp_path, arguments, message):
    with pytest.raises(ValueError, match=message):
        flarvik.search(long_room(tmp_path), seed=1, out=tmp_path / "never", **arguments)
    assert not (tmp_path / "never").exists()


def test_assigned_exits_are_refused_by_a_search(tmp_path):
    board = flarvik.Board.from_text(b"11111\r\n13000\r\n11111\r\n")
    settings = flarvik.Settings(model="extended", assign=[(1, 1, 4, 1)])
    with pytest.raises(ValueError, match="--assign does not go with a search"):
        flarvik.search(board, settings, seed=1, out=tmp_path / "never")
    assert not (tmp_path / "never").exists()
