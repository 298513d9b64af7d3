#!/usr/bin/env python3
"""The gallery check (demo/gallery/check_gallery.py) on a small gallery of its own: windows
whose title bars show the title whole, cut short before a gadget, painted out, with a
letter covered by a gadget, drawn too low for the bar (its lower half gone) and in
letters of another font. The pictures are written as PPM and made PNG by netpbm's
pnmtopng, as a run writes them. Exit status 1 when the check does not fault exactly the
bad ones."""
import os
import subprocess
import sys
import tempfile

BAR, INK, BODY, SHINE, DARK = (80, 112, 176), (0, 0, 0), (170, 170, 170), (255, 255, 255), (40, 40, 40)
WIDTH, HEIGHT, BAR_ROWS, ROWS = 200, 60, 12, 8


def letter(k, x, y, other_font=False):
    """Whether pixel (x, y) of letter k is ink: a blank column, then 5 columns of a pattern."""
    if x == 0 or y >= 7:
        return False
    return (x * 7 + y * 3 + k * 5 + (2 if other_font else 0)) % 4 == 0 or x == 1 + k % 5


def picture(letters, at_y=2, gadget=150, painted=False, other_font=False):
    """A window: its bar with `letters` letters of the title from x 24, a gadget from
    column `gadget` on, and a body with some content."""
    rows = [[BODY] * WIDTH for _ in range(HEIGHT)]
    for y in range(BAR_ROWS):
        rows[y] = [BAR] * WIDTH
    rows[0] = [SHINE] * WIDTH  # the frame's lines above and below the bar
    rows[BAR_ROWS - 1] = [DARK] * WIDTH
    if not painted:
        for k in range(letters):
            for x in range(6):
                for y in range(ROWS):
                    if letter(k, x, y, other_font) and at_y + y < HEIGHT:
                        rows[at_y + y][24 + 6 * k + x] = INK
    for y in range(BAR_ROWS, HEIGHT):
        rows[y] = [BODY] * WIDTH  # the window's inside is drawn after the frame
    for y in range(1, BAR_ROWS - 1):
        rows[y][gadget] = SHINE
        for x in range(gadget + 1, WIDTH):
            rows[y][x] = DARK if 3 <= y <= 7 and gadget + 8 <= x <= gadget + 14 else BAR
    # The window's contents start right under the bar: a line of text, a box.
    for y in range(BAR_ROWS + 2, BAR_ROWS + 9):
        for x in range(8, 190):
            if (x * 5 + y * 3) % 7 < 2:
                rows[y][x] = DARK
    for y in range(25, 40):
        for x in range(20, 60):
            rows[y][x] = DARK
    return rows


def title_picture(letters):
    return [[INK if letter(k, x, y) else BAR for k in range(letters) for x in range(6)] for y in range(ROWS)]


def write_png(path, rows):
    data = b"".join(bytes(p) for row in rows for p in row)
    ppm = b"P6 %d %d 255\n" % (len(rows[0]), len(rows)) + data
    with open(path, "wb") as f:
        subprocess.run(["pnmtopng"], input=ppm, stdout=f, check=True)


def main():
    top = sys.argv[1]
    cases = {
        # name: (picture, title letters, the check faults it)
        "whole": (picture(12), 12, False),
        "cut-before-gadget": (picture(21), 25, False),
        "painted-out": (picture(21, painted=True), 25, True),
        "letter-covered": (picture(22, gadget=153), 25, True),
        "lower-half-gone": (picture(12, at_y=6), 12, True),
        "another-font": (picture(12, other_font=True), 12, True),
    }
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "titles"))
        os.makedirs(os.path.join(folder, "logs"))
        with open(os.path.join(folder, "pictures.list"), "w") as f, open(os.path.join(folder, "logs", "0.log"), "w") as log:
            for name, (rows, letters, _) in cases.items():
                f.write(f"Test | {name} | a window | GalleryShot NAME={name}\n")
                log.write(f"GalleryShot: {name} {WIDTH} x {HEIGHT}\n")
                write_png(os.path.join(folder, name + ".png"), rows)
                write_png(os.path.join(folder, "titles", name + ".png"), title_picture(letters))
        run = subprocess.run([sys.executable, os.path.join(top, "demo/gallery/check_gallery.py"),
                              os.path.join(folder, "pictures.list"), folder], capture_output=True, text=True)
    faulted = {line.split()[1].rstrip(":") for line in run.stdout.splitlines() if line.startswith("FAULT:")}
    wrong = 0
    for name, (_, _, bad) in cases.items():
        if (name in faulted) != bad:
            print(f"{name}: the check {'passed' if bad else 'faulted'} it\n{run.stdout}")
            wrong += 1
    if (run.returncode != 0) != any(bad for _, _, bad in cases.values()):
        print(f"the check answered {run.returncode}")
        wrong += 1
    print(f"{len(cases) - wrong} of {len(cases)} windows judged right")
    return 1 if wrong else 0


sys.exit(main())
