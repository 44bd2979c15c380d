"""Flarvik for Python: boards, settings and runs of the simulation core.

    import flarvik
    board = flarvik.Board.load("plan.txt")
    result = flarvik.run(board, flarvik.Settings(exit_seek=80), 100, seed=7)
    result.figures["rescued"]      # a numpy array, one value per generation

A run is exactly what ``flarvik-batch BOARD -g N -s SEED`` does with the same
settings, and its figures are the rows that program prints.
"""

from ._core import Board, BoardFormatError, FileCreateError, FileOpenError, Settings, StudyFolderError
from ._core import __version__
from . import _core
from ._study import Study, study

__all__ = [
    "Board",
    "BoardFormatError",
    "FileCreateError",
    "FileOpenError",
    "RunResult",
    "Settings",
    "Study",
    "StudyFolderError",
    "run",
    "study",
]

_SEED_LIMIT = 2**32


class RunResult:
    """What a run leaves: the figures after every generation and the final board.

    figures: structured numpy array, one row per generation, fields
        generation, people, dead, crushed, rescued (flarvik-batch's columns).
    board: the board after the last generation.
    seed: the seed the run started with.
    row: with run(..., figures=True), the run's line of a study's runs.csv as
        a dict: people_start, people_off_floor, dead, crushed, rescued, left,
        evacuation_time, evacuation_censored, rescued_50, rescued_90, cleared
        (None for never), peak_<exit column> and fire_<exit column> (None for
        never) and exits {"top 12-14": rescues, ...}; else None.
    maps: with figures=True, {"deaths", "crushings", "occupancy"} as arrays
        [row, column] of the visible area, as in a study's maps.csv; else None.
    """

    __slots__ = ("figures", "board", "seed", "row", "maps")

    def __init__(self, figures, board, seed, row=None, maps=None):
        self.figures = figures
        self.board = board
        self.seed = seed
        self.row = row
        self.maps = maps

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


def run(board, settings=None, generations=50, seed=None, figures=False):
    """Runs `board` for `generations` generations, as START does, totals from 0.

    settings: a Settings (the defaults when None); the spans are the board's.
    seed: 0 to 2**32 - 1; None takes the current time in seconds, as
        flarvik-batch does without --seed.
    figures: also the study figures of the run (RunResult.row and .maps);
        a run that keeps them is somewhat slower.
    Returns a RunResult.
    """
    if settings is None:
        settings = Settings()
    if seed is not None and not 0 <= int(seed) < _SEED_LIMIT:
        raise ValueError(f"seed must be from 0 to {_SEED_LIMIT - 1}, not {seed}")
    if int(generations) < 0 or int(generations) >= 2**31:
        raise ValueError(f"generations must be from 0 to {2**31 - 1}, not {generations}")
    return RunResult(*_core.run(board, settings, int(generations), None if seed is None else int(seed),
                                bool(figures)))
