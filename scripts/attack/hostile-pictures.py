#!/usr/bin/env python3
"""An attack on flarvik-import with hostile plan pictures; ctest runs a short
form (attack_hostile_pictures, 40 trials), the long one is run by hand, best
on a tree built with the sanitizers (--build build/asan).

COUNT pictures are made with a seed, so a run can be repeated: the example
plans and small pictures made here, mutated (bits flipped, bytes replaced,
inserted or cut, chunks and markers broken, sizes in the headers changed),
SVGs with hostile parts (references to themselves, to each other, to a
FIFO, to devices and files elsewhere, entities from outside, nested and
damaged embedded pictures, text, deep nesting, huge numbers), compressed
SVGs (mutated, packed twice, cut short, unpacking to more than the bound),
other formats Qt could read, FIFOs, devices, folders and links to them.
Each is imported once. Listed as faults: an exit status other than 0 and 1
(a signal, a hang past the time limit), a refusal that is not one line
beginning with "flarvik-import: ", anything on the standard error after a
success, a board left by a failure, a board that is not one (rows of 0 and 1
ending in CR LF, 3 to 100 of them, all as long), and any sanitizer report.

A run whose leak checker fails by itself (LeakSanitizer's thread that
stops the others crashes on a few runs, the program being clean under
valgrind) is run again without it, counted apart.

  scripts/attack/hostile-pictures.py [--count N] [--seed S] [--build DIR | --program EXE] [--jobs J]
"""
import argparse
import base64
import gzip
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PLANS = os.path.join(ROOT, "examples", "plans")
SANITIZER_MARKS = ("Sanitizer", "runtime error:")
TIME_LIMIT = 60


def sanitizer_environment():
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "halt_on_error=1:abort_on_error=1:detect_leaks=1"
    env["UBSAN_OPTIONS"] = "halt_on_error=1:print_stacktrace=1"
    env["LSAN_OPTIONS"] = f"suppressions={ROOT}/scripts/lsan.supp:print_suppressions=0"
    return env


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, rows, colour_type=0, depth=8, extra=b""):
    """A PNG of the given rows (bytes without the filter byte)."""
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0))
            + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def outline_png(width=120, height=80):
    rows = []
    for y in range(height):
        wall_row = y < 3 or y >= height - 3
        rows.append(bytes(0 if wall_row or x < 3 or x >= width - 3 else 255 for x in range(width)))
    return png(width, height, rows)


SVG_START = ("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
             "viewBox='0 0 200 120'><rect x='10' y='10' width='180' height='100' fill='none' stroke='black' "
             "stroke-width='4'/>")


def svg(inside):
    return (SVG_START + inside + "</svg>").encode()


