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
