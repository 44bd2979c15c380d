"""What a test found for one model: its criteria, charts and notes."""

import json
import math
import os

from .stats import Estimate


class Case:
    """A test folder: its test.json and its boards."""

    def __init__(self, folder):
        self.folder = folder
        with open(os.path.join(folder, "test.json"), encoding="utf-8") as source:
            self.facts = json.load(source)
        self.id = os.path.basename(os.path.normpath(folder))
        self.title = self.facts["title"]
        self.seed = self.facts.get("first_seed", 1)
        # Validation compares with experiments: its verdicts are shown, never counted.
        self.validation = self.facts.get("kind") == "validation"

    def runs(self, reduced):
        return self.facts["runs"]["reduced" if reduced else "full"]

    def __getitem__(self, key):
        return self.facts[key]

    def get(self, key, default=None):
        return self.facts.get(key, default)


class Criterion:
    """One line of the table: what is expected, what was measured, passed or not.
    A validation line also names its data; it may be for information only, or
    have nothing measured (a setting the program does not offer)."""

    def __init__(self, label, expected, measured, passed, reduced_note=None, data=None, informational=False,
                 measured_ok=True):
        self.label, self.expected, self.measured, self.passed = label, expected, measured, passed
        self.reduced_note = reduced_note
        self.data, self.informational, self.measured_ok = data, informational, measured_ok

    @property
    def state(self):
        if self.informational:
            return "info"
        if not self.measured_ok:
            return "none"
        return "pass" if self.passed else "fail"


class Outcome:
    def __init__(self, case, model):
        self.case, self.model = case, model
        self.criteria = []
        self.charts = []   # (caption, svg text)
        self.notes = []
        self.applicable = True
        self.reason = None
        self.error = None

    def add(self, label, expected, measured, passed, reduced_note=None):
        self.criteria.append(Criterion(label, expected, measured, bool(passed), reduced_note))

    def compare(self, label, data, tolerance, measured, agrees, informational=False, reduced_note=None):
        """A validation line: agrees is None when nothing could be measured."""
        self.criteria.append(Criterion(label, tolerance, measured, bool(agrees) or informational, reduced_note, data,
                                       informational, agrees is not None or informational))

    @property
    def verdict(self):
        """A validation test's verdict: agrees, disagrees, or incomplete when a
        line could not be measured and none disagrees."""
        if not self.applicable:
            return "n/a"
        if self.error:
            return "error"
        states = [c.state for c in self.criteria]
        if "fail" in states:
            return "disagrees"
        return "incomplete" if "none" in states or "pass" not in states else "agrees"

    def not_applicable(self, reason):
        self.applicable = False
        self.reason = reason

    @property
    def passed(self):
        return self.applicable and self.error is None and all(c.passed for c in self.criteria)


def num(value, digits=2):
    if value is None:
        return "—"
    if isinstance(value, float) and (math.isinf(value) or math.isnan(value)):
        return "—"
    return f"{value:.{digits}f}".replace(".", ",")


def shown(estimate, unit="", digits=2):
    """mean [low; high] unit, in the Polish way of writing decimals."""
    if estimate is None or estimate.mean is None:
        return "brak pomiaru"
    text = num(estimate.mean, digits)
    if estimate.n > 1:
        text += f" [{num(estimate.low, digits)}; {num(estimate.high, digits)}]"
    return (text + " " + unit).strip() + f" (n = {estimate.n})"


def estimate(values):
    return Estimate(values)
