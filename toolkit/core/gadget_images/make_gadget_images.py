#!/usr/bin/env python3
"""Draws the toolkit's standard gadget images and writes them as ILBM brushes.

    make_gadget_images.py OUTPUT_DIR

Every image is drawn here in the brush colours, which the toolkit maps to its pens:
0 shows through, 1 fill, 2 text, 3 shine, 4 shadow, 6 half shine, 7 background,
8 half shadow. A ".mf0" or ".mb0" image has a selected partner ending in "1" of the
same size; a ".mbr" image serves both states. The files are byte-run ILBMs of four
planes with a colour map, so any ILBM viewer shows them too.
"""
import os
import struct
import sys

CLEAR, FILL, TEXT, SHINE, SHADOW, HALFSHINE, BACK, HALFSHADOW = 0, 1, 2, 3, 4, 6, 7, 8

# Colours a viewer shows; the toolkit ignores them and uses its pens.
PALETTE = [(0xaa, 0xaa, 0xaa), (0x66, 0x88, 0xbb), (0x00, 0x00, 0x00), (0xff, 0xff, 0xff),
           (0x44, 0x44, 0x44), (0x66, 0x88, 0xbc), (0xdd, 0xdd, 0xdd), (0xab, 0xab, 0xab),
           (0x77, 0x77, 0x77), (0xee, 0x33, 0x33), (0x01, 0x01, 0x01), (0x10, 0x10, 0x10),
           (0x20, 0x20, 0x20), (0x30, 0x30, 0x30), (0x40, 0x40, 0x40), (0x50, 0x50, 0x50)]


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[CLEAR] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def frame(self, x0, y0, x1, y1, light, dark):
        for x in range(x0, x1 + 1):
            self.set(x, y0, light)
            self.set(x, y1, dark)
        for y in range(y0, y1 + 1):
            self.set(x0, y, light)
            self.set(x1, y, dark)

    def disc(self, cx, cy, r, colour, inner=-1.0):
        for y in range(self.height):
            for x in range(self.width):
                d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                if inner < d <= r:
                    self.set(x, y, colour(x, y) if callable(colour) else colour)

    def art(self, x0, y0, rows, colours):
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch in colours:
                    self.set(x0 + x, y0 + y, colours[ch])

    def shifted(self, dx, dy):
        out = Canvas(self.width, self.height)
        for y in range(self.height):
            for x in range(self.width):
                if self.px[y][x] != CLEAR:
                    out.set(x + dx, y + dy, self.px[y][x])
        return out

    def recoloured(self, old, new):
        out = Canvas(self.width, self.height)
        out.px = [[new if c == old else c for c in row] for row in self.px]
        return out


