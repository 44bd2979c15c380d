"""A flarvik-batch for testing flarvik-verify's verdicts: STAND_IN=refuse turns
--model away as a flarvik-batch without it does; STAND_IN=classic takes
--model extended and its options and runs the classic model instead, everybody
heading for the exit."""

import os
import sys

EXTENDED_OPTIONS = ("--speed-mean", "--speed-sd", "--speed-min", "--speed-max",
                    "--premovement-min", "--premovement-max", "--cell-size", "--friction")

args = sys.argv[1:]
if "--model" in args and os.environ["STAND_IN"] == "refuse":
    print("flarvik-batch: unknown option '--model'", file=sys.stderr)
    sys.exit(2)
kept = []
k = 0
while k < len(args):
    if args[k] == "--model" or args[k] in EXTENDED_OPTIONS:
        k += 2
        continue
    kept.append(args[k])
    k += 1
if "--model" in args:
    kept = ["--exit-seek", "100"] + kept
os.execv(os.environ["FLARVIK_BATCH"], ["flarvik-batch"] + kept)
