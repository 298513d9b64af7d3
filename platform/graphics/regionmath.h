#ifndef TAVRO_GRAPHICS_REGIONMATH_H
#define TAVRO_GRAPHICS_REGIONMATH_H
// Set arithmetic on rectangle lists. Results are banded: horizontal bands from top to
// bottom, each a row of disjoint rectangles from left to right, neighbouring bands with
// the same columns merged. A walk of the list is therefore in reading order.
#include <vector>

namespace tavro::gfx {

struct Box {
    int x0, y0, x1, y1; // inclusive
    bool operator==(const Box &o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

enum class RegionOp { Or, And, Xor, Clear }; // Clear: a without b

// Combines two lists of rectangles (each may overlap itself) into a banded list.
std::vector<Box> CombineBoxes(const std::vector<Box> &a, const std::vector<Box> &b, RegionOp op);

} // namespace tavro::gfx

#endif
