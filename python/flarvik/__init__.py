"""Flarvik for Python: boards, settings and runs of the simulation core.

    import flarvik
    board = flarvik.Board.load("plan.txt")
    result = flarvik.run(board, flarvik.Settings(exit_seek=80), 100, seed=7)
    result.figures["rescued"]      # a numpy array, one value per generation

A run is exactly what ``flarvik-batch BOARD -g N -s SEED`` does with the same
settings, and its figures are the rows that program prints.
"""

import warnings

from ._core import Board, BoardFormatError, FileCreateError, Settings, StudyFolderError
from ._core import __version__
from . import _board, _core, _settings
from ._errors import FileOpenError
from ._integers import NotAnIntegerError, integer as _integer, optional_integer as _optional_integer
from ._compare import compare
from ._study import Study, study
from ._search import SearchResult, search

_board.install()
_settings.install()

__all__ = [
    "Board",
    "BoardFormatError",
    "FileCreateError",
    "FileOpenError",
    "NotAnIntegerError",
    "RunResult",
    "SearchResult",
    "Settings",
    "Study",
    "StudyFolderError",
    "compare",
    "run",
    "search",
    "study",
]

_SEED_LIMIT = 2**32


class RunResult:
    """What a run leaves: the figures after every generation and the final board.

    figures: structured numpy array, one row per generation, fields
        generation, people, dead, crushed, rescued (flarvik-batch's columns).
    board: the board after the last generation.
    seed: the seed the run started with.
    row: with run(..., details=True), the run's line of a study's runs.csv as
        a dict: people_start, people_off_floor, dead, crushed, rescued, left,
        evacuation_time, evacuation_censored, rescued_50, rescued_90, cleared
        (None for never), peak_<exit column> and fire_<exit column> (None for
        never) and exits {"top 12-14": rescues, ...}; else None.
    maps: with details=True, {"deaths", "crushings", "occupancy"} as arrays
        [row, column] of the visible area, as in a study's maps.csv; else None.
    trajectories: with trajectories=True, a pandas DataFrame with a row per
        person and frame and the columns id (the person's for the whole run),
        frame (0 the start board, g the board after generation g), x and y
        (metres of the cell's centre from the board's top-left corner, frame
        included, y growing downwards); a person rescued or dead has no
        further rows. Else None.
    """

    __slots__ = ("figures", "board", "seed", "row", "maps", "trajectories")

    def __init__(self, figures, board, seed, row=None, maps=None, trajectories=None):
        self.figures = figures
        self.board = board
        self.seed = seed
        self.row = row
        self.maps = maps
        self.trajectories = trajectories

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


def run(board, settings=None, generations=50, seed=None, details=False, *, figures=None, trajectories=False):
    """Runs `board` for `generations` generations, as START does, totals from 0.

    board: a Board, or the path of a board file (str or os.PathLike).
    settings: a Settings, or a dict of settings by their keywords
        ({"exit_seek": 80}); the defaults when None. The spans are the board's.
    seed: 0 to 2**32 - 1; None takes the current time in seconds, as
        flarvik-batch does without --seed.
    details: also what a study records of the run (RunResult.row and .maps);
        a run that keeps them is somewhat slower. (figures= is its old name.)
    trajectories: also every person's position in every frame
        (RunResult.trajectories, a pandas DataFrame: id, frame, x, y), as
        flarvik-batch --trajectories writes them; needs pandas and a movement
        model whose people keep their identity (model="extended").
    Whole numbers may be any integer-like value; floats are refused.
    Returns a RunResult.
    """
    if figures is not None:
        warnings.warn("run(figures=...) is now run(details=...)", DeprecationWarning, stacklevel=2)
        details = figures
    board = _board.board_of("board", board)
    settings = _settings.settings_of("settings", settings)
    seed = _optional_integer("seed", seed, 0, _SEED_LIMIT - 1)
    generations = _integer("generations", generations, 0, 2**31 - 1)
    if trajectories:
        try:
            import pandas
        except ImportError as missing:
            raise ImportError("run(..., trajectories=True) needs pandas (python3-pandas)") from missing
    figures_, final, seed, row, maps, paths = _core.run(board, settings, generations, seed, bool(details),
                                                         bool(trajectories))
    if paths is not None:
        paths = pandas.DataFrame(paths, columns=["id", "frame", "x", "y"])
    return RunResult(figures_, final, seed, row, maps, paths)
