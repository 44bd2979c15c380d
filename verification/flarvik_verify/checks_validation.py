"""Validation: the extended model against published experiments.  Each line
names its data and its tolerance; the verdicts are shown and never change the
suite's result."""

import os

from . import svg
from .compare import cloud_distance, hydraulic_time, interpolate, mean_absolute_error, speed_distance
from .experiments import Experiments, weidmann_speed
from .measure import area_point, board_of, evacuation_seconds, flow_estimate, region, rescued_share_curve, stream_points
from .studies import StudyFailed
from .outcome import estimate, num, shown

_TABLES = {}

NOT_CLASSIC = ("model klasyczny nie ma jednostek fizycznych ani przepustowości drzwi: porównanie z pomiarami "
               "w metrach i sekundach go nie dotyczy")


def tables(case):
    suite = os.path.dirname(os.path.normpath(case.folder))
    if suite not in _TABLES:
        _TABLES[suite] = Experiments(suite)
    return _TABLES[suite]


def offered(runner, model, case, params, board):
    """None when flarvik-batch offers these settings, else what it said."""
    return runner.refusal(model, params, os.path.join(case.folder, board))


def unavailable(message):
    return f"brak pomiaru: flarvik-batch nie przyjmuje tych ustawień ({message})"


def door_params(door_flow):
    return {} if door_flow is None else {"door_flow": door_flow}


# --- speed against density ---------------------------------------------------

def model_points(found):
    """[(density, speed, low, high)] of the estimates that were measured."""
    return [(rho.mean, v.mean, v.low, v.high) for rho, v in found if rho.mean is not None and v.mean is not None]


def experiment_layers(data, series_list, with_weidmann=True, low=0.2, high=4.0):
    """The experiments of a speed–density chart: their spread (the band
    between the lowest and the highest at each density), each series'
    points, Weidmann's curve."""
    curves = [[(b[0], b[1]) for b in data.speed_density[s]] for s in series_list]
    grid = [low + (high - low) * k / 40 for k in range(41)]
    band = []
    for rho in grid:
        values = [interpolate(c, rho) for c in curves] + ([weidmann_speed(rho)] if with_weidmann else [])
        values = [v for v in values if v is not None]
        if len(values) >= 2:
            band.append((rho, min(values), max(values)))
    layers = [("rozrzut eksperymentów", "band", band)]
    layers += [(data.label(s), "marks", c) for s, c in zip(series_list, curves)]
    if with_weidmann:
        layers.append((data.label("weidmann-1993"), "line", [(rho, weidmann_speed(rho)) for rho in grid]))
    return layers


def weidmann_bins():
    """Weidmann's curve as points every 0.25 p/m² from 0.25 to 4."""
    return [(k / 4, weidmann_speed(k / 4)) for k in range(1, 17)]


def compare_speeds(out, data, points, series, tolerance, min_points, what):
    """One verdict line: the model's points against a series (or Weidmann's
    curve), by the distance between the clouds; the speed error at the
    model's densities shown beside it."""
    bins = weidmann_bins() if series == "weidmann-1993" else [(b[0], b[1]) for b in data.speed_density[series]]
    distance, inside = cloud_distance([(p[0], p[1]) for p in points], bins)
    speed_error, compared = speed_distance([(p[0], p[1]) for p in points],
                                           weidmann_speed if series == "weidmann-1993" else bins)
    enough = len(inside) >= min_points
    measured = ("—" if distance is None else num(distance, 3)) + \
        f" ({len(inside)} z {len(points)} punktów w zakresie gęstości danych" + \
        ("" if speed_error is None else f"; różnica prędkości przy gęstościach modelu średnio {num(speed_error)} m/s") + \
        f"; największa gęstość modelu {num(max((p[0] for p in points), default=None))} os./m², danych " \
        f"{num(max(b[0] for b in bins))} os./m²)"
    out.compare(f"{what}: prędkość a gęstość", f"{data.label(series)}",
                f"odległość chmur punktów ≤ {num(tolerance)}, co najmniej {min_points} punkty", measured,
                None if distance is None else (enough and distance <= tolerance))
    return distance


