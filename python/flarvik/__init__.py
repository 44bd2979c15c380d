"""Flarvik for Python: boards, settings and runs of the simulation core.

    import flarvik
    board = flarvik.Board.load("plan.txt")
    result = flarvik.run(board, flarvik.Settings(exit_seek=80), 100, seed=7)
    result.figures["rescued"]      # a numpy array, one value per generation

A run is exactly what ``flarvik-batch BOARD -g N -s SEED`` does with the same
settings, and its figures are the rows that program prints.
"""

from ._core import Board, BoardFormatError, FileCreateError, FileOpenError, Settings
from . import _core

__all__ = [
    "Board",
    "BoardFormatError",
    "FileCreateError",
    "FileOpenError",
    "RunResult",
    "Settings",
    "run",
]

_SEED_LIMIT = 2**32


class RunResult:
    """What a run leaves: the figures after every generation and the final board.

    figures: structured numpy array, one row per generation, fields
        generation, people, dead, crushed, rescued (flarvik-batch's columns).
    board: the board after the last generation.
    seed: the seed the run started with.
    """

    __slots__ = ("figures", "board", "seed")

    def __init__(self, figures, board, seed):
        self.figures = figures
        self.board = board
        self.seed = seed

    def to_csv(self):
        """The text flarvik-batch prints for this run."""
        lines = ["generation,people,dead,crushed,rescued"]
        lines += [",".join(str(int(v)) for v in row) for row in self.figures.tolist()]
        return "\n".join(lines) + "\n"

    def to_pandas(self):
        """The figures as a pandas DataFrame indexed by generation."""
        import pandas

        return pandas.DataFrame(self.figures).set_index("generation")

    def __repr__(self):
        last = self.figures[-1] if len(self.figures) else None
        tail = "" if last is None else f", last {dict(zip(self.figures.dtype.names, last.tolist()))}"
        return f"<flarvik.RunResult seed {self.seed}, {len(self.figures)} generations{tail}>"


def _batch_args(self):
    """The flarvik-batch options that give a run these settings."""
    args = ["--exit-seek", str(self.exit_seek), "--burns", str(self.burns),
            "--fire", f"{self.lonely},{self.crowd},{self.birth_min},{self.birth_max}"]
    if self.group:
        args.append("--group")
    return args


Settings.batch_args = _batch_args


def run(board, settings=None, generations=50, seed=None):
    """Runs `board` for `generations` generations, as START does, totals from 0.

    settings: a Settings (the defaults when None); the spans are the board's.
    seed: 0 to 2**32 - 1; None takes the current time in seconds, as
        flarvik-batch does without --seed.
    Returns a RunResult.
    """
    if settings is None:
        settings = Settings()
    if seed is not None and not 0 <= int(seed) < _SEED_LIMIT:
        raise ValueError(f"seed must be from 0 to {_SEED_LIMIT - 1}, not {seed}")
    if int(generations) < 0 or int(generations) >= 2**31:
        raise ValueError(f"generations must be from 0 to {2**31 - 1}, not {generations}")
    figures, final, used = _core.run(board, settings, int(generations), None if seed is None else int(seed))
    return RunResult(figures, final, used)
