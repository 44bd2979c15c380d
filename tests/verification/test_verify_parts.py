"""The parts of flarvik-verify that the suite's verdicts rest on, checked
against flarvik-batch itself: board geometry, exit names, the fire, prefix runs."""

import csv
import json
import os
import subprocess
import sys
import tempfile
import unittest

SUITE = os.environ["FLARVIK_SUITE"]
BATCH = os.environ["FLARVIK_BATCH"]
sys.path.insert(0, SUITE)

from flarvik_verify.board import Board  # noqa: E402
from flarvik_verify.compare import cloud_distance, hydraulic_time, mean_absolute_error, speed_distance  # noqa: E402
from flarvik_verify.experiments import Experiments, weidmann_speed  # noqa: E402
from flarvik_verify.measure import area_point, run_flow, simulate_fire  # noqa: E402
from flarvik_verify.studies import read_trajectories  # noqa: E402
from flarvik_verify.outcome import Case, Outcome  # noqa: E402
from flarvik_verify.stats import Estimate, spearman  # noqa: E402

WORK = tempfile.TemporaryDirectory(prefix="verify-parts-")  # removed when the tests end
BOARDS = sorted(os.path.join(SUITE, d, f) for d in os.listdir(SUITE) if d[:2].isdigit()
                for f in os.listdir(os.path.join(SUITE, d)) if f.endswith(".txt"))