def speed_density(case, model, runner, out):
    if model.name == "classic":
        out.not_applicable(NOT_CLASSIC)
        return
    data = tables(case)
    tolerance, min_points = case["tolerance"], case["min_points"]
    for corridor in case["corridors"]:
        width = corridor["width_m"]
        area = region(corridor["area"])
        found = []
        for board_name in corridor["boards"]:
            result, _ = stream_points(runner, case, model, board_name[:-4], board_name, [("area", area, width, 1.0)])
            rho, v = result["area"]
            found.append((rho, v))
            out.compare(f"korytarz {num(width, 0)} m, {board_name[:-4]}: gęstość / prędkość", "(punkt modelu)", "—",
                        f"{shown(rho, 'os./m²')}; {shown(v, 'm/s')}", True, informational=True)
        points = model_points(found)
        for series in corridor["series"] + ["weidmann-1993"]:
            compare_speeds(out, data, points, series, tolerance, min_points, f"korytarz {num(width, 0)} m")
        tracked = trajectory_points(case, model, runner, out, corridor, area, data)
        out.charts.append((f"Prędkość a gęstość, korytarz {num(width, 0)} m: model i eksperymenty", svg.compare(
            experiment_layers(data, corridor["series"]) + [("model", "points", points, svg.MODEL_COLORS[0]),
                                                           ("model, z trajektorii", "points", tracked,
                                                            svg.MODEL_COLORS[1])],
            "gęstość [os./m²]", "prędkość [m/s]", "prędkość a gęstość")))
        out.charts.append((f"Przepływ właściwy a gęstość, korytarz {num(width, 0)} m", svg.compare(
            [(data.label(s), "marks", [(b[0], b[2]) for b in data.speed_density[s]]) for s in corridor["series"]] +
            [(data.label("weidmann-1993"), "line", [(r / 10, r / 10 * weidmann_speed(r / 10)) for r in range(2, 41)]),
             ("model", "points", [(p[0], p[0] * p[1], p[0] * p[2], p[0] * p[3]) for p in points], svg.MODEL_COLORS[0])],
            "gęstość [os./m²]", "przepływ właściwy [os./(m·s)]", "przepływ a gęstość")))
    out.notes.append("Punkty modelu jak w teście 10: w środku strumienia, gęstość z zajętości odcinka pomiarowego, "
                     "prędkość = przepływ / (gęstość x szerokość); przedziały z części badania. Odległość: średnia "
                     "bezwzględna różnica prędkości modelu i danych przy gęstościach punktów modelu (dane interpolowane "
                     "liniowo między przedziałami; punkty poza zakresem danych nie są porównywane).")


def trajectory_points(case, model, runner, out, corridor, area, data):
    """The same corridors measured from one run's trajectories, frame by
    frame as the experiments are (for information: a check of the stream
    measurement, one run per board)."""
    width = corridor["width_m"]
    points = []
    for board_name in corridor["boards"]:
        try:
            frames, step = runner.trajectories(case, model, board_name[:-4], board_name, case["generations"])
        except StudyFailed as failure:
            out.compare(f"korytarz {num(width, 0)} m: punkty z trajektorii", "(informacyjnie)", "—",
                        unavailable(str(failure).splitlines()[-1][-160:]), None, informational=True)
            return []
        start = len(frames.get(0, []))
        left = sorted((f, len(people)) for f, people in frames.items())
        g25 = next((f for f, n in left if n <= 0.75 * start), None)
        g75 = next((f for f, n in left if n <= 0.25 * start), None)
        cell = case.get("cell_size_m", 0.5)
        point = None if g25 is None or g75 is None or g75 <= g25 else area_point(frames, area, cell, step, (g25, g75))
        if point is not None:
            points.append((point[0], point[1], None, None))
    distance, inside = cloud_distance([p[:2] for p in points], [(b[0], b[1]) for s in corridor["series"]
                                                                for b in data.speed_density[s]])
    out.compare(f"korytarz {num(width, 0)} m: punkty z trajektorii (jeden przebieg na planszę)",
                ", ".join(data.label(s) for s in corridor["series"]), "(informacyjnie: sprawdzenie pomiaru strumienia)",
                "; ".join(f"{num(p[0])} os./m², {num(p[1])} m/s" for p in sorted(points)) +
                ("" if distance is None else f"; odległość chmur punktów {num(distance, 3)}"), True, informational=True)
    return points


