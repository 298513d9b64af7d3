#!/usr/bin/env python3
"""The screens the terminal emulator pyte builds from the escape cases: one line per
display row, each cell as its character code, foreground and background colour numbers
(after reverse video) and style bits (1 underline, 2 bold, 4 italic). Trailing default
blanks are left out. Usage: make_pyte_screens.py CASES OUT"""
import codecs
import sys

out = open(sys.argv[2], "w")
try:
    import pyte
except ImportError:
    out.write("MISSING python3-pyte\n")
    sys.exit(0)

COLOURS = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]

def colour(name, default):
    return default if name == "default" else COLOURS.index(name)

for line in open(sys.argv[1], encoding="ascii").read().splitlines():
    data = codecs.escape_decode(line.encode())[0].decode("latin-1")
    screen = pyte.Screen(200, 10)
    stream = pyte.Stream(screen)
    stream.feed(data.replace("\n", "\r\n"))
    rows = data.count("\n") + 1
    out.write("case\n")
    for y in range(rows):
        cells = []
        for x in range(200):
            c = screen.buffer[y][x]
            fg, bg = colour(c.fg, 1), colour(c.bg, 0)
            if c.reverse:
                fg, bg = bg, fg
            style = (1 if c.underscore else 0) | (2 if c.bold else 0) | (4 if c.italics else 0)
            cells.append("%02x%d%d%d" % (ord(c.data), fg, bg, style))
        while cells and cells[-1] == "20100":
            cells.pop()
        out.write(" ".join(cells) + "\n")
out.close()
