#!/usr/bin/env python3
"""Wraps raw 68k code bytes as a hunk program of one code hunk.

  make_hunk.py CODE.bin OUT

The code is padded to whole longwords; the file is HUNK_HEADER (no resident names, one
hunk), HUNK_CODE with the code, HUNK_END.
"""
import struct
import sys

HUNK_HEADER, HUNK_CODE, HUNK_END = 0x3F3, 0x3E9, 0x3F2


def main():
    code = open(sys.argv[1], "rb").read()
    code += b"\0" * (-len(code) % 4)
    longs = len(code) // 4
    out = struct.pack(">6L", HUNK_HEADER, 0, 1, 0, 0, longs)
    out += struct.pack(">2L", HUNK_CODE, longs) + code + struct.pack(">L", HUNK_END)
    open(sys.argv[2], "wb").write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
