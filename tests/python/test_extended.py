"""The extended movement through the module, against flarvik-batch."""
import numpy as np
import pytest

import flarvik
from support import random_arrays, read_folder, run_batch


def test_extended_settings_keep_the_classic_ones_as_they_were():
    classic = flarvik.Settings()
    extended = flarvik.Settings(model="extended", friction=0.2, cell_size=0.4)
    assert "model" not in classic.as_dict() and flarvik.Settings.names == tuple(classic.as_dict())
    assert extended.as_dict()["friction"] == 0.2 and extended.as_dict()["model"] == "extended"
    assert extended != classic and extended.replace(model="classic") == classic
    assert repr(extended) == "Settings(model='extended', cell_size=0.4, friction=0.2)"
    assert repr(extended.replace(model="classic")) == "Settings()"


def test_a_models_parameter_is_refused_with_another_model_as_its_sweep_is():
    board = flarvik.Board.from_text(b"11111\r\n13031\r\n10000\r\n11111\r\n")
    refused = "friction needs model='extended': the classic model has no friction"
    for call in (lambda: flarvik.Settings(friction=0.2),
                 lambda: flarvik.Settings().replace(friction=0.2),
                 lambda: setattr(flarvik.Settings(), "friction", 0.2),
                 lambda: flarvik.run(board, {"friction": 0.2}, 5, seed=1),
                 lambda: flarvik.study(board, runs=1, seed=1, generations=2, sweep={"friction": [0.1, 0.2]})):
        with pytest.raises(ValueError, match=refused):
            call()
    with pytest.raises(ValueError, match="cell_size needs model='extended'"):
        flarvik.Settings(cell_size=0.4)
    # The model decides, wherever it is named among the settings.
    assert flarvik.Settings(friction=0.2, model="extended").friction == 0.2


@pytest.mark.parametrize("values, error", [
    ({"model": "walking"}, ValueError), ({"model": 1}, TypeError), ({"friction": 1.0}, ValueError),
    ({"cell_size": "0.5"}, TypeError), ({"speed_sd": 0.2, "speed_mean": 3.0}, ValueError),
])
def test_extended_settings_outside_their_ranges_are_refused(values, error):
    with pytest.raises(error):
        flarvik.Settings(**{"model": "extended", **values})


def test_an_extended_run_and_study_are_the_batch_programs(tmp_path):
    rng = np.random.default_rng(18)
    fire, person, wall = random_arrays(rng, 30, 20, fire=0.02)
    board = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
    path = tmp_path / "board.txt"
    board.save(str(path))
    settings = flarvik.Settings(model="extended", friction=0.1, speed_mean=1.1)
    status, out, err = run_batch(path, "-g", 60, "-s", 5, "--model", "extended", "--friction", "0.1",
                                 "--speed-mean", "1.1")
    assert status == 0, err
    assert flarvik.run(board, settings, 60, 5).to_csv() == out
    done = flarvik.study(str(path), settings, runs=4, seed=9, generations=60, sweep={"cell_size": [0.4, 0.5]},
                         out=str(tmp_path / "py"), threads=2)
    assert done.info["model"] == "extended"
    status, _, err = run_batch(*done.info["command"][1:], "--out", tmp_path / "batch", "-j", 3)
    assert status == 0, err
    assert read_folder(tmp_path / "py") == read_folder(tmp_path / "batch")
    assert set(done.runs["model"]) == {"extended"} and sorted(set(done.runs["cell_size"])) == [0.4, 0.5]


def test_batch_args_carry_the_model(tmp_path):
    settings = flarvik.Settings(model="extended", speed_sd=0.2, speed_min=0.9, speed_max=1.6)
    args = settings.batch_args()
    assert args[args.index("--model") + 1] == "extended" and args[args.index("--speed-max") + 1] == "1.6"
    board = flarvik.Board.from_text(b"11111\r\n13331\r\n10001\r\n11011\r\n")
    path = tmp_path / "b.txt"
    board.save(str(path))
    status, out, err = run_batch(path, "-g", 30, "-s", 2, *args)
    assert status == 0, err
    assert flarvik.run(board, settings, 30, 2).to_csv() == out
    assert "extended" not in flarvik.Settings().batch_args()


