#!/usr/bin/env python3
"""Writes knob_pictures.cpp: the pictures and the read-out font built into Knob.kel.

The knob is 31 x 36 pixels of 32-bit ARGB, bzip2-compressed: a round knob centred at
(15, 12) with a radius of 10 (rows 2 to 22), shaded light at the top left, and the two
step arrows in rows 26 to 31 (the left one in columns 1 to 6, the right one in 24 to
29) on a dark panel across rows 25 to 32, under the read-out; everything else is clear, so
the window background shows round the knob. The turning picture is the same knob tinted
blue. The position dot is 3 x 3 opaque dark greys, uncompressed. The read-out font has the glyphs '+' to '9', 5 x 6
pixels each, and a hollow box for any other character.

Usage: knob_pictures.py > knob_pictures.cpp
"""
import bz2

W, H = 31, 36
CX, CY, RADIUS = 15, 12, 10
PANEL_TOP, PANEL_BOTTOM = 25, 32
PANEL, ARROW = 0xFF303438, 0xFFA0A0A0


def knob(tint):
    px = [0] * (W * H)
    for y in range(H):
        for x in range(W):
            dx, dy = x - CX, y - CY
            d2 = dx * dx + dy * dy
            if d2 <= RADIUS * RADIUS:
                if d2 > (RADIUS - 1) * (RADIUS - 1):
                    r = g = b = 0x50
                else:
                    # lighter towards the top left
                    level = 0xD8 - (dx + dy) * 3 - int((d2 ** 0.5) * 2)
                    level = max(0x78, min(0xE8, level))
                    r = g = b = level
                    if tint:
                        r, g = r * 3 // 5, g * 4 // 5
                px[y * W + x] = 0xFF000000 | r << 16 | g << 8 | b
    # the read-out's panel, opaque so that drawing the picture again clears old digits
    for y in range(PANEL_TOP, PANEL_BOTTOM + 1):
        for x in range(W):
            px[y * W + x] = PANEL
    # the arrows point outwards: their middle rows reach furthest
    for row in range(6):
        reach = min(row, 5 - row)
        for x in range(3 - reach, 7):
            px[(26 + row) * W + x] = ARROW
        for x in range(24, 28 + reach):
            px[(26 + row) * W + x] = ARROW
    return px


def dot():
    ring, centre = 0xFF282828, 0xFF101010
    return [ring, ring, ring, ring, centre, ring, ring, ring, ring]


def pixel_bytes(px):
    return b"".join(p.to_bytes(4, "big") for p in px)


GLYPHS = {
    "+": [".....", "..#..", "..#..", "#####", "..#..", "..#.."],
    ",": [".....", ".....", ".....", ".....", "..##.", ".##.."],
    "-": [".....", ".....", ".....", "####.", ".....", "....."],
    ".": [".....", ".....", ".....", ".....", ".##..", ".##.."],
    "/": ["....#", "...#.", "..#..", ".#...", "#....", "....."],
    "0": [".###.", "#...#", "#..##", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#..."],
    "8": [".###.", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", ".###."],
    None: ["#####", "#...#", "#...#", "#...#", "#...#", "#####"],
}
FONT_ORDER = [chr(c) for c in range(0x2B, 0x3A)] + [None]


def font_rows():
    rows = []
    for r in range(6):
        bits = "".join(GLYPHS[c][r] for c in FONT_ORDER)
        bits = bits.replace("#", "1").replace(".", "0")
        rows.append(int(bits, 2).to_bytes(10, "big"))
    return b"".join(rows)


def c_array(name, data):
    out = [f"extern const UBYTE {name}[] = {{"]
    for i in range(0, len(data), 16):
        out.append("    " + ", ".join(f"0x{b:02x}" for b in data[i:i + 16]) + ",")
    out.append("};")
    out.append(f"extern const ULONG {name}Size = {len(data)};")
    return "\n".join(out)


def main():
    print("// The pictures and read-out font of Knob.kel, written by knob_pictures.py.")
    print('#include "knob_pictures.h"')
    print()
    print("namespace knob {")
    print(c_array("kDisplayKnob32", bz2.compress(pixel_bytes(knob(False)), 9)))
    print(c_array("kDisplayKnobSel32", bz2.compress(pixel_bytes(knob(True)), 9)))
    print(c_array("kIndicator32", pixel_bytes(dot())))
    print(c_array("kDisplayFontData", font_rows()))
    print("} // namespace knob")


main()
