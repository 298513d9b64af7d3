#!/usr/bin/env python3
"""Sector images made by Debian's disk tools (mtools, dosfstools, cpmtools, hfsutils) are
encoded to flux with fluxtrack, decoded back, compared byte for byte, and checked again by
the same tools. Fails when the family's tools are not installed (scripts/setup installs them)."""
import argparse
import os
import random
import shlex
import shutil
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser()
parser.add_argument("--emulator", default="")
parser.add_argument("--tool", required=True)
parser.add_argument("--family", required=True, choices=["msdos", "atari", "cpm", "hfs"])
args = parser.parse_args()
fluxtrack = shlex.split(args.emulator) + [args.tool]

NEEDS = {"msdos": ["mformat", "mcopy", "mdir", "fsck.fat"], "atari": ["mformat", "mcopy", "mdir", "fsck.fat"],
         "cpm": ["mkfs.cpm", "cpmcp", "cpmls"], "hfs": ["hformat", "hmount", "hcopy", "hls", "humount"]}
missing = [t for t in NEEDS[args.family] if not shutil.which(t) and not os.path.exists("/usr/sbin/" + t)]
if missing:
    print("not installed (scripts/setup installs them):", " ".join(missing))
    sys.exit(1)

tmp = tempfile.mkdtemp()
env = dict(os.environ, HOME=tmp, MTOOLS_SKIP_CHECK="1")
failures = []


def sh(*argv, check=True):
    p = subprocess.run([str(a) for a in argv], capture_output=True, text=True, env=env, timeout=240)
    if check and p.returncode != 0:
        raise RuntimeError("%s failed: %s %s" % (argv[0], p.stdout, p.stderr))
    return p


def files():
    rng = random.Random(3)
    paths = []
    for name, size in (("readme.txt", 900), ("data.bin", 23000)):
        path = os.path.join(tmp, name)
        with open(path, "wb") as f:
            f.write(bytes(rng.randrange(256) for _ in range(size)))
        paths.append(path)
    return paths


def through_flux(row, image):
    """Encodes the image to flux and decodes it back; returns the decoded image's path."""
    flux, out = image + ".flux", image + ".out"
    sh(*fluxtrack, "encode", row, image, flux)
    p = sh(*fluxtrack, "decode", row, flux, out, check=False)
    if p.returncode != 0:
        failures.append("row %d: decode reported failures:\n%s" % (row, p.stdout[-2000:]))
    if open(image, "rb").read() != open(out, "rb").read():
        failures.append("row %d: decoded image differs" % row)
    return out


def fat(row, *mformat):
    image = os.path.join(tmp, "row%d.img" % row)
    sh("mformat", "-C", "-i", image, *mformat, "::")
    for path in files():
        sh("mcopy", "-i", image, path, "::" + os.path.basename(path).upper())
    out = through_flux(row, image)
    fsck = shutil.which("fsck.fat") or "/usr/sbin/fsck.fat"
    if sh(fsck, "-n", out, check=False).returncode != 0:
        failures.append("row %d: fsck.fat -n rejects the decoded image" % row)
    listing = sh("mdir", "-i", out, "::").stdout
    if "README" not in listing or "DATA" not in listing:
        failures.append("row %d: mdir does not list the files:\n%s" % (row, listing))
    print("row %d: FAT image through flux and back" % row)


def cpm(row, diskdef):
    image = os.path.join(tmp, "row%d.img" % row)
    sh("mkfs.cpm", "-f", diskdef, image)
    for path in files():
        sh("cpmcp", "-f", diskdef, image, path, "0:" + os.path.basename(path))
    # The tool writes only as far as it needs; the rest of the disk is unused (0xE5).
    with open(image, "ab") as f:
        f.write(b"\xe5" * (184320 - os.path.getsize(image)))
    out = through_flux(row, image)
    listing = sh("cpmls", "-f", diskdef, out).stdout
    if "readme.txt" not in listing or "data.bin" not in listing:
        failures.append("row %d: cpmls does not list the files:\n%s" % (row, listing))
    print("row %d: CP/M image through flux and back" % row)


def hfs(row, size):
    image = os.path.join(tmp, "row%d.img" % row)
    with open(image, "wb") as f:
        f.write(bytes(size))
    sh("hformat", "-l", "Flux", image)
    sh("hmount", image)
    for path in files():
        sh("hcopy", "-r", path, ":" + os.path.basename(path))
    sh("humount")
    out = through_flux(row, image)
    sh("hmount", out)
    listing = sh("hls").stdout
    sh("humount")
    if "readme.txt" not in listing or "data.bin" not in listing:
        failures.append("row %d: hls does not list the files:\n%s" % (row, listing))
    print("row %d: HFS image through flux and back" % row)


try:
    if args.family == "msdos":
        for row, size in ((2, 720), (3, 1440), (17, 1200), (18, 360), (15, 320)):
            fat(row, "-f", size)
    elif args.family == "atari":
        fat(43, "-t", 80, "-h", 2, "-s", 9, "-a")
        fat(44, "-t", 80, "-h", 1, "-s", 9, "-a")
    elif args.family == "cpm":
        cpm(40, "cpcdata")
        cpm(42, "pcw")
    else:
        hfs(9, 819200)  # the tools make no volume below 800K, so row 10 has no outside image
finally:
    shutil.rmtree(tmp, ignore_errors=True)

for f in failures:
    print("FAIL:", f)
print("%s: %d checks failed" % (args.family, len(failures)))
sys.exit(1 if failures else 0)
