"""Tests of crowds: exits, doors, bottlenecks, density, fire, symmetry, losses."""

from . import svg
from .measure import (batches, board_of, density, evacuation_seconds, exit_flows, exit_shares, flow_estimate, lost,
                      nearest_exit_counts, region, rescued_share_curve, simulate_fire, stream_points)
from .outcome import estimate, shown, num
from .stats import ratio_interval, spearman


def exit_label(column):
    side = {"top": "górne", "bottom": "dolne", "left": "lewe", "right": "prawe"}
    parts = column.split("_")[1:]
    return side.get(parts[0], parts[0]) + " " + "-".join(parts[1:])


def parameter_study(case, model, runner, out):
    if model.name == "extended":
        values = case["extended_speeds"]
        name, unit = "prędkość swobodna", "m/s"
        runs = [(v, {"speed": {"mean": v, "sd": 0, "min": v, "max": v}}, ()) for v in values]
    else:
        values = case["classic_exit_seek"]
        name, unit = "dążenie do wyjścia", "%"
        runs = [(v, {}, ("--exit-seek", str(v))) for v in values]
    estimates = []
    for value, params, options in runs:
        study = runner.run(case, model, f"value-{value}", case["boards"][0], case["generations"], params, options)
        e = estimate(evacuation_seconds(study))
        estimates.append((value, e))
        out.add(f"czas ewakuacji, {name} {value:g} {unit}".replace(".", ","), "(maleje)", shown(e, "s", 1), e.mean is not None)
    means = [e.mean for _, e in estimates]
    falling = all(a is not None and b is not None and b < a for a, b in zip(means, means[1:]))
    out.add("czas maleje ze wzrostem parametru", "tak", "tak" if falling else "nie", falling)
    first, last = estimates[0][1], estimates[-1][1]
    apart = first.mean is not None and last.mean is not None and last.high < first.low
    out.add("przedziały skrajnych wartości rozłączne", "tak", "tak" if apart else "nie", apart,
            "mniej przebiegów: przedziały szersze")
    out.charts.append(("Czas ewakuacji a parametr", svg.points(
        [("czas ewakuacji", [(v, e.mean, e.low, e.high) for v, e in estimates if e.mean is not None])],
        f"{name} [{unit}]", "czas ewakuacji [s]", "badanie parametru")))


def four_exits(case, model, runner, out):
    four = runner.run(case, model, "four", case["boards"][0], case["generations"])
    two = runner.run(case, model, "two", case["boards"][1], case["generations"])
    for column in four.exit_columns:
        share = estimate(exit_shares(four, column))
        out.add(f"udział wyjścia {exit_label(column)} (4 wyjścia)", f"≥ {num(100 * case['min_share'], 0)} %",
                shown(share, "", 3), share.mean is not None and share.mean >= case["min_share"])
    t4, t2 = evacuation_seconds(four), evacuation_seconds(two)
    out.add("czas ewakuacji, 4 wyjścia", "(informacyjnie)", shown(estimate(t4), "s", 1), True)
    out.add("czas ewakuacji, 2 wyjścia", "(informacyjnie)", shown(estimate(t2), "s", 1), True)
    ratio, low, high = ratio_interval(t2, t4, seed=case.seed)
    lo, hi = case["ratio"]
    measured = "brak pomiaru" if ratio is None else f"{num(ratio)} [{num(low)}; {num(high)}]"
    out.add("stosunek czasów 2 / 4 wyjścia", f"{num(lo, 1)}–{num(hi, 1)}", measured,
            ratio is not None and lo <= ratio <= hi)
    cleared = all(r["left"] == 0 for r in four.runs + two.runs)
    out.add("sala opróżniona w każdym przebiegu", "tak", "tak" if cleared else "nie", cleared)
    out.charts.append(("Krzywe ewakuacji", svg.lines(
        [("4 wyjścia", rescued_share_curve(four), False), ("2 wyjścia", rescued_share_curve(two), False)],
        "czas [s]", "udział uratowanych", "ewakuacja")))
    end = max(r["evacuation_time"] or 0 for r in four.runs) + 1
    flows, source = exit_flows(runner, case, model, "four", case["boards"][0], four, end)
    out.charts.append(("Przepływ przez każde wyjście w czasie (4 wyjścia)", svg.lines(
        [(exit_label(c), pts, False) for c, pts in flows], "czas [s]", "przepływ [os./s]", "przepływ")))
    out.notes.append(source)


