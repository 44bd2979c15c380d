"""Helpers of the module's tests: random boards and the batch program."""
import os
import subprocess

import numpy as np

import flarvik


def batch_program():
    """The flarvik-batch built beside the module (ctest names it)."""
    path = os.environ.get("FLARVIK_BATCH")
    assert path and os.access(path, os.X_OK), "FLARVIK_BATCH must name the built flarvik-batch"
    return path


def run_batch(*args):
    """Runs flarvik-batch; returns (exit status, stdout, stderr) as text."""
    done = subprocess.run([batch_program(), *map(str, args)], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=300)
    return done.returncode, done.stdout, done.stderr


# The files of a study folder, as the module names them.
STUDY_FILES = flarvik._study.FILES


def read_folder(folder, names=STUDY_FILES):
    """The bytes of a study folder's files by name."""
    files = {}
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return files


def random_arrays(rng, cols, rows, walls=0.2, exits=0.3, fire=0.05, people=0.2):
    """Fire, person and wall arrays [row, column] of a board with an outer
    wall that has random exits, random inner walls, fire and people."""
    wall = (rng.random((rows, cols)) < walls).astype(np.uint8)
    frame = np.zeros((rows, cols), dtype=bool)
    frame[0, :] = frame[-1, :] = frame[:, 0] = frame[:, -1] = True
    wall[frame] = (rng.random(frame.sum()) >= exits).astype(np.uint8)
    open_floor = wall == 0
    fire_cells = ((rng.random((rows, cols)) < fire) & open_floor).astype(np.uint8)
    person = ((rng.random((rows, cols)) < people) & open_floor & ~frame).astype(np.int8)
    return fire_cells, person, wall


def random_settings(rng):
    """Settings within the batch program's ranges, fire thresholds near the defaults."""
    return flarvik.Settings(
        exit_seek=int(rng.integers(0, 101)),
        burns=int(rng.integers(1, 8)),
        group=bool(rng.integers(0, 2)),
        lonely=int(rng.integers(1, 3)),
        crowd=int(rng.integers(2, 6)),
        birth_min=int(rng.integers(1, 4)),
        birth_max=int(rng.integers(3, 6)),
    )


def run_search(*args):
    """Runs flarvik-search; returns (exit status, stdout, stderr) as text."""
    path = os.environ.get("FLARVIK_SEARCH")
    assert path and os.access(path, os.X_OK), "FLARVIK_SEARCH must name the built flarvik-search"
    done = subprocess.run([path, *map(str, args)], capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          timeout=300)
    return done.returncode, done.stdout, done.stderr


def read_tree(folder):
    """The bytes of every file under `folder` by its path inside it."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


# A long room with one exit beside a fire that spreads a cell a generation
# (fire 1,8,1,8) and its people at the far end.
LONG_ROOM = ("1101111111111111111111111111\r\n"
             "1220000000000000000000000001\r\n"
             "1220000000000000000000000331\r\n"
             "1000000000000000000000000331\r\n"
             "1000000000000000000000000331\r\n"
             "1111111111111111111111111111\r\n")
SPREADING_FIRE = dict(lonely=1, crowd=8, birth_min=1, birth_max=8)
