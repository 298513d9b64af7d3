#!/usr/bin/env python3
"""Z3DScene run as the README says, on a machine description of each Radeon family and of
a Permedia2 board: TAVRO_CARDS=<description> scripts/run Z3DScene TO=<file>. The picture is read back with
netpbm's pngtopnm and its pixels checked against the scene as the program defines it."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../platform/testing/python"))
from netpbm_picture import read_ppm  # noqa: E402

TOP, WORK = sys.argv[1], sys.argv[2]

BACKGROUND = (0x20, 0x20, 0x40)
RED, GREEN, BLUE = (255, 0, 0), (0, 255, 0), (0, 0, 255)
YELLOW, CYAN, MAGENTA = (255, 255, 0), (0, 255, 255), (255, 0, 255)


def over(top, alpha, under):
    return tuple(alpha * t + (1 - alpha) * u for t, u in zip(top, under))


# Points of the scene and the colour each must show: the background; the red triangle
# (80,60 360,60 80,340; depth 0.6) alone; the green one (200,120 440,120 200,360; depth
# 0.3) alone and where it lies over the red one (the nearer wins though drawn first); the
# three texels of the textured triangle (460,60 620,60 460,220; 2 x 2 texels of 80
# pixels); the blue triangle of alpha 0.5 (100,200 300,200 100,400; depth 0.2) over the
# red one, the green one and the background.
POINTS = [
    ((10, 10), BACKGROUND), ((400, 300), BACKGROUND), ((630, 470), BACKGROUND),
    ((100, 80), RED), ((300, 100), RED),
    ((400, 130), GREEN), ((220, 150), GREEN),
    ((480, 80), YELLOW), ((560, 80), CYAN), ((480, 160), MAGENTA),
    ((110, 220), over(BLUE, 0.5, RED)), ((210, 220), over(BLUE, 0.5, GREEN)),
    ((110, 370), over(BLUE, 0.5, BACKGROUND)),
]

# The machine, its description, the driver that must draw, the most a channel may be off
# (16-bit pixels: 5 or 6 bits a channel, and the blend's own rounding).
CARDS = [
    ("r100", "card radeon 5 r100\nmonitor vga 1024x768\n", "ATI Radeon 7x00", 10),
    ("r200", "card radeon 5 r200\nmonitor vga 1024x768\n", "ATI R[v]2x0", 10),
    ("permedia2", "card permedia2 5\nmonitor 1024x768\n", "Permedia2", 10),
]




failures = 0
for family, description, driver, tolerance in CARDS:
    cards = os.path.join(WORK, family + ".cards")
    picture = os.path.join(WORK, family + ".png")
    with open(cards, "w") as f:
        f.write(description)
    if os.path.exists(picture):
        os.remove(picture)
    env = dict(os.environ, TAVRO_CARDS=cards)
    env.pop("TAVRO_ROOT", None)
    run = subprocess.run([os.path.join(TOP, "scripts/run"), "Z3DScene", "TO=" + picture], env=env,
                         capture_output=True, text=True, timeout=100)
    out = run.stdout + run.stderr
    print("--- %s\n%s" % (family, out))
    if run.returncode != 0 or ('driver "%s"' % driver) not in out:
        print("FAIL %s: return code %d, driver %s expected" % (family, run.returncode, driver))
        failures += 1
        continue
    width, height, pixels = read_ppm(picture)
    if (width, height) != (640, 480):
        print("FAIL %s: picture %d x %d" % (family, width, height))
        failures += 1
        continue
    for (x, y), want in POINTS:
        got = tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])
        if any(abs(g - w) > tolerance for g, w in zip(got, want)):
            print("FAIL %s: pixel %d,%d is %s, the scene puts %s there" % (family, x, y, got,
                                                                         tuple(round(w) for w in want)))
            failures += 1
sys.exit(1 if failures else 0)
