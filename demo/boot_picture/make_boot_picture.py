#!/usr/bin/env python3
"""Writes the boot picture's data as C++: a 640 x 480 picture of 256 colours (a sky that
darkens towards the top, a sun and the system's name in block letters), packed row by row
with PackBits, and its palette list (groups of a header, count << 16 | first entry, and
three 32-bit words a colour, ended by a header of 0).
    make_boot_picture.py OUT.h"""
import sys

W, H = 640, 480
FONT = {
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    ' ': ["00000"] * 7,
}
SKY, SUN, LETTER, SHADOW = 0, 128, 250, 251

palette = [(0, 0, 0)] * 256
for k in range(128):  # the sky: deep blue at the top to a warm orange at the horizon
    t = k / 127
    palette[SKY + k] = (int(10 + 230 * t ** 1.6), int(20 + 120 * t), int(70 + 40 * (1 - t)))
for k in range(64):  # the sun: white at the middle to gold at its rim
    t = k / 63
    palette[SUN + k] = (255, int(250 - 90 * t), int(220 - 200 * t))
palette[LETTER] = (250, 250, 255)
palette[SHADOW] = (40, 20, 60)

pixels = [[0] * W for _ in range(H)]
for y in range(H):
    row = SKY + min(127, y * 128 // H)
    for x in range(W):
        pixels[y][x] = row
cx, cy, r = 320, 190, 100
for y in range(cy - r, cy + r + 1):
    for x in range(cx - r, cx + r + 1):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if d2 <= r * r:
            pixels[y][x] = SUN + min(63, int((d2 ** 0.5) * 64 / (r + 1)))
text, scale, gap = "TAVRO OS", 10, 10
left = (W - len(text) * (5 * scale + gap) + gap) // 2
top = 330
for i, ch in enumerate(text):
    for row, bits in enumerate(FONT[ch]):
        for col, bit in enumerate(bits):
            if bit != '1':
                continue
            x0, y0 = left + i * (5 * scale + gap) + col * scale, top + row * scale
            for dy in range(scale):
                for dx in range(scale):
                    pixels[y0 + dy + 4][x0 + dx + 4] = SHADOW
                    pixels[y0 + dy][x0 + dx] = LETTER
# the letters over their shadows
for i, ch in enumerate(text):
    for row, bits in enumerate(FONT[ch]):
        for col, bit in enumerate(bits):
            if bit == '1':
                x0, y0 = left + i * (5 * scale + gap) + col * scale, top + row * scale
                for dy in range(scale):
                    for dx in range(scale):
                        pixels[y0 + dy][x0 + dx] = LETTER


def packbits(row):
    out, i, n = bytearray(), 0, len(row)
    while i < n:
        run = 1
        while i + run < n and run < 128 and row[i + run] == row[i]:
            run += 1
        if run >= 2:
            out += bytes([(1 - run) & 0xFF, row[i]])
            i += run
            continue
        start = i
        while i < n and i - start < 128 and not (i + 1 < n and row[i + 1] == row[i]):
            i += 1
        if i == start:
            i += 1
        out += bytes([i - start - 1]) + bytes(row[start:i])
    return out


image = bytearray([W >> 8, W & 0xFF, H >> 8, H & 0xFF])
for y in range(H):
    image += packbits(pixels[y])
words = [(256 << 16) | 0]
for (red, green, blue) in palette:
    words += [red * 0x01010101, green * 0x01010101, blue * 0x01010101]
words.append(0)

with open(sys.argv[1], "w") as f:
    f.write("// Made by make_boot_picture.py.\n")
    f.write("constexpr unsigned kBootPaletteWords = %d, kBootImageBytes = %d;\n" % (len(words), len(image)))
    f.write("#define BOOT_PALETTE_WORDS \\\n")
    for k in range(0, len(words), 6):
        f.write("    " + ", ".join("0x%08Xu" % w for w in words[k:k + 6]) + ", \\\n")
    f.write("\n#define BOOT_IMAGE_BYTES \\\n")
    for k in range(0, len(image), 20):
        f.write("    " + ", ".join("%d" % b for b in image[k:k + 20]) + ", \\\n")
    f.write("\n")
