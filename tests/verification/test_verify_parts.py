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
from flarvik_verify.measure import run_flow, simulate_fire  # noqa: E402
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

    def verify(self, stand_in):
        out = tempfile.mkdtemp(dir=WORK.name)
        batch = os.path.join(out, "batch")
        with open(batch, "w") as script:
            script.write(f"#!/bin/sh\nexec '{sys.executable}' '{os.path.abspath('stand_in_batch.py')}' \"$@\"\n")
        os.chmod(batch, 0o755)
        done = subprocess.run([sys.executable, os.path.join(SUITE, "flarvik-verify"), out, "--reduced", "--only",
                               "01,02", "-j", "1", "--batch", batch], env=dict(os.environ, STAND_IN=stand_in),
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


if __name__ == "__main__":
    unittest.main()
