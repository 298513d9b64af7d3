#!/usr/bin/env python3
"""Packs a linked 68k ELF program as a hunk program of one code hunk.

  elf_to_hunk.py PROGRAM.elf OUT [--export FILE NAME...]

The program is linked at address 0 into one section .text (code, read-only data, data
and zeroed data together, link.ld) with its relocations kept (ld -q). The hunk holds
that section's bytes; every absolute 32-bit relocation becomes a HUNK_RELOC32 entry
against the hunk itself, so that the loader adds the hunk's address to the long there.
PC-relative relocations need nothing, and neither do calls through the procedure
linkage table (the compiler's helper routines call one another so): a static link has
no such table, so they are PC-relative displacements to the routine itself. Any other
kind of relocation is refused.
--export writes the offsets of the named symbols in the hunk to FILE, one "NAME HEX"
a line, for a test that reads the program's variables once it has run.
"""
import struct
import sys

HUNK_HEADER, HUNK_CODE, HUNK_RELOC32, HUNK_END = 0x3F3, 0x3E9, 0x3EC, 0x3F2
SHT_RELA, SHT_REL = 4, 9
R_68K_32, R_68K_PC32, R_68K_PC16, R_68K_PC8 = 1, 4, 5, 6
R_68K_PLT32, R_68K_PLT16, R_68K_PLT8 = 13, 14, 15
PC_RELATIVE = (R_68K_PC32, R_68K_PC16, R_68K_PC8, R_68K_PLT32, R_68K_PLT16, R_68K_PLT8)


class PackError(Exception):
    pass


def sections(elf):
    if elf[:4] != b"\x7fELF" or elf[4] != 1 or elf[5] != 2:
        raise PackError("not a 32-bit big-endian ELF file")
    shoff, = struct.unpack_from(">L", elf, 0x20)
    shentsize, shnum, shstrndx = struct.unpack_from(">HHH", elf, 0x2E)
    heads = [struct.unpack_from(">10L", elf, shoff + i * shentsize) for i in range(shnum)]
    names = heads[shstrndx]

    def name(h):
        start = names[4] + h[0]
        return elf[start:elf.index(b"\0", start)].decode()
    return [(name(h), h) for h in heads]


def pack(elf):
    secs = sections(elf)
    by_name = {n: h for n, h in secs}
    text = by_name.get(".text")
    if text is None:
        raise PackError("no .text section")
    if text[3] != 0:
        raise PackError(".text is not linked at address 0")
    index = [n for n, _ in secs].index(".text")
    allocated = [n for n, h in secs if h[2] & 2 and n != ".text"]
    if allocated:
        raise PackError("sections outside .text: " + " ".join(allocated))
    code = bytearray(elf[text[4]:text[4] + text[5]])
    offsets = []
    for n, h in secs:
        if h[1] == SHT_REL or (h[1] == SHT_RELA and h[7] != index):
            if h[5]:
                raise PackError(f"relocations {n} not of .text")
            continue
        if h[1] != SHT_RELA:
            continue
        for at in range(h[4], h[4] + h[5], 12):
            offset, info, _ = struct.unpack_from(">LLl", elf, at)
            kind = info & 0xFF
            if kind == R_68K_32:
                if offset % 2 or offset + 4 > len(code):
                    raise PackError(f"relocation at {offset:#x} outside the code or odd")
                offsets.append(offset)
            elif kind not in PC_RELATIVE:
                raise PackError(f"relocation type {kind} at {offset:#x}")
    code += b"\0" * (-len(code) % 4)
    longs = len(code) // 4
    out = struct.pack(">6L", HUNK_HEADER, 0, 1, 0, 0, longs)
    out += struct.pack(">2L", HUNK_CODE, longs) + bytes(code)
    if offsets:
        out += struct.pack(">3L", HUNK_RELOC32, len(offsets), 0)
        out += struct.pack(f">{len(offsets)}L", *sorted(offsets)) + struct.pack(">L", 0)
    return out + struct.pack(">L", HUNK_END)


def symbols(elf, wanted):
    """The values of the named symbols (offsets in the hunk, linked at 0)."""
    secs = sections(elf)
    found = {}
    for _, h in secs:
        if h[1] != 2:                         # SHT_SYMTAB
            continue
        strtab = secs[h[6]][1]
        for at in range(h[4], h[4] + h[5], 16):
            name_at, value = struct.unpack_from(">LL", elf, at)
            start = strtab[4] + name_at
            name = elf[start:elf.index(b"\0", start)].decode()
            if name in wanted:
                found[name] = value
    missing = [n for n in wanted if n not in found]
    if missing:
        raise PackError("no symbol " + " ".join(missing))
    return found


def main():
    args = sys.argv[1:]
    exports = []
    if len(args) >= 4 and args[2] == "--export":
        exports = args[3:]
        args = args[:2]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with open(args[0], "rb") as f:
            elf = f.read()
        out = pack(elf)
        found = symbols(elf, exports[1:]) if exports else {}
    except (OSError, PackError) as err:
        print(f"elf_to_hunk.py: {args[0]}: {err}", file=sys.stderr)
        return 1
    with open(args[1], "wb") as f:
        f.write(out)
    if exports:
        with open(exports[0], "w") as f:
            f.writelines(f"{name} {found[name]:X}\n" for name in exports[1:])
    return 0


if __name__ == "__main__":
    sys.exit(main())
