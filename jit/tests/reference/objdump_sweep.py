"""Disassembles many short 68k byte strings with one objdump run.

Each probe (a list of 16-bit words) is laid out in its own slot followed by NOPs, so
whatever objdump makes of the words a probe leaves unused, it is back in step at the
next slot: no 68k instruction is longer than 22 bytes and the NOP run is longer.
"""
import re
import subprocess
import tempfile
import os

NOP = 0x4E71
SLOT_WORDS = 24          # up to 8 probe words, then at least 16 NOPs
LINE = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*\t(.*)$")


def disassemble(objdump, probes):
    """Returns, for each probe, (valid, length in bytes, text) of its first instruction."""
    image = bytearray()
    for words in probes:
        if len(words) > 8:
            raise ValueError("probe too long")
        slot = list(words) + [NOP] * (SLOT_WORDS - len(words))
        for w in slot:
            image += w.to_bytes(2, "big")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "probes.bin")
        with open(path, "wb") as f:
            f.write(image)
        out = subprocess.run([objdump, "-D", "-z", "-b", "binary", "-m", "m68k:68040", path],
                             check=True, capture_output=True, text=True).stdout
    slot_bytes = SLOT_WORDS * 2
    starts = {}
    order = []
    for line in out.splitlines():
        m = LINE.match(line)
        if not m:
            continue
        addr = int(m.group(1), 16)
        order.append(addr)
        if addr % slot_bytes == 0:
            starts[addr] = m.group(3).strip()
    following = {a: b for a, b in zip(order, order[1:])}
    results = []
    for i in range(len(probes)):
        addr = i * slot_bytes
        text = starts.get(addr)
        if text is None:
            results.append((False, 0, "(out of step)"))
            continue
        valid = not text.startswith(".short")
        length = following.get(addr, addr + 2) - addr
        results.append((valid, length, text))
    return results
