#ifndef GRAPHICS_API_DIRECT_ACCESS_H
#define GRAPHICS_API_DIRECT_ACCESS_H
// What both programming libraries share to draw into a bitmap's memory themselves: a
// request on a layered rastport split into the visible parts of its layer, the surface
// of a bitmap on a board or in main memory, the part of the software pointer a rectangle
// meets, and the bitmap's change hook.
#include "bitmap_lock.h"
#include <interfaces/layers.h>
#include <graphics/rastport.h>
#include <graphics/clip.h>
#include <utility/hooks.h>
#include <pixelengine/surface.h>

namespace graphicsapi {

// A rectangle of the bitmap behind one visible part, and the shift of a source position
// (array, mask, template) that goes with it.
struct Part {
    RastPort *rp;
    BitMap *bm;
    LONG x, y, w, h; // in the bitmap
    LONG dx, dy;     // added to the source position
};

// Runs `body` once for (x, y, w, h) itself without a layer, else once per clip rectangle
// the layer shows of it.
template <typename Body> void ForEachPart(LayersIFace *layers, RastPort *rp, LONG x, LONG y, LONG w, LONG h, Body body) {
    if (!rp->Layer) {
        body(Part{rp, rp->BitMap, x, y, w, h, 0, 0});
        return;
    }
    struct Context {
        Body *body;
        LONG x, y;
    } context{&body, x, y};
    Hook hook{};
    hook.h_Entry = [](Hook *h, APTR object, APTR message) -> ULONG {
        auto *c = static_cast<Context *>(h->h_Data);
        auto *part = static_cast<RastPort *>(object);
        auto *msg = static_cast<BackFillMessage *>(message);
        const Rectangle &b = msg->Bounds;
        const LONG dx = msg->Layer ? msg->OffsetX - c->x : 0, dy = msg->Layer ? msg->OffsetY - c->y : 0;
        (*c->body)(Part{part, part->BitMap, b.MinX, b.MinY, b.MaxX - b.MinX + 1, b.MaxY - b.MinY + 1, dx, dy});
        return 0;
    };
    hook.h_Data = &context;
    const Rectangle rect{WORD(x), WORD(y), WORD(x + w - 1), WORD(y + h - 1)};
    layers->DoHookClipRects(&hook, rp, &rect);
}

// The surface of a board record, or of a graphics-system bitmap in main memory (false
// when it has no pixels of its own).
SurfaceInfo SurfaceOf(const BoardBitMap *rec);
bool MainSurfaceOf(const BitMap *bm, SurfaceInfo *out);

// The inclusive rectangle a and b have in common; false when they do not meet.
bool Intersect(const WORD *a, const WORD *b, WORD *out);
// The part of the software pointer's save rectangle a rectangle meets, on a record whose
// pointer is drawn in software; false when none.
bool UnderPointer(const BoardBitMap *rec, LONG x, LONG y, LONG w, LONG h, WORD *cut);

// The bitmap's attached change hook over a rectangle, when it has one in use.
void ReportChange(const CoreCalls &calls, BitMap *bm, LONG x, LONG y, LONG w, LONG h);

} // namespace graphicsapi

#endif
