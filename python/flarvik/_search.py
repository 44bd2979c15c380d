"""The design search: which change to a plan saves the most lives, the same
ranking and folder as ``flarvik-search``, here or a round at a time on a Dask
cluster."""
import json
import os

from . import _core, _settings
from ._integers import integer, optional_integer
from ._progress import Progress
from ._study import _read_table, _read_tree

_KINDS = ("add-exit", "widen-exit", "open-wall", "close-exit")
_OBJECTIVES = ("deaths", "rescued", "time")


def _number(value):
    """A width or scale as flarvik-search reads it: 0.5, 2 (never 2.0)."""
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise ValueError(f"not a number: {value!r}")
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


class SearchResult:
    """A finished search: its folder's files and the tables read from them.

    ranking: ranking.csv, one row per candidate, best first: rank, kind,
        cells (x:y pairs), deaths, deaths_low, deaths_high, rescued, ...,
        time, ..., runs, verdict, candidate, as flarvik-search writes it; a
        pandas DataFrame when pandas is installed, else a numpy structured
        masked array.
    rounds: rounds.csv (stage, round, runs, candidates, runs_spent,
        candidates_left); runs: runs.csv (every run of the search);
        candidates: candidates.csv (every change of every candidate).
    info: study.json as a dict; its "search" member names the methods.
    folder: where the folder was written, or None.
    files: every file of the folder by its path inside it.
    """

    def __init__(self, files, folder=None):
        self.files = files
        self.folder = folder
        self.info = json.loads(files["study.json"])
        self._tables = {}

    @classmethod
    def load(cls, folder):
        """Reads a search folder written by flarvik-search, flarvik.search or the
        window, checked as flarvik-report checks it (StudyFolderError names the
        file at fault)."""
        folder = os.fspath(folder)
        _core.check_search(folder)
        return cls(_read_tree(folder), folder=folder)

    def _table(self, name):
        if name not in self._tables:
            self._tables[name] = _read_table(self.files[name])
        return self._tables[name]

    @property
    def ranking(self):
        return self._table("ranking.csv")

    @property
    def rounds(self):
        return self._table("rounds.csv")

    @property
    def runs(self):
        return self._table("runs.csv")

    @property
    def candidates(self):
        return self._table("candidates.csv")

    @property
    def command(self):
        """The flarvik-search command that repeats the search (without --out)."""
        return list(self.info["command"])

    def write(self, folder, overwrite=False):
        """Writes the search folder: a new folder beside `folder`, put in its
        place when complete; one that is not empty only with `overwrite`."""
        _core.write_folder(os.fspath(folder), self.files, overwrite)
        return folder

    def __repr__(self):
        s = self.info["search"]
        return (f"<flarvik.SearchResult {s['candidates']} candidates, {s['rounds']} rounds, {s['runs_spent']} runs, "
                f"objective {s['objective']}, {s['end']}>")


def _arguments(board_file, settings, generations, runs, seed, changes, exit_width, allowed_file, budget, beam,
               objective, max_runs, cell_size, step_time):
    """flarvik-search's arguments for the search (without --out)."""
    args = ["-g", str(generations), "-r", str(runs), "-s", str(seed)] + list(settings.batch_args())
    if cell_size is not None:
        args += ["--cell-size", _number(cell_size)]
    if step_time is not None:
        args += ["--step-time", _number(step_time)]
    if changes is not None:
        if isinstance(changes, str):
            changes = [changes]
        changes = list(changes)
        unknown = [c for c in changes if c not in _KINDS]
        if unknown or not changes:
            raise ValueError(f"changes are {', '.join(_KINDS)}, not {unknown or changes!r}")
        args += ["--changes", ",".join(changes)]
    if exit_width is not None:
        args += ["--exit-width", _number(exit_width)]
    if allowed_file is not None:
        args += ["--allowed", allowed_file]
    args += ["--budget", str(budget), "--beam", str(beam), "--objective", objective, "--max-runs", str(max_runs)]
    if board_file.startswith("-") and board_file != "-":
        return args + ["--", board_file]
    return [board_file] + args


def _search_part(board, args, allowed, runs, index, count):
    """One part of a round on a worker: the runs.csv rows of its runs."""
    state = _core.Search(board, args, allowed)
    state.replay(runs)
    return state.run_part(index, count, 1)


