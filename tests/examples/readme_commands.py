"""Runs the shell examples of README.md as written (the indented lines
starting with `$ `, the Python one aside), in order, from a folder that holds a copy of examples/, with the built
programs on PATH through the README's one PATH line, as after ./run.sh; each must succeed, and
where the README shows what a command prints, it must print exactly that. Before them: that line finds
every program of the build in its bin/ folder, and the README names each program with a line on what it is for.

    readme_commands.py README.md EXAMPLES_DIR BUILD_DIR PROGRAM..."""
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


def path_line(readme):
    """The README's one `export PATH=...` line, as a shell command."""
    lines = [line.strip() for line in open(readme, encoding="utf-8").read().splitlines()
             if line.startswith("    export PATH=")]
    assert len(lines) == 1, f"the README should have one PATH line, it has {lines}"
    return lines[0]


def program_lines(readme):
    """{program: its line} of the README's list of programs, `- `name`: what it is for`."""
    found = {}
    for line in open(readme, encoding="utf-8").read().splitlines():
        if line.startswith("- `flarvik") and "`: " in line:
            name, text = line[3:].split("`: ", 1)
            found[name] = text
    return found


def path_from_readme(readme, build, root):
    """PATH as the README's line sets it in a source folder whose build/release is `build`."""
    os.makedirs(os.path.join(root, "build"))
    os.symlink(build, os.path.join(root, "build", "release"))
    done = subprocess.run(["bash", "-c", path_line(readme) + '\nprintf %s "$PATH"'], cwd=root,
                          env=dict(os.environ, PWD=root), capture_output=True, text=True, check=True)
    return done.stdout


def check_programs(readme, path, build, programs):
    """Every program is found through the PATH line in the build's bin/ and named in the README."""
    failures = []
    named = program_lines(readme)
    for program in programs:
        found = shutil.which(program, path=path)
        if found is None or os.path.realpath(os.path.dirname(found)) != os.path.realpath(os.path.join(build, "bin")):
            failures.append(f"{program}: the README's PATH line finds {found}, not the one in {build}/bin")
        if len(named.get(program, "").strip()) < 10:
            failures.append(f"{program}: the README has no line '- `{program}`: what it is for'")
    return failures


def main():
    readme, examples, build, *programs = sys.argv[1:]
    build = os.path.abspath(build)
    assert "flarvik" in programs and "flarvik-batch" in programs, programs
    with tempfile.TemporaryDirectory() as root:
        path = path_from_readme(readme, build, os.path.join(root, "source"))
        failures = check_programs(readme, path, build, programs)
        env = dict(os.environ, PATH=path, QT_QPA_PLATFORM="offscreen")
        run_commands(readme, examples, env, failures)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


def run_commands(readme, examples, env, failures):
    with tempfile.TemporaryDirectory() as work:
        shutil.copytree(examples, os.path.join(work, "examples"))
        env.pop("XDG_RUNTIME_DIR", None)  # outside a desktop session, as after ./run.sh over ssh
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


if __name__ == "__main__":
    sys.exit(main())
