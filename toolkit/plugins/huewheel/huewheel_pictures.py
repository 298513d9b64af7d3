#!/usr/bin/env python3
"""Writes huewheel_pictures.cpp: the colour chooser's built-in pictures as bzip2-compressed
32-bit ARGB pixels (big-endian words 0xAARRGGBB): five 31 x 31 mode pictures ("rgb",
"hsv", "off", "triangle", "wheel") and the 17 x 19 cross-hair marker, whose 0xff00ff
pixels take the marked colour.

Usage: huewheel_pictures.py > huewheel_pictures.cpp
"""
import bz2
import math

CLEAR, BLACK, WHITE, OWN = 0x00000000, 0xff000000, 0xffffffff, 0xffff00ff


def crosshair():
    w, h = 17, 19
    cx, cy = 8, 9
    px = []
    for y in range(h):
        for x in range(w):
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if d2 <= 9:
                c = OWN
            elif d2 <= 20:
                c = BLACK
            elif d2 <= 30:
                c = WHITE
            elif (x == cx or y == cy) and d2 <= 64:
                c = BLACK
            else:
                c = CLEAR
            px.append(c)
    return w, h, px


def disc(fill):
    w = h = 31
    px = []
    for y in range(h):
        for x in range(w):
            d2 = (x - 15) ** 2 + (y - 15) ** 2
            px.append(fill(x, y) if d2 <= 196 else (BLACK if d2 <= 225 else CLEAR))
    return w, h, px


def bars(colours):
    def fill(x, y):
        k = min(2, max(0, (y - 6) // 7)) if 6 <= y < 27 else None
        if k is None or not 8 <= x < 23:
            return 0xff808080
        return colours[k]
    return disc(fill)


def off():
    return disc(lambda x, y: BLACK if abs(x - y) <= 1 or abs(x + y - 30) <= 1 else 0xff808080)


def triangle():
    def fill(x, y):
        inside = y >= 6 and y <= 24 and abs(x - 15) <= (y - 6) / 2
        return 0xffff0000 if inside else 0xff808080
    return disc(fill)


def wheel():
    return disc(lambda x, y: 0xff000000 | (int(255 * x / 30) << 16) | (int(255 * y / 30) << 8) | 0x80)


PICTURES = [
    ("kRgbPicture", bars([0xffff0000, 0xff00ff00, 0xff0000ff])),
    ("kHsvPicture", bars([0xffffff00, 0xffc0c0c0, 0xff404040])),
    ("kOffPicture", off()),
    ("kTrianglePicture", triangle()),
    ("kWheelPicture", wheel()),
    ("kCrosshairPicture", crosshair()),
]


def main():
    print("// Made by huewheel_pictures.py: the colour chooser's built-in pictures, bzip2-compressed ARGB.")
    print('#include "huewheel.h"')
    print()
    print("namespace kel::huewheel {")
    print("namespace {")
    for name, (w, h, px) in PICTURES:
        raw = b"".join(p.to_bytes(4, "big") for p in px)
        packed = bz2.compress(raw, 9)
        print(f"const UBYTE {name}Data[{len(packed)}] = {{")
        for i in range(0, len(packed), 16):
            print("    " + ", ".join(f"0x{b:02x}" for b in packed[i:i + 16]) + ",")
        print("};")
    print("} // namespace")
    print()
    print("const Picture kPictures[kPictureCount] = {")
    for name, (w, h, px) in PICTURES:
        print(f"    {{{w}, {h}, {name}Data, sizeof {name}Data}},")
    print("};")
    print()
    print("} // namespace kel::huewheel")


if __name__ == "__main__":
    main()
