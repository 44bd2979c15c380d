"""Variants of a study compared run by run on the same seeds, with the
figures flarvik-report's comparison shows."""
import csv
import io
import math

from . import _core

# Student's t, two-sided 97.5 % quantile for 1..30 degrees of freedom, as the report takes it.
_T975 = (12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228, 2.201, 2.179, 2.160, 2.145,
         2.131, 2.120, 2.110, 2.101, 2.093, 2.086, 2.080, 2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048,
         2.045, 2.042)

# The outcomes compared, and how each is read from a row of runs.csv (None: the run has none);
# with a step time also clear_time_s, the clear time in seconds.
OUTCOMES = ("deaths", "rescued", "crushed", "clear_time")
SECONDS = "clear_time_s"


def _t975(df):
    if df <= 30:
        return _T975[max(df, 1) - 1]
    z, n = 1.959963984540054, float(df)
    return (z + (z**3 + z) / (4 * n) + (5 * z**5 + 16 * z**3 + 3 * z) / (96 * n * n)
            + (3 * z**7 + 19 * z**5 + 17 * z**3 - 15 * z) / (384 * n**3))


def _step_time(row, step):
    """The seconds a generation of the run lasts: the study's step time, else
    the run's own (a sweep of the model's parameters varies it); None: none."""
    if step is not None:
        return step
    own = row.get("step_time", "")
    return float(own) if own else None


def _outcome(row, outcome, step):
    if outcome == "deaths":
        return int(row["dead"]) + int(row["crushed"])
    if outcome in ("clear_time", SECONDS):
        cut = row.get("evacuation_censored", "0") == "1" or int(row["left"]) > 0
        if cut or row["evacuation_time"] == "":
            return None
        if outcome == SECONDS:
            seconds = _step_time(row, step)
            return None if seconds is None else int(row["evacuation_time"]) * seconds
        return int(row["evacuation_time"])
    return int(row[outcome])


def _interval(values):
    n = len(values)
    if n == 0:
        return None, None, None
    mean = math.fsum(values) / n
    if n < 2:
        return mean, mean, mean
    sd = math.sqrt(math.fsum((v - mean) ** 2 for v in values) / (n - 1))
    half = _t975(n - 1) * sd / math.sqrt(n)
    return mean, mean - half, mean + half


def _variants(study):
    """{name: {seed: row}} in the study's order, named as the report names them."""
    rows = list(csv.DictReader(io.StringIO(study.files[_core.RUNS_FILE].decode("utf-8"))))
    settings = len(study.info["settings"])
    variants = {}
    for row in rows:
        board = row.get("board")
        if board is None:
            name = row["setting"]
        else:
            name = board if settings == 1 else f"{board}/{row['setting']}"
        variants.setdefault(name, {})[int(row["seed"])] = row
    return variants


def compare(study, reference=None):
    """The difference of every variant from the reference on the same seeds.

    study: a Study of several boards or of several settings.
    reference: the variant the others are measured against: its name (a
        board's label, "label/setting", or a setting's number as text) or a
        board's label; None for the first.

    One row per variant but the reference and outcome ("deaths": dead and
    crushed, "rescued", "crushed", "clear_time": the generations until
    everybody who survived got out, compared only where neither run was cut
    off; with a step time also "clear_time_s", that time in seconds): the mean
    difference variant minus reference, its 95 % interval (Student's t), the
    pairs compared and left out, and whether the interval is away from zero.
    A pandas DataFrame when pandas is installed, else a list of dicts. A
    study of one board and one setting has nothing to compare: ValueError.
    """
    variants = _variants(study)
    names = list(variants)
    if len(names) < 2:
        boards = len(study.info.get("boards", [])) or 1
        settings = len(study.info["settings"])
        raise ValueError(f"a comparison needs two variants at least, two boards or two settings; this study has "
                         f"{boards} board{'s' if boards > 1 else ''} and {settings} "
                         f"setting{'s' if settings > 1 else ''}")
    if reference is None:
        reference = names[0]
    reference = str(reference)
    if reference not in variants:
        matching = [n for n in names if n.split("/")[0] == reference]
        if not matching:
            raise ValueError(f"no variant or board is called '{reference}': {', '.join(names)}")
        reference = matching[0]
    step = study.info.get("step_time")
    timed = step is not None or any(_step_time(row, None) is not None for rows in variants.values()
                                    for row in rows.values())
    rows = []
    for name in names:
        if name == reference:
            continue
        for outcome in OUTCOMES + ((SECONDS,) if timed else ()):
            differences, pairs = [], 0
            for seed, row in variants[name].items():
                other = variants[reference].get(seed)
                if other is None:
                    continue
                pairs += 1
                a, b = _outcome(row, outcome, step), _outcome(other, outcome, step)
                if a is not None and b is not None:
                    differences.append(a - b)
            mean, low, high = _interval(differences)
            rows.append({
                "variant": name, "reference": reference, "outcome": outcome, "mean": mean, "low": low,
                "high": high, "pairs": len(differences), "left_out": pairs - len(differences),
                "distinguishable": len(differences) > 1 and (low > 0 or high < 0),
            })
    try:
        import pandas
    except ImportError:
        return rows
    return pandas.DataFrame(rows)
