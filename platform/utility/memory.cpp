// Memory blocks: overlap-safe moves, clearing and filling.
#include "utility_private.h"
#include <cstring>

namespace tavro::utility {

// Source and destination may overlap in either direction.
void MoveMem(UtilityIFace *, CONST_APTR src, APTR dst, ULONG size) {
    if (src && dst && size) memmove(dst, src, size);
}

void ClearMem(UtilityIFace *, APTR dst, ULONG size) {
    if (dst && size) memset(dst, 0, size);
}

// Fills with the value's low byte; returns dst.
APTR SetMem(UtilityIFace *, APTR dst, ULONG value, ULONG size) {
    if (dst && size) memset(dst, int(value & 0xFF), size);
    return dst;
}

} // namespace tavro::utility