def nearest_exit(case, model, runner, out):
    board = board_of(case, case["boards"][0])
    study = runner.run(case, model, "board", case["boards"][0], case["generations"])
    exits = [e for e in board.exits()]
    expected = nearest_exit_counts(board, exits)
    n = len(board.people())
    wrong = estimate([sum(abs(r[c] - expected[c]) for c in expected) / 2 / n for r in study.runs])
    out.add("udział osób, które wyszły nie najbliższym wyjściem", f"≤ {num(100 * case['max_misallocated'], 0)} %",
            shown(wrong, "", 3), wrong.mean is not None and wrong.mean <= case["max_misallocated"])
    for c, count in expected.items():
        out.add(f"wyjście {exit_label(c)}", f"{count} osób", shown(estimate(study.column(c)), "os.", 1), True)


def farther_exit(case, model, runner, out):
    board = board_of(case, case["boards"][0])
    study = runner.run(case, model, "board", case["boards"][0], case["generations"])
    expected = nearest_exit_counts(board, board.exits())
    far = min(expected, key=lambda c: expected[c])
    share = estimate(exit_shares(study, far))
    out.add(f"udział dalszego wyjścia ({exit_label(far)})", f"≥ {num(100 * case['min_far_share'], 0)} %",
            shown(share, "", 3), share.mean is not None and share.mean >= case["min_far_share"])
    out.add("czas ewakuacji", "(informacyjnie)", shown(estimate(evacuation_seconds(study)), "s", 1), True)
    out.charts.append(("Krzywa ewakuacji", svg.lines([("sala", rescued_share_curve(study), False)],
                                                     "czas [s]", "udział uratowanych", "ewakuacja")))


def bottleneck(case, model, runner, out):
    board = board_of(case, case["boards"][0])
    parts = batches(runner, case, model, "board", case["boards"][0])
    before, after = region(case["before"]), region(case["after"])
    d_before = estimate([density(p, before) for p in parts])
    d_after = estimate([density(p, after) for p in parts])
    out.add("gęstość przed wejściem do korytarza", f"≥ {num(case['min_density_before'], 1)} os./m²",
            shown(d_before, "os./m²"), d_before.mean is not None and d_before.mean >= case["min_density_before"],
            "przedział z części badania (--shard)")
    share = None if not d_before.mean else d_after.mean / d_before.mean
    out.add("gęstość przy wylocie korytarza", "≤ 1/3 gęstości przed wejściem",
            shown(d_after, "os./m²") + f"; stosunek {num(share)}",
            share is not None and share <= case["max_after_share"])
    occupancy = {}
    for p in parts:
        for c, v in p.maps.items():
            occupancy[c] = occupancy.get(c, 0) + v[2]
    out.charts.append(("Zajętość komórek", svg.board_map(board, occupancy, "zajętość",
                                                         "im ciemniej, tym dłużej ktoś tam stał")))
    out.notes.append("Gęstość: suma zajętości komórek obszaru z maps.csv podzielona przez liczbę komórek, "
                     f"pokoleń do ostatniego wyjścia i 0,25 m² komórki; przedziały z {len(parts)} części badania.")


def door_flow(case, model, runner, out):
    studies = []
    for board_name, width in zip(case["boards"], case["widths_m"]):
        study = runner.run(case, model, board_name[:-4], board_name, case["generations"])
        studies.append((f"drzwi {num(width, 0)} m", study))
        flows, from_curve = flow_estimate(study, width)
        limit = case["max_specific_flow"]
        out.add(f"przepływ właściwy, drzwi {num(width, 0)} m", f"≤ {num(limit)} os./(m·s)",
                shown(flows, "os./(m·s)") + (" (z krzywej średniej)" if from_curve else ""),
                flows.mean is not None and flows.mean <= limit * (1 + case["tolerance"]))
        out.add(f"uratowani, drzwi {num(width, 0)} m", "(informacyjnie)",
                shown(estimate(study.column("rescued")), "os.", 1), True)
    out.charts.append(("Krzywe ewakuacji", svg.lines(
        [(label, rescued_share_curve(s), False) for label, s in studies],
        "czas [s]", "udział uratowanych", "drzwi")))


