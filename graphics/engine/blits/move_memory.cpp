// The overlapping move below the DMA routines: words, then the odd bytes.
#include <pixelengine/memroutines.h>
#include "../memory/memory_access.h"

namespace pixelengine {

void MoveMemory(APTR destination, CONST_APTR source, ULONG size) {
    UBYTE *d = static_cast<UBYTE *>(destination);
    const UBYTE *s = static_cast<const UBYTE *>(source);
    if (size == 0 || d == s) return;
    ULONG words = size / 4, odd = size & 3;
    if (s < d) {
        // From the end: the words first, then the leading bytes last to first.
        for (ULONG i = words; i--;) mem::Store32(d + odd + 4 * i, mem::Load32(s + odd + 4 * i));
        while (odd--) d[odd] = s[odd];
    } else {
        for (ULONG i = 0; i < words; i++) mem::Store32(d + 4 * i, mem::Load32(s + 4 * i));
        for (ULONG i = size - odd; i < size; i++) d[i] = s[i];
    }
}

} // namespace pixelengine
