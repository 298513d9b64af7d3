// BlitMaskedToRastPort: a rectangle of a bitmap copied into a rastport through a one-bit
// mask lying over the source. Every pairing of planar, CLUT and direct-colour bitmaps, in
// main memory or on a board, works by three passes on the destination: D = NOT (S XOR D),
// D = op (mask, D), D = NOT (S XOR D) again, which with op = OR leaves the source where
// the mask is set and the destination elsewhere, and with op = D AND NOT mask the inverted
// source. The pixel engine's masked kernels do the same in one pass.
#include "blit_replacement.h"
#include "../fills/drawing_replacements.h"
#include "../frame/kept_slot.h"
#include <graphics/clip.h>
#include <pixelengine/families.h>
#include <pixelengine/mask_blits.h>
#include <pixelengine/pen_table.h>
#include <pixelengine/planar.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>

namespace vidcore {

using KeptBlitMasked = VIDCORE_KEPT(GfxIFace, BlitMaskedToRastPort);
using KeptBltBitMapForMask = VIDCORE_KEPT(GfxIFace, BltBitMap);

namespace {

using namespace pixelengine;

constexpr ULONG kNotXor = 9;

// The mask pass's 4-bit operation: the caller's upper nibble, a copy taken as OR.
ULONG MaskOp(UBYTE minterm) {
    const ULONG m = minterm >> 4;
    return m == 12 ? 14 : m;
}

SurfaceInfo PlaneOf(APTR memory, LONG bytesPerRow) {
    SurfaceInfo s{};
    s.Memory = ULONG(memory);
    s.BytesPerRow = WORD(bytesPerRow);
    return s;
}

struct MaskedBlit {
    // Copies: an allocation of card memory may slide both bitmaps elsewhere (Retake).
    DrawSide src, dst;
    LONG sx, sy, dx, dy, w, h;
    UBYTE minterm;
    ULONG writeMask; // the rastport's mask within the destination's planes
    const UBYTE *mask;
    LONG maskBytesPerRow;
    bool boardUsed = false;

    ULONG Planes() const { return std::min<ULONG>(std::min<ULONG>(src.bm->Depth, dst.bm->Depth), 8); }

    // Pass 2 on the CPU into every enabled destination plane.
    void MaskPassOnPlanes() const {
        const SurfaceInfo m = PlaneOf(const_cast<UBYTE *>(mask), maskBytesPerRow);
        for (ULONG p = 0; p < dst.bm->Depth && p < 8; p++) {
            const APTR plane = dst.bm->Planes[p];
            if (!(writeMask & (1u << p)) || !plane || plane == kOnesPlane) continue;
            const SurfaceInfo d = PlaneOf(plane, dst.bm->BytesPerRow);
            BlitPlaneMinterm(&m, sx, sy, &d, dx, dy, w, h, MaskOp(minterm));
        }
    }

    // A planar bitmap whose every plane is the mask, for the platform's blitter.
    BitMap MaskBitMap(ULONG depth) const {
        BitMap bm{};
        bm.BytesPerRow = UWORD(maskBytesPerRow);
        bm.Rows = src.bm->Rows;
        bm.Depth = UBYTE(depth);
        for (ULONG p = 0; p < depth && p < 8; p++) bm.Planes[p] = reinterpret_cast<PLANEPTR>(const_cast<UBYTE *>(mask));
        return bm;
    }

