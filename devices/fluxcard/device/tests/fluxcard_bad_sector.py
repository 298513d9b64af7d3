#!/usr/bin/env python3
"""A 720K FAT disk with one damaged sector. mkfs.fat and mcopy make the image, fluxtrack
encodes it (row 2, msdosdd), a run of intervals inside one sector's data field of track 64
is overwritten, and `fluxtrack decode` must report exactly that one sector failed: its block
is the one the checks expect lost.
  --check reads:     runs the device test binary on the disk (single and multi-block reads).
  --check blockcopy: boots a machine with the flux file in drive 1 of a floppy card and runs
                     BlockCopy TO= from its shell; one block is named lost and left as zeros,
                     every other block of the file is the image's."""
import argparse, os, re, shlex, shutil, subprocess, sys, tempfile

TRACK = 64
SECTORS = 9
SECTOR = 5  # the damaged one, counted from 0
DAMAGED = 900  # intervals


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw)


def tracks_of(flux):
    """The flux file's tracks: runs of interval bytes, each ended by a byte with bit 7 set."""
    tracks, start = [], 0
    for i, b in enumerate(flux):
        if b & 0x80:
            tracks.append((start, i))
            start = i + 1
    return tracks


def damage(flux, sector):
    """The flux with DAMAGED intervals in the middle of the sector's data field of TRACK set
    to the track's longest interval. Where the field lies is found by time: the MS-DOS track
    is a preamble of 106 bytes, sectors of 653 bytes (the data 60 bytes in) and 2,046 bytes
    of gap, all at one bit rate."""
    start, end = tracks_of(flux)[TRACK]
    intervals = flux[start:end]
    total = sum(intervals)
    middle = (106 + sector * 653 + 60 + 256) / (106 + SECTORS * 653 + 2046) * total
    at, elapsed = 0, 0
    while elapsed < middle:
        elapsed += intervals[at]
        at += 1
    at = start + at - DAMAGED // 2
    longest = max(intervals)
    return flux[:at] + bytes([longest]) * DAMAGED + flux[at + DAMAGED:]


def make_disk(d, emulator, fluxtrack):
    """The image, the damaged flux file and the block fluxtrack reports lost."""
    image, flux, damaged = (os.path.join(d, n) for n in ("fat.img", "fat.flux", "bad.flux"))
    payload = os.path.join(d, "DATA.BIN")
    with open(payload, "wb") as f:  # from the data area's start past track 64
        f.write(bytes((i * 31 + i // 509) % 251 for i in range(420000)))
    run(["mkfs.fat", "-C", image, "720"])
    run(["mcopy", "-i", image, payload, "::DATA.BIN"])
    tool = shlex.split(emulator) + [fluxtrack]
    run(tool + ["encode", "2", image, flux])
    with open(damaged, "wb") as f:
        f.write(damage(open(flux, "rb").read(), SECTOR))
    r = subprocess.run(tool + ["decode", "2", damaged, os.path.join(d, "decoded.img")], capture_output=True, text=True)
    failed = [l for l in r.stdout.splitlines() if re.match(r"track +\d+ \(", l) and not l.endswith(": ok")]
    m = re.match(r"track +(\d+) \(cylinder +\d+ side \d\): failed sectors (\d+)$", failed[0]) if len(failed) == 1 else None
    if r.returncode != 2 or not m or int(m.group(1)) != TRACK or int(m.group(2)) != SECTOR:
        sys.exit("fluxtrack decode does not report sector %d of track %d alone failed (rc %d):\n%s" %
                 (SECTOR, TRACK, r.returncode, "\n".join(failed) or r.stdout))
    return image, damaged, TRACK * SECTORS + SECTOR


def check_reads(a, image, flux, block):
    env = dict(os.environ, FLUXCARD_BAD_FLUX=flux, FLUXCARD_BAD_IMAGE=image, FLUXCARD_BAD_BLOCK=str(block))
    return subprocess.run(shlex.split(a.emulator) + [a.test], env=env).returncode


def check_blockcopy(a, d, image, flux, block):
    tree = os.path.join(d, "tree")
    for folder, src, name in (("Devs", a.device, "fluxcard.device"), ("C", a.blockcopy, "BlockCopy"),
                              ("disks", flux, "bad.flux")):
        os.makedirs(os.path.join(tree, folder), exist_ok=True)
        shutil.copy(src, os.path.join(tree, folder, name))
    with open(os.path.join(tree, "Machine.cards"), "w") as f:
        f.write("card fluxcard 9\nfloppy 1 msdosdd flux disks/bad.flux\n")
    env = dict(os.environ, TAVRO_ROOT=tree)
    env.pop("TAVRO_CARDS", None)
    r = subprocess.run(shlex.split(a.emulator) + [a.boot, "BlockCopy", "fluxcard.device", "1", "FLAGS=2",
                                                  "TO=SYS:back.img"], env=env, capture_output=True, text=True)
    said = [l for l in r.stdout.splitlines() if l.startswith("BlockCopy: ")]
    wanted = ["BlockCopy: block %d not read (error 26: a damaged sector); left as zeros" % block,
              "BlockCopy: SYS:back.img: 1 of the 1440 blocks not read, left as zeros"]
    if r.returncode != 10 or said != wanted:
        print("BlockCopy does not name block %d alone as lost (rc %d):\n%s%s" % (block, r.returncode, r.stdout, r.stderr))
        return 1
    want = bytearray(open(image, "rb").read())
    want[block * 512:(block + 1) * 512] = bytes(512)
    back = open(os.path.join(tree, "back.img"), "rb").read()
    if back != want:
        differ = sorted({i // 512 for i in range(min(len(back), len(want))) if back[i] != want[i]})
        print("the copy differs from the image with block %d zeroed (%d bytes; blocks %s)" % (block, len(back), differ[:20]))
        return 1
    print("BlockCopy lost block %d alone; every other block is the image's" % block)
    return 0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--emulator", default="")
    p.add_argument("--fluxtrack", required=True)
    p.add_argument("--check", choices=("reads", "blockcopy"), required=True)
    p.add_argument("--test")
    p.add_argument("--boot")
    p.add_argument("--device")
    p.add_argument("--blockcopy")
    a = p.parse_args()
    if not all(shutil.which(t) for t in ("mkfs.fat", "mcopy")):
        print("mtools or dosfstools missing (scripts/setup installs them)")
        return 1
    with tempfile.TemporaryDirectory() as d:
        image, flux, block = make_disk(d, a.emulator, a.fluxtrack)
        if a.check == "reads":
            return check_reads(a, image, flux, block)
        return check_blockcopy(a, d, image, flux, block)


if __name__ == "__main__":
    sys.exit(main())
