"""Tests of doors: every width, inner doors, 0.4 m cells, a queue of spread speeds."""

from . import svg
from .checks_walk import walking_speed
from .measure import flow_estimate, rescued_share_curve
from .outcome import estimate, num, shown

DOOR_FLOW = 1.33  # persons per metre and second: the door rule's default


def door_limit(study):
    """The door flow the study's model ran with (its default where not recorded)."""
    return study.json.get("movement", {}).get("door_flow", DOOR_FLOW)


def door_rows(case, model, runner, out, boards, params, kind):
    """Runs each board and checks its specific flow against the door rule:
    at most the door flow (with the test's tolerance) and, in a dense queue,
    at least its share of it.  boards: [(board file, width in metres)]."""
    studies = []
    for board_name, width in boards:
        study = runner.run(case, model, board_name[:-4], board_name, case["generations"], params)
        limit = door_limit(study)
        flows, from_curve = flow_estimate(study, width)
        label = f"{kind} {num(width, 1)} m"
        studies.append((label, study))
        measured = shown(flows, "os./(m·s)") + (" (z krzywej średniej)" if from_curve else "")
        out.add(f"przepływ właściwy, {label}", f"≤ {num(limit)} os./(m·s)", measured,
                flows.mean is not None and flows.mean <= limit * (1 + case["tolerance"]))
        floor = case["min_share"] * limit
        out.add(f"przepływ właściwy, {label}: reguła drzwi wykorzystana", f"≥ {num(floor)} os./(m·s)", measured,
                flows.mean is not None and flows.mean >= floor)
        out.add(f"zaginieni, {label}", "0", shown(estimate([r["people_start"] - r["rescued"] - r["left"]
                                                             for r in study.runs]), "os.", 1),
                all(r["people_start"] == r["rescued"] + r["left"] for r in study.runs))
    return studies


def curves(studies, title):
    return svg.lines([(label, rescued_share_curve(s), False) for label, s in studies],
                     "czas [s]", "udział uratowanych", title)


def widths(case):
    cell = case.get("cell_size_m", 0.5)
    return [(b, case["door_cells"][b] * cell) for b in case["boards"] if b in case["door_cells"]]


def door_widths(case, model, runner, out):
    studies = door_rows(case, model, runner, out, widths(case), {}, "drzwi")
    out.charts.append(("Krzywe ewakuacji", curves(studies, "drzwi")))
    flows = [(w, flow_estimate(s, w)[0]) for (_, w), (_, s) in zip(widths(case), studies)]
    out.charts.append(("Przepływ właściwy a szerokość drzwi", svg.points(
        [("model", [(w, e.mean, e.low, e.high) for w, e in flows if e.mean is not None]),
         ("reguła drzwi", [(w, door_limit(studies[0][1]), None, None) for w, _ in flows])],
        "szerokość drzwi [m]", "przepływ właściwy [os./(m·s)]", "drzwi")))


def inner_door(case, model, runner, out):
    studies = door_rows(case, model, runner, out, widths(case), {}, "drzwi wewnętrzne")
    out.charts.append(("Krzywe ewakuacji", curves(studies, "drzwi wewnętrzne")))
    out.notes.append("Wyjście z sali B zajmuje całą jej prawą ścianę: przepływ mierzony w nim między wyjściem 50 % "
                     "i 90 % osób jest przepływem przez drzwi wewnętrzne.")


def small_cells(case, model, runner, out):
    if model.name == "classic":
        out.not_applicable("model klasyczny nie ma wielkości komórki: jedna komórka na pokolenie przy każdej skali")
        return
    cell = case["cell_size_m"]
    params = {"cell_size": cell}
    walking_speed(case, model, runner, out, "row.txt", "wzdłuż wiersza", params, cell)
    outer = [(b, w) for b, w in widths(case) if b.startswith("door")]
    inner = [(b, w) for b, w in widths(case) if b.startswith("inner")]
    studies = door_rows(case, model, runner, out, outer, params, "drzwi")
    studies += door_rows(case, model, runner, out, inner, params, "drzwi wewnętrzne")
    out.charts.append(("Krzywe ewakuacji przy komórkach 0,4 m", curves(studies, "0,4 m")))


def queue_speed_spread(case, model, runner, out):
    if model.name == "classic":
        out.not_applicable("w modelu klasycznym wszyscy idą jedną komórkę na pokolenie: nie ma rozkładu prędkości")
        return
    studies = door_rows(case, model, runner, out, widths(case), {"speed": case["speed"]}, "drzwi")
    out.charts.append(("Krzywe ewakuacji", curves(studies, "rozrzut prędkości")))
