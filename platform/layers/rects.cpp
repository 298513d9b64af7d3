// Rectangle arithmetic for clip lists: intersections and differences of inclusive rectangles.
#include "layers_internal.h"

namespace tavro::layers {

Rectangle Intersection(const Rectangle &a, const Rectangle &b) {
    return {a.MinX > b.MinX ? a.MinX : b.MinX, a.MinY > b.MinY ? a.MinY : b.MinY,
            a.MaxX < b.MaxX ? a.MaxX : b.MaxX, a.MaxY < b.MaxY ? a.MaxY : b.MaxY};
}

namespace {
// Coordinates stay within the 16-bit range rather than wrapping round.
WORD Clamped(LONG v) { return WORD(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
} // namespace

Rectangle Shifted(const Rectangle &r, LONG dx, LONG dy) {
    return {Clamped(r.MinX + dx), Clamped(r.MinY + dy), Clamped(r.MaxX + dx), Clamped(r.MaxY + dy)};
}

Rects Subtract(const Rects &from, const Rectangle &cut) {
    Rects out;
    for (const Rectangle &r : from) {
        if (IsEmpty(r)) continue;
        Rectangle i = Intersection(r, cut);
        if (IsEmpty(i)) {
            out.push_back(r);
            continue;
        }
        // Full-width bands above and below the cut, then the pieces left and right of it.
        if (r.MinY < i.MinY) out.push_back({r.MinX, r.MinY, r.MaxX, WORD(i.MinY - 1)});
        if (r.MinX < i.MinX) out.push_back({r.MinX, i.MinY, WORD(i.MinX - 1), i.MaxY});
        if (i.MaxX < r.MaxX) out.push_back({WORD(i.MaxX + 1), i.MinY, r.MaxX, i.MaxY});
        if (i.MaxY < r.MaxY) out.push_back({r.MinX, WORD(i.MaxY + 1), r.MaxX, r.MaxY});
    }
    return out;
}

Rects RectsOf(const Region *region) {
    Rects out;
    if (!region) return out;
    for (const RegionRectangle *rr = region->RegionRectangle; rr; rr = rr->Next) {
        Rectangle r = Shifted(rr->bounds, region->bounds.MinX, region->bounds.MinY);
        if (!IsEmpty(r)) out.push_back(r);
    }
    return out;
}

Rects Disjoint(const Rects &rects) {
    Rects out;
    for (const Rectangle &r : rects) {
        Rects fresh{r};
        for (const Rectangle &have : out) fresh = Subtract(fresh, have);
        out.insert(out.end(), fresh.begin(), fresh.end());
    }
    return out;
}

} // namespace tavro::layers
