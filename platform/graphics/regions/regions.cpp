// Regions: sets of pixels kept as a banded list of disjoint rectangles (regionmath.h),
// sorted top to bottom and left to right. An operation with a rectangle changes only the
// bands its rows reach (and the bands right above and below, which a result may join), so
// building a region a rectangle at a time does not rebuild it each time. Each operation has
// its new rectangles and the nodes for them before it touches the region, so a failed
// allocation leaves the region as it was.
#include "../graphics_private.h"
#include "regionmath.h"
#include "../../exec/kernel.h"
#include <algorithm>

namespace tavro::gfx {
namespace {

// Rectangles are stored as 16-bit offsets from the bounds' corner. A region may reach from
// -32768 to 32767, so an offset can pass 32767: it is read back modulo 2^16.
inline LONG At(WORD origin, WORD offset) { return WORD(origin + offset); }

Box BoxOf(const Region *r, const RegionRectangle *rr) {
    return {At(r->bounds.MinX, rr->bounds.MinX), At(r->bounds.MinY, rr->bounds.MinY),
            At(r->bounds.MinX, rr->bounds.MaxX), At(r->bounds.MinY, rr->bounds.MaxY)};
}

void Place(RegionRectangle *rr, const Box &b, const Rectangle &bounds) {
    rr->bounds = {WORD(b.x0 - bounds.MinX), WORD(b.y0 - bounds.MinY), WORD(b.x1 - bounds.MinX),
                  WORD(b.y1 - bounds.MinY)};
}

std::vector<Box> BoxesOf(const Region *r) {
    std::vector<Box> boxes;
    if (!r) return boxes;
    for (const RegionRectangle *rr = r->RegionRectangle; rr; rr = rr->Next) boxes.push_back(BoxOf(r, rr));
    return boxes;
}

void FreeRectangles(RegionRectangle *rr) {
    while (rr) {
        RegionRectangle *next = rr->Next;
        KernelFree(rr);
        rr = next;
    }
}

void Grow(Rectangle &bounds, bool &any, const Box &b) {
    if (!any) {
        bounds = {WORD(b.x0), WORD(b.y0), WORD(b.x1), WORD(b.y1)};
        any = true;
        return;
    }
    if (b.x0 < bounds.MinX) bounds.MinX = WORD(b.x0);
    if (b.y0 < bounds.MinY) bounds.MinY = WORD(b.y0);
    if (b.x1 > bounds.MaxX) bounds.MaxX = WORD(b.x1);
    if (b.y1 > bounds.MaxY) bounds.MaxY = WORD(b.y1);
}

// A run of the region's list: the `count` nodes from `first` (NULL when none), between
// `before` (NULL: the head) and `after` (NULL: the end).
struct Run {
    RegionRectangle *before = nullptr, *first = nullptr, *after = nullptr;
    size_t count = 0;
};

// Replaces a run with `boxes`, reusing its nodes, and gives the region `bounds` (the exact
// box around the result, unless `known` is false: then it is worked out here). FALSE
// (region unchanged) when out of memory.
BOOL Replace(Region *region, const Run &run, const std::vector<Box> &boxes, Rectangle bounds, bool known) {
    if (!known) {
        bool any = false;
        const RegionRectangle *kept = run.first ? run.first : run.after;
        for (const RegionRectangle *rr = region->RegionRectangle; rr != kept; rr = rr->Next)
            Grow(bounds, any, BoxOf(region, rr));
        for (const Box &b : boxes) Grow(bounds, any, b);
        for (const RegionRectangle *rr = run.after; rr; rr = rr->Next) Grow(bounds, any, BoxOf(region, rr));
        if (!any) bounds = {0, 0, 0, 0};
    }
    RegionRectangle *spare = nullptr;
    for (size_t n = run.count; n < boxes.size(); n++) {
        auto *rr = static_cast<RegionRectangle *>(KernelAlloc(sizeof(RegionRectangle), MEMF_CLEAR));
        if (!rr) {
            FreeRectangles(spare);
            return FALSE;
        }
        rr->Next = spare;
        spare = rr;
    }
    // The kept nodes move to the new corner with their offsets.
    if (bounds.MinX != region->bounds.MinX || bounds.MinY != region->bounds.MinY) {
        for (RegionRectangle *rr = region->RegionRectangle; rr; rr = rr->Next) {
            if (rr == run.first) rr = run.after;
            if (!rr) break;
            Place(rr, BoxOf(region, rr), bounds);
        }
    }
    RegionRectangle *reuse = run.first, *last = run.before;
    for (const Box &b : boxes) {
        RegionRectangle *rr;
        if (reuse && reuse != run.after) {
            rr = reuse;
            reuse = reuse->Next;
        } else {
            rr = spare;
            spare = spare->Next;
        }
        Place(rr, b, bounds);
        rr->Prev = last;
        if (last) last->Next = rr;
        else region->RegionRectangle = rr;
        last = rr;
    }
    if (last) last->Next = run.after;
    else region->RegionRectangle = run.after;
    if (run.after) run.after->Prev = last;
    // What is left of the run goes.
    while (reuse && reuse != run.after) {
        RegionRectangle *next = reuse->Next;
        KernelFree(reuse);
        reuse = next;
    }
    region->bounds = bounds;
    return TRUE;
}

// The whole list as one run.
Run Everything(const Region *region) {
    Run run;
    run.first = region->RegionRectangle;
    for (const RegionRectangle *rr = run.first; rr; rr = rr->Next) run.count++;
    return run;
}

BOOL WithRect(Region *region, const Rectangle *rect, RegionOp op) {
    if (!region || !rect) return FALSE;
    const Box box{rect->MinX, rect->MinY, rect->MaxX, rect->MaxY};
    if (op == RegionOp::And) return Replace(region, Everything(region), CombineBoxes(BoxesOf(region), {box}, op), {}, false);
    if (box.Empty()) return TRUE;
    // The bands the rectangle's rows reach, and those touching them above and below.
    Run run;
    const WORD oy = region->bounds.MinY;
    RegionRectangle *rr = region->RegionRectangle;
    for (; rr && At(oy, rr->bounds.MaxY) < box.y0 - 1; rr = rr->Next) run.before = rr;
    run.first = rr;
    std::vector<Box> middle;
    for (; rr && At(oy, rr->bounds.MinY) <= box.y1 + 1; rr = rr->Next, run.count++) middle.push_back(BoxOf(region, rr));
    run.after = rr;
    if (!run.count) run.first = nullptr;
    const std::vector<Box> boxes = CombineBoxes(middle, {box}, op);
    if (op != RegionOp::Or) return Replace(region, run, boxes, {}, false);
    // Adding keeps every pixel: the new bounds are the old ones and the rectangle's.
    Rectangle bounds = *rect;
    if (region->RegionRectangle) {
        const Rectangle &old = region->bounds;
        bounds = {std::min(old.MinX, rect->MinX), std::min(old.MinY, rect->MinY), std::max(old.MaxX, rect->MaxX),
                  std::max(old.MaxY, rect->MaxY)};
    }
    return Replace(region, run, boxes, bounds, true);
}

BOOL WithRegion(const Region *src, Region *dst, RegionOp op) {
    if (!src || !dst) return FALSE;
    return Replace(dst, Everything(dst), CombineBoxes(BoxesOf(dst), BoxesOf(src), op), {}, false);
}

Region *NewRegion(GfxIFace *) {
    return static_cast<Region *>(KernelAlloc(sizeof(Region), MEMF_CLEAR));
}

void ClearRegion(GfxIFace *, Region *region) {
    if (!region) return;
    FreeRectangles(region->RegionRectangle);
    region->RegionRectangle = nullptr;
    region->bounds = {0, 0, 0, 0};
}

void DisposeRegion(GfxIFace *self, Region *region) {
    if (!region) return;
    self->ClearRegion(region);
    KernelFree(region);
}

BOOL OrRectRegion(GfxIFace *, Region *region, const Rectangle *rect) { return WithRect(region, rect, RegionOp::Or); }
BOOL XorRectRegion(GfxIFace *, Region *region, const Rectangle *rect) { return WithRect(region, rect, RegionOp::Xor); }
BOOL ClearRectRegion(GfxIFace *, Region *region, const Rectangle *rect) { return WithRect(region, rect, RegionOp::Clear); }
// Shrinking never needs more rectangles than a failed allocation could cost: on failure
// the region is emptied rather than left larger than asked.
void AndRectRegion(GfxIFace *self, Region *region, const Rectangle *rect) {
    if (region && rect && !WithRect(region, rect, RegionOp::And)) self->ClearRegion(region);
}
BOOL OrRegionRegion(GfxIFace *, const Region *src, Region *dst) { return WithRegion(src, dst, RegionOp::Or); }
BOOL AndRegionRegion(GfxIFace *, const Region *src, Region *dst) { return WithRegion(src, dst, RegionOp::And); }
BOOL XorRegionRegion(GfxIFace *, const Region *src, Region *dst) { return WithRegion(src, dst, RegionOp::Xor); }

} // namespace

void InstallRegionMethods(GfxIFace *g) {
    g->NewRegion.fn = NewRegion;
    g->DisposeRegion.fn = DisposeRegion;
    g->ClearRegion.fn = ClearRegion;
    g->OrRectRegion.fn = OrRectRegion;
    g->AndRectRegion.fn = AndRectRegion;
    g->XorRectRegion.fn = XorRectRegion;
    g->ClearRectRegion.fn = ClearRectRegion;
    g->OrRegionRegion.fn = OrRegionRegion;
    g->AndRegionRegion.fn = AndRegionRegion;
    g->XorRegionRegion.fn = XorRegionRegion;
}

} // namespace tavro::gfx
