#!/usr/bin/python3
"""Renders lines of text with Debian's FreeType (python3-freetype) as references.

Usage: make_freetype_glyphs.py FONTDIR CASES OUT

CASES holds one case a line: "<height> <text>", the text with \\xHH escapes for
ISO 8859-1 characters. A line "font <file> <name>" makes the cases after it use the
outline file FONTDIR/<file>, which the system knows as the font <name> (up to then
DejaVuSans.ttf, "DejaVu Sans.font"). For each case the em size is the largest whose line
box (ascender, rounded up, above the baseline and descender, rounded down, below it) fits
the height. Glyphs are placed pen after pen by their rounded advances in grey rendering,
and rendered twice at those places: in grey, each coverage value the largest of the glyphs
that reach the pixel, and in FreeType's monochrome rendering (FT_LOAD_TARGET_MONO), each
pixel set where a glyph sets it. OUT gets, per case:
  case <height> <text as hex> <font name as hex>
  ppem <n> baseline <row> advance <pen movement> left <first column> width <columns>
  <height rows of width coverage values, two hex digits each>
  <height rows of width characters: '#' set, '.' clear in the monochrome rendering>
Without python3-freetype or a font file OUT says "MISSING <what>" and the test fails.
"""
import os
import sys


def fit_em_size(face, height):
    for ppem in range(height, 0, -1):
        face.set_pixel_sizes(0, ppem)
        asc, desc = face.size.ascender >> 6, face.size.descender >> 6
        if asc - desc <= height or ppem == 1:
            return ppem, asc
    raise ValueError("no em size")


def glyph_rows(bm, mono):
    """The rows of the slot's bitmap as lists of values 0..255."""
    rows = []
    for r in range(bm.rows):
        line = bm.buffer[r * bm.pitch:(r + 1) * bm.pitch]
        if mono:
            rows.append([255 if (line[x >> 3] >> (7 - (x & 7))) & 1 else 0 for x in range(bm.width)])
        else:
            rows.append(list(line[:bm.width]))
    return rows


def render(freetype, face, height, text):
    ppem, asc = fit_em_size(face, height)
    grey, mono, pen = [], [], 0
    for ch in text:
        index = face.get_char_index(ord(ch))
        advance = 0
        for flags, out, is_mono in ((freetype.FT_LOAD_RENDER, grey, False),
                                    (freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO, mono, True)):
            face.load_glyph(index, flags)
            g = face.glyph
            out.append((pen + g.bitmap_left, asc - g.bitmap_top, g.bitmap.width, glyph_rows(g.bitmap, is_mono)))
            if not is_mono:
                advance = (g.advance.x + 32) >> 6
        pen += advance
    placed = [p for p in grey + mono if p[2]]
    left = min([0] + [x for x, _, _, _ in placed])
    right = max([pen] + [x + w for x, _, w, _ in placed])
    width = right - left
    grids = []
    for glyphs in (grey, mono):
        grid = [[0] * width for _ in range(height)]
        for x, top, w, rows in glyphs:
            for r, row in enumerate(rows):
                y = top + r
                if 0 <= y < height:
                    for i in range(w):
                        grid[y][x - left + i] = max(grid[y][x - left + i], row[i])
        grids.append(grid)
    head = "ppem %d baseline %d advance %d left %d width %d" % (ppem, asc - 1, pen, left, width)
    return head, (["".join("%02x" % v for v in row) for row in grids[0]] +
                  ["".join("#" if v else "." for v in row) for row in grids[1]])


def main():
    font_dir, cases, out = sys.argv[1:4]
    try:
        import freetype
    except ImportError:
        open(out, "w").write("MISSING python3-freetype\n")
        return
    faces = {}
    font_file, font_name = "DejaVuSans.ttf", "DejaVu Sans.font"
    lines = []
    for line in open(cases, encoding="ascii"):
        line = line.rstrip("\n")
        if not line or line.startswith(";"):
            continue
        if line.startswith("font "):
            _, font_file, font_name = line.split(" ", 2)
            continue
        path = os.path.join(font_dir, font_file)
        if path not in faces:
            if not os.path.isfile(path):
                open(out, "w").write("MISSING %s\n" % path)
                return
            faces[path] = freetype.Face(path)
            faces[path].select_charmap(freetype.FT_ENCODING_UNICODE)
        height, text = line.split(" ", 1)
        text = text.encode("ascii").decode("unicode_escape")
        head, rows = render(freetype, faces[path], int(height), text)
        lines.append("case %s %s %s" % (height, text.encode("latin-1").hex(), font_name.encode("latin-1").hex()))
        lines.append(head)
        lines.extend(rows)
    open(out, "w").write("\n".join(lines) + "\n")


main()
