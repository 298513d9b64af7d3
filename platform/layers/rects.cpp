// Rectangle arithmetic for clip lists: intersections here, differences and unions through
// graphics' region arithmetic (results in reading order, bands merged).
#include "layers_internal.h"
#include "../graphics/regions/regionmath.h"

namespace tavro::layers {

Rectangle Intersection(const Rectangle &a, const Rectangle &b) {
    return {a.MinX > b.MinX ? a.MinX : b.MinX, a.MinY > b.MinY ? a.MinY : b.MinY,
            a.MaxX < b.MaxX ? a.MaxX : b.MaxX, a.MaxY < b.MaxY ? a.MaxY : b.MaxY};
}

namespace {
// Coordinates stay within the 16-bit range rather than wrapping round.
WORD Clamped(LONG v) { return WORD(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

std::vector<gfx::Box> ToBoxes(const Rects &rects) {
    std::vector<gfx::Box> boxes;
    for (const Rectangle &r : rects)
        if (!IsEmpty(r)) boxes.push_back({r.MinX, r.MinY, r.MaxX, r.MaxY});
    return boxes;
}
Rects FromBoxes(const std::vector<gfx::Box> &boxes) {
    Rects rects;
    for (const gfx::Box &b : boxes) rects.push_back({WORD(b.x0), WORD(b.y0), WORD(b.x1), WORD(b.y1)});
    return rects;
}
} // namespace

Rectangle Shifted(const Rectangle &r, LONG dx, LONG dy) {
    return {Clamped(r.MinX + dx), Clamped(r.MinY + dy), Clamped(r.MaxX + dx), Clamped(r.MaxY + dy)};
}

Rects Subtract(const Rects &from, const Rectangle &cut) {
    return FromBoxes(gfx::CombineBoxes(ToBoxes(from), ToBoxes({cut}), gfx::RegionOp::Clear));
}

Rects RectsOf(const Region *region) {
    Rects out;
    if (!region) return out;
    // Offsets from the corner are 16-bit: one past 32767 is read back modulo 2^16.
    const WORD ox = region->bounds.MinX, oy = region->bounds.MinY;
    for (const RegionRectangle *rr = region->RegionRectangle; rr; rr = rr->Next) {
        Rectangle r{WORD(ox + rr->bounds.MinX), WORD(oy + rr->bounds.MinY), WORD(ox + rr->bounds.MaxX),
                    WORD(oy + rr->bounds.MaxY)};
        if (!IsEmpty(r)) out.push_back(r);
    }
    return out;
}

Rects Disjoint(const Rects &rects) {
    return FromBoxes(gfx::CombineBoxes(ToBoxes(rects), {}, gfx::RegionOp::Or));
}

} // namespace tavro::layers
