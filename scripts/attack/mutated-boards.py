#!/usr/bin/env python3
"""Not run by test.sh: an attack with hostile board files, run by hand on a
tree built with the sanitizers (cmake -DCMAKE_BUILD_TYPE=Debug
-DFLARVIK_SANITIZE=ON, targets flarvik-batch, flarvik_mutate_boards and
flarvik_check_board_loads).

COUNT files are made from examples/ and fuzz/corpus/ with a seed, so a run
can be repeated. Each is loaded as the window and the headless tools load it
(flarvik_check_board_loads: a refused file leaves the board as it was), and
fed to flarvik-batch with random options, studies (--out) and saves (-o)
among them. Listed as faults: an exit status other than 0, 1 and 2, any
sanitizer report, a board refused by the loader that the batch program ran
anyway or the other way round, and any output file left by a run that
failed.

  scripts/attack/mutated-boards.py [--count N] [--seed S] [--build DIR] [--jobs J]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SANITIZER_MARKS = ("Sanitizer", "runtime error:")
STUDY_FILES = {"runs.csv", "generations.csv", "maps.csv", "board.txt", "study.json"}


def sanitizer_environment():
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "halt_on_error=1:abort_on_error=1:detect_leaks=1"
    env["UBSAN_OPTIONS"] = "halt_on_error=1:print_stacktrace=1"
    env["LSAN_OPTIONS"] = f"suppressions={ROOT}/scripts/lsan.supp:print_suppressions=0"
    return env


def random_options(rng, work):
    """A list of options, almost always valid, and what the run should leave."""
    opts = ["-g", str(rng.choice([0, 1, 3, 10, 40, rng.randint(0, 120)]))]
    seeded = rng.random() < 0.9
    if seeded:
        opts += ["-s", str(rng.randint(0, 2**32 - 1))]
    if rng.random() < 0.4:
        opts += ["--exit-seek", str(rng.randint(0, 100))]
    if rng.random() < 0.4:
        opts += ["--burns", str(rng.choice([1, 2, 5, 126, 127, 128, 1000]))]
    if rng.random() < 0.3:
        opts += ["--group"]
    if rng.random() < 0.3:
        opts += ["--fire", ",".join(str(rng.randint(1, 9)) for _ in range(4))]
    runs = rng.choice([1, 1, 1, 2, 3])
    if runs > 1 or rng.random() < 0.2:
        opts += ["-r", str(runs), "-j", str(rng.randint(1, 4))]
    study = save = None
    bad_target = False
    if rng.random() < 0.35:
        study = os.path.join(work, "study")
        opts += ["--out", study]
        if rng.random() < 0.4:
            opts += ["--sweep", rng.choice(["burns=1,3", "exit-seek=0:100:50", "group=0,1", "lonely=1,2"])]
        if seeded and rng.random() < 0.2:
            opts += ["--shard", rng.choice(["1/2", "2/2"])]
    elif runs == 1 and rng.random() < 0.45:
        bad_target = rng.random() < 0.1
        save = os.path.join(work, "missing" if bad_target else "", "saved.txt")
        opts += ["-o", save]
    usage_fault = rng.random() < 0.03
    if usage_fault:
        opts += [rng.choice(["-g-1", "--burns=0", "-j0", "--frobnicate", "--fire=1,2"])]
    return opts, study, save, usage_fault or bad_target


def leftovers(study, save):
    found = []
    if save and os.path.exists(save):
        found.append(save)
    if study and os.path.isdir(study):
        found += [os.path.join(study, name) for name in os.listdir(study)]
    return found


def attack_one(k, board, accepted, batch, seed, env):
    rng = random.Random(seed * 1_000_003 + k)
    work = tempfile.mkdtemp(prefix="flarvik-attack-")
    try:
        opts, study, save, may_fail = random_options(rng, work)
        from_stdin = rng.random() < 0.15
        args = [batch, "-" if from_stdin else board] + opts
        stdin = open(board, "rb") if from_stdin else subprocess.DEVNULL
        try:
            done = subprocess.run(args, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  cwd=work, env=env, timeout=120)
            status, stderr = done.returncode, done.stderr.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            status, stderr = "timeout", ""
        finally:
            if from_stdin:
                stdin.close()
        faults = []
        if status not in (0, 1, 2):
            faults.append(f"exit status {status}")
        if any(mark in stderr for mark in SANITIZER_MARKS):
            faults.append("sanitizer report")
        if not accepted and status == 0:
            faults.append("ran a board the loader refuses")
        if accepted and status != 0 and not may_fail:
            faults.append(f"refused a board the loader takes (status {status})")
        if status != 0 and leftovers(study, save):
            faults.append("left output behind: " + " ".join(leftovers(study, save)))
        if status == 0 and study and not STUDY_FILES <= set(os.listdir(study)):
            faults.append("study folder incomplete")
        if status == 0 and save and not os.path.isfile(save):
            faults.append("no saved board")
        return k, status, faults, args, stderr[:400]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=14)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "asan"))
    parser.add_argument("--jobs", type=int, default=4)
    a = parser.parse_args()
    batch = os.path.join(a.build, "src", "tools", "flarvik-batch")
    mutate = os.path.join(a.build, "tests", "attack", "flarvik_mutate_boards")
    check = os.path.join(a.build, "tests", "attack", "flarvik_check_board_loads")
    for program in (batch, mutate, check):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is not built")
    env = sanitizer_environment()
    boards = tempfile.mkdtemp(prefix="flarvik-boards-")
    try:
        subprocess.run([mutate, str(a.seed), str(a.count), boards, os.path.join(ROOT, "examples"),
                        os.path.join(ROOT, "fuzz", "corpus")], check=True, env=env)
        names = [os.path.join(boards, f"board-{k:05d}.txt") for k in range(a.count)]

        # The loaders, in slices run side by side.
        slices = [names[i:i + 250] for i in range(0, len(names), 250)]
        with ThreadPoolExecutor(a.jobs) as pool:
            checks = list(pool.map(lambda s: subprocess.run([check] + s, capture_output=True, text=True, env=env),
                                   slices))
        accepted = {}
        load_faults = 0
        for done in checks:
            if done.returncode not in (0, 1) or any(m in done.stderr for m in SANITIZER_MARKS):
                load_faults += 1
                print("loader check ended badly:", done.returncode, done.stderr[:400])
            for line in done.stdout.splitlines():
                verdict, _, path = line.partition(" ")
                if verdict in ("accepted", "refused"):
                    accepted[path] = verdict == "accepted"
                elif line.startswith("  FAULT"):
                    load_faults += 1
                    print(line)
        if len(accepted) != len(names):
            load_faults += 1
            print(f"the loader check answered for {len(accepted)} of {len(names)} files")

        with ThreadPoolExecutor(a.jobs) as pool:
            results = list(pool.map(lambda k: attack_one(k, names[k], accepted.get(names[k], False), batch,
                                                          a.seed, env), range(a.count)))
    finally:
        shutil.rmtree(boards, ignore_errors=True)

    statuses = Counter(str(status) for _, status, _, _, _ in results)
    faults = [(k, f, args, err) for k, _, f, args, err in results if f]
    for k, f, args, err in faults:
        print(f"board {k}: {'; '.join(f)}\n  {' '.join(args)}\n  {err}")
    n_accepted = sum(accepted.values())
    print(f"boards: {a.count} (seed {a.seed}); the loaders accepted {n_accepted}, refused {a.count - n_accepted}; "
          f"loader faults: {load_faults}")
    print("flarvik-batch exit statuses: " + ", ".join(f"{s}: {n}" for s, n in sorted(statuses.items())))
    sanitizer = sum(1 for _, f, _, _ in faults if "sanitizer report" in f)
    print(f"sanitizer reports: {sanitizer}; runs with faults: {len(faults)}")
    return 0 if not faults and load_faults == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
