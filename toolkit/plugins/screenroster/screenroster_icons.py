#!/usr/bin/env python3
"""Writes screenroster_icons.cpp: the public-screen list's two 16 x 16 state icons as
bzip2-compressed 32-bit ARGB pixels (big-endian words 0xAARRGGBB): a monitor with a dark
screen (closed) and one with a lit screen (open).

Usage: screenroster_icons.py > screenroster_icons.cpp
"""
import bz2

CLEAR, BLACK, GREY, DARK, LIT, LIGHT = 0x00000000, 0xff000000, 0xff9a9a9a, 0xff303848, 0xff3c8cf0, 0xffbfe0ff


def monitor(lit):
    px = []
    for y in range(16):
        for x in range(16):
            c = CLEAR
            if 1 <= y <= 11 and 0 <= x <= 15:
                c = BLACK if y in (1, 11) or x in (0, 15) else GREY
                if 3 <= y <= 9 and 2 <= x <= 13:
                    c = (LIGHT if (x + y) % 5 == 0 else LIT) if lit else DARK
            elif y == 12 and 6 <= x <= 9:
                c = GREY
            elif y in (13, 14) and 3 <= x <= 12:
                c = BLACK if y == 14 else GREY
            px.append(c)
    return px


def emit(name, px):
    raw = b"".join(p.to_bytes(4, "big") for p in px)
    data = bz2.compress(raw, 9)
    rows = [", ".join("0x%02x" % b for b in data[i:i + 16]) for i in range(0, len(data), 16)]
    body = ",\n    ".join(rows)
    return "const UBYTE %s[%d] = {\n    %s,\n};\n" % (name, len(data), body)


print("// Made by screenroster_icons.py: the public-screen list's state icons, bzip2-compressed ARGB.")
print('#include "screenroster_icons.h"\n')
print("namespace kel::screenroster {\n")
print(emit("kClosedIcon", monitor(False)))
print(emit("kOpenIcon", monitor(True)))
print("const ULONG kClosedIconSize = sizeof kClosedIcon;")
print("const ULONG kOpenIconSize = sizeof kOpenIcon;\n")
print("} // namespace kel::screenroster")
