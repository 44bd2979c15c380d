"""Studies of flarvik-batch: the command for a model, the run, the folder read back."""

import csv
import json
import os
import shutil
import subprocess
import sys

CELL_M = 0.5
FREE_SPEED = 1.33  # m/s, the default free walking speed of the extended model


class Model:
    """A movement model and the options that choose it."""

    def __init__(self, name, label, options, available=True):
        self.name, self.label, self.options, self.available = name, label, options, available

    def study_options(self, params):
        """The flarvik-batch options of a study of this model with the test's params."""
        if self.name == "classic":
            return list(self.options)
        options = list(self.options)
        speed = params.get("speed")
        if speed:
            options += ["--speed-mean", fmt(speed["mean"]), "--speed-sd", fmt(speed.get("sd", 0)),
                        "--speed-min", fmt(speed["min"]), "--speed-max", fmt(speed["max"])]
        pre = params.get("premovement")
        if pre:
            options += ["--premovement-min", fmt(pre["min"]), "--premovement-max", fmt(pre["max"])]
        if "cell_size" in params:
            options += ["--cell-size", fmt(params["cell_size"])]
        if "door_flow" in params:
            options += ["--door-flow", fmt(params["door_flow"])]
        return options

    def step_time(self, params):
        """Seconds per generation.  The classic model moves one cell a
        generation, read as walking at 1.33 m/s on 0.5 m cells; the extended
        model's step is the cell over the fastest free speed."""
        if self.name == "classic":
            return CELL_M / FREE_SPEED
        speed = params.get("speed")
        return params.get("cell_size", CELL_M) / (speed["max"] if speed else FREE_SPEED)

    def free_speed(self, params):
        speed = params.get("speed") if self.name == "extended" else None
        return speed["mean"] if speed else FREE_SPEED


def fmt(value):
    return ("%g" % value)


def classic_model():
    # Everybody heads for the nearest exit: the classic model's best case for
    # an egress test (its default of 50 % adds a random walk).
    return Model("classic", "klasyczny", ["--exit-seek", "100"])


def extended_model(available):
    return Model("extended", "rozszerzony", ["--model", "extended"], available)


