"""Seconds beside generations: with a step time the tables of a study add,
beside every column counted in generations, the same time in seconds
(`<column>_s`), and flows per second. The study's files stay in
generations; only the tables of pandas get the columns."""
from . import _core

# The columns counted in generations, by table (runs also fire_exit_<exit>).
TIME_COLUMNS = {
    _core.RUNS_FILE: ("generations", "evacuation_time", "rescued_50", "rescued_90", "cleared"),
    _core.GENERATIONS_FILE: ("generation",),
    _core.FLOWS_FILE: ("generation",),
    _core.MAPS_FILE: ("occupancy", "fire_arrival"),
}


def _by_row(table, runs, info, key):
    """A scale of each row of `table` (key "step_time" or "cell_size"): the
    study's, else each run's own where a sweep of the model's parameters
    varies it by setting (runs.csv's column); None without one."""
    whole = info.get(key)
    if whole is not None:
        return whole
    if runs is None or key not in runs or runs[key].isna().all():
        return None
    if table is runs:
        return runs[key]
    return table["setting"].map(runs.groupby("setting")[key].first())


def with_seconds(name, table, runs, info):
    """The table `name` with its seconds (and flows per second) beside its
    generations when the study has a step time; `runs` the runs table as
    read (for the step time of each setting)."""
    if table is None or not hasattr(table, "assign"):  # numpy arrays without pandas stay as read
        return table
    step = _by_row(table, runs, info, "step_time")
    if step is None:
        return table
    cell = _by_row(table, runs, info, "cell_size")
    table = table.copy()
    columns = list(TIME_COLUMNS.get(name, ()))
    exits = info.get("exits", [])
    if name == _core.RUNS_FILE:
        columns += [_core.FIRE_REACHED_PREFIX + e["column"] for e in exits]
    for column in columns:
        if column in table:
            table[column + "_s"] = table[column] * step
    if name == _core.FLOWS_FILE and "rescued" in table:
        table["rescued_per_s"] = table["rescued"] / step
    if name == _core.RUNS_FILE:
        for exit in exits:
            peak = _core.PEAK_FLOW_PREFIX + exit["column"]
            if peak in table:
                table[peak + "_per_s"] = table[peak] / step
                if cell is not None:
                    table[peak + "_per_m_s"] = table[peak] / step / ((exit["last"] - exit["first"] + 1) * cell)
    return table
