"""Studies: many runs of one board over a list of settings, the same tables
and folder as ``flarvik-batch --out``, here or on a Dask cluster."""
import io
import json
import numbers
import os
import shutil
import stat
import time
from collections.abc import Mapping

from . import _core
from ._board import board_of
from ._integers import each, integer, optional_integer, switch
from ._settings import settings_of
from ._progress import Progress
from ._seconds import with_seconds

# The files of a study folder, from the study library.
FILES = _core.STUDY_FILES

# The settings a study varies, as Settings names them, with the row of
# each in the settings catalogue (its --sweep name, its type); a model's own
# parameters are swept only with that model.
_SWEPT = {row["keyword"]: row for row in _core.SETTING_ROWS if row["sweep"] and row["keyword"]}
_BY_SWEEP = {row["sweep"]: row for row in _SWEPT.values()}


def _number(value):
    """A parameter as flarvik-batch reads it: 0.5, 2 (never 2.0 or 5e-01)."""
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


class Study:
    """A finished study: its files, and the tables read from them.

    files: the bytes of runs.csv, generations.csv, maps.csv, board.txt and
        study.json, as a study folder holds them.
    folder: where the files were written, or None.
    info: study.json as a dict.
    runs, generations, maps, flows: the tables, pandas DataFrames when
        pandas is installed (an empty field is NaN), else numpy structured
        masked arrays (an empty field is masked); flows is None for a folder
        written before flows.csv. The generations table carries the swept
        settings' values as columns named as in runs (after `setting` with
        pandas, at the end without); maps index cells by `row` and `col` as
        the arrays of a Board index [row, column]. With a step time (study.json's
        step_time, or each run's where a sweep of the model's parameters
        varies it) the tables of pandas give beside every column counted in
        generations the same time in seconds, named with _s: runs'
        generations_s, evacuation_time_s, rescued_50_s, rescued_90_s,
        cleared_s and fire_exit_<exit>_s, generation_s of generations and
        flows, occupancy_s and fire_arrival_s of maps; flows' rescued_per_s
        and runs' peak flow of each exit in persons per second
        (peak_exit_<exit>_per_s) and, with a cell size, per metre of the
        exit's width (peak_exit_<exit>_per_m_s).
    """

    def __init__(self, files, folder=None):
        self.files = files
        self.folder = folder
        self.info = _description(files[_core.STUDY_FILE],
                                 _core.STUDY_FILE if folder is None else os.path.join(folder, _core.STUDY_FILE))
        self._tables = {}

    @classmethod
    def load(cls, folder):
        """Reads a study folder written by flarvik-batch --out or --merge, the
        window or flarvik.study(out=...): the same tables as a study just run,
        checked file by file as flarvik-report checks them (StudyFolderError
        names the file at fault). A folder written before flows.csv has none."""
        folder = os.fspath(folder)
        # The study reader checks every file before anything here reads one,
        # so that a pipe or a file larger than the study can hold is refused
        # rather than waited for or read whole.
        if _core.is_board_set(folder):
            _core.check_study(folder)
            return cls(_read_board_set(folder), folder=folder)
        info = _description(_read_file(folder, _core.STUDY_FILE), os.path.join(folder, _core.STUDY_FILE))
        if not isinstance(info, dict) or "settings" not in info:
            raise _core.StudyFolderError(f"{os.path.join(folder, 'study.json')}: not a study's description")
        if "shard" in info:
            shard = info["shard"]
            raise _core.StudyFolderError(f"{folder} holds shard {shard.get('index')} of {shard.get('count')} of a "
                                         f"study: join the shards with flarvik-batch --merge first")
        _core.check_study(folder)
        names = tuple(name for name in FILES
                      if name != _core.FLOWS_FILE or os.path.exists(os.path.join(folder, name)))
        return cls(_read_folder(folder, names), folder=folder)

    def _table(self, name):
        if name not in self.files:
            return None
        if name not in self._tables:
            table = _read_table(self.files[name])
            if name == _core.GENERATIONS_FILE:
                table = _with_swept_values(table, self.info)
            self._tables[name] = table
        return self._tables[name]

    def _timed(self, name):
        """The table with its seconds beside its generations (a study with a step time)."""
        timed = name + " with seconds"
        if timed not in self._tables:
            self._tables[timed] = with_seconds(name, self._table(name), self._table(_core.RUNS_FILE), self.info)
        return self._tables[timed]

    @property
    def runs(self):
        return self._timed(_core.RUNS_FILE)

    @property
    def generations(self):
        return self._timed(_core.GENERATIONS_FILE)

    @property
    def maps(self):
        return self._timed(_core.MAPS_FILE)

    @property
    def flows(self):
        return self._timed(_core.FLOWS_FILE)

    def compare(self, reference=None):
        """flarvik.compare(self, reference): the differences from the reference on the same seeds."""
        from ._compare import compare

        return compare(self, reference)

    @property
    def boards(self):
        """For a study of several boards, {label: Study} of each board's own
        study (the same as a study of that board alone); else None."""
        if "boards" not in self.info:
            return None
        studies = {}
        for board in self.info["boards"]:
            prefix = board["study"] + "/"
            files = {name[len(prefix):]: data for name, data in self.files.items() if name.startswith(prefix)}
            studies[board["board"]] = Study(files)
        return studies

    def write(self, folder, overwrite=False):
        """Writes the study folder: a new folder beside `folder`, put in its
        place when complete. A `folder` that is not empty is refused
        (StudyFolderError) unless `overwrite`; it stays as it was until the
        new one is complete."""
        _core.write_folder(os.fspath(folder), self.files, overwrite)
        return folder

    def __repr__(self):
        info = self.info
        return (f"<flarvik.Study {len(info['settings'])} setting(s) x {info['runs']} runs of "
                f"{info['generations']} generations, seeds from {info['first_seed']}>")


