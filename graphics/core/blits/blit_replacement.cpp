// BltBitMap: a rectangle copied through a minterm and a plane mask between any two
// bitmaps. Board bitmaps get the board's accelerated calls where one side suffices or both
// share a board and format, and the pixel engine otherwise; planar work whose planes all
// lie in chip memory stays with the platform's blitter (the replaced function).
#include "blit_replacement.h"
#include "../frame/kept_slot.h"
#include <pixelengine/minterm.h>
#include <pixelengine/pen_blits.h>
#include <pixelengine/planar.h>
#include <pixelengine/planar_blits.h>
#include <pixelengine/direct_blit.h>
#include <pixelengine/families.h>
#include <pixelengine/mask_blits.h>
#include <pixelengine/pen_table.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>

namespace vidcore {

using KeptBltBitMap = VIDCORE_KEPT(GfxIFace, BltBitMap);

namespace {

using namespace pixelengine;

// By kind index (bit 0 destination chunky, 1 source chunky, 2 source on a board, 3
// destination on a board, 4 source flagged, 5 destination flagged): bits 0-1 the transfer
// kind, 0x04 wait for the platform blitter, 0x08 update the planar display, 0x20/0x40 the
// software pointer on the source/destination; 0x10 marks a board call during the blit.
constexpr UBYTE kBlitActions[64] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x22, 0x22, 0x4C, 0x41, 0x4C, 0x41, 0x4C, 0x41, 0x6E, 0x63,
    0x02, 0x02, 0x02, 0x02, 0x22, 0x22, 0x22, 0x22, 0x4A, 0x43, 0x4A, 0x43, 0x6A, 0x63, 0x6A, 0x63,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x23, 0x01, 0x23, 0x41, 0x41, 0x41, 0x41, 0x41, 0x63, 0x41, 0x63,
    0x03, 0x03, 0x03, 0x03, 0x23, 0x23, 0x23, 0x23, 0x43, 0x43, 0x43, 0x43, 0x63, 0x63, 0x63, 0x63};
// The table itself never carries kBoardUsed. The Blit methods add it when they hand work to a
// board, and the closing steps of BltBitMapReplacement read it to know whether that board may
// still be drawing when the software pointer goes back.
constexpr UBYTE kWaitNative = 0x04, kUpdatePlanar = 0x08, kBoardUsed = 0x10, kSourcePointer = 0x20,
                kDestinationPointer = 0x40;

// Rounds up to a multiple of 16 pixels: 16 stays 16, while 17 gives (17 + 15) & ~15 = 32.
constexpr ULONG AlignedWidth(LONG width) { return (ULONG(width) + 15) & ~15u; }

// The row length is passed in and not read from the bitmap, because PlanarOnCpu gives a fraction
// of it when the planes are interleaved.
SurfaceInfo PlaneSurface(const BitMap *bm, ULONG plane, ULONG bytesPerRow) {
    SurfaceInfo s{};
    s.Memory = ULONG(bm->Planes[plane]);
    s.BytesPerRow = WORD(bytesPerRow);
    return s;
}

// A scratch buffer described as a CLUT surface; freed with the scope.
struct ScratchSurface {
    SurfaceInfo surface{};
    APTR memory = nullptr;
    // A row is the aligned width times the pixel size: 20 pixels of 4 bytes take 32 * 4 = 128
    // bytes. The allocation can fail, so a user must test memory before drawing into the surface.
    // A user with pixels other than pens also sets surface.Format itself.
    ScratchSurface(LONG width, LONG rows, ULONG bytesPerPixel = 1) {
        const ULONG bpr = AlignedWidth(width) * bytesPerPixel;
        memory = AllocScratch(bpr * ULONG(rows));
        surface.Memory = ULONG(memory);
        surface.BytesPerRow = WORD(bpr);
        surface.Format = PIXFMT_CLUT8;
    }
    ~ScratchSurface() {
        if (memory) FreeScratch(memory);
    }
};

} // namespace

