#!/usr/bin/env python3
"""Every plug-in file installed in the system tree carries one $VER text (maybe stored twice, as a query answer too) of the form
"$VER: <its file name> 20.<revision digits> (<date>) ...": the Version command and the
toolkit's settings read the revision from it."""
import pathlib
import re
import sys

PATTERN = re.compile(rb"\$VER: ([^ ]+) 20\.([0-9]+) \(\d\d\.\d\d\.\d{4}\) ")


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
    print(f"{len(files)} plug-in files, {bad} with a broken version text")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
