"""Tests of single people walking: speed, corners, pre-movement, speed spread."""

import math

from . import svg
from .measure import board_of, evacuation_seconds, flow_estimate, rescued_share_curve, CELL_M
from .outcome import estimate, shown, num
from .stats import Estimate, normal_cdf


def curves_chart(studies, title):
    series = [(label, rescued_share_curve(s), False) for label, s in studies]
    return svg.lines(series, "czas [s]", "udział uratowanych", title)


def walking_speed(case, model, runner, out, board_name, label, params=None, cell=CELL_M):
    """One person's speed along the board's shortest path to the exit, with
    the criterion 1.33 m/s ± 10 %; returns its estimate."""
    params = params or {}
    v0 = model.free_speed(params)
    board = board_of(case, board_name)
    (x, y), = board.people()
    distance_m = board.distances()[y][x] * cell
    study = runner.run(case, model, board_name[:-4], board_name, case["generations"], params)
    values = [None if t is None else distance_m / t for t in evacuation_seconds(study)]
    e = Estimate(values)
    ok = e.mean is not None and 0.9 * v0 <= e.mean <= 1.1 * v0 and all(v is not None for v in values)
    out.add(f"prędkość {label} ({num(distance_m, 1)} m)", f"{num(0.9 * v0)}–{num(1.1 * v0)} m/s", shown(e, "m/s"), ok)
    return e


def corridor_speed(case, model, runner, out):
    speeds = {}
    for board_name, label in zip(case["boards"], ("wzdłuż wiersza", "wzdłuż kolumny", "po przekątnej")):
        speeds[board_name] = walking_speed(case, model, runner, out, board_name, label)
    row, diagonal = speeds["row.txt"].mean, speeds["diagonal.txt"].mean
    ratio = None if not row or diagonal is None else diagonal / row
    out.add("prędkość po przekątnej / wzdłuż wiersza", "0,90–1,10", num(ratio),
            ratio is not None and 0.9 <= ratio <= 1.1)
    out.charts.append(("Prędkość w trzech kierunkach", svg.bars(
        [("wiersz", [speeds["row.txt"].mean]), ("kolumna", [speeds["column.txt"].mean]),
         ("przekątna", [speeds["diagonal.txt"].mean])], ["prędkość [m/s]"], "prędkość [m/s]", "prędkość")))


def corner(case, model, runner, out):
    studies = []
    for board_name, label in zip(case["boards"], ("ściany prostopadłe", "ściana ukośna")):
        board = board_of(case, board_name)
        study = runner.run(case, model, board_name[:-4], board_name, case["generations"])
        studies.append((label, study))
        out_share = estimate([r["rescued"] / r["people_start"] for r in study.runs])
        out.add(f"{label}: udział uratowanych", "100 % w każdym przebiegu", shown(out_share, "", 3),
                all(r["rescued"] == r["people_start"] for r in study.runs))
        sealed = board.sealed_cells()
        if sealed:
            visits = study.occupancy(sealed)
            out.add(f"{label}: pobyty w kieszeni za ścianą ({len(sealed)} komórek)", "0",
                    f"{visits} (suma po przebiegach i pokoleniach)", visits == 0)
            occupancy = {c: v[2] for c, v in study.maps.items()}
            out.charts.append((f"Zajętość komórek, {label}", svg.board_map(
                board, occupancy, "zajętość", "im ciemniej, tym dłużej ktoś tam stał")))
    out.charts.append(("Krzywe ewakuacji", curves_chart(studies, "ewakuacja")))


def crowd_corner(case, model, runner, out):
    board = board_of(case, case["boards"][0])
    study = runner.run(case, model, "board", case["boards"][0], case["generations"])
    out.add("wszyscy uratowani", "100 % w każdym przebiegu",
            shown(estimate([r["rescued"] / r["people_start"] for r in study.runs]), "", 3),
            all(r["rescued"] == r["people_start"] for r in study.runs))
    flows, from_curve = flow_estimate(study, case["exit_width_m"])
    out.add("przepływ właściwy w wyjściu 2 m", "≤ 1,33 os./(m·s)",
            shown(flows, "os./(m·s)") + (" (z krzywej średniej)" if from_curve else ""),
            flows.mean is not None and flows.mean <= 1.33 * 1.01)
    out.add("czas ewakuacji", "(informacyjnie)", shown(estimate(evacuation_seconds(study)), "s", 1), True)
    out.charts.append(("Krzywa ewakuacji", curves_chart([("tłum", study)], "ewakuacja")))
    out.charts.append(("Zajętość komórek", svg.board_map(
        board, {c: v[2] for c, v in study.maps.items()}, "zajętość", "im ciemniej, tym dłużej ktoś tam stał")))


