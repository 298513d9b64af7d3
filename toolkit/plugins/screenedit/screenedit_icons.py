#!/usr/bin/env python3
"""Writes screenedit_icons.cpp: the three icons of the screen editor's mode information,
24 x 24 pixels of 32-bit ARGB each (big-endian words 0xAARRGGBB), bzip2-compressed: sizes
(a screen with its width and height arrows), colours (three colour bars) and frequencies
(a wave). Every pixel is either opaque or clear.

Usage: screenedit_icons.py > screenedit_icons.cpp
       screenedit_icons.py --pixels N   the raw pixels of icon N (0 sizes, 1 colours,
                                        2 frequencies), one hexadecimal word a pixel,
                                        a row a line
"""
import bz2
import math
import sys

W = H = 24
CLEAR, BLACK, WHITE, GREY, BLUE = 0x00000000, 0xff000000, 0xffffffff, 0xff9a9a9a, 0xff2a5cc8
RED, GREEN, DEEP, GREENWAVE = 0xffd83020, 0xff30b040, 0xff2040d8, 0xff208838


def canvas():
    return [[CLEAR] * W for _ in range(H)]


def fill(px, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][x] = c


def sizes():
    px = canvas()
    # The screen.
    fill(px, 5, 0, 23, 17, BLACK)
    fill(px, 6, 1, 22, 16, BLUE)
    # The width arrow below it, the height arrow left of it.
    fill(px, 6, 21, 22, 21, BLACK)
    for k in range(1, 3):
        fill(px, 6 + k, 21 - k, 6 + k, 21 + k, BLACK)
        fill(px, 22 - k, 21 - k, 22 - k, 21 + k, BLACK)
    fill(px, 2, 1, 2, 16, BLACK)
    for k in range(1, 3):
        fill(px, 2 - k, 1 + k, 2 + k, 1 + k, BLACK)
        fill(px, 2 - k, 16 - k, 2 + k, 16 - k, BLACK)
    return px


def colours():
    px = canvas()
    for k, ink in enumerate((RED, GREEN, DEEP)):
        top = 2 + 4 * k
        fill(px, 1 + 7 * k, top, 7 + 7 * k, 23, BLACK)
        fill(px, 2 + 7 * k, top + 1, 6 + 7 * k, 22, ink)
    return px


def frequencies():
    px = canvas()
    fill(px, 0, 0, 23, 23, BLACK)
    fill(px, 1, 1, 22, 22, WHITE)
    fill(px, 1, 12, 22, 12, GREY)
    # Two periods of a sine across the face, each column joined to the one before.
    def wave(x):
        return 12 - round(8 * math.sin(2 * math.pi * 2 * (x - 1) / 22))
    for x in range(1, 23):
        a, b = wave(x), wave(x - 1) if x > 1 else wave(x)
        fill(px, x, max(min(a, b), 1), x, min(max(a, b), 22), GREENWAVE)
    return px


ICONS = [sizes, colours, frequencies]


def flat(px):
    return [p for row in px for p in row]


def emit(name, px):
    raw = b"".join(p.to_bytes(4, "big") for p in px)
    data = bz2.compress(raw, 9)
    rows = [", ".join("0x%02x" % b for b in data[i:i + 16]) for i in range(0, len(data), 16)]
    return "const UBYTE %s[%d] = {\n    %s,\n};\n" % (name, len(data), ",\n    ".join(rows))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--pixels":
        px = flat(ICONS[int(sys.argv[2])]())
        for y in range(H):
            print(" ".join("%08x" % p for p in px[y * W:(y + 1) * W]))
        return
    names = ["kSizesIcon", "kColoursIcon", "kFrequenciesIcon"]
    print("// Made by screenedit_icons.py: the mode information's icons, bzip2-compressed ARGB.")
    print('#include "screenedit_icons.h"\n')
    print("namespace kel::screenedit {\n")
    print("namespace {\n")
    for name, make in zip(names, ICONS):
        print(emit(name, flat(make())))
    print("} // namespace\n")
    print("const InfoIcon kInfoIcons[3] = {")
    for name in names:
        print("    {%s, sizeof %s}," % (name, name))
    print("};\n")
    print("} // namespace kel::screenedit")


main()
