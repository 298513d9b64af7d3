#!/usr/bin/env python3
"""Writes infopage_logo.cpp: the about page's 426 x 101 logo as bzip2-compressed 32-bit
ARGB pixels (big-endian words 0xAARRGGBB): a blue band fading to the right, with three
rounded blocks in the toolkit's colours.

Usage: infopage_logo.py > infopage_logo.cpp
"""
import bz2

W, H = 426, 101


def pixel(x, y):
    for k, (r, g, b) in enumerate(((0xd0, 0x40, 0x30), (0x30, 0xa0, 0x40), (0x30, 0x60, 0xd0))):
        left = 40 + k * 70
        if left <= x < left + 56 and 22 <= y < 78:
            cx = min(max(x, left + 8), left + 47)
            cy = min(max(y, 30), 69)
            if (x - cx) ** 2 + (y - cy) ** 2 <= 64:
                return 0xff000000 | r << 16 | g << 8 | b
    if 12 <= y < 89:
        shade = 0x20 + (x * 0xa0) // W
        return 0xff000000 | (shade // 3) << 16 | (shade // 2) << 8 | shade
    return 0x00000000


raw = b"".join(pixel(x, y).to_bytes(4, "big") for y in range(H) for x in range(W))
data = bz2.compress(raw, 9)
rows = [", ".join("0x%02x" % b for b in data[i:i + 16]) for i in range(0, len(data), 16)]
print("// Made by infopage_logo.py: the about page's logo, bzip2-compressed ARGB.")
print('#include "infopage_logo.h"\n')
print("namespace kel::infopage {\n")
print("const UBYTE kAboutLogo[%d] = {\n    %s,\n};" % (len(data), ",\n    ".join(rows)))
print("const ULONG kAboutLogoSize = sizeof kAboutLogo;\n")
print("} // namespace kel::infopage")
