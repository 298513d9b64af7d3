// SwapClipRectBits: a clip rectangle's backing store exchanged with the screen when a
// layer changes depth. Normally through a temporary bitmap and three BltBitMap calls
// (vidcore's own, so board bitmaps take their board's path); without memory for it, in
// place by three exclusive-or passes, or for two chunky formats that differ through one
// scratch row (an exclusive-or across a conversion would not give the pixels back).
#include "../fills/drawing_replacements.h"
#include "../frame/kept_slot.h"
#include <graphics/clip.h>
#include <pixelengine/direct_blit.h>
#include <pixelengine/families.h>
#include <pixelengine/pen_blits.h>
#include <pixelengine/planar.h>
#include <pixelengine/planar_blits.h>
#include <pixelengine/swap_match.h>
#include <vidcore/pixel_format.h>
#include <proto/exec.h>

namespace vidcore {

using KeptBltBitMap = VIDCORE_KEPT(GfxIFace, BltBitMap);
using KeptSwapBits = VIDCORE_KEPT(LayersIFace, SwapClipRectBits);

namespace {

using namespace pixelengine;

// Bits of Swap::action above the low two. The source is the backing store and the destination is
// the screen.
constexpr UBYTE kUpdatePlanar = 0x08, kBoardUsed = 0x10, kSourcePointer = 0x20, kDestinationPointer = 0x40;
// A four-bit truth table of source and destination: 6 is 0110, one where they differ. The 12 used
// further down is 1100, a plain copy of the source.
constexpr ULONG kXor = 6;

// One exchange in place: both sides, the rectangle and what remains to be done afterwards. The
// backing side has no y because its rows start at 0. SwapInPlace fills the fields by position, so
// their order matters.
struct Swap {
    DrawSide back, screen;
    LONG bx, sx, sy, w, h;
    // The low two bits choose the method. Mixed and Chunky add kBoardUsed when a board drew, which
    // tells SwapInPlace to wait for it.
    UBYTE action;

    // Sets b to a xor b in the planes both bitmaps have, at most eight. Two such calls with the
    // sides exchanged, then the first again, make a swap.
    void PlanarXor(BitMap *a, LONG ax, LONG ay, BitMap *b, LONG bxx, LONG byy) {
        const ULONG planes = std::min<ULONG>(a->Depth, b->Depth);
        for (ULONG p = 0; p < planes && p < 8; p++) {
            SurfaceInfo pa{}, pb{};
            pa.Memory = ULONG(a->Planes[p]), pa.BytesPerRow = WORD(a->BytesPerRow);
            pb.Memory = ULONG(b->Planes[p]), pb.BytesPerRow = WORD(b->BytesPerRow);
            // A missing plane or the kOnesPlane marker is no memory to draw into, so that plane is
            // left out of each pass.
            if (!pa.Memory || pa.Memory == ULONG(kOnesPlane) || !pb.Memory || pb.Memory == ULONG(kOnesPlane)) continue;
            BlitPlaneMinterm(&pa, ax, ay, &pb, bxx, byy, w, h, kXor);
        }
    }

    void Planar(GfxIFace *self) {
        if (!(gBase->optionFlags & OPTF_NONATIVEBLIT) && PlanesInChipMemory(back.bm) && PlanesInChipMemory(screen.bm)) {
            // The high bits of 0x6A, 0110, are the exclusive-or; the low ones, 1010, keep the
            // destination where the blitter's edge mask is off. The kept call is used directly, so
            // vidcore's replacement is not entered again.
            KeptBltBitMap::old(self, screen.bm, WORD(sx), WORD(sy), back.bm, WORD(bx), 0, WORD(w), WORD(h), 0x6A, 0xFF, nullptr);
            KeptBltBitMap::old(self, back.bm, WORD(bx), 0, screen.bm, WORD(sx), WORD(sy), WORD(w), WORD(h), 0x6A, 0xFF, nullptr);
            KeptBltBitMap::old(self, screen.bm, WORD(sx), WORD(sy), back.bm, WORD(bx), 0, WORD(w), WORD(h), 0x6A, 0xFF, nullptr);
            // The last blit may still be running when its call returns.
            IGraphics->WaitNativeBlitter();
            return;
        }
        // The passes below reach the planes without the native blitter, so its earlier work must
        // be finished first.
        IGraphics->WaitNativeBlitter();
        // With screen 1100 and back 1010, back becomes 0110, then screen 1010, then back 1100.
        PlanarXor(screen.bm, sx, sy, back.bm, bx, 0);
        PlanarXor(back.bm, bx, 0, screen.bm, sx, sy);
        PlanarXor(screen.bm, sx, sy, back.bm, bx, 0);
    }