# --- bottleneck flow against width -----------------------------------------

def bottleneck_variants(case, data):
    """(name, door flow or None for the default, what it is compared with,
    informational)."""
    common = case["common_door_flow"]
    # One door flow cannot fit laboratories whose fitted flows lie 1.8 to 2.3
    # apart: the common value is shown, each series is judged at its own.
    variants = [("domyślne (1,33)", None, ["design"], False),
                (f"wspólny przepływ właściwy {num(common)}", common, case["series"], True)]
    for series in case["series"]:
        fitted = round(data.fitted_specific_flow(series), 2)
        variants.append((f"dopasowany do serii {num(fitted)}", fitted, [series], False))
    variants.append(("bez reguły drzwi (--door-flow 0)", 0, case["series"], True))
    return variants


def bottleneck_width(case, model, runner, out):
    if model.name == "classic":
        out.not_applicable(NOT_CLASSIC)
        return
    data = tables(case)
    tolerance = case["tolerance_ps"]
    boards = [(b["board"], b["cells"] * b["cell_size_m"], b["cell_size_m"]) for b in case["bottlenecks"]]
    measured = {}  # (door flow, board) -> flow Estimate (persons per second)

    def flows(door_flow, wanted):
        """{width: [(cell, Estimate)]} for the boards whose widths some wanted series has data at."""
        result = {}
        for board_name, width, cell in boards:
            if not any(data.flow_at(s, width) is not None for s in wanted):
                continue
            params = dict(door_params(door_flow), **({} if cell == 0.5 else {"cell_size": cell}))
            refused = offered(runner, model, case, params, board_name)
            if refused:
                return refused
            key = (door_flow, board_name)
            if key not in measured:
                name = f"{board_name[:-4]}-f{'default' if door_flow is None else door_flow}"
                study = runner.run(case, model, name, board_name, case["generations"], params)
                measured[key] = flow_estimate(study, 1.0)[0]
            result.setdefault(width, []).append((cell, measured[key]))
        return result

    charts = {}
    for name, door_flow, wanted, informational in bottleneck_variants(case, data):
        got = flows(door_flow, wanted)
        if isinstance(got, str):
            out.compare(f"przepływ a szerokość, {name}", ", ".join(data.label(s) for s in wanted),
                        f"MAE ≤ {num(tolerance, 1)} os./s", unavailable(got), None, informational)
            continue
        charts[name] = got
        for series in wanted:
            pairs = [(e.mean, data.flow_at(series, w)) for w, items in got.items() for _, e in items]
            pairs = [p for p in pairs if p[1] is not None and p[0] is not None]
            error = mean_absolute_error(pairs)
            text = "—" if error is None else f"{num(error)} os./s ({len(pairs)} szerokości)"
            out.compare(f"przepływ a szerokość, {name}", data.label(series), f"MAE ≤ {num(tolerance, 1)} os./s",
                        text, None if error is None else error <= tolerance, informational)
    for width, items in sorted(charts.get("domyślne (1,33)", {}).items()):
        for cell, e in items:
            out.compare(f"przepływ, szerokość {num(width, 1)} m (komórki {num(cell, 1)} m), domyślne", "(punkt modelu)",
                        "—", shown(e, "os./s"), True, informational=True)
    chart_layers = experiment_flow_layers(data, case["series"])
    shown_variants = [(name, got) for name, got in charts.items() if not name.startswith("dopasowany")]
    for (name, got), color in zip(shown_variants, svg.MODEL_COLORS):
        # The series' own fits are in the table; the chart shows the common settings.
        chart_layers.append((f"model, {name}", "points", [(w, e.mean, e.low, e.high) for w, items in sorted(got.items())
                                                         for _, e in items if e.mean is not None], color))
    out.charts.append(("Przepływ przez przewężenie a jego szerokość: model i eksperymenty", svg.compare(
        chart_layers, "szerokość [m]", "przepływ [os./s]", "przewężenie")))
    out.notes.append("Przepływ mierzony w każdym przebiegu między wyjściem 50 % i 90 % osób. Szerokości przy "
                     "komórkach 0,5 m: 0,5–3 m i 5 m; przy komórkach 0,4 m (--cell-size 0.4): 0,8–2,4 m. Seria jest "
                     "porównywana przy szerokościach, przy których ją zmierzono, a seria znana tylko z prostej — przy "
                     "szerokościach w jej zakresie. Przepływ dopasowany do serii: najmniejsze kwadraty J = f b.")


