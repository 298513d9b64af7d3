// BlitPattern: an inclusive rectangle filled with the rastport's area pattern (or solidly),
// optionally through a 1-bit mask, in its pens, draw mode and write mask. Every rectangle
// fill of the platform ends here. Each piece of the rastport's layer (backing store and
// super bitmaps included, as the layers' clip hook hands them out) is drawn on a board
// by its pattern, template, fill or invert call, in main memory by the engine, and on
// planar bitmaps by the CPU, or by the platform when planes and mask are chip memory.
#include "drawing_replacements.h"
#include "../frame/kept_slot.h"
#include <graphics/clip.h>
#include <pixelengine/planar.h>
#include <pixelengine/templates.h>
#include <pixelengine/pen_table.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>

namespace vidcore {

using KeptBlitPattern = VIDCORE_KEPT(GfxIFace, BlitPattern);

namespace {

using namespace pixelengine;

// One piece: its rectangle in the bitmap drawn into, where the mask starts for it (its
// distance from the call's top-left corner) and its top-left corner in the rastport's
// coordinates, which anchor the pattern.
struct PatternPiece {
    LONG x0, y0, x1, y1;
    LONG maskX, maskY;
    LONG patternX, patternY;
    RastPort *rp;
    const UBYTE *mask;
    LONG callX0, callY0, callX1, callY1;
    LONG maskBytesPerRow;
    bool layered; // a piece of a layer's clip walk: never the platform's whole call
};

LONG PatternRows(const RastPort *rp) {
    const LONG n = rp->AreaPtSz < 0 ? -rp->AreaPtSz : rp->AreaPtSz;
    return n > 15 ? 0 : 1L << n;
}

// The 4-bit minterm of one plane for a pen-drawn pattern (bit 3: 1 over 1 ... bit 0: 0
// over 0). Inverse video inverts the pattern, as it does a template and as the engine's
// pattern kernels do, so that planar and chunky bitmaps draw one picture.
ULONG PenOp(ULONG mode, bool fg, bool bg) {
    const bool inverse = mode & INVERSVID;
    if (mode & COMPLEMENT) return inverse ? 9 : 6;
    if (mode & JAM2) {
        if (inverse) std::swap(fg, bg);
        return (fg ? 12 : 0) | (bg ? 3 : 0);
    }
    if (inverse) return fg ? 11 : 8;
    return fg ? 14 : 2;
}

void PlanarPatternPiece(BitMap *bm, const PatternPiece &p) {
    IGraphics->WaitNativeBlitter();
    const RastPort *rp = p.rp;
    const ULONG mode = UBYTE(rp->DrawMode) & 7;
    const LONG w = p.x1 - p.x0 + 1, h = p.y1 - p.y0 + 1;
    const bool multi = rp->AreaPtrn && rp->AreaPtSz < 0;
    const LONG rows = PatternRows(rp);
    const ULONG n = ULONG(rp->AreaPtSz < 0 ? -rp->AreaPtSz : rp->AreaPtSz);
    static const UWORD kSolid = 0xFFFF;
    SurfaceInfo mask{};
    if (p.mask) {
        mask.Memory = ULONG(p.mask + p.maskY * p.maskBytesPerRow + 2 * (p.maskX / 16));
        mask.BytesPerRow = WORD(p.maskBytesPerRow);
    }
    const AreaSpanRecord span{WORD(p.x0), WORD(p.y0), WORD(p.x1), WORD(p.y1), WORD(p.maskX & 15), 0,
                              WORD(p.patternX), WORD(p.patternY)};
    for (ULONG plane = 0; plane < bm->Depth && plane < 8; plane++) {
        if (!(rp->Mask & (1u << plane))) continue;
        const APTR memory = bm->Planes[plane];
        if (!memory || memory == kOnesPlane) continue;
        SurfaceInfo d{};
        d.Memory = ULONG(memory);
        d.BytesPerRow = WORD(bm->BytesPerRow);
        const bool fg = (UBYTE(rp->FgPen) >> plane) & 1, bg = (UBYTE(rp->BgPen) >> plane) & 1;
        if (rp->AreaPtrn) {
            const UWORD *pattern = multi ? rp->AreaPtrn + plane * ULONG(rows) : rp->AreaPtrn;
            const ULONG op = multi ? 12 : PenOp(mode, fg, bg);
            if (p.mask) MaskedPatternPlaneRect(pattern, &d, &span, &mask, op, n);
            else if (!multi && (mode & 3) == 3) PatternPlaneRect(&kSolid, 0, 0, &d, p.x0, p.y0, w, h, 5, 0);
            else PatternPlaneRect(pattern, ULONG(p.patternX) & 15, p.patternY, &d, p.x0, p.y0, w, h, op, n);
            continue;
        }
        if ((mode & (INVERSVID | JAM2 | COMPLEMENT)) == INVERSVID) return;
        if (p.mask) {
            const ULONG op = mode & COMPLEMENT ? 6 : ((mode & INVERSVID ? bg : fg) ? 14 : 2);
            BlitPlaneMinterm(&mask, p.maskX & 15, 0, &d, p.x0, p.y0, w, h, op);
        } else {
            const ULONG op = mode & COMPLEMENT ? 5 : ((mode & INVERSVID ? bg : fg) ? 15 : 0);
            PatternPlaneRect(&kSolid, 0, 0, &d, p.x0, p.y0, w, h, op, 0);
        }
    }
}

// A multicolour pattern on a chunky surface: each pixel its own pen, through the bitmap's
// pen table on direct colour, where the mask (if any) is set.
void MultiColourPiece(const SurfaceInfo &s, ULONG format, const BitMap *bm, const PatternPiece &p, ULONG planeMask) {
    const RastPort *rp = p.rp;
    const LONG rows = PatternRows(rp);
    const ULONG depth = std::min<ULONG>(bm->Depth, 8);
    for (LONG y = p.y0; y <= p.y1; y++) {
        const LONG row = (p.patternY + (y - p.y0)) & (rows - 1);
        const UBYTE *maskRow = p.mask ? p.mask + (p.maskY + (y - p.y0)) * p.maskBytesPerRow : nullptr;
        for (LONG x = p.x0; x <= p.x1; x++) {
            const LONG mx = p.maskX + (x - p.x0);
            if (maskRow && !((maskRow[mx >> 3] >> (7 - (mx & 7))) & 1)) continue;
            const ULONG bit = 15 - ULONG((p.patternX + (x - p.x0)) & 15);
            ULONG pen = 0;
            for (ULONG plane = 0; plane < depth; plane++) pen |= ((rp->AreaPtrn[plane * ULONG(rows) + ULONG(row)] >> bit) & 1) << plane;
            if (format == PIXFMT_CLUT8) ISelf->FillSurfaceRect(&s, x, y, 1, 1, pen, planeMask, format);
            else ISelf->FillSurfaceRect(&s, x, y, 1, 1, TablePenValue(bm, pen), 0xFF, format);
        }
    }
}

void MaskedPattern(RastPort *rp, const SurfaceInfo &s, ULONG format, const PatternPiece &p) {
    const AreaSpanRecord span{WORD(p.x0), WORD(p.y0), WORD(p.x1), WORD(p.y1), WORD(p.maskX), WORD(p.maskY),
                              WORD(p.patternX), WORD(p.patternY)};
    auto *memory = reinterpret_cast<UBYTE *>(s.Memory);
    switch (FormatClass[format < kPixelFormats ? format : 0]) {
    case SizeClass::Clut8: PatternSpans8(rp, p.mask, memory, &span, p.maskBytesPerRow, s.BytesPerRow); break;
    case SizeClass::Direct16: PatternSpans16(rp, p.mask, memory, &span, p.maskBytesPerRow, s.BytesPerRow); break;
    case SizeClass::Direct24: PatternSpans24(rp, p.mask, memory, &span, p.maskBytesPerRow, s.BytesPerRow); break;
    case SizeClass::Direct32: PatternSpans32(rp, p.mask, memory, &span, p.maskBytesPerRow, s.BytesPerRow); break;
    default: break;
    }
}

// The solid or patterned piece on a chunky surface: through the board's calls when it has
// a record, else the engine. Answers whether a board call ran.
bool ChunkyPiece(const DrawSide &side, BitMap *bm, const PatternPiece &p) {
    RastPort *rp = p.rp;
    const ULONG f = side.format, mode = UBYTE(rp->DrawMode) & 7;
    const DrawMasks masks = MasksOf(rp, bm);
    const LONG x = p.x0, y = p.y0, w = p.x1 - p.x0 + 1, h = p.y1 - p.y0 + 1;
    BoardContext *board = side.rec ? side.board : nullptr;
    const SurfaceInfo &s = side.surface;
    const bool inverse = mode & INVERSVID;
    if (!rp->AreaPtrn) {
        if ((mode & (INVERSVID | JAM2 | COMPLEMENT)) == INVERSVID) return false;
        if (p.mask) {
            Template t{};
            t.Memory = ULONG(p.mask + p.maskY * p.maskBytesPerRow + 2 * (p.maskX / 16));
            t.BytesPerRow = WORD(p.maskBytesPerRow);
            t.Offset = UBYTE(p.maskX % 16);
            t.DrawMode = UBYTE(mode & COMPLEMENT);
            ULONG mask = masks.effective;
            if (mode & COMPLEMENT) {
                t.Foreground = t.Background = 0xFFFFFFFF;
            } else {
                t.Foreground = PenValue(rp, bm, f, inverse, masks.effective);
                mask = masks.board;
            }
            IGraphics->WaitNativeBlitter();
            if (board) SlotDrawTemplate<BOARD_DRAW_TEMPLATE>::Call(board, &s, &t, x, y, w, h, mask, f);
            else ISelf->DrawSurfaceTemplate(&s, &t, x, y, w, h, mask, f);
            return board;
        }
        if (mode & COMPLEMENT) {
            if (board) SlotInvertRect<BOARD_INVERT_RECT>::Call(board, &s, x, y, w, h, masks.effective, f);
            else ISelf->InvertSurfaceRect(&s, x, y, w, h, masks.effective, f);
            return board;
        }
        const ULONG value = PenValue(rp, bm, f, inverse, masks.effective);
        if (!board) {
            ISelf->FillSurfaceRect(&s, x, y, w, h, value, masks.board, f);
            return false;
        }
        // A board fill in a direct-colour format needs plane 0 writable.
        if (f == PIXFMT_CLUT8 || (masks.effective & 1))
            SlotFillRect<BOARD_FILL_RECT>::Call(board, &s, x, y, w, h, value, masks.board, f);
        return true;
    }
    if (!p.mask && (mode & 3) == 3) {
        if (board) SlotInvertRect<BOARD_INVERT_RECT>::Call(board, &s, x, y, w, h, masks.effective, f);
        else ISelf->InvertSurfaceRect(&s, x, y, w, h, masks.effective, f);
        return board;
    }
    // The engine's pattern work reads the pen table of the rastport's bitmap.
    BitMap *saved = rp->BitMap;
    rp->BitMap = bm;
    IGraphics->WaitNativeBlitter();
    bool boardCall = false;
    if (rp->AreaPtSz < 0) {
        if (board) SlotWaitBlitterIdle::Call(board);
        MultiColourPiece(s, f, bm, p, masks.effective);
    } else if (!p.mask) {
        Pattern pattern{};
        pattern.Pattern = ULONG(rp->AreaPtrn);
        pattern.XShift = UWORD(p.patternX & 15);
        pattern.FirstRow = UWORD(p.patternY & (PatternRows(rp) - 1));
        pattern.Height = UBYTE(rp->AreaPtSz);
        pattern.DrawMode = UBYTE(mode);
        ULONG mask = masks.board;
        if (mode & COMPLEMENT) {
            pattern.Foreground = f == PIXFMT_CLUT8 ? 0xFF : (pixelengine::PenPixelTableOf(bm)
                                                                 ? pixelengine::PenPixelTableOf(bm)[kPenTableComplement]
                                                                 : 0xFFFFFFFF);
            mask = masks.effective;
        } else {
            pattern.Foreground = PenValue(rp, bm, f, false, masks.effective);
            pattern.Background = PenValue(rp, bm, f, true, masks.effective);
        }
        if (board) {
            SlotDrawPattern<BOARD_DRAW_PATTERN>::Call(board, &s, &pattern, x, y, w, h, mask, f);
            boardCall = true;
        } else {
            ISelf->DrawSurfacePattern(&s, &pattern, x, y, w, h, mask, f);
        }
    } else {
        if (board) SlotWaitBlitterIdle::Call(board);
        MaskedPattern(rp, s, f, p);
    }
    rp->BitMap = saved;
    return boardCall;
}

void DrawPatternPiece(BitMap *bm, const PatternPiece &p) {
    RenderHold render;
    const DrawSide side = DescribeSide(bm);
    if (side.rec && side.format) {
        BoardContext *board = side.board;
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        SlotSetApertureFormat::Call(board, side.format);
        ISelf->AddDirtyRect(side.rec, WORD(p.x0), WORD(p.y0), WORD(p.x1), WORD(p.y1));
        {
            PointerGuard pointer(side, p.x0, p.y0, p.x1, p.y1);
            ChunkyPiece(side, bm, p);
        }
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
    } else if (side.flagged && !side.rec) {
        if (side.surface.Memory) ChunkyPiece(side, bm, p);
    } else if (!p.layered && !(gBase->optionFlags & OPTF_NONATIVEBLIT) && PlanesInChipMemory(bm) &&
               InChipMemory(p.mask)) {
        KeptBlitPattern::old(IGraphics, p.rp, p.mask, WORD(p.callX0), WORD(p.callY0), WORD(p.callX1), WORD(p.callY1),
                             WORD(p.maskBytesPerRow));
    } else {
        PlanarPatternPiece(bm, p);
    }
}

struct PatternHook {
    Hook hook;
    PatternPiece call;
};

ULONG PatternClipHook(Hook *hook, RastPort *rp, BackFillMessage *msg) {
    const PatternPiece &call = reinterpret_cast<PatternHook *>(hook)->call;
    PatternPiece piece = call;
    piece.rp = rp; // the layers' copy, its bitmap the piece's
    piece.layered = true;
    piece.x0 = msg->Bounds.MinX, piece.y0 = msg->Bounds.MinY, piece.x1 = msg->Bounds.MaxX, piece.y1 = msg->Bounds.MaxY;
    piece.patternX = msg->OffsetX, piece.patternY = msg->OffsetY;
    piece.maskX = msg->OffsetX - call.callX0, piece.maskY = msg->OffsetY - call.callY0;
    rp->Layer = nullptr;
    DrawPatternPiece(rp->BitMap, piece);
    rp->Layer = msg->Layer;
    return 0;
}

} // namespace

void BlitPatternReplacement(GfxIFace *self, RastPort *rp, const UBYTE *mask, WORD x0, WORD y0, WORD x1, WORD y1,
                            WORD maskBytesPerRow) {
    if (!rp || !rp->BitMap || x1 < x0 || y1 < y0) return;
    if (IsPlatformDirect(rp->BitMap) || !gRenderLock)
        return KeptBlitPattern::old(self, rp, mask, x0, y0, x1, y1, maskBytesPerRow);
    PatternPiece call{x0, y0, x1, y1, 0, 0, x0, y0, rp, mask, x0, y0, x1, y1, maskBytesPerRow, false};
    BitMap *bm = rp->BitMap;
    if (Layer *layer = rp->Layer) {
        PatternHook h{};
        h.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(PatternClipHook);
        h.call = call;
        const Rectangle r{x0, y0, x1, y1};
        ILayers->DoHookClipRects(&h.hook, rp, &r);
        if (rp->Mask && layer->LayerInfo && (layer->LayerInfo->Flags & 0x400)) {
            const LONG ox = layer->bounds.MinX - layer->Scroll_X, oy = layer->bounds.MinY - layer->Scroll_Y;
            const Rectangle s{WORD(x0 + ox), WORD(y0 + oy), WORD(x1 + ox), WORD(y1 + oy)};
            ILayers->ReportLayerChange(layer, &s);
        }
        NotifyRectHook(bm, layer, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        return;
    }
    const LONG bw = LONG(IGraphics->GetBitMapAttr(bm, BMA_WIDTH)), bh = bm->Rows;
    if (call.x0 < 0) call.maskX = -call.x0, call.x0 = 0;
    if (call.y0 < 0) call.maskY = -call.y0, call.y0 = 0;
    if (call.x1 >= bw) call.x1 = bw - 1;
    if (call.y1 >= bh) call.y1 = bh - 1;
    call.patternX = call.x0, call.patternY = call.y0;
    // The call itself keeps its own corners: handed to the platform whole, the mask stays
    // in step with the rectangle.
    if (call.x0 <= call.x1 && call.y0 <= call.y1) DrawPatternPiece(bm, call);
    NotifyRectHook(bm, nullptr, call.x0, call.y0, call.x1 - call.x0 + 1, call.y1 - call.y0 + 1);
}

} // namespace vidcore