// A cut on the left or top of one bitmap moves the origin in the other by the same amount, so
// pixels keep their partners: sx = -5, dx = 10, w = 20 becomes sx = 0, dx = 15, w = 15. The
// negative cuts only ever raise the other origin, so neither can turn negative again. The right
// and bottom limits come last because they need the final origins. Width and height may end at
// zero or below, which the caller must test.
void ClipBlitToBitMaps(const BitMap *src, LONG &sx, LONG &sy, const BitMap *dst, LONG &dx, LONG &dy, LONG &w, LONG &h) {
    LONG sLimit = LONG(IGraphics->GetBitMapAttr(src, BMA_WIDTH));
    LONG dLimit = LONG(IGraphics->GetBitMapAttr(dst, BMA_WIDTH));
    // The left cuts raise sx by what they take from w, so sx + w stays the same and this limit
    // never trims anything.
    if (!sLimit) sLimit = sx + w;
    if (!dLimit) dLimit = dx + w;
    if (sx < 0) dx -= sx, w += sx, sx = 0;
    if (sy < 0) dy -= sy, h += sy, sy = 0;
    if (dx < 0) sx -= dx, w += dx, dx = 0;
    if (dy < 0) sy -= dy, h += dy, dy = 0;
    if (sx + w > sLimit) w = sLimit - sx;
    if (sy + h > LONG(src->Rows)) h = LONG(src->Rows) - sy;
    if (dx + w > dLimit) w = dLimit - dx;
    if (dy + h > LONG(dst->Rows)) h = LONG(dst->Rows) - dy;
}

// If FullMask(n) is n one bits, mask 0xFF from depth 8 to depth 4 gives effective 0x0F, which
// covers the destination and so becomes argument 0xFF, with 4 planes. From depth 4 to depth 8
// effective is again 0x0F, but it leaves destination planes untouched, so argument stays 0x0F.
BlitMasks BlitMasksOf(const BitMap *src, const BitMap *dst, ULONG mask) {
    const ULONG effective = mask & FullMask(src->Depth) & FullMask(dst->Depth);
    return {effective, effective == FullMask(dst->Depth) ? 0xFFu : effective, std::min<ULONG>(src->Depth, dst->Depth)};
}

// Builds the table index from the two sides. A planar source in memory and an unflagged chunky
// destination on a board give 1 + 8 = 9, whose entry 0x41 means planar to chunky with the
// destination's pointer to look after.
UBYTE BlitActionOf(const DrawSide &src, const DrawSide &dst) {
    const ULONG index = (dst.format ? 1 : 0) | (src.format ? 2 : 0) | (src.rec ? 4 : 0) | (dst.rec ? 8 : 0) |
                        (src.flagged ? 16 : 0) | (dst.flagged ? 32 : 0);
    return kBlitActions[index];
}

// A side without a board record is left alone, so callers can pass both sides untested.
void SetSideAperture(const DrawSide &side) {
    if (side.rec) SlotSetApertureFormat::Call(side.board, side.format);
}

namespace {

// Planes the CPU copies one by one (or as one interleaved block); NULL and all-ones source
// planes clear and set whatever the minterm.
void PlanarOnCpu(const BitMap *src, LONG sx, LONG sy, BitMap *dst, LONG dx, LONG dy, LONG w, LONG h, ULONG m,
                 ULONG mask, ULONG planes) {
    // Interleaved planes lie row by row behind each other, so the whole bitmap can be treated as
    // one plane with more rows. With 4 planes and 160 bytes per row the plane row is 40 bytes, sy
    // = 3 becomes row 12 and h = 10 becomes 40 rows. One block cannot leave a plane out, hence the
    // full mask and the equal depths.
    if (mask == 0xFF && src->pad == 0x805C && dst->pad == 0x805C && src->Depth == dst->Depth && planes) {
        SurfaceInfo s = PlaneSurface(src, 0, src->BytesPerRow / planes);
        SurfaceInfo d = PlaneSurface(dst, 0, dst->BytesPerRow / planes);
        BlitPlaneMinterm(&s, sx, sy * LONG(planes), &d, dx, dy * LONG(planes), w, h * LONG(planes), m);
        return;
    }
    for (ULONG p = 0; p < planes && p < 8; p++) {
        if (!(mask & (1u << p))) continue;
        // A constant destination plane is shared and has no memory to write.
        if (!dst->Planes[p] || dst->Planes[p] == kOnesPlane) continue;
        SurfaceInfo d = PlaneSurface(dst, p, dst->BytesPerRow);
        const APTR plane = src->Planes[p];
        if (!plane || plane == kOnesPlane) {
            // There is no source memory to read, so the destination stands in as its own source;
            // minterms 0 and 15 give constants and do not depend on it.
            BlitPlaneMinterm(&d, dx, dy, &d, dx, dy, w, h, plane ? 15 : 0);
            continue;
        }
        SurfaceInfo s = PlaneSurface(src, p, src->BytesPerRow);
        BlitPlaneMinterm(&s, sx, sy, &d, dx, dy, w, h, m);
    }
}

// One blit with its rectangle already clipped. m is the upper half of the minterm byte. action is
// a reference to the caller's variable, so a kBoardUsed set in here is seen by the pointer steps
// after the blit.
struct Blit {
    const DrawSide &src;
    const DrawSide &dst;
    LONG sx, sy, dx, dy, w, h;
    ULONG m;
    BlitMasks masks;
    UBYTE &action;

