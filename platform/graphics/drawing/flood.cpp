// Flood fill: the connected region around a point, bounded by the outline pen (mode 0)
// or made of the start pixel's colour (mode 1), marked in a one-bit mask in the TmpRas
// and filled through it with BlitPattern. Coordinates and the span stack are 32-bit, so
// bitmaps of any width fill correctly.
#include "../graphics_private.h"
#include "pieces.h"
#include <cstring>
#include <vector>

namespace tavro::gfx {
namespace {

struct FloodArea {
    RastPort *rp;
    Box extent;
    ULONG mode;
    ULONG target;   // mode 1: the start pixel's value
    ULONG outline;  // mode 0: the value of the outline pen, per kind of bitmap
    UBYTE *mask;
    LONG bpr;

    bool Marked(LONG x, LONG y) const {
        x -= extent.x0;
        y -= extent.y0;
        return (mask[y * bpr + (x >> 3)] >> (7 - (x & 7))) & 1;
    }
    void Mark(LONG x, LONG y) {
        x -= extent.x0;
        y -= extent.y0;
        mask[y * bpr + (x >> 3)] |= UBYTE(0x80 >> (x & 7));
    }
    // Pixels that cannot be read (hidden parts of a simple-refresh layer) bound the region.
    bool Fillable(LONG x, LONG y) const {
        if (x < extent.x0 || x > extent.x1 || y < extent.y0 || y > extent.y1 || Marked(x, y)) return false;
        Piece p;
        if (!PieceAt(rp, x, y, &p)) return false;
        const BitMap *bm = p.bitmap;
        if (mode == FLOOD_COLOR) return ReadValue(bm, x + p.dx, y + p.dy) == target;
        if (IsDirect(bm)) {
            const ULONG c = ReadColor(bm, x + p.dx, y + p.dy) & 0x00FFFFFF;
            const ULONG o = (rp->Flags & RPF_OUTLINERGB) ? rp->OColor : PenColor(bm, UBYTE(rp->AOlPen));
            return c != (StoredColor(DirectFormat(bm), o) & 0x00FFFFFF);
        }
        return ReadPen(bm, x + p.dx, y + p.dy) != (UBYTE(rp->AOlPen) & ((1u << bm->Depth) - 1));
    }
};

Box Extent(RastPort *rp) {
    if (Layer *l = rp->Layer) {
        if ((l->Flags & LAYERSUPER) && l->SuperBitMap)
            return {0, 0, WidthOf(l->SuperBitMap) - 1, RowsOf(l->SuperBitMap) - 1};
        return {l->Scroll_X, l->Scroll_Y, l->Scroll_X + l->bounds.MaxX - l->bounds.MinX,
                l->Scroll_Y + l->bounds.MaxY - l->bounds.MinY};
    }
    return {0, 0, WidthOf(rp->BitMap) - 1, RowsOf(rp->BitMap) - 1};
}

// Returns FALSE without a TmpRas large enough for the mask or when (x, y) lies outside.
BOOL FloodRegion(GfxIFace *, RastPort *rp, ULONG mode, WORD x, WORD y) {
    if (!rp || !rp->BitMap || mode > FLOOD_COLOR) return FALSE;
    LayerHold hold(rp);
    FloodArea r{rp, Extent(rp), mode, 0, 0, nullptr, 0};
    if (x < r.extent.x0 || x > r.extent.x1 || y < r.extent.y0 || y > r.extent.y1) return FALSE;
    r.bpr = ((r.extent.x1 - r.extent.x0 + 1 + 15) >> 4) * 2;
    const LONG size = r.bpr * (r.extent.y1 - r.extent.y0 + 1);
    if (!rp->TmpRas || !rp->TmpRas->RasPtr || rp->TmpRas->Size < size) return FALSE;
    r.mask = reinterpret_cast<UBYTE *>(rp->TmpRas->RasPtr);
    memset(r.mask, 0, size_t(size));
    Piece start;
    if (!PieceAt(rp, x, y, &start)) return FALSE;
    r.target = ReadValue(start.bitmap, x + start.dx, y + start.dy);

    // Scanline fill: each popped seed fills its whole run and seeds the rows above and below.
    struct Seed {
        LONG x, y;
    };
    std::vector<Seed> stack{{x, y}};
    bool any = false;
    while (!stack.empty()) {
        Seed s = stack.back();
        stack.pop_back();
        if (!r.Fillable(s.x, s.y)) continue;
        LONG left = s.x, right = s.x;
        while (r.Fillable(left - 1, s.y)) left--;
        while (r.Fillable(right + 1, s.y)) right++;
        for (LONG i = left; i <= right; i++) r.Mark(i, s.y);
        any = true;
        for (LONG ny : {s.y - 1, s.y + 1}) {
            bool inRun = false;
            for (LONG i = left; i <= right; i++) {
                const bool f = r.Fillable(i, ny);
                if (f && !inRun) stack.push_back({i, ny});
                inRun = f;
            }
        }
    }
    if (any)
        Gfx()->BlitPattern(rp, r.mask, WORD(r.extent.x0), WORD(r.extent.y0), WORD(r.extent.x1), WORD(r.extent.y1),
                           WORD(r.bpr));
    return TRUE;
}

} // namespace

void InstallFloodMethods(GfxIFace *g) { g->FloodRegion.fn = FloodRegion; }

} // namespace tavro::gfx