def _read_table(data):
    try:
        import pandas
    except ImportError:
        import numpy

        # Empty fields ("never", "none") come out masked.
        return numpy.genfromtxt(io.BytesIO(data), delimiter=",", names=True, dtype=None, encoding="ascii",
                                usemask=True)
    return pandas.read_csv(io.BytesIO(data))


def _swept_values(info):
    """{column: [value of setting 1, 2, ...]} of every swept setting: the
    settings are the sweeps' combinations, the first sweep varying slowest."""
    sweeps = info.get("sweep", [])
    count = len(info["settings"])
    combinations = 1
    for sweep in sweeps:
        combinations *= len(sweep["values"])
    values = {}
    for k, sweep in enumerate(sweeps):
        name = sweep["name"].replace("-", "_")
        listed = sweep["values"]
        if all(name in s for s in info["settings"]):
            values[name] = [s[name] for s in info["settings"]]
        elif combinations == count:
            inner = 1
            for later in sweeps[k + 1:]:
                inner *= len(later["values"])
            values[name] = [listed[(n // inner) % len(listed)] for n in range(count)]
    return values


def _with_swept_values(table, info):
    """The table with a column per swept setting, from the settings of study.json."""
    swept = _swept_values(info)
    if not swept:
        return table
    names = list(swept)
    if hasattr(table, "insert"):  # pandas
        after = list(table.columns).index("setting") + 1  # a study of several boards leads with `board`
        for k, name in enumerate(names):
            table.insert(after + k, name, table["setting"].map({n + 1: v for n, v in enumerate(swept[name])}))
        return table
    from numpy.lib import recfunctions

    columns = [[swept[name][int(n) - 1] for n in table["setting"]] for name in names]
    return recfunctions.append_fields(table, names, columns, usemask=True, asrecarray=False)


def _description(data, path):
    """study.json as a dict; StudyFolderError naming `path` for what is no JSON."""
    try:
        return json.loads(data)
    except (ValueError, RecursionError) as refused:  # RecursionError: nested too deep for Python
        reason = "nested too deep" if isinstance(refused, RecursionError) else str(refused)
        raise _core.StudyFolderError(f"{path}: not a study's description: {reason}") from None


def _read_file(folder, name):
    """The bytes of a file of the study; one that is not a regular file (a
    pipe, a device) is refused before it is read, never waited for, and so is
    a study.json larger than the study reader takes."""
    path = os.path.join(folder, name)
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | getattr(os, "O_CLOEXEC", 0))
    except FileNotFoundError:
        raise
    except OSError as e:  # a link to itself, a file nobody may read
        raise _core.StudyFolderError(f"{path}: cannot be read ({e.strerror})") from None
    try:
        status = os.fstat(fd)
        if not stat.S_ISREG(status.st_mode):
            raise _core.StudyFolderError(f"{path}: not a regular file")
        if name == _core.STUDY_FILE and status.st_size > _core.MAX_STUDY_JSON_BYTES:
            raise _core.StudyFolderError(f"{path}: {status.st_size} bytes, more than the study can hold "
                                         f"({_core.MAX_STUDY_JSON_BYTES})")
    except BaseException:
        os.close(fd)
        raise
    with os.fdopen(fd, "rb") as f:
        return f.read()


def _read_folder(folder, names=FILES):
    """The files named, and the assigned exits a study of them keeps."""
    files = {name: _read_file(folder, name) for name in names}
    if os.path.exists(os.path.join(folder, _core.ASSIGN_FILE)):
        files[_core.ASSIGN_FILE] = _read_file(folder, _core.ASSIGN_FILE)
    return files


def _read_board_set(folder):
    """The files of a study of several boards that it names: its own, each
    board's file and each board's study folder, which must be a folder of its
    own, not a link to one elsewhere."""
    names = [name for name in FILES if name != _core.BOARD_FILE]
    files = _read_folder(folder, [name for name in names if os.path.exists(os.path.join(folder, name))])
    for board in _description(files[_core.STUDY_FILE], os.path.join(folder, _core.STUDY_FILE))["boards"]:
        label = board["board"]
        own = f"{_core.BOARD_STUDIES_FOLDER}/{label}"
        if os.path.islink(os.path.join(folder, own)) or not os.path.isdir(os.path.join(folder, own)):
            raise _core.StudyFolderError(f"{os.path.join(folder, own)}: not a folder of the study's own")
        board_file = f"{_core.BOARDS_FOLDER}/{label}.txt"
        files[board_file] = _read_file(folder, board_file)
        for name in FILES:
            if name != _core.FLOWS_FILE or os.path.exists(os.path.join(folder, own, name)):
                files[f"{own}/{name}"] = _read_file(folder, f"{own}/{name}")
    return files


def _read_tree(folder):
    """Every file of a study of several boards that this module wrote, by its
    path inside the folder."""
    files = {}
    for root, dirs, names in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if d != "report")
        for name in sorted(names):
            if name.endswith(".html"):
                continue
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder).replace(os.sep, "/")] = f.read()
    return files