    void PlanarToPlanar() const {
        // Destination planes beyond the source's depth take the source's pixels as 0 there,
        // so that the source's pens come out whole where the mask is set.
        const ULONG planes = std::min<ULONG>(dst.bm->Depth, 8);
        const bool deeper = (writeMask & ~FullMask(src.bm->Depth)) != 0;
        if (!deeper && !(gBase->optionFlags & OPTF_NONATIVEBLIT) && PlanesInChipMemory(src.bm) &&
            PlanesInChipMemory(dst.bm) && InChipMemory(mask)) {
            // The mask pass takes OR for a copy as the other paths do: a plain copy would
            // put the mask plane itself over the whole rectangle.
            BitMap maskBm = MaskBitMap(Planes());
            const UBYTE maskMinterm = UBYTE(MaskOp(minterm) << 4 | (minterm & 0x0F));
            KeptBltBitMapForMask::old(IGraphics, src.bm, WORD(sx), WORD(sy), dst.bm, WORD(dx), WORD(dy), WORD(w),
                                      WORD(h), 0x90, UBYTE(writeMask), nullptr);
            KeptBltBitMapForMask::old(IGraphics, &maskBm, WORD(sx), WORD(sy), dst.bm, WORD(dx), WORD(dy), WORD(w),
                                      WORD(h), maskMinterm, UBYTE(writeMask), nullptr);
            KeptBltBitMapForMask::old(IGraphics, src.bm, WORD(sx), WORD(sy), dst.bm, WORD(dx), WORD(dy), WORD(w),
                                      WORD(h), 0x90, UBYTE(writeMask), nullptr);
            return;
        }
        IGraphics->WaitNativeBlitter();
        const SurfaceInfo m = PlaneOf(const_cast<UBYTE *>(mask), maskBytesPerRow);
        for (ULONG p = 0; p < planes; p++) {
            const APTR out = dst.bm->Planes[p], in = p < src.bm->Depth ? src.bm->Planes[p] : nullptr;
            if (!(writeMask & (1u << p)) || !out || out == kOnesPlane) continue;
            const SurfaceInfo d = PlaneOf(out, dst.bm->BytesPerRow);
            if (in == kOnesPlane) {
                BlitPlaneMinterm(&m, sx, sy, &d, dx, dy, w, h, MaskOp(minterm));
            } else if (!in) {
                BlitPlaneMinterm(&d, dx, dy, &d, dx, dy, w, h, 5);
                BlitPlaneMinterm(&m, sx, sy, &d, dx, dy, w, h, MaskOp(minterm));
                BlitPlaneMinterm(&d, dx, dy, &d, dx, dy, w, h, 5);
            } else {
                const SurfaceInfo s = PlaneOf(in, src.bm->BytesPerRow);
                BlitPlaneMinterm(&s, sx, sy, &d, dx, dy, w, h, kNotXor);
                BlitPlaneMinterm(&m, sx, sy, &d, dx, dy, w, h, MaskOp(minterm));
                BlitPlaneMinterm(&s, sx, sy, &d, dx, dy, w, h, kNotXor);
            }
        }
    }

    void PlanarToChunky() const {
        IGraphics->WaitNativeBlitter();
        if (dst.format == PIXFMT_CLUT8) {
            MaskBlitPlanar8(src.bm, &dst.surface, mask, sx, sy, dx, dy, w, h, minterm, writeMask << 8);
        } else if (const ULONG *table = PenPixelTableOf(dst.bm)) {
            MaskBlitPlanarPens(src.bm, &dst.surface, mask, table + kPenTableComplement, sx, sy, dx, dy, w, h, minterm);
        }
    }

    void ChunkyToPlanar() const {
        IGraphics->WaitNativeBlitter();
        if (src.format != PIXFMT_CLUT8) return; // other chunky sources have no pens to put in planes
        BlitChunkyToPlanar(&src.surface, dst.bm, sx, sy, dx, dy, w, h, kNotXor, writeMask);
        if (!(gBase->optionFlags & OPTF_NONATIVEBLIT) && PlanesInChipMemory(dst.bm) && InChipMemory(mask)) {
            BitMap maskBm = MaskBitMap(Planes());
            KeptBltBitMapForMask::old(IGraphics, &maskBm, WORD(sx), WORD(sy), dst.bm, WORD(dx), WORD(dy), WORD(w),
                                      WORD(h), UBYTE(MaskOp(minterm) << 4), UBYTE(writeMask), nullptr);
            IGraphics->WaitNativeBlitter();
        } else {
            MaskPassOnPlanes();
        }
        BlitChunkyToPlanar(&src.surface, dst.bm, sx, sy, dx, dy, w, h, kNotXor, writeMask);
    }

