"""Runs and studies on a Dask cluster of real processes on this machine."""
import numpy as np

import flarvik
from support import random_arrays


def test_runs_on_the_workers_equal_runs_here(dask_cluster):
    rng = np.random.default_rng(77)
    fire, person, wall = random_arrays(rng, 60, 40)
    board = flarvik.Board.from_arrays(fire=fire, person=person, wall=wall)
    settings = flarvik.Settings(exit_seek=70, group=True)
    futures = dask_cluster.map(lambda seed: flarvik.run(board, settings, 80, seed).to_csv(), range(20))
    assert dask_cluster.gather(futures) == [flarvik.run(board, settings, 80, seed).to_csv() for seed in range(20)]
    workers = {w["name"] for w in dask_cluster.scheduler_info()["workers"].values()}
    assert workers == {"worker1", "worker2"}