    // A planar side and a chunky one: exclusive-or passes through the chunky side's pens.
    void Mixed(DrawSide &planar, LONG px, LONG py, DrawSide &chunky, LONG cx, LONG cy) {
        IGraphics->WaitNativeBlitter();
        auto toChunky = [&](const SurfaceInfo &s, LONG x, LONG y, bool board) {
            if (board) {
                SlotPlanarToChunky<BOARD_BLIT_PLANAR_TO_CHUNKY>::Call(chunky.board, planar.bm, &s, px, py, x, y, w, h,
                                                                       kXor, 0xFF);
                // The next pass reads these pixels back, so the board must have finished writing
                // them.
                SlotWaitBlitterIdle::Call(chunky.board);
                action |= kBoardUsed;
            } else {
                BlitPlanarToChunky(planar.bm, &s, px, py, x, y, w, h, kXor, 0xFF);
            }
        };
        // For a chunky pen 9 and a planar pen 5 the chunky side becomes 12, the planar side 9 and
        // the chunky side 5.
        auto passes = [&](const SurfaceInfo &s, LONG x, LONG y, bool board) {
            toChunky(s, x, y, board);
            BlitChunkyToPlanar(&s, planar.bm, x, y, px, py, w, h, kXor, 0xFF);
            toChunky(s, x, y, board);
        };
        // CLUT8 pixels are pens already, so the passes can run on the surface itself.
        if (chunky.format == PIXFMT_CLUT8) {
            passes(chunky.surface, cx, cy, chunky.rec != nullptr);
            return;
        }
        const ULONG bpr = (ULONG(w) + 15) & ~15u;
        APTR work = IExec->AllocVec(bpr * ULONG(h), MEMF_SHARED);
        // Nothing has been drawn yet, so both sides keep their pixels.
        if (!work) return;
        SurfaceInfo pens{};
        pens.Memory = ULONG(work), pens.BytesPerRow = WORD(bpr), pens.Format = PIXFMT_CLUT8;
        // The exclusive-or runs only between pens: the chunky rectangle is converted into the work
        // buffer, the buffer is swapped with the planes, and the planar side's old pens are then
        // converted onto the chunky side.
        BlitDirectToClutDispatch(&chunky.surface, &pens, chunky.bm, cx, cy, 0, 0, w, h, 12, 0xFF);
        passes(pens, 0, 0, false);
        BlitClutToDirect(&pens, &chunky.surface, chunky.bm, 0, 0, cx, cy, w, h, 12, 0xFF);
        IExec->FreeVec(work);
    }

