"""The published experiments that validation compares with: our own tables in
verification/experiments/, each row naming its series, each series its source."""

import csv
import math
import os

FOLDER = "experiments"


def folder_of(suite):
    return os.path.join(suite, FOLDER)


def read(suite, name):
    with open(os.path.join(folder_of(suite), name), newline="", encoding="utf-8") as source:
        return list(csv.DictReader(source))


class Experiments:
    """Every table, read once: sources, speed–density bins, bottleneck flows and fits."""

    def __init__(self, suite):
        self.sources = {r["series"]: r for r in read(suite, "sources.csv")}
        self.speed_density = {}
        for r in read(suite, "speed-density.csv"):
            self.speed_density.setdefault(r["series"], []).append(
                (float(r["density_pm2"]), float(r["speed_ms"]), float(r["specific_flow_pms"])))
        self.flows = {}
        for r in read(suite, "bottleneck.csv"):
            self.flows.setdefault(r["series"], []).append((float(r["width_m"]), float(r["flow_ps"])))
        self.fits = {r["series"]: (float(r["slope_pms"]), float(r["intercept_ps"]), float(r["width_min_m"]),
                                   float(r["width_max_m"])) for r in read(suite, "bottleneck-fits.csv")}
        unknown = (set(self.speed_density) | set(self.flows) | set(self.fits)) - set(self.sources)
        if unknown:
            raise ValueError(f"series without a source: {', '.join(sorted(unknown))}")

    def label(self, series):
        return self.sources[series]["label"]

    def reference(self, series):
        return self.sources[series]["reference"]

    def flow_at(self, series, width):
        """The series' flow at a width: measured there, else its linear fit
        within the widths it measured, else None."""
        for b, flow in self.flows.get(series, []):
            if abs(b - width) < 1e-9:
                return flow
        if series in self.fits and series not in self.flows:
            slope, intercept, low, high = self.fits[series]
            if low - 1e-9 <= width <= high + 1e-9:
                return slope * width + intercept
        return None

    def fitted_specific_flow(self, series):
        """The specific flow f of J = f b that fits the series best (least
        squares through the origin): the door flow a model with a door
        capacity rule needs to reproduce it.  A series known by its fit only
        is sampled every 0.1 m over its widths."""
        points = self.flows.get(series)
        if not points:
            slope, intercept, low, high = self.fits[series]
            count = max(1, round((high - low) / 0.1))
            points = [(b, slope * b + intercept) for b in (low + (high - low) * k / count for k in range(count + 1))]
        return sum(b * j for b, j in points) / sum(b * b for b, _ in points)


def weidmann_speed(density):
    """Weidmann 1993: v(ρ) = 1.34 [1 − exp(−1.913 (1/ρ − 1/5.4))] m/s."""
    if density <= 0:
        return 1.34
    return max(0.0, 1.34 * (1.0 - math.exp(-1.913 * (1.0 / density - 1.0 / 5.4))))


def sfpe_speed(density):
    """SFPE handbook: S = 1.40 (1 − 0.266 D) m/s, 1.19 m/s below 0.54 p/m²."""
    if density < 0.54:
        return 1.19
    return max(0.0, 1.40 * (1.0 - 0.266 * density))