    // PlanarToChunky tests the table for null before it comes here, since the offset would hide a
    // null pointer.
    const ULONG *DestinationTable() const { return PenPixelTableOf(dst.bm) + kPenTableComplement; }

    // Operations that need only the destination: true when one ran.
    bool DestinationOnly() {
        const ULONG f = dst.format;
        // In CLUT8 the pen number is the pixel; other formats need the pixel value from the
        // bitmap's pen table. Minterm 15 sets every plane in the mask, so its pen is the mask
        // itself, and minterm 0 uses pen 0.
        auto pen = [&](ULONG number) { return f == PIXFMT_CLUT8 ? number : TablePenValue(dst.bm, number); };
        const ULONG fillPen = m == 15 ? pen(masks.effective) : pen(0);
        const ULONG fillMask = f == PIXFMT_CLUT8 ? masks.argument : 0xFF;
        if (!dst.rec) {
            if (!dst.flagged) return false;
            switch (m) {
            case 5: ISelf->InvertSurfaceRect(&dst.surface, dx, dy, w, h, masks.effective, f); return true;
            case 0:
            case 15: ISelf->FillSurfaceRect(&dst.surface, dx, dy, w, h, fillPen, fillMask, f); return true;
            case 12:
                // Only a copy within one surface runs here. Two null addresses would compare
                // equal, so null is refused as well. Everything else goes on to the conversion by
                // kind.
                if (src.surface.Memory != dst.surface.Memory || !src.surface.Memory) return false;
                ISelf->CopySurfaceRect(&dst.surface, sx, sy, dx, dy, w, h, masks.argument, f);
                return true;
            default: return false;
            }
        }
        // The board calls below work on a chunky format, so a planar destination goes on to the
        // conversion by kind.
        if (f == 0) return false;
        BoardContext *board = dst.board;
        switch (m) {
        case 5:
            SlotInvertRect<BOARD_INVERT_RECT>::Call(board, &dst.surface, dx, dy, w, h, masks.effective, f);
            break;
        case 0:
        case 15:
            SlotFillRect<BOARD_FILL_RECT>::Call(board, &dst.surface, dx, dy, w, h, fillPen, fillMask, f);
            break;
        default:
            // This board call takes no plane mask. It is used only when the mask covers the
            // destination, the board is flagged to ignore masks or the format is not CLUT8, and
            // when both sides share board and format.
            if ((masks.argument == 0xFF || (board->BoardFlags & BOARDF_IGNOREMASK) || f > PIXFMT_CLUT8) &&
                src.board == board && src.format == f) {
                SlotBlitRectMinterm<BOARD_BLIT_RECT_MINTERM>::Call(board, &src.surface, &dst.surface, sx, sy, dx, dy,
                                                                    w, h, m, f);
            } else if (m == 12 && src.rec == dst.rec) {
                // A masked copy inside one bitmap, such as a CLUT8 scroll with mask 0x0F, ends up
                // here because this call does take the mask.
                SlotCopyRect<BOARD_COPY_RECT>::Call(board, &dst.surface, sx, sy, dx, dy, w, h, masks.argument, f);
            } else {
                return false;
            }
        }
        // Reached only after a board call, since the refused cases have returned already.
        action |= kBoardUsed;
        return true;
    }