def _boards_of(boards):
    """[(label, file as the command names it, Board)] of a list or dict of boards."""
    if isinstance(boards, dict):
        named = [(str(label), board) for label, board in boards.items()]
    else:
        named = [(None, board) for board in boards]
    loaded = []
    for label, board in named:
        if isinstance(board, _core.Board):
            loaded.append((label, "board.txt", board))
        else:
            named_board = board_of("board" if label is None else f"board {label}", board)
            loaded.append((label, os.fspath(board), named_board))
    defaults = _core.board_labels([file for _, file, _ in loaded])
    return [(label if label is not None else default, file, board)
            for (label, file, board), default in zip(loaded, defaults)]


def _sweep_value(label, value, row):
    if row["type"] == "switch":
        return int(switch(label, value))
    return integer(label, value, -2**31, 2**31 - 1)  # the study checks each setting's own range


def _decimal(label, value):
    """A decimal value of a sweep: any real number but a bool."""
    if isinstance(value, (bool, str, bytes)) or type(value).__name__ == "bool_" or not isinstance(value, numbers.Real):
        raise TypeError(f"{label} must be a number, not {value!r}")
    return float(value)


def _sweep_texts(sweep, settings):
    """{name: values} as flarvik-batch's --sweep texts, in the dict's order;
    a model's parameter only for settings of its model."""
    if sweep is None:
        return []
    if not isinstance(sweep, Mapping):
        raise TypeError(f"sweep must be a dict {{setting: values}} such as {{\"burns\": [3, 5]}}, not {sweep!r}")
    texts = []
    for name, values in sweep.items():
        row = _SWEPT.get(name) or _BY_SWEEP.get(name)
        if row is None:
            every = ", ".join(keyword for keyword, row in _SWEPT.items() if not row["model"])
            raise ValueError(f"a study sweeps {every}, not '{name}'")
        _core.check_setting_of_model(row["keyword"], settings, f"sweep {name}")
        if row["type"] == "decimal":
            if isinstance(values, (str, bytes)):
                raise TypeError(f"sweep {name} must be numbers, not {values!r}")
            values = each(f"sweep {name}", values, _decimal)
            texts.append(f"{row['sweep']}=" + ",".join(_number(v) for v in values))
            continue
        values = each(f"sweep {name}", values, lambda label, value: _sweep_value(label, value, row))
        texts.append(f"{row['sweep']}=" + ",".join(str(v) for v in values))
    return texts


def _run_shard(board, request, index, count):
    """One shard on a worker: the shard folder's files as bytes."""
    # A worker killed on the way leaves its folder; the next shard on the
    # machine removes it.
    with _core.ScratchFolder("shard") as scratch:
        folder = os.path.join(scratch.path, "shard")
        if isinstance(board, list):
            _core.write_board_set(folder, board, request, threads=1, shard=(index, count))
            return _read_tree(folder)
        _core.write_study(folder, board, request, threads=1, shard=(index, count))
        return _read_folder(folder, FILES + _core.SHARD_FILES)


