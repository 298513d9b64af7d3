#!/usr/bin/env python3
"""Writes damaged copies of a built module: make_damaged_modules.py MODULE OUTDIR NAME.

Each copy is the module with one fault a loader must notice before it maps anything:
cut-NAME        the file ends inside its last loaded segment
phnum-NAME      a program-header count far past the file
phoff-NAME      program headers that start past the end of the file
offset-NAME     a loaded segment whose file offset lies far past the file
machine-NAME    a sound object for another machine

and each with one fault in its dynamic table or in what the loader reads through it:
dyn-strtab-NAME, dyn-symtab-NAME, dyn-gnuhash-NAME, dyn-rela-NAME, dyn-jmprel-NAME
                the table's address moved far past the file
dyn-relasz-NAME a relocation table far larger than the file
dyn-relaent-NAME a relocation entry size the loader does not take
dyn-reloffset-NAME a relocation that writes far outside the object
dyn-relsym-NAME a relocation naming a symbol past the symbol table
dyn-symvalue-NAME the platform's entry symbol placed far outside the object
dyn-initarray-NAME an init function relocated far outside the object
"""
import os
import struct
import sys

PT_LOAD = 1
PT_DYNAMIC = 2
FAR = 0x7FF00000
DT = {"strtab": 5, "symtab": 6, "gnuhash": 0x6FFFFEF5, "rela": 7, "relasz": 8, "relaent": 9, "jmprel": 23,
      "init_array": 25}
ENTRY_SYMBOLS = (b"__tavro_resident", b"__tavro_program")


def program_headers(data):
    phoff, = struct.unpack_from(">I", data, 28)
    phentsize, phnum = struct.unpack_from(">HH", data, 42)
    for i in range(phnum):
        at = phoff + i * phentsize
        yield at, struct.unpack_from(">8I", data, at)


def file_offset(data, vaddr):
    for _, ph in program_headers(data):
        if ph[0] == PT_LOAD and ph[2] <= vaddr < ph[2] + ph[4]:
            return ph[1] + vaddr - ph[2]
    sys.exit(f"address {vaddr:#x} is in no loaded segment")


def dynamic_entries(data):
    """(file offset of the entry, tag, value) up to the table's end."""
    for _, ph in program_headers(data):
        if ph[0] != PT_DYNAMIC:
            continue
        for at in range(ph[1], ph[1] + ph[4], 8):
            tag, value = struct.unpack_from(">II", data, at)
            if tag == 0:
                return
            yield at, tag, value


def dynamic_value(data, tag):
    return next(value for _, t, value in dynamic_entries(data) if t == tag)


def with_dynamic(data, tag, value):
    copy = bytearray(data)
    at = next(at for at, t, _ in dynamic_entries(data) if t == tag)
    struct.pack_into(">I", copy, at + 4, value)
    return copy


def section(data, wanted):
    shoff, = struct.unpack_from(">I", data, 32)
    shentsize, shnum, shstrndx = struct.unpack_from(">HHH", data, 46)
    names = struct.unpack_from(">10I", data, shoff + shstrndx * shentsize)[4]
    for i in range(shnum):
        sh = struct.unpack_from(">10I", data, shoff + i * shentsize)
        name = data[names + sh[0]: data.index(0, names + sh[0])]
        if name == wanted:
            return sh
    sys.exit(f"no section {wanted.decode()}")


def dynamic_damages(data):
    """The dynamic-table faults, by kind."""
    damages = {kind: with_dynamic(data, DT[kind], FAR) for kind in ("strtab", "symtab", "gnuhash", "rela", "jmprel")}
    damages["relasz"] = with_dynamic(data, DT["relasz"], FAR // 12 * 12)
    damages["relaent"] = with_dynamic(data, DT["relaent"], 8)
    first_rela = file_offset(data, dynamic_value(data, DT["rela"]))
    far_write = bytearray(data)
    struct.pack_into(">I", far_write, first_rela, FAR)
    damages["reloffset"] = far_write
    far_symbol = bytearray(data)
    struct.pack_into(">I", far_symbol, first_rela + 4, 0xFFFF00 << 8 | 1)  # R_PPC_ADDR32
    damages["relsym"] = far_symbol
    # The entry symbol, found through the section headers the build leaves in.
    dynsym, dynstr = section(data, b".dynsym"), section(data, b".dynstr")
    moved = bytearray(data)
    for at in range(dynsym[4], dynsym[4] + dynsym[5], 16):
        name, = struct.unpack_from(">I", data, at)
        if data[dynstr[4] + name: data.index(0, dynstr[4] + name)] in ENTRY_SYMBOLS:
            struct.pack_into(">I", moved, at + 4, FAR)
    damages["symvalue"] = moved
    # The first init function's relocation (a relative one) sent far away.
    init_slot = dynamic_value(data, DT["init_array"])
    far_init = bytearray(data)
    rela, relasz = dynamic_value(data, DT["rela"]), dynamic_value(data, DT["relasz"])
    for at in range(file_offset(data, rela), file_offset(data, rela) + relasz, 12):
        offset, info = struct.unpack_from(">II", data, at)
        if offset == init_slot and info & 0xFF == 22:  # R_PPC_RELATIVE
            struct.pack_into(">I", far_init, at + 8, FAR)
    damages["initarray"] = far_init
    for kind, content in damages.items():
        if content == data:
            sys.exit(f"the {kind} damage changed nothing")
    return damages


def main():
    module, outdir, name = sys.argv[1:4]
    with open(module, "rb") as f:
        data = bytearray(f.read())
    if data[:4] != b"\x7fELF" or data[4] != 1 or data[5] != 2:
        sys.exit(f"{module}: not a 32-bit big-endian object")
    loads = [(at, ph) for at, ph in program_headers(data) if ph[0] == PT_LOAD]
    if not loads:
        sys.exit(f"{module}: no loaded segment")
    os.makedirs(outdir, exist_ok=True)

    def write(kind, content):
        with open(os.path.join(outdir, f"{kind}-{name}"), "wb") as f:
            f.write(content)

    last_at, last = max(loads, key=lambda item: item[1][1] + item[1][4])
    end = last[1] + last[4]
    write("cut", data[: last[1] + (end - last[1]) // 2])

    huge_count = bytearray(data)
    struct.pack_into(">H", huge_count, 44, 0xFFF0)
    write("phnum", huge_count)

    far_headers = bytearray(data)
    struct.pack_into(">I", far_headers, 28, len(data) + 0x1000)
    write("phoff", far_headers)

    # Keep the offset congruent with the address, so only its range is wrong.
    first_at, first = loads[0]
    align = max(first[7], 1)
    far_offset = bytearray(data)
    struct.pack_into(">I", far_offset, first_at + 4, (0x7FF00000 // align) * align + first[2] % align)
    write("offset", far_offset)

    other_machine = bytearray(data)
    struct.pack_into(">H", other_machine, 18, 62)
    write("machine", other_machine)

    for kind, content in dynamic_damages(data).items():
        write("dyn-" + kind, content)


if __name__ == "__main__":
    main()
