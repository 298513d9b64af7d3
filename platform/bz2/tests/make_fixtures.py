#!/usr/bin/env python3
"""Writes the round-trip inputs for the bz2.library tests, each with what the host's bzip2
makes of it at block sizes 1 and 9 (<name>.1.bz2, <name>.9.bz2)."""
import random
import subprocess
import sys
from pathlib import Path

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
rng = random.Random(1935)
words = [b"tavro", b"quarn", b"kel", b"data", b"space", b"item", b"\n"]
cases = {
    "empty": b"",
    "one_byte": b"A",
    "text": b"The quick brown fox jumps over the lazy dog.\n" * 40,
    "run": b"\x00" * 5000 + b"\xff" * 300,             # long runs of one byte
    "random": bytes(rng.getrandbits(8) for _ in range(20000)),  # hardly compresses
    # more than one 100k block at block size 1
    "words": b" ".join(rng.choice(words) for _ in range(60000)),
}
for name, data in cases.items():
    (out / f"{name}.raw").write_bytes(data)
    for level in (1, 9):
        packed = subprocess.run(["bzip2", f"-{level}", "-c"], input=data, check=True, capture_output=True).stdout
        (out / f"{name}.{level}.bz2").write_bytes(packed)
(out / "cases.txt").write_text("\n".join(cases) + "\n")