    void PlanarToChunky() {
        // The platform's blitter may still be writing the source planes, and reading them early
        // would copy unfinished pixels.
        IGraphics->WaitNativeBlitter();
        if (dst.format == PIXFMT_CLUT8) {
            if (dst.rec) {
                SlotPlanarToChunky<BOARD_BLIT_PLANAR_TO_CHUNKY>::Call(dst.board, src.bm, &dst.surface, sx, sy, dx, dy,
                                                                       w, h, m, masks.effective);
                action |= kBoardUsed;
            } else {
                BlitPlanarToChunky(src.bm, &dst.surface, sx, sy, dx, dy, w, h, m, masks.effective);
            }
            return;
        }
        if (!PenPixelTableOf(dst.bm)) return;
        // A partial mask changes some bits of a pen, which has no meaning in a true colour pixel.
        // The destination is therefore turned into pens, the planes are drawn over them, and the
        // result is turned back: with mask 0x0F, pen 0x35 under a copied 0x0A becomes 0x3A. If the
        // buffer cannot be had, the direct calls below run and get the mask themselves.
        if (masks.argument != 0xFF) {
            ScratchSurface pens(w, h);
            if (pens.memory) {
                BlitDirectToClutDispatch(&dst.surface, &pens.surface, dst.bm, dx, dy, 0, 0, w, h, 12, 0xFF);
                BlitPlanarToChunky(src.bm, &pens.surface, sx, sy, 0, 0, w, h, m, masks.effective);
                BlitClutToDirect(&pens.surface, &dst.surface, dst.bm, 0, 0, dx, dy, w, h, 12, 0xFF);
                return;
            }
        }
        if (dst.rec) {
            SlotPlanarToDirect<BOARD_BLIT_PLANAR_TO_DIRECT>::Call(dst.board, src.bm, &dst.surface, DestinationTable(),
                                                                   sx, sy, dx, dy, w, h, m, masks.effective);
            action |= kBoardUsed;
        } else {
            BlitPlanarToDirect(src.bm, &dst.surface, DestinationTable(), sx, sy, dx, dy, w, h, m, masks.effective);
        }
    }

    // Returns the old function's result when it ran, else -1.
    LONG ChunkyToPlanar(GfxIFace *self, UBYTE minterm, UBYTE mask, PLANEPTR temp) {
        IGraphics->WaitNativeBlitter();
        // The result does not depend on the source, so the chunky pixels need no conversion and
        // the destination serves as both sides.
        if (SourceIndependent(m)) {
            if (!(gBase->optionFlags & OPTF_NONATIVEBLIT) && PlanesInChipMemory(dst.bm)) {
                const LONG r = KeptBltBitMap::old(self, dst.bm, WORD(dx), WORD(dy), dst.bm, WORD(dx), WORD(dy), WORD(w),
                                                  WORD(h), minterm, mask, temp);
                if (action & kWaitNative) IGraphics->WaitNativeBlitter();
                return r;
            }
            PlanarOnCpu(dst.bm, dx, dy, dst.bm, dx, dy, w, h, m, masks.effective, dst.bm->Depth);
            return -1;
        }
        if (src.format == PIXFMT_CLUT8) {
            BlitChunkyToPlanar(&src.surface, dst.bm, sx, sy, dx, dy, w, h, m, masks.effective);
            return -1;
        }
        ScratchSurface pens(w, h);
        if (!pens.memory) return -1;
        // A plain copy with a full mask, so that the caller's minterm and mask are applied only
        // once, in the planar step that follows.
        BlitDirectToClutDispatch(&src.surface, &pens.surface, src.bm, sx, sy, 0, 0, w, h, 12, 0xFF);
        BlitChunkyToPlanar(&pens.surface, dst.bm, 0, 0, dx, dy, w, h, m, masks.effective);
        return -1;
    }

