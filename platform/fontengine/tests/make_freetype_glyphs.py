#!/usr/bin/python3
"""Renders lines of text with Debian's FreeType (python3-freetype) as references.

Usage: make_freetype_glyphs.py FONT CASES OUT

CASES holds one case a line: "<height> <text>", the text with \\xHH escapes for
ISO 8859-1 characters. For each the em size is the largest whose line box (ascender,
rounded up, above the baseline and descender, rounded down, below it) fits the height;
glyphs are rendered in grey and placed pen after pen by their rounded advances, each
coverage value the largest of the glyphs that reach the pixel. OUT gets, per case:
  case <height> <text as hex>
  ppem <n> baseline <row> advance <pen movement> left <first column> width <columns>
  <height rows of width coverage values, two hex digits each>
Without python3-freetype OUT says "MISSING python3-freetype" and the test fails.
"""
import sys


def fit_em_size(face, height):
    for ppem in range(height, 0, -1):
        face.set_pixel_sizes(0, ppem)
        asc, desc = face.size.ascender >> 6, face.size.descender >> 6
        if asc - desc <= height or ppem == 1:
            return ppem, asc
    raise ValueError("no em size")


def render(freetype, face, height, text):
    ppem, asc = fit_em_size(face, height)
    glyphs, pen = [], 0
    for ch in text:
        index = face.get_char_index(ord(ch))
        face.load_glyph(index, freetype.FT_LOAD_RENDER)
        g = face.glyph
        bm = g.bitmap
        rows = [bytes(bm.buffer[r * bm.pitch:r * bm.pitch + bm.width]) for r in range(bm.rows)]
        glyphs.append((pen + g.bitmap_left, asc - g.bitmap_top, bm.width, rows))
        pen += (g.advance.x + 32) >> 6
    left = min([0] + [x for x, _, w, _ in glyphs if w])
    right = max([pen] + [x + w for x, _, w, _ in glyphs if w])
    width = right - left
    grid = [[0] * width for _ in range(height)]
    for x, top, w, rows in glyphs:
        for r, row in enumerate(rows):
            y = top + r
            if 0 <= y < height:
                for i in range(w):
                    grid[y][x - left + i] = max(grid[y][x - left + i], row[i])
    head = "ppem %d baseline %d advance %d left %d width %d" % (ppem, asc - 1, pen, left, width)
    return head, ["".join("%02x" % v for v in row) for row in grid]


def main():
    font, cases, out = sys.argv[1:4]
    try:
        import freetype
    except ImportError:
        open(out, "w").write("MISSING python3-freetype\n")
        return
    face = freetype.Face(font)
    face.select_charmap(freetype.FT_ENCODING_UNICODE)
    lines = []
    for line in open(cases, encoding="ascii"):
        line = line.rstrip("\n")
        if not line or line.startswith(";"):
            continue
        height, text = line.split(" ", 1)
        text = text.encode("ascii").decode("unicode_escape")
        head, rows = render(freetype, face, int(height), text)
        lines.append("case %s %s" % (height, text.encode("latin-1").hex()))
        lines.append(head)
        lines.extend(rows)
    open(out, "w").write("\n".join(lines) + "\n")


main()
