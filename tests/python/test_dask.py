"""Runs and studies on a Dask cluster of real processes on this machine."""
import threading
import time

import numpy as np

import flarvik
from support import random_arrays, read_folder, run_batch


def test_runs_on_the_workers_equal_runs_here(dask_cluster):
    rng = np.random.default_rng(77)
    fire, person, wall = random_arrays(rng, 60, 40)
    board = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
    settings = flarvik.Settings(exit_seek=70, group=True)
    futures = dask_cluster.map(lambda seed: flarvik.run(board, settings, 80, seed).to_csv(), range(20))
    assert dask_cluster.gather(futures) == [flarvik.run(board, settings, 80, seed).to_csv() for seed in range(20)]
    workers = {w["name"] for w in dask_cluster.scheduler_info()["workers"].values()}
    assert workers == {"worker1", "worker2"}


def test_a_study_on_the_cluster_equals_the_local_study_and_the_batch_shards(dask_cluster, tmp_path):
    rng = np.random.default_rng(8)
    fire, person, wall = random_arrays(rng, 40, 30, fire=0.03)
    path = str(tmp_path / "plan.txt")
    flarvik.Board.from_arrays(fire=fire, person=person, wall=wall).save(path)
    settings = flarvik.Settings(exit_seek=60)
    arguments = dict(runs=11, seed=77, generations=50, sweep={"burns": [3, 6], "group": [False, True]})
    here = flarvik.study(path, settings, **arguments)
    there = flarvik.study(path, settings, client=dask_cluster, shards=5, out=str(tmp_path / "dask"), **arguments)
    assert there.files == here.files
    assert read_folder(tmp_path / "dask") == here.files
    # The same study as flarvik-batch shard folders, merged by flarvik-batch.
    shards = []
    for k in range(1, 4):
        shards.append(tmp_path / f"shard{k}")
        status, _, err = run_batch(*here.info["command"][1:], "--shard", f"{k}/3", "--out", shards[-1], "-j", 1)
        assert status == 0, err
    status, _, err = run_batch("--merge", tmp_path / "merged", *shards)
    assert status == 0, err
    assert read_folder(tmp_path / "merged") == here.files


def test_a_worker_killed_during_a_study_is_survived(dask_cluster, tmp_path):
    rng = np.random.default_rng(9)
    fire, person, wall = random_arrays(rng, 60, 60, fire=0.02)
    board = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
    arguments = dict(runs=60, seed=5, generations=150, sweep={"exit_seek": [40, 80]})
    here = flarvik.study(board, None, **arguments)

    outcome = {}
    thread = threading.Thread(target=lambda: outcome.setdefault(
        "study", flarvik.study(board, None, client=dask_cluster, shards=12, **arguments)))
    thread.start()
    victim = next(a for a, w in dask_cluster.scheduler_info()["workers"].items() if w["name"] == "worker1")
    deadline = time.monotonic() + 60
    while not dask_cluster.processing(workers=[victim]).get(victim):
        assert time.monotonic() < deadline, "worker1 never got a shard"
        time.sleep(0.01)
    dask_cluster.processes.kill_worker(0)
    thread.join(timeout=300)
    assert not thread.is_alive()
    assert outcome["study"].files == here.files
    assert [w["name"] for w in dask_cluster.scheduler_info()["workers"].values()] == ["worker2"]


def test_a_study_with_assigned_exits_on_the_cluster_keeps_them(dask_cluster, tmp_path):
    board = flarvik.Board.from_text(b"11111111111111111111\r\n03300000000000000330\r\n00300000000000000000\r\n"
                                    b"11111111111111111111\r\n")
    settings = flarvik.Settings(model="extended",
                                assign=[(1, 1, 19, 1), (2, 1, 19, 1), (2, 2, 19, 2), (17, 1, 0, 1), (18, 1, 0, 1)])
    here = flarvik.study(board, settings, runs=6, seed=3, generations=40)
    there = flarvik.study(board, settings, runs=6, seed=3, generations=40, client=dask_cluster, shards=3)
    assert there.files == here.files and "assign.txt" in here.files


def test_a_search_on_the_cluster_a_round_at_a_time_equals_the_search_here(dask_cluster, tmp_path):
    from support import LONG_ROOM, SPREADING_FIRE, read_tree

    path = tmp_path / "room.txt"
    path.write_bytes(LONG_ROOM.encode())
    arguments = dict(generations=40, seed=5, changes=["add-exit"], max_runs=2500)
    settings = flarvik.Settings(**SPREADING_FIRE)
    here = flarvik.search(str(path), settings, out=tmp_path / "here", **arguments)
    there = flarvik.search(str(path), settings, client=dask_cluster, shards=3, out=tmp_path / "dask", **arguments)
    assert there.files == here.files
    assert read_tree(tmp_path / "dask") == read_tree(tmp_path / "here")
    assert len(here.rounds) > 2
