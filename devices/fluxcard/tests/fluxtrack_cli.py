#!/usr/bin/env python3
"""Runs the fluxtrack tool as a user would: listing rows, round trips of sector images,
damaged and incomplete flux files, and bad arguments."""
import argparse
import os
import random
import shlex
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser()
parser.add_argument("--emulator", default="")
parser.add_argument("--tool", required=True)
args = parser.parse_args()
base = shlex.split(args.emulator) + [args.tool]
failures = []


def run(*argv):
    p = subprocess.run(base + [str(a) for a in argv], capture_output=True, text=True, timeout=240)
    return p.returncode, p.stdout, p.stderr


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def tracks_of(data):
    """Splits a flux file into its tracks (samples without the end byte)."""
    tracks, cur = [], bytearray()
    for b in data:
        if b & 0x80:
            tracks.append(bytes(cur))
            cur = bytearray()
        else:
            cur.append(b)
    return tracks


def join(tracks):
    return b"".join(t + b"\xff" for t in tracks)


with tempfile.TemporaryDirectory() as tmp:
    p = lambda name: os.path.join(tmp, name)

    rc, out, _ = run("rows")
    lines = out.splitlines()
    check(rc == 0 and len(lines) == 46, "rows lists a header and 45 rows")
    check(any(l.split()[:1] == ["40"] and "NEC765 MFM" in l and "184320" in l for l in lines), "row 40 with its size and codec")
    check(sum("name only" in l for l in lines) == 21, "21 name-only rows")

    rng = random.Random(7)
    for row, size in ((29, 92160), (16, 174848), (42, 184320), (10, 409600)):
        image = bytes(rng.randrange(256) for _ in range(size))
        open(p("in.img"), "wb").write(image)
        rc, out, err = run("encode", row, p("in.img"), p("t.flux"))
        check(rc == 0, "encode row %d: %s" % (row, err))
        rc, out, err = run("decode", row, p("t.flux"), p("out.img"))
        check(rc == 0, "decode row %d" % row)
        check(open(p("out.img"), "rb").read() == image, "row %d decodes byte-identical" % row)
        check(out.count(": ok") == len(tracks_of(open(p("t.flux"), "rb").read())), "row %d reports every track ok" % row)

    # Damage the row-29 flux of the last image: cut track 3 short, replace track 5 with
    # noise, drop the last track.
    image = bytes(rng.randrange(256) for _ in range(92160))
    open(p("in.img"), "wb").write(image)
    run("encode", 29, p("in.img"), p("t.flux"))
    tracks = tracks_of(open(p("t.flux"), "rb").read())
    tracks[3] = tracks[3][: len(tracks[3]) // 2]
    tracks[5] = bytes(rng.randrange(1, 128) for _ in range(len(tracks[5])))
    open(p("bad.flux"), "wb").write(join(tracks[:-1]))
    rc, out, _ = run("decode", 29, p("bad.flux"), p("out.img"))
    check(rc == 2, "a damaged flux file exits with 2")
    report = {int(l.split()[1]): l for l in out.splitlines() if l.startswith("track")}
    check(report[0].endswith(": ok"), "track 0 ok")
    failed = lambda line: [int(x) for x in line.split("failed sectors")[1].split()] if "failed sectors" in line else []
    check(8 in failed(report[3]) and 0 not in failed(report[3]), "track 3 fails its later sectors only: " + report[3])
    check(failed(report[5]) == list(range(9)), "track 5 fails every sector")
    check("missing from the flux file" in report[39], "track 39 is missing")
    out_img = open(p("out.img"), "rb").read()
    check(len(out_img) == 92160, "the image is written whole")
    check(out_img[: 3 * 2304] == image[: 3 * 2304], "good tracks are kept")
    check(out_img[3 * 2304 : 3 * 2304 + 256] == image[3 * 2304 : 3 * 2304 + 256], "the sectors before the cut are kept")

    # Bad arguments and inputs give a clear message and status 1.
    for argv, text in (((), "usage"), (("encode", 99, "a", "b"), "row must be"), (("decode", "x", "a", "b"), "row must be"),
                       (("encode", 4, "a", "b"), "name only"), (("encode", 29, p("missing.img"), p("o")), "cannot open"),
                       (("encode", 29, p("bad.flux"), p("o")), "takes exactly 92160")):
        rc, out, err = run(*argv)
        check(rc == 1 and text in err, "%s -> %r" % (" ".join(map(str, argv)), err.strip()))

print("fluxtrack: %d checks failed" % len(failures))
sys.exit(1 if failures else 0)
