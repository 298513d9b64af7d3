#!/usr/bin/env python3
"""Checks a made gallery against its list: every picture is there, is the size of the
window its run reported, is not blank (three colours or more, and inside its border at
least one pixel in a hundred off the commonest colour) and shows its window's title: the
title as graphics.library draws it (titles/<name>.png) is found in the picture's top
rows, its ink in one colour over a background of another (see title_found).
The pictures are read with netpbm's pngtopnm."""
import collections
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing of a run is left in the source tree
import gallery_list  # noqa: E402


def read_png(path):
    data = subprocess.run(["pngtopnm", path], check=True, capture_output=True).stdout
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not match:
        raise ValueError(f"{path}: pngtopnm gave no colour picture")
    width, height = int(match[1]), int(match[2])
    pixels = data[match.end():]
    rows = [[pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] for x in range(width)] for y in range(height)]
    return width, height, rows


def title_found(picture, title):
    """The title's text at some place of the top rows, each pixel of its ink in one colour
    and every other pixel of its rows in one other (the bar's): all of it, or, where the
    window cut it short to leave room for its gadgets, at least its first 40 columns of
    whole letters, with the bar going on from there to a gadget a few pixels on."""
    width, height, rows = picture
    tw, th, trows = title
    paper = collections.Counter(pixel for row in trows for pixel in row).most_common(1)[0][0]
    ink = [[trows[y][x] != paper for y in range(th)] for x in range(tw)]
    inked = [x for x in range(tw) if any(ink[x])]
    if not inked:
        return True
    first_x = inked[0]
    first_y = ink[first_x].index(True)
    # A pixel of the title's rows that is not ink, in the first column that has both.
    blank_x = next((x for x in inked if not all(ink[x])), None)
    if blank_x is None:
        return False
    blank_y = ink[blank_x].index(False)
    for dy in range(0, min(12, height - th + 1)):
        for dx in range(0, width - max(first_x, blank_x)):
            colour = rows[dy + first_y][dx + first_x]
            bar = rows[dy + blank_y][dx + blank_x]
            if bar == colour:
                continue
            shown = 0  # columns matched from the left, ink and bar alike
            for x in range(tw):
                if dx + x >= width or any(rows[dy + y][dx + x] != (colour if ink[x][y] else bar) for y in range(th)):
                    break
                shown = x + 1
            if shown == tw:
                return True
            # Cut short: the match must end between two letters, not inside one the
            # window showed in part, and the bar go on to a gadget.
            if shown < min(tw, 40) or (any(ink[shown - 1]) and any(ink[shown])):
                continue
            for x in range(dx + shown, min(width, dx + shown + 16)):
                if any(rows[dy + y][x] != bar for y in range(th)):
                    if not any(rows[dy + y][x] == colour for y in range(th)):
                        return True
                    break
    return False


def sizes_reported(folder):
    sizes = {}
    logs = os.path.join(folder, "logs")
    for log in os.listdir(logs):
        with open(os.path.join(logs, log), encoding="utf-8", errors="replace") as f:
            for m in re.finditer(r"GalleryShot: (\S+) (\d+) x (\d+)", f.read()):
                sizes[m[1]] = (int(m[2]), int(m[3]))
    return sizes


def main():
    list_path, folder = sys.argv[1], sys.argv[2]
    sizes = sizes_reported(folder)
    faults = []
    pictures = gallery_list.read(list_path)
    for p in pictures:
        path = os.path.join(folder, p.name + ".png")
        if not os.path.isfile(path):
            faults.append(f"{p.name}: no picture")
            continue
        picture = read_png(path)
        width, height, rows = picture
        # A screen's size is known ahead (the list gives it); a window's is what the
        # window system said when its picture was taken.
        expected = p.size or sizes.get(p.name)
        if expected != (width, height):
            faults.append(f"{p.name}: {width} x {height}, its window was {expected}")
        # Not blank: three colours or more (the wizard draws in three pens), and inside its
        # border (4 pixels) at least one pixel in a hundred off the commonest colour.
        colours = collections.Counter(pixel for row in rows for pixel in row)
        inside = [pixel for row in rows[4:-4] for pixel in row[4:-4]]
        count = collections.Counter(inside).most_common(1)[0][1] if inside else 0
        if len(colours) < 3:
            faults.append(f"{p.name}: only {len(colours)} colours")
        elif len(inside) - count < len(inside) / 100:
            faults.append(f"{p.name}: blank inside its border")
        title = os.path.join(folder, "titles", p.name + ".png")
        if os.path.isfile(title) and not title_found(picture, read_png(title)):
            faults.append(f"{p.name}: its title is not in its title bar")
    for fault in faults:
        print("FAULT:", fault)
    print(f"{len(pictures) - len(faults)} of {len(pictures)} pictures hold their window")
    return 1 if faults else 0


sys.exit(main())
