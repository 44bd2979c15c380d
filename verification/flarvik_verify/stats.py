"""Means and 95 % intervals over runs, standard library only."""

import math
import random

# Two-sided 95 % quantiles of Student's t for 1 to 30 degrees of freedom.
T95 = [12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
       2.201, 2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
       2.080, 2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042]


def t95(df):
    if df <= 0:
        return float("inf")
    if df <= len(T95):
        return T95[df - 1]
    return 1.96 + 2.4 / df  # close to the table's tail, 1.96 in the limit


class Estimate:
    """A mean with its 95 % interval (t over the values)."""

    def __init__(self, values):
        self.values = [v for v in values if v is not None]
        self.n = len(self.values)
        if self.n == 0:
            self.mean = self.low = self.high = None
            self.sd = None
            return
        self.mean = sum(self.values) / self.n
        if self.n > 1:
            var = sum((v - self.mean) ** 2 for v in self.values) / (self.n - 1)
            self.sd = math.sqrt(var)
            half = t95(self.n - 1) * self.sd / math.sqrt(self.n)
        else:
            self.sd = 0.0
            half = 0.0
        self.low, self.high = self.mean - half, self.mean + half

    def contains(self, value):
        return self.mean is not None and self.low - 1e-12 <= value <= self.high + 1e-12


def ratio_interval(numerators, denominators, seed=1, rounds=2000):
    """Ratio of two means with a bootstrap 95 % interval (fixed seed)."""
    num = [v for v in numerators if v is not None]
    den = [v for v in denominators if v is not None]
    if not num or not den or sum(den) == 0:
        return None, None, None
    point = (sum(num) / len(num)) / (sum(den) / len(den))
    rng = random.Random(seed)
    ratios = []
    for _ in range(rounds):
        a = [rng.choice(num) for _ in num]
        b = [rng.choice(den) for _ in den]
        if sum(b) > 0:
            ratios.append((sum(a) / len(a)) / (sum(b) / len(b)))
    ratios.sort()
    return point, ratios[int(0.025 * len(ratios))], ratios[min(len(ratios) - 1, int(0.975 * len(ratios)))]


def spearman(xs, ys):
    def ranks(values):
        order = sorted(range(len(values)), key=lambda k: values[k])
        result = [0.0] * len(values)
        k = 0
        while k < len(order):
            j = k
            while j + 1 < len(order) and values[order[j + 1]] == values[order[k]]:
                j += 1
            for m in range(k, j + 1):
                result[order[m]] = (k + j) / 2.0
            k = j + 1
        return result
    if len(xs) < 2:
        return None
    rx, ry = ranks(xs), ranks(ys)
    mx, my = sum(rx) / len(rx), sum(ry) / len(ry)
    sxy = sum((a - mx) * (b - my) for a, b in zip(rx, ry))
    sxx = sum((a - mx) ** 2 for a in rx)
    syy = sum((b - my) ** 2 for b in ry)
    if sxx == 0 or syy == 0:
        return 0.0
    return sxy / math.sqrt(sxx * syy)


def normal_cdf(x):
    return 0.5 * (1.0 + math.erf(x / math.sqrt(2.0)))
