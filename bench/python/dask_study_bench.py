"""Study throughput: flarvik-batch --out with J threads against the same study
through the module on a local Dask cluster of two worker processes of J/2
threads each (and through the module on this process's threads).

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python/dask_study_bench.py \
        --batch build/release/bin/flarvik-batch [--runs 1000] [--threads 2]

The board is the benchmarks' 100 x 100 board; every figure is the median of
--repeat timings of the whole study, cluster start-up left out.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import flarvik

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "python"))
from dask_processes import DaskProcesses  # noqa: E402


def large_board_text(size=100):
    """The benchmarks' large board (bench/files/BenchBoard.h), drawn by the same rule."""
    state = 12345
    lines = []
    for row in range(size):
        line = []
        for col in range(size):
            state = (state * 1103515245 + 12345) % 2**32
            pick = (state >> 16) % 100
            if row in (0, size - 1) or col in (0, size - 1):
                line.append("0" if col % 25 == 12 or row % 25 == 12 else "1")
            elif (row % 20 == 10 and col % 20 < 15) or (col % 30 == 15 and row % 30 < 20):
                line.append("1")
            elif 16 <= row % 33 <= 17 and 16 <= col % 33 <= 17:
                line.append("4" if pick < 35 else "2")
            else:
                line.append("3" if pick < 33 else "0")
        lines.append("".join(line) + "\r\n")
    return "".join(lines).encode()


def timed(action, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--batch", required=True)
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("--generations", type=int, default=100)
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as scratch:
        board_path = os.path.join(scratch, "large.txt")
        with open(board_path, "wb") as f:
            f.write(large_board_text())
        arguments = dict(runs=args.runs, seed=1, generations=args.generations)
        here = flarvik.study(board_path, None, threads=args.threads, **arguments)
        command = here.info["command"][1:]

        def batch():
            subprocess.run([args.batch, *command, "--force", "--out", os.path.join(scratch, "batch"),
                            "-j", str(args.threads)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        results = {"flarvik-batch": timed(batch, args.repeat)}
        results["module, threads"] = timed(
            lambda: flarvik.study(board_path, None, threads=args.threads, **arguments), args.repeat)
        workers = 2
        from distributed import Client

        with DaskProcesses(workers=workers, threads=max(1, args.threads // workers)) as processes:
            with Client(processes.address, set_as_default=False) as client:
                there = flarvik.study(board_path, None, client=client, **arguments)
                assert there.files == here.files
                results["module, Dask"] = timed(
                    lambda: flarvik.study(board_path, None, client=client, **arguments), args.repeat)

    print(f"{args.runs} runs x {args.generations} generations, 100 x 100 board, {args.threads} threads")
    base = results["flarvik-batch"]
    for name, seconds in results.items():
        print(f"{name:18} {seconds:8.3f} s  {args.runs / seconds:9.1f} runs/s  {base / seconds:5.2f} x flarvik-batch")


if __name__ == "__main__":
    main()
