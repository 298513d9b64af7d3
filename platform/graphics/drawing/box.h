#ifndef TAVRO_GRAPHICS_BOX_H
#define TAVRO_GRAPHICS_BOX_H
// An inclusive rectangle, the unit of clipping and region arithmetic.
#include <exec/types.h>

namespace tavro::gfx {

struct Box {
    LONG x0, y0, x1, y1; // inclusive; empty when x1 < x0 or y1 < y0
    bool Empty() const { return x1 < x0 || y1 < y0; }
    bool operator==(const Box &o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

inline Box Intersect(const Box &a, const Box &b) {
    return {a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
            a.y1 < b.y1 ? a.y1 : b.y1};
}

} // namespace tavro::gfx

#endif