def study(board, generations, *options, refused_ok=False):
    """The folder of a study of two runs; None when flarvik-batch refuses the
    options and refused_ok says that it may (--model before it has one)."""
    folder = tempfile.mkdtemp(dir=WORK.name)
    done = subprocess.run([BATCH, board, "-g", str(generations), "-r", "2", "-s", "7", "-j", "1", "--out", folder] +
                          list(options), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if done.returncode == 2 and refused_ok:
        return None
    assert done.returncode == 0, f"flarvik-batch exit status {done.returncode}"
    return folder


def generation_means(folder, figure):
    with open(os.path.join(folder, "generations.csv"), newline="") as source:
        return [float(r["mean"]) for r in csv.DictReader(source) if r["figure"] == figure]


class BoardFiles(unittest.TestCase):
    def test_the_generator_draws_the_committed_boards(self):
        with tempfile.TemporaryDirectory() as target:
            subprocess.run([sys.executable, os.path.join(SUITE, "make_boards.py"), target], check=True)
            drawn = sorted(os.path.join(d, f) for d in os.listdir(target) for f in os.listdir(os.path.join(target, d)))
            self.assertEqual(drawn, [os.path.relpath(b, SUITE) for b in BOARDS])
            for board in BOARDS:
                with open(board, "rb") as a, open(os.path.join(target, os.path.relpath(board, SUITE)), "rb") as b:
                    self.assertEqual(a.read(), b.read(), board)

    def test_every_board_fits_and_names_its_exits_as_the_study_folder_does(self):
        for path in BOARDS:
            board = Board(path)
            self.assertLessEqual(max(board.cols, board.rows), 100, path)
            folder = study(path, 1)
            with open(os.path.join(folder, "study.json"), encoding="utf-8") as source:
                columns = [e["column"] for e in json.load(source)["exits"]]
            self.assertEqual([c for c, _ in board.exits()], columns, path)


class Geometry(unittest.TestCase):
    def test_walking_distances_count_a_diagonal_step_as_its_length(self):
        row = Board(os.path.join(SUITE, "01-corridor-speed", "row.txt"))
        (x, y), = row.people()
        self.assertEqual(row.distances()[y][x], 80)
        diagonal = Board(os.path.join(SUITE, "01-corridor-speed", "diagonal.txt"))
        (x, y), = diagonal.people()
        self.assertAlmostEqual(diagonal.distances()[y][x], 57 * 2 ** 0.5 + 3)  # to the exit cell (60, 63)

    def test_the_pocket_behind_walls_touching_at_a_corner_is_sealed(self):
        sealed = Board(os.path.join(SUITE, "02-corner", "diagonal.txt")).sealed_cells()
        self.assertEqual(sorted(sealed), [(26, 28), (27, 27), (27, 28), (28, 26), (28, 27), (28, 28)])
        self.assertEqual(Board(os.path.join(SUITE, "02-corner", "orthogonal.txt")).sealed_cells(), [])


class RunsOfTheProgram(unittest.TestCase):
    def test_the_fire_of_the_checks_is_the_fire_of_the_program(self):
        path = os.path.join(SUITE, "11-fire-exit", "board.txt")
        folder = study(path, 80, "--fire", "1,8,1,8")
        burning = [sum(map(sum, f)) for f in simulate_fire(Board(path), (1, 8, 1, 8), 80)]
        self.assertEqual(generation_means(folder, "burning"), burning)

    def test_a_shorter_study_is_the_start_of_a_longer_one(self):
        # Per-exit flows over time are read from studies cut after G generations.
        path = os.path.join(SUITE, "07-farther-exit", "board.txt")
        for options in ((), ("--model", "extended")):
            short, long = study(path, 40, *options, refused_ok=True), study(path, 90, *options, refused_ok=True)
            if short is None:
                continue  # no extended model in this flarvik-batch
            for figure in ("rescued", "people"):
                self.assertEqual(generation_means(short, figure), generation_means(long, figure)[:40], options)


class Verdicts(unittest.TestCase):
    """The exit status and the report's headline, with stand-ins for flarvik-batch."""

    def verify(self, stand_in, only="01,02"):
        out = tempfile.mkdtemp(dir=WORK.name)
        batch = os.path.join(out, "batch")
        with open(batch, "w") as script:
            script.write(f"#!/bin/sh\nexec '{sys.executable}' '{os.path.abspath('stand_in_batch.py')}' \"$@\"\n")
        os.chmod(batch, 0o755)
        done = subprocess.run([sys.executable, os.path.join(SUITE, "flarvik-verify"), out, "--reduced", "--only",
                               only, "-j", "1", "--batch", batch], env=dict(os.environ, STAND_IN=stand_in),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        with open(os.path.join(out, "report.html"), encoding="utf-8") as page:
            return done.returncode, done.stdout, page.read()

    def test_an_unavailable_extended_model_is_said_and_is_not_success(self):
        status, lines, page = self.verify("refuse")
        self.assertEqual(status, 3)
        self.assertIn("extended: not available", lines)
        self.assertIn("classic 01-corridor-speed: FAILED", lines)  # a diagonal step as long as a straight one
        self.assertIn("Model rozszerzony niedostępny", page)

    def test_a_failed_extended_test_fails_the_suite_and_a_classic_one_does_not(self):
        # The stand-in walks the classic way under the extended name: 01 fails, 02 passes.
        status, lines, page = self.verify("classic")
        self.assertEqual(status, 1)
        self.assertIn("extended 01-corridor-speed: FAILED", lines)
        self.assertIn("extended 02-corner: passed", lines)
        self.assertIn("Model rozszerzony: 1 stosowalnych testów niezaliczonych.", page)


    def test_a_validation_verdict_never_changes_the_exit_status(self):
        # Walking the classic way, the stand-in passes 02 and its doors pass far
        # more than the hydraulic method counts with: 34 disagrees, and still 0.
        status, lines, page = self.verify("classic", "02,34")
        self.assertEqual(status, 0)
        self.assertIn("extended 02-corner: passed", lines)
        self.assertIn("extended 34-hydraulic-time: disagrees", lines)
        self.assertIn('<h2 id="walidacja">Walidacja</h2>', page)
        self.assertIn('<td class="fail">niezgodne</td>', page)
        self.assertIn("Model rozszerzony: wszystkie stosowalne testy zaliczone.", page)

    def test_an_output_path_that_is_a_file_is_refused_and_left_alone(self):
        path = os.path.join(tempfile.mkdtemp(dir=WORK.name), "notes.txt")
        with open(path, "w") as target:
            target.write("mine")
        done = subprocess.run([sys.executable, os.path.join(SUITE, "flarvik-verify"), path, "--batch", BATCH],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual((done.returncode, done.stderr), (2, f"flarvik-verify: {path} is not a folder\n"))
        with open(path) as target:
            self.assertEqual(target.read(), "mine")


class Figures(unittest.TestCase):
    def test_flow_between_half_and_nine_tenths_out(self):
        run = {"people_start": 100, "rescued": 100, "rescued_50": 20, "rescued_90": 100, "evacuation_time": 110}
        self.assertAlmostEqual(run_flow(run, 0.5), 40 / (80 * 0.5))
        cut = dict(run, rescued=70, rescued_90=None, evacuation_time=60)
        self.assertAlmostEqual(run_flow(cut, 1.0), 20 / 40)
        self.assertIsNone(run_flow(dict(run, rescued_50=None), 1.0))

    def test_interval_and_rank_correlation(self):
        e = Estimate([1.0, 2.0, 3.0])
        self.assertAlmostEqual(e.mean, 2.0)
        self.assertAlmostEqual(e.high - e.mean, 4.303 / 3 ** 0.5)
        self.assertTrue(e.contains(3.0) and not e.contains(4.5))
        self.assertEqual(spearman([1, 2, 3, 4], [9, 7, 5, 1]), -1.0)



class Experiment(unittest.TestCase):
    """The published numbers the validation rests on, and its measures."""

    data = Experiments(SUITE)

    def test_every_series_has_its_source_and_its_numbers(self):
        used = set(self.data.speed_density) | set(self.data.flows) | set(self.data.fits)
        self.assertLessEqual(used, set(self.data.sources))
        for series in used:
            self.assertTrue(self.data.reference(series).strip(), series)
        self.assertEqual(len(self.data.speed_density["zhang-2011"]), 8)
        self.assertEqual(self.data.flows["seyfried-2009"][2], (1.0, 1.90))

    def test_weidmanns_curve_gives_its_published_table(self):
        table = {0.5: 1.30, 1: 1.06, 1.5: 0.81, 2: 0.61, 2.5: 0.45, 3: 0.33, 3.5: 0.23, 4: 0.16}
        for rho, v in table.items():
            self.assertAlmostEqual(weidmann_speed(rho), v, delta=0.006, msg=rho)
        peak = max((r / 100 * weidmann_speed(r / 100), r / 100) for r in range(10, 500))
        self.assertAlmostEqual(peak[0], 1.225, delta=0.005)
        self.assertAlmostEqual(peak[1], 1.75, delta=0.05)

    def test_flows_at_a_width_come_from_measurements_then_from_a_fit_within_its_widths(self):
        self.assertEqual(self.data.flow_at("liddle-2011", 1.0), 1.83)   # measured, though a fit exists
        self.assertIsNone(self.data.flow_at("liddle-2011", 1.5))        # between its measurements: not compared
        self.assertAlmostEqual(self.data.flow_at("kretz-2006", 1.0), 1.62 + 0.17)
        self.assertIsNone(self.data.flow_at("kretz-2006", 1.5))         # past the widths it measured
        self.assertAlmostEqual(self.data.flow_at("design", 2.0), 2.66)

    def test_the_fitted_specific_flow_of_the_series_measured_at_these_widths_is_about_1_9(self):
        self.assertAlmostEqual(self.data.fitted_specific_flow("liddle-2011"), 1.90, delta=0.01)
        self.assertAlmostEqual(self.data.fitted_specific_flow("seyfried-2009"), 1.88, delta=0.01)
        self.assertAlmostEqual(self.data.fitted_specific_flow("design"), 1.33, delta=1e-9)

    def test_measures(self):
        self.assertAlmostEqual(mean_absolute_error([(1.0, 1.5), (2.0, 1.0), (None, 3.0)]), 0.75)
        self.assertIsNone(mean_absolute_error([]))
        error, compared = speed_distance([(1.0, 1.0), (9.0, 0.1)], [(0.5, 1.2), (1.5, 0.8)])
        self.assertAlmostEqual(error, 0.0)  # the point past the data's densities is not compared
        self.assertEqual(len(compared), 1)
        self.assertEqual(hydraulic_time([2.0, 10.0], 1.0, 100, 2.0, 1.0), 52.0)
        self.assertEqual(hydraulic_time([2.0, 100.0], 1.0, 10, 2.0, 1.0), 100.0)  # the walk is longer

    def test_the_cloud_distance_counts_the_part_of_the_data_a_model_misses(self):
        bins = [(b[0], b[1]) for b in self.data.speed_density["corridor-1.8m"]]
        self.assertAlmostEqual(cloud_distance(bins, bins)[0], 0.0)
        low_half = [b for b in bins if b[0] < 2]
        missing, inside = cloud_distance(low_half, bins)
        self.assertEqual(len(inside), len(low_half))
        self.assertGreater(missing, 0.1)  # above the tolerance of the tests
        faster = [(rho, v + 0.2) for rho, v in bins]
        self.assertAlmostEqual(cloud_distance(faster, bins)[0], 0.2 / 1.34, delta=0.05)
        self.assertEqual(cloud_distance([(9.0, 0.1)], bins), (None, []))

    def test_density_and_speed_from_trajectories_frame_by_frame(self):
        # Two people walking right a cell (0.5 m) a frame of 0.5 s through an
        # area of 2 x 1 m (columns 2..5, rows 0..1), a third standing outside it.
        frames = {f: [(1, (f + 0.5) * 0.5, 0.25), (2, (f + 1.5) * 0.5, 0.75), (3, 0.25, 5.0)] for f in range(20)}
        area = [(x, y) for x in range(2, 6) for y in range(2)]  # x from 1 to 3 m, y from 0 to 1 m
        rho, v = area_point(frames, area, 0.5, 0.5, (2, 3), lag=2)
        self.assertAlmostEqual(v, 1.0)
        self.assertAlmostEqual(rho, 1.0)  # both people inside in frames 2 and 3
        rho, v = area_point(frames, area, 0.5, 0.5, (5, 6), lag=2)
        self.assertAlmostEqual(rho, (1 + 0) / 2 / 2.0)  # the first in frame 5, nobody in frame 6
        self.assertAlmostEqual(v, 1.0)
        self.assertIsNone(area_point(frames, [(40, 40)], 0.5, 0.5, (5, 6)))

    def test_a_trajectory_file_of_flarvik_batch_reads_back(self):
        path = os.path.join(WORK.name, "paths.txt")
        done = subprocess.run([BATCH, os.path.join(SUITE, "09-door-flow", "door-1m.txt"), "--model", "extended", "-g",
                               "3", "-s", "1", "--trajectories", path], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        if done.returncode == 2:
            self.skipTest("this flarvik-batch has no --trajectories")
        frames, step = read_trajectories(path)
        self.assertAlmostEqual(step, 0.5 / 1.33, places=5)
        self.assertEqual(sorted(frames), [0, 1, 2, 3])
        self.assertEqual(len(frames[0]), 100)

    def test_a_validation_verdict_agrees_only_when_every_line_does(self):
        case = Case(os.path.join(SUITE, "34-hydraulic-time"))
        self.assertTrue(case.validation and not Case(os.path.join(SUITE, "09-door-flow")).validation)
        lines = {"agrees": [True, "info"], "disagrees": [True, False, None], "incomplete": [True, None, "info"]}
        for verdict, agreements in lines.items():
            outcome = Outcome(case, None)
            for agrees in agreements:
                outcome.compare("line", "data", "tolerance", "measured", agrees is True if agrees == "info" else agrees,
                                informational=agrees == "info")
            self.assertEqual(outcome.verdict, verdict)
        outcome = Outcome(case, None)
        outcome.not_applicable("classic")
        self.assertEqual(outcome.verdict, "n/a")


if __name__ == "__main__":
    unittest.main()