def experiment_flow_layers(data, series_list):
    """Every series' flows (points where measured, its line where known by a
    fit), their spread at each width, and the design value."""
    grid = [0.4 + 0.1 * k for k in range(47)]
    band = []
    for b in grid:
        values = [data.flow_at(s, b) for s in series_list]
        values += [v for s in series_list if s in data.fits and s in data.flows
                   for v in [line(data.fits[s], b)] if v is not None]
        values = [v for v in values if v is not None]
        if len(values) >= 2:
            band.append((b, min(values), max(values)))
    layers = [("rozrzut eksperymentów", "band", band)]
    for s in series_list:
        if s in data.flows:
            layers.append((data.label(s), "marks", data.flows[s]))
        else:
            layers.append((data.label(s), "line", [(b, v) for b in grid for v in [line(data.fits[s], b)] if v is not None]))
    layers.append((data.label("design"), "dashed", [(b, 1.33 * b) for b in grid]))
    return layers


def line(fit, b):
    slope, intercept, low, high = fit
    return slope * b + intercept if low - 1e-9 <= b <= high + 1e-9 else None


# --- corners and T-junctions -----------------------------------------------

def corner_junction(case, model, runner, out):
    if model.name == "classic":
        out.not_applicable(NOT_CLASSIC)
        return
    data = tables(case)
    tolerance, min_points = case["tolerance"], case["min_points"]
    for geometry in case["geometries"]:
        width = geometry["width_m"]
        areas = [(a["label"], region(a["cells"]), width, a["share"]) for a in geometry["areas"]]
        by_area = {a[0]: [] for a in areas}
        for board_name in geometry["boards"]:
            result, _ = stream_points(runner, case, model, board_name[:-4], board_name, areas)
            for label, (rho, v) in result.items():
                by_area[label].append((rho, v))
            out.compare(f"{geometry['label']}, {board_name[:-4]}", "(punkty modelu)", "—",
                        "; ".join(f"{label}: {shown(rho, 'os./m²')}, {shown(v, 'm/s')}"
                                  for label, (rho, v) in result.items()), True, informational=True)
        compared = [p for a in geometry["compared"] for p in model_points(by_area[a])]
        compare_speeds(out, data, compared, geometry["series"], tolerance, min_points,
                       f"{geometry['label']} ({', '.join(geometry['compared'])})")
        if geometry.get("same_relation"):
            first, second = geometry["same_relation"]
            gap, _ = cloud_distance([p[:2] for p in model_points(by_area[second])],
                                    [p[:2] for p in model_points(by_area[first])])
            out.compare(f"{geometry['label']}: zależność {second} a {first}", data.label(geometry["series"]),
                        "(informacyjnie: w eksperymencie ta sama zależność)",
                        "—" if gap is None else f"odległość chmur punktów {num(gap, 3)}", True, informational=True)
        layers = experiment_layers(data, [geometry["series"]])
        layers += [(f"model: {label}", "points", model_points(found), color)
                   for (label, found), color in zip(by_area.items(), svg.MODEL_COLORS)]
        out.charts.append((f"Prędkość a gęstość: {geometry['label']}", svg.compare(
            layers, "gęstość [os./m²]", "prędkość [m/s]", geometry["label"])))
    out.notes.append("Szerokość korytarzy 2,5 m (5 komórek): 2,4 m eksperymentów nie jest całkowitą liczbą komórek "
                     "0,5 m. Punkty w ramionach skrzyżowania T liczone z połową przepływu wyjścia (oba strumienie "
                     "są symetryczne).")


