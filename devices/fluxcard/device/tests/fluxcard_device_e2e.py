#!/usr/bin/env python3
"""Makes a 720K or 1.44M FAT image with mtools (the second with one more file), has the
device test carry them through fluxcard.device, and checks the images taken back from the
disks' flux with fsck.fat -n and mcopy."""
import argparse, os, shlex, shutil, subprocess, sys, tempfile

def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw)

def main():
    p = argparse.ArgumentParser()
    p.add_argument("--emulator", default="")
    p.add_argument("--test", required=True)
    p.add_argument("--size", choices=("720", "1440"), required=True)
    a = p.parse_args()
    if not all(shutil.which(t) for t in ("mformat", "mcopy", "fsck.fat")):
        print("mtools or dosfstools missing (scripts/setup installs them)"); return 1
    with tempfile.TemporaryDirectory() as d:
        payload = os.path.join(d, "NOTE.TXT")
        with open(payload, "wb") as f:
            f.write(bytes((i * 7 + 3) % 251 for i in range(20000)))
        for name in (a.size,):
            first = os.path.join(d, name + "_a.img")
            run(["mformat", "-C", "-i", first, "-f", name, "-N", "12345678", "::"])
            run(["mcopy", "-i", first, payload, "::FIRST.TXT"])
            second = os.path.join(d, name + "_b.img")
            shutil.copy(first, second)
            run(["mcopy", "-i", second, payload, "::NOTE.TXT"])
        env = dict(os.environ, FLUXCARD_E2E_DIR=d)
        cmd = shlex.split(a.emulator) + [a.test]
        r = subprocess.run(cmd, env=env)
        if r.returncode:
            return 1
        for name in (a.size,):
            back = os.path.join(d, name + "_back.img")
            run(["fsck.fat", "-n", back])
            out = os.path.join(d, name + "_note.txt")
            run(["mcopy", "-i", back, "::NOTE.TXT", out])
            if open(out, "rb").read() != open(payload, "rb").read():
                print(name + ": NOTE.TXT read back differs"); return 1
            print(name + ": image taken back passes fsck.fat -n; NOTE.TXT reads back")
    return 0

if __name__ == "__main__":
    sys.exit(main())