def fundamental_diagram(case, model, runner, out):
    area = region(case["area"])
    width = case["corridor_width_m"]
    points = []
    crushed = 0
    for board_name in case["boards"]:
        name = board_name[:-4]
        found, lost_here = stream_points(runner, case, model, name, board_name, [("area", area, width, 1.0)])
        crushed += lost_here
        rho, v = found["area"]
        points.append((name, rho, v))
        out.add(f"{name}: gęstość / prędkość", "(punkt wykresu)",
                f"{shown(rho, 'os./m²')}; {shown(v, 'm/s')}", v.mean is not None)
    measured = [(rho.mean, v.mean) for _, rho, v in points if rho.mean is not None and v.mean is not None]
    # Points of nearly the same density may come in any order; clearly denser
    # ones must be slower.
    gap = case["density_gap"]
    pairs = [(a, b) for a in measured for b in measured if b[0] - a[0] >= gap]
    wrong = [(a, b) for a, b in pairs if b[1] > a[1] * 1.05]
    out.add(f"pary punktów o gęstości różnej o ≥ {num(gap, 1)} os./m², w których gęstszy nie jest wolniejszy",
            "0 (tolerancja 5 %)", f"{len(wrong)} z {len(pairs)}", pairs and not wrong)
    rank = spearman([a for a, _ in measured], [b for _, b in measured]) if len(measured) >= 3 else None
    out.add("korelacja rang gęstości i prędkości", "(informacyjnie)", num(rank), True)
    if measured:
        lowest = min(measured)
        highest = max(measured)
        share = highest[1] / lowest[1] if lowest[1] else None
        out.add("prędkość przy największej / najmniejszej gęstości", "≤ 0,70", num(share),
                share is not None and share <= 0.7)
    out.charts.append(("Prędkość a gęstość", svg.points(
        [("korytarz 2 m", [(rho.mean, v.mean, v.low, v.high) for _, rho, v in points
                           if rho.mean is not None and v.mean is not None])],
        "gęstość [os./m²]", "prędkość [m/s]", "wykres podstawowy")))
    if crushed:
        out.notes.append(f"W tych badaniach {crushed} osób zostało zmiażdżonych, także w korytarzu: przepływ przez "
                         "wyjście nie jest wtedy przepływem przez odcinek pomiarowy i prędkość wychodzi zawyżona.")
    out.notes.append("Pomiar w środku strumienia, między pokoleniami, w których wyszła 1/4 i 3/4 osób: gęstość = "
                     "osoby w odcinku (różnica zajętości z maps.csv badań tych samych ziaren przerwanych na obu końcach "
                     "okna) / pole; prędkość = przepływ / (gęstość x szerokość korytarza); przedziały z części badania "
                     "(--shard).")


