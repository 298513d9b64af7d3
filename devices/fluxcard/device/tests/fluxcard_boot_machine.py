#!/usr/bin/env python3
"""Boots a system tree whose machine description puts a floppy card with an mtools-made
1.44M image in a drive, and reads blocks of the disk through fluxcard.device with a command
run in the booted system; the description's bad lines are reported as file:line, and a
machine with any is not booted."""
import argparse, os, shlex, shutil, subprocess, sys, tempfile

def main():
    p = argparse.ArgumentParser()
    p.add_argument("--emulator", default="")
    p.add_argument("--boot", required=True)
    p.add_argument("--device", required=True)
    p.add_argument("--command", required=True)
    a = p.parse_args()
    if not all(shutil.which(t) for t in ("mformat", "mcopy")):
        print("mtools missing (scripts/setup installs it)"); return 1
    with tempfile.TemporaryDirectory() as tree:
        for folder, src, name in (("Devs", a.device, "fluxcard.device"), ("C", a.command, "FluxBlocks")):
            os.makedirs(os.path.join(tree, folder), exist_ok=True)
            shutil.copy(a.device if folder == "Devs" else a.command, os.path.join(tree, folder, name))
        os.makedirs(os.path.join(tree, "disks"))
        image = os.path.join(tree, "disks", "dos.img")
        payload = bytes((i * 13 + 5) % 253 for i in range(300000))
        with open(os.path.join(tree, "BIG.BIN"), "wb") as f:
            f.write(payload)
        subprocess.run(["mformat", "-C", "-i", image, "-f", "1440", "::"], check=True, capture_output=True)
        subprocess.run(["mcopy", "-i", image, os.path.join(tree, "BIG.BIN"), "::BIG.BIN"], check=True,
                       capture_output=True)
        disk = open(image, "rb").read()
        cards = os.path.join(tree, "Machine.cards")
        with open(cards, "w") as f:
            f.write("# a floppy card with a 1.44M disk in its second drive\n"
                    "card fluxcard 9\n"
                    "floppy 1 msdoshd image disks/dos.img\n"
                    "floppy 0 3 image disks/missing.img\n"
                    "floppy 2 3 image disks/dos.img\n"
                    "floppy 0 9 image disks/dos.img\n"
                    "floppy 0 4 image disks/dos.img\n"
                    "card fluxcard 9\n"
                    "card fluxcard 10 mk5\n"
                    "floppy 0 3 image disks/dos.img\n")
        env = dict(os.environ, TAVRO_ROOT=tree)
        env.pop("TAVRO_CARDS", None)
        boot = shlex.split(a.emulator) + [a.boot]
        r = subprocess.run(boot, env=env, capture_output=True, text=True)
        errors = [l[len("tavro: "):] for l in r.stderr.splitlines() if l.startswith("tavro: ")]
        wanted = [cards + ":4: cannot open " + os.path.join(tree, "disks", "missing.img") + ": No such file or directory",
                  cards + ":5: floppy needs a drive 0 or 1",
                  cards + ":6: image of 1474560 bytes, the format holds 819200",
                  cards + ":7: floppy needs a format row with a codec, by number or name (\"4\")",
                  cards + ":8: PCI slot 9 is taken",
                  cards + ":9: fluxcard is \"mk3\" or \"mk4\", not \"mk5\"",
                  cards + ":10: floppy belongs to the card of line 9, which was not put in",
                  "the machine description has 7 bad lines; not booted"]
        if r.returncode != 20 or errors != wanted or r.stdout:
            print("the description's bad lines were not reported as wanted (rc %d):\n%s" % (r.returncode, r.stderr)); return 1
        # Without the bad lines it boots and lists what it put in.
        with open(cards, "w") as f:
            f.write("card fluxcard 9\nfloppy 1 msdoshd image disks/dos.img\n")
        r = subprocess.run(boot, env=env, capture_output=True, text=True)
        for line in ("fluxcard card in PCI slot 9", "floppy 1: disks/dos.img (msdoshd)"):
            if r.returncode != 0 or "  " + line not in r.stdout.splitlines():
                print("the boot does not list \"" + line + "\" (rc %d):\n%s%s" % (r.returncode, r.stdout, r.stderr)); return 1

        # The same machine named by TAVRO_CARDS, without the bad lines; the blocks are the
        # boot sector, the first FAT block and the first and last blocks of the file, the
        # last far out on the disk.
        good = os.path.join(tree, "good.cards")
        with open(good, "w") as f:
            f.write("card fluxcard 9\nfloppy 1 msdoshd image " + image + "\n")
        first = disk.find(payload[:512]) // 512
        last = first + (len(payload) - 1) // 512
        blocks = [0, 1, first, last]
        env["TAVRO_CARDS"] = good
        r = subprocess.run(boot + ["FluxBlocks", "1", "3"] + [str(b) for b in blocks], env=env,
                           capture_output=True, text=True)
        if r.returncode != 0:
            print("FluxBlocks failed (%d):\n%s%s" % (r.returncode, r.stdout, r.stderr)); return 1
        got = {}
        for line in r.stdout.splitlines():
            if line.startswith("block "):
                number, data = line[6:].split(": ")
                got[int(number)] = bytes.fromhex(data)
        for b in blocks:
            if got.get(b) != disk[b * 512:(b + 1) * 512]:
                print("block %d read through the device differs from the image" % b); return 1
        print("blocks %s of the image read through fluxcard.device in the booted machine" % blocks)
    return 0

if __name__ == "__main__":
    sys.exit(main())
