"""Figures of a study that several tests use: times, flows, densities, curves."""

import math
import os

from .board import Board
from .stats import Estimate

CELL_M = 0.5
CELL_AREA = CELL_M * CELL_M


def board_of(case, name):
    return Board(os.path.join(case.folder, name))


def evacuation_seconds(study):
    return [study.seconds(r["evacuation_time"]) for r in study.runs]


def lost(run):
    return run["people_start"] - run["rescued"] - run["left"]


def run_flow(run, step_s):
    """Persons per second through all exits between 50 % and 90 % out (or to the
    last rescue when 90 % was never reached)."""
    n = run["people_start"]
    if not n or run["rescued_50"] is None:
        return None
    half = math.ceil(n / 2)
    if run["rescued_90"] is not None:
        count, end = math.ceil(0.9 * n) - half, run["rescued_90"]
    else:
        count, end = run["rescued"] - half, run["evacuation_time"]
    span = end - run["rescued_50"]
    if span <= 0 or count <= 0:
        return None
    return count / (span * step_s)


def curve_flow(study):
    """Persons per generation from the mean rescued curve, between a quarter and
    three quarters of its final value: also for runs that never get half out."""
    series = study.generations.get("rescued", [])
    if not series or series[-1]["mean"] <= 0:
        return None
    final = series[-1]["mean"]
    t25 = next(g["generation"] for g in series if g["mean"] >= 0.25 * final)
    t75 = next(g["generation"] for g in series if g["mean"] >= 0.75 * final)
    return None if t75 <= t25 else 0.5 * final / (t75 - t25)


def flow_estimate(study, width_m=1.0):
    """Persons per second (per metre of width) over the runs, or, when most runs
    never got half their people out, from the mean curve (a single value)."""
    flows = [run_flow(r, study.step_s) for r in study.runs]
    known = [f / width_m for f in flows if f is not None]
    if len(known) * 2 >= len(flows) and known:
        return Estimate(known), False
    fallback = curve_flow(study)
    return Estimate([] if fallback is None else [fallback / study.step_s / width_m]), True


