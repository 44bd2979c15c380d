"""run_suite.py FLARVIK_VERIFY OUT: the suite on few runs, as ctest runs it.

Fails when a verification test that applies to the extended model fails, when
a validation test could not be judged (a fault of its check), or when the report
lacks a model's results or the validation section; exits 77 (a skip) when
flarvik-batch has no extended model yet, after checking that the classic
model's results were reported.  Validation verdicts themselves never fail it."""

import json
import os
import re
import shutil
import subprocess
import sys

SKIP = 77


def main(verify, out):
    shutil.rmtree(out, ignore_errors=True)
    done = subprocess.run([sys.executable, verify, out, "--reduced", "-j", "4",
                           "--batch", os.environ["FLARVIK_BATCH"]], stdout=subprocess.PIPE, text=True)
    print(done.stdout, end="")
    suite = os.environ["FLARVIK_SUITE"]
    tests = sorted(n for n in os.listdir(suite) if os.path.isfile(os.path.join(suite, n, "test.json")))
    lines = dict(re.findall(r"^(\w+ \S+): (\S+)$", done.stdout, re.M))
    page_path = os.path.join(out, "report.html")
    if not os.path.isfile(page_path):
        print("run_suite: no report.html written")
        return 1
    with open(page_path, encoding="utf-8") as source:
        page = source.read()
    models = ["classic"] + (["extended"] if done.returncode != 3 else [])
    validation = {t for t in tests if json.load(open(os.path.join(suite, t, "test.json"), encoding="utf-8"))
                  .get("kind") == "validation"}
    for model in models:
        for test in tests:
            state = lines.get(f"{model} {test}")
            known = ("agrees", "disagrees", "incomplete", "n/a") if test in validation else ("passed", "FAILED", "n/a")
            if state not in known:
                print(f"run_suite: {model} {test}: {state or 'no result'}")
                return 1
    if validation and '<h2 id="walidacja">Walidacja</h2>' not in page:
        print("run_suite: the report has no Walidacja section")
        return 1
    for test in tests:
        if f'<section id="{test}">' not in page:
            print(f"run_suite: the report has no section for {test}")
            return 1
    if done.returncode == 3:
        if "Model rozszerzony niedostępny" not in page:
            print("run_suite: the report does not say that the extended model is not available")
            return 1
        print("run_suite: the extended model is not available in flarvik-batch: classic results checked, skipped")
        return SKIP
    return 0 if done.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
