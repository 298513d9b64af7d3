#!/usr/bin/env python3
"""The desktop on a Radeon of each family, as the gallery shows it: RadeonDemo DESKTOP run
with scripts/run on a machine description whose stored screen mode is the board's
1024 x 768 mode in 16 bits; the picture it writes from video memory is read back with
netpbm's pngtopnm. The desktop's background shows its background pen (the window system's
grey, 0xAAAAAA) and the demo's window its close and depth gadgets."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../platform/testing/python"))
from netpbm_picture import read_ppm  # noqa: E402

TOP, WORK = sys.argv[1], sys.argv[2]
GREY = (0xAA, 0xAA, 0xAA)
SLACK = 8  # 16-bit pixels keep 5 or 6 bits a channel
WHITE, BLACK = (255, 255, 255), (0, 0, 0)




def count(pixels, width, box, colour):
    x0, y0, x1, y1 = box
    return sum(tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3]) == colour
               for y in range(y0, y1 + 1) for x in range(x0, x1 + 1))


# The window is at 20,30, 480 x 200; its title bar's rows 31-39 hold the gadgets' images:
# the close gadget's white square in a black frame at its left end, the depth gadget's
# white front square at its right end. Without gadgets the bar there is grey, with the
# title's black letters only.
GADGETS = [("close gadget", (22, 31, 40, 39)), ("depth gadget", (478, 31, 498, 39))]
BACKGROUND = [(800, 600), (1000, 100), (10, 700), (600, 300)]

failures = 0
prefs = os.path.join(TOP, "demo", "radeon-1024x768.prefs")
for family in ("r100", "r200"):
    cards = os.path.join(WORK, "desktop_%s.cards" % family)
    picture = os.path.join(WORK, "desktop_%s.png" % family)
    with open(cards, "w") as f:
        f.write("card radeon 5 %s\nmonitor vga 1024x768\nscreenmode %s\n" % (family, prefs))
    if os.path.exists(picture):
        os.remove(picture)
    env = dict(os.environ, TAVRO_CARDS=cards)
    env.pop("TAVRO_ROOT", None)
    run = subprocess.run([os.path.join(TOP, "scripts/run"), "RadeonDemo", "DESKTOP", "TO=" + picture], env=env,
                         capture_output=True, text=True, timeout=100)
    print("--- %s\n%s%s" % (family, run.stdout, run.stderr))
    if run.returncode != 0 or not os.path.exists(picture):
        print("FAIL %s: return code %d, no picture" % (family, run.returncode))
        failures += 1
        continue
    width, height, pixels = read_ppm(picture)
    if (width, height) != (1024, 768):
        print("FAIL %s: picture %d x %d" % (family, width, height))
        failures += 1
        continue
    for x, y in BACKGROUND:
        got = tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])
        if any(abs(g - w) > SLACK for g, w in zip(got, GREY)):
            print("FAIL %s: the desktop at %d,%d is %s, not its background grey" % (family, x, y, got))
            failures += 1
    for name, box in GADGETS:
        white, black = count(pixels, width, box, WHITE), count(pixels, width, box, BLACK)
        if white < 4 or black < 10:
            print("FAIL %s: no %s (%d white, %d black pixels in %s)" % (family, name, white, black, box))
            failures += 1
sys.exit(1 if failures else 0)