def search(board, settings=None, generations=50, runs=20, seed=None, changes=None, exit_width=None, allowed=None,
           budget=1, beam=1, objective="deaths", max_runs=100000, cell_size=None, step_time=None, client=None,
           shards=None, out=None, threads=None, progress=None, overwrite=False):
    """Runs a design search and returns a SearchResult; with `out`, also writes its folder.

    The same search as ``flarvik-search BOARD -g GENERATIONS -r RUNS -s SEED
    [settings] --changes ... --out OUT`` with the same ranking and, byte for
    byte, the same folder (docs/search.md).

    board: a Board, or the path of a board file (the command then names it;
        for a Board it names board.txt).
    settings: the Settings of every run, or a dict of settings by their
        keywords (the defaults when None), the model and its parameters
        included.
    runs: the runs of every candidate in the first round (at least 20);
        seed: the first seed (None takes the current time in seconds).
    changes: the kinds tried, a list of "add-exit", "widen-exit",
        "open-wall", "close-exit" (all of them when None).
    exit_width: metres with a scale (the extended model, or cell_size),
        whole cells without one (None: 1 m or 2 cells).
    allowed: a Board, or the path of a board file, of the board's size, whose
        cells that are not walls mark those a change may touch.
    budget, beam: up to `budget` changes together, the `beam` best of each
        stage extended (1: greedy).
    objective: "deaths", "rescued" or "time"; max_runs: the runs the search
        may spend, the plan's included.
    client: a dask.distributed.Client. Each round is then split into
        `shards` parts (four per worker thread by default), run on the
        cluster's workers and joined here; the result is byte for byte the
        search run here. Without a client it runs on `threads` threads (None
        or 0: one per CPU this process may use).
    out: a new or empty folder (one that holds files only with
        overwrite=True; it stays as it was until the search is complete).
    progress: True shows a progress bar; a callable progress(done, total) is
        called now and then (runs spent of max_runs; on a cluster, parts of
        the round); an exception it raises, or Ctrl-C, stops the search.
    """
    from . import Board
    import time

    board_file = "board.txt"
    if not isinstance(board, Board):
        board_file = os.fspath(board)
        board = Board.load(board_file)
    settings = _settings.settings_of("settings", settings)
    mask = None
    allowed_file = None
    if allowed is not None:
        if isinstance(allowed, Board):
            mask, allowed_file = allowed, "allowed.txt"
        else:
            allowed_file = os.fspath(allowed)
            mask = Board.load(allowed_file)
    generations = integer("generations", generations, 0, 2**31 - 1)
    runs = integer("runs", runs, 1, 2**32 - 1)
    seed = optional_integer("seed", seed, 0, 2**32 - 1)
    seed = int(time.time()) % 2**32 if seed is None else seed
    budget = integer("budget", budget, 1, 10)
    beam = integer("beam", beam, 1, 100)
    max_runs = integer("max_runs", max_runs, 1, 4_000_000_000)
    shards = optional_integer("shards", shards, 1, 2**32 - 1)
    if objective not in _OBJECTIVES:
        raise ValueError(f"objective is one of {', '.join(_OBJECTIVES)}, not {objective!r}")
    if beam > 1 and budget == 1:
        raise ValueError("beam needs a budget of 2 or more")
    threads = _core.usable_cores() if threads is None else integer("threads", threads, 0, 1024) or _core.usable_cores()
    args = _arguments(board_file, settings, generations, runs, seed, changes, exit_width, allowed_file, budget, beam,
                      objective, max_runs, cell_size, step_time)
    state = _core.Search(board, args, mask)

    with _core.ScratchFolder("search") as scratch, \
            Progress(progress, "runs" if client is None else "parts") as told:
        if client is None:
            state.run(threads, told)
        else:
            _search_on_cluster(client, state, board, args, mask, shards, told)
        folder = os.fspath(out) if out is not None else os.path.join(scratch.path, "search")
        state.write(folder, threads, bool(overwrite))
        files = _read_tree(folder)
    return SearchResult(files, folder=None if out is None else os.fspath(out))


def _search_on_cluster(client, state, board, args, mask, shards, progress):
    """The rounds of the search, each in parts on the cluster's workers."""
    from distributed import as_completed

    if shards is None:
        cluster_threads = sum(w["nthreads"] for w in client.scheduler_info()["workers"].values())
        shards = 4 * max(cluster_threads, 1)
    while not state.finished:
        count = max(1, min(shards, state.round_runs))
        before = state.runs_text()
        futures = {client.submit(_search_part, board, args, mask, before, k, count, pure=False): k
                   for k in range(1, count + 1)}
        parts = {}
        try:
            for future in as_completed(futures, loop=client.loop):
                parts[futures[future]] = future.result()
                future.release()
                if progress is not None:
                    progress(len(parts), count)
        except BaseException:
            client.cancel(list(futures))  # an interrupt, a failed part or progress said stop
            raise
        header = before.split(b"\n", 1)[0] + b"\n"
        state.replay(header + b"".join(parts[k] for k in range(1, count + 1)))
