#!/usr/bin/env python3
"""Not run by test.sh: an attack on studies of several boards and on the
readers of study folders, run by hand on a Release tree (or one built with
the sanitizers). COUNT trials of each case, from a seed so that a run can
be repeated:

  lists    flarvik-batch --board-list with a hostile list: random bytes, a
           line of megabytes, NUL bytes, a byte-order mark, CR LF, thousands
           of lines, names of text files, folders, devices and pipes; the list
           itself a device, a pipe nobody writes to, a pipe that never ends,
           a folder or a link to itself;
  labels   --label with random bytes, letters beyond ASCII, '#', '?', '%' and
           up to 100,000 of them; a study that runs gets a report whose links
           all name files of the folder;
  readers  a study folder of one board or of several, tampered (a file made a
           pipe, a link to /dev/zero, a folder, a sparse gigabyte; study.json
           nested a million deep, with numbers beyond a double, cut, flipped,
           keys of the wrong kind; tables with bytes flipped, lines cut or a
           line of megabytes; a board's study a link) and read by
           flarvik-report, by Python's Study.load and, for a shard, by
           flarvik-batch --merge.

Listed as faults: an exit status other than the program's own (0, 1, 2; a
Python load that is neither a study nor a StudyFolderError or
FileNotFoundError), a run past its time limit, a largest resident size past
its bound, a message of more than a few lines or kilobytes, a sanitizer
report, output or temporary files left by a refusal, and a report whose
links lead nowhere.

  scripts/attack/board-lists-and-readers.py [--count N] [--seed S] [--build DIR] [--jobs J] [--case NAME]
"""
import argparse
import html
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SANITIZER_MARKS = ("Sanitizer", "runtime error:")
BOARDS = {
    "two.txt": "1100111111\r\n1330300331\r\n1032203001\r\n1302200301\r\n1003033001\r\n1111111101\r\n",
    "one.txt": "1111111\r\n1303031\r\n1020300\r\n1330301\r\n1111111\r\n",
    "small.txt": "11011\r\n10301\r\n10201\r\n10001\r\n11111\r\n",
}
STUDY = ["-g", "6", "-r", "3", "-s", "5"]
# Largest resident sizes in kB: a refusal holds next to nothing; a run of
# up to 10,000 small boards, a report or a load of a small study somewhat.
REFUSAL_KB = 64 << 10
RUN_KB = 1 << 20
READER_KB = 512 << 10


def run(args, timeout, cwd=None, env=None, stdin=subprocess.DEVNULL):
    """(status, stderr, largest resident kB); status "timeout" when killed.

    The size is measured by /usr/bin/time: a child of this (large) process
    would count the parent's pages it was forked with."""
    err = tempfile.TemporaryFile()
    with tempfile.NamedTemporaryFile("r") as size:
        proc = subprocess.Popen(["/usr/bin/time", "-q", "-f", "%M", "-o", size.name] + args, stdin=stdin,
                                stdout=subprocess.DEVNULL, stderr=err, cwd=cwd, env=env, start_new_session=True)
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            err.close()
            return "timeout", "", 0
        err.seek(0)
        text = err.read().decode("utf-8", "replace")
        err.close()
        measured = size.read().split()
    kb = int(measured[-1]) if measured and measured[-1].isdigit() else 0
    # time ends with the program's status, or 128 + N when signal N ended it.
    status = proc.returncode if proc.returncode <= 128 else f"signal {proc.returncode - 128}"
    return status, text, kb


def message_faults(stderr, lines=3, size=2048):
    faults = []
    shown = [line for line in stderr.splitlines() if "XDG_RUNTIME_DIR" not in line]
    if len(shown) > lines or len(stderr) > size:
        faults.append(f"a message of {len(shown)} lines and {len(stderr)} bytes")
    if any(mark in stderr for mark in SANITIZER_MARKS):
        faults.append("sanitizer report")
    return faults


def leftovers(work, name):
    return [entry for entry in os.listdir(work) if entry.startswith(f".{name}.")]