def extended_available(batch, board, work):
    """Whether flarvik-batch takes --model extended: one generation of a study tried."""
    folder = os.path.join(work, "probe-extended")
    shutil.rmtree(folder, ignore_errors=True)
    done = subprocess.run([batch, board, "--model", "extended", "-g", "1", "-r", "1", "-s", "1", "--out", folder],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    shutil.rmtree(folder, ignore_errors=True)
    return done.returncode == 0, done.stderr.strip()


def number(text):
    if text == "" or text is None:
        return None
    try:
        return int(text)
    except ValueError:
        pass
    try:
        return float(text)
    except ValueError:
        return text  # a name, such as the model's


class Study:
    """A study folder as read back: runs, per-generation figures, maps, study.json."""

    def __init__(self, folder, step_s):
        self.folder = folder
        with open(os.path.join(folder, "study.json"), encoding="utf-8") as source:
            self.json = json.load(source)
        with open(os.path.join(folder, "runs.csv"), newline="") as source:
            self.runs = [{k: number(v) for k, v in row.items()} for row in csv.DictReader(source)]
        self.exit_columns = [e["column"] for e in self.json.get("exits", [])]
        self.generations = {}
        with open(os.path.join(folder, "generations.csv"), newline="") as source:
            for row in csv.DictReader(source):
                series = self.generations.setdefault(row["figure"], [])
                series.append({k: number(row[k]) for k in ("generation", "mean", "sd", "min", "max", "p5", "p95")})
        self.maps = {}
        with open(os.path.join(folder, "maps.csv"), newline="") as source:
            for row in csv.DictReader(source):
                self.maps[(int(row["col"]), int(row["row"]))] = (
                    int(row["deaths"]), int(row["crushings"]), int(row["occupancy"]))
        # Rescues per exit and generation, summed over the runs, where the folder has them.
        self.flows = None
        flows_path = os.path.join(folder, "flows.csv")
        if os.path.isfile(flows_path):
            self.flows = {c: [0] * self.json.get("generations", 0) for c in self.exit_columns}
            with open(flows_path, newline="") as source:
                for row in csv.DictReader(source):
                    series = self.flows.setdefault(row["exit"], [0] * self.json.get("generations", 0))
                    g = int(row["generation"])
                    if 1 <= g <= len(series):
                        series[g - 1] += int(row["rescued"])
        recorded = recorded_step_time(self.json)
        self.step_s = recorded if recorded else step_s
        self.step_recorded = recorded is not None
        self.cell_m = self.json.get("units", {}).get("cell_size_m") or CELL_M

    def column(self, name):
        return [run.get(name) for run in self.runs]

    def seconds(self, generations):
        return None if generations is None else generations * self.step_s

    def mean_series(self, figure):
        return [(g["generation"] * self.step_s, g["mean"]) for g in self.generations.get(figure, [])]

    def occupancy(self, cells):
        return sum(self.maps.get(c, (0, 0, 0))[2] for c in cells)


STEP_KEYS = ("step_time", "step_time_s", "seconds_per_generation", "generation_seconds", "time_step")


def recorded_step_time(node):
    """The seconds per generation a study folder records, if it records them."""
    if isinstance(node, dict):
        for key, value in node.items():
            if key in STEP_KEYS and isinstance(value, (int, float)) and value > 0:
                return float(value)
        for value in node.values():
            found = recorded_step_time(value)
            if found:
                return found
    elif isinstance(node, list):
        for value in node:
            found = recorded_step_time(value)
            if found:
                return found
    return None


class StudyFailed(Exception):
    pass


def read_trajectories(path):
    """({frame: [(id, x, y)]}, seconds per frame) of a trajectory file
    (lines: id frame x y z; the frame rate in a "# framerate: F" line)."""
    frames = {}
    step = None
    with open(path, encoding="utf-8") as source:
        for line in source:
            if line.startswith("# framerate:"):
                step = 1.0 / float(line.split(":", 1)[1])
            if line.startswith("#") or not line.strip():
                continue
            person, frame, x, y, _ = line.split()
            frames.setdefault(int(frame), []).append((int(person), float(x), float(y)))
    return frames, step


class Runner:
    """Runs the studies of the suite into OUT/studies/<test>/<model>/<name>."""

    def __init__(self, batch, out, jobs, reduced, log=sys.stderr):
        self.batch, self.out, self.jobs, self.reduced, self.log = batch, out, jobs, reduced, log
        self.count = 0
        self.all = []  # (test id, model name, params, Study) of every study run
        self.refusals = {}  # the options flarvik-batch was asked about: None (taken) or its message

    def refusal(self, model, params, board):
        """None when flarvik-batch takes the options of these params, else its
        message: a setting that a build does not offer yet (one generation
        tried once per set of options)."""
        options = tuple(model.study_options(params))
        if options not in self.refusals:
            folder = os.path.join(self.out, "probe-options")
            shutil.rmtree(folder, ignore_errors=True)
            done = subprocess.run([self.batch, board] + list(options) + ["-g", "1", "-r", "1", "-s", "1", "--out", folder],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            shutil.rmtree(folder, ignore_errors=True)
            message = done.stderr.strip().splitlines()[0] if done.stderr.strip() else f"exit status {done.returncode}"
            self.refusals[options] = None if done.returncode == 0 else message
        return self.refusals[options]

    def trajectories(self, case, model, name, board, generations, params=None, seed=None):
        """One run with --trajectories: ({frame: [(id, x, y)]}, seconds per
        frame); the file is not kept."""
        params = params or {}
        seed = case.seed if seed is None else seed
        folder = os.path.join(self.out, "studies", case.id, model.name)
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name + "-trajectories.txt")
        command = [self.batch, os.path.join(case.folder, board)] + model.study_options(params) + [
            "-g", str(generations), "-s", str(seed), "--trajectories", path]
        print(f"flarvik-verify: {case.id} {model.name} {name}: trajectories of one run of {generations} generations",
              file=self.log, flush=True)
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            raise StudyFailed(f"{' '.join(command)}: exit status {done.returncode}: {done.stderr.strip()}")
        try:
            return read_trajectories(path)
        finally:
            os.remove(path)

    def run(self, case, model, name, board, generations, params=None, options=(), runs=None, seed=None,
            shard=None):
        params = params or {}
        runs = runs or case.runs(self.reduced)
        seed = case.seed if seed is None else seed
        folder = os.path.join(self.out, "studies", case.id, model.name, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(os.path.dirname(folder), exist_ok=True)
        command = [self.batch, os.path.join(case.folder, board)] + model.study_options(params) + list(options) + [
            "-g", str(generations), "-r", str(runs), "-s", str(seed), "-j", str(self.jobs), "--out", folder]
        if shard:
            command += ["--shard", f"{shard[0]}/{shard[1]}"]
        self.count += 1
        print(f"flarvik-verify: [{self.count}] {case.id} {model.name} {name}: {runs} runs of {generations} generations",
              file=self.log, flush=True)
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            raise StudyFailed(f"{' '.join(command)}: exit status {done.returncode}: {done.stderr.strip()}")
        study = Study(folder, model.step_time(params))
        self.all.append((case, model, params, study))
        return study