def mutate_bytes(rng, data):
    data = bytearray(data)
    for _ in range(1 + rng.randrange(4)):
        size = len(data)
        at = rng.randrange(size + 1)
        choice = rng.randrange(7)
        if choice == 0 and size:
            data[rng.randrange(size)] ^= 1 << rng.randrange(8)
        elif choice == 1 and size:
            for _ in range(1 + rng.randrange(8)):
                data[rng.randrange(size)] = rng.choice([0, 0xFF, 0x7F, 0x80, rng.randrange(256)])
        elif choice == 2:
            data[at:at] = bytes(rng.randrange(256) for _ in range(1 + rng.randrange(32)))
        elif choice == 3:
            del data[at:at + 1 + rng.randrange(256)]
        elif choice == 4:
            del data[max(1, size * rng.randrange(1, 100) // 100):]  # cut short
        elif choice == 5 and size > 64:
            start = rng.randrange(size - 32)
            data[at:at] = data[start:start + 1 + rng.randrange(min(4096, size - start))]  # repeat a stretch
        else:
            data[at:at] = rng.choice([b"\xff\xd9", b"\xff\xd8", b"\xff\xda\x00\x02", b"IEND", b"IDAT", b"\x00" * 16])
    return bytes(data)


def mutate_png_header(rng, data):
    """Another size, depth or colour type in IHDR, its checksum mended or not."""
    data = bytearray(data)
    if len(data) < 33:
        return bytes(data)
    width = rng.choice([0, 1, 3, 65535, 20000, 2**31 - 1, 2**32 - 1, rng.randrange(1, 5000)])
    height = rng.choice([0, 1, 3, 65535, 20000, 2**31 - 1, rng.randrange(1, 5000)])
    data[16:24] = struct.pack(">II", width, height)
    if rng.random() < 0.3:
        data[24] = rng.choice([1, 2, 4, 8, 16, 3, 7])
        data[25] = rng.choice([0, 2, 3, 4, 6, 5])
    if rng.random() < 0.8:
        data[29:33] = struct.pack(">I", zlib.crc32(bytes(data[12:29])) & 0xFFFFFFFF)
    return bytes(data)


def png_chunks(data):
    """The chunks of a PNG as [kind, data]; None when it has none to read."""
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return None
    chunks, at = [], 8
    while at + 12 <= len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        chunks.append([data[at + 4:at + 8], data[at + 8:at + 8 + length]])
        at += 12 + length
    return chunks


def mutate_png_chunks(rng, data):
    """Changes inside the chunks with their checksums mended, so that the
    decoder gets past them: chunk data, the image data unpacked and packed
    again, chunks dropped, doubled or moved, and ancillary chunks added."""
    chunks = png_chunks(data)
    if not chunks:
        return data
    for _ in range(1 + rng.randrange(3)):
        choice = rng.randrange(5)
        k = rng.randrange(len(chunks))
        if choice == 0:
            chunks[k][1] = mutate_bytes(rng, chunks[k][1]) if chunks[k][1] else b"\0"
        elif choice == 1:
            idat = [c for c in chunks if c[0] == b"IDAT"]
            if idat:
                try:
                    raw = zlib.decompress(b"".join(c[1] for c in idat))
                except zlib.error:
                    raw = b""
                raw = mutate_bytes(rng, raw) if raw else bytes(64)
                chunks = [c for c in chunks if c[0] != b"IDAT"]
                chunks.insert(min(1, len(chunks)), [b"IDAT", zlib.compress(raw)])
        elif choice == 2:
            del chunks[k]
        elif choice == 3:
            chunks.insert(rng.randrange(len(chunks) + 1), list(chunks[k]))
        else:
            chunks.insert(rng.randrange(1, len(chunks) + 1), rng.choice([
                [b"tEXt", b"Title\0" + bytes(rng.randrange(256) for _ in range(40))],
                [b"zTXt", b"Title\0\0" + zlib.compress(b" " * (8 << 20))],
                [b"iCCP", b"icc\0\0" + zlib.compress(bytes(rng.randrange(256) for _ in range(300)))],
                [b"PLTE", bytes(rng.randrange(256) for _ in range(3 * rng.randrange(1, 300)))],
                [b"tRNS", bytes(rng.randrange(256) for _ in range(rng.randrange(1, 300)))],
                [b"gAMA", struct.pack(">I", rng.choice([0, 1, 45455, 2**32 - 1]))],
                [b"sBIT", bytes([rng.randrange(256) for _ in range(4)])],
                [b"acTL", struct.pack(">II", 2**31, 0)],
                [b"eXIf", b"MM\0*" + bytes(rng.randrange(256) for _ in range(60))],
            ]))
    return b"\x89PNG\r\n\x1a\n" + b"".join(chunk(kind, body) for kind, body in chunks)


def mutate_jpeg_frame(rng, data):
    """Another size or number of components in the frame header."""
    data = bytearray(data)
    for marker in (b"\xff\xc0", b"\xff\xc2", b"\xff\xc1"):
        at = data.find(marker)
        if at >= 0 and at + 10 <= len(data):
            data[at + 5:at + 9] = struct.pack(">HH", rng.choice([0, 1, 8, 20000, 65535, rng.randrange(1, 4000)]),
                                              rng.choice([0, 1, 8, 20000, 65535, rng.randrange(1, 4000)]))
            if rng.random() < 0.3:
                data[at + 9] = rng.choice([0, 1, 2, 3, 4, 255])
            break
    return bytes(data)


def hostile_svg(rng, work):
    """An SVG with one or more hostile parts, and what it refers to."""
    outline = base64.b64encode(outline_png()).decode()
    with open(os.path.join(PLANS, "hall.jpg"), "rb") as f:
        hall = f.read()
    parts = [
        "<image width='50' height='50' xlink:href='self.svg'/>",
        "<image width='50' height='50' xlink:href='other.svg'/>",
        "<image width='50' height='50' xlink:href='fifo'/>",
        "<image width='50' height='50' xlink:href='/dev/stdin'/>",
        "<image width='50' height='50' xlink:href='/dev/zero'/>",
        f"<image width='50' height='50' href='{PLANS}/flat.png'/>",
        "<image width='50' height='50' xlink:href='file:///etc/passwd'/>",
        "<image width='50' height='50' xlink:href='http://127.0.0.1:9/x.png'/>",
        f"<image width='50' height='50' xlink:href='data:image/png;base64,{outline}'/>",
        "<image width='50' height='50' xlink:href='data:image/jpeg;base64,"
        + base64.b64encode(hall[:len(hall) // 2]).decode() + "'/>",
        "<image width='50' height='50' xlink:href='data:image/svg+xml;base64,"
        + base64.b64encode(svg("<image xlink:href='self.svg'/>")).decode() + "'/>",
        "<image width='50' height='50' xlink:href='data:image/png;base64,"
        + base64.b64encode(mutate_png_header(rng, outline_png())).decode() + "'/>",
        "<text x='40' y='60' font-size='20'>Kuchnia</text>",
        "<text x='1e30' y='-1e30' font-size='1e20'>&#x1F525;ąę</text>",
        "<g id='a'><use xlink:href='#a'/></g>",
        "<use xlink:href='other.svg#a'/>",
        "<rect x='1e308' y='-1e308' width='1e308' height='nan'/>",
        "<path d='" + "M 0 0 L 200 120 " * rng.randrange(1, 2000) + "'/>",
        "<g>" * 3000 + "<rect width='5' height='5'/>" + "</g>" * 3000,
        "<style>@import url(other.css); rect { fill: url(other.svg#g) }</style>",
        "<a xlink:href='http://example.com/'><rect width='5' height='5'/></a>",
    ]
    # Half of them only with parts an SVG plan may hold, so that they are read.
    allowed = parts[8:9] + parts[12:15] + parts[16:19] + parts[20:]
    inside = "".join(rng.choice(allowed if rng.random() < 0.5 else parts) for _ in range(1 + rng.randrange(3)))
    text = svg(inside)
    if rng.random() < 0.15:
        text = (b"<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY e SYSTEM 'file:///etc/passwd'>"
                b"<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
                b"<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]>" + text.replace(b"</svg>", b"<text>&c;&e;</text></svg>"))
    if rng.random() < 0.3:
        text = mutate_bytes(rng, text)
    with open(os.path.join(work, "other.svg"), "wb") as f:
        f.write(svg("<image width='50' height='50' xlink:href='self.svg'/>"))
    return text


def make_picture(rng, work):
    """Writes one hostile picture into `work`; returns its path and its kind."""
    path = os.path.join(work, rng.choice(["plan.png", "plan.jpg", "plan.svg", "plan.svgz", "plan", "self.svg"]))
    kind = rng.choice(["png", "png", "png-header", "jpeg", "jpeg", "svg", "svg", "svgz", "other-format", "special"])
    data = None
    if kind == "png":
        with open(os.path.join(PLANS, rng.choice(["flat.png", "corner-flat.png"])), "rb") as f:
            source = rng.choice([f.read(), outline_png()])
        data = mutate_png_chunks(rng, source) if rng.random() < 0.6 else mutate_bytes(rng, source)
    elif kind == "png-header":
        data = mutate_png_header(rng, outline_png())
        if rng.random() < 0.5:
            data = mutate_bytes(rng, data)
    elif kind == "jpeg":
        with open(os.path.join(PLANS, "hall.jpg"), "rb") as f:
            source = f.read()
        data = mutate_jpeg_frame(rng, source) if rng.random() < 0.3 else mutate_bytes(rng, source)
    elif kind == "svg":
        if rng.random() < 0.3:
            with open(os.path.join(PLANS, "office.svg"), "rb") as f:
                data = mutate_bytes(rng, f.read())
        else:
            data = hostile_svg(rng, work)
            path = os.path.join(work, "self.svg")
    elif kind == "svgz":
        choice = rng.randrange(5)
        text = hostile_svg(rng, work) if rng.random() < 0.5 else svg("")
        if choice == 0:
            data = gzip.compress(text)
        elif choice == 1:
            data = gzip.compress(gzip.compress(text))
        elif choice == 2:
            packed = gzip.compress(text)
            data = packed[:rng.randrange(1, len(packed))]
        elif choice == 3:  # unpacks to more than the bound
            data = gzip.compress(text.replace(b"</svg>", b" " * (65 << 20) + b"</svg>"), compresslevel=1)
        else:
            data = mutate_bytes(rng, gzip.compress(text))
    elif kind == "other-format":
        data = rng.choice([
            b"BM" + bytes(60), b"GIF89a" + bytes(40), b"II*\0" + bytes(40), b"MM\0*" + bytes(40),
            b"RIFF\x1a\0\0\0WEBPVP8 " + bytes(20), b"\0\0\1\0\1\0" + bytes(40), b"P6\n2 2\n255\n" + bytes(12),
            b"/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #000000\", \"a\"};\n", b"%PDF-1.4\n", b"",
            b"\xff\xd8", b"\x89PNG\r\n\x1a\n", bytes(rng.randrange(256) for _ in range(rng.randrange(1, 2000))),
        ])
    else:
        target = rng.choice(["fifo", "/dev/zero", "/dev/stdin", "/dev/null", "folder", "missing", "flat"])
        if target == "fifo":
            os.mkfifo(os.path.join(work, "fifo"))
            target = os.path.join(work, "fifo")
        elif target == "folder":
            os.mkdir(os.path.join(work, "folder"))
            target = os.path.join(work, "folder")
        elif target == "missing":
            target = os.path.join(work, "missing.png")
        elif target == "flat":
            target = os.path.join(PLANS, "flat.png")
        if rng.random() < 0.5:
            return target, "special " + os.path.basename(target)
        os.symlink(target, path)
        return path, "link to " + os.path.basename(target)
    with open(path, "wb") as f:
        f.write(data)
    if kind == "svg" and rng.random() < 0.3 and not os.path.exists(os.path.join(work, "fifo")):
        os.mkfifo(os.path.join(work, "fifo"))
    return path, kind


def board_problem(path):
    with open(path, "rb") as f:
        text = f.read()
    if not text.endswith(b"\r\n"):
        return "no CR LF at the end"
    rows = text[:-2].split(b"\r\n")
    if not 3 <= len(rows) <= 100:
        return f"{len(rows)} rows"
    if any(len(row) != len(rows[0]) or not re.fullmatch(rb"[01]{3,100}", row) for row in rows):
        return "rows that are not 3 to 100 cells of 0 and 1, all as long"
    return None


LSAN_FAILURE = "LeakSanitizer has encountered a fatal error"


def run(args, work, env):
    """Exit status, standard output and standard error of one import."""
    # A standard input that never ends: a picture that reads it waits.
    never, writer = os.pipe()
    try:
        done = subprocess.run(args, stdin=never, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work, env=env,
                              timeout=TIME_LIMIT)
        return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return "timeout", "", ""
    finally:
        os.close(never)
        os.close(writer)


def attack_one(k, program, seed, env):
    rng = random.Random(seed * 1_000_003 + k)
    work = tempfile.mkdtemp(prefix="flarvik-pictures-")
    try:
        picture, kind = make_picture(rng, work)
        board = os.path.join(work, "out", "board.txt")
        os.mkdir(os.path.dirname(board))
        options = rng.choice([[], ["--width", "40"], ["--cell-size", "0.5", "--scale", "20"], ["--exits", "none"],
                              ["--max-door", "2"], ["--invert"], ["--cell-size", "1e-9", "--scale", "1"]])
        args = [program, picture, *options, "-o", board]
        status, out, err = run(args, work, env)
        lsan_failed = LSAN_FAILURE in err
        if lsan_failed:
            # The leak checker's own failure (its thread that stops the others
            # crashes on some runs): the run again without it must be clean.
            if os.path.exists(board):
                os.remove(board)
            quiet = dict(env, ASAN_OPTIONS=env.get("ASAN_OPTIONS", "").replace("detect_leaks=1", "detect_leaks=0"))
            status, out, err = run(args, work, quiet)
            kind += " (leak check failed)"
        faults = []
        if status not in (0, 1):
            faults.append(f"exit status {status}")
        if any(mark in err for mark in SANITIZER_MARKS):
            faults.append("sanitizer report")
        left = sorted(os.listdir(os.path.dirname(board)))
        if status == 0:
            if err:
                faults.append("standard error after a success")
            if out.count("\n") != 1:
                faults.append("not one line on the standard output")
            if left != ["board.txt"]:
                faults.append("the output folder holds " + " ".join(left))
            elif (problem := board_problem(board)) is not None:
                faults.append("a board that is not one: " + problem)
        elif status == 1:
            if not err.startswith("flarvik-import: ") or err.count("\n") != 1 or not err.endswith("\n"):
                faults.append("a refusal that is not one line")
            if out:
                faults.append("standard output after a failure")
            if left:
                faults.append("a failure left " + " ".join(left))
        return k, kind, status, faults, args, err[:300]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=400)
    parser.add_argument("--seed", type=int, default=14)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--program", help="flarvik-import to attack (default: the one in --build)")
    a = parser.parse_args()
    program = os.path.abspath(a.program or os.path.join(a.build, "src", "import", "flarvik-import"))
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} is not built")
    env = sanitizer_environment()
    with ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(lambda k: attack_one(k, program, a.seed, env), range(a.count)))

    kinds = Counter(kind.split(" ")[0] for _, kind, _, _, _, _ in results)
    statuses = Counter(str(status) for _, _, status, _, _, _ in results)
    faults = [r for r in results if r[3]]
    for k, kind, status, f, args, err in faults:
        print(f"picture {k} ({kind}): {'; '.join(f)}\n  {' '.join(args)}\n  {err}")
    print(f"pictures: {a.count} (seed {a.seed}): " + ", ".join(f"{k}: {n}" for k, n in sorted(kinds.items())))
    print("flarvik-import exit statuses: " + ", ".join(f"{s}: {n}" for s, n in sorted(statuses.items())))
    lsan = sum(1 for r in results if "(leak check failed)" in r[1])
    if lsan:
        print(f"runs whose leak check failed and that were run again without it: {lsan}")
    print(f"pictures with faults: {len(faults)}")
    return 0 if not faults else 1


if __name__ == "__main__":
    sys.exit(main())
