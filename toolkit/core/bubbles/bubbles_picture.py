#!/usr/bin/env python3
"""Writes bubbles_picture.cpp: the 73 x 61 balloon of the comic help bubbles, once as an
ILBM brush body (4 planes, colour 0 transparent, ByteRun1) for screens of up to 8 planes
and once as bzip2-compressed 32-bit ARGB pixels for deeper screens.

The pieces the bubble cuts from it: corners 21 or 20 pixels wide (top 20 rows high,
bottom 22), edges 2 pixels of outline (left, top) or outline and shadow (right 2 + 3,
bottom 2 + 4), and the tail below the bottom edge from x 21 to 48, its tip at (45, 60).

Usage: bubbles_picture.py > bubbles_picture.cpp
"""
import bz2

W, H = 73, 61
# Brush colours, as the toolkit maps a brush's colours to its pens.
CLEAR, OUTLINE, INSIDE, SHADOW = 0, 2, 3, 4
ARGB = {CLEAR: 0x00000000, OUTLINE: 0xff000000, INSIDE: 0xffffffff, SHADOW: 0x60000000}

BODY_RIGHT, BODY_BOTTOM = 69, 41      # last column and row of the outline
RADIUS = 9
TAIL_TOP, TAIL_TIP = 42, (45, 60)


def in_rounded(x, y, right, bottom, r):
    """Inside the rectangle (0, 0)-(right, bottom) with corners of radius r."""
    if x < 0 or y < 0 or x > right or y > bottom:
        return False
    cx = r if x < r else right - r if x > right - r else x
    cy = r if y < r else bottom - r if y > bottom - r else y
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def tail_span(y):
    """The tail's columns (first, last) in row y below the body, or None."""
    if y < TAIL_TOP or y > TAIL_TIP[1]:
        return None
    t = (y - TAIL_TOP) / (TAIL_TIP[1] - TAIL_TOP)
    left = 26 + t * (TAIL_TIP[0] - 26)
    right = 40 + t * (TAIL_TIP[0] + 1 - 40)
    return int(round(left)), int(round(right))


def colour(x, y):
    body = in_rounded(x, y, BODY_RIGHT, BODY_BOTTOM, RADIUS)
    inner = in_rounded(x - 2, y - 2, BODY_RIGHT - 4, BODY_BOTTOM - 4, RADIUS - 2)
    span = tail_span(y)
    if span and 21 <= x <= 48:
        first, last = span
        if first + 2 <= x <= last - 2:
            return INSIDE
        if first <= x <= last:
            return OUTLINE
    # The opening of the tail into the body has no outline.
    if y in (BODY_BOTTOM - 1, BODY_BOTTOM) and 28 <= x <= 38:
        return INSIDE
    if inner:
        return INSIDE
    if body:
        return OUTLINE
    if in_rounded(x - 3, y - 4, BODY_RIGHT, BODY_BOTTOM, RADIUS) and not (span and span[0] <= x <= span[1]):
        return SHADOW
    return CLEAR


def byterun1(row):
    out, k = bytearray(), 0
    while k < len(row):
        run = 1
        while k + run < len(row) and run < 128 and row[k + run] == row[k]:
            run += 1
        if run >= 3:
            out += bytes([(257 - run) & 0xff, row[k]])
            k += run
            continue
        start = k
        while k < len(row) and k - start < 128:
            if k + 2 < len(row) and row[k] == row[k + 1] == row[k + 2]:
                break
            k += 1
        out += bytes([k - start - 1]) + bytes(row[start:k])
    return out


def ilbm_body(pixels):
    row_bytes = (W + 15) // 16 * 2
    body = bytearray()
    for y in range(H):
        for plane in range(4):
            row = bytearray(row_bytes)
            for x in range(W):
                if pixels[y][x] >> plane & 1:
                    row[x // 8] |= 0x80 >> (x % 8)
            body += byterun1(row)
    return bytes(body)


def argb_data(pixels):
    data = bytearray()
    for y in range(H):
        for x in range(W):
            data += ARGB[pixels[y][x]].to_bytes(4, "big")
    return bz2.compress(bytes(data), 9)


def array(name, data):
    lines = [f"const UBYTE {name}[{len(data)}] = {{"]
    for k in range(0, len(data), 16):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in data[k:k + 16]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    pixels = [[colour(x, y) for x in range(W)] for y in range(H)]
    body, packed = ilbm_body(pixels), argb_data(pixels)
    print("// The balloon picture of the comic help bubbles, written by bubbles_picture.py.")
    print('#include "bubbles.h"')
    print()
    print("namespace kel::bubbles {")
    print()
    print(array("kBalloonBody", body))
    print(f"const ULONG kBalloonBodySize = {len(body)};")
    print()
    print(array("kBalloonPixels", packed))
    print(f"const ULONG kBalloonPixelsSize = {len(packed)};")
    print()
    print("} // namespace kel::bubbles")


if __name__ == "__main__":
    main()