    // Where the pixels are now: asking for card memory may have compacted it, moving both
    // bitmaps (the records stay, their addresses change).
    void Retake() {
        src = DescribeSide(src.bm);
        dst = DescribeSide(dst.bm);
    }

    // Both on one accelerated board in one format: the mask expanded by the board into a
    // surface of card memory, and the three passes as board blits. False when the board
    // has no memory for it, or the bitmaps no longer share it once it has.
    bool ChunkyOnBoard() {
        BoardContext *board = dst.board;
        const ULONG f = dst.format;
        const ULONG bpr = SlotRowBytesForWidth::Call(board, (ULONG(w) + 15) & ~15u, f);
        const ULONG size = PlanarFrameBytes(f, bpr, ULONG(h));
        if (!size || size > 0x7FFFFFFF) return false;
        ULONG memory = SlotAllocVideoMem::Call(board, 2 * size, 0, 0);
        if (!memory) memory = SlotAllocVideoMem::Call(board, size, 0, 0);
        Retake();
        if (!memory) return false;
        if (src.board != board || dst.board != board || src.format != f || dst.format != f) {
            SlotFreeVideoMem::Call(board, memory);
            return false;
        }
        SurfaceInfo temp{};
        temp.Memory = SlotPixelAddressForFormat::Call(board, memory, f);
        temp.BytesPerRow = WORD(bpr);
        temp.Format = f;
        Template t{};
        t.Memory = ULONG(mask + sy * maskBytesPerRow + (sx & ~15) / 8);
        t.BytesPerRow = WORD(maskBytesPerRow);
        t.Offset = UBYTE(sx & 15);
        t.DrawMode = JAM2;
        t.Foreground = f == PIXFMT_PLNR4 ? 0 : 0xFFFFFFFF;
        t.Background = 0;
        IGraphics->WaitNativeBlitter();
        SlotDrawTemplate<BOARD_DRAW_TEMPLATE>::Call(board, &temp, &t, 0, 0, w, h, writeMask, f);
        SlotWaitBlitterIdle::Call(board);
        using Blit = SlotBlitRectMinterm<BOARD_BLIT_RECT_MINTERM>;
        Blit::Call(board, &src.surface, &dst.surface, sx, sy, dx, dy, w, h, kNotXor, f);
        Blit::Call(board, &temp, &dst.surface, 0, 0, dx, dy, w, h, MaskOp(minterm), f);
        Blit::Call(board, &src.surface, &dst.surface, sx, sy, dx, dy, w, h, kNotXor, f);
        SlotWaitBlitterIdle::Call(board);
        SlotFreeVideoMem::Call(board, memory);
        boardUsed = true;
        return true;
    }

    void ChunkyKernel(const SurfaceInfo &from) const {
        const bool clutIn = src.format == PIXFMT_CLUT8, clutOut = dst.format == PIXFMT_CLUT8;
        const bool alphaIn = src.flagged && (ExtensionOf(src.bm)->flags & BMEF_ALPHA);
        const bool alphaOut = dst.flagged && (ExtensionOf(dst.bm)->flags & BMEF_ALPHA);
        const UBYTE *m = mask;
        const LONG fx = sx, fy = sy;
        if (clutIn && clutOut) {
            MaskBlit8(&from, &dst.surface, m, fx, fy, dx, dy, w, h, writeMask << 8 | minterm, maskBytesPerRow);
        } else if (clutIn && alphaIn) {
            MaskBlitToAlpha(&from, &dst.surface, fx, fy, dx, dy, w, h, minterm, m, maskBytesPerRow);
        } else if (clutIn) {
            if (const ULONG *table = PenPixelTableOf(dst.bm))
                MaskBlitPens(&from, &dst.surface, table + kPenTableComplement, fx, fy, dx, dy, w, h, minterm, m,
                             maskBytesPerRow);
        } else if (alphaOut) {
            MaskBlitFromAlpha(&from, &dst.surface, fx, fy, dx, dy, w, h, minterm, m, maskBytesPerRow);
        } else {
            MaskBlitConvert(&from, &dst.surface, m, fx, fy, dx, dy, w, h, minterm, maskBytesPerRow);
        }
    }

