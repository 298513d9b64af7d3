// Lines, pixels, pattern and template fills, rectangles, erasing and scrolling through a
// rastport. Fills reduce to BlitPattern and scrolls to ClipBlit and FillRastRect, called
// through the library's vector.
#include "../graphics_private.h"
#include "pieces.h"
#include "../../layers/graphics_seam.h"
#include "paint.h"
#include "../bitmaps/rows.h"
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tavro::gfx {
namespace {

// A multicolour area pattern gives each pixel a pen from one pattern row per plane.
inline ULONG MultiColorPen(const RastPort *rp, LONG x, LONG y, int depth) {
    const LONG rows = 1L << -rp->AreaPtSz;
    ULONG pen = 0;
    for (int p = 0; p < depth; p++)
        if ((rp->AreaPtrn[p * rows + (y & (rows - 1))] >> (15 - (x & 15))) & 1) pen |= 1u << p;
    return pen;
}

// A multicolour pattern row on a direct-colour bitmap: each pixel's pen in its colour. The
// row repeats every 16 pixels, so its 16 pixel values are worked out once and stored along
// the row.
void MultiColorDirectRow(const RastPort *rp, const Piece &p, LONG y, const UBYTE *touch) {
    BitMap *bm = p.bitmap;
    const ULONG fmt = DirectFormat(bm), bytes = FormatOf(fmt).bytes;
    if (!bytes) return;
    ULONG raw[16];
    for (LONG i = 0; i < 16; i++) raw[i] = ColorToRaw(fmt, PenColor(bm, MultiColorPen(rp, i, y, 8)));
    const LONG b0 = (p.area.x0 + p.dx) >> 3;
    UBYTE *at = bm->Planes[0] + ULONG(y + p.dy) * bm->BytesPerRow + ULONG(p.area.x0 + p.dx) * bytes;
    for (LONG x = p.area.x0; x <= p.area.x1; x++, at += bytes) {
        const LONG bx = x + p.dx;
        if (touch && !((touch[(bx >> 3) - b0] << (bx & 7)) & 0x80)) continue;
        PutRaw(at, bytes, raw[x & 15]);
    }
}

// Row by row: the pattern row and the mask row as bit rows lined up with the bitmap's
// bytes, painted a byte (a pixel row on direct colour) at a time.
void BlitPattern(GfxIFace *, RastPort *rp, const UBYTE *mask, WORD x0, WORD y0, WORD x1, WORD y1, WORD maskBpr) {
    if (!rp || x1 < x0 || y1 < y0) return;
    LayerHold hold(rp);
    const Painter painter(rp);
    const bool multi = rp->AreaPtrn && rp->AreaPtSz < 0;
    const LONG rows = rp->AreaPtrn ? 1L << (multi ? -rp->AreaPtSz : rp->AreaPtSz) : 1;
    std::vector<UBYTE> bits;
    ForEachPiece(rp, Box{x0, y0, x1, y1}, [&](const Piece &p) {
        const LONG bx0 = p.area.x0 + p.dx, bx1 = p.area.x1 + p.dx, n = SpanBytes(bx0, bx1);
        if (!mask && !rp->AreaPtrn) {
            FillRows(painter, p.bitmap, p.area.y0 + p.dy, p.area.y1 + p.dy, bx0, bx1);
            return;
        }
        bits.resize(size_t(n) * 10); // the mask, the pattern, one per plane of a multicolour one
        UBYTE *maskRow = bits.data(), *patternRow = maskRow + n;
        for (LONG y = p.area.y0; y <= p.area.y1; y++) {
            const UBYTE *touch = nullptr;
            if (mask) touch = SourceBits(mask + (y - y0) * maskBpr, p.area.x0 - x0, bx0, bx1, maskRow);
            if (multi && IsDirect(p.bitmap)) {
                MultiColorDirectRow(rp, p, y, touch);
            } else if (multi) {
                const UBYTE *planeBits[8] = {};
                for (int pl = 0; pl < p.bitmap->Depth && pl < 8; pl++) {
                    UBYTE *row = patternRow + pl * n;
                    PatternBits(rp->AreaPtrn[pl * rows + (y & (rows - 1))], p.dx, bx0, bx1, row);
                    planeBits[pl] = row;
                }
                WritePensRow(p.bitmap, y + p.dy, bx0, bx1, planeBits, rp->Mask, touch);
            } else {
                const UBYTE *on = nullptr;
                if (rp->AreaPtrn) {
                    PatternBits(rp->AreaPtrn[y & (rows - 1)], p.dx, bx0, bx1, patternRow);
                    on = patternRow;
                }
                PaintRow(painter, p.bitmap, y + p.dy, bx0, bx1, on, touch);
            }
        }
    });
}

void FillRastRect(GfxIFace *, RastPort *rp, WORD x0, WORD y0, WORD x1, WORD y1) {
    Gfx()->BlitPattern(rp, nullptr, x0, y0, x1, y1, 0);
}

// The whole bitmap (through the layer, its layer coordinates) in one pen, solidly.
void FillRaster(GfxIFace *, RastPort *rp, ULONG pen) {
    if (!rp || !rp->BitMap) return;
    RastPort copy = *rp;
    copy.AreaPtrn = nullptr;
    Gfx()->SetPensAndMode(&copy, pen, UBYTE(copy.BgPen), JAM1);
    const LONG w = LONG(Gfx()->GetBitMapAttr(copy.BitMap, BMA_WIDTH));
    const LONG h = LONG(Gfx()->GetBitMapAttr(copy.BitMap, BMA_HEIGHT));
    Gfx()->BlitPattern(&copy, nullptr, 0, 0, WORD(w - 1), WORD(h - 1), 0);
}

// Clears to pen 0, or lets the layer's backfill hook paint each piece.
void EraseRect(GfxIFace *, RastPort *rp, WORD x0, WORD y0, WORD x1, WORD y1) {
    if (!rp || x1 < x0 || y1 < y0) return;
    Layer *layer = rp->Layer;
    Hook *hook = layer ? layer->BackFill : LAYERS_BACKFILL;
    if (hook == LAYERS_NOBACKFILL || hook == LAYERS_NOBACKFILL2) return;
    if (hook == LAYERS_BACKFILL) {
        RastPort copy = *rp;
        copy.AreaPtrn = nullptr;
        copy.Mask = 0xFF;
        Gfx()->SetPensAndMode(&copy, 0, 0, JAM1);
        Gfx()->BlitPattern(&copy, nullptr, x0, y0, x1, y1, 0);
        return;
    }
    LayerHold hold(rp, false); // the hook draws through the library
    ForEachPiece(rp, Box{x0, y0, x1, y1}, [&](const Piece &p) {
        RastPort target = *rp;
        target.Layer = nullptr;
        target.BitMap = p.bitmap;
        BackFillMessage msg{layer,
                            {WORD(p.area.x0 + p.dx), WORD(p.area.y0 + p.dy), WORD(p.area.x1 + p.dx), WORD(p.area.y1 + p.dy)},
                            p.area.x0, p.area.y0};
        hook->h_Entry(hook, &target, &msg);
    });
}

LONG PutPixel(GfxIFace *, RastPort *rp, WORD x, WORD y) {
    if (!rp) return -1;
    LayerHold hold(rp);
    Piece p;
    if (!PieceAt(rp, x, y, &p)) return -1;
    const Painter painter(rp);
    if (rp->DrawMode & COMPLEMENT) painter.Invert(p.bitmap, x + p.dx, y + p.dy);
    else painter.Write(p.bitmap, x + p.dx, y + p.dy, true);
    return 0;
}

// A pen on planar bitmaps, 0x00RRGGBB on direct-colour ones, -1 where there is no pixel.
LONG GetPixel(GfxIFace *, RastPort *rp, WORD x, WORD y) {
    if (!rp) return -1;
    LayerHold hold(rp);
    Piece p;
    if (!PieceAt(rp, x, y, &p)) return -1;
    if (IsDirect(p.bitmap)) return LONG(ReadColor(p.bitmap, x + p.dx, y + p.dy) & 0x00FFFFFF);
    return LONG(ReadPen(p.bitmap, x + p.dx, y + p.dy));
}

// Whether pixel i of a line is set in the line pattern that starts at count.
inline bool PatternDot(UWORD pattern, UBYTE count, LONG i) { return (pattern >> ((count - i) & 15)) & 1; }

// A line along a row or a column (x0, y0 + step * i for i = 0..major, or the same in x),
// its pixels painted exactly as the stepping loop paints them: the pieces are walked
// once for the whole line, and each piece of a row is painted a byte at a time.
void DrawAxisLine(RastPort *rp, LONG x0, LONG y0, LONG sx, LONG sy, bool alongX, LONG major, bool skipFirst) {
    const UWORD pattern = rp->LinePtrn;
    const UBYTE count = UBYTE(rp->linpatcnt);
    const LONG x1 = x0 + (alongX ? sx * major : 0), y1 = y0 + (alongX ? 0 : sy * major);
    const Box line{x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, x0 < x1 ? x1 : x0, y0 < y1 ? y1 : y0};
    LayerHold hold(rp);
    const Painter painter(rp);
    std::vector<UBYTE> bits;
    ForEachPiece(rp, line, [&](const Piece &p) {
        if (!alongX) {
            for (LONG y = p.area.y0; y <= p.area.y1; y++) {
                const LONG i = (y - y0) * sy;
                if (i == 0 && skipFirst) continue;
                painter.Paint(p.bitmap, x0 + p.dx, y + p.dy, PatternDot(pattern, count, i));
            }
            return;
        }
        const LONG bx0 = p.area.x0 + p.dx, bx1 = p.area.x1 + p.dx, n = SpanBytes(bx0, bx1);
        bits.assign(size_t(n) * 2, 0);
        UBYTE *on = bits.data(), *touch = on + n;
        for (LONG x = p.area.x0; x <= p.area.x1; x++) {
            const LONG i = (x - x0) * sx, k = ((x + p.dx) >> 3) - (bx0 >> 3);
            const UBYTE bit = UBYTE(0x80 >> ((x + p.dx) & 7));
            if (PatternDot(pattern, count, i)) on[k] |= bit;
            if (i != 0 || !skipFirst) touch[k] |= bit;
        }
        const bool holdsFirst = skipFirst && p.area.x0 <= x0 && x0 <= p.area.x1;
        PaintRow(painter, p.bitmap, y0 + p.dy, bx0, bx1, on, holdsFirst ? touch : nullptr);
    });
}

// From the pen position to (x, y) with the line pattern. The pattern phase runs on from
// line to line; the first pixel is left out in COMPLEMENT unless the first-dot flag says
// the line starts afresh, so joined lines invert their shared pixel once.
void Draw(GfxIFace *, RastPort *rp, WORD x, WORD y) {
    if (!rp) return;
    const LONG x0 = rp->cp_x, y0 = rp->cp_y;
    // Both ends are 16-bit, so the step needs 17 bits.
    const LONG dX = LONG(x) - x0, dY = LONG(y) - y0;
    const LONG adx = labs(dX), ady = labs(dY);
    const bool xMajor = adx >= ady;
    const LONG major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const LONG sx = dX < 0 ? -1 : 1, sy = dY < 0 ? -1 : 1;
    const UBYTE count = UBYTE(rp->linpatcnt);
    const bool firstDot = rp->Flags & RPF_FRST_DOT;
    if (minor == 0) {
        DrawAxisLine(rp, x0, y0, sx, sy, xMajor, major, !firstDot && (rp->DrawMode & COMPLEMENT));
    } else {
        LayerHold hold(rp);
        const Painter painter(rp);
        LONG px = x0, py = y0, err = 2 * minor - major;
        for (LONG i = 0; i <= major; i++) {
            const bool on = (rp->LinePtrn >> ((count - i) & 15)) & 1;
            if (i > 0 || firstDot || !(rp->DrawMode & COMPLEMENT)) {
                Piece p;
                if (PieceAt(rp, px, py, &p)) painter.Paint(p.bitmap, px + p.dx, py + p.dy, on);
            }
            if (xMajor) px += sx;
            else py += sy;
            if (err >= 0) {
                if (xMajor) py += sy;
                else px += sx;
                err += 2 * (minor - major);
            } else {
                err += 2 * minor;
            }
        }
    }
    rp->cp_x = x;
    rp->cp_y = y;
    rp->linpatcnt = BYTE(UBYTE(count - major));
    rp->Flags &= ~RPF_FRST_DOT;
}

void PolyDraw(GfxIFace *, RastPort *rp, WORD count, const WORD *points) {
    if (!rp || !points) return;
    for (WORD i = 0; i < count; i++) Gfx()->Draw(rp, points[2 * i], points[2 * i + 1]);
}

// A one-bit template drawn in the rastport's pens and mode; bit srcX of each row (rows
// srcMod bytes apart) is the leftmost pixel.
void BlitTemplate(GfxIFace *, const UBYTE *src, WORD srcX, WORD srcMod, RastPort *rp, WORD dx, WORD dy, WORD w, WORD h) {
    if (!src || !rp || w <= 0 || h <= 0) return;
    LayerHold hold(rp);
    const Painter painter(rp);
    // The bit rows of short templates (text, mostly) need no heap.
    UBYTE local[256];
    std::vector<UBYTE> bits;
    ForEachPiece(rp, Box{dx, dy, dx + w - 1, dy + h - 1}, [&](const Piece &p) {
        const LONG bx0 = p.area.x0 + p.dx, bx1 = p.area.x1 + p.dx;
        // Template bits that line up with the bitmap's bytes are painted straight from the
        // template, all rows of a plane at once.
        const LONG start = srcX + (p.area.x0 - dx) - (bx0 & 7);
        if ((start & 7) == 0 && HasPlaneRows(p.bitmap) && PaintsTemplateJam1(painter))
            return PaintTemplateRowsJam1(painter, p.bitmap, p.area.y0 + p.dy, p.area.y1 - p.area.y0 + 1, bx0, bx1,
                                         src + (p.area.y0 - dy) * srcMod + (start >> 3), srcMod);
        const size_t n = size_t(SpanBytes(bx0, bx1));
        if (n > sizeof(local)) bits.resize(n);
        UBYTE *row = n > sizeof(local) ? bits.data() : local;
        for (LONG y = p.area.y0; y <= p.area.y1; y++) {
            const UBYTE *on = SourceBits(src + (y - dy) * srcMod, srcX + (p.area.x0 - dx), bx0, bx1, row);
            PaintRow(painter, p.bitmap, y + p.dy, bx0, bx1, on, nullptr);
        }
    });
}

// Moves the rectangle's contents by (-dx, -dy) and fills what is uncovered with the
// background pen (under the write mask).
void ScrollRaster(GfxIFace *, RastPort *rp, WORD dx, WORD dy, WORD x0, WORD y0, WORD x1, WORD y1) {
    if (!rp || x1 < x0 || y1 < y0 || (!dx && !dy)) return;
    // A layer that does not keep some of what moves into view must redraw it.
    if (rp->Layer) tavro::layers::AddScrollDamage(rp->Layer, Rectangle{x0, y0, x1, y1}, dx, dy);
    const LONG w = x1 - x0 + 1 - labs(dx), h = y1 - y0 + 1 - labs(dy);
    if (w > 0 && h > 0)
        Gfx()->ClipBlit(rp, WORD(x0 + (dx > 0 ? dx : 0)), WORD(y0 + (dy > 0 ? dy : 0)), rp,
                        WORD(x0 + (dx < 0 ? -dx : 0)), WORD(y0 + (dy < 0 ? -dy : 0)), WORD(w), WORD(h), 0xC0);
    RastPort copy = *rp;
    copy.AreaPtrn = nullptr;
    Gfx()->SetPensAndMode(&copy, UBYTE(rp->BgPen), UBYTE(rp->BgPen), JAM2);
    if (rp->Flags & RPF_BGRGB) {
        copy.FgColor = rp->BgColor;
        copy.Flags |= RPF_FGRGB;
    }
    if (w <= 0 || h <= 0) {
        Gfx()->FillRastRect(&copy, x0, y0, x1, y1);
        return;
    }
    if (dx > 0) Gfx()->FillRastRect(&copy, WORD(x1 - dx + 1), y0, x1, y1);
    if (dx < 0) Gfx()->FillRastRect(&copy, x0, y0, WORD(x0 - dx - 1), y1);
    if (dy > 0) Gfx()->FillRastRect(&copy, x0, WORD(y1 - dy + 1), x1, y1);
    if (dy < 0) Gfx()->FillRastRect(&copy, x0, y0, x1, WORD(y0 - dy - 1));
}

} // namespace

void InstallDrawMethods(GfxIFace *g) {
    g->BlitPattern.fn = BlitPattern;
    g->FillRastRect.fn = FillRastRect;
    g->FillRaster.fn = FillRaster;
    g->EraseRect.fn = EraseRect;
    g->PutPixel.fn = PutPixel;
    g->GetPixel.fn = GetPixel;
    g->Draw.fn = Draw;
    g->PolyDraw.fn = PolyDraw;
    g->BlitTemplate.fn = BlitTemplate;
    g->ScrollRaster.fn = ScrollRaster;
    InstallAreaMethods(g);
    InstallFloodMethods(g);
    InstallEllipseMethods(g);
    InstallChunkyMethods(g);
}

} // namespace tavro::gfx
