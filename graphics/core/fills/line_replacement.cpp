// Draw: a line from the pen position with the rastport's line pattern, pens, draw mode and
// write mask. The line is cut into the pieces of the rastport's layer (backing store and
// super bitmaps as the layers' clip hook hands them out) or to its bitmap; every piece
// holds exactly the pixels, and the pattern phase, that the whole line has there. A piece
// goes to the board's DrawLine (solid rows and columns to FillRect or InvertRect), to the
// engine's line in main memory, or on planar bitmaps to the platform's Draw when it is the
// whole line in chip memory, else to the engine's planar line. The line is worked out in
// 32 bits; a piece that a 16-bit line record cannot carry as part of the whole line goes
// as runs of its pixels, each a line of its own (line_parts.h).
#include "drawing_replacements.h"
#include "../frame/kept_slot.h"
#include "line_parts.h"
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

// The whole line in the coordinates of the rastport, its extents in 32 bits.
struct WholeLine : LongLine {
    LONG x1, y1;
    UBYTE count; // the pattern count before the call
};

WholeLine Describe(const RastPort *rp, WORD x, WORD y) {
    WholeLine l;
    static_cast<LongLine &>(l) = LineBetween(rp->cp_x, rp->cp_y, x, y);
    l.x1 = x, l.y1 = y;
    l.count = UBYTE(rp->linpatcnt);
    return l;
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

// A part's first pixel is drawn in COMPLEMENT when it is not the line's own first.
bool FirstDot(const RastPort *rp, LONG along) { return along > 0 || (rp->Flags & RPF_FRST_DOT); }

// The record's pens, pattern and mask for every part of one piece.
LineInfo LineInfoFor(const RastPort *rp, const BitMap *bm, ULONG format, ULONG &mask) {
    LineInfo info{};
    pixelengine::LineRecord &r = info.line;
    r.LinePattern = rp->LinePtrn;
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

// The record of one part: its geometry, pattern phase and first-dot bit.
void Place(LineInfo &info, const RastPort *rp, UBYTE count, const LinePart &part) {
    const pixelengine::LineRecord pens = info.line;
    info.line = part.record;
    pixelengine::LineRecord &r = info.line;
    r.LinePattern = pens.LinePattern;
    r.Foreground = pens.Foreground, r.Background = pens.Background;
    r.PatternPosition = UWORD(UBYTE(count - part.along));
    r.DrawMode = UBYTE((rp->DrawMode & 7) | (FirstDot(rp, part.along) ? pixelengine::DrawModeFirstDot : 0));
    info.startX = part.startX, info.startY = part.startY;
}

// A solid row or column on a board: one rectangle fill or inversion. False when the
// part is not one.
bool SolidOnBoard(const DrawSide &side, const RastPort *rp, const LinePart &part) {
    const pixelengine::LineRecord &r = part.record;
    const UWORD pattern = rp->LinePtrn;
    if (r.MinorDelta || (pattern != 0 && pattern != 0xFFFF)) return false;
    ULONG mode = UBYTE(rp->DrawMode) & 7;
    if (!pattern) mode ^= INVERSVID;
    if ((mode & INVERSVID) && !(mode & JAM2)) return true; // nothing to draw
    const LONG n = r.Count < 0 ? 0 : r.Count, sx = r.DeltaX < 0 ? -1 : 1, sy = r.DeltaY < 0 ? -1 : 1;
    const LONG xEnd = r.X + (r.XMajor ? sx * n : 0), yEnd = r.Y + (r.XMajor ? 0 : sy * n);
    LONG x = std::min<LONG>(r.X, xEnd), y = std::min<LONG>(r.Y, yEnd);
    LONG w = labs(xEnd - r.X) + 1, h = labs(yEnd - r.Y) + 1;
    const DrawMasks masks = MasksOf(rp, side.bm);
    if (mode & COMPLEMENT) {
        if (!FirstDot(rp, part.along)) {
            // The line's own first pixel stays as it is.
            LONG &extent = r.XMajor ? w : h;
            LONG &start = r.XMajor ? x : y;
            extent--;
            if ((r.XMajor ? sx : sy) > 0) start++;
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

// Draws one piece into bm (rp's bitmap is the one the piece belongs to, its layer off),
// as many records as the piece takes.
void DrawLineSegment(RastPort *rp, BitMap *bm, const WholeLine &l, const Piece &p) {
    RenderHold render;
    const DrawSide side = DescribeSide(bm);
    const LongLine at = Moved(l, p.tx, p.ty);
    LONG x0, y0, x1, y1;
    PixelAt(at, p.first, x0, y0);
    PixelAt(at, p.last, x1, y1);
    if (side.rec && side.format) {
        BoardContext *board = side.board;
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        SlotSetApertureFormat::Call(board, side.format);
        ISelf->AddDirtyRect(side.rec, WORD(std::min(x0, x1)), WORD(std::min(y0, y1)), WORD(std::max(x0, x1)),
                            WORD(std::max(y0, y1)));
        {
            PointerGuard pointer(side, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
            ULONG mask;
            LineInfo info = LineInfoFor(rp, bm, side.format, mask);
            ForEachLinePart(at, p.first, p.last, true, [&](const LinePart &part) {
                if (SolidOnBoard(side, rp, part)) return;
                Place(info, rp, l.count, part);
                SlotDrawLine<BOARD_DRAW_LINE>::Call(board, &side.surface, &info, mask, side.format);
            });
        }
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
        return;
    }
    if (side.flagged) {
        if (!side.surface.Memory) return;
        ULONG mask;
        LineInfo info = LineInfoFor(rp, bm, side.format, mask);
        ForEachLinePart(at, p.first, p.last, true, [&](const LinePart &part) {
            Place(info, rp, l.count, part);
            ISelf->DrawSurfaceLine(&side.surface, &info, mask, side.format);
        });
        return;
    }
    RastPort copy = *rp;
    copy.Layer = nullptr;
    copy.BitMap = bm;
    const bool whole = p.first == 0 && p.last == l.major;
    if (whole && !(gBase->optionFlags & OPTF_NONATIVEBLIT) && PlanesInChipMemory(bm)) {
        copy.cp_x = WORD(x0), copy.cp_y = WORD(y0);
        KeptDraw::old(IGraphics, &copy, WORD(x1), WORD(y1));
        return;
    }
    IGraphics->WaitNativeBlitter();
    ULONG mask;
    LineInfo info = LineInfoFor(&copy, bm, PIXFMT_CLUT8, mask);
    // Runs along the axis only: with one dot a row every part after the first then starts
    // a row, where the line has its dot.
    ForEachLinePart(at, p.first, p.last, false, [&](const LinePart &part) {
        copy.Flags = FirstDot(rp, part.along) ? UWORD(rp->Flags | RPF_FRST_DOT) : rp->Flags;
        Place(info, &copy, l.count, part);
        pixelengine::DrawPlanarLine(&copy, &info.line);
    });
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
            auto word = [](LONG v) { return WORD(std::clamp<LONG>(v, -32768, 32767)); };
            const Rectangle s{word(bx0), word(by0), word(bx1), word(by1)};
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