def premovement(case, model, runner, out):
    if model.name == "classic":
        out.not_applicable("model klasyczny nie zna czasu przed rozpoczęciem ruchu: każdy rusza w pierwszym pokoleniu")
        return
    params = {"premovement": case["premovement"]}
    board = board_of(case, case["boards"][0])
    dist = board.distances()
    v = model.free_speed(params)
    walks = [dist[y][x] * CELL_M / v for x, y in board.people()]
    t1, t2 = case["premovement"]["min"], case["premovement"]["max"]
    study = runner.run(case, model, "board", case["boards"][0], case["generations"], params)
    measured = rescued_share_curve(study)

    def expected(t):
        return sum(min(1.0, max(0.0, (t - w - t1) / (t2 - t1))) for w in walks) / len(walks)

    deviation = max(abs(share - expected(t)) for t, share in measured)
    limit, widened = deviation_limit(case, len(study.runs) * len(board.people()), runner.reduced)
    out.add("największa różnica krzywej wyjść od oczekiwanej", f"≤ {num(limit, 3)}" + widened,
            num(deviation, 3), deviation <= limit, "mniej przebiegów: próg szerszy o 1,63/√N")
    first = next((g["generation"] for g in study.generations.get("rescued", []) if g["max"] > 0), None)
    earliest = study.seconds(first)
    shortest = t1 + min(walks) - study.step_s
    out.add("najwcześniejsze wyjście (wszystkie przebiegi)", f"≥ {num(shortest, 1)} s (10 s + dojście)",
            f"{num(earliest, 1)} s", earliest is not None and earliest >= shortest)
    grid = time_grid(measured, t2 + max(walks), study.step_s)
    out.charts.append(("Krzywa wyjść: zmierzona i oczekiwana", svg.lines(
        [("zmierzona", measured, False), ("oczekiwana", [(t, expected(t)) for t in grid], True)],
        "czas [s]", "udział uratowanych", "czas przed ruchem")))


def deviation_limit(case, samples, reduced):
    """The largest allowed gap between a measured and an expected evacuation
    curve: the test's own; on reduced runs widened by the gap that chance alone
    exceeds in 1 % of cases with that many arrivals (Kolmogorov-Smirnov)."""
    if not reduced or not samples:
        return case["max_deviation"], ""
    chance = 1.63 / math.sqrt(samples)
    return case["max_deviation"] + chance, f" ({num(case['max_deviation'])} + 1,63/√{samples})"


def time_grid(measured, expected_end, step):
    """Times at which to draw an expected curve: as far as the measured one or
    the expected end, whichever is later, with a tenth more."""
    end = max([expected_end] + [t for t, _ in measured]) * 1.1
    return [k * step for k in range(int(end / step) + 1)]


def truncated_normal_cdf(v, mean, sd, low, high):
    if v <= low:
        return 0.0
    if v >= high:
        return 1.0
    if sd == 0:
        return 1.0 if v >= mean else 0.0
    a, b = normal_cdf((low - mean) / sd), normal_cdf((high - mean) / sd)
    return (normal_cdf((v - mean) / sd) - a) / (b - a)


def speed_distribution(case, model, runner, out):
    if model.name == "classic":
        out.not_applicable("w modelu klasycznym wszyscy idą jedną komórkę na pokolenie: nie ma rozkładu prędkości")
        return
    speed = case["speed"]
    params = {"speed": speed}
    board = board_of(case, case["boards"][0])
    dist = board.distances()
    distances = [dist[y][x] * CELL_M for x, y in board.people()]
    study = runner.run(case, model, "board", case["boards"][0], case["generations"], params)
    measured = rescued_share_curve(study)

    def expected(t):
        if t <= 0:
            return 0.0
        return sum(1.0 - truncated_normal_cdf(d / t, speed["mean"], speed["sd"], speed["min"], speed["max"])
                   for d in distances) / len(distances)

    deviation = max(abs(share - expected(t)) for t, share in measured)
    limit, widened = deviation_limit(case, len(study.runs) * len(board.people()), runner.reduced)
    out.add("największa różnica krzywej dojścia od oczekiwanej", f"≤ {num(limit, 3)}" + widened,
            num(deviation, 3), deviation <= limit, "mniej przebiegów: próg szerszy o 1,63/√N")
    # The median speed of the truncated normal, by bisection.
    low, high = speed["min"], speed["max"]
    for _ in range(60):
        mid = (low + high) / 2
        if truncated_normal_cdf(mid, speed["mean"], speed["sd"], speed["min"], speed["max"]) < 0.5:
            low = mid
        else:
            high = mid
    median_time = sum(distances) / len(distances) / low
    times = estimate([study.seconds(r["rescued_50"]) for r in study.runs])
    ok = times.mean is not None and abs(times.mean - median_time) <= 0.1 * median_time
    out.add("mediana czasu dojścia", f"{num(median_time, 1)} s ± 10 %", shown(times, "s", 1), ok)
    grid = time_grid(measured, max(distances) / speed["min"], study.step_s)
    out.charts.append(("Krzywa dojścia: zmierzona i oczekiwana", svg.lines(
        [("zmierzona", measured, False), ("oczekiwana", [(t, expected(t)) for t in grid], True)],
        "czas [s]", "udział uratowanych", "rozkład prędkości")))