def fire_exit(case, model, runner, out):
    board_name = case["boards"][0]
    board = board_of(case, board_name)
    fire = case["fire"]
    options = ("--fire", ",".join(str(v) for v in fire))
    closed, other = case["closed_exit"], case["other_exit"]
    exit_cells = dict(board.exits())[closed]
    front = [(x + dx, y + dy) for x, y in exit_cells for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
             if board.inside(x + dx, y + dy) and not board.on_frame(x + dx, y + dy) and not board.wall(x + dx, y + dy)]
    history = simulate_fire(board, fire, case["generations"])
    closing = next((g + 1 for g, f in enumerate(history) if all(f[y][x] for x, y in front)), None)
    out.add("pokolenie zamknięcia wyjścia A przez ogień", "(z reguły ognia)",
            f"{closing} ({num(None if closing is None else closing * model.step_time({}), 1)} s)", closing is not None)
    if closing is None:
        return
    # Who stands at the exit when it closes may still step out: the count after
    # closure starts a few generations later.
    grace = case["grace_generations"]
    at_close = runner.run(case, model, f"close-g{closing}", board_name, closing, {}, options)
    inside = estimate([c["left"] for c in at_close.runs])
    at_close = runner.run(case, model, f"close-g{closing + grace}", board_name, closing + grace, {}, options)
    whole = runner.run(case, model, "board", board_name, case["generations"], {}, options)
    n = whole.runs[0]["people_start"]
    out.add("osoby w sali w chwili zamknięcia A", "≥ 10 % osób (inaczej nie ma kogo kierować)",
            shown(inside, "os.", 1), inside.mean is not None and inside.mean >= 0.1 * n)
    before = estimate(at_close.column(closed))
    after = estimate([w[closed] - c[closed] for w, c in zip(whole.runs, at_close.runs)])
    after_b = estimate([w[other] - c[other] for w, c in zip(whole.runs, at_close.runs)])
    out.add(f"wyjście A do {grace} pokoleń po zamknięciu", "≥ 1 os.", shown(before, "os.", 1), before.mean is not None and before.mean >= 1)
    out.add(f"wyjście A później niż {grace} pokoleń po zamknięciu", f"≤ {num(100 * case['max_after_share'], 0)} % osób ({num(case['max_after_share'] * n, 1)} os.)",
            shown(after, "os.", 1), after.mean is not None and after.mean <= case["max_after_share"] * n)
    out.add(f"wyjście B później niż {grace} pokoleń po zamknięciu A", "> 0 os.", shown(after_b, "os.", 1), after_b.mean is not None and after_b.mean > 0)
    left = estimate(whole.column("left"))
    out.add("pozostali na planszy na końcu", "0", shown(left, "os.", 1), all(r["left"] == 0 for r in whole.runs))
    out.add("zmarli od poparzeń", "(informacyjnie)", shown(estimate(whole.column("dead")), "os.", 1), True)
    end = min(case["generations"], max(r["evacuation_time"] or 0 for r in whole.runs) + 10)
    flows, source = exit_flows(runner, case, model, "board", board_name, whole, end, {}, options, (closing,))
    out.charts.append(("Przepływ przez każde wyjście w czasie", svg.lines(
        [(("A " if c == closed else "B ") + exit_label(c), pts, False) for c, pts in flows],
        "czas [s]", "przepływ [os./s]", "przepływ")))
    out.notes.append(f"Wyjście A zamyka się w pokoleniu {closing} (obie komórki przed nim płoną). " + source)


def mirror_symmetry(case, model, runner, out):
    study = runner.run(case, model, "board", case["boards"][0], case["generations"])
    left = next(c for c in study.exit_columns if c.startswith("exit_left"))
    share = estimate(exit_shares(study, left))
    # An unbiased model misses 50 % with its 95 % interval in one study of
    # twenty; a bias that matters is a point or more.
    margin = case["tolerance"]
    ok = share.mean is not None and share.low <= 0.5 + margin and share.high >= 0.5 - margin
    out.add("udział lewego wyjścia", f"przedział sięga 50 % ± {num(100 * margin, 0)} pkt", shown(share, "", 3), ok,
            "mniej przebiegów: przedział szerszy")
    right = next(c for c in study.exit_columns if c.startswith("exit_right"))
    out.charts.append(("Osoby na wyjście (średnio)", svg.bars(
        [("lewe", [estimate(study.column(left)).mean]), ("prawe", [estimate(study.column(right)).mean])],
        ["osoby"], "osoby", "symetria")))


def nobody_lost(case, model, runner, out, studies):
    checked = [(c, s) for c, m, _, s in studies if m is model and not c.get("fire") and not board_has_fire(c)]
    runs = [r for _, s in checked for r in s.runs]
    losing = [r for r in runs if lost(r) != 0]
    out.add("przebiegi, w których ktoś zniknął", "0", f"{len(losing)} z {len(runs)} ({len(checked)} badań)",
            runs and not losing)
    out.add("osoby utracone na przebieg (zmiażdżeni + zmarli)", "0",
            shown(estimate([lost(r) for r in runs]), "os.", 2), runs and not losing)
    worst = {}
    for c, s in checked:
        count = sum(1 for r in s.runs if lost(r))
        if count:
            worst[c.id] = worst.get(c.id, 0) + count
    if worst:
        out.notes.append("Przebiegi ze stratą według testów: " + ", ".join(f"{k}: {v}" for k, v in sorted(worst.items())))


def board_has_fire(case):
    return any(board_of(case, b).fire() for b in case["boards"])
