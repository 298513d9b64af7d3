#ifndef VIDCORE_CPU_ACCESS_H
#define VIDCORE_CPU_ACCESS_H
// Two bitmaps locked for the processor at once: the lower board number first (the
// destination first on a tie), unlocked in the reverse order; one bitmap given twice is
// locked once.
#include "../frame/vidcore_private.h"
#include <pixelengine/surface.h>

namespace vidcore {

class BitMapPairAccess {
public:
    BitMapPairAccess(BitMap *source, BitMap *destination);
    ~BitMapPairAccess();
    BitMapPairAccess(const BitMapPairAccess &) = delete;
    BitMapPairAccess &operator=(const BitMapPairAccess &) = delete;
    // False when either bitmap is no vidcore bitmap or has no pixels the processor reaches.
    bool ok;
    BitMapAccess source{}, destination{};
    static pixelengine::SurfaceInfo Surface(const BitMapAccess &a);

private:
    BitMap *first_, *second_;
};

} // namespace vidcore

#endif