def linked_files(page):
    """The files the page's relative links name, as a browser reads them."""
    files = []
    for link in re.findall(r'href="([^"#][^"]*)"', page):
        files.append(urllib.parse.unquote(re.split(r"[#?]", html.unescape(link))[0]))
    return files


class Trial:
    def __init__(self, programs, env, seed, case, k):
        self.p = programs
        self.env = env
        self.rng = random.Random(f"{seed}/{case}/{k}")
        self.work = tempfile.mkdtemp(prefix="flarvik-attack-")
        for name, text in BOARDS.items():
            with open(os.path.join(self.work, name), "w", newline="") as f:
                f.write(text)
        self.faults = []
        self.what = ""

    def path(self, *names):
        return os.path.join(self.work, *names)

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def batch(self, args, timeout=40):
        return run([self.p["batch"]] + args, timeout, cwd=self.work, env=self.env)

    def report(self, folder, options=()):
        env = dict(self.env, QT_QPA_PLATFORM="offscreen")
        return run([self.p["report"], *options, folder], 90, cwd=self.work, env=env)

    def check_report(self, folder):
        status, err, kb = self.report(folder)
        self.faults += message_faults(err)
        if status not in (0, 1):
            self.faults.append(f"flarvik-report: status {status}")
        if kb > READER_KB:
            self.faults.append(f"flarvik-report: {kb} kB")
        return status

    def check_links(self, folder):
        with open(os.path.join(folder, "report.html"), encoding="utf-8") as f:
            for file in linked_files(f.read()):
                if not os.path.isfile(os.path.join(folder, file)):
                    self.faults.append(f"the report links to {file!r}, which is not there")

    def check_python(self, folder):
        code = ("import flarvik, sys\n"
                "try:\n"
                "    flarvik.Study.load(sys.argv[1]); print('study')\n"
                "except flarvik.StudyFolderError as e:\n"
                "    print('refused'); assert len(str(e)) < 4096 and '\\n' not in str(e), 'message'\n"
                "except FileNotFoundError:\n"
                "    print('missing')\n")
        status, err, kb = run([self.p["python"], "-c", code, folder], 90, env=self.p["python_env"])
        if status != 0:
            self.faults.append(f"Study.load: status {status}: {err.strip().splitlines()[-1:] if err else ''}")
        if kb > READER_KB:
            self.faults.append(f"Study.load: {kb} kB")

    # --- lists --------------------------------------------------------

    def hostile_list(self):
        rng = self.rng
        target = self.path("list")
        kind = rng.choice(["bytes", "long line", "nul", "bom", "many", "names", "device", "silent pipe",
                           "endless pipe", "slow pipe", "folder", "self link", "itself"])
        self.what = kind
        writer = None
        if kind == "bytes":
            with open(target, "wb") as f:
                f.write(os.urandom(rng.choice([10, 4000, 300000, 1 << 20, 3 << 20])))
        elif kind == "long line":
            with open(target, "wb") as f:
                f.write(b"one.txt\n" * rng.randint(0, 3) + b"x" * rng.choice([4097, 100000, 300_000_000 // 64]))
        elif kind == "nul":
            with open(target, "wb") as f:
                f.write(b"one.txt\n" + b"sm\0all.txt\n" * rng.randint(1, 5))
        elif kind == "bom":
            end = rng.choice([b"\n", b"\r\n", b"\r\r\n"])
            with open(target, "wb") as f:
                f.write(rng.choice([b"\xef\xbb\xbf", b"\xef\xbb", b"\xef\xbb\xbf\xef\xbb\xbf"]) + b"one.txt" + end +
                        b"# comment" + end + b"small.txt" + end)
        elif kind == "many":
            name = rng.choice([b"small.txt", b"missing.txt", b"one.txt"])
            with open(target, "wb") as f:
                f.write((name + b"\n") * rng.choice([9998, 9999, 10000, 10001, 12000]))
        elif kind == "names":
            names = [b"one.txt", b"small.txt", b"notes.txt", b".", b"..", b"/", b"/dev/zero", b"/dev/null",
                     b"/proc/self/mem", b"fifo", b"list", b"missing", b"-", b"--help", b"two.txt\r", b" one.txt",
                     "ąę.txt".encode(), b"a" * 5000]
            with open(self.path("notes.txt"), "w") as f:
                f.write("Plans of the second floor\n")
            os.mkfifo(self.path("fifo"))
            with open(target, "wb") as f:
                f.write(b"\n".join(rng.choice(names) for _ in range(rng.randint(1, 8))) + b"\n")
        elif kind == "device":
            target = rng.choice(["/dev/zero", "/dev/urandom", "/dev/null", "/dev/full"])
        elif kind in ("silent pipe", "endless pipe", "slow pipe"):
            os.mkfifo(target)
            if kind != "silent pipe":
                writer = threading.Thread(target=self.feed_pipe, args=(target, kind), daemon=True)
                writer.start()
        elif kind == "folder":
            os.mkdir(target)
        elif kind == "self link":
            os.symlink(target, target)
        elif kind == "itself":
            with open(target, "w") as f:
                f.write("list\none.txt\n")
        return target, writer

    def feed_pipe(self, pipe, kind):
        try:
            fd = os.open(pipe, os.O_WRONLY)
        except OSError:
            return
        try:
            if kind == "slow pipe":
                time.sleep(self.rng.random() * 2)
                os.write(fd, b"one.txt\n")
                time.sleep(0.5)
                os.write(fd, b"small.txt\n")
            else:
                block = b"one.txt\n" * 8192
                deadline = time.monotonic() + 60
                while time.monotonic() < deadline:
                    os.write(fd, block)
        except OSError:
            pass  # the reader is gone
        finally:
            os.close(fd)

    def lists(self):
        target, writer = self.hostile_list()
        out = "out"
        args = ["two.txt", "--board-list", target] + STUDY + ["--out", out]
        status, err, kb = self.batch(args)
        self.what += f" ({status})"
        self.faults += message_faults(err)
        if status not in (0, 1, 2):
            self.faults.append(f"status {status}")
        if status != 0 and (os.path.exists(self.path(out)) or leftovers(self.work, out)):
            self.faults.append("a refusal left output behind")
        if kb > (RUN_KB if status == 0 else REFUSAL_KB):
            self.faults.append(f"{kb} kB")
        if status == 0 and self.rng.random() < 0.3:
            if self.check_report(self.path(out)) == 0:
                self.check_links(self.path(out))

    # --- labels -------------------------------------------------------

    def hostile_label(self):
        rng = self.rng
        kind = rng.choice(["bytes", "letters", "marks", "long", "plain"])
        if kind == "bytes":
            return os.urandom(rng.randint(0, 300)).decode("utf-8", "surrogateescape"), kind
        if kind == "letters":
            return "".join(rng.choice("ąęłżźćńóśĄĘŁŻŹ日本語🔥") for _ in range(rng.randint(1, 150))), kind
        if kind == "marks":
            return "".join(rng.choice("#?%&<>'=;:@!$()*+[]{}~^`|a1.-_") for _ in range(rng.randint(1, 40))), kind
        if kind == "long":
            return "L" * rng.choice([229, 230, 231, 250, 255, 256, 5000, 100000]), kind
        return f"plan{rng.randint(0, 99)}", kind

    def labels(self):
        first, kind = self.hostile_label()
        second, _ = self.hostile_label()
        self.what = kind
        out = "out"
        try:
            args = ["two.txt", "one.txt", "--label", first, "--label", second] + STUDY + ["--out", out]
            status, err, kb = run([self.p["batch"]] + args, 40, cwd=self.work, env=self.env)
        except ValueError:  # a NUL byte: no argument holds one
            self.what += " (NUL)"
            return
        self.what += f" ({status})"
        self.faults += message_faults(err)
        if status not in (0, 1, 2):
            self.faults.append(f"status {status}")
        if status == 1:
            self.faults.append("a label was refused only once the study ran: " + err.strip()[:200])
        if status != 0 and (os.path.exists(self.path(out)) or leftovers(self.work, out)):
            self.faults.append("a refusal left output behind")
        if kb > RUN_KB:
            self.faults.append(f"{kb} kB")
        if status == 0:
            if self.check_report(self.path(out)) == 0:
                self.check_links(self.path(out))
            else:
                self.faults.append("no report of a study that ran")
            self.check_python(self.path(out))

    # --- readers ------------------------------------------------------

    def tamper_json(self, path):
        rng = self.rng
        with open(path, "rb") as f:
            text = f.read()
        deep = b"[" * 1_000_000 + b"]" * 1_000_000
        kind = rng.choice(["deep", "deep key", "1e400", "-1e400", "1e-400", "big integer", "nan", "cut", "flip",
                           "duplicate", "kind", "padded"])
        if kind == "deep":
            text = deep
        elif kind == "deep key":
            text = text.replace(b"{", b'{"x": ' + deep + b",", 1)
        elif kind in ("1e400", "-1e400", "1e-400", "big integer", "nan"):
            number = {"1e400": b"1e400", "-1e400": b"-1e400", "1e-400": b"1e-400",
                      "big integer": b"99999999999999999999999999", "nan": b"NaN"}[kind]
            keys = [m.start() for m in re.finditer(rb'": [0-9]', text)]
            if keys:
                at = rng.choice(keys) + 3
                end = at
                while end < len(text) and text[end:end + 1] in b"0123456789.":
                    end += 1
                text = text[:at] + number + text[end:]
        elif kind == "cut":
            text = text[:rng.randint(0, len(text))]
        elif kind == "flip":
            data = bytearray(text)
            for _ in range(rng.randint(1, 8)):
                data[rng.randrange(len(data))] = rng.randrange(256)
            text = bytes(data)
        elif kind == "duplicate":
            text = text.replace(b'"runs": ', b'"runs": 1, "runs": ', 1)
        elif kind == "kind":
            key = rng.choice([b'"settings": ', b'"runs": ', b'"boards": ', b'"exits": ', b'"command": '])
            text = text.replace(key, key + rng.choice([b'"text", "x": ', b"{}, \"x\": ", b"null, \"x\": "]), 1)
        with open(path, "wb") as f:
            f.write(text)
        if kind == "padded":
            os.truncate(path, rng.choice([65 << 20, 500 << 20]))
        return "study.json " + kind

    def tamper_table(self, path):
        rng = self.rng
        with open(path, "rb") as f:
            text = f.read()
        kind = rng.choice(["flip", "cut", "duplicate line", "long line", "sparse"])
        if kind == "flip" and text:
            data = bytearray(text)
            for _ in range(rng.randint(1, 8)):
                data[rng.randrange(len(data))] = rng.choice(b"0123456789,-\n\r\0xe.")
            text = bytes(data)
        elif kind == "cut":
            text = text[:rng.randint(0, len(text))]
        elif kind == "duplicate line":
            lines = text.split(b"\n")
            k = rng.randrange(len(lines))
            lines.insert(k, lines[k])
            text = b"\n".join(lines)
        elif kind == "long line":
            text += b"1," * rng.choice([100000, 3_000_000]) + b"\n"
        with open(path, "wb") as f:
            f.write(text)
        if kind == "sparse":
            os.truncate(path, rng.choice([1 << 30, 4 << 30]))
        return os.path.basename(path) + " " + kind

    def tamper_file(self, path):
        kind = self.rng.choice(["pipe", "zero", "urandom", "folder", "missing", "self link"])
        os.remove(path)
        if kind == "pipe":
            os.mkfifo(path)
        elif kind in ("zero", "urandom"):
            os.symlink(f"/dev/{kind}", path)
        elif kind == "folder":
            os.mkdir(path)
        elif kind == "self link":
            os.symlink(path, path)
        return os.path.basename(path) + " " + kind

    def readers(self):
        rng = self.rng
        folder = self.path("study")
        several = rng.random() < 0.4
        shard = not several and rng.random() < 0.25
        boards = ["two.txt", "one.txt"] if several else [rng.choice(["two.txt", "small.txt"])]
        extra = ["--sweep", "burns=2,5"] if rng.random() < 0.5 else []
        if shard:
            for k in (1, 2):
                self.batch(boards + STUDY + extra + ["--shard", f"{k}/2", "--out", f"part{k}"])
            folder = self.path(f"part{rng.choice([1, 2])}")
        else:
            self.batch(boards + STUDY + extra + ["--out", "study"])
        inside = folder
        if several and rng.random() < 0.6:
            inside = os.path.join(folder, "studies", rng.choice(["two", "one"]))
        names = ["study.json", "runs.csv", "generations.csv", "maps.csv", "flows.csv", "board.txt"]
        if shard:
            names += ["counts.csv", "fire_counts.csv"]
        if several and inside == folder:
            names = ["study.json", "runs.csv", "generations.csv", "maps.csv", "flows.csv", "boards/one.txt"]
        name = rng.choice(names)
        target = os.path.join(inside, name)
        way = rng.random()
        if several and inside != folder and way < 0.1:
            shutil.move(inside, self.path("elsewhere"))
            os.symlink(self.path("elsewhere"), inside)
            self.what = "a board's study a link"
        elif name == "study.json" and way < 0.7:
            self.what = self.tamper_json(target)
        elif name.endswith(".csv") and way < 0.7:
            self.what = self.tamper_table(target)
        else:
            self.what = self.tamper_file(target)
        if shard:
            status, err, kb = self.batch(["--merge", "merged", "part1", "part2"], timeout=90)
            self.faults += message_faults(err)
            if status not in (0, 1):
                self.faults.append(f"--merge: status {status}")
            if status == 1 and "part" not in err:
                self.faults.append("--merge does not name the folder: " + err.strip()[:200])
            if status != 0 and (os.path.exists(self.path("merged")) or leftovers(self.work, "merged")):
                self.faults.append("a refused merge left output behind")
            if kb > READER_KB:
                self.faults.append(f"--merge: {kb} kB")
            self.what += f" (merge {status})"
            return
        status = self.check_report(folder)
        self.check_python(folder)
        self.what += f" (report {status})"


def built_python(build):
    """The interpreter the module was built for, as the build's cache names it."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for line in f:
                if line.startswith("Python_EXECUTABLE:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return "/usr/bin/python3"


def attack(args):
    programs, env, seed, case, k = args
    trial = Trial(programs, env, seed, case, k)
    try:
        getattr(trial, case)()
        return case, k, trial.what, trial.faults
    except Exception as e:  # a fault of the attack itself, shown as such
        return case, k, trial.what, [f"attack error: {e!r}"]
    finally:
        trial.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("--seed", type=int, default=34)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--case", choices=["lists", "labels", "readers"], action="append")
    a = parser.parse_args()
    batch = os.path.join(a.build, "src", "batch", "flarvik-batch")
    if not os.path.exists(batch):  # a tree from before src/tools was renamed
        batch = os.path.join(a.build, "src", "tools", "flarvik-batch")
    programs = {"batch": batch,
                "report": os.path.join(a.build, "src", "report", "flarvik-report")}
    for program in programs.values():
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is not built")
    env = dict(os.environ, ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0",
               UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1")
    programs["python"] = built_python(a.build)
    programs["python_env"] = dict(env, PYTHONPATH=os.path.join(a.build, "python"), PYTHONDONTWRITEBYTECODE="1")
    cases = a.case or ["lists", "labels", "readers"]
    trials = [(programs, env, a.seed, case, k) for case in cases for k in range(a.count)]
    with ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(attack, trials))
    found = 0
    for case in cases:
        mine = [r for r in results if r[0] == case]
        kinds = Counter(what.split(" (")[0] for _, _, what, _ in mine)
        faulty = [r for r in mine if r[3]]
        found += len(faulty)
        print(f"{case}: {len(mine)} trials, {len(faulty)} with faults; " +
              ", ".join(f"{kind}: {n}" for kind, n in sorted(kinds.items())))
        for _, k, what, faults in faulty:
            print(f"  {case} {k} ({what}): {'; '.join(faults)}")
    return 0 if found == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
