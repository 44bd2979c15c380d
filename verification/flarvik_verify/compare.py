"""How far a model is from an experiment: mean absolute errors, a distance
between speed–density points, the hydraulic evacuation time."""


def mean_absolute_error(pairs):
    """pairs: [(model, experiment)]; None without any pair."""
    pairs = [(a, b) for a, b in pairs if a is not None and b is not None]
    if not pairs:
        return None
    return sum(abs(a - b) for a, b in pairs) / len(pairs)


def interpolate(points, x):
    """Piecewise linear through points [(x, y)] sorted or not; None outside them."""
    ordered = sorted(points)
    if not ordered or x < ordered[0][0] - 1e-12 or x > ordered[-1][0] + 1e-12:
        return None
    for (x0, y0), (x1, y1) in zip(ordered, ordered[1:]):
        if x0 <= x <= x1:
            return y0 if x1 == x0 else y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    return ordered[0][1]


def speed_distance(model_points, experiment):
    """The mean absolute difference between the model's speed and the
    experiment's at the model's densities.  experiment: a function of the
    density, or the series' bins [(density, speed, ...)], between whose
    densities it is interpolated (model points outside them are not
    compared).  Returns (distance, [(density, model speed, experiment speed)])."""
    if callable(experiment):
        at = experiment
    else:
        bins = [(b[0], b[1]) for b in experiment]
        at = lambda rho: interpolate(bins, rho)  # noqa: E731
    compared = [(rho, v, at(rho)) for rho, v in model_points if rho is not None and v is not None]
    compared = [c for c in compared if c[2] is not None]
    return mean_absolute_error([(v, e) for _, v, e in compared]), compared


def hydraulic_time(walks_m, speed, persons, specific_flow, width_m):
    """Seconds to clear a room through one door by the hydraulic method: the
    first person's walk plus the flow time N / (specific flow × width), but
    not less than the farthest person's walk."""
    if specific_flow <= 0 or width_m <= 0 or not walks_m:
        return None
    return max(max(walks_m) / speed, min(walks_m) / speed + persons / (specific_flow * width_m))


DENSITY_SCALE = 4.0  # persons per m²: the densest a grid of 0.5 m cells holds
SPEED_SCALE = 1.34   # m/s: the free speed of Weidmann's curve
MARGIN = 0.25        # persons per m² beyond the data's densities still compared


def scaled(point):
    return point[0] / DENSITY_SCALE, point[1] / SPEED_SCALE


def distance_to_curve(point, curve):
    """Distance of a point from the polyline through curve (sorted by
    density), both axes scaled."""
    p = scaled(point)
    nodes = [scaled(c) for c in sorted(curve)]
    if len(nodes) == 1:
        return ((p[0] - nodes[0][0]) ** 2 + (p[1] - nodes[0][1]) ** 2) ** 0.5
    best = None
    for (ax, ay), (bx, by) in zip(nodes, nodes[1:]):
        dx, dy = bx - ax, by - ay
        t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / (dx * dx + dy * dy)))
        d = ((p[0] - ax - t * dx) ** 2 + (p[1] - ay - t * dy) ** 2) ** 0.5
        best = d if best is None else min(best, d)
    return best


def cloud_distance(model_points, data_points):
    """The distance between a model's speed–density points and an
    experiment's, with density scaled by 4 p/m² and speed by 1.34 m/s: the
    larger of the mean distance of the model's points from the experiment's
    curve (model points within its densities, with a margin) and the mean
    distance of the experiment's points from the nearest model point, so that
    a model missing part of the measured range is as far from it as it is.  Returns (distance, the model
    points compared), or (None, []) without points."""
    model = [p for p in model_points if p[0] is not None and p[1] is not None]
    if not model or not data_points:
        return None, []
    low = min(d[0] for d in data_points) - MARGIN
    high = max(d[0] for d in data_points) + MARGIN
    inside = [p for p in model if low <= p[0] <= high]
    if not inside:
        return None, []
    curve = [(d[0], d[1]) for d in data_points]
    to_curve = sum(distance_to_curve(p, curve) for p in inside) / len(inside)
    to_model = sum(min(((scaled(d)[0] - scaled(p)[0]) ** 2 + (scaled(d)[1] - scaled(p)[1]) ** 2) ** 0.5
                       for p in model) for d in curve) / len(curve)
    return max(to_curve, to_model), inside
