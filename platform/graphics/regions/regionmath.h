#ifndef TAVRO_GRAPHICS_REGIONMATH_H
#define TAVRO_GRAPHICS_REGIONMATH_H
// Set arithmetic on rectangle lists. Results are banded: horizontal bands from top to
// bottom, each a row of disjoint rectangles from left to right, neighbouring bands with
// the same columns merged. A walk of the list is therefore in reading order.
#include "../drawing/box.h"
#include <vector>

namespace tavro::gfx {

enum class RegionOp { Or, And, Xor, Clear }; // Clear: a without b

// Combines two lists of rectangles (each may overlap itself) into a banded list.
std::vector<Box> CombineBoxes(const std::vector<Box> &a, const std::vector<Box> &b, RegionOp op);

} // namespace tavro::gfx

#endif
