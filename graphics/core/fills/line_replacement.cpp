// Draw: a line from the pen position with the rastport's line pattern, pens, draw mode and
// write mask. The line is cut into the pieces of the rastport's layer (backing store and
// super bitmaps as the layers' clip hook hands them out) or to its bitmap; every piece
// holds exactly the pixels, and the pattern phase, that the whole line has there. A piece
// goes to the board's DrawLine (solid rows and columns to FillRect or InvertRect), to the
// engine's line in main memory, or on planar bitmaps to the platform's Draw when it is the
// whole line in chip memory, else to the engine's planar line.
#include "drawing_replacements.h"
#include "../frame/kept_slot.h"
#include <graphics/clip.h>
#include <pixelengine/lines.h>
#include <pixelengine/pen_table.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>
#include <algorithm>
#include <cstdlib>

namespace vidcore {

using KeptDraw = VIDCORE_KEPT(GfxIFace, Draw);

namespace {

// The whole line in the coordinates of the rastport, as the platform steps it: pixel i
// lies i steps along the major axis and k(i) = floor((2 m i + M) / 2M) along the minor.
struct WholeLine {
    LONG x0, y0, x1, y1;
    LONG dX, dY; // end minus start, as 16-bit steps
    LONG major, minor;
    LONG sx, sy;
    bool xMajor;
    UBYTE count; // the pattern count before the call
};

WholeLine Describe(const RastPort *rp, WORD x, WORD y) {
    WholeLine l;
    l.x0 = rp->cp_x, l.y0 = rp->cp_y, l.x1 = x, l.y1 = y;
    const LONG dX = WORD(x - rp->cp_x), dY = WORD(y - rp->cp_y);
    l.dX = dX, l.dY = dY;
    l.sx = dX < 0 ? -1 : 1, l.sy = dY < 0 ? -1 : 1;
    l.xMajor = labs(dX) >= labs(dY);
    l.major = l.xMajor ? labs(dX) : labs(dY);
    l.minor = l.xMajor ? labs(dY) : labs(dX);
    l.count = UBYTE(rp->linpatcnt);
    return l;
}

LONG MinorAt(const WholeLine &l, LONG i) {
    if (!l.major) return 0;
    return LONG((2 * QUAD(l.minor) * i + l.major) / (2 * QUAD(l.major)));
}

// Ceiling of a / b for b > 0.
QUAD CeilDiv(QUAD a, QUAD b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// The pixel numbers i in [first, last] whose minor offset k(i) lies in [lo, hi]; false
// when there are none.
bool MinorRange(const WholeLine &l, LONG lo, LONG hi, LONG &first, LONG &last) {
    if (lo > hi || hi < 0 || lo > l.minor) return false;
    if (!l.minor) {
        first = 0, last = l.major;
        return lo <= 0 && hi >= 0;
    }
    const QUAD M = l.major, m = l.minor;
    first = lo <= 0 ? 0 : LONG(CeilDiv(2 * M * lo - M, 2 * m));
    last = hi >= l.minor ? l.major : LONG(CeilDiv((2 * QUAD(hi) + 1) * M, 2 * m) - 1);
    return first <= last;
}

// Offsets along an axis from `start` in direction `s` that land in [a, b].
void AxisRange(LONG start, LONG s, LONG a, LONG b, LONG &lo, LONG &hi) {
    if (s > 0) lo = a - start, hi = b - start;
    else lo = start - b, hi = start - a;
}

// One piece of the line: pixels first..last of the whole line, in a bitmap where the
// line's start lies at (x0 + tx, y0 + ty).
struct Piece {
    LONG first, last;
    LONG tx, ty;
};

// The part of the line inside the inclusive rectangle of a bitmap (the line moved by
// (tx, ty) into it).
bool ClipLineSegment(const WholeLine &l, LONG tx, LONG ty, LONG rx0, LONG ry0, LONG rx1, LONG ry1, Piece &piece) {
    const LONG mx = l.xMajor ? l.x0 + tx : l.y0 + ty, nx = l.xMajor ? l.y0 + ty : l.x0 + tx;
    const LONG ms = l.xMajor ? l.sx : l.sy, ns = l.xMajor ? l.sy : l.sx;
    LONG lo, hi;
    AxisRange(mx, ms, l.xMajor ? rx0 : ry0, l.xMajor ? rx1 : ry1, lo, hi);
    LONG first = lo < 0 ? 0 : lo, last = hi > l.major ? l.major : hi;
    if (first > last) return false;
    LONG klo, khi, a, b;
    AxisRange(nx, ns, l.xMajor ? ry0 : rx0, l.xMajor ? ry1 : rx1, klo, khi);
    if (!MinorRange(l, klo, khi, a, b)) return false;
    if (a > first) first = a;
    if (b < last) last = b;
    if (first > last) return false;
    piece = {first, last, tx, ty};
    return true;
}

struct PieceGeometry {
    LONG x, y;         // the piece's first pixel in the bitmap
    LONG xEnd, yEnd;   // its last
    WORD error;
};

PieceGeometry GeometryOf(const WholeLine &l, const Piece &p) {
    auto at = [&](LONG i, LONG &x, LONG &y) {
        const LONG k = MinorAt(l, i);
        x = l.x0 + p.tx + l.sx * (l.xMajor ? i : k);
        y = l.y0 + p.ty + l.sy * (l.xMajor ? k : i);
    };
    PieceGeometry g;
    at(p.first, g.x, g.y);
    at(p.last, g.xEnd, g.yEnd);
    const QUAD k = MinorAt(l, p.first);
    g.error = WORD(2 * QUAD(l.minor) * (p.first + 1) - QUAD(l.major) * (2 * k + 1));
    return g;
}

bool FirstDot(const RastPort *rp, const Piece &p) { return p.first > 0 || (rp->Flags & RPF_FRST_DOT); }

LineInfo LineInfoFor(const RastPort *rp, const BitMap *bm, ULONG format, const WholeLine &l, const Piece &p,
                     ULONG &mask) {
    const PieceGeometry g = GeometryOf(l, p);
    LineInfo info{};
    pixelengine::LineRecord &r = info.line;
    r.X = WORD(g.x), r.Y = WORD(g.y);
    r.Count = WORD(p.last - p.first);
    r.DeltaX = WORD(l.dX), r.DeltaY = WORD(l.dY);
    r.MinorDelta = WORD(l.minor), r.MajorDelta = WORD(l.major);
    r.Error = g.error;
    r.LinePattern = rp->LinePtrn;
    r.PatternPosition = UWORD(UBYTE(l.count - p.first));
    r.XMajor = l.xMajor ? 1 : 0;
    r.DrawMode = UBYTE((rp->DrawMode & 7) | (FirstDot(rp, p) ? pixelengine::DrawModeFirstDot : 0));
    info.startX = WORD(l.x0 + p.tx), info.startY = WORD(l.y0 + p.ty);
    const DrawMasks masks = MasksOf(rp, bm);
    mask = masks.board;
    if ((rp->DrawMode & COMPLEMENT) && format != PIXFMT_CLUT8) {
        const ULONG *table = pixelengine::PenPixelTableOf(bm);
        r.Foreground = table ? table[pixelengine::kPenTableComplement] : 0xFFFFFFFF;
        mask = masks.effective;
    } else {
        r.Foreground = PenValue(rp, bm, format, false, masks.effective);
        r.Background = PenValue(rp, bm, format, true, masks.effective);
    }
    return info;
}

// A solid row or column on a board: one rectangle fill or inversion. False when the
// piece is not one.
bool SolidOnBoard(const DrawSide &side, const RastPort *rp, const WholeLine &l, const Piece &p) {
    const UWORD pattern = rp->LinePtrn;
    if (l.minor || (pattern != 0 && pattern != 0xFFFF)) return false;
    ULONG mode = UBYTE(rp->DrawMode) & 7;
    if (!pattern) mode ^= INVERSVID;
    if ((mode & INVERSVID) && !(mode & JAM2)) return true; // nothing to draw
    const PieceGeometry g = GeometryOf(l, p);
    LONG x = g.x < g.xEnd ? g.x : g.xEnd, y = g.y < g.yEnd ? g.y : g.yEnd;
    LONG w = labs(g.xEnd - g.x) + 1, h = labs(g.yEnd - g.y) + 1;
    const DrawMasks masks = MasksOf(rp, side.bm);
    if (mode & COMPLEMENT) {
        if (!FirstDot(rp, p)) {
            // The line's own first pixel stays as it is.
            LONG &extent = l.xMajor ? w : h;
            LONG &start = l.xMajor ? x : y;
            extent--;
            if ((l.xMajor ? l.sx : l.sy) > 0) start++;
        }
        if (w > 0 && h > 0)
            SlotInvertRect<BOARD_INVERT_RECT>::Call(side.board, &side.surface, x, y, w, h, masks.effective,
                                                    side.format);
        return true;
    }
    const bool background = mode & INVERSVID;
    if (side.format == PIXFMT_CLUT8) {
        const ULONG pen = UBYTE(background ? rp->BgPen : rp->FgPen) & masks.effective;
        SlotFillRect<BOARD_FILL_RECT>::Call(side.board, &side.surface, x, y, w, h, pen, masks.board, PIXFMT_CLUT8);
    } else {
        SlotFillRect<BOARD_FILL_RECT>::Call(side.board, &side.surface, x, y, w, h,
                                            PenValue(rp, side.bm, side.format, background, masks.effective), 0xFF,
                                            side.format);
    }
    return true;
}

// Draws one piece into bm (rp's bitmap is the one the piece belongs to, its layer off).
void DrawLineSegment(RastPort *rp, BitMap *bm, const WholeLine &l, const Piece &p) {
    RenderHold render;
    const DrawSide side = DescribeSide(bm);
    const PieceGeometry g = GeometryOf(l, p);
    if (side.rec && side.format) {
        BoardContext *board = side.board;
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        SlotSetApertureFormat::Call(board, side.format);
        ISelf->AddDirtyRect(side.rec, WORD(std::min(g.x, g.xEnd)), WORD(std::min(g.y, g.yEnd)),
                            WORD(std::max(g.x, g.xEnd)), WORD(std::max(g.y, g.yEnd)));
        {
            PointerGuard pointer(side, std::min(g.x, g.xEnd), std::min(g.y, g.yEnd), std::max(g.x, g.xEnd),
                                 std::max(g.y, g.yEnd));
            if (!SolidOnBoard(side, rp, l, p)) {
                ULONG mask;
                const LineInfo info = LineInfoFor(rp, bm, side.format, l, p, mask);
                SlotDrawLine<BOARD_DRAW_LINE>::Call(board, &side.surface, &info, mask, side.format);
            }
        }
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
        return;
    }
    if (side.flagged) {
        if (!side.surface.Memory) return;
        ULONG mask;
        const LineInfo info = LineInfoFor(rp, bm, side.format, l, p, mask);
        ISelf->DrawSurfaceLine(&side.surface, &info, mask, side.format);
        return;
    }
    RastPort copy = *rp;
    copy.Layer = nullptr;
    copy.BitMap = bm;
    const bool whole = p.first == 0 && p.last == l.major;
    if (whole && !(gBase->optionFlags & OPTF_NONATIVEBLIT) && PlanesInChipMemory(bm)) {
        copy.cp_x = WORD(g.x), copy.cp_y = WORD(g.y);
        KeptDraw::old(IGraphics, &copy, WORD(g.xEnd), WORD(g.yEnd));
        return;
    }
    IGraphics->WaitNativeBlitter();
    if (FirstDot(rp, p)) copy.Flags |= RPF_FRST_DOT;
    ULONG mask;
    const LineInfo info = LineInfoFor(&copy, bm, PIXFMT_CLUT8, l, p, mask);
    pixelengine::DrawPlanarLine(&copy, &info.line);
}

struct LineHook {
    Hook hook;
    const WholeLine *line;
};

ULONG LineClipHook(Hook *hook, RastPort *rp, BackFillMessage *msg) {
    const WholeLine &l = *reinterpret_cast<LineHook *>(hook)->line;
    const LONG tx = msg->Bounds.MinX - msg->OffsetX, ty = msg->Bounds.MinY - msg->OffsetY;
    Piece p;
    if (!ClipLineSegment(l, tx, ty, msg->Bounds.MinX, msg->Bounds.MinY, msg->Bounds.MaxX, msg->Bounds.MaxY, p))
        return 0;
    rp->Layer = nullptr;
    DrawLineSegment(rp, rp->BitMap, l, p);
    rp->Layer = msg->Layer;
    return 0;
}

} // namespace

void DrawReplacement(GfxIFace *self, RastPort *rp, WORD x, WORD y) {
    if (!rp || !rp->BitMap || !gRenderLock || IsPlatformDirect(rp->BitMap)) return KeptDraw::old(self, rp, x, y);
    const WholeLine l = Describe(rp, x, y);
    BitMap *bm = rp->BitMap;
    Layer *layer = rp->Layer;
    LONG bx0 = std::min(l.x0, l.x1), by0 = std::min(l.y0, l.y1), bx1 = std::max(l.x0, l.x1),
         by1 = std::max(l.y0, l.y1);
    if (layer) {
        LineHook h{};
        h.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(LineClipHook);
        h.line = &l;
        const Rectangle r{WORD(bx0), WORD(by0), WORD(bx1), WORD(by1)};
        ILayers->DoHookClipRects(&h.hook, rp, &r);
        const LONG ox = layer->bounds.MinX - layer->Scroll_X, oy = layer->bounds.MinY - layer->Scroll_Y;
        bx0 += ox, bx1 += ox, by0 += oy, by1 += oy;
        if (layer->LayerInfo && (layer->LayerInfo->Flags & 0x400)) {
            const Rectangle s{WORD(bx0), WORD(by0), WORD(bx1), WORD(by1)};
            ILayers->ReportLayerChange(layer, &s);
        }
    } else {
        const LONG width = LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)), rows = bm->Rows;
        Piece p;
        if (ClipLineSegment(l, 0, 0, 0, 0, width - 1, rows - 1, p)) DrawLineSegment(rp, bm, l, p);
    }
    rp->cp_x = x, rp->cp_y = y;
    rp->linpatcnt = BYTE(UBYTE(l.count - l.major));
    rp->Flags &= ~RPF_FRST_DOT;
    NotifyRectHook(bm, nullptr, bx0, by0, bx1 - bx0 + 1, by1 - by0 + 1);
}

} // namespace vidcore