    void ChunkyToChunky() {
        if (src.board && src.board == dst.board && (dst.board->BoardFlags & BOARDF_ACCELERATOR) &&
            src.format == dst.format) {
            if (ChunkyOnBoard()) return;
            if (src.NoPixels() || dst.NoPixels()) return;
        }
        const bool sameBoard = src.board && src.board == dst.board;
        IGraphics->WaitNativeBlitter();
        if (!sameBoard || src.format == dst.format) {
            ChunkyKernel(src.surface);
            return;
        }
        // The aperture shows one format at a time: the source goes to main memory first.
        const ULONG bpr = UWORD(src.surface.BytesPerRow);
        APTR scratch = AllocScratch(bpr * src.bm->Rows);
        if (!scratch) return;
        SurfaceInfo copy = src.surface;
        copy.Memory = ULONG(scratch);
        SetSideAperture(src);
        CopySurfaceBlock(&src.surface, &copy, sx, sy, sx, sy, w, h);
        SetSideAperture(dst);
        ChunkyKernel(copy);
        FreeScratch(scratch);
    }
};

// Draws one piece already cut to both bitmaps.
void MaskedBlitEngine(const BitMap *source, LONG sx, LONG sy, BitMap *destination, LONG dx, LONG dy, LONG w, LONG h,
                      UBYTE minterm, ULONG rastMask, const UBYTE *mask) {
    if (!source->Depth || !destination->Depth || w <= 0 || h <= 0) return;
    BitMap *src = const_cast<BitMap *>(source);
    RenderHold render;
    const DrawSide s = DescribeSide(src), d = DescribeSide(destination);
    if (s.NoPixels() || d.NoPixels()) return;
    const UBYTE action = BlitActionOf(s, d);
    const ULONG kind = action & 3;
    // Planar sources and their mask share a layout; a chunky source's mask has a bit a pixel.
    const LONG maskBpr = kind < 2 ? LONG(src->BytesPerRow) : LONG(IGraphics->GetBitMapAttr(src, BMA_WIDTH)) / 8;
    if (maskBpr <= 0) return;
    MaskedBlit blit{s, d, sx, sy, dx, dy, w, h, minterm, rastMask & FullMask(destination->Depth), mask, maskBpr};
    {
        BoardPairHold boards(s.board, d.board);
        SetSideAperture(s);
        SetSideAperture(d);
        if (d.rec) ISelf->AddDirtyRect(d.rec, WORD(dx), WORD(dy), WORD(dx + w - 1), WORD(dy + h - 1));
        WORD sRect[4] = {WORD(sx), WORD(sy), WORD(sx + w - 1), WORD(sy + h - 1)};
        const bool sourcePointer = PointerOver(s, sRect);
        if (sourcePointer) ISelf->CopyRectIn(s.board, s.rec, sRect, s.board->PointerX, s.board->PointerY);
        {
            PointerGuard pointer(d, dx, dy, dx + w - 1, dy + h - 1);
            if (kind && !(kind == 3 && s.board && s.board == d.board)) {
                if (s.rec) SlotWaitBlitterIdle::Call(s.board);
                if (d.rec && d.board != s.board) SlotWaitBlitterIdle::Call(d.board);
            }
            switch (kind) {
            case 0: blit.PlanarToPlanar(); break;
            case 1: blit.PlanarToChunky(); break;
            case 2: blit.ChunkyToPlanar(); break;
            default: blit.ChunkyToChunky(); break;
            }
            if (blit.boardUsed && d.rec) SlotWaitBlitterIdle::Call(d.board);
            if ((action & 0x08) && blit.dst.rec)
                SlotUpdatePlanar<BOARD_UPDATE_PLANAR_RECT>::Call(blit.dst.board, blit.dst.rec->bitMap, &blit.dst.surface,
                                                                 dx, dy, dx + w - 1, dy + h - 1, blit.writeMask);
        }
        if (sourcePointer && !(d.rec && s.board == d.board)) ISelf->DrawSoftPointer(s.board, s.rec);
    }
    NotifyRectHook(destination, nullptr, dx, dy, w, h);
}

// Cuts a piece to both bitmaps (the mask follows the source) and draws it.
void ClippedPiece(const BitMap *source, LONG sx, LONG sy, BitMap *destination, LONG dx, LONG dy, LONG w, LONG h,
                  UBYTE minterm, ULONG rastMask, const UBYTE *mask) {
    ClipBlitToBitMaps(source, sx, sy, destination, dx, dy, w, h);
    if (w > 0 && h > 0) MaskedBlitEngine(source, sx, sy, destination, dx, dy, w, h, minterm, rastMask, mask);
}

struct MaskHook {
    Hook hook;
    const BitMap *source;
    LONG sx, sy, dx, dy;
    UBYTE minterm;
    const UBYTE *mask;
};

ULONG MaskBlitClipHook(Hook *hook, RastPort *rp, BackFillMessage *msg) {
    const MaskHook &m = *reinterpret_cast<MaskHook *>(hook);
    LONG sx = m.sx, sy = m.sy;
    if (msg->Layer) sx += msg->OffsetX - m.dx, sy += msg->OffsetY - m.dy;
    rp->Layer = nullptr;
    ClippedPiece(m.source, sx, sy, rp->BitMap, msg->Bounds.MinX, msg->Bounds.MinY,
                 msg->Bounds.MaxX - msg->Bounds.MinX + 1, msg->Bounds.MaxY - msg->Bounds.MinY + 1, m.minterm, rp->Mask,
                 m.mask);
    rp->Layer = msg->Layer;
    return 0;
}

} // namespace

void BltMaskReplacement(GfxIFace *self, const BitMap *source, WORD sx, WORD sy, RastPort *rp, WORD dx, WORD dy, WORD w,
                        WORD h, UBYTE minterm, const UBYTE *mask) {
    if (!mask) return;
    if (!source || !rp || !rp->BitMap || !gRenderLock || IsPlatformDirect(source) || IsPlatformDirect(rp->BitMap))
        return KeptBlitMasked::old(self, source, sx, sy, rp, dx, dy, w, h, minterm, mask);
    if (w <= 0 || h <= 0) return;
    if (Layer *layer = rp->Layer) {
        MaskHook m{};
        m.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(MaskBlitClipHook);
        m.source = source, m.sx = sx, m.sy = sy, m.dx = dx, m.dy = dy, m.minterm = minterm, m.mask = mask;
        const Rectangle r{dx, dy, WORD(dx + w - 1), WORD(dy + h - 1)};
        ILayers->DoHookClipRects(&m.hook, rp, &r);
        if (layer->LayerInfo && (layer->LayerInfo->Flags & 0x400)) {
            const LONG ox = layer->bounds.MinX - layer->Scroll_X, oy = layer->bounds.MinY - layer->Scroll_Y;
            const Rectangle s{WORD(dx + ox), WORD(dy + oy), WORD(dx + w - 1 + ox), WORD(dy + h - 1 + oy)};
            ILayers->ReportLayerChange(layer, &s);
        }
        return;
    }
    ClippedPiece(source, sx, sy, rp->BitMap, dx, dy, w, h, minterm, rp->Mask, mask);
}

} // namespace vidcore