    // One conversion between two chunky surfaces with the minterm.
    void Convert(const SurfaceInfo &from, LONG fx, LONG fy, const SurfaceInfo &to, LONG tx, LONG ty, LONG width,
                 LONG height) {
        // The formats come from the surfaces passed in, because ChunkyToChunky may pass a scratch
        // row as the source. The alpha flags still come from the two sides, and the flagged test
        // comes first so that ExtensionOf is followed only for flagged bitmaps.
        const bool clutIn = from.Format == PIXFMT_CLUT8, clutOut = to.Format == PIXFMT_CLUT8;
        const bool alphaIn = src.flagged && (ExtensionOf(src.bm)->flags & BMEF_ALPHA);
        const bool alphaOut = dst.flagged && (ExtensionOf(dst.bm)->flags & BMEF_ALPHA);
        if (clutIn && clutOut) {
            BlitClutMinterm(&from, &to, fx, fy, tx, ty, width, height, WORD(m), WORD(masks.argument));
        } else if (clutIn) {
            if (alphaIn) WriteAlphaChannel(&from, &to, fx, fy, tx, ty, width, height, m);
            else BlitClutToDirect(&from, &to, dst.bm, fx, fy, tx, ty, width, height, m, masks.effective);
        } else if (clutOut) {
            if (alphaOut) ReadAlphaChannel(&from, &to, fx, fy, tx, ty, width, height, m);
            else BlitDirectToClutDispatch(&from, &to, src.bm, fx, fy, tx, ty, width, height, m, masks.effective);
        } else {
            BlitDirectMinterm(&from, &to, fx, fy, tx, ty, width, height, m);
        }
    }

    void ChunkyToChunky() {
        // Unless both sides sit on the same board, each stays readable in its own format for the
        // whole blit, and one conversion does it all.
        if (!(src.board && src.board == dst.board)) {
            Convert(src.surface, sx, sy, dst.surface, dx, dy, w, h);
            return;
        }
        // Both on one board: the aperture shows one format at a time, so each row is read
        // in the source's format into a scratch row, then converted into the destination.
        const ULONG bytes = PixelBytes[src.format < kPixelFormats ? src.format : 0];
        ScratchSurface row(w, 1, bytes);
        if (!row.memory) return;
        row.surface.Format = src.format;
        for (LONG r = 0; r < h; r++) {
            // Both switches are needed for every row, since the previous row left the aperture in
            // the destination's format. After the last row it stays that way.
            SetSideAperture(src);
            CopySurfaceBlock(&src.surface, &row.surface, sx, sy + r, 0, 0, w, 1);
            SetSideAperture(dst);
            Convert(row.surface, 0, 0, dst.surface, dx, dy + r, w, 1);
        }
    }
};

} // namespace