def study(board, settings=None, runs=100, seed=None, sweep=None, generations=50, client=None, out=None,
          threads=None, shards=None, progress=None, cell_size=None, step_time=None, overwrite=False):
    """Runs a study and returns a Study; with `out`, also writes its folder.

    board: a Board, or the path of a board file (str or os.PathLike; the
        command in study.json then names that path; for a Board it names
        board.txt). A list of them, or a dict {label: board}, compares the
        boards: every board runs every setting with the same seeds, as
        flarvik-batch A.txt B.txt ... --out does (a list labels each board
        by its file name without .txt, as flarvik-batch does).
    settings: the Settings of every run, or a dict of settings by their
        keywords (the defaults when None); `sweep` varies some of them:
        {"burns": [3, 5, 7], "exit_seek": range(0, 101, 25)}, the first name
        varying slowest, names as in Settings (a model's parameter only with
        its model).
    runs: runs per setting, seeds seed, seed + 1, ... (the same for every
        setting); seed None takes the current time in seconds.
    client: a dask.distributed.Client. The study is then split into `shards`
        parts (four per worker thread by default), run on the cluster's
        workers and merged here; the result is byte for byte the study run
        here. Without a client it runs on `threads` threads (None or 0: one
        per CPU this process may use, as its affinity mask says).
    out: a new or empty folder; one that holds files only with overwrite=True
        (it stays as it was until the new study is complete, as does any
        `out` of a study that fails or is stopped; a second writer of the
        same `out` is refused).
    cell_size, step_time: the physical scale the folder records, metres per
        cell and seconds per generation (flarvik-batch's --cell-size and
        --step-time); None for none.
    progress: True shows a progress bar (tqdm's when installed); a callable
        progress(done, total) is called now and then with the runs done
        (shards done on a cluster); an exception it raises, or Ctrl-C, stops
        the study.
    Whole numbers may be any integer-like value (numpy integers, values from
    a pandas row); floats, strings and values out of range raise ValueError.
    """
    board_file = "board.txt"
    if isinstance(board, (list, tuple, dict)):
        board = _boards_of(board)
        board_file = board[0][1]
    elif not isinstance(board, _core.Board):
        path = board
        board = board_of("board", path)
        board_file = os.fspath(path)
    settings = settings_of("settings", settings)
    runs = integer("runs", runs, 1, 2**32 - 1)
    generations = integer("generations", generations, 0, 2**31 - 1)
    command_seed = optional_integer("seed", seed, 0, 2**32 - 1)
    threads = _core.usable_cores() if threads is None else integer("threads", threads, 0, 1024) or _core.usable_cores()
    shards = optional_integer("shards", shards, 1, 2**32 - 1)
    first_seed = int(time.time()) % 2**32 if command_seed is None else command_seed
    cell_size = None if cell_size is None else _decimal("cell_size", cell_size)
    step_time = None if step_time is None else _decimal("step_time", step_time)
    sweeps = _sweep_texts(sweep, settings)
    request = {
        "generations": generations, "runs": runs, "first_seed": first_seed,
        "settings": settings, "sweeps": sweeps, "board_file": board_file,
        "cell_size": cell_size, "step_time": step_time,
    }
    total = _core.plan_study(request)  # checks the request before anything runs

    with _core.ScratchFolder("study") as scratch, \
            Progress(progress, "runs" if client is None else "shards") as told:
        folder = os.fspath(out) if out is not None else os.path.join(scratch.path, "study")
        several = isinstance(board, list)
        if client is None and several:
            _core.write_board_set(folder, board, request, threads=threads, progress=told, overwrite=bool(overwrite))
        elif client is None:
            _core.write_study(folder, board, request, threads=threads, progress=told, overwrite=bool(overwrite))
        else:
            _run_on_cluster(client, board, request, total, shards, folder, scratch.path, told, bool(overwrite))
        files = _read_board_set(folder) if several else _read_folder(folder)
    return Study(files, folder=None if out is None else os.fspath(out))


def _run_on_cluster(client, board, request, total, shards, folder, scratch, progress, overwrite):
    if shards is None:
        cluster_threads = sum(w["nthreads"] for w in client.scheduler_info()["workers"].values())
        shards = max(1, min(total, 4 * max(cluster_threads, 1)))

    futures = {client.submit(_run_shard, board, request, k, shards, pure=False): k for k in range(1, shards + 1)}
    try:
        shard_folders = _gather_shards(client, futures, scratch, shards, progress)
    except BaseException:
        client.cancel(list(futures))  # an interrupt, a failed shard or progress said stop
        raise
    _core.merge_study(folder, shard_folders, overwrite)
    for shard_folder in shard_folders:
        shutil.rmtree(shard_folder)


def _gather_shards(client, futures, scratch, shards, progress):
    """Writes each shard's files into a folder of its own as it comes."""
    from distributed import as_completed

    shard_folders = []
    for future in as_completed(futures, loop=client.loop):
        files = future.result()
        shard_folder = os.path.join(scratch, f"shard{futures[future]}")
        os.makedirs(shard_folder)
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(shard_folder, name)), exist_ok=True)
            with open(os.path.join(shard_folder, name), "wb") as f:
                f.write(data)
        shard_folders.append(shard_folder)
        future.release()
        if progress is not None:
            progress(len(shard_folders), shards)
    return shard_folders