# --- evacuation time through one door: the hydraulic method -----------------

def hydraulic(case, model, runner, out):
    if model.name == "classic":
        out.not_applicable(NOT_CLASSIC)
        return
    tolerance = case["tolerance"]
    curves = []
    for door in case["doors"]:
        board_name, width = door["board"], door["width_m"]
        board = board_of(case, board_name)
        dist = board.distances()
        walks = [dist[y][x] * 0.5 for x, y in board.people()]
        persons = len(walks)
        for name, door_flow, reference_flow, informational in (
                ("domyślne (1,33)", None, 1.33, False),
                (f"--door-flow {num(case['common_door_flow'])}", case["common_door_flow"], case["common_door_flow"], False),
                ("bez reguły drzwi (--door-flow 0)", 0, case["common_door_flow"], True)):
            expected = hydraulic_time(walks, 1.33, persons, reference_flow, width)
            label = f"drzwi {num(width, 0)} m, {name}"
            source = f"metoda hydrauliczna, {num(reference_flow)} os./(m·s): {num(expected, 1)} s"
            params = door_params(door_flow)
            refused = offered(runner, model, case, params, board_name)
            if refused:
                out.compare(f"czas ewakuacji, {label}", source, f"±{num(100 * tolerance, 0)} %", unavailable(refused),
                            None, informational)
                continue
            study = runner.run(case, model, f"{board_name[:-4]}-f{'default' if door_flow is None else door_flow}",
                               board_name, case["generations"], params)
            times = estimate(evacuation_seconds(study))
            gap = None if times.mean is None else times.mean / expected - 1
            out.compare(f"czas ewakuacji, {label}", source, f"±{num(100 * tolerance, 0)} %",
                        shown(times, "s", 1) + ("" if gap is None else f"; różnica {num(100 * gap, 1)} %"),
                        None if gap is None else abs(gap) <= tolerance, informational)
            curves.append((label, study, expected, min(walks) / 1.33, persons))
    for width in sorted({label.split(",")[0] for label, *_ in curves}):
        layers = []
        mine = [c for c in curves if c[0].startswith(width + ",")]
        for (label, study, expected, start, persons), color in zip(mine, svg.COLORS):
            layers.append((f"model, {label.split(', ', 1)[1]}", "line", rescued_share_curve(study), color))
            layers.append((f"hydraulicznie ({num(expected, 0)} s)", "dashed",
                           [(0.0, 0.0), (start, 0.0), (expected, 1.0)], color))
        out.charts.append((f"Krzywe ewakuacji, {width}: model (linie ciągłe) i metoda hydrauliczna (przerywane)",
                           svg.compare(layers, "czas [s]", "udział uratowanych", "metoda hydrauliczna")))
    out.notes.append("Metoda hydrauliczna: czas = dojście pierwszej osoby + N / (przepływ właściwy x szerokość), nie "
                     "mniej niż dojście najdalszej; dojścia z odległości po planszy przy 1,33 m/s.")
