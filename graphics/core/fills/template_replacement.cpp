// BlitTemplate: a 1-bit template expanded into a rastport with its pens, draw mode and
// write mask. A layered rastport is walked piece by piece through the layers' clip hook;
// each piece is drawn on a board by its DrawTemplate, in main memory by the engine, and on
// planar bitmaps by the platform's blitter when everything is chip memory, else the CPU.
#include "template_replacement.h"
#include "../frame/kept_slot.h"
#include <graphics/clip.h>
#include <pixelengine/planar.h>
#include <proto/exec.h>

namespace vidcore {

using KeptBlitTemplate = VIDCORE_KEPT(GfxIFace, BlitTemplate);

namespace {

// The Hook has to stay the first member: TemplateClipHook casts the Hook pointer it receives back
// to the whole record. The rest is the caller's template and its origin, from which each clipped
// piece finds its own part.
struct TemplateHook {
    Hook hook;
    const UBYTE *source;
    WORD bit, bytesPerRow, x, y;
};

// Floor division and remainder for the template's bit offsets.
LONG FloorDiv(LONG a, LONG b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

ULONG TemplateClipHook(Hook *hook, RastPort *rp, BackFillMessage *msg) {
    const TemplateHook &t = *reinterpret_cast<TemplateHook *>(hook);
    LONG sx = t.bit, rows = 0;
    // With a layer, the piece's distance from the template's origin gives its first column and
    // row; without one the template starts at the piece's own corner.
    if (msg->Layer) {
        sx = t.bit + (msg->OffsetX - t.x);
        rows = msg->OffsetY - t.y;
    }
    // Whole 16-bit words go into the pointer and the remainder into the bit offset. With bit 3, x
    // 10 and a piece at OffsetX 40, sx is 33: the pointer moves 4 bytes and the bit offset becomes
    // 1. Flooring keeps the remainder in 0..15 for a negative sx too.
    const UBYTE *source = t.source + 2 * FloorDiv(sx, 16) + rows * t.bytesPerRow;
    // Bounds are bitmap coordinates, and DrawTemplateRect may pass this rastport on to the
    // platform's BlitTemplate, which would clip and offset by the layer a second time.
    rp->Layer = nullptr;
    DrawTemplateRect(source, sx - 16 * FloorDiv(sx, 16), t.bytesPerRow, rp, msg->Bounds.MinX, msg->Bounds.MinY,
                     msg->Bounds.MaxX - msg->Bounds.MinX + 1, msg->Bounds.MaxY - msg->Bounds.MinY + 1);
    rp->Layer = msg->Layer;
    return 0;
}

// The 4-bit minterm of one plane (bit 3: template 1 over 1, bit 2: 1 over 0, bit 1: 0
// over 1, bit 0: 0 over 0).
ULONG PlaneOp(ULONG mode, bool fg, bool bg) {
    const bool inverse = mode & INVERSVID;
    // 6 flips the plane where the template is 1, 9 where it is 0.
    if (mode & COMPLEMENT) return inverse ? 9 : 6;
    if (mode & JAM2) {
        if (inverse) std::swap(fg, bg);
        return (fg ? 12 : 0) | (bg ? 3 : 0);
    }
    // JAM1 leaves the unselected pixels alone: 14 sets and 2 clears under template ones, 11 and 8
    // do the same under zeros.
    if (inverse) return fg ? 11 : 8;
    return fg ? 14 : 2;
}

} // namespace

void PlanarTemplateRect(const UBYTE *source, LONG bit, LONG bytesPerRow, RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
    // The CPU is about to read the template and change the planes, so blits still in progress on
    // them must finish first.
    IGraphics->WaitNativeBlitter();
    BitMap *bm = rp->BitMap;
    const ULONG mode = UBYTE(rp->DrawMode) & 7;
    SurfaceInfo tmpl{};
    tmpl.Memory = ULONG(source);
    tmpl.BytesPerRow = WORD(bytesPerRow);
    for (ULONG p = 0; p < bm->Depth && p < 8; p++) {
        if (!(rp->Mask & (1u << p))) continue;
        const APTR plane = bm->Planes[p];
        if (!plane || plane == pixelengine::kOnesPlane) continue; // shared constant planes have no memory
        SurfaceInfo d{};
        d.Memory = ULONG(plane);
        d.BytesPerRow = WORD(bm->BytesPerRow);
        // Complement with JAM2 inverts ones and zeros alike, so the template is not read: the
        // plane is its own source, and minterm 5 yields 1 just where the plane held 0.
        if ((mode & (COMPLEMENT | JAM2)) == (COMPLEMENT | JAM2)) {
            pixelengine::BlitPlaneMinterm(&d, x, y, &d, x, y, w, h, 5);
            continue;
        }
        // Each plane takes its own bit of both pens: in JAM2 with FgPen 5 and BgPen 2, planes 0
        // and 2 get 12 (a copy of the template) and plane 1 gets 3 (its inverse).
        const ULONG op = PlaneOp(mode, (UBYTE(rp->FgPen) >> p) & 1, (UBYTE(rp->BgPen) >> p) & 1);
        pixelengine::BlitPlaneMinterm(&tmpl, bit, 0, &d, x, y, w, h, op);
    }
}

// The returned pens and the mask belong together, as the mask is chosen by the same draw mode
// test. Offset holds one byte, so whole words of a large bit offset belong in source.
Template TemplateFor(const RastPort *rp, const BitMap *bm, ULONG format, const UBYTE *source, LONG bit, LONG bpr,
                     ULONG &mask) {
    const DrawMasks masks = MasksOf(rp, bm);
    Template t{};
    t.Memory = ULONG(source);
    t.BytesPerRow = WORD(bpr);
    t.Offset = UBYTE(bit);
    t.DrawMode = UBYTE(rp->DrawMode) & 7;
    if (rp->DrawMode & COMPLEMENT) {
        // The pens play no part; a chip that complements by exclusive-or with the
        // foreground gets every bit set.
        t.Foreground = t.Background = 0xFFFFFFFF;
        mask = masks.effective;
    } else {
        t.Foreground = PenValue(rp, bm, format, false, masks.effective);
        t.Background = PenValue(rp, bm, format, true, masks.effective);
        mask = masks.board;
    }
    return t;
}

void DrawTemplateRect(const UBYTE *source, LONG bit, LONG bpr, RastPort *rp, LONG x, LONG y, LONG w, LONG h) {
    BitMap *bm = rp->BitMap;
    if (!bm || w <= 0 || h <= 0) return;
    if (IsPlatformDirect(bm)) {
        KeptBlitTemplate::old(IGraphics, source, WORD(bit), WORD(bpr), rp, WORD(x), WORD(y), WORD(w), WORD(h));
        return;
    }
    RenderHold render;
    const DrawSide side = DescribeSide(bm);
    const ULONG mode = UBYTE(rp->DrawMode) & 7;
    // INVERSVID makes no difference here, since swapping ones and zeros still inverts every pixel.
    const bool invertAll = (mode & 3) == 3;
    const DrawMasks masks = MasksOf(rp, bm);
    if (side.rec) {
        BoardContext *board = side.board;
        // Held from setting the aperture format until the drawing call is made; the inner block
        // ends the PointerGuard before the release.
        IExec->ObtainSemaphore(&board->BoardSemaphore);
        SlotSetApertureFormat::Call(board, side.format);
        ISelf->AddDirtyRect(side.rec, WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1));
        {
            // JAM2 with every plane writable covers the rectangle whole.
            const bool covers = rp->Mask == 0xFF && (mode & ~INVERSVID) == JAM2;
            // Corners are inclusive. The last argument is false only when no old pixel shows
            // through; a partial mask, JAM1 or complement depends on what was there.
            PointerGuard pointer(side, x, y, x + w - 1, y + h - 1, !covers);
            if (invertAll) {
                SlotInvertRect<BOARD_INVERT_RECT>::Call(board, &side.surface, x, y, w, h, masks.effective, side.format);
            } else {
                ULONG mask = 0;
                const Template t = TemplateFor(rp, bm, side.format, source, bit, bpr, mask);
                // The template may still be the target of a blit; the inverting branch reads no
                // template and does not wait.
                IGraphics->WaitNativeBlitter();
                SlotDrawTemplate<BOARD_DRAW_TEMPLATE>::Call(board, &side.surface, &t, x, y, w, h, mask, side.format);
            }
        }
        IExec->ReleaseSemaphore(&board->BoardSemaphore);
    } else if (side.flagged) {
        if (side.surface.Memory) {
            if (invertAll) {
                ISelf->InvertSurfaceRect(&side.surface, x, y, w, h, masks.effective, side.format);
            } else {
                ULONG mask = 0;
                const Template t = TemplateFor(rp, bm, side.format, source, bit, bpr, mask);
                IGraphics->WaitNativeBlitter();
                ISelf->DrawSurfaceTemplate(&side.surface, &t, x, y, w, h, mask, side.format);
            }
        }
    } else if (!(gBase->optionFlags & OPTF_NONATIVEBLIT) && PlanesInChipMemory(bm) && InChipMemory(source)) {
        // The platform's blitter reaches chip memory only, so both the planes and the template
        // must lie there.
        KeptBlitTemplate::old(IGraphics, source, WORD(bit), WORD(bpr), rp, WORD(x), WORD(y), WORD(w), WORD(h));
    } else {
        PlanarTemplateRect(source, bit, bpr, rp, x, y, w, h);
    }
    NotifyRectHook(bm, nullptr, x, y, w, h);
}

void BlitTemplateReplacement(GfxIFace *, const UBYTE *source, WORD bitIn, WORD bprIn, RastPort *rp, WORD xIn, WORD yIn,
                             WORD wIn, WORD hIn) {
    if (!rp || !rp->BitMap || !source) return;
    if (IsPlatformDirect(rp->BitMap))
        return KeptBlitTemplate::old(IGraphics, source, bitIn, bprIn, rp, xIn, yIn, wIn, hIn);
    if (rp->Layer) {
        TemplateHook t{};
        t.hook.h_Entry = reinterpret_cast<ULONG (*)(Hook *, APTR, APTR)>(TemplateClipHook);
        t.hook.h_Data = gBase;
        t.source = source, t.bit = bitIn, t.bytesPerRow = bprIn, t.x = xIn, t.y = yIn;
        // Tested before the rectangle is built, because a zero width would put its MaxX left of
        // its MinX.
        if (wIn <= 0 || hIn <= 0) return;
        const Rectangle r{xIn, yIn, WORD(xIn + wIn - 1), WORD(yIn + hIn - 1)};
        ILayers->DoHookClipRects(&t.hook, rp, &r);
        return;
    }
    // Widened so that the sums below cannot wrap: x 32000 plus w 2000 is past a WORD.
    LONG bit = bitIn, x = xIn, y = yIn, w = wIn, h = hIn;
    const LONG bw = LONG(IGraphics->GetBitMapAttr(rp->BitMap, BMA_WIDTH)), bh = rp->BitMap->Rows;
    if (x < 0) {
        // Columns left of the bitmap are skipped in the template as well. With x -20, bit 3 and w
        // 50, bit becomes 23 and w 30; then source moves one word and bit ends as 7. x is cleared
        // last because the other two need it.
        bit -= x, w += x, x = 0;
        source += 2 * (bit / 16);
        bit %= 16;
    }
    if (y < 0) {
        // Rows above the bitmap are skipped whole: y -3 with 4 bytes per row moves source 12
        // bytes.
        source += LONG(-y) * bprIn;
        h += y, y = 0;
    }
    // Cutting the right or bottom end leaves the template's start alone. An origin beyond the
    // bitmap makes the size zero or negative, which the last test drops.
    if (x + w > bw) w = bw - x;
    if (y + h > bh) h = bh - y;
    if (w > 0 && h > 0) DrawTemplateRect(source, bit, bprIn, rp, x, y, w, h);
}

} // namespace vidcore
