#!/usr/bin/env python3
"""Writes vumeter_pictures.cpp: the dial and the caption font built into Vumeter.kel.

The dial is 53 x 43 pixels of opaque 32-bit ARGB, bzip2-compressed: a dark blue face
with a grey rim, a half ring of scale marks round the needle's pivot at (26, 20) that
stays outside the needle's reach, and a darker caption field from (6, 30), 40 x 9 pixels.
Its colours keep clear of white, the pen the needle and the caption are drawn in.

The caption font "xhelvetica.font" is 9 rows high with its base line at row 6: the
8-row face of the platform's proportional font (platform/graphics/fonts/sans.font) with a
clear ninth row, characters 0 to 255, where the characters that face lacks share its
default glyph.

Usage: vumeter_pictures.py SANS_FONT_FILE > vumeter_pictures.cpp
"""
import bz2
import math
import sys

W, H = 53, 43
PIVOT = (26, 20)
FACE, RIM, MARK, FIELD = 0xFF283040, 0xFF707880, 0xFF8890A0, 0xFF101820


def dial():
    px = [FACE] * (W * H)
    for x in range(W):
        px[x] = px[(H - 1) * W + x] = RIM
    for y in range(H):
        px[y * W] = px[y * W + W - 1] = RIM
    for y in range(30, 39):
        for x in range(6, 46):
            px[y * W + x] = FIELD
    # marks every 15 degrees on an ellipse wider than the needle's half circle
    for k in range(13):
        a = math.pi * k / 12
        for r in (1.0, 0.9):
            x = round(PIVOT[0] - math.cos(a) * 24 * r)
            y = round(PIVOT[1] - math.sin(a) * 18 * r)
            if not (10 <= x < 43 and 9 <= y < 21):
                px[y * W + x] = MARK
    return px


def read_face(path, height):
    """The glyphs of the face of that height: {code or None: (kern, advance, rows)}."""
    glyphs, face, current = {}, None, None
    for line in open(path, encoding="ascii"):
        line = line.rstrip("\n")
        if not line or line.startswith(";"):
            continue
        words = line.split()
        if words[0] == "face":
            face = int(words[1])
            continue
        if face != height:
            continue
        if words[0] == "glyph":
            code = words[1]
            code = None if code == "default" else ord(code[1]) if code.startswith("'") else int(code, 0)
            opts = dict(zip(words[2::2], words[3::2]))
            kern = int(opts.get("kern", 0))
            blank = opts.get("blank")
            current = [kern, opts.get("advance"), []]
            glyphs[code] = current
            if blank is not None:
                current[2] = ["." * int(blank)] * height
                current = None
            continue
        if current is not None:
            current[2].append(line)
            if len(current[2]) == height:
                current = None
    out = {}
    for code, (kern, advance, rows) in glyphs.items():
        width = len(rows[0])
        out[code] = (kern, int(advance) if advance is not None else kern + width + 1, rows)
    return out


def font(path):
    face = read_face(path, 8)
    order = [c for c in range(256) if c in face] + [None]
    bit = 0
    placed = {}
    for c in order:
        kern, advance, rows = face[c]
        placed[c] = (bit, len(rows[0]), kern, advance)
        bit += len(rows[0])
    modulo = (bit + 15) // 16 * 2
    data = bytearray(modulo * 9)
    for c in order:
        start, width, _, _ = placed[c]
        for r, row in enumerate(face[c][2] + ["." * width]):
            for i, ch in enumerate(row):
                if ch == "#":
                    b = start + i
                    data[r * modulo + b // 8] |= 0x80 >> (b % 8)
    loc, space, kern = [], [], []
    for c in list(range(256)) + [None]:
        start, width, k, advance = placed[c if c in placed else None]
        loc.append(start << 16 | width)
        space.append(advance)
        kern.append(k)
    return bytes(data), modulo, loc, space, kern


def c_bytes(name, data):
    out = [f"extern const UBYTE {name}[] = {{"]
    for i in range(0, len(data), 16):
        out.append("    " + ", ".join(f"0x{b:02x}" for b in data[i:i + 16]) + ",")
    out.append("};")
    return "\n".join(out)


def c_words(kind, name, values, per_line=8, fmt="{}"):
    out = [f"extern const {kind} {name}[] = {{"]
    for i in range(0, len(values), per_line):
        out.append("    " + ", ".join(fmt.format(v) for v in values[i:i + per_line]) + ",")
    out.append("};")
    return "\n".join(out)


def main():
    packed = bz2.compress(b"".join(p.to_bytes(4, "big") for p in dial()), 9)
    data, modulo, loc, space, kern = font(sys.argv[1])
    print("// The dial and caption font of Vumeter.kel, written by vumeter_pictures.py.")
    print('#include "vumeter_pictures.h"')
    print()
    print("namespace vumeter {")
    print(c_bytes("kVumeter32", packed))
    print(f"extern const ULONG kVumeter32Size = {len(packed)};")
    print(c_bytes("kFontData", data))
    print(f"extern const UWORD kFontModulo = {modulo};")
    print(c_words("ULONG", "kFontLoc", loc, 6, "0x{:08x}"))
    print(c_words("WORD", "kFontSpace", space, 16))
    print(c_words("WORD", "kFontKern", kern, 16))
    print("} // namespace vumeter")


main()
