"""Disassembles many short 68k byte strings with one objdump run.

Each probe (a list of 16-bit words) is laid out in its own slot followed by NOPs, so
whatever objdump makes of the words a probe leaves unused, it is back in step at the
next slot: no 68k instruction is longer than 11 words, so one that starts within the
probe ends at the latest 10 words after it, inside the NOP run.
"""
import os
import subprocess
import tempfile

NOP = 0x4E71
MAX_PROBE_WORDS = 8
SLOT_WORDS = MAX_PROBE_WORDS + 10
SLOT_BYTES = SLOT_WORDS * 2


def address_of(index):
    """Where the probe of that index lies in the disassembled image."""
    return index * SLOT_BYTES


def disassemble(objdump, probes):
    """Returns, for each probe, (valid, length in bytes, text) of its first instruction."""
    image = bytearray()
    for words in probes:
        if len(words) > MAX_PROBE_WORDS:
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
    # Instruction lines read "  addr:\thex words \ttext"; only the first instruction of
    # each slot and the address after it matter.
    starts, following = {}, {}
    previous = None
    for line in out.splitlines():
        head, sep, rest = line.partition(":\t")
        _, text_sep, text = rest.partition("\t")
        if not text_sep:
            continue                     # not an instruction, or a wrapped hex line
        try:
            addr = int(head, 16)
        except ValueError:
            continue
        if previous is not None:
            following[previous] = addr
            previous = None
        if addr % SLOT_BYTES == 0:
            starts[addr] = text.strip()
            previous = addr
    results = []
    for i in range(len(probes)):
        addr = address_of(i)
        text = starts.get(addr)
        if text is None:
            results.append((False, 0, "(out of step)"))
            continue
        valid = not text.startswith(".short")
        length = following.get(addr, addr + 2) - addr
        results.append((valid, length, text))
    return results
