#ifndef PIXELENGINE_YUV_PLANES_H
#define PIXELENGINE_YUV_PLANES_H
// The three planes of the planar YUV formats 19 and 20 in a surface description.
#include <pixelengine/surface.h>

struct BitMap;

namespace pixelengine {

// The board's default surface description: 1 with the plane fields set for formats 19 and 20
// (behind rows x bytes per row of the first plane), else 0 with them cleared.
ULONG DescribeYuvPlanes(APTR board, SurfaceInfo *, const BitMap *);

} // namespace pixelengine

#endif
