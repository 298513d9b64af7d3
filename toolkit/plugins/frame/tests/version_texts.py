#!/usr/bin/env python3
"""Every plug-in file installed in the system tree carries one $VER text (maybe stored twice, as a query answer too) of the form
"$VER: <its file name> 20.<revision digits> (<date>) ...": the Version command and the
toolkit's settings read the revision from it. The files named in REVISIONS carry theirs."""
import pathlib
import re
import sys

PATTERN = re.compile(rb"\$VER: ([^ ]+) 20\.([0-9]+) \(\d\d\.\d\d\.\d{4}\) ")

# The revisions that the plug-ins' own list gives for these files.
REVISIONS = {"Pixmap.kel": 26, "Bareimage.kcc": 25, "Lamp.kcc": 34, "Knob.kel": 336, "Borderedit.kel": 344,
             "ridgebar.image": 213, "ridgebar2.image": 206, "ridgebar3.image": 205}


def main():
    roots = [pathlib.Path(p) for p in sys.argv[1:]]
    files = [f for root in roots for f in sorted(root.rglob("*"))
             if f.is_file() and f.suffix in (".kel", ".kcc", ".image")]
    if not files:
        print("no plug-in files found under", *roots)
        return 1
    bad = 0
    for f in files:
        data = f.read_bytes()
        texts = [m.start() for m in re.finditer(rb"\$VER: ", data)]
        distinct = {data[t:data.find(b"\r", t)] for t in texts}
        match = PATTERN.search(data)
        if len(distinct) != 1 or not match or match.group(1).decode() != f.name:
            end = data.find(b"\r", texts[0]) if texts else -1
            shown = data[texts[0]:end].decode(errors="replace") if texts else "none"
            print(f"{f}: {len(distinct)} distinct $VER texts, first: {shown}")
            bad += 1
        elif f.name in REVISIONS and int(match.group(2)) != REVISIONS[f.name]:
            print(f"{f}: revision {int(match.group(2))}, not {REVISIONS[f.name]}")
            bad += 1
    missing = sorted(set(REVISIONS) - {f.name for f in files})
    if missing:
        print("not installed:", *missing)
        bad += len(missing)
    print(f"{len(files)} plug-in files, {bad} with a broken version text")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
