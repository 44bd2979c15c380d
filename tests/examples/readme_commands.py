"""Runs the shell examples of README.md as written (the indented lines
starting with `$ `, the Python one aside), in order, from a folder that holds a copy of examples/, with the built
programs on PATH as the README tells after ./run.sh; each must succeed, and
where the README shows what a command prints, it must print exactly that.

    readme_commands.py README.md EXAMPLES_DIR BIN_DIR..."""
import os
import shutil
import subprocess
import sys
import tempfile


def commands(readme):
    """[(command text, shown output lines)] of the README's indented `$ flarvik` blocks."""
    found = []
    current = None
    for line in open(readme, encoding="utf-8").read().splitlines():
        if line.startswith("    $ "):
            current = [line[6:], []]
            found.append(current)
        elif current is not None and line.startswith("      ") and (current[0].endswith("\\") or "do" in current[0]
                                                                     and "done" not in current[0]):
            current[0] += "\n" + line.strip()
        elif current is not None and line.startswith("    ") and line.strip():
            current[1].append(line[4:])
        else:
            current = None
    return [(text, shown) for text, shown in found if not text.startswith("PYTHONPATH=")]


def main():
    readme, examples, *bins = sys.argv[1:]
    bins = [os.path.abspath(b) for b in bins]
    env = dict(os.environ, PATH=os.pathsep.join(bins + [os.environ.get("PATH", "/usr/bin:/bin")]),
               QT_QPA_PLATFORM="offscreen")
    failures = []
    with tempfile.TemporaryDirectory() as work:
        shutil.copytree(examples, os.path.join(work, "examples"))
        env["XDG_RUNTIME_DIR"] = os.path.join(work, "runtime")  # no session here: Qt would say so
        os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
        found = commands(readme)
        assert len(found) >= 8, found
        for text, shown in found:
            done = subprocess.run(["bash", "-c", "set -e\n" + text], cwd=work, env=env, capture_output=True,
                                  text=True, timeout=300)
            printed = (done.stdout + done.stderr).splitlines()
            if done.returncode != 0:
                failures.append(f"{text}\n  exit status {done.returncode}: {done.stderr.strip()}")
            elif shown and "..." not in shown and printed != shown:
                failures.append(f"{text}\n  printed {printed}\n  the README shows {shown}")
            print(f"ran: {text.splitlines()[0]}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
