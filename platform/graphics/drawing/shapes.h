#ifndef TAVRO_GRAPHICS_SHAPES_H
#define TAVRO_GRAPHICS_SHAPES_H
// The outline of an ellipse, shared by the ellipse stroke and the area fill.
#include <exec/types.h>
#include <vector>

namespace tavro::gfx {

struct Dot {
    LONG x, y;
};

// Every pixel of the outline of the ellipse with centre (cx, cy) and radii a, b, once each.
std::vector<Dot> EllipseOutline(LONG cx, LONG cy, LONG a, LONG b);

} // namespace tavro::gfx

#endif
