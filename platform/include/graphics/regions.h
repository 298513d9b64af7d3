#ifndef GRAPHICS_REGIONS_H
#define GRAPHICS_REGIONS_H
// Regions: a bounding box and a list of disjoint rectangles relative to its corner.
#include <graphics/gfx.h>

TAVRO_PACK_BEGIN
struct RegionRectangle {
    struct RegionRectangle *Next; // +0
    struct RegionRectangle *Prev; // +4
    struct Rectangle bounds;      // +8 relative to the region's bounds MinX, MinY
};
struct Region {
    struct Rectangle bounds;            // +0
    struct RegionRectangle *RegionRectangle; // +8
};
TAVRO_PACK_END
TAVRO_LAYOUT(RegionRectangle, 16);
TAVRO_OFFSET(RegionRectangle, bounds, 8);
TAVRO_LAYOUT(Region, 12);

#endif
