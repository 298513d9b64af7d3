#!/usr/bin/env python3
"""Writes pagelist_icons.cpp: the settings editor's page-list icons, sixteen 24 x 20
pictures of 32-bit ARGB (big-endian words 0xAARRGGBB), bzip2-compressed. One per built-in
page in page-number order (System, Screen, Windows, Groups, Buttons, Menus, Sliders,
Scrollbars, Listviews, Strings, Keyboard, Images, Gauges, Drag&Drop, Help), and one for
the pages of custom classes. Every pixel is either opaque or clear.

Usage: pagelist_icons.py > pagelist_icons.cpp
       pagelist_icons.py --pixels N   the raw pixels of icon N (15: the custom-class
                                      icon) as one hexadecimal word a pixel, a row a line
"""
import bz2
import sys

W, H = 24, 20
CLEAR = 0x00000000
BLACK, WHITE, GREY, LIGHT, DARK = 0xff000000, 0xffffffff, 0xff9a9a9a, 0xffd8d8d8, 0xff505050
BLUE, SKY, RED, GREEN, YELLOW, ORANGE = 0xff2a5cc8, 0xff8cc0f0, 0xffd03a30, 0xff30a048, 0xfff0d030, 0xffe88a20


class Canvas:
    def __init__(self):
        self.px = [[CLEAR] * W for _ in range(H)]

    def fill(self, x0, y0, x1, y1, c):
        for y in range(max(y0, 0), min(y1, H - 1) + 1):
            for x in range(max(x0, 0), min(x1, W - 1) + 1):
                self.px[y][x] = c

    def box(self, x0, y0, x1, y1, edge, inside=None):
        if inside is not None:
            self.fill(x0, y0, x1, y1, inside)
        self.fill(x0, y0, x1, y0, edge)
        self.fill(x0, y1, x1, y1, edge)
        self.fill(x0, y0, x0, y1, edge)
        self.fill(x1, y0, x1, y1, edge)

    def bevel(self, x0, y0, x1, y1, face, raised=True):
        shine, shadow = (WHITE, DARK) if raised else (DARK, WHITE)
        self.fill(x0, y0, x1, y1, face)
        self.fill(x0, y0, x1, y0, shine)
        self.fill(x0, y0, x0, y1, shine)
        self.fill(x0, y1, x1, y1, shadow)
        self.fill(x1, y0, x1, y1, shadow)

    def disc(self, cx, cy, r, c):
        for y in range(H):
            for x in range(W):
                if (2 * x + 1 - 2 * cx) ** 2 + (2 * y + 1 - 2 * cy) ** 2 <= 4 * r * r:
                    self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for k in range(n + 1):
            self.px[y0 + (y1 - y0) * k // n][x0 + (x1 - x0) * k // n] = c

    def pixels(self):
        return [p for row in self.px for p in row]


def system(c):
    # A chip with its pins.
    c.box(6, 4, 17, 15, BLACK, DARK)
    c.fill(9, 7, 14, 12, GREY)
    for k in range(4):
        c.fill(8 + 2 * k, 1, 8 + 2 * k, 3, GREY)
        c.fill(8 + 2 * k, 16, 8 + 2 * k, 18, GREY)
        c.fill(3, 6 + 2 * k, 5, 6 + 2 * k, GREY)
        c.fill(18, 6 + 2 * k, 20, 6 + 2 * k, GREY)


def screen(c):
    # A monitor on its foot.
    c.box(1, 1, 22, 14, BLACK, GREY)
    c.fill(3, 3, 20, 12, BLUE)
    c.fill(4, 4, 12, 6, SKY)
    c.fill(10, 15, 13, 16, GREY)
    c.box(5, 17, 18, 18, BLACK, GREY)


def windows(c):
    # Two windows with title bars, the front one active.
    c.box(1, 1, 15, 12, BLACK, LIGHT)
    c.fill(2, 2, 14, 3, GREY)
    c.box(7, 6, 22, 18, BLACK, WHITE)
    c.fill(8, 7, 21, 9, BLUE)
    c.fill(19, 7, 20, 8, WHITE)


def groups(c):
    # A framed group holding two framed children.
    c.box(1, 1, 22, 18, DARK, LIGHT)
    c.box(3, 4, 10, 16, BLUE, SKY)
    c.box(13, 4, 20, 16, GREEN, WHITE)
    c.fill(3, 1, 9, 2, DARK)


def buttons(c):
    # A raised button over a pressed one.
    c.bevel(2, 1, 21, 8, LIGHT)
    c.fill(7, 4, 16, 5, BLACK)
    c.bevel(2, 11, 21, 18, GREY, raised=False)
    c.fill(7, 14, 16, 15, WHITE)


def menus(c):
    # A menu bar with a menu pulled down and one item lit.
    c.fill(0, 0, 23, 3, WHITE)
    c.fill(0, 4, 23, 4, BLACK)
    c.fill(2, 1, 6, 2, BLACK)
    c.fill(9, 1, 14, 2, BLUE)
    c.box(8, 4, 21, 19, BLACK, WHITE)
    c.fill(10, 7, 18, 8, DARK)
    c.fill(9, 10, 20, 13, BLUE)
    c.fill(10, 11, 18, 12, WHITE)
    c.fill(10, 16, 16, 17, DARK)


def sliders(c):
    # Two tracks with their knobs.
    for y, at, ink in ((5, 6, BLUE), (14, 15, GREEN)):
        c.box(1, y - 1, 22, y + 1, DARK, GREY)
        c.bevel(at - 2, y - 4, at + 2, y + 4, ink)


def scrollbars(c):
    # A vertical scroller with its arrows and knob.
    c.box(7, 0, 16, 19, BLACK, GREY)
    c.bevel(8, 1, 15, 4, LIGHT)
    c.bevel(8, 15, 15, 18, LIGHT)
    c.line(10, 3, 11, 2, BLACK)
    c.line(12, 2, 13, 3, BLACK)
    c.line(10, 16, 11, 17, BLACK)
    c.line(12, 17, 13, 16, BLACK)
    c.bevel(8, 6, 15, 11, BLUE)


def listviews(c):
    # A list with its lines, one selected, and a scroller.
    c.box(1, 1, 22, 18, BLACK, WHITE)
    for k, y in enumerate((3, 7, 11, 15)):
        if k == 1:
            c.fill(2, y - 1, 17, y + 2, BLUE)
            c.fill(4, y, 14, y + 1, WHITE)
        else:
            c.fill(4, y, 15 - 2 * k, y + 1, DARK)
    c.fill(18, 2, 21, 17, GREY)
    c.fill(19, 4, 20, 9, DARK)


def strings(c):
    # A text field with text and its cursor.
    c.bevel(0, 5, 23, 14, WHITE, raised=False)
    for x in (3, 7, 11):
        c.fill(x, 8, x + 2, 11, BLACK)
    c.fill(15, 7, 16, 12, RED)


def keyboard(c):
    # Keys in three rows and a space bar.
    c.box(0, 3, 23, 17, DARK, GREY)
    for row, y in enumerate((5, 9)):
        for k in range(5):
            c.bevel(2 + 4 * k + row, y, 4 + 4 * k + row, y + 2, WHITE)
    c.bevel(5, 13, 18, 15, WHITE)


def images(c):
    # A picture of a hill under a sun.
    c.box(0, 1, 23, 18, BLACK, SKY)
    c.disc(17, 6, 3, YELLOW)
    for x in range(1, 23):
        top = 12 + abs(x - 9) // 2
        c.fill(x, min(top, 17), x, 17, GREEN)


def gauges(c):
    # Three level bars rising.
    c.box(0, 0, 23, 19, BLACK, LIGHT)
    for k, (h, ink) in enumerate(((6, GREEN), (11, YELLOW), (15, RED))):
        c.fill(3 + 7 * k, 18 - h, 6 + 7 * k, 17, ink)


def dragdrop(c):
    # A box dragged by the pointer onto a target.
    c.box(12, 9, 22, 18, DARK, LIGHT)
    c.box(14, 11, 20, 16, BLUE, SKY)
    for k in range(8):
        c.fill(1, 1 + k, 1 + k, 1 + k, BLACK)
    c.fill(4, 9, 5, 11, BLACK)
    c.line(5, 8, 10, 13, BLACK)


def help_(c):
    # A speech bubble with a question mark.
    c.box(1, 0, 22, 14, BLACK, YELLOW)
    c.fill(4, 15, 6, 15, BLACK)
    c.fill(4, 16, 5, 16, BLACK)
    c.fill(4, 17, 4, 17, BLACK)
    c.fill(9, 3, 14, 3, BLACK)
    c.fill(14, 4, 14, 6, BLACK)
    c.fill(11, 7, 13, 7, BLACK)
    c.fill(11, 8, 11, 9, BLACK)
    c.fill(11, 11, 11, 12, BLACK)
    c.fill(9, 4, 9, 5, BLACK)


def custom(c):
    # A piece of a puzzle: a class that plugs in.
    c.box(3, 5, 16, 18, BLACK, ORANGE)
    c.disc(9.5, 3.5, 3, BLACK)
    c.disc(9.5, 3.5, 2, ORANGE)
    c.fill(8, 5, 11, 5, ORANGE)
    c.disc(18.5, 11.5, 3, BLACK)
    c.disc(18.5, 11.5, 2, ORANGE)
    c.fill(16, 10, 16, 13, ORANGE)


ICONS = [system, screen, windows, groups, buttons, menus, sliders, scrollbars, listviews, strings, keyboard,
         images, gauges, dragdrop, help_, custom]


def pixels(n):
    c = Canvas()
    ICONS[n](c)
    return c.pixels()


def emit(name, px):
    raw = b"".join(p.to_bytes(4, "big") for p in px)
    data = bz2.compress(raw, 9)
    rows = [", ".join("0x%02x" % b for b in data[i:i + 16]) for i in range(0, len(data), 16)]
    return "const UBYTE %s[%d] = {\n    %s,\n};\n" % (name, len(data), ",\n    ".join(rows))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--pixels":
        px = pixels(int(sys.argv[2]))
        for y in range(H):
            print(" ".join("%08x" % p for p in px[y * W:(y + 1) * W]))
        return
    names = ["kPageIcon%d" % n for n in range(15)] + ["kCustomIcon"]
    print("// Made by pagelist_icons.py: the page list's icons, bzip2-compressed ARGB.")
    print('#include "pagelist_icons.h"\n')
    print("namespace kel::settings {\n")
    print("namespace {\n")
    for n, name in enumerate(names):
        print(emit(name, pixels(n)))
    print("} // namespace\n")
    print("const PageIcon kPageIcons[15] = {")
    for name in names[:15]:
        print("    {%s, sizeof %s}," % (name, name))
    print("};")
    print("const PageIcon kCustomClassIcon = {kCustomIcon, sizeof kCustomIcon};\n")
    print("} // namespace kel::settings")


main()