    void Chunky() {
        const bool oneBoard = back.board && back.board == screen.board;
        if (back.format == screen.format) {
            if (oneBoard) {
                for (int pass = 0; pass < 3; pass++) {
                    // Passes 0 and 2 draw from screen to back, pass 1 from back to screen.
                    const bool toBack = pass != 1;
                    const DrawSide &from = toBack ? screen : back, &to = toBack ? back : screen;
                    SlotBlitRectMinterm<BOARD_BLIT_RECT_MINTERM>::Call(back.board, &from.surface, &to.surface,
                                                                        toBack ? sx : bx, toBack ? sy : 0,
                                                                        toBack ? bx : sx, toBack ? 0 : sy, w, h, kXor,
                                                                        back.format);
                    // Each pass reads what the one before wrote, so the board must be idle in
                    // between.
                    SlotWaitBlitterIdle::Call(back.board);
                }
                action |= kBoardUsed;
                return;
            }
            SwapSurfaceRect(&back.surface, &screen.surface, bx, 0, sx, sy, w, h, back.format);
            return;
        }
        if (back.format <= PIXFMT_CLUT8 || screen.format <= PIXFMT_CLUT8) return;
        // Two direct formats: a row of the backing side kept aside, the screen row converted
        // into it, the kept row converted onto the screen.
        const ULONG bpr = ((ULONG(w) + 15) & ~15u) * PixelBytes[back.format];
        APTR row = AllocScratch(bpr);
        if (!row) return;
        SurfaceInfo kept{};
        // The kept row has the backing side's format, so setting it aside needs no conversion. Its
        // length is rounded up to 16 pixels: 100 pixels of 4 bytes take 448 bytes.
        kept.Memory = ULONG(row), kept.BytesPerRow = WORD(bpr), kept.Format = back.format;
        for (LONG r = 0; r < h; r++) {
            SetSideAperture(back);
            BlitDirectMinterm(&back.surface, &kept, bx, r, 0, 0, w, 1, 12);
            SetSideAperture(screen);
            BlitDirectMinterm(&screen.surface, &back.surface, sx, sy + r, bx, r, w, 1, 12);
            BlitDirectMinterm(&kept, &screen.surface, 0, 0, sx, sy + r, w, 1, 12);
        }
        FreeScratch(row);
    }
};

void SwapInPlace(GfxIFace *self, BitMap *screenBm, BitMap *backBm, LONG sx, LONG sy, LONG bx, LONG w, LONG h) {
    // Migration can change where the pixels are, so it comes before DescribeSide takes down their
    // addresses.
    if (screenBm != backBm && IsVidcoreBitMap(screenBm) && IsVidcoreBitMap(backBm) &&
        (screenBm->pad & 0x1F) == (backBm->pad & 0x1F))
        MigrateForBlit(backBm, screenBm);
    RenderHold render;
    Swap swap{DescribeSide(backBm), DescribeSide(screenBm), bx, sx, sy, w, h, 0};
    if (swap.back.NoPixels() || swap.screen.NoPixels()) return;
    swap.action = BlitActionOf(swap.back, swap.screen);
    {
        // Both boards stay held until the pointers are drawn again; the hook is called after this
        // block, when they have been released.
        BoardPairHold boards(swap.back.board, swap.screen.board);
        SetSideAperture(swap.back);
        SetSideAperture(swap.screen);
        if (swap.back.rec) ISelf->AddDirtyRect(swap.back.rec, WORD(bx), 0, WORD(bx + w - 1), WORD(h - 1));
        if (swap.screen.rec) ISelf->AddDirtyRect(swap.screen.rec, WORD(sx), WORD(sy), WORD(sx + w - 1), WORD(sy + h - 1));
        WORD bRect[4] = {WORD(bx), 0, WORD(bx + w - 1), WORD(h - 1)};
        WORD sRect[4] = {WORD(sx), WORD(sy), WORD(sx + w - 1), WORD(sy + h - 1)};
        // A software pointer over the rectangle must not be swapped along with the pixels. The
        // flag survives only if the pointer was really there, so the end of the block restores
        // just what was taken care of here.
        if ((swap.action & kSourcePointer) && PointerOver(swap.back, bRect))
            ISelf->CopyRectIn(swap.back.board, swap.back.rec, bRect, swap.back.board->PointerX, swap.back.board->PointerY);
        else swap.action &= ~kSourcePointer;
        if ((swap.action & kDestinationPointer) && PointerOver(swap.screen, sRect))
            ISelf->CopyRectIn(swap.screen.board, swap.screen.rec, sRect, swap.screen.board->PointerX,
                              swap.screen.board->PointerY);
        else swap.action &= ~kDestinationPointer;
        // Parts of the swap are done by the processor, so drawing already queued on either board
        // has to end first. A shared board is waited for once.
        if (swap.back.rec) SlotWaitBlitterIdle::Call(swap.back.board);
        if (swap.screen.rec && swap.screen.board != swap.back.board) SlotWaitBlitterIdle::Call(swap.screen.board);
        // 0 means both sides are planar, 1 only the backing store, 2 only the screen, and 3 that
        // both are chunky.
        switch (swap.action & 3) {
        case 0: swap.Planar(self); break;
        case 1: swap.Mixed(swap.back, bx, 0, swap.screen, sx, sy); break;
        case 2: swap.Mixed(swap.screen, sx, sy, swap.back, bx, 0); break;
        default: swap.Chunky(); break;
        }
        if (swap.action & kUpdatePlanar)
            SlotUpdatePlanar<BOARD_UPDATE_PLANAR_RECT>::Call(swap.screen.board, swap.screen.rec->bitMap,
                                                             &swap.screen.surface, sx, sy, sx + w - 1, sy + h - 1,
                                                             FullMask(screenBm->Depth));
        if (swap.action & kBoardUsed) SlotWaitBlitterIdle::Call(swap.screen.board ? swap.screen.board : swap.back.board);
        if (swap.action & kDestinationPointer) {
            BoardContext *b = swap.screen.board;
            ISelf->CopyRectOut(b, swap.screen.rec, sRect, b->PointerX, b->PointerY);
            ISelf->DrawSoftPointer(b, swap.screen.rec);
        }
        // When both sides are on one board, its pointer was already drawn for the screen side and
        // is not drawn twice.
        if ((swap.action & kSourcePointer) &&
            !((swap.action & kDestinationPointer) && swap.back.board == swap.screen.board))
            ISelf->DrawSoftPointer(swap.back.board, swap.back.rec);
    }
    // The coordinates are those of the bitmap already, so no layer is passed.
    NotifyRectHook(screenBm, nullptr, sx, sy, w, h);
}

} // namespace

void SwapBitsReplacement(LayersIFace *self, RastPort *rp, ClipRect *cr) {
    if (!rp || !rp->BitMap || !cr || !cr->BitMap) return;
    BitMap *screenBm = rp->BitMap, *backBm = cr->BitMap;
    if (IsPlatformDirect(screenBm) || IsPlatformDirect(backBm)) return KeptSwapBits::old(self, rp, cr);
    // The backing store keeps the screen's position within a 16-pixel word: a rectangle at x 37
    // starts at pixel 5 there. The bounds are inclusive, so MinX 37 and MaxX 136 give a width of
    // 100.
    const LONG sx = cr->bounds.MinX, sy = cr->bounds.MinY, bx = sx & 15;
    const LONG w = WORD(cr->bounds.MaxX + 1 - sx), h = WORD(cr->bounds.MaxY + 1 - sy);
    if (w <= 0 || h <= 0) return;
    const ULONG depth = IGraphics->GetBitMapAttr(screenBm, BMA_DEPTH);
    if (BitMap *temp = IGraphics->AllocBitMap(ULONG(w), ULONG(h), depth, BMF_MINPLANES, screenBm)) {
        // Each copy saves what the next overwrites: screen to temp, back to screen, temp to back.
        IGraphics->BltBitMap(screenBm, WORD(sx), WORD(sy), temp, 0, 0, WORD(w), WORD(h), 0xC0, 0xFF, nullptr);
        IGraphics->BltBitMap(backBm, WORD(bx), 0, screenBm, WORD(sx), WORD(sy), WORD(w), WORD(h), 0xC0, 0xFF, nullptr);
        IGraphics->BltBitMap(temp, 0, 0, backBm, WORD(bx), 0, WORD(w), WORD(h), 0xC0, 0xFF, nullptr);
        IGraphics->WaitNativeBlitter();
        {
            RenderHold render;
            // The last copy reads from temp, so both the native blitter and the board must be done
            // before it is freed.
            if (BoardBitMap *rec = FindBitMapRecord(ISelf, temp)) SlotWaitBlitterIdle::Call(rec->board);
        }
        IGraphics->FreeBitMap(temp);
        return;
    }
    SwapInPlace(IGraphics, screenBm, backBm, sx, sy, bx, w, h);
}

} // namespace vidcore