def rescued_share_curve(study):
    """(seconds, mean share of the people rescued) after every generation."""
    n = study.runs[0]["people_start"] if study.runs else 0
    if not n:
        return []
    curve = [(0.0, 0.0)] + [(t, v / n) for t, v in study.mean_series("rescued")]
    # Cut the flat tail after the last rescue, keeping a tenth of the time.
    last = max((k for k in range(1, len(curve)) if curve[k][1] != curve[k - 1][1]), default=len(curve) - 1)
    return curve[: min(len(curve), last + 2 + last // 10)]


def region(rect):
    x0, y0, x1, y1 = rect
    return [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]


def density(study, cells):
    """Mean persons per square metre on cells while the building empties (the
    run's generations up to its last rescue)."""
    generations = sum(r["evacuation_time"] or r["generations"] for r in study.runs)
    if not generations:
        return None
    return study.occupancy(cells) / (len(cells) * generations * study.cell_m ** 2)


def exit_shares(study, column):
    shares = []
    for r in study.runs:
        total = sum(r[c] for c in study.exit_columns)
        shares.append(None if total == 0 else r[column] / total)
    return shares


def nearest_exit_counts(board, exits):
    """How many of the board's people have each exit as their nearest (walking distance)."""
    fields = {column: board.distances(cells) for column, cells in exits}
    counts = {column: 0 for column, _ in exits}
    for x, y in board.people():
        best = min((fields[c][y][x], c) for c, _ in exits if fields[c][y][x] is not None)
        counts[best[1]] += 1
    return counts


def prefix_counts(runner, case, model, name, board, times, params, options=()):
    """Mean rescues per exit after each of the given generations: the same seeds
    run for that many generations, since a run's first G generations do not
    depend on how many follow."""
    result = []
    for g in times:
        study = runner.run(case, model, f"{name}-g{g}", board, g, params, options)
        result.append((g, {c: Estimate(study.column(c)).mean for c in study.exit_columns}, study.step_s))
    return result


def flows_per_exit(prefix):
    """[(exit column, [(seconds, persons per second)])] from prefix counts."""
    if not prefix:
        return []
    columns = list(prefix[0][1].keys())
    series = []
    for c in columns:
        points = []
        previous_g, previous = 0, 0.0
        for g, counts, step in prefix:
            points.append(((previous_g + g) / 2 * step, (counts[c] - previous) / ((g - previous_g) * step)))
            previous_g, previous = g, counts[c]
        series.append((c, points))
    return series


def recorded_flows(study, end, bins):
    """[(exit column, [(seconds, persons per second)])] from the folder's flows.csv,
    in bins of equal length up to generation end; None when it has no flows.csv."""
    if study.flows is None or not study.runs:
        return None
    width = max(1, math.ceil(end / bins))
    runs = len(study.runs)
    series = []
    for column, counts in study.flows.items():
        points = []
        for start in range(0, min(end, len(counts)), width):
            chunk = counts[start:start + width]
            points.append(((start + len(chunk) / 2) * study.step_s, sum(chunk) / (runs * len(chunk) * study.step_s)))
        series.append((column, points))
    return series


def exit_flows(runner, case, model, name, board, study, end, params=None, options=(), extra=()):
    """Flow per exit over time, and the note that says where it comes from."""
    recorded = recorded_flows(study, end, case["flow_points"] * 3)
    if recorded is not None:
        return recorded, "Przepływ w czasie z flows.csv badania."
    points = case["flow_points"]
    times = sorted({max(1, round(end * k / points)) for k in range(1, points + 1)} | set(extra))
    return (flows_per_exit(prefix_counts(runner, case, model, name, board, times, params or {}, options)),
            "Przepływ w czasie wyliczony z badań tych samych ziaren przerwanych po kolejnych liczbach pokoleń: "
            "folder badania podaje wyjścia każdego wyjścia tylko na końcu przebiegu.")


def simulate_fire(board, thresholds, generations):
    """The fire of the board, generation after generation (people do not change it)."""
    lonely, crowd, birth_min, birth_max = thresholds
    w, h = board.cols, board.rows
    fire = [[1 if (x, y) in set(board.fire()) and not board.on_frame(x, y) else 0 for x in range(w)] for y in range(h)]
    history = []
    for _ in range(generations):
        nxt = [[0] * w for _ in range(h)]
        for y in range(1, h - 1):
            for x in range(1, w - 1):
                if board.wall(x, y):
                    continue
                n = sum(fire[y + dy][x + dx] for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy)
                if fire[y][x]:
                    nxt[y][x] = 0 if n < lonely or n > crowd else 1
                else:
                    nxt[y][x] = 1 if birth_min <= n <= birth_max else 0
        fire = nxt
        history.append(fire)
    return history


def batches(runner, case, model, name, board, params=None, options=(), generations=None):
    """The study run in parts (--shard), so that intervals come from the parts."""
    count = case["batches"]["reduced" if runner.reduced else "full"]
    runs = case.runs(runner.reduced)
    return [runner.run(case, model, f"{name}-part{k}", board, generations or case["generations"], params, options,
                       runs=runs, shard=(k, count)) for k in range(1, count + 1)]


def quarter_generations(study):
    """The generations in which the mean evacuation curve passes a quarter and
    three quarters of its end value: the middle of the stream."""
    series = study.generations.get("rescued", [])
    if not series or series[-1]["mean"] <= 0:
        return None
    final = series[-1]["mean"]
    g25 = next(g["generation"] for g in series if g["mean"] >= 0.25 * final)
    g75 = next(g["generation"] for g in series if g["mean"] >= 0.75 * final)
    return (g25, g75) if g75 > g25 else None


def stream_points(runner, case, model, name, board, areas, params=None, options=()):
    """Density and speed in areas of a stream, in its middle (between the
    generations in which a quarter and three quarters of the people were out).
    The same runs stopped at both ends of that window give the person-time an
    area held within it: density = that / (window x area); speed = the flow
    through the area / (density x width), the flow being the mean rescues per
    second in the window times the area's share of the stream.

    areas: [(label, cells, width in metres, share of the stream)].  Returns
    ({label: (density Estimate, speed Estimate)}, people crushed), the
    estimates over the study's parts."""
    count = case["batches"]["reduced" if runner.reduced else "full"]
    found = {label: ([], []) for label, _, _, _ in areas}
    crushed = 0
    for k, part in enumerate(batches(runner, case, model, name, board, params, options), start=1):
        crushed += sum(r["crushed"] for r in part.runs)
        window = quarter_generations(part)
        if window is None:
            continue
        g25, g75 = window
        cut = [runner.run(case, model, f"{name}-part{k}-g{g}", board, g, params, options,
                          runs=case.runs(runner.reduced), shard=(k, count)) for g in window]
        rescued = part.generations["rescued"]
        flow = (rescued[g75 - 1]["mean"] - rescued[g25 - 1]["mean"]) / (g75 - g25)  # persons per generation
        for label, cells, width, share in areas:
            held = cut[1].occupancy(cells) - cut[0].occupancy(cells)
            rho = held / (len(part.runs) * (g75 - g25) * len(cells) * part.cell_m ** 2)
            if rho <= 0:
                continue
            found[label][0].append(rho)
            found[label][1].append(share * flow / (rho * width) / part.step_s)
    return {label: (Estimate(r), Estimate(v)) for label, (r, v) in found.items()}, crushed


def area_point(frames, cells, cell_m, step_s, window, lag=5):
    """Density and speed in an area from trajectories, frame by frame as
    measurements of experiments do: density = the people in the area / its
    area; speed = the mean over them of the distance walked from `lag` frames
    before to `lag` frames after, over that time; both averaged over the
    frames of `window`. None without anybody in the area."""
    xs = [x for x, _ in cells]
    ys = [y for _, y in cells]
    x0, x1 = min(xs) * cell_m, (max(xs) + 1) * cell_m
    y0, y1 = min(ys) * cell_m, (max(ys) + 1) * cell_m
    area = (x1 - x0) * (y1 - y0)
    where = {f: {p: (x, y) for p, x, y in people} for f, people in frames.items()}
    densities, speeds = [], []
    for f in range(window[0], window[1] + 1):
        inside = [p for p, (x, y) in where.get(f, {}).items() if x0 <= x < x1 and y0 <= y < y1]
        densities.append(len(inside) / area)
        walked = [((where[f + lag][p][0] - where[f - lag][p][0]) ** 2 + (where[f + lag][p][1] - where[f - lag][p][1]) ** 2)
                  ** 0.5 / (2 * lag * step_s)
                  for p in inside if p in where.get(f - lag, {}) and p in where.get(f + lag, {})]
        if walked:
            speeds.append(sum(walked) / len(walked))
    if not speeds:
        return None
    return sum(densities) / len(densities), sum(speeds) / len(speeds)