@pytest.mark.parametrize("several", [False, True])
def test_a_sweep_of_a_models_parameter_labels_the_settings_of_every_table(tmp_path, several):
    board = flarvik.Board.from_text(b"1111111\r\n1303031\r\n1020300\r\n1330301\r\n1111111\r\n")
    settings = flarvik.Settings(model="extended")
    boards = {"a": board, "b": board} if several else board
    done = flarvik.study(boards, settings, runs=3, seed=2, generations=20, sweep={"friction": [0.1, 0.6]},
                         threads=2)
    assert [s["name"] for s in done.info["sweep"]] == ["friction"]
    assert done.info["model"] == "extended" and done.info["step_time"] is None
    for study in (done.boards or {"": done}).values():
        assert list(study.generations["friction"].unique()) == [0.1, 0.6]
        assert sorted(set(study.runs["friction"])) == [0.1, 0.6]


def test_trajectories_follow_every_person_from_the_start_board_until_it_leaves():
    rng = np.random.default_rng(29)
    fire, person, wall = random_arrays(rng, 24, 16, fire=0.0)
    board = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
    settings = flarvik.Settings(model="extended", cell_size=0.4)
    result = flarvik.run(board, settings, 80, seed=3, trajectories=True)
    paths = result.trajectories
    assert list(paths.columns) == ["id", "frame", "x", "y"]
    # A row per person and frame: as many as stood on the board in each frame.
    counts = paths.groupby("frame").size().reindex(range(81), fill_value=0)
    assert list(paths[paths.frame == 0].id) == list(range(1, counts[0] + 1))
    assert list(counts[1:]) == [row["people"] for row in result.figures]
    for _, rows in paths.groupby("id"):
        frames = rows.frame.to_numpy()
        assert frames[0] == 0 and (np.diff(frames) == 1).all()
        # At most a cell a frame, on cell centres of 0.4 m from the top-left corner.
        steps = np.abs(np.diff(rows[["x", "y"]].to_numpy(), axis=0))
        assert (steps <= 0.4 + 1e-9).all()
        cells = rows[["x", "y"]].to_numpy() / 0.4 - 0.5
        assert np.allclose(cells, np.round(cells))
    assert flarvik.run(board, settings, 80, seed=3).trajectories is None
    with pytest.raises(ValueError, match="model='extended'"):
        flarvik.run(board, flarvik.Settings(), 5, seed=3, trajectories=True)


def test_trajectories_are_the_file_flarvik_batch_writes(tmp_path):
    import pandas
    rng = np.random.default_rng(291)
    fire, person, wall = random_arrays(rng, 20, 14, fire=0.01)
    board = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
    path = tmp_path / "board.txt"
    board.save(str(path))
    status, _, err = run_batch(path, "-g", 50, "-s", 8, "--model", "extended", "--speed-sd", "0.2",
                               "--trajectories", tmp_path / "paths.txt")
    assert status == 0, err
    written = pandas.read_csv(tmp_path / "paths.txt", sep="\t", comment="#", names=["id", "frame", "x", "y", "z"])
    paths = flarvik.run(board, flarvik.Settings(model="extended", speed_sd=0.2), 50, seed=8,
                        trajectories=True).trajectories
    assert len(written) == len(paths) > 0 and (written.z == 0).all()
    assert (written.id.to_numpy() == paths.id.to_numpy()).all()
    assert (written.frame.to_numpy() == paths.frame.to_numpy()).all()
    assert np.allclose(written[["x", "y"]].to_numpy(), paths[["x", "y"]].to_numpy(), rtol=1e-5)