def triangle(c, direction, cx, cy, size, colour):
    """A solid arrow head pointing that way: size rows from its tip."""
    for k in range(size):
        for j in range(-k, k + 1):
            if direction == 'up':
                c.set(cx + j, cy - size // 2 + k, colour)
            elif direction == 'down':
                c.set(cx + j, cy + size // 2 - k, colour)
            elif direction == 'left':
                c.set(cx - size // 2 + k, cy + j, colour)
            else:
                c.set(cx + size // 2 - k, cy + j, colour)


def arrow(direction):
    horizontal = direction in ('left', 'right')
    c = Canvas(10, 12) if horizontal else Canvas(12, 10)
    triangle(c, direction, c.width // 2 - (0 if horizontal else 1), c.height // 2 - (1 if horizontal else 0), 5, TEXT)
    return c


def checkmark():
    normal = Canvas(16, 11)
    tick = Canvas(16, 11)
    tick.art(1, 1, ["            tt",
                    "           ttt",
                    "          ttt ",
                    "         ttt  ",
                    "tt      ttt   ",
                    "ttt    ttt    ",
                    " ttt  ttt     ",
                    "  ttttt       ",
                    "   ttt        "], {'t': TEXT})
    return normal, tick


def radio():
    normal = Canvas(12, 12)
    ring = lambda x, y: SHADOW if x + y < 11 else SHINE
    normal.disc(6, 6, 6, ring, inner=4.8)
    normal.disc(6, 6, 4.8, BACK)
    selected = Canvas(12, 12)
    selected.px = [row[:] for row in normal.px]
    selected.disc(6, 6, 2.6, TEXT)
    return normal, selected


def cycle():
    c = Canvas(12, 12)
    # A ring open at the upper right, its end an arrow head pointing back down to it.
    c.disc(6, 6, 5, lambda x, y: CLEAR if (x >= 7 and y <= 4) else TEXT, inner=3.3)
    c.art(6, 0, ["tttttt",
                 " tttt ",
                 "  tt  "], {'t': TEXT})
    return c


def popup():
    c = Canvas(12, 10)
    triangle(c, 'down', 5, 4, 5, TEXT)
    c.rect(1, 8, 9, 8, TEXT)
    return c


def popfile():
    c = Canvas(12, 12)
    c.art(1, 0, ["tttttt   ",
                 "twwwwtt  ",
                 "twwwwtwt ",
                 "twwwwtttt",
                 "twwwwwwwt",
                 "twkkkkwwt",
                 "twwwwwwwt",
                 "twkkkkkwt",
                 "twwwwwwwt",
                 "twkkkwwwt",
                 "twwwwwwwt",
                 "ttttttttt"], {'t': TEXT, 'w': SHINE, 'k': SHADOW})
    return c


def popdrawer():
    c = Canvas(12, 12)
    c.frame(0, 1, 11, 11, TEXT, TEXT)
    c.rect(1, 2, 10, 10, FILL)
    c.frame(1, 2, 10, 5, SHINE, SHADOW)
    c.frame(1, 7, 10, 10, SHINE, SHADOW)
    c.rect(4, 3, 7, 3, TEXT)
    c.rect(4, 8, 7, 8, TEXT)
    return c


def popfont():
    c = Canvas(12, 12)
    c.art(1, 1, ["   tt     ",
                 "   tt     ",
                 "  tttt    ",
                 "  t  t    ",
                 " tt  tt   ",
                 " tttttt   ",
                 "tt    tt  ",
                 "tt    tt t",
                 "        tt",
                 "       ttt"], {'t': TEXT})
    return c


def drawer():
    c = Canvas(16, 12)
    c.rect(0, 2, 15, 11, FILL)
    c.frame(0, 2, 15, 11, SHINE, SHADOW)
    c.frame(2, 4, 13, 9, SHADOW, SHINE)
    c.rect(6, 6, 9, 7, TEXT)
    c.rect(1, 0, 6, 1, FILL)
    c.frame(1, 0, 6, 2, SHINE, SHADOW)
    return c


def harddisk():
    c = Canvas(16, 12)
    c.rect(0, 3, 15, 10, HALFSHINE)
    c.frame(0, 3, 15, 10, SHINE, SHADOW)
    c.rect(2, 8, 5, 8, TEXT)
    c.rect(12, 8, 13, 8, FILL)
    c.rect(2, 5, 13, 5, HALFSHADOW)
    return c


def disk():
    c = Canvas(16, 12)
    c.rect(1, 0, 14, 11, TEXT)
    c.rect(4, 0, 11, 4, SHINE)
    c.rect(9, 1, 10, 3, TEXT)
    c.rect(3, 6, 12, 11, SHINE)
    c.rect(4, 8, 11, 8, HALFSHADOW)
    return c


def chip():
    c = Canvas(16, 12)
    c.rect(3, 2, 12, 9, TEXT)
    c.set(4, 3, SHINE)
    for x in range(4, 12, 2):
        c.rect(x, 0, x, 1, HALFSHADOW)
        c.rect(x, 10, x, 11, HALFSHADOW)
    for y in range(3, 9, 2):
        c.set(1, y, HALFSHADOW), c.set(2, y, HALFSHADOW)
        c.set(13, y, HALFSHADOW), c.set(14, y, HALFSHADOW)
    return c


def volume():
    c = Canvas(16, 12)
    c.rect(0, 4, 15, 10, HALFSHINE)
    c.frame(0, 4, 15, 10, SHINE, SHADOW)
    c.rect(2, 1, 13, 3, FILL)
    c.frame(2, 1, 13, 4, SHINE, SHADOW)
    c.rect(11, 7, 13, 8, FILL)
    return c


def network():
    c = Canvas(16, 12)
    for x0 in (0, 10):
        c.rect(x0, 0, x0 + 5, 4, FILL)
        c.frame(x0, 0, x0 + 5, 4, SHINE, SHADOW)
        c.rect(x0 + 2, 5, x0 + 3, 7, TEXT)
    c.rect(2, 8, 13, 8, TEXT)
    c.rect(7, 8, 8, 11, TEXT)
    return c


def assign():
    c = Canvas(16, 12)
    c.rect(0, 2, 15, 11, FILL)
    c.frame(0, 2, 15, 11, SHINE, SHADOW)
    c.rect(1, 0, 6, 1, FILL)
    c.frame(1, 0, 6, 2, SHINE, SHADOW)
    # an arrow into the drawer: this name leads somewhere else
    c.rect(3, 6, 9, 7, TEXT)
    triangle(c, 'right', 11, 6, 5, TEXT)
    c.rect(9, 5, 12, 8, TEXT)
    return c


def tape(kind):
    c = Canvas(12, 10)
    if kind == 'play':
        triangle(c, 'right', 6, 4, 7, TEXT)
    elif kind == 'back':
        triangle(c, 'left', 5, 4, 7, TEXT)
    elif kind == 'pause':
        c.rect(3, 1, 4, 8, TEXT)
        c.rect(7, 1, 8, 8, TEXT)
    elif kind == 'stop':
        c.rect(2, 1, 9, 8, TEXT)
    elif kind == 'record':
        c.disc(6, 5, 4.2, TEXT)
    elif kind == 'up':
        triangle(c, 'up', 5, 4, 6, TEXT)
    else:
        triangle(c, 'down', 5, 5, 6, TEXT)
    return c


def pressed(c):
    """The selected state of a button image: moved a pixel down and right."""
    return c.shifted(1, 1)


def images():
    out = {}
    for name, direction in (('ArrowUp', 'up'), ('ArrowDown', 'down'), ('ArrowLeft', 'left'), ('ArrowRight', 'right')):
        a = arrow(direction)
        out[name + '.mf0'], out[name + '.mf1'] = a, pressed(a)
    out['CheckMark.mf0'], out['CheckMark.mf1'] = checkmark()
    out['RadioButton.mf0'], out['RadioButton.mf1'] = radio()
    out['Cycle.mbr'] = cycle()
    for name, make in (('PopUp', popup), ('PopFile', popfile), ('PopDrawer', popdrawer), ('PopFont', popfont)):
        p = make()
        out[name + '.mf0'], out[name + '.mf1'] = p, pressed(p)
    for name, make in (('Drawer', drawer), ('Harddisk', harddisk), ('Disk', disk), ('Chip', chip),
                       ('Volume', volume), ('Network', network), ('Assign', assign)):
        out[name + '.mbr'] = make()
    for name, kind in (('TapePlay', 'play'), ('TapePlayBack', 'back'), ('TapePause', 'pause'), ('TapeStop', 'stop'),
                       ('TapeRecord', 'record'), ('TapeUp', 'up'), ('TapeDown', 'down')):
        out[name + '.mbr'] = tape(kind)
    return out


def byte_run(row):
    """ByteRun1: runs of three or more equal bytes repeated, the rest as literals."""
    out, k = bytearray(), 0
    while k < len(row):
        run = 1
        while k + run < len(row) and run < 128 and row[k + run] == row[k]:
            run += 1
        if run >= 3:
            out += bytes([257 - run, row[k]])
            k += run
            continue
        start = k
        while k < len(row) and k - start < 128:
            if k + 2 < len(row) and row[k] == row[k + 1] == row[k + 2]:
                break
            k += 1
        out += bytes([k - start - 1]) + row[start:k]
    return bytes(out)


def chunk(cid, data):
    return cid + struct.pack('>I', len(data)) + data + (b'\0' if len(data) & 1 else b'')


def ilbm(c, planes=4):
    row_bytes = (c.width + 15) // 16 * 2
    body = bytearray()
    for y in range(c.height):
        for p in range(planes):
            row = bytearray(row_bytes)
            for x in range(c.width):
                if c.px[y][x] >> p & 1:
                    row[x >> 3] |= 0x80 >> (x & 7)
            body += byte_run(bytes(row))
    bmhd = struct.pack('>HHhhBBBBHBBhh', c.width, c.height, 0, 0, planes, 0, 1, 0, 0, 10, 11, c.width, c.height)
    cmap = b''.join(bytes(rgb) for rgb in PALETTE[:1 << planes])
    form = b'ILBM' + chunk(b'BMHD', bmhd) + chunk(b'CMAP', cmap) + chunk(b'BODY', bytes(body))
    return b'FORM' + struct.pack('>I', len(form)) + form


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make_gadget_images.py OUTPUT_DIR')
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, c in sorted(images().items()):
        with open(os.path.join(sys.argv[1], name), 'wb') as f:
            f.write(ilbm(c))


if __name__ == '__main__':
    main()
