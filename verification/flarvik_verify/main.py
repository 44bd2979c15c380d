"""The command line of flarvik-verify."""

import argparse
import os
import shutil
import sys
import traceback

from . import checks_crowd, checks_validation, checks_walk, report
from .outcome import Case, Outcome
from .studies import Runner, StudyFailed, classic_model, extended_available, extended_model

CHECKS = {
    "01-corridor-speed": checks_walk.corridor_speed,
    "02-corner": checks_walk.corner,
    "03-crowd-corner": checks_walk.crowd_corner,
    "04-parameter-study": checks_crowd.parameter_study,
    "05-four-exits": checks_crowd.four_exits,
    "06-nearest-exit": checks_crowd.nearest_exit,
    "07-farther-exit": checks_crowd.farther_exit,
    "08-bottleneck": checks_crowd.bottleneck,
    "09-door-flow": checks_crowd.door_flow,
    "10-fundamental-diagram": checks_crowd.fundamental_diagram,
    "11-fire-exit": checks_crowd.fire_exit,
    "12-mirror-symmetry": checks_crowd.mirror_symmetry,
    "13-premovement": checks_walk.premovement,
    "14-speed-distribution": checks_walk.speed_distribution,
    "31-speed-density": checks_validation.speed_density,
    "32-bottleneck-width": checks_validation.bottleneck_width,
    "33-corner-junction": checks_validation.corner_junction,
    "34-hydraulic-time": checks_validation.hydraulic,
}
LAST = "15-nobody-lost"

EXIT_PASSED, EXIT_FAILED, EXIT_USAGE, EXIT_UNAVAILABLE = 0, 1, 2, 3

USAGE_EPILOG = """exit status: 0 every applicable verification test passed for the extended model, 1 one
failed, 2 bad usage or a program missing, 3 the extended model is not available in
flarvik-batch (the classic model's results are still written).  Validation against
experiments (agrees, disagrees, incomplete) is reported and never changes the status."""


def default_suite(script):
    here = os.path.dirname(os.path.realpath(script))  # the build's bin/ holds a link to the script
    for candidate in (here, os.path.join(here, "..", "share", "flarvik", "verification")):
        if os.path.isfile(os.path.join(candidate, "01-corridor-speed", "test.json")):
            return os.path.normpath(candidate)
    return None


def default_batch(script):
    if os.environ.get("FLARVIK_BATCH"):
        return os.environ["FLARVIK_BATCH"]
    beside = os.path.join(os.path.dirname(os.path.abspath(script)), "flarvik-batch")
    if os.access(beside, os.X_OK):
        return beside
    return shutil.which("flarvik-batch")


def parse(argv, script):
    parser = argparse.ArgumentParser(
        prog="flarvik-verify", epilog=USAGE_EPILOG, formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Runs the egress verification tests for the classic and the extended movement model "
                    "as studies of flarvik-batch and writes OUT/report.html (Polish) with the studies in OUT/studies.")
    parser.add_argument("out", metavar="OUT", help="folder for report.html and the studies (created if missing)")
    parser.add_argument("--reduced", action="store_true", help="fewer runs per study (wider intervals), as ctest runs it")
    parser.add_argument("--only", metavar="IDS", help="comma-separated test folders or their numbers, e.g. 01,05")
    parser.add_argument("--batch", metavar="PATH", default=None, help="the flarvik-batch to run (default: beside this script, then PATH)")
    parser.add_argument("--suite", metavar="DIR", default=None, help="the folder of the test folders (default: the installed one)")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1, help="threads per study (default: the cores)")
    args = parser.parse_args(argv)
    args.batch = args.batch or default_batch(script)
    args.suite = args.suite or default_suite(script)
    return parser, args


def selected(suite, only):
    names = sorted(n for n in os.listdir(suite) if os.path.isfile(os.path.join(suite, n, "test.json")))
    if only:
        wanted = [w.strip() for w in only.split(",") if w.strip()]
        names = [n for n in names if any(n == w or n.startswith(w + "-") for w in wanted)]
    return [Case(os.path.join(suite, n)) for n in names]


def main(argv, script):
    parser, args = parse(argv, script)
    if not args.batch or not os.access(args.batch, os.X_OK):
        print("flarvik-verify: flarvik-batch not found (give --batch PATH)", file=sys.stderr)
        return EXIT_USAGE
    if not args.suite:
        print("flarvik-verify: the test folders were not found (give --suite DIR)", file=sys.stderr)
        return EXIT_USAGE
    if args.jobs < 1:
        parser.error("--jobs needs 1 or more")
    cases = selected(args.suite, args.only)
    if not cases:
        print(f"flarvik-verify: no test matches '{args.only}'", file=sys.stderr)
        return EXIT_USAGE
    if os.path.exists(args.out) and not os.path.isdir(args.out):
        print(f"flarvik-verify: {args.out} is not a folder", file=sys.stderr)
        return EXIT_USAGE
    try:
        os.makedirs(args.out, exist_ok=True)
    except OSError as failure:
        print(f"flarvik-verify: cannot create {args.out}: {failure.strerror}", file=sys.stderr)
        return EXIT_USAGE

    probe = os.path.join(args.suite, "01-corridor-speed", "row.txt")
    available, why = extended_available(args.batch, probe, args.out)
    models = [classic_model(), extended_model(available)]
    if not available:
        print(f"flarvik-verify: the extended model is not available: {why.splitlines()[0] if why else 'refused'}",
              file=sys.stderr)
    runner = Runner(args.batch, args.out, args.jobs, args.reduced)
    outcomes = {}
    for model in models:
        if not model.available:
            continue
        for case in cases:
            if case.id == LAST:
                continue
            outcome = Outcome(case, model)
            try:
                CHECKS[case.id](case, model, runner, outcome)
            except StudyFailed as failure:
                outcome.error = str(failure)
            except Exception as failure:  # a fault of the check itself: reported, the other tests go on
                traceback.print_exc()
                outcome.error = f"{case.id}: {type(failure).__name__}: {failure}"
            outcomes[(case.id, model.name)] = outcome
        for case in cases:
            if case.id == LAST:
                outcome = Outcome(case, model)
                checks_crowd.nobody_lost(case, model, runner, outcome, runner.all)
                outcomes[(case.id, model.name)] = outcome

    version = runner.all[0][3].json.get("version", "") if runner.all else ""
    steps = {}
    for _, model, params, study in runner.all:
        if not params:  # the model's own defaults
            steps.setdefault(model.name, (study.step_s, study.step_recorded))
    info = {"date": report.today(), "batch": args.batch, "version": version, "reduced": args.reduced,
            "studies": runner.count, "steps": steps}
    path = os.path.join(args.out, "report.html")
    report.write(path, cases, outcomes, models, info)

    for model in models:
        if not model.available:
            print(f"{model.name}: not available", flush=True)
            continue
        results = [outcomes[(c.id, model.name)] for c in cases]
        for o in results:
            if o.case.validation:
                state = o.verdict
            else:
                state = "n/a" if not o.applicable else ("error" if o.error else ("passed" if o.passed else "FAILED"))
            print(f"{model.name} {o.case.id}: {state}", flush=True)
    print(f"report: {path}", flush=True)
    if not available:
        return EXIT_UNAVAILABLE
    failed = [o for (cid, m), o in outcomes.items()
              if m == "extended" and not o.case.validation and o.applicable and not o.passed]
    return EXIT_FAILED if failed else EXIT_PASSED
