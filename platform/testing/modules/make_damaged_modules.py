#!/usr/bin/env python3
"""Writes damaged copies of a built module: make_damaged_modules.py MODULE OUTDIR NAME.

Each copy is the module with one fault a loader must notice before it maps anything:
cut-NAME        the file ends inside its last loaded segment
phnum-NAME      a program-header count far past the file
phoff-NAME      program headers that start past the end of the file
offset-NAME     a loaded segment whose file offset lies far past the file
machine-NAME    a sound object for another machine
"""
import os
import struct
import sys

PT_LOAD = 1


def program_headers(data):
    phoff, = struct.unpack_from(">I", data, 28)
    phentsize, phnum = struct.unpack_from(">HH", data, 42)
    for i in range(phnum):
        at = phoff + i * phentsize
        yield at, struct.unpack_from(">8I", data, at)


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


if __name__ == "__main__":
    main()