LONG BltBitMapReplacement(GfxIFace *self, const BitMap *source, WORD sxIn, WORD syIn, BitMap *destination, WORD dxIn,
                          WORD dyIn, WORD wIn, WORD hIn, UBYTE minterm, UBYTE mask, PLANEPTR temp) {
    // Calls without both bitmaps are not vidcore's to judge.
    if (!source || !destination || !gRenderLock || IsPlatformDirect(source) || IsPlatformDirect(destination))
        return KeptBltBitMap::old(self, source, sxIn, syIn, destination, dxIn, dyIn, wIn, hIn, minterm, mask, temp);
    if (!source->Depth || !destination->Depth) return 0;
    LONG sx = sxIn, sy = syIn, dx = dxIn, dy = dyIn, w = wIn, h = hIn;
    ClipBlitToBitMaps(source, sx, sy, destination, dx, dy, w, h);
    // Nothing is left to draw, so zero planes are reported.
    if (w <= 0 || h <= 0 || !mask) return 0;
    const BlitMasks masks = BlitMasksOf(source, destination, mask);
    // 0xC0 becomes 12 (copy), 0x50 becomes 5 (invert the destination), 0x00 and 0xF0 become the
    // constants 0 and 15.
    const ULONG m = minterm >> 4;

    BitMap *src = const_cast<BitMap *>(source);
    // This comes before the sides are described, so that DescribeSide sees the bitmaps as
    // MigrateForBlit leaves them.
    if (src != destination && IsVidcoreBitMap(src) && IsVidcoreBitMap(destination) &&
        (src->pad & 0x1F) == (destination->pad & 0x1F) && (masks.argument == 0xFF || (destination->pad & 0x1F) > 1))
        MigrateForBlit(src, destination);

    RenderHold render;
    const DrawSide s = DescribeSide(src), d = DescribeSide(destination);
    if (s.NoPixels() || d.NoPixels()) return 0;
    UBYTE action = BlitActionOf(s, d);
    LONG result = LONG(masks.planes);
    {
        // The boards are held to the end of this block only. NotifyRectHook runs after their
        // release, though still under the render hold.
        BoardPairHold boards(s.board, d.board);
        SetSideAperture(s);
        // The destination goes second, so on a shared board its format is the one left in force.
        SetSideAperture(d);
        if (d.rec) ISelf->AddDirtyRect(d.rec, WORD(dx), WORD(dy), WORD(dx + w - 1), WORD(dy + h - 1));

        WORD sRect[4] = {WORD(sx), WORD(sy), WORD(sx + w - 1), WORD(sy + h - 1)};
        WORD dRect[4] = {WORD(dx), WORD(dy), WORD(dx + w - 1), WORD(dy + h - 1)};
        // A pointer bit survives only if the pointer touches the rectangle, so the closing steps
        // redraw just the pointers dealt with here. The corners are inclusive: dx = 10 and w = 20
        // end at 29.
        if ((action & kSourcePointer) && PointerOver(s, sRect))
            ISelf->CopyRectIn(s.board, s.rec, sRect, s.board->PointerX, s.board->PointerY);
        else action &= ~kSourcePointer;
        if ((action & kDestinationPointer) && PointerOver(d, dRect)) {
            if (d.format) ISelf->CopyRectIn(d.board, d.rec, dRect, d.board->PointerX, d.board->PointerY);
        } else {
            action &= ~kDestinationPointer;
        }

        Blit blit{s, d, sx, sy, dx, dy, w, h, m, masks, action};
        if (!blit.DestinationOnly()) {
            // From here the CPU may touch board memory, so earlier board drawing has to be
            // finished. A shared board is waited for once.
            if (s.rec) SlotWaitBlitterIdle::Call(s.board);
            if (d.rec && d.board != s.board) SlotWaitBlitterIdle::Call(d.board);
            switch (action & 3) {
            case 0:
                if (!(gBase->optionFlags & OPTF_NONATIVEBLIT) && PlanesInChipMemory(src) &&
                    PlanesInChipMemory(destination)) {
                    result = KeptBltBitMap::old(self, src, WORD(sx), WORD(sy), destination, WORD(dx), WORD(dy), WORD(w),
                                                WORD(h), minterm, mask, temp);
                    if (action & kWaitNative) IGraphics->WaitNativeBlitter();
                } else {
                    IGraphics->WaitNativeBlitter();
                    // The caller's own mask is passed here, not the effective one, because
                    // PlanarOnCpu tests it for 0xFF to pick the interleaved block.
                    PlanarOnCpu(src, sx, sy, destination, dx, dy, w, h, m, mask, masks.planes);
                }
                break;
            case 1: blit.PlanarToChunky(); break;
            case 2:
                // A result of -1 means the platform's function did not run, and the plane count
                // stays the result.
                if (LONG r = blit.ChunkyToPlanar(self, minterm, mask, temp); r >= 0) result = r;
                break;
            default: blit.ChunkyToChunky(); break;
            }
            // Only table entries for a planar destination on a board carry this bit, so d.rec is
            // set here. Where an entry asks for kWaitNative it also has this bit: the planes must
            // be finished before they are shown.
            if (action & kUpdatePlanar)
                SlotUpdatePlanar<BOARD_UPDATE_PLANAR_RECT>::Call(d.board, d.rec->bitMap, const_cast<SurfaceInfo *>(&d.surface),
                                                                 dx, dy, dx + w - 1, dy + h - 1, masks.effective);
        }

        if (action & kDestinationPointer) {
            if (action & kBoardUsed) {
                SlotWaitBlitterIdle::Call(d.board);
                // Board calls go to the destination's board only, so after this wait the source's
                // pointer needs no second one.
                action &= ~kBoardUsed;
            }
            ISelf->CopyRectOut(d.board, d.rec, dRect, d.board->PointerX, d.board->PointerY);
            ISelf->DrawSoftPointer(d.board, d.rec);
        }
        // On a shared board the destination step has already drawn the pointer again.
        if ((action & kSourcePointer) && !((action & kDestinationPointer) && s.board == d.board)) {
            if (action & kBoardUsed) SlotWaitBlitterIdle::Call(s.board);
            ISelf->DrawSoftPointer(s.board, s.rec);
        }
    }
    NotifyRectHook(destination, nullptr, dx, dy, w, h);
    return result;
}

} // namespace vidcore
