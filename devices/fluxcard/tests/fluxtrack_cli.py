#!/usr/bin/env python3
"""Runs the fluxtrack tool as a user would: listing rows, round trips of sector images,
damaged and incomplete flux files, and bad arguments."""
import argparse
import os
import pty
import random
import select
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

    # Progress of a decode goes to standard error, never into the report on standard output:
    # lines per tenth of the disk when captured, one rewritten line on a terminal.
    rc, out, err = run("decode", 29, p("t.flux"), p("out.img"))
    steps = [l for l in err.splitlines() if l.startswith("fluxtrack: decoded ")]
    check(rc == 0 and len(steps) == 10 and steps[-1] == "fluxtrack: decoded 40 of 40 tracks", "progress lines: %r" % err)
    check("fluxtrack: decoded 4 of" not in out and out.count(": ok") == 40, "the report holds no progress")
    master, slave = pty.openpty()
    proc = subprocess.run(base + ["decode", "29", p("t.flux"), p("out.img")], stdout=subprocess.PIPE, stderr=slave,
                          timeout=240)
    os.close(slave)
    shown = b""
    while select.select([master], [], [], 0)[0]:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        shown += chunk
    os.close(master)
    check(proc.returncode == 0 and b"\rfluxtrack: decoding track 40 of 40" in shown and b"\n" not in shown,
          "a terminal gets one rewritten progress line: %r" % shown[-120:])

    # The output path is checked before any work, and an input is never written over.
    open(p("keep.flux"), "wb").write(b"old contents")
    os.symlink(p("t.flux"), p("link.flux"))
    flux_before = open(p("t.flux"), "rb").read()
    for argv, text in ((("decode", 29, p("missing.flux"), p("no/such/folder/out.img")), "folder " + p("no/such/folder") + " does not exist"),
                       (("decode", 29, p("t.flux"), p("in.img/out.img")), "is not a folder"),
                       (("decode", 29, p("t.flux"), tmp), "it is a folder"),
                       (("decode", 29, p("t.flux"), p("t.flux")), "refusing to write over the input file"),
                       (("decode", 29, p("t.flux"), p("link.flux")), "refusing to write over the input file"),
                       (("encode", 29, p("in.img"), p("./in.img")), "refusing to write over the input file"),
                       (("encode", 29, p("bad.flux"), p("keep.flux")), "takes exactly 92160"),
                       (("encode", 29, p("bad.flux"), p("new.flux")), "takes exactly 92160")):
        rc, out, err = run(*argv)
        check(rc == 1 and text in err and out == "" and "decoded" not in err, "%s -> %r" % (" ".join(map(str, argv)), err.strip()))
    check(open(p("t.flux"), "rb").read() == flux_before, "the input is left as it was")
    check(open(p("in.img"), "rb").read() == image, "the image input is left as it was")
    check(open(p("keep.flux"), "rb").read() == b"old contents", "a failed run leaves an existing output alone")
    check(not os.path.exists(p("new.flux")), "a failed run leaves no new output behind")
    if os.geteuid() != 0:
        os.mkdir(p("locked"), 0o555)
        rc, out, err = run("decode", 29, p("t.flux"), p("locked/out.img"))
        check(rc == 1 and "Permission denied" in err and out == "", "a folder that cannot be written: %r" % err.strip())

    # Bad arguments and inputs give a clear message and status 1.
    for argv, text in (((), "usage"), (("encode", 99, "a", "b"), "row must be"), (("decode", "x", "a", "b"), "row must be"),
                       (("encode", 4, "a", "b"), "name only"), (("encode", 29, p("missing.img"), p("o")), "cannot open"),
                       (("encode", 29, p("bad.flux"), p("o")), "takes exactly 92160")):
        rc, out, err = run(*argv)
        check(rc == 1 and text in err, "%s -> %r" % (" ".join(map(str, argv)), err.strip()))

print("fluxtrack: %d checks failed" % len(failures))
sys.exit(1 if failures else 0)
