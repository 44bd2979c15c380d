"""Tests of ways out: a fire approaching a person, bends of a crowded corridor."""

from . import svg
from .measure import board_of, evacuation_seconds, region, rescued_share_curve
from .outcome import estimate, num, shown


def fire_approach(case, model, runner, out):
    fire = ("--fire", ",".join(str(v) for v in case["fire"]), "--burns", str(case["burns"]))
    studies = []
    for board_name, label in zip(case["boards"], ("ogień za osobą", "ogień między osobą a bliższym wyjściem")):
        study = runner.run(case, model, board_name[:-4], board_name, case["generations"], {}, fire)
        studies.append((label, study))
        out.add(f"{label}: uratowana", "w każdym przebiegu",
                f"{sum(r['rescued'] for r in study.runs)} z {len(study.runs)} przebiegów",
                all(r["rescued"] == r["people_start"] for r in study.runs))
        out.add(f"{label}: zmarła od ognia (śmierć po {case['burns']} poparzeniu)", "0",
                f"{sum(r['dead'] for r in study.runs)} z {len(study.runs)} przebiegów",
                all(r["dead"] == 0 for r in study.runs))
        far = case["far_exits"].get(board_name)
        if far:
            out.add(f"{label}: wyszła dalszym wyjściem", "w każdym przebiegu",
                    f"{sum(r[far] for r in study.runs)} z {len(study.runs)} przebiegów",
                    all(r[far] == r["people_start"] for r in study.runs))
        out.add(f"{label}: czas wyjścia", "(informacyjnie)", shown(estimate(evacuation_seconds(study)), "s", 1), True)
    out.notes.append(f"Reguła ognia {','.join(str(v) for v in case['fire'])}: zapala się każda komórka z płonącym "
                     "sąsiadem, żadna nie gaśnie; front ognia idzie jedną komórkę na pokolenie, tyle co najszybsza osoba.")
    for (label, study), board_name in zip(studies, case["boards"]):
        out.charts.append((f"Zajętość komórek: {label}", svg.board_map(
            board_of(case, board_name), {c: v[2] for c, v in study.maps.items()}, "zajętość",
            "im ciemniej, tym dłużej ktoś tam stał")))


def lanes(board_cells, across):
    """Occupancy cells grouped by their position across the corridor."""
    groups = {}
    for cell in board_cells:
        groups.setdefault(across(cell), []).append(cell)
    return [groups[k] for k in sorted(groups)]


def bends(case, model, runner, out):
    times = {}
    for bend in case["bends"]:
        board_name, straight, width = bend["board"], bend["straight"], bend["width_m"]
        board = board_of(case, board_name)
        study = runner.run(case, model, board_name[:-4], board_name, case["generations"])
        flat = runner.run(case, model, straight[:-4], straight, case["generations"])
        label = f"zakręt {num(width, 0)} m"
        out.add(f"{label}: wszyscy uratowani", "w każdym przebiegu",
                shown(estimate([r["rescued"] / r["people_start"] for r in study.runs]), "", 3),
                all(r["rescued"] == r["people_start"] for r in study.runs))
        # Lanes of the leg after the bend, from the inner wall (left) to the outer one.
        cells = region(bend["after"])
        by_lane = lanes(cells, lambda c: c[0])
        occupancy = [study.occupancy(lane) for lane in by_lane]
        total = sum(occupancy)
        outer = sum(occupancy[len(occupancy) // 2:])
        share = None if not total else outer / total
        out.add(f"{label}: udział zewnętrznej połowy szerokości za zakrętem",
                f"≥ {num(100 * case['min_outer_share'], 0)} %", "—" if share is None else f"{num(100 * share, 1)} %",
                share is not None and share >= case["min_outer_share"])
        t_bend, t_flat = estimate(evacuation_seconds(study)), estimate(evacuation_seconds(flat))
        ratio = None if not t_flat.mean or t_bend.mean is None else t_bend.mean / t_flat.mean
        out.add(f"{label}: czas ewakuacji / korytarz prosty tej samej długości",
                f"≤ {num(case['max_time_ratio'])}",
                f"{num(ratio)} ({shown(t_bend, 's', 1)} / {shown(t_flat, 's', 1)})",
                ratio is not None and ratio <= case["max_time_ratio"])
        times[label] = (study, flat)
        out.charts.append((f"Zajętość pasów za zakrętem {num(width, 0)} m (od wewnętrznej ściany)", svg.bars(
            [(f"{k + 1}", [100 * v / total if total else 0]) for k, v in enumerate(occupancy)],
            ["udział [%]"], "udział zajętości [%]", "pasy")))
        out.charts.append((f"Zajętość komórek, {label}", svg.board_map(
            board, {c: v[2] for c, v in study.maps.items()}, "zajętość", "im ciemniej, tym dłużej ktoś tam stał")))
    out.charts.append(("Krzywe ewakuacji", svg.lines(
        [(f"{label}{suffix}", rescued_share_curve(s), dashed) for label, pair in times.items()
         for s, suffix, dashed in ((pair[0], "", False), (pair[1], " prosty", True))],
        "czas [s]", "udział uratowanych", "zakręty")))
