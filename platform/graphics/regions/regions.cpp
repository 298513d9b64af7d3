// Regions: sets of pixels kept as a banded list of disjoint rectangles (regionmath.h),
// sorted top to bottom and left to right. Each operation builds the whole new list before
// it touches the region, so a failed allocation leaves the region as it was.
#include "../graphics_private.h"
#include "regionmath.h"
#include "../../exec/kernel.h"

namespace tavro::gfx {
namespace {

std::vector<Box> BoxesOf(const Region *r) {
    std::vector<Box> boxes;
    if (!r) return boxes;
    for (const RegionRectangle *rr = r->RegionRectangle; rr; rr = rr->Next)
        boxes.push_back({r->bounds.MinX + rr->bounds.MinX, r->bounds.MinY + rr->bounds.MinY,
                         r->bounds.MinX + rr->bounds.MaxX, r->bounds.MinY + rr->bounds.MaxY});
    return boxes;
}

Box BoxOf(const Rectangle *rect) { return {rect->MinX, rect->MinY, rect->MaxX, rect->MaxY}; }

void FreeRectangles(RegionRectangle *rr) {
    while (rr) {
        RegionRectangle *next = rr->Next;
        KernelFree(rr);
        rr = next;
    }
}

// Replaces the region's rectangles with boxes; FALSE (region unchanged) when out of memory.
BOOL Store(Region *region, const std::vector<Box> &boxes) {
    Rectangle bounds{0, 0, 0, 0};
    if (!boxes.empty()) {
        bounds = {WORD(boxes[0].x0), WORD(boxes[0].y0), WORD(boxes[0].x1), WORD(boxes[0].y1)};
        for (const Box &b : boxes) {
            if (b.x0 < bounds.MinX) bounds.MinX = WORD(b.x0);
            if (b.y0 < bounds.MinY) bounds.MinY = WORD(b.y0);
            if (b.x1 > bounds.MaxX) bounds.MaxX = WORD(b.x1);
            if (b.y1 > bounds.MaxY) bounds.MaxY = WORD(b.y1);
        }
    }
    RegionRectangle *head = nullptr, *tail = nullptr;
    for (const Box &b : boxes) {
        auto *rr = static_cast<RegionRectangle *>(KernelAlloc(sizeof(RegionRectangle), MEMF_CLEAR));
        if (!rr) {
            FreeRectangles(head);
            return FALSE;
        }
        rr->bounds = {WORD(b.x0 - bounds.MinX), WORD(b.y0 - bounds.MinY), WORD(b.x1 - bounds.MinX), WORD(b.y1 - bounds.MinY)};
        rr->Prev = tail;
        if (tail) tail->Next = rr;
        else head = rr;
        tail = rr;
    }
    FreeRectangles(region->RegionRectangle);
    region->RegionRectangle = head;
    region->bounds = bounds;
    return TRUE;
}

BOOL WithRect(Region *region, const Rectangle *rect, RegionOp op) {
    if (!region || !rect) return FALSE;
    return Store(region, CombineBoxes(BoxesOf(region), {BoxOf(rect)}, op));
}

BOOL WithRegion(const Region *src, Region *dst, RegionOp op) {
    if (!src || !dst) return FALSE;
    return Store(dst, CombineBoxes(BoxesOf(dst), BoxesOf(src), op));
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
